// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVFolderWriter.h"

#include "core/uQVError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folders deeper than this are reached by a relative name from the deepest one with a handle,
// so that a very deep tree does not run out of file handles.
constexpr std::size_t MaxHandleDepth = 64;
// What may wait for a worker: enough to keep them busy, little enough to stay small.
constexpr std::size_t MaxQueuedBytes = std::size_t(16) << 20;
constexpr std::size_t MaxQueuedFiles = 2048;

std::string ErrorText(int Error) {
  return std::strerror(Error);
}

// The first failure is the one reported; later ones are its consequences.
std::string WriteOne(const TQVWriterFolder& Folder, const std::string& Name,
                     std::string_view Data) {
  const std::string name = Folder.Name(Name);
  const int fd = ::openat(Folder.BaseFd(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  const auto path = [&] { return Folder.Path() + "/" + Name; };
  if (fd < 0) return "cannot create \"" + path() + "\": " + ErrorText(errno);
  while (!Data.empty()) {
    const ssize_t n = ::write(fd, Data.data(), Data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return "cannot write \"" + path() + "\": " + ErrorText(error);
    }
    Data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return "cannot write \"" + path() + "\": " + ErrorText(errno);
  return {};
}

} // namespace

TQVWriterFolder::TQVWriterFolder(int Fd, std::string Path, std::size_t Depth,
                                 std::shared_ptr<const TQVWriterFolder> Anchor,
                                 std::string Relative)
    : FFd(Fd), FPath(std::move(Path)), FDepth(Depth), FAnchor(std::move(Anchor)),
      FRelative(std::move(Relative)) {}

TQVWriterFolder::~TQVWriterFolder() {
  if (FFd >= 0) ::close(FFd);
}

TQVFolderWriter::TQVFolderWriter(const std::string& Root, unsigned Workers) {
  // A real handle, not a path handle: the final sync needs one.
  const int fd = ::open(Root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw EQVError("cannot open the folder \"" + Root + "\": " + ErrorText(errno));
  FRoot = std::make_shared<TQVWriterFolder>(fd, Root, 0, nullptr, std::string());
  Workers = std::max(Workers, 1u);
  for (unsigned i = 0; i < Workers; ++i)
    FWorkers.emplace_back([this] { Run(); });
}

TQVFolderWriter::~TQVFolderWriter() {
  Stop();
}

void TQVFolderWriter::Stop() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
    FQueue.clear();
    FQueuedBytes = 0;
  }
  FWork.notify_all();
  FRoom.notify_all();
  for (std::thread& worker : FWorkers)
    if (worker.joinable()) worker.join();
  FWorkers.clear();
}

void TQVFolderWriter::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWork.wait(lock, [this] { return FStop || !FQueue.empty(); });
    if (FStop) return;
    TJob job = std::move(FQueue.front());
    FQueue.pop_front();
    FQueuedBytes -= job.Data.size();
    ++FBusy;
    lock.unlock();
    FRoom.notify_one();
    std::string error = WriteOne(*job.Folder, job.Name, job.Data);
    job = TJob(); // the folder's handle may close here, outside the lock
    lock.lock();
    --FBusy;
    const bool failed = !error.empty() && FError.empty();
    if (failed) {
      FError = std::move(error);
      // Nothing more is worth writing: the files are written as a whole or not at all.
      FQueue.clear();
      FQueuedBytes = 0;
    }
    if (failed || (FQueue.empty() && FBusy == 0)) FRoom.notify_all();
  }
}

void TQVFolderWriter::ThrowFailure() {
  std::string error;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    error = FError;
  }
  if (!error.empty()) throw EQVError(error);
}

TQVFolder TQVFolderWriter::MakeFolder(const TQVFolder& Parent, const std::string& Name) {
  const std::string name = Parent->Name(Name);
  std::string path = Parent->Path() + "/" + Name;
  if (::mkdirat(Parent->BaseFd(), name.c_str(), 0777) != 0)
    throw EQVError("cannot create the folder \"" + path + "\": " + ErrorText(errno));
  const std::size_t depth = Parent->Depth() + 1;
  if (depth > MaxHandleDepth) {
    const TQVFolder anchor = Parent->FFd >= 0 ? Parent : Parent->FAnchor;
    return std::make_shared<TQVWriterFolder>(-1, std::move(path), depth, anchor, name + "/");
  }
  const int fd =
      ::openat(Parent->BaseFd(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw EQVError("cannot open the folder \"" + path + "\": " + ErrorText(errno));
  return std::make_shared<TQVWriterFolder>(fd, std::move(path), depth, nullptr, std::string());
}

void TQVFolderWriter::WriteFile(const TQVFolder& Folder, std::string Name, std::string Data) {
  {
    std::unique_lock<std::mutex> lock(FLock);
    FRoom.wait(lock, [this] {
      return !FError.empty() || FStop ||
             (FQueue.size() < MaxQueuedFiles && FQueuedBytes < MaxQueuedBytes);
    });
    if (FError.empty() && !FStop) {
      FQueuedBytes += Data.size();
      FQueue.push_back({Folder, std::move(Name), std::move(Data)});
    }
  }
  FWork.notify_one();
  ThrowFailure();
}

void TQVFolderWriter::Finish() {
  {
    std::unique_lock<std::mutex> lock(FLock);
    FRoom.wait(lock, [this] { return !FError.empty() || (FQueue.empty() && FBusy == 0); });
  }
  Stop();
  ThrowFailure();
  // One sync of the file system instead of one per file: a sync per file costs a journal
  // commit each, and what matters is only that all of it is on disk before it is put in place.
  if (::syncfs(FRoot->FFd) != 0)
    throw EQVError("cannot write \"" + FRoot->Path() + "\" to disk: " + ErrorText(errno));
}
