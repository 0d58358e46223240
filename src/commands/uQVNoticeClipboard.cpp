// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVNoticeClipboard.h"

#include "core/uQVError.h"
#include "model/uController.h"
#include "model/uQVBaseData.h"
#include "model/uQVNoteLinks.h"
#include "model/uQVXML.h"
#include "model/uQVXmlParse.h"
#include "model/uQVXmlWriter.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Points the links in the bodies below Top that name a key of Map at its value.
void RemapBodies(pugi::xml_node Top, const std::unordered_map<std::int32_t, std::int32_t>& Map) {
  std::vector<pugi::xml_node> pending{Top};
  while (!pending.empty()) {
    pugi::xml_node node = pending.back();
    pending.pop_back();
    if (std::strcmp(node.name(), "Parameter") == 0 &&
        std::strcmp(node.attribute("Name").value(), "Note") == 0) {
      pugi::xml_attribute value = node.attribute("Value");
      const std::string remapped = RemapNoteLinks(value.value(), Map);
      value.set_value(remapped.c_str(), remapped.size());
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element) pending.push_back(child);
  }
}

// Identifiers from another document (or another program) would collide with ours: every note
// below Doc loses its identifier or, with Fresh, gets a new one, and Renumbered learns which.
void Renumber(pugi::xml_document& Doc, TQVGenerator* Fresh,
              std::unordered_map<std::int32_t, std::int32_t>& Renumbered) {
  std::vector<pugi::xml_node> pending{Doc.document_element()};
  while (!pending.empty()) {
    pugi::xml_node node = pending.back();
    pending.pop_back();
    std::int32_t old = 0;
    const bool named = Fresh && std::strcmp(node.name(), "Notice") == 0 &&
                       TextToInt(node.attribute("ID").value(), old) && old > 0;
    while (node.remove_attribute("ID")) {
    }
    if (named) {
      const std::int32_t fresh = Fresh->NextPositive();
      // Of several notes with one identifier, the first in document order keeps the links, as
      // it would in the document they came from.
      Renumbered.emplace(old, fresh);
      SetAttrInt(node, "ID", fresh);
    }
    // Last child first, so that the notes are met in document order.
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
      if (child.type() == pugi::node_element) pending.push_back(child);
  }
}

} // namespace

std::string CleanPastedNotice(std::string_view Block, TQVGenerator* Fresh) {
  const std::size_t end = Block.find('\0');
  if (end != std::string_view::npos) Block = Block.substr(0, end);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(Block.data(), Block.size(), XmlParseOptions, pugi::encoding_auto);
  // Too large is worth saying; anything else that does not parse is simply not a note.
  if (parsed.status == pugi::status_out_of_memory)
    throw EQVError("The copied note is too large for the memory of this computer.");
  if (!parsed) return {};
  pugi::xml_node top = doc.document_element().first_child();
  while (top && top.type() != pugi::node_element)
    top = top.next_sibling();
  if (!top || std::strcmp(top.name(), "Notice") != 0) return {};
  std::unordered_map<std::int32_t, std::int32_t> renumbered;
  Renumber(doc, Fresh, renumbered);
  if (!renumbered.empty()) RemapBodies(doc.document_element(), renumbered);
  return XmlToText(doc);
}

void RenumberNotices(std::vector<std::string>& Blocks, TQVGenerator* Fresh) {
  // Without identifiers and links there is nothing to draw: a large import without them is not
  // parsed a second time.
  if (std::none_of(Blocks.begin(), Blocks.end(), [](const std::string& B) {
        return B.find(" ID=\"") != std::string::npos || B.find(NoteLinkPrefix) != std::string::npos;
      }))
    return;
  std::vector<pugi::xml_document> docs(Blocks.size());
  std::unordered_map<std::int32_t, std::int32_t> renumbered;
  for (std::size_t i = 0; i < Blocks.size(); ++i)
    ParseXmlText(docs[i], Blocks[i]);
  if (Fresh) {
    // The identifiers the blocks' notes have, and those their links name.
    std::unordered_set<std::int32_t> held;
    std::set<std::int32_t> named;
    for (const pugi::xml_document& doc : docs) {
      std::vector<pugi::xml_node> pending{doc.document_element()};
      while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        std::int32_t id = 0;
        if (std::strcmp(node.name(), "Notice") == 0 &&
            TextToInt(node.attribute("ID").value(), id) && id > 0)
          held.insert(id);
        if (std::strcmp(node.name(), "Parameter") == 0 &&
            std::strcmp(node.attribute("Name").value(), "Note") == 0)
          ForEachNoteLink(node.attribute("Value").value(),
                          [&](std::int32_t ID, std::size_t, std::size_t) { named.insert(ID); });
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
          if (child.type() == pugi::node_element) pending.push_back(child);
      }
    }
    // Drawn before the notes' own: a document loaded again counts on from its highest note.
    for (const std::int32_t id : named)
      if (!held.count(id)) renumbered.emplace(id, Fresh->NextPositive());
  }
  for (pugi::xml_document& doc : docs)
    Renumber(doc, Fresh, renumbered);
  for (std::size_t i = 0; i < Blocks.size(); ++i) {
    if (!renumbered.empty()) RemapBodies(docs[i].document_element(), renumbered);
    Blocks[i] = XmlToText(docs[i]);
  }
}

std::string NoticesBlock(const std::vector<TQVBaseItem*>& Notes) {
  pugi::xml_document doc;
  pugi::xml_node root = NewDataDocument(doc);
  for (TQVBaseItem* note : Notes)
    note->WriteToXml(root);
  return XmlToText(doc);
}

std::vector<std::string> SplitNotices(std::string_view Cleaned) {
  std::vector<std::string> blocks;
  pugi::xml_document doc;
  if (!doc.load_buffer(Cleaned.data(), Cleaned.size(), XmlParseOptions, pugi::encoding_auto))
    return blocks;
  const pugi::xml_node element = doc.document_element();
  for (pugi::xml_node top = element.first_child(); top; top = top.next_sibling()) {
    if (top.type() != pugi::node_element || std::strcmp(top.name(), "Notice") != 0) continue;
    pugi::xml_document one;
    pugi::xml_node copy = one.append_child(element.name());
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
      copy.append_copy(attribute);
    copy.append_copy(top);
    blocks.push_back(XmlToText(one));
  }
  return blocks;
}
