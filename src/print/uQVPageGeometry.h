// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the body of a page lies: the print layout's margins made safe for the paper, and
// mirrored on even pages when the layout asks for it.

#include <QRectF>
#include <QSizeF>

class TQVPrintLayout;

// Millimetres from the paper's edges.
struct TQVPageMargins {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  bool operator==(const TQVPageMargins&) const = default;
};

// The body keeps at least this share of the paper's width and height, whatever the margins say.
inline constexpr double MinBodyShare = 0.25;

// The layout's margins for paper of PaperMm: a negative or non-finite margin is 0, and margins
// that would leave less than MinBodyShare of the paper are shrunk in proportion, so that a
// hand-edited settings file can neither hide the text nor make the pages endless.
TQVPageMargins UsableMargins(const TQVPrintLayout& Layout, QSizeF PaperMm);
// The margins on page Page (counted from 1): with Mirror, even pages swap left and right.
TQVPageMargins MarginsOnPage(const TQVPageMargins& Margins, bool Mirror, int Page);

// The parts of one page in device pixels, measured from the paper's top left corner.
struct TQVPageFrame {
  // Where the text goes.
  QRectF Body;
  // The top and bottom margins, as wide as the body: the header and the footer are drawn
  // centred in them.
  QRectF Header;
  QRectF Footer;
};

// The frame of page Page (counted from 1) on paper of PaperMm printed at DpiX by DpiY device
// pixels per inch, within Margins (mirrored on even pages with Mirror). The body has the same
// size on every page, so one layout of the text serves all of them.
TQVPageFrame PageFrame(const TQVPageMargins& Margins, bool Mirror, QSizeF PaperMm, double DpiX,
                       double DpiY, int Page);
