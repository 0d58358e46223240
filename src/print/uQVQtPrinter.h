// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's printer: one QPrinter that every print job, the preview and the printer setup
// share, the page layout (margins, header, footer) that every job uses, and the core's printer
// interface over it (installed printers from QPrinterInfo, the selected printer, its
// orientation). The main window creates it before the settings are read and keeps it until
// they are written at close.

#include "settings/uQVPrintLayout.h"
#include "settings/uQVPrinter.h"

#include <QPrinter>
#include <string>
#include <vector>

class TQVQtPrinter : public IQVPrinter {
public:
  // Installs itself as the core's printer (SetPrinter) and as QtPrinter().
  TQVQtPrinter();
  ~TQVQtPrinter() override;
  TQVQtPrinter(const TQVQtPrinter&) = delete;
  TQVQtPrinter& operator=(const TQVQtPrinter&) = delete;

  std::vector<std::string> PrinterNames() const override;
  // The position of the QPrinter's printer among PrinterNames; -1 while it prints into a file
  // or when no printer is installed.
  int PrinterIndex() const override;
  void SetPrinterIndex(int Index) override;
  TPrinterOrientation Orientation() const override;
  void SetOrientation(TPrinterOrientation Orientation) override;

  QPrinter& Printer() { return FPrinter; }
  // Edited by the page-setup dialog; the page settings are applied to it at start and taken
  // from it at close.
  TQVPrintLayout& Layout() { return FLayout; }

private:
  QPrinter FPrinter;
  TQVPrintLayout FLayout;
};

// The installed program printer, or nullptr.
TQVQtPrinter* QtPrinter();

// Whether a job on Printer can start: a printer that is installed, or a file to print into.
bool PrinterReady(const QPrinter& Printer);
// Whether the system has any printer installed.
bool AnyPrinterInstalled();
