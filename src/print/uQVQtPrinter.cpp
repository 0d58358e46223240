// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVQtPrinter.h"

#include "core/uQVError.h"
#include "qtkit/uQVQt.h"

#include <QPageLayout>
#include <QPrinterInfo>

namespace {
// This is the most recently constructed printer. It is cleared only by that same instance's
// destructor.
TQVQtPrinter* Installed = nullptr;
} // namespace

// The printer is set to HighResolution mode.
TQVQtPrinter::TQVQtPrinter() : FPrinter(QPrinter::HighResolution) {
  Installed = this;
  SetPrinter(this);
}

TQVQtPrinter::~TQVQtPrinter() {
  // Both checks compare with this, so destroying an older instance does not unregister a newer
  // one.
  if (Installed == this) Installed = nullptr;
  if (GetPrinter() == this) SetPrinter(nullptr);
}

std::vector<std::string> TQVQtPrinter::PrinterNames() const {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    names.push_back(StdStr(name));
  return names;
}

int TQVQtPrinter::PrinterIndex() const {
  // PDF output gives -1. indexOf also gives -1 when the selected name is not among the installed
  // printers.
  if (FPrinter.outputFormat() != QPrinter::NativeFormat) return -1;
  return static_cast<int>(QPrinterInfo::availablePrinterNames().indexOf(FPrinter.printerName()));
}

void TQVQtPrinter::SetPrinterIndex(int Index) {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  // With three printers installed, indices 0 to 2 are valid; 3 or -1 throws.
  if (Index < 0 || Index >= names.size()) throw EQVError("There is no printer at this position.");
  FPrinter.setPrinterName(names.at(Index));
}

TPrinterOrientation TQVQtPrinter::Orientation() const {
  // Here "no printer is selected" includes PDF output, since PrinterIndex() is -1 then, even
  // though the QPrinter still has a page layout.
  if (PrinterIndex() < 0) throw EQVError("No printer is selected.");
  return FPrinter.pageLayout().orientation() == QPageLayout::Landscape
             ? TPrinterOrientation::poLandscape
             : TPrinterOrientation::poPortrait;
}

void TQVQtPrinter::SetOrientation(TPrinterOrientation Orientation) {
  if (PrinterIndex() < 0) throw EQVError("No printer is selected.");
  FPrinter.setPageOrientation(Orientation == TPrinterOrientation::poLandscape
                                  ? QPageLayout::Landscape
                                  : QPageLayout::Portrait);
}

TQVQtPrinter* QtPrinter() {
  return Installed;
}

bool PrinterReady(const QPrinter& Printer) {
  // PDF output is ready as soon as a file name is set. Otherwise the printer's name must be
  // non-empty and among the installed ones.
  if (Printer.outputFormat() == QPrinter::PdfFormat) return !Printer.outputFileName().isEmpty();
  return !Printer.printerName().isEmpty() &&
         QPrinterInfo::availablePrinterNames().contains(Printer.printerName());
}

bool AnyPrinterInstalled() {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}
