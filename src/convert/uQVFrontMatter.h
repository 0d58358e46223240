// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block of "key: value" lines between two "---" lines at the top of an exported Markdown
// file: what a note has that Markdown cannot hold. A small, strict subset of YAML: one key a
// line, strings in double quotes with backslash escapes, numbers, true/false, local date-times
// (2026-12-13T14:05:00), flow lists ([bold, italic]) and, under a key without a value, block
// lists ("- item" lines). Keys it does not know are skipped and
// named, so files of a later version still read.

#include "model/uQVXML.h"
#include "model/uXFont.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TQVNotice;

// Each field is empty when the block does not give it.
struct TQVFrontMatter {
  std::optional<std::string> Caption;       // caption
  std::optional<int> Icon;                  // icon: the tree icon's index
  std::optional<TDateTime> Created;         // created
  std::optional<TDateTime> Changed;         // changed
  std::optional<bool> Task;                 // task
  std::optional<TDateTime> Due;             // due: absent when the task has no date
  std::optional<std::int32_t> CaptionColor; // caption_color: "#rrggbb", stored red lowest
  std::optional<TFontStyles> CaptionStyle;  // caption_style: [bold, italic, underline, strikeout]
  std::optional<std::string> CaptionFont;   // caption_font
  std::optional<int> CaptionSize;           // caption_size: points
  std::optional<std::int32_t> Id;           // id: the note's identifier in its document
  std::optional<std::vector<std::string>> Tags; // tags: [a, "two words"], or "- a" lines
  std::vector<std::string> UnknownKeys;         // read, not understood, skipped
};

// The note's values. The caption's font, size, colour and style are given only where they
// differ from a new note's (a system colour is never given), the due date only when set.
TQVFrontMatter FrontMatterOfNote(const TQVNotice& Note);
// Sets on Note what Matter gives (not the identifier: a document gives its own).
void ApplyFrontMatter(const TQVFrontMatter& Matter, TQVNotice& Note);

// The block with its two "---" lines and a line end after each line, keys in a fixed order.
std::string WriteFrontMatter(const TQVFrontMatter& Matter);

struct TQVFrontMatterRead {
  bool Found = false;        // the text starts with a "---" line
  std::size_t BodyStart = 0; // where the text after the block starts (0 when none was found)
  std::string Error;         // why the block does not read, with its line; empty when it does
};
// Reads the block at the start of Text (after an optional UTF-8 byte order mark) into Matter.
// Only a block whose every line is "key: value" (or a comment or blank) and that names at least
// one key of ours is one; any other text between "---" lines, and a block without its closing
// line, is body (Found false). A known key whose value does not read makes Error, and then
// nothing of the block is set in Matter. Captions and font names come out as valid UTF-8 on one
// line; icon and caption_size are clamped to what a tree shows.
TQVFrontMatterRead ReadFrontMatter(std::string_view Text, TQVFrontMatter& Matter);

// A local date-time as the block writes it: 2026-12-13T14:05:00, or 2026-12-13 at midnight
// when DateOnlyAtMidnight is set.
std::string FrontMatterDate(TDateTime Value, bool DateOnlyAtMidnight = false);
