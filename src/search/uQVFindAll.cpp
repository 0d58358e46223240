#include "search/uQVFindAll.h"

#include "core/uGlobals.h"
#include "find/uFindQuery.h"
#include "model/uQVAllData.h"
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

TffFindAll* ffFindAll = nullptr;

namespace {

// How often the list takes the rows found meanwhile.
constexpr qint64 ShowInterval = 150;
// The pause in typing after which the new text is looked for.
constexpr int TypingPause = 250;

} // namespace

TffFindAll::TffFindAll(QWidget* Parent) : QWidget(Parent) {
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
  cmbScope->addItems({QString(), QString(), QString()});
  lbScope->setBuddy(cmbScope);
  lbStatus = new QLabel(this);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));

  FResults = new TQVFindResults(this);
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
  List->header()->resizeSection(TQVFindResults::colPath, 220);

  List->installEventFilter(this);
  connect(List, &QTreeView::clicked, this, [this](const QModelIndex& I) { ActivateRow(I.row()); });

  auto* options = new QHBoxLayout;
  options->setContentsMargins(4, 2, 4, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{cbMatchCase, cbWholeWords, cbRegex})
    options->addWidget(w);
  options->addSpacing(12);
  options->addWidget(lbScope);
  options->addWidget(cmbScope);
  options->addSpacing(12);
  options->addWidget(lbStatus, 1);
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
  // Another option or place to look: the same text again.
  for (QCheckBox* box : {cbMatchCase, cbWholeWords, cbRegex})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (FQuery) Start(FText);
    });
  connect(cmbScope, &QComboBox::currentIndexChanged, this, [this] {
    if (FQuery) Start(FText);
  });
  Localize();
  ffFindAll = this;
}

TffFindAll::~TffFindAll() {
  if (ffFindAll == this) ffFindAll = nullptr;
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
  cmbScope->setAccessibleName(text("N160"));
  FResults->SetHeaders(QStringList{text("N90"), text("N100"), text("N110")});
  // Wide enough for its title and five digits; measured once, not from every row on every
  // insertion.
  const QFontMetrics metrics(List->header()->font());
  List->header()->resizeSection(
      TQVFindResults::colHits,
      std::max(metrics.horizontalAdvance(text("N110")), metrics.horizontalAdvance("99999")) + 16);
  List->setAccessibleName(text("N20"));
  FSearchingText = text("N120");
  FDoneText = text("N130");
  FNothingText = text("N140");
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
  const TQVBaseData* top = nullptr;
  FWholeDocument = false;
  if (cmbScope->currentIndex() == 1) {
    top = SelectedNote ? SelectedNote() : nullptr;
  } else if (AllData) {
    top = AllData->GetNoticeRoot();
    FWholeDocument = cmbScope->currentIndex() == 0;
  }
  if (top && FQuery && !FQuery->Empty()) {
    FScan = std::make_unique<TFindScan>(*FQuery, *top,
                                        cmbScope->currentIndex() == 2   ? TFindScope::Tasks
                                        : cmbScope->currentIndex() == 1 ? TFindScope::Subtree
                                                                        : TFindScope::All,
                                        FCache);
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
  const bool done = FScan->Step(TFindScan::TClock::now() + StepTime, FPending);
  // The first rows show at once, the rest in batches.
  if (done || FResults->rowCount() == 0 || FSinceShown.elapsed() >= ShowInterval) ShowPending();
  if (done) {
    FStepTimer->stop();
    FScan.reset();
    // Only a pass over every note knows which kept texts belong to notes that are gone.
    if (FWholeDocument) FCache.Prune();
  }
  ShowStatus();
  if (done) emit Finished();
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
  FScan.reset();
  FRestart = false;
  ShowStatus();
}

void TffFindAll::Reset() {
  FTypingTimer->stop();
  Cancel();
  FResults->Clear();
  FCache.Clear();
  FQuery.reset();
  FText.clear();
  ShowStatus();
}

void TffFindAll::ShowStatus() {
  QString status;
  if (FQuery && !FQuery->Error().empty()) {
    status = FBadPatternText.arg(QStr(FQuery->Error()));
  } else if (FScan) {
    status = FSearchingText.arg(FScan->Tested()).arg(FScan->Total());
  } else if (FQuery && !FQuery->Empty()) {
    status = FResults->rowCount() == 0
                 ? FNothingText
                 : FDoneText.arg(FResults->rowCount()).arg(FResults->TotalHits());
  }
  lbStatus->setText(status);
}

void TffFindAll::ActivateRow(int Row) {
  if (Row < 0 || Row >= FResults->rowCount()) return;
  emit NoteChosen(FResults->Result(Row).ID);
}

void TffFindAll::HandleEvent(TQVEvent& Event) {
  switch (Event.Kind) {
  case evItemAdded:
  case evItemRemoved:
  case evItemsAdded:
  case evItemsRemoved:
  case evItemMoved:
  case evRefreshTrees:
    // Announced before a removal is done: the pass starts again from the next step on.
    if (FScan) FRestart = true;
    break;
  default:
    break;
  }
}

bool TffFindAll::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == List && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ActivateRow(List->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
