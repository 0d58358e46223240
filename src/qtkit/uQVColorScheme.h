// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's colours: the desktop's (Qt's palette as the platform gives it), or light or
// dark whatever the desktop uses. The few colours of our own (panels, lines, the task groups,
// links) have a light and a dark shade; widgets painted in one of them follow a change of the
// scheme by themselves.

#include <QColor>
#include <QPalette>
#include <string>

class QWidget;

enum class TQVColorScheme { System, Light, Dark };

// "Light", "Dark"; anything else is System.
TQVColorScheme ColorSchemeFromName(const std::string& Name);
// Sets the application's palette: the desktop's as it was at the first call, or ours.
void ApplyColorScheme(TQVColorScheme Scheme);
QPalette LightPalette();
QPalette DarkPalette();
// Whether a palette shows dark windows (light text on a dark ground).
bool IsDarkPalette(const QPalette& Palette);
// Whether the application's palette is dark.
bool IsDarkScheme();

enum class TQVSchemeColor {
  Panel,       // the pages of dialogs and panels
  Line,        // dividing lines and splitter handles
  Billboard,   // the picture column of the update wizard
  About,       // the ground of the about box
  Title,       // the program's name in the about box
  Frame,       // the frame of the about box
  Link,        // a link
  HotLink,     // a link under the mouse
  TaskOverdue, // the group of overdue tasks
  TaskToday,   // the group of today's tasks
  TaskLater,   // the other task groups
};
// The shade of Which for the application's palette.
QColor SchemeColor(TQVSchemeColor Which);
// Paints Widget's Role (its background by default) in Which, now and after every change of
// the scheme.
void SetSchemeColor(QWidget* Widget, TQVSchemeColor Which,
                    QPalette::ColorRole Role = QPalette::Window);

// The contrast ratio of two colours as the accessibility guidelines measure it: 1 (the same
// lightness) to 21 (black on white). Text wants 4.5 at least, bold captions and lines 3.
double ContrastRatio(const QColor& A, const QColor& B);
// Color itself where it stands out from Background (a contrast ratio of at least Least); else the
// same hue made lighter or darker until it reaches Wanted, so that a caption or text coloured
// for a light ground stays readable on a dark one.
QColor ReadableOn(const QColor& Color, const QColor& Background, double Least = 3.0,
                  double Wanted = 3.0);
