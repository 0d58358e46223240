// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/myCommons.h"

#include "qtkit/uQVQt.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The empty date: the first day a date-time value can name.
const QDateTime EmptyDateTime(QDate(1899, 12, 30), QTime(0, 0));

} // namespace

// ---------------------------------------------------------------------------------------------

TmyDateTimePicker::TmyDateTimePicker(QWidget* Parent) : QWidget(Parent) {
  FCheck = new QCheckBox(this);
  FCheck->setObjectName(QStringLiteral("Checked"));
  FEdit = new QDateTimeEdit(this);
  FEdit->setObjectName(QStringLiteral("Date"));
  FEdit->setCalendarPopup(true);
  FEdit->setMinimumDateTime(EmptyDateTime);
  FEdit->setKeyboardTracking(false); // a typed date counts once it is complete
  // The calendar is made on first use; made now, before the filters see the edit's events.
  FCalendar = FEdit->calendarWidget()->window();
  FCalendar->installEventFilter(this);
  FEdit->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(FCheck);
  layout->addWidget(FEdit, 1);
  setFocusProxy(FEdit);
  // The state: a partly checked box (several notes, some tasks) becomes checked untoggled.
  connect(FCheck, &QCheckBox::stateChanged, this, [this] {
    if (!FSyncing) emit Changed();
  });
  connect(FEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { EditChanged(); });
  SetLocale(QLocale::system());
}

void TmyDateTimePicker::SetLocale(const QLocale& Locale) {
  ++FSyncing;
  FEdit->setLocale(Locale);
  FEdit->calendarWidget()->setLocale(Locale);
  FEdit->setDisplayFormat(ShortDateFormat(Locale));
  --FSyncing;
  UpdateDisplay();
}

QWidget* TmyDateTimePicker::Calendar() const {
  return FCalendar;
}

void TmyDateTimePicker::SetEmptyString(const QString& Text) {
  FEmptyString = Text;
  FEdit->setSpecialValueText(Text);
  UpdateDisplay();
}

void TmyDateTimePicker::SetEmpty(bool Value) {
  if (Value)
    SetDateTime(0);
  else if (FValue == 0)
    SetDateTime(NowDateTime());
}

void TmyDateTimePicker::SetDateTime(TDateTime Value) {
  FValue = std::isfinite(Value) ? Value : 0;
  UpdateDisplay();
  emit Changed();
}

void TmyDateTimePicker::SetDate(TDateTime Value) {
  if (Value == 0 || !std::isfinite(Value)) {
    SetDateTime(0);
    return;
  }
  const TDateTime time = FValue >= 1 ? FValue - std::floor(FValue) : 0;
  SetDateTime(std::floor(Value) + time);
}

bool TmyDateTimePicker::Checked() const {
  return FCheck->isChecked();
}

void TmyDateTimePicker::SetChecked(bool Value) {
  FCheck->setChecked(Value);
}

QString TmyDateTimePicker::DisplayText() const {
  return FEdit->text();
}

void TmyDateTimePicker::UpdateDisplay() {
  ++FSyncing;
  const QDateTime shown = FValue >= 1 ? ToQDateTime(FValue) : QDateTime();
  FEdit->setDateTime(shown.isValid() ? shown : EmptyDateTime);
  --FSyncing;
}

void TmyDateTimePicker::EditChanged() {
  if (FSyncing) return;
  const QDateTime edited = FEdit->dateTime();
  if (edited <= EmptyDateTime) {
    SetDateTime(0);
    return;
  }
  // The editor shows the date only: the time of day stays what it was.
  SetDate(FromQDateTime(QDateTime(edited.date(), QTime(0, 0))));
}

bool TmyDateTimePicker::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FEdit && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    SetDateTime(0);
    return true;
  }
  // Stepping an empty date starts from today, not from the day after the first possible one.
  if (Watched == FEdit && Empty() &&
      (Event->type() == QEvent::Wheel ||
       (Event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Up ||
         static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Down ||
         static_cast<QKeyEvent*>(Event)->key() == Qt::Key_PageUp ||
         static_cast<QKeyEvent*>(Event)->key() == Qt::Key_PageDown)))) {
    SetDate(std::floor(NowDateTime()));
    return true;
  }
  if (Watched == FCalendar && Event->type() == QEvent::Show) {
    if (Empty()) {
      // An empty picker opens its calendar on today rather than on the first possible day.
      QCalendarWidget* calendar = FEdit->calendarWidget();
      const QSignalBlocker quiet(calendar);
      calendar->setSelectedDate(QDate::currentDate());
    }
    emit DropDown();
  }
  return QWidget::eventFilter(Watched, Event);
}
