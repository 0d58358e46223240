// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVPageSettings.h"

#include "core/uQVLog.h"
#include "model/uQVXML.h"
#include "settings/uQVChildValues.h"

#include <climits>
#include <cmath>

namespace {

// Turns a layout margin into whole millimetres for the settings. NaN and infinities give 0, and
// values past the int range stop at INT_MAX or INT_MIN. The rest round half away from zero, so
// 19.5 gives 20 and -0.5 gives -1.
int ToMillimetres(double Value) {
  if (!std::isfinite(Value)) return 0;
  if (Value >= INT_MAX) return INT_MAX;
  if (Value <= INT_MIN) return INT_MIN;
  return static_cast<int>(std::lround(Value));
}

} // namespace

void TQVHeaderFooterSettings::ReadFromXml(pugi::xml_node PageSettings) {
  // With no element of this name, pugixml returns a null node, and every read below then reads
  // from that null node.
  const pugi::xml_node node = PageSettings.child(ElementName);
  Text = ReadChildString(node, "Text");
  FirstPage = ReadChildBool(node, "FirstPage", false);
  // paLeft is the fallback handed to ReadChildInt. A stored 3 passes the read and is then set back
  // to paLeft by the check below.
  Align = ReadChildInt(node, "Align", paLeft);
  // An unknown code would reach the print engine as an alignment it cannot draw.
  if (Align < paLeft || Align > paCenter) Align = paLeft;
  Font.ReadFromXml(node);
}

void TQVHeaderFooterSettings::WriteToXml(pugi::xml_node PageSettings) const {
  // append_child adds a fresh element under PageSettings on each call; it does not reuse one of
  // the same name.
  pugi::xml_node node = PageSettings.append_child(ElementName);
  SetChildString(node, "Text", Text);
  SetChildBool(node, "FirstPage", FirstPage);
  SetChildInt(node, "Align", Align);
  Font.WriteToXml(node);
}

void TQVHeaderFooterSettings::ApplyTo(TQVPageDescription& Description) const {
  Description.Text = Text;
  Description.FirstPage = FirstPage;
  Description.Align = Align;
  if (Font.Loaded) Description.Font.Assign(Font);
}

void TQVHeaderFooterSettings::TakeFrom(const TQVPageDescription& Description) {
  Text = Description.Text;
  FirstPage = Description.FirstPage;
  Align = Description.Align;
  // Unlike ApplyTo, this copies the font whether or not it was loaded, so the next write stores
  // the layout's font.
  Font.Assign(Description.Font);
}

void TQVMarginSettings::ReadFromXml(pugi::xml_node PageSettings) {
  const pugi::xml_node node = PageSettings.child(ElementName);
  // The margins live in attributes of one element, so the order in which WriteToXml writes them
  // does not matter when they are read.
  Left = ReadAttrInt(node, "Left", 0);
  Right = ReadAttrInt(node, "Right", 0);
  Top = ReadAttrInt(node, "Top", 0);
  Bottom = ReadAttrInt(node, "Bottom", 0);
  Mirror = ReadAttrBool(node, "Mirror");
}

void TQVMarginSettings::WriteToXml(pugi::xml_node PageSettings) const {
  pugi::xml_node node = PageSettings.append_child(ElementName);
  SetAttrInt(node, "Left", Left);
  SetAttrInt(node, "Top", Top);
  SetAttrInt(node, "Right", Right);
  SetAttrInt(node, "Bottom", Bottom);
  SetAttrBool(node, "Mirror", Mirror);
}

void TQVPageSettings::ReadFromXml(pugi::xml_node Root) {
  const pugi::xml_node node = Root.child(ElementName);
  // Returning here leaves Loaded false, so ApplyToPrinter later leaves the layout untouched.
  if (!node) return;
  Header.ReadFromXml(node);
  Footer.ReadFromXml(node);
  Margins.ReadFromXml(node);
  // Set only after the header, footer and margins have all been read.
  Loaded = true;
}

void TQVPageSettings::WriteToXml(pugi::xml_node Root) const {
  pugi::xml_node node = ChildNode(Root, ElementName);
  Header.WriteToXml(node);
  Footer.WriteToXml(node);
  Margins.WriteToXml(node);
}

void TQVPageSettings::ApplyToPrinter(TQVPrintLayout& Layout) const {
  if (!Loaded) return;
  AddLogLine("PageSettings", "1");
  AddLogLine("PageSettings", "2");
  // Whole millimetres become the layout's double margins: 20 becomes 20.0.
  Layout.LeftMargin = Margins.Left;
  Layout.RightMargin = Margins.Right;
  Layout.TopMargin = Margins.Top;
  Layout.BottomMargin = Margins.Bottom;
  Layout.MirrorMargins = Margins.Mirror;
  Header.ApplyTo(Layout.Header);
  Footer.ApplyTo(Layout.Footer);
}

void TQVPageSettings::TakeFromPrinter(const TQVPrintLayout& Layout) {
  // Loaded is not changed here. The values taken now reach the next run through WriteToXml and the
  // next read.
  Margins.Left = ToMillimetres(Layout.LeftMargin);
  Margins.Right = ToMillimetres(Layout.RightMargin);
  Margins.Top = ToMillimetres(Layout.TopMargin);
  Margins.Bottom = ToMillimetres(Layout.BottomMargin);
  Margins.Mirror = Layout.MirrorMargins;
  Header.TakeFrom(Layout.Header);
  Footer.TakeFrom(Layout.Footer);
}
