// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPageGeometry.h"

#include "settings/uQVPrintLayout.h"

#include <cmath>
#include <utility>

namespace {

// Any negative, NaN or infinite margin becomes 0; for example, -5 becomes 0.
double NonNegative(double Value) {
  return std::isfinite(Value) && Value > 0 ? Value : 0;
}

// Shrinks the pair A, B in proportion so that they leave at least MinBodyShare of Length.
void Fit(double& A, double& B, double Length) {
  // The margins may take up at most 1 - MinBodyShare of the length: on 210 mm paper, 157.5 mm.
  const double room = Length * (1 - MinBodyShare);
  // A length that is zero, negative or NaN fails this test, so both margins become 0.
  if (!(Length > 0)) {
    A = B = 0;
    return;
  }
  if (A + B <= room) return;
  // Example: A = 100 and B = 80 on 210 mm add up to 180, which is more than 157.5, so scale =
  // 0.875 gives A = 87.5 and B = 70, leaving a body of 52.5 mm.
  const double scale = room / (A + B);
  A *= scale;
  B *= scale;
}

} // namespace

TQVPageMargins UsableMargins(const TQVPrintLayout& Layout, QSizeF PaperMm) {
  TQVPageMargins m;
  m.Left = NonNegative(Layout.LeftMargin);
  m.Right = NonNegative(Layout.RightMargin);
  m.Top = NonNegative(Layout.TopMargin);
  m.Bottom = NonNegative(Layout.BottomMargin);
  // Left and right are fitted against the width only, and top and bottom against the height only.
  Fit(m.Left, m.Right, PaperMm.width());
  Fit(m.Top, m.Bottom, PaperMm.height());
  return m;
}

TQVPageMargins MarginsOnPage(const TQVPageMargins& Margins, bool Mirror, int Page) {
  TQVPageMargins m = Margins;
  // Odd pages keep the margins; on page 2, left 30 and right 10 become left 10 and right 30.
  if (Mirror && Page % 2 == 0) std::swap(m.Left, m.Right);
  return m;
}

TQVPageFrame PageFrame(const TQVPageMargins& Margins, bool Mirror, QSizeF PaperMm, double DpiX,
                       double DpiY, int Page) {
  const TQVPageMargins m = MarginsOnPage(Margins, Mirror, Page);
  // Device pixels per millimetre, since an inch is 25.4 mm; at 600 dpi this is about 23.6.
  const double x = DpiX / 25.4, y = DpiY / 25.4;
  const double width = PaperMm.width() * x, height = PaperMm.height() * y;
  TQVPageFrame frame;
  frame.Body =
      QRectF(QPointF(m.Left * x, m.Top * y), QPointF(width - m.Right * x, height - m.Bottom * y));
  // The header runs from the paper's top edge down to the body, and the footer from the body down
  // to the bottom edge.
  frame.Header =
      QRectF(QPointF(frame.Body.left(), 0), QPointF(frame.Body.right(), frame.Body.top()));
  frame.Footer =
      QRectF(QPointF(frame.Body.left(), frame.Body.bottom()), QPointF(frame.Body.right(), height));
  return frame;
}
