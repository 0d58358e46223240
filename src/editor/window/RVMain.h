// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor window: the rich-text editor of the current note's body with its ruler, its
// status line, its formatting tool bar and its menus, which the main window takes over. A note
// body is the whole document written as RTF.

#include "session/uQVSessionObserver.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

class QComboBox;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TRichViewEdit;
class TRvRuler;
class TRvSpelling;
class TrvActions;

class TFormRVMain : public QWidget, public IQVNoteTextSource {
  Q_OBJECT
public:
  explicit TFormRVMain(QWidget* Parent);

  // The whole document as RTF.
  std::string GetNoteText() const;
  // Reads RTF into the editor (the caller has cleared it), the text of the note Note (0: none);
  // the text starts unmodified and with nothing to undo.
  void SetNoteText(const std::string& Text, std::int32_t Note = 0);
  // IQVNoteTextSource: what the editor holds of its note and has not stored.
  std::int32_t EditedNote() const override;
  std::int64_t EditedRevision() const override;
  std::string EditedText() const override;
  // A read-only editor shows, selects and finds, but offers nothing that changes the text.
  void SetReadOnly(bool ReadOnly);
  // "DEU" or "ENG" switches the editor's texts; any other code keeps the current language.
  void SetLanguage(const std::string& Code);
  void LocalizeEditor();
  // The editor's menus in menu-bar order: Edit, Font, Paragraph, Format.
  QList<QMenu*> Menus() const;
  // The ruler shows a page of this width with these margins (millimetres).
  void ShowPage(double PageWidthMm, double LeftMarginMm, double RightMarginMm);

  TRichViewEdit* RichViewEdit1;
  TrvActions* Actions;
  TRvSpelling* Spelling;
  QToolBar* ToolBar2;
  QComboBox* cmbFont;
  QComboBox* cmbFontSize;
  QStatusBar* StatusBar1;
  TRvRuler* RVRuler1;
  QMenu *mmEdit, *mmFont, *mmStyle, *mmSize, *mmPara, *mmFormat;
  QMenu* RVAPopupMenu1;
  // Insert, "Link to note...": a picker of the document's notes, then a link to the chosen one.
  QAction* acInsertNoteLink;
  // Set while the font boxes are filled from the caret's format.
  bool UpdatingFontBoxes = false;

  // The caret's format changed: the font boxes show its font and size.
  void CurTextStyleChanged();
  // A choice in the font name box, or leaving it.
  void cmbFontClick();
  // A choice in the font size box, or leaving it.
  void cmbFontSizeClick();
  // Runs the picker of acInsertNoteLink.
  void acInsertNoteLinkExecute();
  // Makes the selection a link to the note with this identifier, or inserts Text as one at the
  // caret when nothing is selected.
  void InsertNoteLink(std::int32_t ID, const QString& Text);

signals:
  // Page setup was chosen in the editor; the owner of the printer runs it and calls ShowPage.
  void PageSetupRequested();
  // A link to a note was clicked (see TRichViewEdit::NoteLinkClicked).
  void NoteLinkClicked(qint32 ID);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The note shown, and how many texts were loaded: with the document's revision, a number
  // that changes with every change of the text shown.
  std::int32_t FNote = 0;
  std::int64_t FLoads = 0;
  QMenu *FInsertMenu, *FTableMenu, *FCellAlignMenu, *FCellBorderMenu;
  // What the font boxes were given from the caret's format.
  QString FShownFont, FShownSize;
  void CreateToolBar();
  void CreateMenus();
  void CreatePopupMenu();
  void FillSizes(const QString& Family);
  void UpdatePopupMenu();
};
