// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVLocale.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"

#include <cmath>

QLocale LanguageLocale(const std::string& Code) {
  // Only "DEU" selects German; any other code, an empty one included, is English.
  const QLocale::Language language = Code == "DEU" ? QLocale::German : QLocale::English;
  const QLocale system = QLocale::system();
  // The C locale is English as far as dates go.
  const QLocale::Language spoken =
      system.language() == QLocale::C ? QLocale::English : system.language();
  // For "DEU" on a German-speaking system, say in Austria, the system locale is kept with its
  // regional formats; on an English system a plain German locale is made.
  return spoken == language ? system : QLocale(language);
}

QLocale ProgramLocale() {
  return LanguageLocale(Language ? Language->Code : std::string("ENG"));
}

QString ShortDateFormat(const QLocale& Locale) {
  QString format = Locale.dateFormat(QLocale::ShortFormat);
  // "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already has yyyy stays as it is.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), "yyyy");
  return format;
}

QString LongTimeFormat(const QLocale& Locale) {
  const QString format = Locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : format) {
    // Text inside single quotes is literal, so a quoted t is kept; the quote marks themselves are
    // copied.
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  // Trimming removes the space left where a trailing zone was dropped, as in "HH:mm:ss t".
  return out.trimmed();
}

QString DateTimeText(TDateTime Value) {
  // The negated comparison also rejects NaN; zero, negative and infinite values give empty text.
  if (!(Value > 0) || !std::isfinite(Value)) return {};
  const QDateTime value = ToQDateTime(Value);
  if (!value.isValid()) return {};
  const QLocale locale = ProgramLocale();
  QString text = locale.toString(value.date(), ShortDateFormat(locale));
  if (value.time() != QTime(0, 0))
    text += QLatin1Char(' ') + locale.toString(value.time(), LongTimeFormat(locale));
  return text;
}
