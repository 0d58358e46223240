// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The images module: the note icons shared by the icon grid and both trees (ILTree, in the
// order of the stored icon indices) and the tool images of the actions (ILTool, by index).

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <vector>

// An ordered list of icons; the position is the index stored or used elsewhere.
class TQVImageList {
public:
  void Clear() { FIcons.clear(); }
  void Add(const QIcon& Icon) { FIcons.push_back(Icon); }
  int Count() const { return static_cast<int>(FIcons.size()); }
  // An empty icon for an index outside the list.
  QIcon Icon(int Index) const;

private:
  std::vector<QIcon> FIcons;
};

// The indices of ILTool.
enum TQVToolImage : int {
  tiFileNew = 0,
  tiFileOpen = 1,
  tiFileSave = 2,
  tiNoteMoveUp = 3,
  tiNoteMoveDown = 4,
  tiNoteMoveLeft = 5,
  tiNoteMoveRight = 6,
  tiFilePrint = 7,
  tiFileQuickPrint = 8,
  tiNoteUndo = 9,
  tiNoteRedo = 10,
  tiNoteNewSub = 11,
  tiNoteDelete = 12,
  tiNoteNewMain = 13,
  tiNoteCopy = 14,
  tiNotePaste = 15,
  tiNoteExpandAll = 16,
  tiNoteCollapseAll = 17,
  tiNoteProperties = 18,
  tiNoteFind = 19,
  tiNoteDone = 20,
  tiNoteGoto = 21,
  tiDateReset = 22,
  tiNoteBack = 23,
  tiNoteForward = 24,
};

class TffDMMain : public QObject {
  Q_OBJECT
public:
  static constexpr int NoteIconCount = 23;
  // The resource names of the note icons, in index order.
  static const char* const NoteIconNames[NoteIconCount];

  explicit TffDMMain(QObject* Parent = nullptr);
  ~TffDMMain() override;

  TQVImageList ILTree;
  TQVImageList ILTool;

  QIcon ToolImage(int Index) const { return ILTool.Icon(Index); }
  // A tool image by index without the module (the note actions exist before it).
  static QIcon LoadToolImage(int Index);
  // Clears List and fills it with the note icons in index order.
  static void LoadNoteIcons(TQVImageList& List);
};

// A transparent pixmap of Size in logical pixels, made for the screen's pixel ratio, so that
// what is painted on it stays sharp at any scale.
QPixmap ScreenPixmap(const QSize& Size);

// The application's images module; nullptr while there is none.
extern TffDMMain* ffDMMain;
