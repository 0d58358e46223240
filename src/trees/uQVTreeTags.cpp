// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeTags.h"

#include "commands/uQVCommander.h"
#include "commands/uQVTagCommands.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "model/uQVTags.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"

#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_set>

// The page's global pointer: the constructor sets it and the destructor clears it only while it
// still points to this page.
TffTreeTags* ffTreeTags = nullptr;

namespace {

QString TagsText(const char* Key) {
  // With no language loaded, every text of the page is empty.
  return Language ? QStr(Language->GetDialogText("Tags", Key)) : QString();
}

} // namespace

TffTreeTags::TffTreeTags(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("ffTreeTags"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter = new QSplitter(Qt::Vertical, this);
  lwTags = new QListWidget(Splitter);
  lwTags->setObjectName(QStringLiteral("lwTags"));
  tvTagNotes = new QTreeWidget(Splitter);
  tvTagNotes->setObjectName(QStringLiteral("tvTagNotes"));
  tvTagNotes->setColumnCount(2);
  tvTagNotes->setRootIsDecorated(false);
  tvTagNotes->setUniformRowHeights(true);
  tvTagNotes->header()->setStretchLastSection(true);
  // The page asks no more height of the tree host than the trees' pages do: the window's
  // docks keep the room they had.
  lwTags->setMinimumHeight(24);
  tvTagNotes->setMinimumHeight(24);
  // The list and the notes tree share extra height 1:2, so the notes of a tag get twice the room
  // that the tags get.
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 2);
  layout->addWidget(Splitter);

  acTagRename = new QAction(this);
  acTagRename->setObjectName(QStringLiteral("acTagRename"));
  acTagRename->setShortcut(QKeySequence(Qt::Key_F2));
  acTagRename->setShortcutContext(Qt::WidgetShortcut);
  acTagRemove = new QAction(this);
  acTagRemove->setObjectName(QStringLiteral("acTagRemove"));
  acTagRemove->setShortcut(QKeySequence(Qt::Key_Delete));
  acTagRemove->setShortcutContext(Qt::WidgetShortcut);
  // The keys are the list's own (see eventFilter); the menu shows them beside the entries.
  lwTags->installEventFilter(this);
  connect(acTagRename, &QAction::triggered, this, [this] { AskRenameTag(); });
  connect(acTagRemove, &QAction::triggered, this, [this] { AskRemoveTag(); });
  pmTags = new QMenu(this);
  pmTags->setObjectName(QStringLiteral("pmTags"));
  pmTags->addAction(acTagRename);
  pmTags->addAction(acTagRemove);
  lwTags->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lwTags, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // A right-click on a row makes it current first, so the menu acts on that row. On empty space
    // the current tag stays as it was.
    if (QListWidgetItem* row = lwTags->itemAt(At)) lwTags->setCurrentItem(row);
    // Enabled states are set before the menu opens, so they match the row just chosen.
    UpdateActions();
    pmTags->popup(lwTags->viewport()->mapToGlobal(At));
  });
  connect(lwTags, &QListWidget::currentItemChanged, this, [this] {
    // Each change of the chosen tag fills the notes tree again.
    FillNotes();
    UpdateActions();
  });
  connect(tvTagNotes, &QTreeWidget::itemClicked, this, &TffTreeTags::NoteActivated);
  // A click and an activation (Enter or a double-click) both go to the note.
  connect(tvTagNotes, &QTreeWidget::itemActivated, this, &TffTreeTags::NoteActivated);

  // A change of the index only schedules a refill. Schedule merges many changes into one
  // UpdateView.
  Watch.Changed = [this] { Schedule(); };
  Localize();
  UpdateActions();
  ffTreeTags = this;
}

TffTreeTags::~TffTreeTags() {
  // The callback captures this. It is cleared before the members are taken apart, so a late notice
  // from Watch cannot reach the page while it is being destroyed.
  Watch.Changed = nullptr;
  if (ffTreeTags == this) ffTreeTags = nullptr;
}

void TffTreeTags::Localize() {
  const QString tags = TagsText("N10");
  lwTags->setAccessibleName(tags);
  tvTagNotes->setAccessibleName(TagsText("N20"));
  acTagRename->setText(TagsText("N30"));
  acTagRemove->setText(TagsText("N40"));
  pmTags->setAccessibleName(TagsText("N70"));
  if (Language) {
    tvTagNotes->setHeaderLabels({QStr(Language->GetDialogText("FindAll", "N90")), TagsText("N90")});
  }
  // The empty list's line is a text too.
  FShownRevision = ~std::uint64_t(0);
  UpdateView();
}

void TffTreeTags::SetRoot(const TQVBaseData* Root) {
  Watch.Attach(Root);
  UpdateView();
}

void TffTreeTags::Schedule() {
  // At most one timer is pending at a time.
  if (FScheduled) return;
  FScheduled = true;
  // A command over many notes changes the index once per note: the lists are filled once,
  // when it is done.
  QTimer::singleShot(0, this, [this] {
    // The flag is cleared before UpdateView, so a change made during the refill schedules one
    // more.
    FScheduled = false;
    UpdateView();
  });
}

bool TffTreeTags::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lwTags && Event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(Event);
    // Only the bare key is taken. Modified keys such as Shift+Delete reach the list unchanged, and
    // returning true keeps the list from handling the key itself.
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_F2) {
      AskRenameTag();
      return true;
    }
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
      AskRemoveTag();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TffTreeTags::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  UpdateView();
}

void TffTreeTags::UpdateView() {
  // Nothing is rebuilt while the index is at the revision already shown.
  if (FShownRevision == Watch.Index.Revision()) return;
  FShownRevision = Watch.Index.Revision();
  const QString current = CurrentTag();
  // Blocking signals stops clear() and setCurrentItem from each firing currentItemChanged.
  // FillNotes and UpdateActions run once at the end instead.
  const QSignalBlocker block(lwTags);
  lwTags->clear();
  QListWidgetItem* chosen = nullptr;
  for (const TQVTagEntry* tag : Watch.Index.Tags()) {
    const QString name = QStr(tag->Name);
    auto* row = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(name).arg(tag->Count), lwTags);
    row->setData(Qt::UserRole, name);
    // The old choice is matched by key, not by shown name, so a tag renamed to another name with
    // the same key stays chosen.
    if (!current.isEmpty() && QStr(TagKey(StdStr(current))) == QStr(tag->Key)) chosen = row;
  }
  if (lwTags->count() == 0) {
    auto* row = new QListWidgetItem(TagsText("N80"), lwTags);
    // The placeholder row has no flags and no UserRole data, so it cannot be chosen, CurrentTag
    // stays empty, and ChooseTag skips it.
    row->setFlags(Qt::NoItemFlags);
  }
  // If the previous tag no longer exists, no row is current and the notes tree is left empty.
  if (chosen) lwTags->setCurrentItem(chosen);
  FillNotes();
  UpdateActions();
}

QString TffTreeTags::CurrentTag() const {
  const QListWidgetItem* row = lwTags->currentItem();
  return row ? row->data(Qt::UserRole).toString() : QString();
}

bool TffTreeTags::ChooseTag(const QString& Name) {
  // The list is brought up to date first, so a tag created by a command that just ran can be
  // found.
  UpdateView();
  const std::string key = TagKey(StdStr(Name));
  for (int i = 0; i < lwTags->count(); ++i) {
    QListWidgetItem* row = lwTags->item(i);
    if (!(row->flags() & Qt::ItemIsEnabled)) continue;
    if (TagKey(StdStr(row->data(Qt::UserRole).toString())) == key) {
      lwTags->setCurrentItem(row);
      return true;
    }
  }
  return false;
}

void TffTreeTags::FillNotes() {
  tvTagNotes->clear();
  const TQVTagEntry* tag = Watch.Index.Find(StdStr(CurrentTag()));
  // With no tag chosen or no document, the notes tree stays empty.
  if (!tag || !Watch.Root()) return;
  const std::vector<std::int32_t> ids = Watch.Index.Notes(*tag);
  // A set gives quick membership checks during the walk over the whole document.
  const std::unordered_set<std::int32_t> wanted(ids.begin(), ids.end());
  const std::string noCaption = Language ? GetNoCaptionText(*Language) : std::string();
  // In tree order: a walk of the document, which the notes' identifiers pick from.
  std::vector<TQVBaseData*> notes;
  ForEachTagNote(const_cast<TQVBaseData&>(*Watch.Root()), [&](TQVBaseData& Note) {
    if (wanted.count(Note.ID)) notes.push_back(&Note);
  });
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(notes.size()));
  for (TQVBaseData* note : notes) {
    std::string caption;
    AppendShownCaption(caption, static_cast<TQVNotice*>(note)->Caption(), noCaption);
    // A note with no owner shows an empty path.
    std::string path = note->Owner ? GetShownPath(*note->Owner, noCaption) : std::string();
    auto* row = new QTreeWidgetItem({QStr(caption), QStr(path)});
    // Only the identifier is stored. NoteActivated looks the note up again, so a row whose note is
    // gone does nothing.
    row->setData(0, Qt::UserRole, note->ID);
    rows.append(row);
  }
  // All rows are added in one call, not one insertion per note.
  tvTagNotes->addTopLevelItems(rows);
}

void TffTreeTags::NoteActivated(QTreeWidgetItem* Row) {
  if (!Row || !AllData) return;
  TQVBaseData* note = AllData->FindByID(Row->data(0, Qt::UserRole).toInt());
  // Only notes are shown in the notes tree. Any other data found by the identifier is ignored.
  if (note && note->IsNotice()) PostEvent(TQVEvent(evGotoItem, note));
}

void TffTreeTags::UpdateActions() {
  // AskRenameTag and AskRemoveTag also check these enabled states, so the keys taken in
  // eventFilter follow the same rules as the menu.
  const bool chosen = !CurrentTag().isEmpty() && !IsDocumentReadOnly() && Watch.Root();
  acTagRename->setEnabled(chosen);
  acTagRemove->setEnabled(chosen);
}

void TffTreeTags::RenameTag(const QString& From, const QString& To) {
  if (!AllData || !Commander || !AllData->GetNoticeRoot()) return;
  // The command is executed only when one is made; otherwise nothing is recorded for undo.
  if (auto command = MakeRenameTagCommand(*AllData->GetNoticeRoot(), StdStr(From), StdStr(To)))
    Commander->Execute(std::move(command));
  UpdateView();
  ChooseTag(To);
}

void TffTreeTags::RemoveTag(const QString& Name) {
  if (!AllData || !Commander || !AllData->GetNoticeRoot()) return;
  if (auto command = MakeRemoveTagCommand(*AllData->GetNoticeRoot(), StdStr(Name)))
    Commander->Execute(std::move(command));
  UpdateView();
}

void TffTreeTags::AskRenameTag() {
  const QString from = CurrentTag();
  if (from.isEmpty() || !acTagRename->isEnabled()) return;
  bool ok = false;
  // The title is the action's text without "...". The prompt takes the old name as its argument,
  // and the field starts with the old name.
  const QString to = QInputDialog::getText(this, acTagRename->text().remove(QStringLiteral("...")),
                                           TagsText("N50").arg(from), QLineEdit::Normal, from, &ok);
  // A cancelled dialog, or an empty name, changes nothing.
  if (ok && !StdStr(to).empty()) RenameTag(from, to);
}

void TffTreeTags::AskRemoveTag() {
  const QString name = CurrentTag();
  if (name.isEmpty() || !acTagRemove->isEnabled()) return;
  const TQVTagEntry* tag = Watch.Index.Find(StdStr(name));
  // A tag missing from the index counts as 0 notes.
  const std::size_t count = tag ? tag->Count : 0;
  const QString question =
      count == 1 ? TagsText("N61").arg(name) : TagsText("N60").arg(name).arg(count);
  if (AskYesNo(question)) RemoveTag(name);
}
