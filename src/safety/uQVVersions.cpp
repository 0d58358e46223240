// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVVersions.h"

#include "core/uQVError.h"
#include "model/uFileQVX.h"
#include "model/uQVPrivateFolder.h"
#include "model/uQVTempFile.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersionIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <libdeflate.h>
#include <map>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The index of a versions folder, and the name its copies are made under before they become
// versions.
constexpr const char* IndexName = "index";
constexpr const char* PendingName = "version.qvx";
constexpr std::size_t BlockSize = std::size_t(1) << 20;

std::string SystemError() {
  return std::strerror(errno);
}

struct TFd {
  int Fd = -1;
  explicit TFd(int F) : Fd(F) {}
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
};

ssize_t ReadSome(int Fd, char* Data, std::size_t Size) {
  for (;;) {
    const ssize_t got = read(Fd, Data, Size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

void WriteAll(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t written = write(Fd, Data, Size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EQVError(SystemError());
    }
    if (written == 0) throw EQVError("the disk accepts no more data");
    Data += written;
    Size -= static_cast<std::size_t>(written);
  }
}

void SyncFolder(const std::string& Folder) {
  const TFd fd(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Fd >= 0) fsync(fd.Fd);
}

struct TFileSum {
  std::uint64_t Size = 0;
  std::uint32_t Crc = 0;
  bool operator==(const TFileSum&) const = default;
};

// Copies the open file In to Out (when Out >= 0) and sums its bytes. Throws EQVError.
TFileSum CopyAndSum(int In, int Out) {
  std::vector<char> block(BlockSize);
  TFileSum sum;
  for (;;) {
    const ssize_t got = ReadSome(In, block.data(), block.size());
    if (got < 0) throw EQVError(SystemError());
    if (got == 0) return sum;
    const auto size = static_cast<std::size_t>(got);
    sum.Crc = static_cast<std::uint32_t>(libdeflate_crc32(sum.Crc, block.data(), size));
    sum.Size += size;
    if (Out >= 0) WriteAll(Out, block.data(), size);
  }
}

bool SumOfFile(const std::string& Path, TFileSum& Sum) {
  const TFd fd(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Fd < 0) return false;
  try {
    Sum = CopyAndSum(fd.Fd, -1);
    return true;
  } catch (const EQVError&) {
    return false;
  }
}

bool SameBytes(const std::string& A, const std::string& B) {
  const TFd a(open(A.c_str(), O_RDONLY | O_CLOEXEC)), b(open(B.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat infoA {
  }, infoB{};
  if (a.Fd < 0 || b.Fd < 0 || fstat(a.Fd, &infoA) != 0 || fstat(b.Fd, &infoB) != 0 ||
      infoA.st_size != infoB.st_size)
    return false;
  std::vector<char> blockA(BlockSize), blockB(BlockSize);
  for (;;) {
    const ssize_t gotA = ReadSome(a.Fd, blockA.data(), blockA.size());
    if (gotA <= 0) return gotA == 0 && ReadSome(b.Fd, blockB.data(), 1) == 0;
    // Regular files give what is asked for up to their end.
    const ssize_t gotB = ReadSome(b.Fd, blockB.data(), static_cast<std::size_t>(gotA));
    if (gotB != gotA ||
        std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(gotA)) != 0)
      return false;
  }
}

// Never fails: what does not read is not known.
TQVVersionIndex ReadIndex(const std::string& Folder) {
  const TFd fd(open((Folder + IndexName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (fd.Fd < 0 || fstat(fd.Fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      static_cast<std::uint64_t>(info.st_size) > MaxVersionIndexSize)
    return {};
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ReadSome(fd.Fd, text.data() + done, text.size() - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return ParseVersionIndex(text);
}

// Throws EQVError.
void WriteIndex(const std::string& Folder, const TQVVersionIndex& Index) {
  const std::string text = FormatVersionIndex(Index);
  TQVTempFile temp(Folder + IndexName, 0600);
  WriteAll(temp.Fd(), text.data(), text.size());
  temp.Commit();
  temp.RenameTo(Folder + IndexName);
}

struct TEntry {
  std::string Name;
  std::int64_t Time = 0;
  int Serial = 1;
  std::uint64_t Size = 0;
  // Newest first.
  bool operator<(const TEntry& Other) const {
    return Time != Other.Time ? Time > Other.Time : Serial > Other.Serial;
  }
};

// The versions in Folder, newest first: regular files of this user with a version's name.
std::vector<TEntry> Entries(const std::string& Folder) {
  std::vector<TEntry> entries;
  DIR* dir = opendir(Folder.c_str());
  if (!dir) return entries;
  const uid_t user = geteuid();
  while (const dirent* item = readdir(dir)) {
    TEntry entry;
    if (!ParseVersionFileName(item->d_name, entry.Time, entry.Serial)) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != user)
      continue;
    entry.Name = item->d_name;
    entry.Size = static_cast<std::uint64_t>(info.st_size);
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::size_t CountNotes(pugi::xml_node Top) {
  std::size_t count = 0;
  // Depth first without recursion: a document may be very deep.
  for (pugi::xml_node node = Top.first_child(); node && node != Top;) {
    if (node.type() == pugi::node_element && std::strcmp(node.name(), "Notice") == 0) ++count;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != Top && !node.next_sibling())
      node = node.parent();
    if (node != Top) node = node.next_sibling();
  }
  return count;
}

// Loads Path as the data file loader does; throws EQVError when it does not open.
std::size_t LoadAndCount(const std::string& Path) {
  TQVXmlDocument doc;
  try {
    TQVFileOperation::LoadCompressed(doc, Path);
  } catch (const std::bad_alloc&) {
    throw EQVError("There is not enough memory to open \"" + Path + "\".");
  }
  const pugi::xml_node root = doc.Dom.document_element();
  if (std::strcmp(root.name(), "Quillery") != 0)
    throw EQVError("\"" + Path + "\" is not a Quillery document.");
  return CountNotes(root);
}

std::string Absolute(const std::string& Path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(Path, error);
  if (error) return Path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : resolved).string();
}

// Whether the index's count of a version's notes can be believed: the index is a file anybody
// with the user's rights can write. It must be the index of this document, and the count one a
// file of that size can hold: every note is at least "<Notice/>", and deflate makes at most
// 1032 bytes of one.
bool BelievableCount(const TQVVersionIndex& Index, const std::string& Document, std::int64_t Notes,
                     std::uint64_t Size) {
  constexpr std::uint64_t MaxInflation = 1032, SmallestNote = 9;
  if (Notes < 0 || (!Index.Document.empty() && Index.Document != Document)) return false;
  const std::uint64_t most =
      Size > UINT64_MAX / MaxInflation ? UINT64_MAX : Size * MaxInflation / SmallestNote;
  return static_cast<std::uint64_t>(Notes) <= most;
}

} // namespace

std::string VersionsFolderOfDocument(const std::string& DocumentPath) {
  return VersionsFolderOf(Absolute(DocumentPath));
}

std::vector<TQVVersion> ListVersions(const std::string& DocumentPath) {
  std::vector<TQVVersion> versions;
  try {
    const std::string folder = VersionsFolderOfDocument(DocumentPath);
    const TQVVersionIndex index = ReadIndex(folder);
    const std::string document = Absolute(DocumentPath);
    for (const TEntry& entry : Entries(folder)) {
      const auto notes = index.Notes.find(entry.Name);
      const bool known =
          notes != index.Notes.end() && BelievableCount(index, document, notes->second, entry.Size);
      versions.push_back({folder + entry.Name, entry.Time, entry.Size, known ? notes->second : -1});
    }
  } catch (const std::exception&) {
    // Out of memory while listing: what was found so far.
  }
  return versions;
}

std::size_t RestoreVersion(const TQVVersion& Version, const std::string& OutPath) {
  std::size_t notes = 0;
  try {
    notes = LoadAndCount(Version.Path);
  } catch (const EQVError& error) {
    throw EQVError("The version does not open: " + std::string(error.what()));
  }
  const TFd in(open(Version.Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) throw EQVError("Cannot open \"" + Version.Path + "\": " + SystemError() + ".");
  try {
    const mode_t mask = umask(0);
    umask(mask);
    TQVTempFile temp(OutPath, 0666 & ~mask);
    CopyAndSum(in.Fd, temp.Fd());
    temp.Commit();
    temp.RenameTo(OutPath);
  } catch (const EQVError& error) {
    throw EQVError("Could not write \"" + OutPath + "\": " + error.what() + ".");
  }
  const std::string folder = std::filesystem::path(OutPath).parent_path().string();
  SyncFolder(folder.empty() ? "." : folder);
  return notes;
}

TQVVersionKeeper::TQVVersionKeeper(const std::string& DocumentPath, int Keep,
                                   const std::string& Source)
    : FDocument(DocumentPath), FKeep(Keep) {
  if (FKeep <= 0 || FDocument.empty()) return;
  const std::string& from = Source.empty() ? FDocument : Source;
  const TFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) {
    // A first save has nothing to keep.
    if (errno != ENOENT && errno != ENOTDIR) Fail(TQVVersionProblem::Failed, SystemError());
    return;
  }
  struct stat info {};
  if (fstat(in.Fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (!MakeFolder()) return;
  // A copy left by a save that was cut off is of no use.
  RemoveStaleTempFiles(FFolder + PendingName);
  try {
    FPending = std::make_unique<TQVTempFile>(FFolder + PendingName, 0600);
    const TFileSum sum = CopyAndSum(in.Fd, FPending->Fd());
    FPending->Commit();
    FSize = sum.Size;
    FCrc = sum.Crc;
  } catch (const EQVError& error) {
    FPending.reset();
    Fail(TQVVersionProblem::Failed, error.what());
    return;
  } catch (const std::bad_alloc&) {
    FPending.reset();
    Fail(TQVVersionProblem::Failed, std::strerror(ENOMEM));
    return;
  } catch (const std::exception& error) {
    FPending.reset();
    Fail(TQVVersionProblem::Failed, error.what());
    return;
  }
  // The time the version was saved; a time no name can hold becomes now.
  FTime = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  if (VersionFileName(FTime).empty()) FTime = static_cast<std::int64_t>(std::time(nullptr)) * 1000;
}

TQVVersionKeeper::~TQVVersionKeeper() = default;

bool TQVVersionKeeper::MakeFolder() {
  FFolder = VersionsFolderOfDocument(FDocument);
  // The versions hold the user's notes: for the user's eyes only.
  std::error_code error;
  CreatePrivateFolders(FFolder, error);
  // Without its final "/", or lstat would follow a link.
  const std::string folder = FFolder.substr(0, FFolder.size() - 1);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) {
    Fail(TQVVersionProblem::Failed, error ? error.message() : SystemError());
    return false;
  }
  // Something else in its place, or a folder of another user.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    Fail(TQVVersionProblem::ForeignFolder, "");
    return false;
  }
  return true;
}

void TQVVersionKeeper::Fail(TQVVersionProblem Problem, const std::string& Detail) {
  FProblem = Problem;
  FDetail = Detail;
}

void TQVVersionKeeper::Commit(std::size_t SavedNotes) {
  Finish(true, SavedNotes);
}

void TQVVersionKeeper::CommitOther() {
  Finish(false, 0);
}

void TQVVersionKeeper::Finish(bool Document, std::size_t SavedNotes) {
  if (FKeep <= 0 || FDocument.empty() || FProblem != TQVVersionProblem::None) return;
  // A first save: the index remembers what it wrote, so the next save's copy needs no check.
  if (FFolder.empty() && !MakeFolder()) return;
  try {
    TQVVersionIndex index = ReadIndex(FFolder);
    TFileSum now;
    const bool known = SumOfFile(FDocument, now);
    if (FPending) {
      const std::string pending = FPending->Path();
      // Saved without a change: the previous version is the file itself.
      bool keep = !(known && now == TFileSum{FSize, FCrc} && SameBytes(pending, FDocument));
      const std::vector<TEntry> entries = Entries(FFolder);
      if (keep && !entries.empty() && entries.front().Size == FSize &&
          SameBytes(pending, FFolder + entries.front().Name))
        keep = false; // the newest version already holds it
      std::int64_t notes = -1;
      if (keep) {
        if (index.HasSaved && TFileSum{index.SavedSize, index.SavedCrc} == TFileSum{FSize, FCrc}) {
          // Byte for byte what the last save wrote and read back.
          FVerified = true;
          notes = index.SavedNotes;
        } else {
          try {
            notes = static_cast<std::int64_t>(LoadAndCount(pending));
            FVerified = true;
          } catch (const std::exception&) {
            // Kept all the same: a damaged file may be all that is left of some notes.
          }
        }
      }
      int serial = 1;
      for (; keep && serial <= MaxVersionSerial; ++serial) {
        const std::string name = VersionFileName(FTime, serial);
        struct stat info {};
        if (lstat((FFolder + name).c_str(), &info) == 0) {
          if (SameBytes(pending, FFolder + name)) keep = false;
          continue;
        }
        FPending->RenameTo(FFolder + name);
        SyncFolder(FFolder);
        FKept = FFolder + name;
        index.Notes[name] = notes;
        break;
      }
      FPending.reset();
      if (FKept.empty()) FVerified = false;
      if (!FKept.empty() && FVerified) {
        // Older versions beyond the number to keep go, now that a newer one is known to open.
        const TEntry kept{"", FTime, serial};
        const std::vector<TEntry> all = Entries(FFolder);
        for (std::size_t i = static_cast<std::size_t>(FKeep); i < all.size(); ++i)
          if (kept < all[i]) unlink((FFolder + all[i].Name).c_str());
      }
    }
    index.HasSaved = known && Document;
    if (index.HasSaved) {
      index.SavedSize = now.Size;
      index.SavedCrc = now.Crc;
      index.SavedNotes = static_cast<std::int64_t>(SavedNotes);
    }
    index.Document = Absolute(FDocument);
    // Only versions that are there.
    std::map<std::string, std::int64_t> notes;
    for (const TEntry& entry : Entries(FFolder)) {
      const auto found = index.Notes.find(entry.Name);
      if (found != index.Notes.end()) notes.insert(*found);
    }
    index.Notes = std::move(notes);
    WriteIndex(FFolder, index);
  } catch (const EQVError& error) {
    Fail(TQVVersionProblem::Failed, error.what());
  } catch (const std::bad_alloc&) {
    Fail(TQVVersionProblem::Failed, std::strerror(ENOMEM));
  } catch (const std::exception& error) {
    Fail(TQVVersionProblem::Failed, error.what());
  }
  FPending.reset();
}
