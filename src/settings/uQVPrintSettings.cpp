// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVPrintSettings.h"

#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uQVXML.h"
#include "settings/uQVChildValues.h"

#include <cstddef>
#include <exception>
#include <string_view>
#include <vector>

namespace {

// Compares byte by byte and folds only ASCII A to Z, so "HP LaserJet" equals "hp laserjet" while
// non-ASCII bytes must match exactly. Strings of different lengths fail at once.
bool SameTextNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Returns the first matching position, or -1 when no name matches, which includes an empty list.
int IndexOfPrinter(const std::vector<std::string>& Names, const std::string& Name) {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameTextNoCase(Names[i], Name)) return static_cast<int>(i);
  return -1;
}

} // namespace

std::string OrientationToName(TPrinterOrientation Orientation) {
  return Orientation == TPrinterOrientation::poLandscape ? "Landscape" : "Portrait";
}

TPrinterOrientation NameToOrientation(const std::string& Name) {
  return Name == "Landscape" ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
}

void TQVPrinterSettings::ReadFromXml(pugi::xml_node Parent, const char* Name) {
  const pugi::xml_node node = Parent.child(Name);
  const std::string printerName = ReadChildString(node, "Name");
  IQVPrinter* printer = GetPrinter();
  // With no printer installed, PrinterNames is never called and the index stays -1.
  const int index = printer ? IndexOfPrinter(printer->PrinterNames(), printerName) : -1;
  // A remembered name that is not installed logs, for example, "Index:-1 Name:Office", and the
  // current selection is left as it is.
  AddLogLine("Printer", "Index:" + std::to_string(index) + " Name:" + printerName);
  // A printer that is no longer installed leaves the platform's choice, its default printer.
  if (index >= 0) printer->SetPrinterIndex(index);
  // The orientation is set after the printer. It therefore applies to the remembered printer when
  // that was found, and to the current selection otherwise.
  try {
    // Without a printer, SetOrientation is never reached.
    if (!printer) throw EQVError("No printer is installed.");
    printer->SetOrientation(NameToOrientation(ReadChildString(node, "Orientation")));
  } catch (const std::exception&) {
    AddLogLine("Printer", "Exception in PrinterSettings ReadFromXml");
  }
}

void TQVPrinterSettings::WriteToXml(pugi::xml_node Parent, const char* Name) const {
  try {
    // SelectedPrinterName runs before GetPrinter() is dereferenced. When there is no printer or no
    // selection it throws first, and neither Name nor Orientation is written.
    pugi::xml_node node = ChildNode(Parent, Name);
    SetChildString(node, "Name", SelectedPrinterName());
    SetChildString(node, "Orientation", OrientationToName(GetPrinter()->Orientation()));
  } catch (const std::exception&) {
    AddLogLine("Printer", "Exception in PrinterSettings WriteFromXml");
  }
}

// Arial 10 is the title font until NoteTitleFont.ReadFromXml changes it.
TQVNotePrintSettings::TQVNotePrintSettings() {
  NoteTitleFont.ElementName = "NoteTitleFont";
  NoteTitleFont.Name = "Arial";
  NoteTitleFont.Size = 10;
}

void TQVNotePrintSettings::ReadFromXml(pugi::xml_node Parent, const char* Name) {
  const pugi::xml_node node = Parent.child(Name);
  // For example, a stored 3 or -1 becomes 0, the current note.
  NoteSelection = ReadChildInt(node, "NoteSelection", 0);
  // A code the print dialog does not know would leave it printing nothing sensible.
  if (NoteSelection < 0 || NoteSelection > 2) NoteSelection = 0;
  NoteTitle = ReadChildBool(node, "NoteTitle", false);
  NoteTitleFont.ReadFromXml(node);
  NoteNewPage = ReadChildBool(node, "NoteNewPage", false);
}

void TQVNotePrintSettings::WriteToXml(pugi::xml_node Parent, const char* Name) const {
  pugi::xml_node node = ChildNode(Parent, Name);
  SetChildInt(node, "NoteSelection", NoteSelection);
  SetChildBool(node, "NoteTitle", NoteTitle);
  NoteTitleFont.WriteToXml(node);
  SetChildBool(node, "NoteNewPage", NoteNewPage);
}

void TQVPrintSettings::ReadFromXml(pugi::xml_node Root) {
  // If PrintSettings is missing, node is a null pugixml node. Printer and Note then look up their
  // elements under it and get null nodes too.
  const pugi::xml_node node = Root.child(ElementName);
  Printer.ReadFromXml(node, "Printer");
  Note.ReadFromXml(node, "Note");
  PreviewMaximized = ReadChildBool(node, "PreviewMaximized", false);
}

void TQVPrintSettings::WriteToXml(pugi::xml_node Root) const {
  // Printer, Note and PreviewMaximized are written in the order ReadFromXml reads them.
  pugi::xml_node node = ChildNode(Root, ElementName);
  Printer.WriteToXml(node, "Printer");
  Note.WriteToXml(node, "Note");
  SetChildBool(node, "PreviewMaximized", PreviewMaximized);
}
