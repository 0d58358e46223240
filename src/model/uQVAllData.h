// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document object: holds the root of the notes and loads and saves the whole document.

#include "core/uGlobals.h"
#include "model/uFileQVX.h"
#include "model/uQVNotData.h"
#include "model/uQVSavePieces.h"

#include <memory>
#include <string>

class TQVBaseAllData : public TQVBaseItem {
public:
  TQVBaseAllData();
  ~TQVBaseAllData() override;
  TQVIdIndex* IdIndex() const override { return FIdIndex.get(); }

  // The file last loaded or saved; empty for a document made from the template.
  std::string FileName;
  // That file as this document last read or wrote it, to tell whether another program has
  // changed it since; unknown for a document made from the template.
  TQVFileStamp FileStamp;
  // The "V" attribute of the file last loaded (not interpreted).
  std::string FormatMark;
  // What the last load found out of place or not understood. When it changed the document,
  // the first save over that file first keeps a copy of it as it was (see
  // TQVFileOperation::KeepOriginal), whose name is then OriginalCopy.
  TQVLoadReport LoadReport;
  std::string OriginalCopy;
  // Opened for reading only (another program holds the file, or no lock could be made beside
  // it): the views offer no change and no Save, and the command processor runs no command.
  // Save as under another name ends it.
  bool ReadOnly = false;
  // The key the document is sealed with when it is protected by a password; null when not.
  // Set by a load from a protected file, or by the session when the password is set.
  std::shared_ptr<const TQVDocumentKey> Protection;

  // Loads FileName (a data file; with Compressed false a plain XML export), or the template
  // when FileName is empty. The document is unmodified afterwards. Throws EQVError.
  virtual void LoadFromFile(const std::string& FileName, bool Compressed = true);
  // Loads the document Doc holds (parsed, or built in memory) as if it had been read from
  // FileName, which becomes the document's name. Throws EQVError.
  void LoadFromXml(TQVXmlDocument& Doc, const std::string& FileName);
  // Saves as a data file (or plain XML). With MakeBackup the previous data file is kept as
  // FileName + ".bak". A failure leaves the old file untouched, the document modified and
  // bound to the file it was bound to before.
  virtual void SaveToFile(const std::string& FileName, bool Compressed, bool MakeBackup = true);
  void SaveToNode(pugi::xml_node Root);
  // How the data file last written was cut, and how many of its runs that save copied from the
  // file before it.
  const TQVSavePieces& SavePieces() const { return FSavePieces; }
  std::size_t TakenOverByLastSave() const { return FTakenOver; }

private:
  TQVFileIdentity FLoadedFile;
  // How the data file this document last wrote was cut, for the next save to build on.
  TQVSavePieces FSavePieces;
  std::size_t FTakenOver = 0;
  void ReadDocument(TQVXmlDocument& Doc, const std::string& Name);
  std::unique_ptr<TQVIdIndex> FIdIndex;
};

class TQVAllData : public TQVBaseAllData {
public:
  TQVAllData();
  TQVNoticeRoot* GetNoticeRoot() const;
  // Gives a fresh identifier to every item and list below the document object that read none,
  // and to every one after the first in document order that read one an object before it
  // has: commands find notes by identifier, and two notes sharing one would be taken for each
  // other. The identifier counters must stand beyond every identifier the document holds.
  // Returns how many repeated identifiers were replaced.
  std::size_t AssignFreshIDs();
};

// The current document is open for reading only.
inline bool IsDocumentReadOnly() {
  return AllData && AllData->ReadOnly;
}
