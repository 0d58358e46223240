// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pass of the find over the notes of a document, in tree order, that runs in steps: each
// step tests notes until its time is up and hands over the notes that match, so that the
// results show while the pass goes on and the caller stays free between steps. The pass keeps
// pointers to the notes it has yet to test: a change to the tree ends its use (start anew).

#include "find/uFindQuery.h"
#include "find/uFindSnippet.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TQVBaseData;
class TFindTextCache;

enum class TFindScope {
  All,     // every note below the root
  Subtree, // the note given and its sub-notes
  Tasks,   // every task
  Trash,   // the notes in the trash, which every other scope leaves out
  // the notes kept in both versions by a merge (see model/uQVOtherVersion.h); an empty query
  // lists them all
  BothVersions,
};
// Whether Note, a note below the scope's top, is one the scope searches: a task for Tasks, a
// note in the trash (not the trash itself) for Trash, a live note for the others.
bool InFindScope(const TQVBaseData& Note, TFindScope Scope);

struct TFindResult {
  std::int32_t ID = 0;
  // The captions from the top level down to the note, joined by "/".
  std::string Path;
  // A piece of the text around the first hit in it, or the caption when only the caption has
  // hits; the hits in it marked.
  TFindSnippet Snippet;
  // Hits in the caption and in the text.
  std::size_t Hits = 0;
  // Path and Snippet are filled in (TFindScan::Describe).
  bool Described = false;
};

class TFindScan {
public:
  using TClock = std::chrono::steady_clock;

  // Top is the document's root for All, Tasks and BothVersions, the note for Subtree. The query and
  // the cache must outlive the pass.
  TFindScan(const TFindQuery& Query, const TQVBaseData& Top, TFindScope Scope,
            TFindTextCache& Cache);

  // Tests notes until every one is tested or the deadline has passed (at least one note);
  // appends those that match. True when the pass is complete.
  bool Step(TClock::time_point Deadline, std::vector<TFindResult>& Results);
  // Results without path and snippet, for a caller that describes only the results it shows.
  bool Describes = true;
  bool Done() const { return FNext >= FNotes.size(); }
  std::size_t Tested() const { return FNext; }
  std::size_t Total() const { return FNotes.size(); }

  // One note against the query; a result when every term occurs in its caption or its text.
  // Text: the note's text when the caller has it from the cache already.
  static std::optional<TFindResult> Test(const TFindQuery& Query, const TQVBaseData& Note,
                                         TFindTextCache& Cache, bool Describe = true,
                                         const std::string_view* Text = nullptr);
  // Fills in the path and the snippet of a result of Note.
  static void Describe(const TFindQuery& Query, const TQVBaseData& Note, TFindTextCache& Cache,
                       TFindResult& Result);

private:
  const TFindQuery& FQuery;
  TFindTextCache& FCache;
  std::vector<const TQVBaseData*> FNotes;
  std::size_t FNext = 0;
  // The notes before this one have their texts read ahead; the texts of those from
  // FPrepared - FTexts.size() on.
  std::size_t FPrepared = 0;
  std::vector<std::string_view> FTexts;
  // Every note is a result, without hits (an empty query over the notes kept in both versions).
  bool FListAll = false;
};

// The notes a pass tests, in tree order.
std::vector<const TQVBaseData*> CollectFindNotes(const TQVBaseData& Top, TFindScope Scope);

// The hits of Query in one line of text (an editor's paragraph), as byte ranges of Text in
// order: what to mark when the note is shown.
std::vector<TFindRange> FindRangesInText(const TFindQuery& Query, std::string_view Text);
