// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and writing the data file (one zlib stream of UTF-8 XML), its plain XML form, the
// built-in template and the backup copy. Saving never touches the old file until the new one
// is complete on disk and has been read back.

#include "model/uQVContentDigest.h"
#include "model/uQVFileStamp.h"
#include "model/uQVZlib.h"

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <sys/types.h>

class TQVPieceWriter;
struct TQVSavePieces;
struct TQVDocumentKey;

// A DOM together with the text it was parsed from in place.
class TQVXmlDocument {
public:
  pugi::xml_document Dom;
  TQVMemory Text;
  // The file the text was read from, as it was read; unknown for the template.
  TQVFileStamp Source;
  // The key that opened it when the file is protected by a password.
  std::shared_ptr<const TQVDocumentKey> Key;
  // Frees the text before this point of the parse; the reader has passed it.
  void ReleaseTextBefore(const char* Position);
};

class TQVFileOperation {
public:
  // A protected data file opens with a key the program knows (see uQVDocumentKey.h), else
  // EQVNeedsPassword is thrown; one that does not open with it is damaged or was tampered with.
  static void LoadCompressed(TQVXmlDocument& Doc, const std::string& FileName);
  static void LoadPlain(TQVXmlDocument& Doc, const std::string& FileName);
  static void LoadTemplate(TQVXmlDocument& Doc);
  // Fills Doc from the bytes of a data file (or of its plain XML form) held in memory; What
  // names them in errors.
  static void LoadFromMemory(TQVXmlDocument& Doc, const void* Data, std::size_t Size,
                             const std::string& What);

  // Writes the document Writer walks as a data file, the same way, checked run by run as it is
  // written against the notes in memory (see TQVPieceWriter), and once on disk against the
  // bytes that went out. Previous: how FileName was cut when this program last wrote it; runs
  // that did not change are copied from it when the file is still as it was written. Through a
  // temporary file in the same folder, like SavePlain; with MakeBackup the old file becomes
  // FileName + ".bak". With Key the zlib stream is sealed with it (protected by a password),
  // and checked after unsealing. Returns the stamp of the file as written.
  static TQVFileStamp SaveDocument(TQVPieceWriter& Writer, const std::string& FileName,
                                   bool MakeBackup, const TQVSavePieces* Previous,
                                   const TQVDocumentKey* Key = nullptr);
  // Writes Doc as plain XML to FileName through a temporary file in the same folder, flushed to
  // disk and read back: it must parse to the notes and parameters Expected describes, or the
  // old file stays as it was and an EQVError says why. Returns the stamp of the file as
  // written. An existing file keeps its mode; a new one follows the umask, or is the user's
  // alone (0600) with NewFileIsPrivate.
  static TQVFileStamp SavePlain(const pugi::xml_document& Doc, const std::string& FileName,
                                const TQVContentDigest& Expected, bool NewFileIsPrivate = false);

  // Seals the data file Path in clear with Key in place (through a temporary file, checked):
  // Sealed; AlreadySealed when it is protected already; Failed when it is no data file or
  // could not be rewritten.
  enum class TSealResult { Sealed, AlreadySealed, Failed };
  static TSealResult SealFile(const std::string& Path, const TQVDocumentKey& Key);

  // Copies FileName to FileName + ".bak", replacing an older backup; false when it failed.
  static bool BackupFile(const std::string& FileName);

  // The name a copy of FileName as it was loaded would get: FileName + ".original", or with
  // ".2", ".3", ... added where that is taken.
  static std::string OriginalCopyName(const std::string& FileName);
  // Copies FileName under that name, never over another file, and returns the name. Throws
  // EQVError when the copy cannot be made.
  static std::string KeepOriginal(const std::string& FileName);

  // Tests put a failing write here to prove that a failed save loses nothing.
  using TWriteFunction = ssize_t (*)(int Fd, const void* Data, std::size_t Size);
  static void SetWriteFunction(TWriteFunction Function);
  // And a read that meets a file another program changes.
  using TReadFunction = ssize_t (*)(int Fd, void* Data, std::size_t Size);
  static void SetReadFunction(TReadFunction Function);
};
