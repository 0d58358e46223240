// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

void ApplyQtTranslations(const std::string& LanguageCode) {
  static std::unique_ptr<QTranslator> translator;
  static std::string loaded;
  // Only "DEU" selects a Qt catalogue. Any other code maps to the empty name, Qt's built-in
  // English, so switching between two such codes returns at the next line.
  const std::string wanted = LanguageCode == "DEU" ? "de" : "";
  if (wanted == loaded) return;
  if (translator) QCoreApplication::removeTranslator(translator.get());
  translator.reset();
  loaded = wanted;
  if (wanted.empty()) return;
  auto next = std::make_unique<QTranslator>();
  // When the catalogue cannot be loaded, the previous translator has already been removed and Qt
  // shows English.
  if (!next->load(QStringLiteral("qtbase_") + QString::fromStdString(wanted),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(next.get());
  translator = std::move(next);
}
