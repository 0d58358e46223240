// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVColorScheme.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cmath>
#include <optional>

namespace {

// Filled once, by the first ApplyColorScheme and before any palette of ours replaces Qt's; later
// calls reuse it, so System restores the desktop's colours rather than the previous scheme's.
std::optional<QPalette>& DesktopPalette() {
  static std::optional<QPalette> palette;
  return palette;
}

// Relative luminance from 0 (black) to 1 (white): each sRGB channel is linearised, then weighted
// by how bright the eye sees red, green and blue.
double Luminance(const QColor& Color) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(Color.redF()) + 0.7152 * channel(Color.greenF()) +
         0.0722 * channel(Color.blueF());
}

// Dynamic properties mark the widgets SetSchemeColor has painted; Paint finds the scheme colour
// and role again through these names.
const char* const RoleProperty = "qvSchemeRole";
const char* const ColorProperty = "qvSchemeColor";

// Widgets without the colour property are left alone, so calling this for every widget touches
// only the marked ones; the stored ints become the role and scheme colour again, resolved against
// the palette in force now.
void Paint(QWidget* Widget) {
  const QVariant which = Widget->property(ColorProperty);
  if (!which.isValid()) return;
  const auto role = static_cast<QPalette::ColorRole>(Widget->property(RoleProperty).toInt());
  QPalette palette = Widget->palette();
  palette.setColor(role, SchemeColor(static_cast<TQVSchemeColor>(which.toInt())));
  Widget->setPalette(palette);
}

// The two palettes side by side: one row per role, its light and its dark shade. A row for all
// groups sets the disabled one too, so the disabled texts come after them.
struct TPaletteShade {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
  QRgb Light;
  QRgb Dark;
};

constexpr QRgb LightWindow = 0xefefef, LightText = 0x1e1e1e, LightDisabled = 0x9a9a9a;
constexpr QRgb DarkWindow = 0x353535, DarkText = 0xe8e8e8, DarkDisabled = 0x7f7f7f;

constexpr TPaletteShade PaletteShades[] = {
    {QPalette::All, QPalette::Window, LightWindow, DarkWindow},
    {QPalette::All, QPalette::WindowText, LightText, DarkText},
    {QPalette::All, QPalette::Base, 0xffffff, 0x252525},
    {QPalette::All, QPalette::AlternateBase, 0xf7f7f7, 0x2e2e2e},
    {QPalette::All, QPalette::ToolTipBase, 0xffffdc, 0x404040},
    {QPalette::All, QPalette::ToolTipText, 0x000000, DarkText},
    {QPalette::All, QPalette::PlaceholderText, 0x808080, 0x909090},
    {QPalette::All, QPalette::Text, LightText, DarkText},
    {QPalette::All, QPalette::Button, LightWindow, DarkWindow},
    {QPalette::All, QPalette::ButtonText, LightText, DarkText},
    {QPalette::All, QPalette::BrightText, 0xffffff, 0xff0000},
    {QPalette::All, QPalette::Light, 0xffffff, 0x505050},
    {QPalette::All, QPalette::Midlight, 0xe3e3e3, 0x454545},
    {QPalette::All, QPalette::Mid, 0xa0a0a0, 0x2a2a2a},
    {QPalette::All, QPalette::Dark, 0xa0a0a0, 0x202020},
    {QPalette::All, QPalette::Shadow, 0x696969, 0x141414},
    {QPalette::All, QPalette::Highlight, 0x308cc6, 0x2a82da},
    {QPalette::All, QPalette::HighlightedText, 0xffffff, 0xffffff},
    {QPalette::All, QPalette::Link, 0x0000ff, 0x6cb4ff},
    {QPalette::All, QPalette::LinkVisited, 0xff00ff, 0xd08cff},
    {QPalette::Disabled, QPalette::WindowText, LightDisabled, DarkDisabled},
    {QPalette::Disabled, QPalette::Text, LightDisabled, DarkDisabled},
    {QPalette::Disabled, QPalette::ButtonText, LightDisabled, DarkDisabled},
};

// Shade picks the Light or Dark column through a pointer to member, so one table serves both
// palettes; rows are applied in order, so a later row for the same group and role overrides an
// earlier one.
QPalette PaletteOf(QRgb TPaletteShade::*Shade) {
  QPalette p;
  for (const TPaletteShade& row : PaletteShades)
    p.setColor(row.Group, row.Role, QColor(row.*Shade));
  return p;
}

} // namespace

// Adding 0.05 to both keeps the ratio finite for black: white (1) on black (0) gives 1.05 / 0.05 =
// 21, and equal colours give 1.
double ContrastRatio(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The comparison is exact and case-sensitive: "dark" or an empty name yields System.
TQVColorScheme ColorSchemeFromName(const std::string& Name) {
  if (Name == "Light") return TQVColorScheme::Light;
  if (Name == "Dark") return TQVColorScheme::Dark;
  return TQVColorScheme::System;
}

QPalette LightPalette() {
  return PaletteOf(&TPaletteShade::Light);
}

QPalette DarkPalette() {
  return PaletteOf(&TPaletteShade::Dark);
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

// Lightness runs from 0 to 255: our dark window 0x353535 has 53 and counts as dark, the light one
// 0xefefef has 239.
bool IsDarkPalette(const QPalette& Palette) {
  return Palette.color(QPalette::Window).lightness() < 128;
}

bool IsDarkScheme() {
  return IsDarkPalette(QApplication::palette());
}

QColor SchemeColor(TQVSchemeColor Which) {
  // The shade follows the palette in force, not a scheme asked for, so System on a dark desktop
  // gets the dark shades too.
  const bool dark = IsDarkScheme();
  const auto pick = [dark](QColor Light, QColor Dark) { return dark ? Dark : Light; };
  switch (Which) {
  case TQVSchemeColor::Panel:
    // In the dark the panel takes the palette's own window colour, so it matches whatever dark
    // palette is set.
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
  // An invalid colour for a value outside the enumeration.
  return {};
}

void SetSchemeColor(QWidget* Widget, TQVSchemeColor Which, QPalette::ColorRole Role) {
  Widget->setProperty(ColorProperty, static_cast<int>(Which));
  Widget->setProperty(RoleProperty, static_cast<int>(Role));
  Paint(Widget);
}

QColor ReadableOn(const QColor& Color, const QColor& Background, double Least, double Wanted) {
  // Invalid colours and pairs that already reach Least come back unchanged; Wanted is the target
  // only once a change is needed.
  if (!Color.isValid() || !Background.isValid() || ContrastRatio(Color, Background) >= Least)
    return Color;
  // A dark ground (luminance under 0.5) needs a lighter colour, a light ground a darker one.
  const bool lighter = Luminance(Background) < 0.5;
  QColor hsl = Color.toHsl();
  const float hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
  float lightness = hsl.lightnessF();
  QColor out = Color;
  // Lightness moves by 0.05 a step, clamped to 0 or 1, for at most 20 steps, which spans the whole
  // range: lightness 0.30 on a dark ground becomes 0.35, 0.40 and so on until the contrast reaches
  // Wanted; where even white or black cannot, the last step is returned.
  for (int step = 0; step < 20 && ContrastRatio(out, Background) < Wanted; ++step) {
    lightness = lighter ? std::min(1.0f, lightness + 0.05f) : std::max(0.0f, lightness - 0.05f);
    out = QColor::fromHslF(hue, saturation, lightness);
  }
  return out;
}
