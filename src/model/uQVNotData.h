// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes: a note, its list of sub-notes, the invisible root, the element factory and the
// caption path.

#include "model/uQVBaseData.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

inline constexpr const char* NewNoticeCaption = "New Notice";

class TQVNoticeList : public TQVItemList {
public:
  TQVNoticeList();
};

class TQVNotice : public TQVBaseItem {
public:
  TQVNotice();
  std::unique_ptr<TQVBaseItem> NewChild() override;

  // The note's parameters without creating them.
  std::string Caption() const;
  bool IsTask() const;

protected:
  explicit TQVNotice(std::uint8_t Kind);
};

class TQVNoticeRoot : public TQVNotice {
public:
  TQVNoticeRoot();
  // The item most recently selected in a tree view.
  std::int32_t LastID = 0;
  void ReadAttributes(pugi::xml_node Node) override;
  void WriteAttributes(pugi::xml_node Node) override;
};

// The element factory: a new object for a known element name, nullptr otherwise.
std::unique_ptr<TQVBaseData> CreateDataObjectByTag(std::string_view TagName);
// Like CreateDataObjectByTag; a parameter also takes its Name and Value.
std::unique_ptr<TQVBaseData> CreateDataObject(pugi::xml_node Node);

// The captions of Item's ancestor notes below the root, outermost first, joined by "/"; empty
// captions next to Item add nothing, not even the "/".
std::string GetCaptionPath(const TQVBaseData& Item);

// Whether a caption shows nothing: empty, or blanks alone.
bool IsBlankCaption(std::string_view Caption);
// Caption as people read it in a line of its own (a path, a heading): a blank one as NoCaption,
// line breaks and other control characters as spaces.
void AppendShownCaption(std::string& Out, std::string_view Caption, std::string_view NoCaption);
// The path of Note as people read it: the captions from the first level down to Note itself,
// joined by "/", each blank one given as NoCaption, so that no step of it is empty. For what
// is shown only: GetCaptionPath stays as the document has it.
std::string GetShownPath(const TQVBaseData& Note, std::string_view NoCaption);

using TQVNoticePathVisitor = std::function<void(const TQVNotice& Note, std::string_view Path)>;
// Visits every note below Top in tree order (a root of notes is passed through) with its path:
// the captions from the first level down to the note itself, each joined to the one above by
// "/". Each path is made from its parent's, so the walk costs as much as the paths are long.
// With a NoCaption, the paths are for people: each caption as AppendShownCaption gives it.
// The trash (see model/uQVTrash.h) and what it holds are passed over unless Top lies inside it.
void ForEachNoticePath(const TQVBaseData& Top, const TQVNoticePathVisitor& Visit,
                       std::string_view NoCaption = {});
