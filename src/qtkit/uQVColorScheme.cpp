#include "qtkit/uQVColorScheme.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cmath>
#include <optional>

namespace {

std::optional<QPalette>& DesktopPalette() {
  static std::optional<QPalette> palette;
  return palette;
}

double Luminance(const QColor& Color) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(Color.redF()) + 0.7152 * channel(Color.greenF()) +
         0.0722 * channel(Color.blueF());
}

const char* const RoleProperty = "qvSchemeRole";
const char* const ColorProperty = "qvSchemeColor";

void Paint(QWidget* Widget) {
  const QVariant which = Widget->property(ColorProperty);
  if (!which.isValid()) return;
  const auto role = static_cast<QPalette::ColorRole>(Widget->property(RoleProperty).toInt());
  QPalette palette = Widget->palette();
  palette.setColor(role, SchemeColor(static_cast<TQVSchemeColor>(which.toInt())));
  Widget->setPalette(palette);
}

} // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TQVColorScheme ColorSchemeFromName(const std::string& Name) {
  if (Name == "Light") return TQVColorScheme::Light;
  if (Name == "Dark") return TQVColorScheme::Dark;
  return TQVColorScheme::System;
}

QPalette LightPalette() {
  QPalette p;
  const QColor window(0xef, 0xef, 0xef), text(0x1e, 0x1e, 0x1e), disabled(0x9a, 0x9a, 0x9a);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
  p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
  p.setColor(QPalette::ToolTipText, Qt::black);
  p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Light, Qt::white);
  p.setColor(QPalette::Midlight, QColor(0xe3, 0xe3, 0xe3));
  p.setColor(QPalette::Mid, QColor(0xa0, 0xa0, 0xa0));
  p.setColor(QPalette::Dark, QColor(0xa0, 0xa0, 0xa0));
  p.setColor(QPalette::Shadow, QColor(0x69, 0x69, 0x69));
  p.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff));
  p.setColor(QPalette::LinkVisited, QColor(0xff, 0x00, 0xff));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x25, 0x25, 0x25), text(0xe8, 0xe8, 0xe8),
      disabled(0x7f, 0x7f, 0x7f);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x2e, 0x2e, 0x2e));
  p.setColor(QPalette::ToolTipBase, QColor(0x40, 0x40, 0x40));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
  p.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
  p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
  p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
  p.setColor(QPalette::LinkVisited, QColor(0xd0, 0x8c, 0xff));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

void ApplyColorScheme(TQVColorScheme Scheme) {
  if (!DesktopPalette()) DesktopPalette() = QApplication::palette();
  switch (Scheme) {
  case TQVColorScheme::Light:
    QApplication::setPalette(LightPalette());
    break;
  case TQVColorScheme::Dark:
    QApplication::setPalette(DarkPalette());
    break;
  case TQVColorScheme::System:
    QApplication::setPalette(*DesktopPalette());
    break;
  }
  // Windows are told too: Qt tells only those with a native window, and a window made but not
  // shown yet would keep the old colours. Children follow their window.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    QEvent changed(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(widget, &changed);
  }
  // Widgets in a shade of ours take the shade of the new palette, hidden ones too.
  for (QWidget* widget : QApplication::allWidgets())
    Paint(widget);
}

bool IsDarkPalette(const QPalette& Palette) {
  return Palette.color(QPalette::Window).lightness() < 128;
}

bool IsDarkScheme() {
  return IsDarkPalette(QApplication::palette());
}

QColor SchemeColor(TQVSchemeColor Which) {
  const bool dark = IsDarkScheme();
  const auto pick = [dark](QColor Light, QColor Dark) { return dark ? Dark : Light; };
  switch (Which) {
  case TQVSchemeColor::Panel:
    return pick({0xfa, 0xfa, 0xfa}, QApplication::palette().color(QPalette::Window));
  case TQVSchemeColor::Line:
    return pick({0xc0, 0xc0, 0xc0}, {0x5a, 0x5a, 0x5a});
  case TQVSchemeColor::Billboard:
    return pick({0xe6, 0xea, 0xef}, {0x2b, 0x30, 0x38});
  case TQVSchemeColor::About:
    return pick({192, 192, 255}, {0x30, 0x30, 0x52});
  case TQVSchemeColor::Frame:
    return pick({0x5f, 0x68, 0x72}, {0x80, 0x88, 0x94});
  case TQVSchemeColor::Title:
    return pick({0x1d, 0x4c, 0x93}, {0x8c, 0xb4, 0xf0});
  case TQVSchemeColor::Link:
    return pick(Qt::blue, {0x6c, 0xb4, 0xff});
  case TQVSchemeColor::HotLink:
    return pick(Qt::red, {0xff, 0x6b, 0x6b});
  case TQVSchemeColor::TaskOverdue:
    return pick({255, 221, 221}, {0x5c, 0x2b, 0x2b});
  case TQVSchemeColor::TaskToday:
    return pick({221, 255, 255}, {0x1f, 0x4d, 0x4d});
  case TQVSchemeColor::TaskLater:
    return pick({238, 238, 255}, {0x33, 0x33, 0x52});
  }
  return {};
}

void SetSchemeColor(QWidget* Widget, TQVSchemeColor Which, QPalette::ColorRole Role) {
  Widget->setProperty(ColorProperty, static_cast<int>(Which));
  Widget->setProperty(RoleProperty, static_cast<int>(Role));
  Paint(Widget);
}

QColor ReadableOn(const QColor& Color, const QColor& Background, double Least, double Wanted) {
  if (!Color.isValid() || !Background.isValid() || ContrastRatio(Color, Background) >= Least)
    return Color;
  const bool lighter = Luminance(Background) < 0.5;
  QColor hsl = Color.toHsl();
  const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
  float lightness = hsl.lightnessF();
  QColor out = Color;
  for (int step = 0; step < 20 && ContrastRatio(out, Background) < Wanted; ++step) {
    lightness = lighter ? std::min(1.0f, lightness + 0.05f) : std::max(0.0f, lightness - 0.05f);
    out = QColor::fromHslF(hue, saturation, lightness);
  }
  return out;
}
