// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolSpell.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "rtf/uRtfPlainTextSink.h"
#include "settings/uQVSettings.h"
#include "spell/uQVDictionaries.h"
#include "spell/uQVPersonalWords.h"
#include "spell/uQVSpellChecker.h"
#include "spell/uQVSpellWords.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <vector>

int ToolSpell(const TToolArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml) return ToolUsageError();
  TToolGlobals globals;
  Settings->Load();
  // The dictionary is chosen from the settings' dictionary and language among those installed.
  // Having none throws before the file is read.
  const std::vector<TQVDictionaryInfo> installed = InstalledDictionaries();
  const TQVDictionaryInfo* dictionary =
      ChooseDictionary(Settings->SpellDictionary, Settings->Language, installed);
  if (!dictionary) throw EQVError("no spelling dictionary is installed or chosen");
  // The personal words are declared before the checker so they outlive it, and words the user has
  // accepted are not reported.
  TQVPersonalWords personal(PersonalWordsFileName());
  TQVSpellChecker checker(dictionary->AffPath, &personal);
  ToolOpen(Args.Files[0], !Args.FromXml);
  const std::string noCaption = ToolNoCaption();
  ForEachNoticePath(
      *AllData,
      [&checker](const TQVNotice& Note, std::string_view Path) {
        // A note without a "Note" parameter is checked as empty text. The RTF becomes plain text
        // and then UTF-16, so the spans index it, and each word goes back to UTF-8 for the
        // dictionary.
        const TQVParameter* body = Note.FindParameter("Note");
        const std::u16string text = Utf8ToUtf16(body ? RtfToPlainText(body->Value) : std::string());
        for (const TQVWordSpan& span : SpellWords(text)) {
          const std::string word =
              Utf16ToUtf8(std::u16string_view(text).substr(span.Start, span.Length));
          if (checker.IsCorrect(word)) continue;
          // The path is a string_view and may not end in a null, so it is written by length. Every
          // wrong occurrence gets its own line, repeats included.
          std::fwrite(Path.data(), 1, Path.size(), stdout);
          std::printf(": %s\n", word.c_str());
        }
      },
      noCaption);
  return 0;
}
