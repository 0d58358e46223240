#include "convert/uQVExportTexts.h"

#include "settings/uQVLanguage.h"

TQVExportTexts ExportTexts(const TQVLanguage& Language) {
  TQVExportTexts texts;
  const auto text = [&](const char* Key) { return Language.GetDialogText("Export", Key); };
  texts.Contents = text("N300");
  texts.Created = text("N310");
  texts.Changed = text("N320");
  texts.Task = text("N330");
  texts.Due = text("N340");
  texts.Language = text("N350");
  return texts;
}
