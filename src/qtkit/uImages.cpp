// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uImages.h"

#include "qtkit/uQVResources.h"

#include <QGuiApplication>
#include <QString>
#include <iterator>
#include <string>

// The constructor sets this pointer, so the TffDMMain built most recently is the one it names.
TffDMMain* ffDMMain = nullptr;

namespace {

// Paths are resolved inside the Qt resource tree under ":/icons/".
QIcon ResourceIcon(const char* Path) {
  return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(Path));
}

// ILTool in index order; see TQVToolImage.
const char* const ToolImagePaths[] = {
    "actions/file-new.svg",        "actions/file-open.svg",       "actions/file-save.svg",
    "actions/note-move-up.svg",    "actions/note-move-down.svg",  "actions/note-move-left.svg",
    "actions/note-move-right.svg", "actions/file-print.svg",      "actions/file-quick-print.svg",
    "actions/note-undo.svg",       "actions/note-redo.svg",       "actions/note-new-sub.svg",
    "actions/note-delete.svg",     "actions/note-new-main.svg",   "actions/note-copy.svg",
    "actions/note-paste.svg",      "actions/note-expand-all.svg", "actions/note-collapse-all.svg",
    "actions/note-properties.svg", "actions/note-find.svg",       "actions/note-done.svg",
    "actions/note-goto.svg",       "misc/date-reset.svg",         "actions/note-back.svg",
    "actions/note-forward.svg",
};

} // namespace

// There are 23 names, and their order is the icon index in ILTree; each name maps to
// notes/<name>.svg.
const char* const TffDMMain::NoteIconNames[NoteIconCount] = {
    "docNewGray",   "docNewBlue", "docNewRed", "docNewGreen", "docNewLila", "docNewBrown",
    "docNewYellow", "blue_1",     "blue_2",    "blue_3",      "blue_4",     "blue_5",
    "blue_6",       "blue_7",     "blue_8",    "blue_9",      "blue_0",     "alerts",
    "car",          "Internet1",  "Internet2", "Paar1",       "Enterprise",
};

// The logical size is multiplied by the screen's pixel ratio: 16×16 at a ratio of 2 gives 32×32
// pixels, painted in logical units. Without an application the ratio is 1.
QPixmap ScreenPixmap(const QSize& Size) {
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(Size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// An index out of range gives a null icon rather than failing.
QIcon TQVImageList::Icon(int Index) const {
  if (Index < 0 || Index >= Count()) return {};
  return FIcons[static_cast<std::size_t>(Index)];
}

// The resources are registered before either list is filled, and ILTool's indices follow
// ToolImagePaths one for one.
TffDMMain::TffDMMain(QObject* Parent) : QObject(Parent) {
  InitQuilleryResources();
  LoadNoteIcons(ILTree);
  for (int i = 0; i < static_cast<int>(std::size(ToolImagePaths)); ++i)
    ILTool.Add(LoadToolImage(i));
  // The pointer is set only after both lists are full, so anyone reaching the object through it
  // finds them loaded.
  ffDMMain = this;
}

TffDMMain::~TffDMMain() {
  // A later instance may have replaced the pointer; in that case it is left alone.
  if (ffDMMain == this) ffDMMain = nullptr;
}

QIcon TffDMMain::LoadToolImage(int Index) {
  if (Index < 0 || Index >= static_cast<int>(std::size(ToolImagePaths))) return {};
  // The resources are registered here too, so tool images can be loaded without building a
  // TffDMMain first.
  InitQuilleryResources();
  return ResourceIcon(ToolImagePaths[Index]);
}

void TffDMMain::LoadNoteIcons(TQVImageList& List) {
  InitQuilleryResources();
  // The list is emptied first, so loading it again replaces the icons instead of appending a
  // second set.
  List.Clear();
  for (const char* name : NoteIconNames)
    List.Add(ResourceIcon((std::string("notes/") + name + ".svg").c_str()));
}
