// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dates and times in the program's language rather than the system's: a German program shows
// German dates on an English desktop, and the other way round.

#include "model/uQVXML.h"

#include <QLocale>
#include <QString>
#include <string>

// The locale of a language code ("DEU" German, anything else English): the system's own when
// it is of that language (its regional formats), else the language's usual one.
QLocale LanguageLocale(const std::string& Code);
// The locale of the language the program speaks now.
QLocale ProgramLocale();

// The short date format of Locale with four-digit years, which reads back without doubt.
QString ShortDateFormat(const QLocale& Locale);
// The long time format of Locale without the time zone (date-time values have none).
QString LongTimeFormat(const QLocale& Locale);
// A date-time value in the program's language: the short date, then the long time unless the
// time of day is 00:00; empty for no date.
QString DateTimeText(TDateTime Value);
