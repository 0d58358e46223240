#pragma once
// Two controls of the properties panel: a date picker with a check box and an empty state,
// and a colour selector with "Automatic", a palette of 40 colours and "More Colors...".

#include "app/uQVLocale.h"
#include "model/uQVXML.h"

#include <QToolButton>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QDateTimeEdit;
class QMenu;
class QPushButton;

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

class TmyColorSelector : public QToolButton {
  Q_OBJECT
public:
  // What "Automatic" selects: the system's window-text colour.
  static constexpr std::int32_t AutomaticColor = clWindowText;
  // The palette, red in the low byte.
  static const std::array<std::int32_t, 40>& Palette();

  explicit TmyColorSelector(QWidget* Parent = nullptr);

  std::int32_t SelectedColor() const { return FColor; }
  // Shows Color; reports nothing.
  void SetSelectedColor(std::int32_t Color);
  void SetTexts(const QString& Automatic, const QString& MoreColors);
  // The drop-down panel with its buttons.
  QWidget* Panel() const { return FPanel; }
  // As a choice in the panel: selects Color and reports it.
  void ChooseColor(std::int32_t Color);

signals:
  void Select(std::int32_t Color);

private:
  std::int32_t FColor = AutomaticColor;
  QMenu* FMenu = nullptr;
  QWidget* FPanel = nullptr;
  QPushButton* FAutomatic = nullptr;
  QPushButton* FMore = nullptr;

  void MoreColors();
};

// "R, G, B" of a stored colour, as the selector's hint.
QString ColorHint(std::int32_t Color);
