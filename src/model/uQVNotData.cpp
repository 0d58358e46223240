// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVNotData.h"

#include "model/uQVTrash.h"

#include <cstring>
#include <vector>

namespace {
std::unique_ptr<TQVItemList> MakeNoticeList() {
  return std::make_unique<TQVNoticeList>();
}
} // namespace

TQVNoticeList::TQVNoticeList() {
  TagName = "NoticeList";
}

TQVNotice::TQVNotice() : TQVNotice(0) {}

TQVNotice::TQVNotice(std::uint8_t Kind) : TQVBaseItem(static_cast<std::uint8_t>(Kind | kfNotice)) {
  TagName = "Notice";
  ChildListClass = &MakeNoticeList;
}

std::unique_ptr<TQVBaseItem> TQVNotice::NewChild() {
  auto child = std::make_unique<TQVNotice>();
  child->GetParameter("Caption")->SetValue(NewNoticeCaption);
  return child;
}

std::string TQVNotice::Caption() const {
  const TQVParameter* caption = FindParameter("Caption");
  return caption ? caption->Value : std::string();
}

bool TQVNotice::IsTask() const {
  const TQVParameter* task = FindParameter("Task");
  return task && task->GetAsBoolean();
}

TQVNoticeRoot::TQVNoticeRoot() : TQVNotice(kfRoot) {
  TagName = "NoticeRoot";
}

void TQVNoticeRoot::ReadAttributes(pugi::xml_node Node) {
  TQVNotice::ReadAttributes(Node);
  LastID = ReadAttrInt(Node, "LastID", 0);
}

void TQVNoticeRoot::WriteAttributes(pugi::xml_node Node) {
  TQVNotice::WriteAttributes(Node);
  SetAttrInt(Node, "LastID", LastID);
}

std::unique_ptr<TQVBaseData> CreateDataObjectByTag(std::string_view TagName) {
  if (TagName == "NoticeList") return std::make_unique<TQVNoticeList>();
  if (TagName == "Notice") return std::make_unique<TQVNotice>();
  if (TagName == "NoticeRoot") return std::make_unique<TQVNoticeRoot>();
  if (TagName == "ParameterList") return std::make_unique<TQVParameterList>();
  if (TagName == "Parameter") return std::make_unique<TQVParameter>();
  // "AddressList" is known but makes no object; it is skipped like any unknown element.
  return nullptr;
}

std::unique_ptr<TQVBaseData> CreateDataObject(pugi::xml_node Node) {
  if (Node.type() != pugi::node_element) return nullptr;
  std::unique_ptr<TQVBaseData> object = CreateDataObjectByTag(Node.name());
  if (object && std::strcmp(Node.name(), "Parameter") == 0) {
    auto* parameter = static_cast<TQVParameter*>(object.get());
    parameter->Name = Node.attribute("Name").value();
    parameter->SetValue(Node.attribute("Value").value());
  }
  return object;
}

namespace {

// The caption of an ancestor on the way up from an item, or nullptr above the notes.
const std::string* AncestorCaption(const TQVBaseData* Ancestor) {
  static const std::string NoCaption;
  if (!Ancestor || !Ancestor->IsNotice() || (Ancestor->Kind & kfRoot)) return nullptr;
  const TQVParameter* caption = Ancestor->FindParameter("Caption");
  return caption ? &caption->Value : &NoCaption;
}

} // namespace

std::string GetCaptionPath(const TQVBaseData& Item) {
  // Measured first and then filled from the end, innermost caption last: putting each caption
  // in front of the path built so far would copy that path again at every level. Empty
  // captions next to Item add nothing, as a caption is joined with "/" only to what is
  // already there.
  std::size_t size = 0;
  bool started = false;
  for (const TQVBaseData* a = Item.Owner; const std::string* text = AncestorCaption(a);
       a = a->Owner) {
    if (!started && text->empty()) continue;
    size += (started ? 1 : 0) + text->size();
    started = true;
  }
  std::string path(size, '/');
  started = false;
  for (const TQVBaseData* a = Item.Owner; const std::string* text = AncestorCaption(a);
       a = a->Owner) {
    if (!started && text->empty()) continue;
    if (started) --size; // the "/" already there
    size -= text->size();
    path.replace(size, text->size(), *text);
    started = true;
  }
  return path;
}

bool IsBlankCaption(std::string_view Caption) {
  return Caption.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

void AppendShownCaption(std::string& Out, std::string_view Caption, std::string_view NoCaption) {
  if (IsBlankCaption(Caption)) {
    Out += NoCaption;
    return;
  }
  // A line break would split the one line each note has in the tool's output and a text export.
  for (const char c : Caption)
    Out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
}

std::string GetShownPath(const TQVBaseData& Note, std::string_view NoCaption) {
  std::vector<std::string_view> steps;
  if (Note.IsNotice() && !(Note.Kind & kfRoot)) {
    const TQVParameter* own = Note.FindParameter("Caption");
    steps.push_back(own ? own->Value : std::string_view());
  }
  for (const TQVBaseData* a = Note.Owner; const std::string* text = AncestorCaption(a);
       a = a->Owner)
    steps.push_back(*text);
  std::string path;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (it != steps.rbegin()) path += '/';
    AppendShownCaption(path, *it, NoCaption);
  }
  return path;
}

void ForEachNoticePath(const TQVBaseData& Top, const TQVNoticePathVisitor& Visit,
                       std::string_view NoCaption) {
  struct TPending {
    const TQVBaseData* Object;
    std::size_t ParentLength; // the parent's path is this long
    bool Nested;              // the parent is a note with a caption in the path
  };
  std::string path;
  std::vector<TPending> pending{{&Top, 0, false}};
  while (!pending.empty()) {
    const TPending entry = pending.back();
    pending.pop_back();
    const TQVBaseData* object = entry.Object;
    if (object->IsParameterLike()) continue;
    // The trash is no part of the live notes: every walk of paths passes over it.
    if (object != &Top && IsTrashNote(*object)) continue;
    // Every path below the parent starts with the parent's own, which is still in place.
    path.resize(entry.ParentLength);
    bool nested = entry.Nested;
    if (object != &Top && object->IsNotice() && !(object->Kind & kfRoot)) {
      const auto& note = static_cast<const TQVNotice&>(*object);
      if (nested) path += '/';
      const TQVParameter* caption = note.FindParameter("Caption");
      const std::string_view text = caption ? std::string_view(caption->Value) : "";
      if (NoCaption.empty())
        path += text;
      else
        AppendShownCaption(path, text, NoCaption);
      Visit(note, path);
      nested = true;
    }
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back({it->get(), path.size(), nested});
  }
}
