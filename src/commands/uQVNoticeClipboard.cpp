#include "commands/uQVNoticeClipboard.h"

#include "core/uQVError.h"
#include "model/uQVXML.h"
#include "model/uQVXmlWriter.h"

#include <cstring>
#include <pugixml.hpp>
#include <vector>

std::string CleanPastedNotice(std::string_view Block) {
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
  // Identifiers from another document (or another program) would collide with ours.
  std::vector<pugi::xml_node> pending{doc.document_element()};
  while (!pending.empty()) {
    pugi::xml_node node = pending.back();
    pending.pop_back();
    while (node.remove_attribute("ID")) {
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element) pending.push_back(child);
  }
  return XmlToText(doc);
}
