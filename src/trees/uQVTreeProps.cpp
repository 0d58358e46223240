// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeProps.h"

#include "commands/uQVCommandGroup.h"
#include "commands/uQVCommander.h"
#include "commands/uQVLayoutCmd.h"
#include "commands/uQVTagCommands.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVBaseData.h"
#include "model/uQVNoteLinks.h"
#include "model/uQVTags.h"
#include "qtkit/myColorSelector.h"
#include "qtkit/uImages.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVEvenTabBar.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uWaitCursor.h"
#include "settings/uQVLanguage.h"
#include "trees/myCommons.h"
#include "trees/uQVIconGrid.h"
#include "trees/uQVTagsEdit.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeTags.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

// The application's properties panel, set by the constructor and cleared by the destructor only
// while it still points to that instance.
TffTreeProps* ffTreeProps = nullptr;

namespace {

// An empty string while no language document is loaded.
QString PropsText(const char* Group, const char* Key) {
  return Language ? QStr(Language->GetNotePropsText(Group, Key)) : QString();
}

void Paint(QWidget* Tab) {
  SetSchemeColor(Tab, TQVSchemeColor::Panel);
  // Without auto fill the background colour set from the scheme would not be painted.
  Tab->setAutoFillBackground(true);
}

} // namespace

// A clickable bar of fixed height that shows the panel's caption; a left press emits Clicked.
TQVCaptionBar::TQVCaptionBar(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::StyledPanel);
  setFixedHeight(19);
  setCursor(Qt::PointingHandCursor);
  Label = new QLabel(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(Label);
}

void TQVCaptionBar::mousePressEvent(QMouseEvent* Event) {
  // The base class still receives the press after Clicked is emitted.
  if (Event->button() == Qt::LeftButton) emit Clicked();
  QFrame::mousePressEvent(Event);
}

// A caption bar above the four property pages; the tab texts stay empty until Localize sets them.
TffTreeProps::TffTreeProps(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("ffTreeProps"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlNoteProps = new TQVCaptionBar(this);
  pnlNoteProps->setObjectName(QStringLiteral("pnlNoteProps"));
  // A click posts evShowProps through pnlNotePropsClick; the pages are hidden or shown only when
  // HandleEvent receives that event.
  connect(pnlNoteProps, &TQVCaptionBar::Clicked, this, [this] { pnlNotePropsClick(); });
  layout->addWidget(pnlNoteProps);
  // A narrow panel shortens the longer tab texts evenly rather than hiding tabs behind scroll
  // arrows: every page stays one click away, its full name in the tab's tip.
  PagesNoteProps = new TQVEvenTabWidget(this);
  PagesNoteProps->setObjectName(QStringLiteral("PagesNoteProps"));
  // The pages keep a fixed height, so together with the fixed size policy below the panel is the
  // caption bar plus 179 pixels, or the bar alone.
  PagesNoteProps->setFixedHeight(179);
  PagesNoteProps->addTab(TabTask = MakeTaskTab(), QString());
  PagesNoteProps->addTab(TabProperties = MakeFontTab(), QString());
  PagesNoteProps->addTab(TabIcons = MakeIconsTab(), QString());
  PagesNoteProps->addTab(TabInfo = MakeInfoTab(), QString());
  PagesNoteProps->setCurrentWidget(TabTask);
  // The backlinks are searched only while the Info page is shown, so turning to a page refreshes
  // them.
  connect(PagesNoteProps, &QTabWidget::currentChanged, this, [this] { RefreshBacklinks(); });
  layout->addWidget(PagesNoteProps);
  // The panel is as high as its contents: hiding the pages leaves the caption bar.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  ffTreeProps = this;
}

TffTreeProps::~TffTreeProps() {
  if (ffTreeProps == this) ffTreeProps = nullptr;
}

QWidget* TffTreeProps::MakeTaskTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TabTask"));
  Paint(tab);
  dtDate = new TmyDateTimePicker(tab);
  dtDate->setObjectName(QStringLiteral("dtDate"));
  btnResetDate = new QToolButton(tab);
  btnResetDate->setObjectName(QStringLiteral("btnResetDate"));
  btnResetDate->setAutoRaise(true);
  btnResetDate->setIcon(QIcon(QStringLiteral(":/icons/misc/date-reset.svg")));
  auto* row = new QHBoxLayout;
  row->addWidget(dtDate, 1);
  row->addWidget(btnResetDate);
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(6, 8, 6, 6);
  layout->addLayout(row);
  lbTags = new QLabel(tab);
  edTags = new TQVTagsEdit(tab);
  edTags->setObjectName(QStringLiteral("edTags"));
  lbTags->setBuddy(edTags);
  layout->addSpacing(6);
  layout->addWidget(lbTags);
  layout->addWidget(edTags);
  layout->addStretch(1);
  // editingFinished comes on Enter or when the field loses focus; TagsChange commits the text
  // then.
  connect(edTags, &QLineEdit::editingFinished, this, [this] { TagsChange(); });
  // Every change of the picker's date or check box goes through TaskChange.
  connect(dtDate, &TmyDateTimePicker::Changed, this, [this] { TaskChange(); });
  connect(btnResetDate, &QToolButton::clicked, this, [this] { btnResetDateClick(); });
  return tab;
}

// Font colour and the four style boxes; the boxes sit below the colour row in a grid that
// ArrangeFontStyles lays out in one or two columns.
QWidget* TffTreeProps::MakeFontTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TabProperties"));
  Paint(tab);
  gbFont = new QGroupBox(tab);
  gbFont->setObjectName(QStringLiteral("gbFont"));
  Label1 = new QLabel(gbFont);
  AdvColorSelector1 = new TmyColorSelector(gbFont);
  AdvColorSelector1->setObjectName(QStringLiteral("AdvColorSelector1"));
  Label1->setBuddy(AdvColorSelector1);
  cbBold = new QCheckBox(gbFont);
  cbBold->setObjectName(QStringLiteral("cbBold"));
  cbItalic = new QCheckBox(gbFont);
  cbItalic->setObjectName(QStringLiteral("cbItalic"));
  cbUnderline = new QCheckBox(gbFont);
  cbUnderline->setObjectName(QStringLiteral("cbUnderline"));
  cbStrikeOut = new QCheckBox(gbFont);
  cbStrikeOut->setObjectName(QStringLiteral("cbStrikeOut"));
  auto* grid = new QGridLayout(gbFont);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(AdvColorSelector1, 0, 1, Qt::AlignLeft);
  // ArrangeFontStyles only acts when the column count changes, and it is always 1 or 2, so 0 makes
  // the first call place the boxes.
  FStyleColumns = 0;
  ArrangeFontStyles();
  // Resizes of the group box reach eventFilter, which arranges the boxes again.
  gbFont->installEventFilter(this);
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(gbFont);
  layout->addStretch(1);
  // The state, not the check: a partly checked box of several notes becomes checked without
  // being toggled.
  const std::pair<QCheckBox*, TQVLayoutPart> boxes[] = {{cbBold, TQVLayoutPart::Bold},
                                                        {cbItalic, TQVLayoutPart::Italic},
                                                        {cbUnderline, TQVLayoutPart::Underline},
                                                        {cbStrikeOut, TQVLayoutPart::Strikeout}};
  for (const auto& [box, part] : boxes)
    connect(box, &QCheckBox::stateChanged, this, [this, box = box, part = part] {
      // Updating is set while RefreshPanel fills the boxes, so showing a note does not write back
      // into it.
      if (Updating) return;
      // With one note the layout is written straight into the note; with several, one grouped
      // command sets the part on each.
      if (ManyNotes().empty()) return ApplyLayout();
      // Dropping the third state makes the box cycle only between checked and unchecked once the
      // user has chosen.
      box->setTristate(false);
      ApplyToMany(static_cast<int>(part), box->checkState() == Qt::Checked ? 1 : 0);
    });
  connect(AdvColorSelector1, &TmyColorSelector::Select, this, [this] {
    if (ManyNotes().empty()) return ApplyLayout();
    if (!Updating)
      ApplyToMany(static_cast<int>(TQVLayoutPart::Color), AdvColorSelector1->SelectedColor());
  });
  return tab;
}

// Example: left = max(80, 85) = 85, right = max(70, 90) = 90 and spacing 6 need 181 pixels; with
// 170 of room the boxes stand in one column, rows 1 to 4, and with 2 columns in rows 1 and 2, Bold
// beside Italic. Row 0 keeps the colour label and selector.
void TffTreeProps::ArrangeFontStyles() {
  // The panel is as narrow as the user made it: where the longer captions of a language do
  // not fit side by side, the boxes stand one under the other instead of being cut.
  auto* grid = static_cast<QGridLayout*>(gbFont->layout());
  const int left = std::max(cbBold->sizeHint().width(), cbUnderline->sizeHint().width());
  const int right = std::max(cbItalic->sizeHint().width(), cbStrikeOut->sizeHint().width());
  int spacing = grid->horizontalSpacing();
  // A negative spacing means the layout takes it from the style, so the style's metric is asked.
  if (spacing < 0) spacing = gbFont->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
  const QMargins margins = grid->contentsMargins();
  const int room = gbFont->contentsRect().width() - margins.left() - margins.right();
  const int columns = left + std::max(spacing, 0) + right <= room ? 2 : 1;
  // Called on every resize, it moves widgets only when the number of columns actually changes.
  if (columns == FStyleColumns) return;
  FStyleColumns = columns;
  QCheckBox* const boxes[] = {cbBold, cbItalic, cbUnderline, cbStrikeOut};
  for (QCheckBox* box : boxes)
    grid->removeWidget(box);
  for (int i = 0; i < 4; ++i)
    grid->addWidget(boxes[i], 1 + i / columns, i % columns);
}

bool TffTreeProps::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == gbFont && Event->type() == QEvent::Resize) ArrangeFontStyles();
  // Nothing is swallowed: the resize still reaches the group box.
  return QWidget::eventFilter(Watched, Event);
}

// The icon grid fills its page without margins; a click on a cell applies that icon to the note,
// or to every selected note.
QWidget* TffTreeProps::MakeIconsTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TabIcons"));
  IconGrid = new TQVIconGrid(tab);
  IconGrid->setObjectName(QStringLiteral("IconGrid"));
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(IconGrid);
  connect(IconGrid, &TQVIconGrid::Clicked, this, [this] {
    // After a click the grid's cell speaks for the note, so ApplyLayout may copy its index into
    // the layout.
    FIconOfItem = true;
    if (ManyNotes().empty()) return ApplyLayout();
    // With several notes, a click that leaves no cell selected changes nothing.
    if (!Updating && IconGrid->SelectedIndex() >= 0)
      ApplyToMany(static_cast<int>(TQVLayoutPart::Icon), IconGrid->SelectedIndex());
  });
  return tab;
}

// Two rows of date captions and values, then the backlinks caption and the list, which takes all
// the spare height.
QWidget* TffTreeProps::MakeInfoTab() {
  auto* tab = new QWidget;
  tab->setObjectName(QStringLiteral("TabInfo"));
  Paint(tab);
  lbCCreateDate = new QLabel(tab);
  lblCreateDate = new QLabel(tab);
  lblCreateDate->setObjectName(QStringLiteral("lblCreateDate"));
  lbCChangeDate = new QLabel(tab);
  lblChangeDate = new QLabel(tab);
  lblChangeDate->setObjectName(QStringLiteral("lblChangeDate"));
  lbCCreateDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbCChangeDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbCCreateDate->setBuddy(lblCreateDate);
  lbCChangeDate->setBuddy(lblChangeDate);
  lbCBacklinks = new QLabel(tab);
  lwBacklinks = new QListWidget(tab);
  lwBacklinks->setObjectName(QStringLiteral("lwBacklinks"));
  lwBacklinks->setCursor(Qt::PointingHandCursor);
  lbCBacklinks->setBuddy(lwBacklinks);
  // Both a click and the platform's activation key open the linked note.
  connect(lwBacklinks, &QListWidget::itemClicked, this, &TffTreeProps::BacklinkActivated);
  connect(lwBacklinks, &QListWidget::itemActivated, this, &TffTreeProps::BacklinkActivated);
  auto* grid = new QGridLayout(tab);
  grid->setContentsMargins(6, 8, 6, 6);
  grid->addWidget(lbCCreateDate, 0, 0);
  grid->addWidget(lblCreateDate, 0, 1);
  grid->addWidget(lbCChangeDate, 1, 0);
  grid->addWidget(lblChangeDate, 1, 1);
  grid->addWidget(lbCBacklinks, 2, 0, 1, 2);
  grid->addWidget(lwBacklinks, 3, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  return tab;
}

void TffTreeProps::RefreshBacklinks() {
  // Unless the Info page is current, the list is left as it is; changing the page calls this
  // again.
  if (!lwBacklinks || PagesNoteProps->currentWidget() != TabInfo) return;
  lwBacklinks->clear();
  if (!Item || !AllData) return;
  TWaitCursor wait;
  // The text being edited holds links too.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  const std::string noCaption = Language ? GetNoCaptionText(*Language) : std::string();
  // Each row shows the linking note's path and keeps its ID in UserRole, so a click looks the note
  // up again.
  for (const TQVNotice* note : FindBacklinks(*AllData, *Item)) {
    auto* row = new QListWidgetItem(QStr(GetShownPath(*note, noCaption)), lwBacklinks);
    row->setData(Qt::UserRole, note->ID);
  }
  // With no backlinks, one row from the language document is added; its flags make it not enabled,
  // so BacklinkActivated ignores it.
  if (lwBacklinks->count() == 0) {
    auto* row = new QListWidgetItem(PropsText("TabLinks", "N20"), lwBacklinks);
    row->setFlags(Qt::NoItemFlags);
  }
}

// The ID is looked up at click time, so a note deleted since the list was filled is simply not
// found and nothing happens.
void TffTreeProps::BacklinkActivated(QListWidgetItem* Row) {
  if (!Row || !AllData || !(Row->flags() & Qt::ItemIsEnabled)) return;
  TQVBaseData* note = AllData->FindByID(Row->data(Qt::UserRole).toInt());
  // evGotoItem is what the tree host answers by showing the note on the notes page.
  if (note && note->IsNotice()) PostEvent(TQVEvent(evGotoItem, note));
}

// Run once after the main data module and the notes tree exist: loads the icons, registers the
// panel for events and follows the notes tree's selection.
void TffTreeProps::InitPanel() {
  if (ffDMMain) IconGrid->SetImages(&ffDMMain->ILTree);
  IconGrid->LoadIcons();
  if (EventFIFO) EventFIFO->Register(this);
  // Once the selection has settled: a click changes the focus first and the selection after.
  if (ffTreeNotes)
    connect(ffTreeNotes, &TffTreeNotes::SelectionChanged, this, [this] {
      // FRefreshQueued folds every selection change of one pass of the event loop into a single
      // queued RefreshSelection.
      if (FRefreshQueued) return;
      FRefreshQueued = true;
      QMetaObject::invokeMethod(
          this, [this] { RefreshSelection(); }, Qt::QueuedConnection);
    });
}

// Empty unless at least two of the remembered IDs still name items. Example: FMany {5, 9} with 9
// deleted leaves one note, which is cleared, so the panel works on the single note.
std::vector<TQVBaseItem*> TffTreeProps::ManyNotes() const {
  std::vector<TQVBaseItem*> notes;
  if (FMany.size() < 2 || !AllData) return notes;
  for (const std::int32_t id : FMany) {
    TQVBaseData* item = AllData->FindByID(id);
    if (item && item->IsItem()) notes.push_back(static_cast<TQVBaseItem*>(item));
  }
  if (notes.size() < 2) notes.clear();
  return notes;
}

void TffTreeProps::RefreshSelection() {
  FRefreshQueued = false;
  FMany.clear();
  // The tasks tree keeps its single selection.
  if (ffTreeNotes && Item && Globals && Globals->ActivePage == 0 &&
      ffTreeNotes->FocusedItem() == Item)
    for (const TQVBaseItem* note : ffTreeNotes->AllSelectedNotes())
      FMany.push_back(note->ID);
  if (FMany.size() < 2) FMany.clear();
  RefreshPanel();
}

// Fills the controls from several notes at once; Notes must not be empty, which ManyNotes
// guarantees for its callers.
void TffTreeProps::ShowMany(const std::vector<TQVBaseItem*>& Notes) {
  // Each value as all the notes have it, or as mixed.
  const auto shown = [&](auto Value) {
    using TValue = decltype(Value(*Notes.front()));
    // Example: bold on two of three notes gives an empty optional, shown as a partly checked box.
    const TValue first = Value(*Notes.front());
    for (const TQVBaseItem* note : Notes)
      if (Value(*note) != first) return std::optional<TValue>();
    return std::optional<TValue>(first);
  };
  const auto show = [](QCheckBox* Box, std::optional<bool> Value) {
    Box->setTristate(!Value);
    Box->setCheckState(!Value ? Qt::PartiallyChecked : *Value ? Qt::Checked : Qt::Unchecked);
  };
  const std::pair<QCheckBox*, TQVLayoutPart> boxes[] = {{cbBold, TQVLayoutPart::Bold},
                                                        {cbItalic, TQVLayoutPart::Italic},
                                                        {cbUnderline, TQVLayoutPart::Underline},
                                                        {cbStrikeOut, TQVLayoutPart::Strikeout}};
  for (const auto& [box, part] : boxes)
    show(box, shown([part = part](const TQVBaseItem& Note) {
           return TQVLayoutCmd::Get(Note, part) != 0;
         }));
  const std::optional<int> icon =
      shown([](const TQVBaseItem& Note) { return Note.Layout.IconIndex; });
  if (icon)
    IconGrid->SelectIndex(*icon);
  else
    IconGrid->ClearSelection();
  // A common icon speaks for all the notes only when the grid could actually select its cell.
  FIconOfItem = icon && IconGrid->SelectedIndex() == *icon;
  const std::optional<bool> task = shown([](const TQVBaseItem& Note) {
    const TQVParameter* parameter = Note.FindParameter("Task");
    return parameter && parameter->GetAsBoolean();
  });
  // A note without a TaskDT parameter counts as date 0.
  const std::optional<double> date = shown([](const TQVBaseItem& Note) {
    const TQVParameter* parameter = Note.FindParameter("TaskDT");
    return parameter ? parameter->GetAsDateTime() : 0.0;
  });
  // Mixed dates show as 0 while FShownDate stores -1; TaskChangeMany compares against these shown
  // values and writes only what the user changed.
  dtDate->SetDateTime(date ? *date : 0);
  show(dtDate->CheckBox(), task);
  FShownTask = dtDate->CheckBox()->checkState();
  FShownDate = date ? *date : -1;
}

// All the changes go into one command group, so a single undo reverts them on every note;
// RefreshPanel then shows the new common state.
void TffTreeProps::ApplyToMany(int Part, std::int32_t Value) {
  const std::vector<TQVBaseItem*> notes = ManyNotes();
  if (notes.empty() || !Commander) return;
  auto group = std::make_unique<TQVCommandGroup>("Layout-Many");
  for (const TQVBaseItem* note : notes)
    group->Add(std::make_unique<TQVLayoutCmd>(note->ID, static_cast<TQVLayoutPart>(Part), Value));
  Commander->Execute(std::move(group));
  RefreshPanel();
}

void TffTreeProps::TaskChangeMany(const std::vector<TQVBaseItem*>& Notes) {
  if (!Commander) return;
  auto group = std::make_unique<TQVCommandGroup>("Task-Many");
  // The date first, as for one note: a note that becomes a task lands in its date's group.
  const double date = dtDate->DateTime();
  // Example: mixed dates are shown as 0; if the user only ticks the task box, the date is still 0
  // and is not written, so each note keeps its own date.
  if (date != FShownDate && !(FShownDate < 0 && date == 0))
    for (TQVBaseItem* note : Notes)
      group->Add(std::make_unique<TQVParaCommand>(note, DateTimeToXmlText(date), "TaskDT"));
  const Qt::CheckState state = dtDate->CheckBox()->checkState();
  // A partly checked box is left as it is: the notes keep their own task states.
  if (state != FShownTask && state != Qt::PartiallyChecked)
    for (TQVBaseItem* note : Notes)
      group->Add(std::make_unique<TQVParaCommand>(note, state == Qt::Checked ? "-1" : "0", "Task"));
  // An empty group is not executed, so nothing reaches the undo list.
  if (!group->Empty()) Commander->Execute(std::move(group));
  RefreshPanel();
}

// Sets every caption, tip and accessible name from the language document; can run again after the
// language changes.
void TffTreeProps::Localize() {
  pnlNoteProps->Label->setText(PropsText("Common", "N10"));
  const std::string hint = Language ? Language->GetNotePropsText("Common", "H10") : std::string();
  pnlNoteProps->setToolTip(QStr(GetShortHint(hint)));
  pnlNoteProps->setStatusTip(QStr(GetLongHint(hint)));
  PagesNoteProps->setTabText(PagesNoteProps->indexOf(TabTask), PropsText("TabTask", "N10"));
  dtDate->SetEmptyString(PropsText("TabTask", "N20"));
  dtDate->SetLocale(ProgramLocale());
  // The picker's parts have no labels of their own: screen readers get their names.
  dtDate->CheckBox()->setAccessibleName(PropsText("TabTask", "N10"));
  dtDate->Edit()->setAccessibleName(PropsText("TabTask", "N40"));
  btnResetDate->setToolTip(PropsText("TabTask", "N30"));
  btnResetDate->setAccessibleName(PropsText("TabTask", "N30"));
  lbTags->setText(PropsText("TabTags", "N10"));
  {
    const std::string tagsHint = Language ? Language->GetNotePropsText("TabTags", "H10") : "";
    edTags->setToolTip(QStr(GetShortHint(tagsHint)));
    edTags->setStatusTip(QStr(GetLongHint(tagsHint)));
    edTags->setAccessibleName(QStr(GetShortHint(tagsHint)));
    edTags->setAccessibleDescription(QStr(GetLongHint(tagsHint)));
  }
  PagesNoteProps->setTabText(PagesNoteProps->indexOf(TabProperties), PropsText("TabFont", "N10"));
  gbFont->setTitle(PropsText("TabFont", "N20"));
  cbBold->setText(PropsText("TabFont", "N30"));
  cbItalic->setText(PropsText("TabFont", "N40"));
  cbUnderline->setText(PropsText("TabFont", "N50"));
  cbStrikeOut->setText(PropsText("TabFont", "N60"));
  Label1->setText(PropsText("TabFont", "N70"));
  // The boxes' widths depend on their new captions, so the columns are worked out again.
  ArrangeFontStyles();
  AdvColorSelector1->setAccessibleName(PropsText("TabFont", "N70"));
  AdvColorSelector1->Panel()->setAccessibleName(PropsText("TabFont", "N70"));
  if (Language)
    AdvColorSelector1->SetTexts(QStr(Language->GetEditorText("ColorPicker", "N10")),
                                QStr(Language->GetEditorText("ColorPicker", "N20")));
  PagesNoteProps->setTabText(PagesNoteProps->indexOf(TabIcons), PropsText("TabIcons", "N10"));
  IconGrid->setAccessibleName(PropsText("TabIcons", "N10"));
  PagesNoteProps->setTabText(PagesNoteProps->indexOf(TabInfo), PropsText("TabInfo", "N10"));
  // Each tab's tooltip holds its full text, which the tab bar may shorten to fit.
  for (int i = 0; i < PagesNoteProps->count(); ++i)
    PagesNoteProps->setTabToolTip(i, PagesNoteProps->tabText(i));
  lbCCreateDate->setText(PropsText("TabInfo", "N20"));
  lbCChangeDate->setText(PropsText("TabInfo", "N30"));
  lbCBacklinks->setText(PropsText("TabLinks", "N10"));
  lwBacklinks->setAccessibleName(PropsText("TabLinks", "N10"));
  // Refills the backlinks so the text of the empty row follows the language.
  RefreshBacklinks();
  if (Item) {
    // The date values are formatted again, since their format may depend on the language.
    lblCreateDate->setText(DateTimeText(Item->CreateDate));
    lblChangeDate->setText(DateTimeText(Item->ChangeDate));
  }
}

void TffTreeProps::HandleEvent(TQVEvent& Event) {
  switch (Event.Kind) {
  case evItemSelected:
    // Any selection that is not an item, or none, leaves the panel empty and disabled; unlike the
    // signal from the notes tree, this refresh runs at once.
    Item = Event.Data && Event.Data->IsItem() ? static_cast<TQVBaseItem*>(Event.Data) : nullptr;
    RefreshSelection();
    break;
  case evShowProps:
    PagesNoteProps->setVisible(static_cast<TQVEventBool&>(Event).Value);
    break;
  case evParameterChanged:
    // The note's tags changed elsewhere (an undo, the tags page): the field follows, unless
    // the user is typing in it.
    if (Item && Event.Data && Event.Data->Owner == Item && !edTags->hasFocus() &&
        static_cast<TQVParameter*>(Event.Data)->Name == TagsParameter)
      edTags->setText(QStr(JoinTags(NoteTags(*Item))));
    break;
  default:
    break;
  }
}

// Updating stays set while the controls are filled, so their change handlers do not write the
// shown values back into the note.
void TffTreeProps::RefreshPanel() {
  Updating = true;
  if (Item) {
    const TXFont& font = Item->Layout.Font;
    AdvColorSelector1->SetSelectedColor(font.Color);
    cbBold->setChecked(font.Style.Bold);
    cbItalic->setChecked(font.Style.Italic);
    cbUnderline->setChecked(font.Style.Underline);
    cbStrikeOut->setChecked(font.Style.Strikeout);
    // An icon index without an icon selects no cell; the grid keeps its cell, which then does
    // not speak for this note.
    IconGrid->SelectIndex(Item->Layout.IconIndex);
    FIconOfItem = IconGrid->SelectedIndex() == Item->Layout.IconIndex;
    lblCreateDate->setText(DateTimeText(Item->CreateDate));
    lblChangeDate->setText(DateTimeText(Item->ChangeDate));
    // Read without creating: looking at a note does not change it.
    const TQVParameter* date = Item->FindParameter("TaskDT");
    dtDate->SetDateTime(date ? date->GetAsDateTime() : 0);
    const TQVParameter* task = Item->FindParameter("Task");
    dtDate->CheckBox()->setTristate(false);
    dtDate->SetChecked(task && task->GetAsBoolean());
    edTags->setText(QStr(JoinTags(NoteTags(*Item))));
    // Single-note display uses two-state boxes; ShowMany turns on the third state where the notes
    // differ.
    for (QCheckBox* box : {cbBold, cbItalic, cbUnderline, cbStrikeOut})
      box->setTristate(false);
    if (const std::vector<TQVBaseItem*> many = ManyNotes(); !many.empty()) ShowMany(many);
    setEnabled(true);
    // Of a document open read-only the panel shows everything and changes nothing.
    const bool writable = !IsDocumentReadOnly();
    // The Info page stays enabled, so a read-only document's backlinks can still be followed.
    for (QWidget* page : {TabTask, TabProperties, TabIcons})
      page->setEnabled(writable);
  } else {
    // Without a note the controls are reset and the whole panel is disabled.
    AdvColorSelector1->SetSelectedColor(clBlack);
    for (QCheckBox* box : {cbBold, cbItalic, cbUnderline, cbStrikeOut})
      box->setChecked(false);
    lblCreateDate->clear();
    lblChangeDate->clear();
    dtDate->SetChecked(false);
    edTags->clear();
    FIconOfItem = false;
    setEnabled(false);
  }
  Updating = false;
  // Called after Updating is cleared, so the backlinks follow the note now shown.
  RefreshBacklinks();
}

// Copies the font controls into the note's layout directly, marks the layout modified and asks the
// trees to repaint; it does nothing while the panel is being filled.
void TffTreeProps::ApplyLayout() {
  if (!Item || Updating) return;
  TQVBaseLayout& layout = Item->Layout;
  layout.Font.Color = AdvColorSelector1->SelectedColor();
  layout.Font.Style.Bold = cbBold->isChecked();
  layout.Font.Style.Italic = cbItalic->isChecked();
  layout.Font.Style.Underline = cbUnderline->isChecked();
  layout.Font.Style.Strikeout = cbStrikeOut->isChecked();
  // The icon index is written only when the grid's cell belongs to this note or was just clicked.
  if (FIconOfItem && IconGrid->SelectedIndex() >= 0) layout.IconIndex = IconGrid->SelectedIndex();
  layout.Modified = true;
  PostEvent(TQVEvent(evRefreshTrees, Item));
}

// With several notes selected the work goes to TaskChangeMany; with one, each parameter is written
// only when it differs from the picker.
void TffTreeProps::TaskChange() {
  if (Updating || !Item) return;
  if (const std::vector<TQVBaseItem*> many = ManyNotes(); !many.empty())
    return TaskChangeMany(many);
  // The date first: a note that becomes a task lands in the group of its date at once.
  TQVBaseItem* item = Item;
  // GetParameter is used here, unlike the reads in RefreshPanel: writing needs the parameter to
  // exist.
  TQVParameter* date = item->GetParameter("TaskDT");
  if (dtDate->DateTime() != date->GetAsDateTime()) date->SetAsDateTime(dtDate->DateTime());
  TQVParameter* task = item->GetParameter("Task");
  if (task->GetAsBoolean() != dtDate->Checked()) task->SetAsBoolean(dtDate->Checked());
}

void TffTreeProps::TagsChange() {
  // Nothing is changed in a read-only document or without a Commander.
  if (Updating || !Item || !Commander || IsDocumentReadOnly()) return;
  // A tag half typed, with the completion open, is not taken yet.
  if (edTags->Completer->popup()->isVisible()) return;
  // Without the tags window, a null index is passed.
  const TQVTagIndex* index = ffTreeTags ? &ffTreeTags->Watch.Index : nullptr;
  // A null command means there is nothing to execute.
  if (auto command = MakeSetTagsCommand(*Item, StdStr(edTags->text()), index))
    Commander->Execute(std::move(command));
  // The field shows the tags as the note holds them: blanks tidied, repeats gone.
  if (Item) edTags->setText(QStr(JoinTags(NoteTags(*Item))));
}

// Sets the date to 0 and applies it like any other date change, to one note or to all the selected
// ones.
void TffTreeProps::btnResetDateClick() {
  if (!Item || Updating) return;
  dtDate->SetDateTime(0);
  TaskChange();
}

void TffTreeProps::pnlNotePropsClick() {
  // Asks for the opposite of the pages' current visibility; HandleEvent applies it once the event
  // arrives.
  PostEvent(TQVEventBool(evShowProps, PagesNoteProps->isHidden()));
}
