// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVAllData.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uController.h"
#include "model/uQVDocumentKey.h"
#include "model/uQVIdIndex.h"
#include "model/uQVPieceWriter.h"
#include "model/uQVWritePass.h"

#include <cstring>
#include <unordered_set>
#include <vector>

TQVBaseAllData::TQVBaseAllData() : FIdIndex(std::make_unique<TQVIdIndex>()) {}

// Here, where the index is a complete type.
TQVBaseAllData::~TQVBaseAllData() = default;

void TQVBaseAllData::LoadFromFile(const std::string& Name, bool Compressed) {
  FSavePieces.Clear();
  FileName = Name;
  FileStamp = {};
  LoadReport = {};
  OriginalCopy.clear();
  TQVXmlDocument doc;
  if (Name.empty())
    TQVFileOperation::LoadTemplate(doc);
  else if (Compressed)
    TQVFileOperation::LoadCompressed(doc, Name);
  else
    TQVFileOperation::LoadPlain(doc, Name);
  ReadDocument(doc, Name);
}

void TQVBaseAllData::LoadFromXml(TQVXmlDocument& Doc, const std::string& Name) {
  FSavePieces.Clear();
  FileName = Name;
  LoadReport = {};
  OriginalCopy.clear();
  ReadDocument(Doc, Name);
}

void TQVBaseAllData::ReadDocument(TQVXmlDocument& doc, const std::string& Name) {
  pugi::xml_node root = doc.Dom.document_element();
  if (std::strcmp(root.name(), "Quillery") != 0)
    throw EQVError("\"" + Name + "\" is not a Quillery document.");
  FormatMark = root.attribute("V").value();
  FLoadedFile = doc.Source.Identity;
  FileStamp = doc.Source;
  Protection = doc.Key;
  // The text already turned into objects is given back as the reading goes on, which keeps
  // the peak memory of a large document well below text, DOM and objects together.
  ReadTree(
      root,
      [](void* Context, const char* Position) {
        static_cast<TQVXmlDocument*>(Context)->ReleaseTextBefore(Position);
      },
      &doc, &LoadReport);
  doc.Dom.reset();
  doc.Text.Free();
  SetModified(false);
}

void TQVBaseAllData::SaveToFile(const std::string& Name, bool Compressed, bool MakeBackup) {
  // The file as it was read holds what this save leaves out or puts elsewhere.
  if (LoadReport.Changed() && OriginalCopy.empty() && FLoadedFile.Known() &&
      IdentityOf(Name) == FLoadedFile)
    OriginalCopy = TQVFileOperation::KeepOriginal(Name);
  if (Compressed) {
    // Checked against the objects run by run as the file is written.
    const TQVSavePieces* previous =
        !FSavePieces.Empty() && IdentityOf(Name) == FSavePieces.File.Identity ? &FSavePieces
                                                                              : nullptr;
    TQVPieceWriter writer(*this, [this](pugi::xml_document& Scratch) {
      pugi::xml_node root = NewDataDocument(Scratch);
      WriteAttributes(root);
      return root;
    });
    FileStamp =
        TQVFileOperation::SaveDocument(writer, Name, MakeBackup, previous, Protection.get());
    FTakenOver = writer.TakenOver();
    FSavePieces = std::move(writer.Pieces());
    FSavePieces.File = FileStamp;
  } else {
    // Taken from the objects, not from the DOM made of them, so that the check covers that step.
    const TQVContentDigest expected = DigestOfDocument(*this);
    pugi::xml_document doc;
    SaveToNode(NewDataDocument(doc));
    FileStamp = TQVFileOperation::SavePlain(doc, Name, expected);
    FSavePieces.Clear();
  }
  FileName = Name;
  // Only what this save's pass found changed needs its flags cleared.
  TQVWritePass::ClearWritten(*this);
}

void TQVBaseAllData::SaveToNode(pugi::xml_node Root) {
  // The children's WriteToXml runs inside this pass, which covers the whole document.
  TQVWritePass pass(*this);
  WriteAttributes(Root);
  for (const auto& child : Children)
    child->WriteToXml(Root);
}

TQVAllData::TQVAllData() {
  TagName = "Quillery";
}

TQVNoticeRoot* TQVAllData::GetNoticeRoot() const {
  for (const auto& child : Children)
    if (child->Kind & kfRoot) return static_cast<TQVNoticeRoot*>(child.get());
  return nullptr;
}

namespace {

// The identifiers seen so far: a bitmap over their range when that is small, as in every
// file the program writes, else a hash set.
class TIdentifierSet {
public:
  TIdentifierSet(std::int32_t MinID, std::int32_t MaxID) : FMin(MinID) {
    const std::uint64_t range =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(MaxID) - MinID) + 1;
    if (range <= (std::uint64_t(1) << 26))
      FBits.assign(static_cast<std::size_t>(range + 63) / 64, 0);
  }
  // False when ID was seen before.
  bool Insert(std::int32_t ID) {
    if (FBits.empty()) return FSet.insert(ID).second;
    const std::uint64_t offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(ID) - FMin);
    if (offset / 64 >= FBits.size()) return FSet.insert(ID).second;
    std::uint64_t& word = FBits[static_cast<std::size_t>(offset / 64)];
    const std::uint64_t bit = std::uint64_t(1) << (offset % 64);
    if (word & bit) return false;
    word |= bit;
    return true;
  }

private:
  std::int64_t FMin;
  std::vector<std::uint64_t> FBits;
  std::unordered_set<std::int32_t> FSet;
};

} // namespace

std::size_t TQVAllData::AssignFreshIDs() {
  if (!Controller) return 0;
  // The counters stand beyond every identifier the document holds (see LoadDocument).
  TIdentifierSet seen(Controller->Generator.LastNegative, Controller->Generator.LastPositive);
  std::size_t repeated = 0;
  bool changed = false;
  // Document order, so that the first of several objects with one identifier keeps it.
  std::vector<TQVBaseData*> pending;
  for (auto it = Children.Raw().rbegin(); it != Children.Raw().rend(); ++it)
    pending.push_back(it->get());
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike() && !object->IsList()) continue;
    const bool fresh = object->ID == 0 || !seen.Insert(object->ID);
    if (fresh) {
      changed = true;
      if (object->ID != 0) ++repeated;
      object->ID = object->IsItem() ? Controller->Generator.NextPositive()
                                    : Controller->Generator.NextNegative();
    }
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  if (changed) IdIndex()->Rebuild(*this);
  return repeated;
}
