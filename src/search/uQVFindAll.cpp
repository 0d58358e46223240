// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/uQVFindAll.h"

#include "core/uGlobals.h"
#include "core/uQVMemory.h"
#include "find/uFindQuery.h"
#include "find/uFindTexts.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "model/uQVSubtree.h"
#include "qtkit/uQVFlowLayout.h"
#include "qtkit/uQVQt.h"
#include "search/uQVFindResults.h"
#include "search/uQVSnippetDelegate.h"
#include "settings/uQVLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_map>

TffFindAll* ffFindAll = nullptr;

namespace {

// The place of "Kept in both versions" among the scopes.
constexpr int BothVersionsScope = 4;

// How often the list takes the rows found meanwhile.
constexpr qint64 ShowInterval = 150;
// The pause in typing after which the new text is looked for.
constexpr int TypingPause = 250;
// Reading ahead: how long a turn may walk the tree and hand bodies over, and the pause
// between turns (the workers read meanwhile).
constexpr auto ReadTurn = std::chrono::milliseconds(3);
constexpr int ReadInterval = 5;
// The note texts are kept this long after the last search that used them: long enough for
// one search to follow another, short enough that a document open for editing alone does not
// hold them (on a large document they take almost half as much memory as the notes).
constexpr auto KeepTexts = std::chrono::minutes(5);

// Notes changed at once beyond this many are found again by a new pass, in steps, rather than
// tested one by one while the user waits (a large paste or import).
constexpr std::size_t RetestLimit = 500;

// Whether Note lies below Top (or is Top).
bool IsWithin(const TQVBaseData* Note, const TQVBaseData* Top) {
  for (; Note; Note = Note->Owner)
    if (Note == Top) return true;
  return false;
}

} // namespace

TffFindAll::TffFindAll(QWidget* Parent) : QWidget(Parent), KeepTextsFor(KeepTexts) {
  setObjectName(QStringLiteral("ffFindAll"));
  cbMatchCase = new QCheckBox(this);
  cbMatchCase->setObjectName(QStringLiteral("cbMatchCase"));
  cbWholeWords = new QCheckBox(this);
  cbWholeWords->setObjectName(QStringLiteral("cbWholeWords"));
  cbRegex = new QCheckBox(this);
  cbRegex->setObjectName(QStringLiteral("cbRegex"));
  lbScope = new QLabel(this);
  cmbScope = new QComboBox(this);
  cmbScope->setObjectName(QStringLiteral("cmbScope"));
  // The whole document, the selected note, the tasks, the trash (searched only when chosen), the
  // notes a merge kept in both versions.
  cmbScope->addItems({QString(), QString(), QString(), QString(), QString()});
  lbScope->setBuddy(cmbScope);
  lbStatus = new QLabel(this);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));

  FResults = new TQVFindResults(this);
  FResults->Describe = [this](TFindResult& Row) { DescribeRow(Row); };
  FReader = std::make_unique<TFindTextReader>(FCache);
  List = new QTreeView(this);
  List->setObjectName(QStringLiteral("FindResults"));
  List->setModel(FResults);
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setAllColumnsShowFocus(true);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setItemDelegateForColumn(TQVFindResults::colText, new TQVSnippetDelegate(List));
  List->header()->setStretchLastSection(false);
  List->header()->setSectionResizeMode(TQVFindResults::colText, QHeaderView::Stretch);
  List->header()->resizeSection(TQVFindResults::colPath, FPathWidth);
  // The caption at the end of a path says most.
  List->setTextElideMode(Qt::ElideLeft);
  connect(List->header(), &QHeaderView::sectionResized, this, [this](int Column, int, int Width) {
    if (Column == TQVFindResults::colPath && !FFittingColumns) FPathWidth = Width;
  });

  List->installEventFilter(this);
  List->viewport()->installEventFilter(this);
  connect(List, &QTreeView::clicked, this, [this](const QModelIndex& I) { ActivateRow(I.row()); });

  // The options flow onto more rows in a narrow panel (docked beside the trees); the label
  // of the scope stays with its list, and the status takes what is left of the last row.
  auto* scope = new QWidget(this);
  auto* scopeRow = new QHBoxLayout(scope);
  scopeRow->setContentsMargins(0, 0, 0, 0);
  scopeRow->setSpacing(0);
  scopeRow->addWidget(lbScope);
  scopeRow->addWidget(cmbScope);
  // A narrow list elides its current entry; the popup shows every entry whole.
  cmbScope->setMinimumWidth(cmbScope->fontMetrics().averageCharWidth() * 10);
  lbStatus->setWordWrap(true);
  auto* options = new TQVFlowLayout;
  options->setContentsMargins(4, 2, 4, 2);
  options->SetRowSpacing(2);
  for (QWidget* w : std::initializer_list<QWidget*>{cbMatchCase, cbWholeWords, cbRegex})
    options->AddWidget(w);
  options->AddWidget(scope, 12);
  options->AddWidget(lbStatus, 12, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(options);
  layout->addWidget(List, 1);

  FStepTimer = new QTimer(this);
  FStepTimer->setInterval(0);
  connect(FStepTimer, &QTimer::timeout, this, &TffFindAll::Step);
  FTypingTimer = new QTimer(this);
  FTypingTimer->setSingleShot(true);
  FTypingTimer->setInterval(TypingPause);
  connect(FTypingTimer, &QTimer::timeout, this, [this] { Start(FPendingText); });
  FReadTimer = new QTimer(this);
  FReadTimer->setInterval(ReadInterval);
  connect(FReadTimer, &QTimer::timeout, this, &TffFindAll::ReadAhead);
  FDropTimer = new QTimer(this);
  FDropTimer->setSingleShot(true);
  connect(FDropTimer, &QTimer::timeout, this, &TffFindAll::DropTexts);
  FChangeTimer = new QTimer(this);
  FChangeTimer->setSingleShot(true);
  FChangeTimer->setInterval(0);
  connect(FChangeTimer, &QTimer::timeout, this, &TffFindAll::TestChanged);
  // Another option or place to look: the same text again.
  for (QCheckBox* box : {cbMatchCase, cbWholeWords, cbRegex})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (FQuery) Start(FText);
    });
  connect(cmbScope, &QComboBox::currentIndexChanged, this, [this] {
    // The notes kept in both versions are listed without a query.
    if (FQuery || cmbScope->currentIndex() == BothVersionsScope) Start(FText);
  });
  Localize();
  ffFindAll = this;
  if (EventFIFO) EventFIFO->Register(this);
}

TffFindAll::~TffFindAll() {
  if (EventFIFO) EventFIFO->Unregister(this);
  if (ffFindAll == this) ffFindAll = nullptr;
  // The workers end before the cache they fill.
  FReader.reset();
}

void TffFindAll::Localize() {
  if (!Language) return;
  const auto text = [](const char* Key) { return QStr(Language->GetDialogText("FindAll", Key)); };
  cbMatchCase->setText(text("N30"));
  cbWholeWords->setText(text("N40"));
  cbRegex->setText(text("N50"));
  lbScope->setText(text("N160"));
  cmbScope->setItemText(0, text("N60"));
  cmbScope->setItemText(1, text("N70"));
  cmbScope->setItemText(2, text("N80"));
  cmbScope->setItemText(3, QStr(Language->GetDialogText("Trash", "N10")));
  cmbScope->setItemText(BothVersionsScope, QStr(Language->GetDialogText("MergeWindows", "N100")));
  cmbScope->setAccessibleName(text("N160"));
  FResults->SetHeaders(QStringList{text("N90"), text("N100"), text("N110")});
  // Wide enough for its title and five digits; measured once, not from every row on every
  // insertion.
  const QFontMetrics metrics(List->header()->font());
  List->header()->resizeSection(
      TQVFindResults::colHits,
      std::max(metrics.horizontalAdvance(text("N110")), metrics.horizontalAdvance("99999")) + 16);
  FitColumns();
  List->setAccessibleName(text("N20"));
  FBadPatternText = text("N150");
  ShowStatus();
}

void TffFindAll::Start(const QString& Text) {
  FTypingTimer->stop();
  Cancel();
  FResults->Clear();
  FText = Text;
  TFindOptions options;
  options.MatchCase = cbMatchCase->isChecked();
  options.WholeWords = cbWholeWords->isChecked();
  options.Regex = cbRegex->isChecked();
  FQuery = std::make_unique<TFindQuery>(StdStr(Text), options);
  if (Language) FQuery->NoCaption = GetNoCaptionText(*Language);
  // The pass reads what is not kept yet itself, on every core.
  FWanted = true;
  Begin();
}

void TffFindAll::QueryEdited(const QString& Text) {
  if (!FQuery || Text == FText) return;
  Cancel();
  FPendingText = Text;
  FTypingTimer->start();
}

void TffFindAll::Begin() {
  FRestart = false;
  FScan.reset();
  FPending.clear();
  FResults->Clear();
  FSinceShown.start();
  FChanged.clear();
  const TQVBaseData* top = nullptr;
  FWholeDocument = false;
  if (cmbScope->currentIndex() == 1) {
    top = SelectedNote ? SelectedNote() : nullptr;
  } else if (AllData) {
    top = AllData->GetNoticeRoot();
    FWholeDocument = cmbScope->currentIndex() == 0;
  }
  FScope = cmbScope->currentIndex() == BothVersionsScope ? TFindScope::BothVersions
           : cmbScope->currentIndex() == 3               ? TFindScope::Trash
           : cmbScope->currentIndex() == 2               ? TFindScope::Tasks
           : cmbScope->currentIndex() == 1               ? TFindScope::Subtree
                                                         : TFindScope::All;
  FTopID = top ? top->ID : 0;
  if (top && FQuery && (!FQuery->Empty() || FScope == TFindScope::BothVersions)) {
    // The texts are in use until the pass is done.
    FDropTimer->stop();
    FScan = std::make_unique<TFindScan>(*FQuery, *top, FScope, FCache);
    // Paths and texts only for the rows shown.
    FScan->Describes = false;
    FStepTimer->start();
  }
  ShowStatus();
  if (!FScan) emit Finished();
}

void TffFindAll::Step() {
  if (!FScan) {
    FStepTimer->stop();
    return;
  }
  // The tree changed since the last step: the notes still to test may be gone.
  if (FRestart) {
    Begin();
    return;
  }
  // What was read ahead meanwhile need not be read by the pass.
  FReader->Collect();
  const bool done = FScan->Step(TFindScan::TClock::now() + StepTime, FPending);
  // The first rows show at once, the rest in batches.
  if (done || FResults->rowCount() == 0 || FSinceShown.elapsed() >= ShowInterval) ShowPending();
  if (done) {
    FStepTimer->stop();
    FScan.reset();
    // Only a pass over every note knows which kept texts belong to notes that are gone.
    if (FWholeDocument) FCache.Prune();
    TextsUsed();
    if (!FChanged.empty()) FChangeTimer->start();
  }
  ShowStatus();
  if (done) emit Finished();
}

void TffFindAll::WantTexts() {
  if (!AllData || !AllData->GetNoticeRoot()) return;
  TextsUsed();
  // Read, or being read: a change of the tree reads what it brings.
  if (FWanted) return;
  FWanted = true;
  FReader->Start(*AllData->GetNoticeRoot());
  FReadAgain = false;
  FReadTimer->start();
}

bool TffFindAll::ReadingAhead() const {
  return FReadTimer->isActive();
}

bool TffFindAll::KeepingTexts() const {
  return FDropTimer->isActive();
}

void TffFindAll::TextsUsed() {
  FDropTimer->start(KeepTextsFor);
}

void TffFindAll::DropTexts() {
  // In use: the pass or the reading keeps them on when it is done.
  if (FScan || FReadTimer->isActive()) return;
  FReader->Cancel();
  FWanted = false;
  FReadAgain = false;
  FCache.Drop();
  ReleaseFreedMemory();
}

void TffFindAll::ReadAhead() {
  FReader->Collect();
  // A pass reads what it needs itself, on every core.
  if (FScan) return;
  if (FReadAgain && AllData && AllData->GetNoticeRoot()) {
    FReadAgain = false;
    FReader->Start(*AllData->GetNoticeRoot());
  }
  FReader->Feed(TFindTextReader::TClock::now() + ReadTurn);
  if (FReader->Idle()) {
    FReadTimer->stop();
    TextsUsed();
  }
}

const TQVBaseData* TffFindAll::ScopeTop() const {
  if (!AllData) return nullptr;
  if (FScope != TFindScope::Subtree) return AllData->GetNoticeRoot();
  return FTopID ? AllData->FindByID(FTopID) : nullptr;
}

void TffFindAll::NoteEdited(std::int32_t ID, const std::string* Rtf) {
  if (Rtf)
    FCache.SetEdited(ID, *Rtf);
  else
    FCache.ForgetEdited(ID);
  if (!FQuery) return;
  FChanged.insert(ID);
  if (!FScan) FChangeTimer->start();
}

void TffFindAll::NotesChanged(const TQVEvent& Event) {
  if (!FQuery || !Event.Data) return;
  if (FScope == TFindScope::BothVersions) {
    // Whether a note is one of a pair depends on the other: the few are listed again.
    FChanged.insert(0);
    if (!FScan) FChangeTimer->start();
    return;
  }
  if (FQuery->Empty()) return;
  std::vector<const TQVBaseData*> tops;
  if (Event.Kind == evItemsAdded || Event.Kind == evItemsRemoved) {
    const auto& block = static_cast<const TQVEventBlock&>(Event);
    const TQVBaseData* list =
        Event.Data->IsItem() ? static_cast<const TQVBaseItem*>(Event.Data)->ChildList : nullptr;
    if (!list) return;
    const std::size_t end = std::min(block.First + block.Count, list->Children.Count());
    for (std::size_t i = block.First; i < end; ++i)
      tops.push_back(list->Children[i]);
  } else {
    tops.push_back(Event.Data);
  }
  std::unordered_set<std::int32_t> ids;
  for (const TQVBaseData* top : tops)
    CollectNoteIDs(*top, ids);
  // Rows of notes that go keep their path and text while they are still shown.
  if (Event.Kind == evItemRemoved || Event.Kind == evItemsRemoved) FResults->DescribeNow(ids);
  FChanged.insert(ids.begin(), ids.end());
  if (!FScan && !FChanged.empty()) FChangeTimer->start();
}

void TffFindAll::TestChanged() {
  if (FScan || FChanged.empty()) return;
  if (FChanged.size() > RetestLimit && FQuery) {
    Begin();
    return;
  }
  if (FScope == TFindScope::BothVersions) {
    Begin();
    return;
  }
  const std::unordered_set<int> changed = std::move(FChanged);
  FChanged.clear();
  const TQVBaseData* top = ScopeTop();
  if (!FQuery || FQuery->Empty() || !top) return;
  // The rows by note, looked up once: a change may touch many notes (an undo) and the list may
  // hold most of the document.
  std::unordered_map<int, int> rows;
  for (int row = 0; row < FResults->rowCount(); ++row)
    rows.emplace(FResults->Result(row).ID, row);
  std::vector<int> gone;
  std::unordered_map<const TQVBaseData*, TFindResult> coming;
  for (const int id : changed) {
    const TQVBaseData* note = AllData->FindByID(id);
    const auto row = rows.find(id);
    if (!note || !note->IsNotice()) {
      // Deleted: its row goes (Undo brings the note, and so the row, back).
      if (row != rows.end()) gone.push_back(row->second);
      continue;
    }
    std::optional<TFindResult> result;
    if (IsWithin(note, top) && InFindScope(*note, FScope))
      result = TFindScan::Test(*FQuery, *note, FCache, false);
    if (result && row != rows.end())
      FResults->Replace(row->second, std::move(*result));
    else if (result)
      coming.emplace(note, std::move(*result));
    else if (row != rows.end())
      gone.push_back(row->second);
  }
  // Rows go from the last, so that the rows still to go keep their places.
  std::sort(gone.rbegin(), gone.rend());
  for (const int row : gone) {
    FResults->Remove(row);
    rows.clear();
  }
  if (!coming.empty()) {
    if (rows.empty())
      for (int row = 0; row < FResults->rowCount(); ++row)
        rows.emplace(FResults->Result(row).ID, row);
    // Each new row goes after the row of the last note before it in tree order that has one;
    // put in from the last, the places found before any went in still hold.
    std::vector<std::pair<int, const TQVBaseData*>> places;
    int at = 0;
    for (const TQVBaseData* note : CollectFindNotes(*top, FScope)) {
      if (coming.count(note)) {
        places.emplace_back(at, note);
      } else if (const auto row = rows.find(note->ID); row != rows.end()) {
        at = row->second + 1;
      }
    }
    for (auto it = places.rbegin(); it != places.rend(); ++it)
      FResults->Insert(it->first, std::move(coming[it->second]));
  }
  TextsUsed();
  ShowStatus();
}

void TffFindAll::DescribeRow(TFindResult& Row) {
  const TQVBaseData* note = AllData ? AllData->FindByID(Row.ID) : nullptr;
  // A note gone keeps the path and text it had.
  if (note && FQuery) {
    TFindScan::Describe(*FQuery, *note, FCache, Row);
    // Texts read for rows shown go with the rest.
    if (!FDropTimer->isActive() && !FScan) TextsUsed();
  } else {
    Row.Described = true;
  }
}

void TffFindAll::ShowPending() {
  FResults->Append(std::move(FPending));
  FPending.clear();
  FSinceShown.start();
}

void TffFindAll::Cancel() {
  FStepTimer->stop();
  // What was found stays found.
  ShowPending();
  // A pass ended early used the texts as well: they go in time.
  if (FScan) TextsUsed();
  FScan.reset();
  FRestart = false;
  ShowStatus();
}

void TffFindAll::Reset() {
  FTypingTimer->stop();
  FReadTimer->stop();
  FReader->Cancel();
  FWanted = false;
  FReadAgain = false;
  FDropTimer->stop();
  FChangeTimer->stop();
  FChanged.clear();
  Cancel();
  FResults->Clear();
  FCache.Clear();
  FQuery.reset();
  FText.clear();
  ShowStatus();
}

void TffFindAll::ShowStatus() {
  if (!Language) return;
  QString status;
  if (FQuery && !FQuery->Error().empty()) {
    status = FBadPatternText.arg(QStr(FQuery->Error()));
  } else if (FScan) {
    status = QStr(FindProgressText(*Language, FScan->Tested(), FScan->Total()));
  } else if (FQuery && !FQuery->Empty()) {
    status = QStr(FindDoneText(*Language, static_cast<std::size_t>(FResults->rowCount()),
                               FResults->TotalHits()));
  }
  lbStatus->setText(status);
}

void TffFindAll::ActivateRow(int Row) {
  if (Row < 0 || Row >= FResults->rowCount()) return;
  emit NoteChosen(FResults->Result(Row).ID);
}

void TffFindAll::HandleEvent(TQVEvent& Event) {
  if (IsTreeChange(Event.Kind)) {
    // Announced before a removal is done: the pass starts again from the next step on.
    if (FScan) FRestart = true;
    // The walk of the reading ahead keeps pointers into the tree: it starts again.
    if (FReader->Walking() || FReadTimer->isActive()) {
      FReader->Stop();
      FReadAgain = true;
    }
    // New notes are read ahead too, while the texts are wanted.
    if (FWanted && (Event.Kind == evItemAdded || Event.Kind == evRefreshTrees)) {
      FReadAgain = true;
      FReadTimer->start();
    }
    // Notes that go lose their rows, notes that come (back) are tested, once the change is
    // complete; a pass running lists them itself.
    if (Event.Kind != evItemMoved && Event.Kind != evRefreshTrees && !FScan) NotesChanged(Event);
    return;
  }
  if (Event.Kind != evParameterChanged) return;
  // A note's caption or text changed (or whether it is a task): its row is brought up to date; a
  // caption is part of the paths below it.
  const TQVBaseData* parameter = Event.Data;
  if (!FQuery || !parameter || !parameter->IsParameterLike() || !parameter->Owner) return;
  const std::string& name = static_cast<const TQVParameter*>(parameter)->Name;
  if (name == "Caption") FResults->ForgetDescriptions();
  if (name != "Caption" && name != "Note" && name != "Task") return;
  FChanged.insert(parameter->Owner->ID);
  if (!FScan) FChangeTimer->start();
}

void TffFindAll::FitColumns() {
  QHeaderView* header = List->header();
  const int room = List->viewport()->width() - header->sectionSize(TQVFindResults::colHits);
  const int width = std::min(FPathWidth, std::max(room / 2, header->minimumSectionSize()));
  FFittingColumns = true;
  header->resizeSection(TQVFindResults::colPath, width);
  FFittingColumns = false;
}

bool TffFindAll::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == List->viewport() && Event->type() == QEvent::Resize) FitColumns();
  if (Watched == List && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ActivateRow(List->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
