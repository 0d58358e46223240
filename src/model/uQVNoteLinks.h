// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Links between notes. A link names its note by identifier, "quillery://note/<ID>", so that it
// follows the note through moves, renames, undo and redo, saving and loading. Note bodies are
// RTF, where a link is a hyperlink field whose target is written as it is; the functions here
// read and rewrite those targets in the RTF text without parsing the rest of it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TQVBaseData;
class TQVNotice;

inline constexpr std::string_view NoteLinkPrefix = "quillery://note/";

// The link target that names the note with this identifier.
std::string NoteLinkTarget(std::int32_t ID);
// The identifier a link target names: the prefix (its scheme in any case), then a positive
// decimal number that fits an identifier, and nothing after it. Nothing for any other target.
std::optional<std::int32_t> ParseNoteLink(std::string_view Target);

// A piece of RTF holding one link to the note with this identifier, showing Text (UTF-8), as
// the clipboard offers it to a rich-text editor.
std::string NoteLinkRtf(std::int32_t ID, std::string_view Text);

// Calls Visit for every note link in Body, in order, with the identifier and where its digits
// stand.
using TQVNoteLinkVisitor =
    std::function<void(std::int32_t ID, std::size_t DigitsStart, std::size_t DigitsLength)>;
void ForEachNoteLink(std::string_view Body, const TQVNoteLinkVisitor& Visit);
// Body with every link to an identifier in Map pointed at the identifier it maps to.
std::string RemapNoteLinks(std::string_view Body,
                           const std::unordered_map<std::int32_t, std::int32_t>& Map);

// The notes below Top whose bodies link to Target or to a note below it, in tree order; the
// notes of Target's own subtree are left out. Target needs no longer exist: then every note
// that links to its identifier is named.
std::vector<const TQVNotice*> FindBacklinks(const TQVBaseData& Top, const TQVBaseData& Target);
std::vector<const TQVNotice*> FindBacklinks(const TQVBaseData& Top, std::int32_t TargetID);
// The same for several targets at once (each with its subtree), in one walk: the notes outside
// all of them that link into any.
std::vector<const TQVNotice*> FindBacklinksToAny(const TQVBaseData& Top,
                                                 const std::vector<const TQVBaseData*>& Targets);

// The body of a note as it is stored (RTF), empty when it has none.
std::string_view NoticeBody(const TQVBaseData& Note);
