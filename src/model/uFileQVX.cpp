// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uFileQVX.h"

#include "core/uQVError.h"
#include "core/uQVFd.h"
#include "core/uQVLog.h"
#include "core/uQVPath.h"
#include "model/uQVContentDigest.h"
#include "model/uQVDocumentKey.h"
#include "model/uQVFileAttributes.h"
#include "model/uQVFileMode.h"
#include "model/uQVPieceWriter.h"
#include "model/uQVTempFile.h"
#include "model/uQVXmlParse.h"
#include "model/uQVXmlWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <libdeflate.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

std::string_view QuilleryResource_NewFile();

namespace {

TQVFileOperation::TWriteFunction WriteFunction = &::write;
TQVFileOperation::TReadFunction ReadFunction = &::read;

std::string Quoted(const std::string& FileName) {
  return "\"" + FileName + "\"";
}

std::string SystemError() {
  return std::strerror(errno);
}

// Reads the whole regular file FileName into Out. The bytes are read, not mapped: a mapped
// file that another program truncates kills the reader with SIGBUS. A file that shrinks or
// grows while it is read is a clear error. Returns the file's stamp.
TQVFileStamp ReadWholeFile(const std::string& FileName, TQVMemory& Out) {
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EQVError("Cannot open " + Quoted(FileName) + ": " + SystemError() + ".");
  const TQVFd closer(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    throw EQVError(Quoted(FileName) + " is not a regular file.");
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > MaxInflatedSize || !Out.Reserve(size + 1))
    throw EQVError("There is not enough memory to open " + Quoted(FileName) + ".");
  // One byte more than the size tells a file that has grown from one that has not.
  std::size_t done = 0;
  while (done <= size) {
    const ssize_t got = ReadFunction(fd, Out.Data() + done, size + 1 - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EQVError("Cannot read " + Quoted(FileName) + ": " + SystemError() + ".");
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done != size)
    throw EQVError(Quoted(FileName) + " changed while it was read; another program may be " +
                   "writing it. Try again.");
  Out.SetSize(size);
  return StampOfBytes(info, Out.Data(), size);
}

bool LooksLikeText(const unsigned char* Data, std::size_t Size) {
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) return true;
  for (std::size_t i = 0; i < Size && i < 64; ++i) {
    const unsigned char c = Data[i];
    if (c == '<') return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return false;
}

// Inflates the bytes of a data file into Out.
void InflateFile(const unsigned char* Data, std::size_t Size, const std::string& FileName,
                 std::size_t Bound, TQVMemory& Out) {
  if (Size == 0) throw EQVError(Quoted(FileName) + " is empty.");
  switch (InflateZlib(Data, Size, Bound, Out)) {
  case TQVInflateResult::Ok:
    return;
  case TQVInflateResult::NotZlib:
    if (LooksLikeText(Data, Size))
      throw EQVError(Quoted(FileName) + " holds plain XML, not a Quillery data file.");
    throw EQVError(Quoted(FileName) + " is not a Quillery data file.");
  case TQVInflateResult::Damaged:
    throw EQVError(Quoted(FileName) + " is damaged or incomplete.");
  case TQVInflateResult::TooLarge:
    throw EQVError(Quoted(FileName) + " unpacks to more than " + std::to_string(Bound >> 30) +
                   " GiB; it is not opened.");
  case TQVInflateResult::NoMemory:
    throw EQVError("There is not enough memory to open " + Quoted(FileName) + ".");
  }
}

// Feeds the sealed bytes Data (header included) through a reader with Key; the plaintext goes
// to Sink. Throws EQVWrongPassword, EQVSealDamaged or EQVError.
void UnsealStream(const void* Data, std::size_t Size, const TQVSecretKey& Key,
                  const TQVSealReader::TSink& Sink) {
  const TQVSealHeader header = ReadSealHeader(Data, Size);
  TQVSealReader reader(Key, header, Sink);
  reader.Feed(static_cast<const unsigned char*>(Data) + SealHeaderSize, Size - SealHeaderSize);
  reader.Finish();
}

// Unseals the bytes of a protected data file with a key the program knows into Out.
void Unseal(const unsigned char* Data, std::size_t Size, const std::string& FileName,
            TQVXmlDocument& Doc, TQVMemory& Out) {
  TQVSealHeader header;
  try {
    header = ReadSealHeader(Data, Size);
  } catch (const EQVError& error) {
    throw EQVError(Quoted(FileName) + " is damaged or has been tampered with: " + error.what());
  }
  TQVKeyHandle key = KnownKeyFor(header);
  if (!key) throw EQVNeedsPassword(FileName, header);
  // The plain stream is never longer than the sealed one.
  if (!Out.Reserve(Size + 1))
    throw EQVError("There is not enough memory to open " + Quoted(FileName) + ".");
  std::size_t size = 0;
  try {
    UnsealStream(Data, Size, key->Key, [&](const void* Plain, std::size_t Length) {
      if (Length > Out.Capacity() - size) throw EQVError("it unpacks to more than it holds");
      std::memcpy(Out.Data() + size, Plain, Length);
      size += Length;
    });
  } catch (const EQVError& error) {
    throw EQVError(Quoted(FileName) + " is damaged or has been tampered with: " + error.what());
  }
  Out.SetSize(size);
  Doc.Key = std::move(key);
}

// Inflates the bytes of a data file, protected or not, into Doc's text.
void ReadDataBytes(TQVXmlDocument& Doc, const unsigned char* Data, std::size_t Size,
                   const std::string& FileName) {
  if (!IsSealed(Data, Size)) {
    InflateFile(Data, Size, FileName, MaxInflatedSize, Doc.Text);
    return;
  }
  TQVMemory plain;
  Unseal(Data, Size, FileName, Doc, plain);
  InflateFile(reinterpret_cast<const unsigned char*>(plain.Data()), plain.Size(), FileName,
              MaxInflatedSize, Doc.Text);
}

void ParseText(TQVXmlDocument& Doc, const std::string& What) {
  try {
    ParseXmlInPlace(Doc.Dom, Doc.Text.Data(), Doc.Text.Size());
  } catch (const EQVError& error) {
    throw EQVError(What + ": " + error.what());
  }
}

void WriteAll(int Fd, const void* Data, std::size_t Size) {
  const auto* p = static_cast<const char*>(Data);
  while (Size > 0) {
    const ssize_t written = WriteFunction(Fd, p, Size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EQVError(SystemError());
    }
    if (written == 0) throw EQVError("the disk accepts no more data");
    p += written;
    Size -= static_cast<std::size_t>(written);
  }
}

// Saving over a symbolic link writes the file it points to, so the link survives.
std::string ResolveTarget(const std::string& FileName) {
  struct stat info {};
  if (lstat(FileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(FileName.c_str(), resolved)) return resolved;
  }
  return FileName;
}

void SyncFolder(const std::string& Folder) {
  const int fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Copies From to To, flushed to disk; with Exclusive, To must not exist yet.
bool CopyFile(const std::string& From, const std::string& To, bool Exclusive = false) {
  const int in = open(From.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out =
      open(To.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (Exclusive ? O_EXCL : O_TRUNC), 0600);
  if (out < 0) {
    close(in);
    return false;
  }
  struct stat info {};
  if (fstat(in, &info) == 0) fchmod(out, info.st_mode & 07777);
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    try {
      WriteAll(out, buffer, static_cast<std::size_t>(got));
    } catch (const EQVError&) {
      ok = false;
      break;
    }
  }
  close(in);
  if (fsync(out) != 0) ok = false;
  if (close(out) != 0) ok = false;
  return ok;
}

// The previous version, given a second name before the new file replaces it and made the
// backup only afterwards: a save that fails leaves the old backup as it was. A backup that
// cannot be made does not stop the save.
class TPendingBackup {
public:
  // Target is the file, Backup the name its backup takes.
  TPendingBackup(const std::string& Target, const std::string& Backup) : FBackup(Backup) {
    struct stat info {};
    if (stat(Target.c_str(), &info) != 0) return; // a first save has nothing to keep
    // Hidden beside the backup, with a name that fits however long the document's is.
    FFresh = TempSiblingPath(Backup, "new");
    unlink(FFresh.c_str());
    // A second name for the old file costs nothing and is as good as a copy: saving this way
    // never writes into the old file, it replaces it by renaming.
    if (link(Target.c_str(), FFresh.c_str()) != 0 && !CopyFile(Target, FFresh)) {
      Failure = std::strerror(errno);
      Discard();
    }
  }
  ~TPendingBackup() { Discard(); }
  TPendingBackup(const TPendingBackup&) = delete;
  TPendingBackup& operator=(const TPendingBackup&) = delete;
  // Why the backup could not be made; empty when it was, or when there was nothing to keep.
  std::string Failure;
  // Makes the kept version the backup; false when there was none or it could not be made.
  bool Commit() {
    if (FFresh.empty()) return false;
    if (rename(FFresh.c_str(), FBackup.c_str()) != 0) {
      Failure = std::strerror(errno);
      Discard();
      return false;
    }
    FFresh.clear();
    return true;
  }

private:
  std::string FBackup, FFresh;
  void Discard() {
    if (!FFresh.empty()) unlink(FFresh.c_str());
    FFresh.clear();
  }
};

// Checks the bytes of a written plain XML file: exactly XmlSize bytes of XML that parse to the
// notes and parameters the document holds.
void VerifyBytes(const char* Data, std::size_t Size, std::size_t XmlSize,
                 const TQVContentDigest& Expected) {
  if (Size != XmlSize) throw EQVError("the written file does not read back");
  TQVXmlDocument doc;
  if (!doc.Text.Reserve(XmlSize + 1)) throw EQVError("not enough memory to check the written file");
  std::memcpy(doc.Text.Data(), Data, Size);
  doc.Text.SetSize(XmlSize);
  try {
    ParseXmlInPlace(doc.Dom, doc.Text.Data(), doc.Text.Size());
  } catch (const EQVError&) {
    throw EQVError("the written file does not parse");
  }
  if (!(DigestOfXml(doc.Dom.document_element()) == Expected))
    throw EQVError("the written file does not read back to the notes as they are");
}

bool FolderTakesNewFiles(const std::string& Folder) {
  return faccessat(AT_FDCWD, Folder.c_str(), W_OK, AT_EACCESS) == 0;
}

// Writes Data into the file Path from its start and cuts it there, flushed to disk; the file
// keeps its inode, and with it its other names, owner, mode and extended attributes.
void OverwriteFile(const std::string& Path, const char* Data, std::size_t Size) {
  const int fd = open(Path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw EQVError(SystemError());
  const TQVFd closer(fd);
  WriteAll(fd, Data, Size);
  if (ftruncate(fd, static_cast<off_t>(Size)) != 0 || fsync(fd) != 0) throw EQVError(SystemError());
}

// Writes Data as the file Path, flushed to disk: beside it and renamed into place where the
// folder takes new files, else over an existing Path. False when neither works.
bool WriteCopy(const std::string& Path, const char* Data, std::size_t Size, mode_t Mode) {
  try {
    if (FolderTakesNewFiles(FolderOf(Path))) {
      TQVTempFile temp(Path, Mode);
      WriteAll(temp.Fd(), Data, Size);
      temp.Commit();
      temp.RenameTo(Path);
      SyncFolder(FolderOf(Path));
    } else {
      OverwriteFile(Path, Data, Size);
    }
    return true;
  } catch (const EQVError&) {
    return false;
  }
}

// How much a save writes before it has the disk start on it.
constexpr std::uint64_t WritebackStep = std::uint64_t(4) << 20;

// Named apart from a save's temporary file: a copy kept for the user is no leftover.
constexpr const char* CopyTag = "previous-";

// A copy of the previous version while a file is written in place: the backup when one is
// wanted and can be made, else a temporary copy beside the file or, where its folder takes no
// new files, in the temporary folder, removed once the new version is safely in place.
class TSafetyCopy {
public:
  TSafetyCopy(const std::string& Target, const std::string& Backup, bool MakeBackup,
              const TQVMemory& Old, mode_t Mode) {
    if (MakeBackup) {
      if (WriteCopy(Backup, Old.Data(), Old.Size(), Mode)) {
        FPath = Backup;
        return;
      }
      AddLogLine("Save", "No backup of " + Quoted(Target) + " was made: " + std::strerror(errno));
    }
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& folder : {FolderOf(Target), std::string(tmp && *tmp ? tmp : "/tmp")}) {
      if (!FolderTakesNewFiles(folder)) continue;
      try {
        auto temp = std::make_unique<TQVTempFile>(folder + "/" + NameOf(Target), Mode, CopyTag);
        WriteAll(temp->Fd(), Old.Data(), Old.Size());
        temp->Commit();
        FTemporary = std::move(temp);
        FPath = FTemporary->Path();
        return;
      } catch (const EQVError&) {
      }
    }
    throw EQVError("no copy of the previous version could be kept");
  }
  // The copy stays for the user: the file itself could not be mended.
  void Keep() {
    if (FTemporary) FTemporary->Release();
  }
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
  std::unique_ptr<TQVTempFile> FTemporary;
};

// What a save writes, and how it checks what was written before that replaces the old file.
class TContent {
public:
  virtual ~TContent() = default;
  // Called with the file to be replaced (resolved) before anything is written.
  virtual void Prepare(const std::string& Target) { (void)Target; }
  virtual void Write(const std::function<void(const void*, std::size_t)>& Sink) = 0;
  // The bytes as written, held in memory.
  virtual void CheckBytes(const char* Data, std::size_t Size) = 0;
  // The file Path as written and flushed; returns its stamp.
  virtual TQVFileStamp CheckFile(const std::string& Path) = 0;
};

// A DOM written whole as plain XML: read back whole, parsed and compared with the notes
// expected.
class TPlainContent : public TContent {
public:
  TPlainContent(const pugi::xml_document& Doc, const TQVContentDigest& Expected)
      : FDoc(Doc), FExpected(Expected) {}
  void Write(const std::function<void(const void*, std::size_t)>& Sink) override {
    FXmlSize =
        WriteXmlText(FDoc, [&Sink](const char* Data, std::size_t Size) { Sink(Data, Size); });
  }
  void CheckBytes(const char* Data, std::size_t Size) override {
    VerifyBytes(Data, Size, FXmlSize, FExpected);
  }
  TQVFileStamp CheckFile(const std::string& Path) override {
    TQVMemory file;
    const TQVFileStamp stamp = ReadWholeFile(Path, file);
    VerifyBytes(file.Data(), file.Size(), FXmlSize, FExpected);
    return stamp;
  }

private:
  const pugi::xml_document& FDoc;
  const TQVContentDigest& FExpected;
  std::size_t FXmlSize = 0;
};

// A document written in runs: each run is read back and checked as it is made (see
// TQVPieceWriter); the file, once on disk, must give back the bytes that went out. With a key,
// the runs' stream is sealed as it goes out, and the file must unseal to it.
class TPieceContent : public TContent {
public:
  TPieceContent(TQVPieceWriter& Writer, const TQVSavePieces* Previous, const TQVDocumentKey* Key)
      : FWriter(Writer), FPrevious(Previous), FKey(Key) {}
  void Prepare(const std::string& Target) override {
    if (!FPrevious || FPrevious->Empty()) return;
    const int fd = open(Target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    FOld.emplace(fd);
    struct stat info {};
    // Only the very file those runs were written to, as it was written.
    if (fstat(fd, &info) != 0 || !MetadataOf(info).SameMetadata(FPrevious->File)) return;
    // The runs are the zlib stream's, whether the file is sealed or not, and whether this save
    // seals or not: a password set or removed still copies what did not change.
    std::vector<unsigned char> head(SealHeaderSize);
    const ssize_t got = pread(fd, head.data(), head.size(), 0);
    if (got <= 0 || !IsSealed(head.data(), static_cast<std::size_t>(got))) {
      FWriter.TakeOverFrom(*FPrevious, fd);
      return;
    }
    TQVKeyHandle key;
    try {
      key = KnownKeyFor(ReadSealHeader(head.data(), static_cast<std::size_t>(got)));
    } catch (const EQVError&) {
    }
    if (!key) return;
    // The runs of a sealed file are taken from its stream unsealed into memory, never onto a
    // disk.
    const int plain = UnsealToMemoryFile(fd, *key);
    if (plain < 0) return;
    FPlain.emplace(plain);
    FWriter.TakeOverFrom(*FPrevious, plain);
  }
  void Write(const std::function<void(const void*, std::size_t)>& Sink) override {
    if (!FKey) {
      FWriter.Write(Sink);
      return;
    }
    TQVSealWriter sealer(FKey->Key, FKey->Kdf, Sink);
    FWriter.Write([&sealer](const void* Data, std::size_t Size) { sealer.Write(Data, Size); });
    sealer.Finish();
  }
  void CheckBytes(const char* Data, std::size_t Size) override {
    std::uint64_t size = Size;
    std::uint32_t crc = libdeflate_crc32(0, Data, Size);
    if (FKey) Unsealed(Data, Size, size, crc);
    Expect(size, crc);
  }
  TQVFileStamp CheckFile(const std::string& Path) override {
    if (!FKey) {
      const TQVFileStamp stamp = ReadFileStamp(Path);
      Expect(stamp.Size, stamp.Crc);
      return stamp;
    }
    // Read once: the stamp and the stream it unseals to come from the same bytes.
    TQVMemory file;
    const TQVFileStamp stamp = ReadWholeFile(Path, file);
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    Unsealed(file.Data(), file.Size(), size, crc);
    Expect(size, crc);
    return stamp;
  }

private:
  TQVPieceWriter& FWriter;
  const TQVSavePieces* FPrevious;
  const TQVDocumentKey* FKey;
  std::optional<TQVFd> FOld, FPlain;

  void Expect(std::uint64_t Size, std::uint32_t Crc) const {
    if (Size != FWriter.FileSize() || Crc != FWriter.FileCrc())
      throw EQVError("the written file does not read back as written");
  }
  // The size and CRC-32 of the stream Data unseals to with the key.
  void Unsealed(const char* Data, std::size_t Size, std::uint64_t& PlainSize,
                std::uint32_t& Crc) const {
    PlainSize = 0;
    Crc = 0;
    try {
      UnsealStream(Data, Size, FKey->Key, [&](const void* Plain, std::size_t Length) {
        Crc = static_cast<std::uint32_t>(libdeflate_crc32(Crc, Plain, Length));
        PlainSize += Length;
      });
    } catch (const EQVError&) {
      throw EQVError("the written file does not unseal to what was written");
    }
  }
  // A file in memory holding the stream the sealed file Fd unseals to; -1 when it does not.
  // Read and unsealed a piece at a time: only the stream itself is held.
  static int UnsealToMemoryFile(int Fd, const TQVDocumentKey& Key) {
    const int plain = memfd_create("quillery-runs", MFD_CLOEXEC);
    if (plain < 0) return -1;
    try {
      std::vector<unsigned char> buffer(std::max<std::size_t>(SealHeaderSize, 1 << 20));
      const auto readAt = [&](off_t Offset, std::size_t Size) {
        for (;;) {
          const ssize_t got = pread(Fd, buffer.data(), Size, Offset);
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR) throw EQVError(SystemError());
        }
      };
      if (readAt(0, SealHeaderSize) != SealHeaderSize) throw EQVError("it is cut short");
      TQVSealReader reader(
          Key.Key, ReadSealHeader(buffer.data(), SealHeaderSize),
          [plain](const void* Data, std::size_t Size) { WriteAll(plain, Data, Size); });
      off_t at = static_cast<off_t>(SealHeaderSize);
      while (const std::size_t got = readAt(at, buffer.size())) {
        reader.Feed(buffer.data(), got);
        at += static_cast<off_t>(got);
      }
      reader.Finish();
    } catch (const EQVError& error) {
      AddLogLine("Save", std::string("the previous file does not unseal: ") + error.what());
      close(plain);
      return -1;
    }
    return plain;
  }
};

// Flushes Temp to disk and closes it while another thread checks the file as written; without
// a thread (none could be started) one after the other. Returns the stamp CheckFile gives.
TQVFileStamp CheckWhileCommitting(TContent& Content, TQVTempFile& Temp) {
  TQVFileStamp stamp;
  std::exception_ptr failed;
  std::thread reader;
  try {
    reader = std::thread([&] {
      try {
        stamp = Content.CheckFile(Temp.Path());
      } catch (...) {
        failed = std::current_exception();
      }
    });
  } catch (const std::exception&) {
  }
  try {
    Temp.Commit();
  } catch (...) {
    if (reader.joinable()) reader.join();
    throw;
  }
  if (!reader.joinable()) return Content.CheckFile(Temp.Path());
  reader.join();
  if (failed) std::rethrow_exception(failed);
  return stamp;
}

// For a file with other names (hard links) or in a folder that takes no new files: the new
// version, made and checked in memory, is written over the file itself after a copy of the old
// one has been kept; it is read back, and if anything fails the old version is written back.
// Returns the stamp of the file as read back.
TQVFileStamp SaveInPlace(TContent& Content, const std::string& Target, const std::string& Backup,
                         bool MakeBackup, mode_t Mode) {
  std::string bytes;
  Content.Write([&bytes](const void* Data, std::size_t Size) {
    bytes.append(static_cast<const char*>(Data), Size);
  });
  Content.CheckBytes(bytes.data(), bytes.size());
  TQVMemory old;
  ReadWholeFile(Target, old);
  TSafetyCopy copy(Target, Backup, MakeBackup, old, Mode);
  try {
    OverwriteFile(Target, bytes.data(), bytes.size());
    TQVMemory back;
    const TQVFileStamp stamp = ReadWholeFile(Target, back);
    if (back.Size() != bytes.size() || std::memcmp(back.Data(), bytes.data(), bytes.size()) != 0)
      throw EQVError("the written file does not read back as written");
    return stamp;
  } catch (const EQVError& error) {
    try {
      OverwriteFile(Target, old.Data(), old.Size());
    } catch (const EQVError&) {
      copy.Keep();
      throw EQVError(std::string(error.what()) + "; the previous version is kept as " +
                     Quoted(copy.Path()));
    }
    throw;
  }
}

TQVFileStamp Save(TContent& Content, const std::string& FileName, bool MakeBackup,
                  mode_t NewFileMode) {
  const std::string target = ResolveTarget(FileName);
  // Beside the name the user opened, which for a symbolic link is not beside the file.
  const std::string backup = FileName + ".bak";
  try {
    // Replacing by rename would get past a file's own protection; a read-only file stays.
    if (faccessat(AT_FDCWD, target.c_str(), F_OK, AT_EACCESS) == 0 &&
        faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      throw EQVError("the file is read-only (" + SystemError() + ")");
    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    if (exists) Content.Prepare(target);
    // A new file renamed into place would leave the file's other names with the old version,
    // and a folder that takes no new files leaves no other way.
    if (exists && (info.st_nlink > 1 || !FolderTakesNewFiles(FolderOf(target)))) {
      const TQVFileStamp stamp =
          SaveInPlace(Content, target, backup, MakeBackup, info.st_mode & 07777);
      RemoveStaleTempFiles(target);
      return stamp;
    }
    TQVTempFile temp(target, exists ? info.st_mode & 07777 : NewFileMode);
    if (exists) {
      if (fchown(temp.Fd(), info.st_uid, info.st_gid) != 0) {
        // Keeping the owner is a courtesy; only root may give a file away.
      }
      CopyExtendedAttributes(target, temp.Fd());
    }
    // The disk is set to work on what is written while the rest is made, so that the flush at
    // the end has little left to wait for. Only a start: the flush decides.
    std::uint64_t written = 0, started = 0;
    Content.Write([&](const void* Data, std::size_t Size) {
      WriteAll(temp.Fd(), Data, Size);
      written += Size;
      if (written - started >= WritebackStep) {
        sync_file_range(temp.Fd(), static_cast<off_t>(started),
                        static_cast<off_t>(written - started), SYNC_FILE_RANGE_WRITE);
        started = written;
      }
    });
    // The renamed file is this one: the same inode, bytes and modification time. It is read
    // back while the disk is flushed: the flush changes nothing a read gives.
    const TQVFileStamp stamp = CheckWhileCommitting(Content, temp);
    std::optional<TPendingBackup> pending;
    if (MakeBackup) pending.emplace(target, backup);
    temp.RenameTo(target);
    // The save stands without its backup, but the user who asked for one can learn why.
    if (pending && !pending->Commit() && !pending->Failure.empty())
      AddLogLine("Save", "No backup of " + Quoted(FileName) + " was made: " + pending->Failure);
    SyncFolder(FolderOf(target));
    // What an earlier save of this file left when it was cut off is of no use any more.
    RemoveStaleTempFiles(target);
    return stamp;
  } catch (const EQVError& error) {
    throw EQVError("Could not save " + Quoted(FileName) + ": " + error.what() + ".");
  }
}

} // namespace

void TQVXmlDocument::ReleaseTextBefore(const char* Position) {
  if (Position < Text.Data() || Position > Text.Data() + Text.Size()) return;
  Text.ReleaseBefore(static_cast<std::size_t>(Position - Text.Data()));
}

void TQVFileOperation::LoadCompressed(TQVXmlDocument& Doc, const std::string& FileName) {
  {
    TQVMemory file;
    Doc.Source = ReadWholeFile(FileName, file);
    ReadDataBytes(Doc, reinterpret_cast<const unsigned char*>(file.Data()), file.Size(), FileName);
  }
  ParseText(Doc, Quoted(FileName) + " is damaged");
}

void TQVFileOperation::LoadPlain(TQVXmlDocument& Doc, const std::string& FileName) {
  Doc.Source = ReadWholeFile(FileName, Doc.Text);
  if (Doc.Text.Size() == 0) throw EQVError(Quoted(FileName) + " is empty.");
  ParseText(Doc, Quoted(FileName) + " is not valid XML");
}

void TQVFileOperation::LoadTemplate(TQVXmlDocument& Doc) {
  const std::string_view resource = QuilleryResource_NewFile();
  if (resource.empty() || !Doc.Text.Reserve(resource.size()))
    throw EQVError("The template for new documents is missing.");
  std::memcpy(Doc.Text.Data(), resource.data(), resource.size());
  Doc.Text.SetSize(resource.size());
  ParseText(Doc, "The template for new documents is damaged");
}

void TQVFileOperation::LoadFromMemory(TQVXmlDocument& Doc, const void* Data, std::size_t Size,
                                      const std::string& What) {
  const auto* bytes = static_cast<const unsigned char*>(Data);
  if (LooksLikeZlib(bytes, Size) || IsSealed(bytes, Size)) {
    ReadDataBytes(Doc, bytes, Size, What);
    ParseText(Doc, Quoted(What) + " is damaged");
    return;
  }
  if (Size == 0) throw EQVError(Quoted(What) + " is empty.");
  if (!Doc.Text.Reserve(Size))
    throw EQVError("There is not enough memory to open " + Quoted(What) + ".");
  std::memcpy(Doc.Text.Data(), bytes, Size);
  Doc.Text.SetSize(Size);
  ParseText(Doc, Quoted(What) + " is not valid XML");
}

TQVFileStamp TQVFileOperation::SaveDocument(TQVPieceWriter& Writer, const std::string& FileName,
                                            bool MakeBackup, const TQVSavePieces* Previous,
                                            const TQVDocumentKey* Key) {
  TPieceContent content(Writer, Previous, Key);
  return Save(content, FileName, MakeBackup, DefaultFileMode());
}

TQVFileStamp TQVFileOperation::SavePlain(const pugi::xml_document& Doc, const std::string& FileName,
                                         const TQVContentDigest& Expected, bool NewFileIsPrivate) {
  TPlainContent content(Doc, Expected);
  return Save(content, FileName, false, NewFileIsPrivate ? mode_t{0600} : DefaultFileMode());
}

bool TQVFileOperation::BackupFile(const std::string& FileName) {
  TPendingBackup pending(ResolveTarget(FileName), FileName + ".bak");
  return pending.Commit();
}

std::string TQVFileOperation::OriginalCopyName(const std::string& FileName) {
  const std::string first = FileName + ".original";
  for (int n = 1; n <= 100; ++n) {
    const std::string name = n == 1 ? first : first + "." + std::to_string(n);
    struct stat info {};
    if (lstat(name.c_str(), &info) != 0 && errno == ENOENT) return name;
  }
  return first;
}

std::string TQVFileOperation::KeepOriginal(const std::string& FileName) {
  const std::string copy = OriginalCopyName(FileName);
  if (!CopyFile(FileName, copy, true)) {
    const std::string reason = SystemError();
    throw EQVError("Could not save " + Quoted(FileName) + ": a copy of the file as it was could " +
                   "not be kept as " + Quoted(copy) + " (" + reason + ").");
  }
  SyncFolder(FolderOf(copy));
  return copy;
}

TQVFileOperation::TSealResult TQVFileOperation::SealFile(const std::string& Path,
                                                         const TQVDocumentKey& Key) {
  try {
    TQVMemory file;
    ReadWholeFile(Path, file);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.Data());
    if (IsSealed(bytes, file.Size())) return TSealResult::AlreadySealed;
    if (!LooksLikeZlib(bytes, file.Size())) return TSealResult::Failed;
    struct stat info {};
    if (stat(Path.c_str(), &info) != 0) return TSealResult::Failed;
    TQVTempFile temp(Path, info.st_mode & 07777);
    std::string sealed;
    TQVSealWriter sealer(Key.Key, Key.Kdf, [&sealed](const void* Data, std::size_t Size) {
      sealed.append(static_cast<const char*>(Data), Size);
    });
    sealer.Write(file.Data(), file.Size());
    sealer.Finish();
    // What goes to disk must unseal to the very bytes it replaces.
    std::size_t backSize = 0;
    std::uint32_t backCrc = 0;
    UnsealStream(sealed.data(), sealed.size(), Key.Key, [&](const void* Data, std::size_t Size) {
      backCrc = static_cast<std::uint32_t>(libdeflate_crc32(backCrc, Data, Size));
      backSize += Size;
    });
    if (backSize != file.Size() || backCrc != libdeflate_crc32(0, file.Data(), file.Size()))
      return TSealResult::Failed;
    WriteAll(temp.Fd(), sealed.data(), sealed.size());
    temp.Commit();
    temp.RenameTo(Path);
    SyncFolder(FolderOf(Path));
    return TSealResult::Sealed;
  } catch (const EQVError& error) {
    AddLogLine("Protect", "could not seal " + Quoted(Path) + ": " + error.what());
    return TSealResult::Failed;
  }
}

void TQVFileOperation::SetWriteFunction(TWriteFunction Function) {
  WriteFunction = Function ? Function : &::write;
}

void TQVFileOperation::SetReadFunction(TReadFunction Function) {
  ReadFunction = Function ? Function : &::read;
}
