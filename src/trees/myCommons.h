// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The properties panel's date picker, with a check box and an empty state, and the date-time
// text it shows.

#include "model/uQVXML.h"
#include "qtkit/uQVLocale.h"

#include <QWidget>
#include <cstdint>

class QCheckBox;
class QDateTimeEdit;

class TmyDateTimePicker : public QWidget {
  Q_OBJECT
public:
  explicit TmyDateTimePicker(QWidget* Parent = nullptr);

  // Shown while the date is empty (below 1).
  QString EmptyString() const { return FEmptyString; }
  void SetEmptyString(const QString& Text);
  // Dates read in Locale's short format with four-digit years, its month and day names too.
  void SetLocale(const QLocale& Locale);
  bool Empty() const { return FValue == 0; }
  // True stores 0; false stores the current date and time when the value was 0.
  void SetEmpty(bool Value);
  TDateTime DateTime() const { return FValue; }
  // Stores Value exactly, shows it and reports the change.
  void SetDateTime(TDateTime Value);
  // Replaces the date part (keeping the time of day); 0 empties the whole value.
  void SetDate(TDateTime Value);
  bool Checked() const;
  void SetChecked(bool Value);
  // What the picker shows.
  QString DisplayText() const;

  QCheckBox* CheckBox() const { return FCheck; }
  QDateTimeEdit* Edit() const { return FEdit; }
  // The calendar's drop-down window.
  QWidget* Calendar() const;

signals:
  // The value or the check box changed, by the user or by the program.
  void Changed();
  // The calendar was dropped down.
  void DropDown();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TDateTime FValue = 0;
  QString FEmptyString;
  QCheckBox* FCheck = nullptr;
  QDateTimeEdit* FEdit = nullptr;
  QWidget* FCalendar = nullptr;
  int FSyncing = 0;

  void UpdateDisplay();
  void EditChanged();
};
