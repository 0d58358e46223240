// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVExportTexts.h"

#include "settings/uQVCountText.h"

// Every text but the tags label is read from the Export group by its key, and the lambda keeps
// that group name in one place.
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
  // The tags label comes from the Tags group (key N10), not from Export.
  texts.Tags = Language.GetDialogText("Tags", "N10");
  return texts;
}

std::string ExportDoneText(const TQVLanguage& Language, const TQVExportResult& Result,
                           const std::string& Where) {
  // The sentence changes with each count that is one, so each case has a text of its own.
  const char* key = Result.Pictures == 0
                        ? ByCount(Result.Notes, "N235", "N230")
                        : ByCount(Result.Notes, ByCount(Result.Pictures, "N241", "N242"),
                                  ByCount(Result.Pictures, "N243", "N240"));
  // Whichever key is chosen, the values go in the same order: notes, pictures, then Where.
  return FillText(Language.GetDialogText("Export", key),
                  {std::to_string(Result.Notes), std::to_string(Result.Pictures), Where});
}

std::string ExportProgressText(const TQVLanguage& Language, std::size_t Done, std::size_t Total) {
  // The wording is chosen by Total alone, so the line keeps one form while Done counts up.
  return FillText(CountText(Language, ExportProgressCountText, Total),
                  {std::to_string(Done), std::to_string(Total)});
}
