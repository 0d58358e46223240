#include "trees/myCommons.h"

#include "app/uQVQt.h"
#include "trees/uQVPopupAccessible.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cmath>

namespace {

// The empty date: the first day a date-time value can name.
const QDateTime EmptyDateTime(QDate(1899, 12, 30), QTime(0, 0));

// The system's long time format without a time zone (a date-time value has none).
QString LongTimeFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

// The system's short date format with four-digit years, which the editor reads back exactly.
QString ShortDateFormat() {
  QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), "yyyy");
  return format;
}

QIcon Swatch(std::int32_t Color, QSize Size) {
  QPixmap pixmap(Size);
  pixmap.fill(ToQColor(Color));
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
  return QIcon(pixmap);
}

std::int32_t Rgb(int R, int G, int B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(R) |
                                   (static_cast<std::uint32_t>(G) << 8) |
                                   (static_cast<std::uint32_t>(B) << 16));
}

} // namespace

QString DateTimeText(TDateTime Value) {
  if (!(Value > 0) || !std::isfinite(Value)) return {};
  const QDateTime value = ToQDateTime(Value);
  if (!value.isValid()) return {};
  const QLocale locale = QLocale::system();
  QString text = locale.toString(value.date(), QLocale::ShortFormat);
  if (value.time() != QTime(0, 0))
    text += QLatin1Char(' ') + locale.toString(value.time(), LongTimeFormat());
  return text;
}

// ---------------------------------------------------------------------------------------------

TmyDateTimePicker::TmyDateTimePicker(QWidget* Parent) : QWidget(Parent) {
  FCheck = new QCheckBox(this);
  FCheck->setObjectName(QStringLiteral("Checked"));
  FEdit = new QDateTimeEdit(this);
  FEdit->setObjectName(QStringLiteral("Date"));
  FEdit->setCalendarPopup(true);
  FEdit->setDisplayFormat(ShortDateFormat());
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
  connect(FCheck, &QCheckBox::toggled, this, [this] {
    if (!FSyncing) emit Changed();
  });
  connect(FEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { EditChanged(); });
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

// ---------------------------------------------------------------------------------------------

const std::array<std::int32_t, 40>& TmyColorSelector::Palette() {
  static const std::array<std::int32_t, 40> palette = {
      Rgb(0, 0, 0),       Rgb(153, 51, 0),    Rgb(51, 51, 0),     Rgb(0, 51, 0),
      Rgb(0, 51, 102),    Rgb(0, 0, 128),     Rgb(51, 51, 53),    Rgb(51, 51, 51),
      Rgb(128, 0, 0),     Rgb(255, 102, 0),   Rgb(128, 128, 0),   Rgb(0, 128, 0),
      Rgb(0, 128, 128),   Rgb(0, 0, 255),     Rgb(102, 102, 153), Rgb(128, 128, 128),
      Rgb(255, 0, 0),     Rgb(255, 153, 0),   Rgb(153, 204, 0),   Rgb(51, 153, 102),
      Rgb(51, 204, 204),  Rgb(51, 102, 255),  Rgb(128, 0, 128),   Rgb(153, 153, 153),
      Rgb(255, 0, 255),   Rgb(255, 204, 0),   Rgb(255, 255, 0),   Rgb(0, 255, 0),
      Rgb(0, 255, 255),   Rgb(0, 204, 255),   Rgb(153, 51, 102),  Rgb(192, 192, 192),
      Rgb(255, 153, 204), Rgb(255, 204, 153), Rgb(255, 255, 153), Rgb(204, 255, 204),
      Rgb(204, 255, 255), Rgb(153, 204, 255), Rgb(204, 153, 255), Rgb(255, 255, 255),
  };
  return palette;
}

QString ColorHint(std::int32_t Color) {
  const QColor color = ToQColor(Color);
  return QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

TmyColorSelector::TmyColorSelector(QWidget* Parent) : QToolButton(Parent) {
  InstallPopupAccessibility();
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(32, 14));
  FMenu = new QMenu(this);
  FPanel = new QWidget(FMenu);
  FPanel->setObjectName(QStringLiteral("ColorPanel"));
  auto* layout = new QVBoxLayout(FPanel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  FAutomatic = new QPushButton(FPanel);
  FAutomatic->setObjectName(QStringLiteral("Automatic"));
  FAutomatic->setFlat(true);
  FAutomatic->setIcon(Swatch(AutomaticColor, QSize(12, 12)));
  connect(FAutomatic, &QPushButton::clicked, this, [this] { ChooseColor(AutomaticColor); });
  layout->addWidget(FAutomatic);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const auto& palette = Palette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::int32_t color = palette[i];
    auto* swatch = new QToolButton(FPanel);
    swatch->setObjectName(QStringLiteral("Color%1").arg(i));
    swatch->setAutoRaise(true);
    swatch->setIcon(Swatch(color, QSize(14, 14)));
    swatch->setIconSize(QSize(14, 14));
    swatch->setToolTip(ColorHint(color));
    swatch->setAccessibleName(ColorHint(color));
    connect(swatch, &QToolButton::clicked, this, [this, color] { ChooseColor(color); });
    grid->addWidget(swatch, static_cast<int>(i / 8), static_cast<int>(i % 8));
  }
  layout->addLayout(grid);
  FMore = new QPushButton(FPanel);
  FMore->setObjectName(QStringLiteral("MoreColors"));
  FMore->setFlat(true);
  connect(FMore, &QPushButton::clicked, this, [this] { MoreColors(); });
  layout->addWidget(FMore);
  auto* action = new QWidgetAction(FMenu);
  action->setDefaultWidget(FPanel);
  FMenu->addAction(action);
  setMenu(FMenu);
  SetTexts(QStringLiteral("Automatic"), QStringLiteral("More Colors..."));
  SetSelectedColor(AutomaticColor);
}

void TmyColorSelector::SetSelectedColor(std::int32_t Color) {
  FColor = Color;
  setIcon(Swatch(Color, iconSize()));
  setToolTip(ColorHint(Color));
}

void TmyColorSelector::SetTexts(const QString& Automatic, const QString& MoreColors) {
  FAutomatic->setText(Automatic);
  FMore->setText(MoreColors);
}

void TmyColorSelector::ChooseColor(std::int32_t Color) {
  FMenu->hide();
  SetSelectedColor(Color);
  emit Select(Color);
}

void TmyColorSelector::MoreColors() {
  FMenu->hide();
  const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this);
  if (chosen.isValid()) ChooseColor(FromQColor(chosen));
}
