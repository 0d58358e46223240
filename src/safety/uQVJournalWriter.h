// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes this program's recovery journal on a thread of its own, so that packing and writing
// never hold up the user. The user-interface thread hands over what it copied; the writer
// turns it into blocks, appends them and makes each commit durable. A new journal and a
// compacted one are written beside the old and renamed over it.
//
// A failure to write (a full disk) is told once through TakeError; what could not be written
// is kept and written with the next commit, so the journal never misses a change it once had
// to hold. Until then the journal on disk stays as its last complete commit left it.

#include "safety/uQVJournalFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class TQVJournalWriter {
public:
  // The journal is Folder + Name; Folder is made when the journal first needs it.
  TQVJournalWriter(std::string Folder, std::string Name);
  // Finishes what was handed over, then stops.
  ~TQVJournalWriter();
  TQVJournalWriter(const TQVJournalWriter&) = delete;
  TQVJournalWriter& operator=(const TQVJournalWriter&) = delete;

  // Starts the journal anew. With a base, the file Header.Document is copied into it, unless
  // it is no longer the file Header.File describes: then BaseFailed, and nothing is written
  // until the next Begin.
  void Begin(const TQVJournalHeader& Header);
  // A block of records (a "Records" element holding them).
  void Append(std::unique_ptr<pugi::xml_document> Records);
  // Closes the records appended since the last commit; durable once written.
  void Commit(const TQVJournalCommit& Commit);
  // Removes the journal, at once; what was handed over and not written is dropped.
  void Remove();
  // Removes the journal Path (one this program took over) once the next commit is on disk,
  // or with Remove.
  void Retire(const std::string& Path);
  // Waits until everything handed over is done.
  void Wait();

  // Nothing handed over is waiting or being written.
  bool Idle() const;
  // How many pieces wait to be written.
  std::size_t Queued() const;
  // The base could not be taken (the file changed since it was loaded, or went away); cleared
  // by reading it.
  bool TakeBaseFailed();
  // A failure not reported yet, or empty; cleared by reading it.
  std::string TakeError();
  // Whether the journal file exists with at least one commit.
  bool Committed() const { return FCommitted; }
  std::string Path() const { return FFolder + FName; }

  // Compacts the journal once its blocks of records exceed this many bytes (and twice what
  // the last compaction left).
  void SetCompactAt(std::size_t Bytes) { FCompactAt = Bytes; }
  // Tests put a failing write here.
  using TWriteFunction = ssize_t (*)(int Fd, const void* Data, std::size_t Size, off_t Offset);
  static void SetWriteFunction(TWriteFunction Function);

private:
  struct TJob {
    enum TKind { Begin, Append, Commit, Remove, Retire };
    explicit TJob(TKind Kind) : Kind(Kind) {}
    TKind Kind;
    unsigned Generation = 0;
    TQVJournalHeader Header;
    std::unique_ptr<pugi::xml_document> Records;
    TQVJournalCommit CommitData;
    std::string Path;
  };

  const std::string FFolder, FName;
  mutable std::mutex FMutex;
  std::condition_variable FWake, FDone;
  std::deque<TJob> FJobs;
  bool FWorking = false, FStop = false;
  std::atomic<unsigned> FGeneration{0};
  std::atomic<bool> FBaseFailed{false}, FCommitted{false};
  std::string FError;
  std::size_t FCompactAt = std::size_t(8) << 20;

  // The writer's own state (its thread only).
  enum class TState { None, Pending, Open, Failed } FState = TState::None;
  TQVJournalHeader FHeader;
  int FFd = -1;
  off_t FGood = 0;
  std::deque<std::string> FUnwritten;
  std::vector<std::string> FRetired;
  std::size_t FRecordBytes = 0, FCompacted = 0;
  // The number the next block gets (a protected journal binds each block to it).
  std::size_t FNextBlock = 1;
  bool FErrorTold = false;

  std::thread FThread;

  void Post(TJob Job);
  void Run();
  void Handle(TJob& Job);
  // Creates the journal with its header and base; false when it could not (yet).
  bool Create(unsigned Generation);
  // Writes what is unwritten; with Sync, makes it durable. False on a failure.
  bool Flush(bool Sync);
  void Compact();
  void CloseFile();
  void Fail(const std::string& What);
  bool Cancelled(unsigned Generation) const { return Generation != FGeneration.load(); }
};

// This program's journal's file name in the recovery folder.
std::string OwnJournalName();
