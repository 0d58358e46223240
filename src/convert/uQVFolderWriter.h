// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fills a new folder with many small files quickly: the caller makes the folders and hands over
// each file's bytes; worker threads create and write the files, so that the time the file
// system takes for each file overlaps with the caller's work. Files
// are created relative to an open handle of their folder, never by a full path resolved anew.
// Files and folders get the modes the user's umask leaves. What is queued is bounded in bytes and
// in files. Nothing is synced per file: Finish syncs once, so that whatever is renamed into place
// afterwards is complete on disk.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A folder inside the one being filled. Shared by the files queued in it; closed with the last.
class TQVWriterFolder {
public:
  TQVWriterFolder(int Fd, std::string Path, std::size_t Depth,
                  std::shared_ptr<const TQVWriterFolder> Anchor, std::string Relative);
  ~TQVWriterFolder();
  TQVWriterFolder(const TQVWriterFolder&) = delete;
  TQVWriterFolder& operator=(const TQVWriterFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // The handle a name inside this folder is resolved from, and the name's prefix there.
  int BaseFd() const { return FFd >= 0 ? FFd : FAnchor->FFd; }
  std::string Name(const std::string& Name) const { return FRelative + Name; }
  std::size_t Depth() const { return FDepth; }

private:
  friend class TQVFolderWriter;
  int FFd;                                        // own handle, or -1 deep down
  std::string FPath;                              // for messages
  std::size_t FDepth;                             // 0 for the folder being filled
  std::shared_ptr<const TQVWriterFolder> FAnchor; // the nearest folder above with a handle
  std::string FRelative;                          // from the anchor, ending in "/", or empty
};

using TQVFolder = std::shared_ptr<const TQVWriterFolder>;

class TQVFolderWriter {
public:
  // Root is an existing, empty folder. One worker overlaps the file system's time with the
  // caller's; more only queued up on the folder's lock when measured on two cores (to disk and
  // to memory), so more are for callers that have measured a gain.
  explicit TQVFolderWriter(const std::string& Root, unsigned Workers = 1);
  // Drops what is still queued and waits for the workers.
  ~TQVFolderWriter();
  TQVFolderWriter(const TQVFolderWriter&) = delete;
  TQVFolderWriter& operator=(const TQVFolderWriter&) = delete;

  const TQVFolder& Root() const { return FRoot; }
  // Makes the folder Name inside Parent, on the caller's thread. Throws EQVError.
  TQVFolder MakeFolder(const TQVFolder& Parent, const std::string& Name);
  // Queues a new file (it must not exist yet); waits while too much is queued. Throws EQVError
  // with the first failure of a worker.
  void WriteFile(const TQVFolder& Folder, std::string Name, std::string Data);
  // Waits until every queued file is written, then flushes what was written to disk. Throws
  // EQVError with the first failure.
  void Finish();

private:
  struct TJob {
    TQVFolder Folder;
    std::string Name, Data;
  };
  TQVFolder FRoot;
  std::mutex FLock;
  std::condition_variable FWork, FRoom;
  std::deque<TJob> FQueue;
  std::size_t FQueuedBytes = 0;
  std::size_t FBusy = 0;
  bool FStop = false;
  std::string FError; // the first failure
  std::vector<std::thread> FWorkers;

  void Run();
  void Stop();
  void ThrowFailure();
};
