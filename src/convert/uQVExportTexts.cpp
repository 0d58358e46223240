#include "convert/uQVExportTexts.h"

#include "settings/uQVLanguage.h"

namespace {

// Every Marker in Text replaced by Value.
void Replace(std::string& Text, std::string_view Marker, const std::string& Value) {
  for (std::size_t at = Text.find(Marker); at != std::string::npos;
       at = Text.find(Marker, at + Value.size()))
    Text.replace(at, Marker.size(), Value);
}

} // namespace

TQVExportTexts ExportTexts(const TQVLanguage& Language) {
  TQVExportTexts texts;
  const auto text = [&](const char* Key) { return Language.GetDialogText("Export", Key); };
  texts.Contents = text("N300");
  texts.Created = text("N310");
  texts.Changed = text("N320");
  texts.Task = text("N330");
  texts.Due = text("N340");
  texts.Language = text("N350");
  texts.NoCaption = text("N360");
  return texts;
}

std::string ExportDoneText(const TQVLanguage& Language, const TQVExportResult& Result,
                           const std::string& Where) {
  const bool oneNote = Result.Notes == 1, onePicture = Result.Pictures == 1;
  // The sentence changes with each count that is one, so each case has a text of its own.
  const char* key = Result.Pictures == 0 ? (oneNote ? "N235" : "N230")
                    : oneNote            ? (onePicture ? "N241" : "N242")
                                         : (onePicture ? "N243" : "N240");
  std::string text = Language.GetDialogText("Export", key);
  Replace(text, "%1", std::to_string(Result.Notes));
  Replace(text, "%2", std::to_string(Result.Pictures));
  Replace(text, "%3", Where); // last: a folder's name may hold "%1" itself
  return text;
}
