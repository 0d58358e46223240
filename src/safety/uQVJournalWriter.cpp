// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVJournalWriter.h"

#include "core/uQVError.h"
#include "core/uQVFd.h"
#include "model/uQVPrivateFolder.h"
#include "safety/uQVJournalRestore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The write every journal write goes through, shared by all writers in the process.
// SetWriteFunction replaces it, and passing nullptr puts pwrite back.
TQVJournalWriter::TWriteFunction WriteFunction = &::pwrite;

// Reads errno, so callers take it before any other call that may overwrite it. For example, Create
// takes the reason before close and unlink.
std::string SystemError() {
  return std::strerror(errno);
}

// Writes all of Bytes at Offset, resuming after short writes. For example, 10 bytes written as 6
// and then 4 go to Offset and Offset+6. A write that returns 0 is reported as ENOSPC, so
// SystemError still gives a reason.
bool WriteAt(int Fd, std::string_view Bytes, off_t Offset) {
  const char* p = Bytes.data();
  std::size_t left = Bytes.size();
  while (left > 0) {
    const ssize_t written = WriteFunction(Fd, p, left, Offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    p += written;
    left -= static_cast<std::size_t>(written);
    Offset += written;
  }
  return true;
}

// Syncs the folder so that a rename into it is durable. If the folder cannot be opened, nothing is
// done.
void SyncFolder(const std::string& Folder) {
  const int fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Device, inode, size and modification time in nanoseconds must all match. For example, 1 s and 5
// ns compares as 1000000005. An unknown stamp never matches, so its base always reads as Changed.
bool SameFile(const struct stat& Info, const TQVJournalFileStamp& Stamp) {
  return Stamp.Known && static_cast<std::uint64_t>(Info.st_dev) == Stamp.Device &&
         static_cast<std::uint64_t>(Info.st_ino) == Stamp.Inode &&
         static_cast<std::uint64_t>(Info.st_size) == Stamp.Size &&
         static_cast<std::int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec ==
             Stamp.ModifiedNs;
}

// Changed stops the journal until the next Begin. Failed is a read error that is reported through
// Fail and retried later.
enum class TBaseResult { Ok, Changed, Failed };

// Reads the document file for the base, checking before and after that it is still the file
// as it was loaded: a file another program replaced or rewrote since is no base for changes
// made to what was loaded.
TBaseResult ReadBase(const TQVJournalHeader& Header, std::string& Bytes, std::string& Error) {
  const int fd = open(Header.Document.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened, for example one removed since loading, counts as changed rather
  // than as a failure.
  if (fd < 0) return TBaseResult::Changed;
  const TQVFd closer(fd);
  struct stat before {};
  if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) || !SameFile(before, Header.File))
    return TBaseResult::Changed;
  try {
    // The size comes from the first fstat. A size too large to hold is reported and not thrown.
    Bytes.resize(static_cast<std::size_t>(before.st_size));
  } catch (const std::bad_alloc&) {
    Error = "there is not enough memory";
    return TBaseResult::Failed;
  }
  std::size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t got = read(fd, Bytes.data() + done, Bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Error = SystemError();
      return TBaseResult::Failed;
    }
    // The file ended before the size fstat gave, so it shrank while being read.
    if (got == 0) return TBaseResult::Changed;
    done += static_cast<std::size_t>(got);
  }
  struct stat after {};
  // The second check catches a rewrite that happened during the read.
  if (fstat(fd, &after) != 0 || !SameFile(after, Header.File)) return TBaseResult::Changed;
  return TBaseResult::Ok;
}

// Each byte other than a letter, digit, '.' or '_' becomes '_', so "my-host" becomes "my_host".
// This leaves '-' free to separate the fields of the journal name. An empty result becomes "host".
std::string SafeName(const std::string& Text) {
  std::string name;
  for (const char c : Text)
    name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_') ? c : '_';
  return name.empty() ? "host" : name;
}

} // namespace

// For host "box", pid 42 and start 1234, the name is "box-42-1234.journal".
std::string OwnJournalName() {
  const TQVProcessIdentity self = ThisProcess();
  return SafeName(self.Host) + "-" + std::to_string(self.Pid) + "-" + std::to_string(self.Start) +
         ".journal";
}

void TQVJournalWriter::SetWriteFunction(TWriteFunction Function) {
  WriteFunction = Function ? Function : &::pwrite;
}

// FThread is declared last, so every other member is initialised before Run starts.
TQVJournalWriter::TQVJournalWriter(std::string Folder, std::string Name)
    : FFolder(std::move(Folder)), FName(std::move(Name)) {
  FThread = std::thread([this] { Run(); });
}

// Run returns only once the queue is empty, so jobs already posted finish first. The file is
// closed after the join, when the thread no longer uses FFd.
TQVJournalWriter::~TQVJournalWriter() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStop = true;
  }
  FWake.notify_all();
  FThread.join();
  CloseFile();
}

void TQVJournalWriter::Post(TJob Job) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Each job is stamped with the generation current when it was posted. A later Remove bumps the
    // generation, which marks the job as cancelled.
    Job.Generation = FGeneration.load();
    FJobs.push_back(std::move(Job));
  }
  FWake.notify_all();
}

void TQVJournalWriter::Begin(const TQVJournalHeader& Header) {
  TJob job(TJob::Begin);
  job.Header = Header;
  Post(std::move(job));
}

void TQVJournalWriter::Append(std::unique_ptr<pugi::xml_document> Records) {
  TJob job(TJob::Append);
  job.Records = std::move(Records);
  Post(std::move(job));
}

void TQVJournalWriter::Commit(const TQVJournalCommit& Commit) {
  TJob job(TJob::Commit);
  job.CommitData = Commit;
  Post(std::move(job));
}

void TQVJournalWriter::Remove() {
  {
    // Nothing waiting matters any more, and whatever runs stops at its next look.
    std::lock_guard<std::mutex> lock(FMutex);
    // Retire jobs are kept so that the Remove job still unlinks the journals they name.
    ++FGeneration;
    FJobs.erase(std::remove_if(FJobs.begin(), FJobs.end(),
                               [](const TJob& Job) { return Job.Kind != TJob::Retire; }),
                FJobs.end());
  }
  // Gone at once: a program ended right after a save leaves no work that was saved. The job
  // removes it again should a write under way have renamed its new version into place.
  unlink(Path().c_str());
  // Posted after the bump, so this job carries the new generation.
  Post(TJob(TJob::Remove));
}

void TQVJournalWriter::Retire(const std::string& Path) {
  TJob job(TJob::Retire);
  job.Path = Path;
  Post(std::move(job));
}

void TQVJournalWriter::Wait() {
  std::unique_lock<std::mutex> lock(FMutex);
  // FDone is signalled after every job, so this wakes once the queue has drained and no job is
  // running.
  FDone.wait(lock, [this] { return FJobs.empty() && !FWorking; });
}

bool TQVJournalWriter::Idle() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FJobs.empty() && !FWorking;
}

std::size_t TQVJournalWriter::Queued() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FJobs.size();
}

bool TQVJournalWriter::TakeBaseFailed() {
  // The flag is read and cleared in one step, so a failure is reported once.
  return FBaseFailed.exchange(false);
}

std::string TQVJournalWriter::TakeError() {
  std::lock_guard<std::mutex> lock(FMutex);
  return std::exchange(FError, std::string());
}

void TQVJournalWriter::Run() {
  for (;;) {
    // TJob has no default constructor. The move below replaces this placeholder.
    TJob job(TJob::Remove);
    {
      std::unique_lock<std::mutex> lock(FMutex);
      FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
      // After FStop is set, this returns only when no job is left.
      if (FJobs.empty()) return;
      job = std::move(FJobs.front());
      FJobs.pop_front();
      FWorking = true;
    }
    // Remove and Retire run even when cancelled. Begin, Append and Commit posted before a Remove
    // are skipped.
    if (job.Kind == TJob::Remove || job.Kind == TJob::Retire || !Cancelled(job.Generation)) {
      try {
        Handle(job);
      } catch (const std::exception& error) {
        // An exception, such as one from encoding, becomes the reported error, and the thread
        // keeps serving jobs.
        Fail(error.what());
      }
    }
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FWorking = false;
    }
    FDone.notify_all();
  }
}

void TQVJournalWriter::Handle(TJob& Job) {
  switch (Job.Kind) {
  case TJob::Begin:
    CloseFile();
    FUnwritten.clear();
    FRecordBytes = FCompacted = 0;
    FCommitted = false;
    FHeader = Job.Header;
    // Blocks are numbered from the header (0) and the base.
    FNextBlock = FHeader.HasBase ? 2 : 1;
    FState = TState::Pending;
    // If the base changed, the state becomes Failed. If the file could not be made, it stays
    // Pending and the next Commit tries again.
    Create(Job.Generation);
    return;
  case TJob::Append:
    if (FState != TState::Pending && FState != TState::Open) return;
    // Blocks are numbered when queued, including while Pending, so they keep their order when
    // written later.
    FUnwritten.push_back(EncodeJournalBlock(
        TQVJournalBlock::Records, CompressJournalXml(*Job.Records), FHeader.Key, FNextBlock++));
    // Counts encoded record bytes toward the compaction threshold.
    FRecordBytes += FUnwritten.back().size();
    Job.Records.reset();
    // While Pending, blocks wait in FUnwritten until a commit creates the file. Appends are
    // written but not synced.
    if (FState == TState::Open) Flush(false);
    return;
  case TJob::Commit:
    if (FState != TState::Pending && FState != TState::Open) return;
    FUnwritten.push_back(EncodeJournalBlock(
        TQVJournalBlock::Commit, EncodeJournalCommit(Job.CommitData), FHeader.Key, FNextBlock++));
    // A journal still Pending is created now, so the file first appears with a commit to follow.
    if (FState == TState::Pending && !Create(Job.Generation)) return;
    // On failure the blocks stay in FUnwritten and are written with the next commit.
    if (FState != TState::Open || !Flush(true)) return;
    FCommitted = true;
    // Journals taken over are removed only after this journal's commit is on disk. Their work is
    // therefore always on disk in at least one file.
    for (const std::string& path : FRetired)
      unlink(path.c_str());
    FRetired.clear();
    // Both limits must be passed. For example, with the default 8 MiB and 5 MiB left by the last
    // compaction, compaction waits until the records exceed 10 MiB.
    if (FRecordBytes > FCompactAt && FRecordBytes > 2 * FCompacted) Compact();
    return;
  case TJob::Remove:
    CloseFile();
    unlink(Path().c_str());
    unlink((FFolder + "." + FName + ".tmp").c_str());
    for (const std::string& path : FRetired)
      unlink(path.c_str());
    FRetired.clear();
    FUnwritten.clear();
    FState = TState::None;
    FCommitted = false;
    // Nothing is sealed until the next journal begins: its key is not kept.
    FHeader = {};
    return;
  // Kept until the next commit or Remove.
  case TJob::Retire:
    FRetired.push_back(Job.Path);
    return;
  }
}

bool TQVJournalWriter::Create(unsigned Generation) {
  std::error_code error;
  // A folder that cannot be made shows up below as the open failing.
  CreatePrivateFolders(FFolder, error);
  std::string bytes(JournalMagic);
  bytes += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(FHeader));
  if (FHeader.HasBase) {
    std::string base, problem;
    switch (ReadBase(FHeader, base, problem)) {
    case TBaseResult::Ok:
      break;
    // The base is no longer the loaded file. Queued blocks are dropped and nothing more is written
    // until the next Begin.
    case TBaseResult::Changed:
      FState = TState::Failed;
      FUnwritten.clear();
      FBaseFailed = true;
      return false;
    case TBaseResult::Failed:
      // The state stays Pending, so the next commit reads the base again.
      Fail("the document file could not be read (" + problem + ")");
      return false;
    }
    // A Remove during a slow read abandons the journal before anything is written.
    if (Cancelled(Generation)) return false;
    bytes += EncodeJournalBlock(TQVJournalBlock::Base, base);
  }
  const std::string temp = FFolder + "." + FName + ".tmp";
  // The header and base are written in full before the rename, so the journal path never holds
  // half a start. A symbolic link at the temporary path makes open fail rather than be followed.
  const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Fail("the recovery folder " + FFolder + " takes no file (" + SystemError() + ")");
    return false;
  }
  if (!WriteAt(fd, bytes, 0) || fsync(fd) != 0 || Cancelled(Generation) ||
      rename(temp.c_str(), Path().c_str()) != 0) {
    const std::string reason = SystemError();
    close(fd);
    unlink(temp.c_str());
    // A create that a Remove cancelled fails silently.
    if (!Cancelled(Generation)) Fail(reason);
    return false;
  }
  SyncFolder(FFolder);
  // After the rename, this descriptor is the journal's, and later blocks are written through it.
  FFd = fd;
  // FGood is always the end of the last complete block. Later blocks are written there and
  // truncation goes back to it.
  FGood = static_cast<off_t>(bytes.size());
  FState = TState::Open;
  return true;
}

bool TQVJournalWriter::Flush(bool Sync) {
  while (!FUnwritten.empty()) {
    // A block is dropped from FUnwritten only after it is fully written, so a failed block is
    // retried whole.
    if (!WriteAt(FFd, FUnwritten.front(), FGood)) {
      const std::string reason = SystemError();
      // What follows the last complete block must not look like a block.
      if (ftruncate(FFd, FGood) != 0) {
      }
      Fail(reason);
      return false;
    }
    FGood += static_cast<off_t>(FUnwritten.front().size());
    FUnwritten.pop_front();
  }
  if (Sync && fsync(FFd) != 0) {
    Fail(SystemError());
    return false;
  }
  // After a success, the next failure is reported again.
  FErrorTold = false;
  return true;
}

void TQVJournalWriter::Compact() {
  // Every note's latest record in one block: the journal shrinks to the size of what it
  // holds. Written beside the journal and renamed over it; a failure leaves it as it was.
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(FGood));
    // The journal is read back through its own descriptor up to the last complete block. A short
    // read abandons the compaction.
    if (pread(FFd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return;
    const TQVJournalContents contents = ReadJournal(bytes, FHeader.Key);
    // Without a commit there is nothing to merge. A locked journal is left as it is.
    if (contents.Commits == 0 || contents.Locked) return;
    const TQVJournalState state(contents);
    std::string compact(JournalMagic);
    compact += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(contents.Header));
    // Numbering follows the same scheme as Begin: header 0, then the base, then the records.
    std::size_t number = 1;
    if (contents.Header.HasBase) {
      compact += EncodeJournalBlock(TQVJournalBlock::Base, contents.Base);
      ++number;
    }
    const std::string records = EncodeJournalBlock(
        TQVJournalBlock::Records, CompressJournalXml(*state.Merged()), FHeader.Key, number++);
    compact += records;
    // The last commit closes the merged records.
    compact += EncodeJournalBlock(TQVJournalBlock::Commit, EncodeJournalCommit(contents.Commit),
                                  FHeader.Key, number++);
    const std::string temp = FFolder + "." + FName + ".tmp";
    const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    if (!WriteAt(fd, compact, 0) || fsync(fd) != 0 || rename(temp.c_str(), Path().c_str()) != 0) {
      close(fd);
      unlink(temp.c_str());
      return;
    }
    SyncFolder(FFolder);
    // The old descriptor refers to the replaced file, so it is closed and the new one takes its
    // place.
    CloseFile();
    FFd = fd;
    FGood = static_cast<off_t>(compact.size());
    FNextBlock = number;
    // The threshold now counts from the merged size, which is why the next compaction waits for
    // twice this size.
    FRecordBytes = FCompacted = records.size();
  } catch (const std::exception&) {
    // The journal stays as it is.
  }
}

void TQVJournalWriter::CloseFile() {
  if (FFd >= 0) close(FFd);
  FFd = -1;
  FGood = 0;
}

void TQVJournalWriter::Fail(const std::string& What) {
  std::lock_guard<std::mutex> lock(FMutex);
  // Only the first failure since the last successful flush is kept. Later ones are dropped until
  // Flush clears FErrorTold.
  if (FErrorTold) return;
  FErrorTold = true;
  FError = What;
}
