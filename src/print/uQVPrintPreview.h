// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print preview: the pages exactly as the print engine paints them, in a modal window with
// its tool bar's texts from the language document. Its page-setup button opens the program's
// own page setup, so margins, header and footer can be changed from the preview; its print
// button asks for the printer (or a PDF file) but not for a range of pages, prints every page
// and closes the preview.

class QPrinter;
class QPrintPreviewDialog;
class QTextDocument;
class QWidget;
class TQVPrintLayout;

// Shows Document on Printer's paper with Layout, maximised when asked, and returns when the
// window closes. Printing from the preview names the job like every other print.
void ShowPrintPreview(QTextDocument& Document, QPrinter& Printer, TQVPrintLayout& Layout,
                      bool Maximized, QWidget* Parent);

// Gives the preview window its title and the texts of its tool bar.
void LocalizePreview(QPrintPreviewDialog& Preview);
