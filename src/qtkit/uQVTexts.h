// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of one group of the language document, by key. A file names its group once,
//   constexpr TQVTexts Text = DialogTexts("Recovery");
// and asks Text("N10"). Every text is empty before the language document exists.

#include <QString>

class TQVTexts {
public:
  enum class TFrom : unsigned char { Dialogs, Messages, Editor };
  constexpr TQVTexts(TFrom From, const char* Group) : FFrom(From), FGroup(Group) {}
  QString operator()(const char* Key) const;

private:
  TFrom FFrom;
  const char* FGroup;
};

// Group of the dialogs' section.
constexpr TQVTexts DialogTexts(const char* Group) {
  return {TQVTexts::TFrom::Dialogs, Group};
}
// Group of the messages' section.
constexpr TQVTexts MessageTexts(const char* Group) {
  return {TQVTexts::TFrom::Messages, Group};
}
// Group of the editor's section, in the editor's language (RvText).
constexpr TQVTexts EditorTexts(const char* Group) {
  return {TQVTexts::TFrom::Editor, Group};
}
