// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVQt.h"

#include <QApplication>
#include <QPalette>
#include <cmath>

QDateTime ToQDateTime(TDateTime Value) {
  // Zero, NaN and infinite values all give an invalid QDateTime.
  if (Value == 0 || !std::isfinite(Value)) return {};
  const TDateTimeParts p = DecodeDateTime(Value);
  // The parts from DecodeDateTime become the date and time on the local clock, which is what this
  // QDateTime constructor assumes.
  return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.Millisecond));
}

TDateTime FromQDateTime(const QDateTime& Value) {
  // An invalid QDateTime maps back to 0, the value that means no date.
  if (!Value.isValid()) return 0;
  const QDate d = Value.date();
  const QTime t = Value.time();
  // result starts at 0, so it holds a defined value before EncodeDateTime writes it.
  TDateTime result = 0;
  EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), result);
  return result;
}

namespace {

// The system colour indices that notes and settings use, mapped to palette roles.
QColor SystemColor(int Index) {
  const QPalette palette = QApplication::palette();
  switch (Index) {
  case 5:
    return palette.color(QPalette::Base); // window background
  case 8:
    return palette.color(QPalette::Text); // window text
  case 13:
    return palette.color(QPalette::Highlight); // highlight
  case 14:
    return palette.color(QPalette::HighlightedText); // highlighted text
  case 15:
    return palette.color(QPalette::Button); // button face
  case 16:
    return palette.color(QPalette::Mid); // button shadow
  case 17:
    return palette.color(QPalette::PlaceholderText); // grey text
  case 18:
    return palette.color(QPalette::ButtonText); // button text
  case 23:
    return palette.color(QPalette::ToolTipText); // info text
  case 24:
    return palette.color(QPalette::ToolTipBase); // info background
  default:
    // Any index not listed above resolves to the window-text role.
    return palette.color(QPalette::WindowText);
  }
}

} // namespace

QColor ToQColor(std::int32_t Value) {
  const auto bits = static_cast<std::uint32_t>(Value);
  // With the top byte 0xFF, the lowest byte picks the system colour: 0xFF000008 passes 8 to
  // SystemColor, which returns the palette's Text colour.
  if ((bits & 0xFF000000u) == 0xFF000000u) return SystemColor(static_cast<int>(bits & 0xFF));
  // Otherwise red is the lowest byte, green the next and blue the third, and the top byte is
  // ignored: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

std::int32_t FromQColor(const QColor& Color) {
  // Alpha is dropped and the top byte is always 0, so a colour that came from a system index is
  // stored back as its plain RGB value, not as that index.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Color.red()) |
                                   (static_cast<std::uint32_t>(Color.green()) << 8) |
                                   (static_cast<std::uint32_t>(Color.blue()) << 16));
}
