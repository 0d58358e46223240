#pragma once
// The editor window: the rich-text editor of the current note's body, with its formatting tool
// bar and its menus, which the main window takes over. A note body is the whole document
// written as RTF.

#include "settings/uQVPrintLayout.h"

#include <QTextEdit>
#include <QWidget>
#include <string>

class QMenu;
class QStatusBar;
class QToolBar;

// The editor control.
class TRichViewEdit : public QTextEdit {
  Q_OBJECT
public:
  explicit TRichViewEdit(QWidget* Parent);
};

class TFormRVMain : public QWidget {
  Q_OBJECT
public:
  explicit TFormRVMain(QWidget* Parent);

  // The whole document as RTF.
  std::string GetNoteText() const;
  // Reads RTF into the editor (the caller has cleared it); the text starts unmodified and
  // with nothing to undo.
  void SetNoteText(const std::string& Text);
  // "DEU" or "ENG" switches the editor's texts; any other code keeps the current language.
  void SetLanguage(const std::string& Code);
  void LocalizeEditor();
  // The editor's menus in menu-bar order: Edit, Font, Paragraph, Format.
  QList<QMenu*> Menus() const;

  TRichViewEdit* RichViewEdit1;
  QToolBar* ToolBar2;
  QStatusBar* StatusBar1;
  QMenu *mmEdit, *mmFont, *mmStyle, *mmSize, *mmPara, *mmFormat;
  QAction *rvActionUndo1, *rvActionRedo1;
  // The page layout that page setup edits and printing uses.
  TQVPrintLayout RVPrint1;
};
