// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVPrintLayout.h"

// Only the header gets text. Both fonts are Arial 10, and the other fields keep their member
// defaults.
TQVPrintLayout::TQVPrintLayout() {
  Header.Text = "- &p -";
  Header.Font.Name = "Arial";
  Header.Font.Size = 10;
  Footer.Font.Name = "Arial";
  Footer.Font.Size = 10;
}
