// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVImportTree.h"

#include "model/uQVNoteLinks.h"
#include "model/uQVTags.h"
#include "model/uQVXmlWriter.h"

#include <pugixml.hpp>
#include <unordered_set>

std::size_t TQVImportTree::Add(std::size_t Parent, TQVImportNote Note) {
  Note.Parent = Parent < Notes.size() ? Parent : TQVImportNote::NoParent;
  Notes.push_back(std::move(Note));
  return Notes.size() - 1;
}

void TQVImportTree::Skip(TQVSkipReason Reason, std::string Where) {
  Skipped.push_back({Reason, std::move(Where)});
}

std::size_t TQVImportTree::TopLevelCount() const {
  std::size_t count = 0;
  for (const TQVImportNote& note : Notes)
    count += note.Parent == TQVImportNote::NoParent;
  return count;
}

namespace {

void AddParameter(pugi::xml_node List, const char* Name, const std::string& Value) {
  pugi::xml_node parameter = List.append_child("Parameter");
  parameter.append_attribute("Name").set_value(Name);
  parameter.append_attribute("Value").set_value(Value.c_str(), Value.size());
}

// Writes Note's own element under Parent and returns its list of sub-notes.
pugi::xml_node WriteNote(pugi::xml_node Parent, const TQVImportNote& Note, TDateTime Now,
                         const std::unordered_set<std::int32_t>& Targets) {
  pugi::xml_node element = Parent.append_child("Notice");
  if (Note.SourceID > 0 && Targets.count(Note.SourceID)) SetAttrInt(element, "ID", Note.SourceID);
  SetAttrDate(element, "CreateDate", Note.Created > 0 ? Note.Created : Now);
  SetAttrDate(element, "ChangeDate", Note.Changed > 0 ? Note.Changed : Now);
  pugi::xml_node layout = element.append_child("Layout");
  if (Note.CaptionColor || Note.CaptionStyle != TFontStyles{} || Note.CaptionFont ||
      Note.CaptionSize) {
    TXFont font;
    if (Note.CaptionFont && !Note.CaptionFont->empty()) font.Name = *Note.CaptionFont;
    if (Note.CaptionSize && *Note.CaptionSize > 0) font.Size = *Note.CaptionSize;
    if (Note.CaptionColor) {
      // Stored blue-green-red.
      const std::uint32_t rgb = *Note.CaptionColor;
      font.Color =
          static_cast<std::int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    }
    font.Style = Note.CaptionStyle;
    font.WriteToXml(layout);
  }
  SetAttrInt(layout.append_child("TreeIcon"), "Index", Note.Icon);
  pugi::xml_node parameters = element.append_child("ParameterList");
  AddParameter(parameters, "Caption", Note.Caption);
  if (Note.Task || Note.Due > 0) {
    if (Note.Due > 0) AddParameter(parameters, "TaskDT", DateTimeToXmlText(Note.Due));
    AddParameter(parameters, "Task", Note.Task ? "-1" : "0");
  }
  if (const std::string tags = JoinTags(Note.Tags); !tags.empty())
    AddParameter(parameters, TagsParameter, tags);
  AddParameter(parameters, "Note", Note.Body);
  return element.append_child("NoticeList");
}

} // namespace

std::vector<std::string> TQVImportTree::ToXml() const {
  std::vector<std::string> texts;
  const TDateTime now = NowDateTime();
  // Only the notes that links name keep the source's identifier: an import without links
  // between its notes then costs no renumbering.
  std::unordered_set<std::int32_t> targets;
  for (const TQVImportNote& note : Notes)
    ForEachNoteLink(note.Body,
                    [&](std::int32_t ID, std::size_t, std::size_t) { targets.insert(ID); });
  // The list of sub-notes of every note written so far; parents come before their children.
  std::vector<pugi::xml_node> lists(Notes.size());
  pugi::xml_document doc;
  const auto flush = [&] {
    if (doc.document_element()) texts.push_back(XmlToText(doc));
    doc.reset();
  };
  // The first note of the top-level note being written: a note whose parent lies before it
  // belongs to a text already written and goes to the top level instead.
  std::size_t first = 0;
  for (std::size_t i = 0; i < Notes.size(); ++i) {
    const TQVImportNote& note = Notes[i];
    if (note.Parent == TQVImportNote::NoParent || note.Parent >= i || note.Parent < first) {
      flush();
      first = i;
      lists[i] = WriteNote(NewDataDocument(doc), note, now, targets);
    } else {
      lists[i] = WriteNote(lists[note.Parent], note, now, targets);
    }
  }
  flush();
  return texts;
}
