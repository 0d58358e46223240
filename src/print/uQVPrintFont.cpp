// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPrintFont.h"

#include "model/uXFont.h"
#include "qtkit/uQVQt.h"

#include <algorithm>

namespace {
// QFont refuses larger point sizes.
constexpr int MaxPointSize = 1638;
} // namespace

QFont ToPrintFont(const TXFont& Font) {
  QFont font(QStr(Font.Name));
  // std::clamp keeps any stored size printable: 0 or a negative size becomes 1 point, and 2000
  // becomes 1638.
  font.setPointSize(std::clamp(Font.Size, 1, MaxPointSize));
  font.setBold(Font.Style.Bold);
  font.setItalic(Font.Style.Italic);
  font.setUnderline(Font.Style.Underline);
  font.setStrikeOut(Font.Style.Strikeout);
  return font;
}

QColor PrintColor(std::int32_t Color) {
  const auto bits = static_cast<std::uint32_t>(Color);
  // Any value whose top byte is 0xFF, for example 0xFF000005, counts as a system colour and prints
  // black. Every other value goes through ToQColor.
  if ((bits & 0xFF000000u) == 0xFF000000u) return Qt::black;
  return ToQColor(Color);
}

void AssignFont(TXFont& Target, const QFont& Font, const QColor& Color) {
  Target.Name = StdStr(Font.family());
  // pointSize() is -1 when the font has no whole point size. The rounded pointSizeF() is tried
  // then, and a result still below 1 is clamped to 1.
  const int size = Font.pointSize() > 0 ? Font.pointSize() : qRound(Font.pointSizeF());
  Target.Size = std::clamp(size, 1, MaxPointSize);
  Target.Style.Bold = Font.bold();
  Target.Style.Italic = Font.italic();
  Target.Style.Underline = Font.underline();
  Target.Style.Strikeout = Font.strikeOut();
  // An invalid colour leaves Target.Color as it was; only the font fields change then.
  if (Color.isValid()) Target.Color = FromQColor(Color);
}

QString FontDescription(const TXFont& Font, const QString& PointUnit) {
  return QStr(Font.Name) + QStringLiteral(", %1 ").arg(Font.Size) + PointUnit;
}
