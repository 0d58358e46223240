// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVPieceWriter.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uQVBaseData.h"
#include "model/uQVPiecePacker.h"
#include "model/uQVWritePass.h"
#include "model/uQVXmlWriter.h"
#include "model/uQVZlib.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <zlib.h>

namespace {

constexpr std::size_t DefaultPieceSize = std::size_t(128) << 10;
std::size_t PieceSize = DefaultPieceSize;

// ---------------------------------------------------------------------------------------------
// The document as a sequence of tags: a start tag for an object with children (its end tag
// follows them), an empty element for one without. Layout and other elements an object writes
// for itself belong to its own tag.

enum class TTagKind : std::uint8_t { Start, Empty, End };

struct TTag {
  TQVBaseData* Object = nullptr;
  std::uint32_t Level = 0;
  TTagKind Kind = TTagKind::Start;
};

class TTagWalk {
public:
  explicit TTagWalk(TQVBaseData& Top) : FTop(&Top) {}
  bool Next(TTag& Tag) {
    if (!FStarted) {
      FStarted = true;
      return Enter(FTop, 0, Tag);
    }
    if (FOpen.empty()) return false;
    TFrame& frame = FOpen.back();
    if (frame.Next >= frame.Object->Children.Count()) {
      TQVBaseData* object = frame.Object;
      FOpen.pop_back();
      Tag = {object, static_cast<std::uint32_t>(FOpen.size()), TTagKind::End};
      return true;
    }
    PrefetchSiblings(frame.Object->Children, frame.Next);
    TQVBaseData* child = frame.Object->Children[frame.Next++];
    return Enter(child, static_cast<std::uint32_t>(FOpen.size()), Tag);
  }

  // Where Tag, just given by Next or Seek, stands: the index of it and of each element around
  // it among its siblings, outermost first. Empty for an end tag.
  std::vector<std::uint32_t> Path(const TTag& Tag) const {
    std::vector<std::uint32_t> path;
    if (Tag.Kind == TTagKind::End) return path;
    const std::size_t around = FOpen.size() - (Tag.Kind == TTagKind::Start ? 1 : 0);
    for (std::size_t i = 0; i < around; ++i)
      path.push_back(static_cast<std::uint32_t>(FOpen[i].Next - 1));
    return path;
  }
  // Goes to the element at Path, found by following only the lists as they are now; false
  // unless it is Expected (compared as a number: it may be gone) at that level. Tag is then
  // its tag, as Next would have given it.
  bool Seek(const std::vector<std::uint32_t>& Path, std::uintptr_t Expected, TTag& Tag) {
    if (Path.empty()) return false;
    std::vector<TFrame> open;
    TQVBaseData* object = FTop;
    for (const std::uint32_t index : Path) {
      if (index >= object->Children.Count()) return false;
      open.push_back({object, std::size_t(index) + 1});
      object = object->Children[index];
    }
    if (reinterpret_cast<std::uintptr_t>(object) != Expected) return false;
    FOpen = std::move(open);
    FStarted = true;
    return Enter(object, static_cast<std::uint32_t>(FOpen.size()), Tag);
  }
  // The names of the elements open before Tag, just given by Next or Seek; the top's is TopName.
  void OpenNames(const TTag& Tag, const char* TopName, std::vector<const char*>& Names) const {
    Names.clear();
    const std::size_t around = FOpen.size() - (Tag.Kind == TTagKind::Start ? 1 : 0);
    for (std::size_t i = 0; i < around; ++i)
      Names.push_back(FOpen[i].Object == FTop ? TopName : FOpen[i].Object->TagName);
  }
  // Nothing more to give.
  void Stop() {
    FStarted = true;
    FOpen.clear();
  }

private:
  struct TFrame {
    TQVBaseData* Object;
    std::size_t Next;
  };
  TQVBaseData* FTop;
  bool FStarted = false;
  std::vector<TFrame> FOpen;

  bool Enter(TQVBaseData* Object, std::uint32_t Level, TTag& Tag) {
    if (Object->Children.Empty()) {
      Tag = {Object, Level, TTagKind::Empty};
    } else {
      PrefetchSiblings(Object->Children, 0);
      FOpen.push_back({Object, 0});
      Tag = {Object, Level, TTagKind::Start};
    }
    return true;
  }
};

std::uint64_t Mix(std::uint64_t Hash, std::uint64_t Value) {
  std::uint64_t z = Hash + Value + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t Bits(double Value) {
  std::uint64_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  return bits;
}

std::uint64_t TextHash(const std::string& Text) {
  return std::hash<std::string_view>{}(Text);
}

// What a tag's text is made of, as far as the objects tell: which object, where, and the values
// its element is written from. A parameter's value is known by its revision, new with every
// value set.
std::uint64_t TagHash(const TTag& Tag, bool WithIDs) {
  const TQVBaseData& object = *Tag.Object;
  std::uint64_t hash = Mix(reinterpret_cast<std::uintptr_t>(Tag.Object), Tag.Level);
  hash = Mix(hash, static_cast<std::uint64_t>(Tag.Kind));
  hash = Mix(hash, reinterpret_cast<std::uintptr_t>(object.TagName));
  if (Tag.Kind == TTagKind::End) return hash;
  hash = Mix(hash, WithIDs ? static_cast<std::uint32_t>(object.ID) : 0x1D5u);
  if (object.IsItem()) {
    const auto& item = static_cast<const TQVBaseItem&>(object);
    hash = Mix(hash, Bits(item.CreateDate));
    hash = Mix(hash, Bits(item.ChangeDate));
    const TXFont& font = item.Layout.Font;
    hash = Mix(hash, TextHash(font.Name));
    hash = Mix(hash, static_cast<std::uint32_t>(font.Size));
    hash = Mix(hash, static_cast<std::uint32_t>(font.Color));
    hash = Mix(hash, (font.Style.Bold ? 1u : 0u) | (font.Style.Italic ? 2u : 0u) |
                         (font.Style.Underline ? 4u : 0u) | (font.Style.Strikeout ? 8u : 0u));
    hash = Mix(hash, static_cast<std::uint32_t>(item.Layout.IconIndex));
  } else if (object.IsParameterLike() && !object.IsList()) {
    const auto& parameter = static_cast<const TQVParameter&>(object);
    hash = Mix(hash, parameter.Revision);
    hash = Mix(hash, TextHash(parameter.Name));
  }
  return hash;
}

// A run may begin only below the document's first two levels: the document element and the
// notes' root, whose attributes count what the whole document holds, stay in the first run,
// which is always made anew.
constexpr std::uint32_t FirstCutLevel = 2;

// ---------------------------------------------------------------------------------------------
// Runs are packed on worker threads, as many as there are cores; without threads (none could
// be started) on the caller's.

// Reads Size bytes at Offset; false when the file gives fewer.
bool ReadAt(int Fd, unsigned char* Data, std::size_t Size, std::uint64_t Offset) {
  while (Size > 0) {
    const ssize_t got = pread(Fd, Data, Size, static_cast<off_t>(Offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    Data += got;
    Size -= static_cast<std::size_t>(got);
    Offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

// A run made anew is packed and read back; a run of the previous file is read from it and
// checked against its CRC-32. Either way the notes and parameters its objects hold now are
// taken, to be compared with what the file gives back.
struct TJob {
  // The notes and parameters of the run, in document order.
  std::vector<const TQVBaseData*> Objects;
  TQVContentDigest Expected;
  // A run made anew.
  TQVPieceText Text;
  TQVPackedPiece Result;
  // A run of the previous file, and whether its bytes there are no longer those written.
  const TQVSavedPiece* Old = nullptr;
  int Fd = -1;
  std::vector<unsigned char> Copied;
  bool Damaged = false;
  // A run of the previous file that the worker follows itself, from its first tag to the
  // element the next run begins with, or to the document's end: whether its tags are still
  // those it was written from is known only then.
  struct TRegion {
    TTagWalk Walk; // gave First
    TTag First;
    std::uintptr_t Until = 0; // the next run's first element; 0: the document's end
    bool WithIDs = true;
    // What it walked, and whether the run may be copied for it.
    std::vector<TTag> Tags;
    std::size_t Notes = 0;
    bool Same = false;
  };
  std::unique_ptr<TRegion> Region;
  std::exception_ptr Error;
  bool Done = false;
};

bool HoldsContent(const TQVBaseData& Object) {
  return Object.IsNotice() || (Object.IsParameterLike() && !Object.IsList());
}

bool CountsAsNote(const TTag& Tag) {
  return Tag.Kind != TTagKind::End && Tag.Object->IsNotice() && !(Tag.Object->Kind & kfRoot);
}

// Follows a region's tags (see TJob::TRegion): the run is copied only when its tags are the same
// objects in the same places, none of them changed, and the next run begins right after it.
// Otherwise all tags up to the next run are made anew.
void FollowRegion(TJob& Job) {
  TJob::TRegion& region = *Job.Region;
  const TQVSavedPiece& old = *Job.Old;
  std::uint64_t shape = 0;
  bool same = true;
  const auto take = [&](const TTag& Tag) {
    if (Tag.Kind != TTagKind::End) {
      if (TQVWritePass::DeepModified(*Tag.Object)) same = false;
      if (HoldsContent(*Tag.Object)) Job.Objects.push_back(Tag.Object);
      if (CountsAsNote(Tag)) ++region.Notes;
    }
    shape = Mix(shape, TagHash(Tag, region.WithIDs));
    region.Tags.push_back(Tag);
  };
  const auto isUntil = [&region](const TTag& Tag) {
    return Tag.Kind != TTagKind::End &&
           reinterpret_cast<std::uintptr_t>(Tag.Object) == region.Until;
  };
  region.Tags.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(old.Tags, 1u << 16)));
  take(region.First);
  // Fewer tags than before end the region where the next run begins all the same.
  TTag next;
  bool more = true, early = false;
  for (std::uint64_t n = 1; n < old.Tags && !early; ++n) {
    more = region.Walk.Next(next);
    early = !more || isUntil(next);
    if (!early) take(next);
  }
  if (early)
    same = false;
  else
    more = region.Walk.Next(next);
  if (region.Until == 0 ? more : !(more && isUntil(next))) {
    same = false;
    while (more && !(region.Until != 0 && isUntil(next))) {
      take(next);
      more = region.Walk.Next(next);
    }
    // The next run's element stands after this one's first: the walk meets it.
    if (region.Until != 0 && !more)
      throw EQVError("the document's tree is not as it was a moment before");
  }
  region.Same = same && shape == old.Shape;
}

class TPackers {
public:
  ~TPackers() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
      FQueue.clear();
    }
    FWork.notify_all();
    for (std::thread& worker : FWorkers)
      worker.join();
  }
  void Submit(const std::shared_ptr<TJob>& Job) {
    StartWorkers();
    if (FWorkers.empty()) {
      Run(*Job);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FQueue.push_back(Job);
    }
    FWork.notify_one();
  }
  void WaitFor(const TJob& Job) {
    std::unique_lock<std::mutex> lock(FMutex);
    FDone.wait(lock, [&Job] { return Job.Done; });
  }
  bool IsDone(const TJob& Job) {
    std::lock_guard<std::mutex> lock(FMutex);
    return Job.Done;
  }
  std::size_t Workers() const { return FWorkers.empty() ? 1 : FWorkers.size(); }

private:
  std::mutex FMutex;
  std::condition_variable FWork, FDone;
  std::deque<std::shared_ptr<TJob>> FQueue;
  std::vector<std::thread> FWorkers;
  bool FStarted = false, FStopping = false;

  void StartWorkers() {
    if (FStarted) return;
    FStarted = true;
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned count = cores == 0 ? 1 : cores > 4 ? 4 : cores;
    try {
      for (unsigned i = 0; i < count; ++i)
        FWorkers.emplace_back([this] { Serve(); });
    } catch (const std::exception&) {
      // The workers that did start carry on; with none, the caller packs.
    }
  }
  void Run(TJob& Job) {
    try {
      // One builder per thread: it is large.
      thread_local std::unique_ptr<TQVDigestBuilder> builder;
      if (!builder) builder = std::make_unique<TQVDigestBuilder>();
      builder->Reset();
      if (Job.Region) FollowRegion(Job);
      for (const TQVBaseData* object : Job.Objects)
        builder->Object(*object);
      Job.Expected = builder->Finish();
      Job.Objects = {};
      if (Job.Region && !Job.Region->Same) {
        // Made anew by the caller, from the tags the region holds now.
      } else if (Job.Old) {
        Job.Copied.resize(Job.Old->Packed);
        Job.Damaged =
            !ReadAt(Job.Fd, Job.Copied.data(), Job.Copied.size(), Job.Old->Offset) ||
            libdeflate_crc32(0, Job.Copied.data(), Job.Copied.size()) != Job.Old->PackedCrc;
      } else {
        Job.Result = PackPiece(Job.Text);
      }
    } catch (...) {
      Job.Error = std::current_exception();
    }
    Job.Text = {};
    std::lock_guard<std::mutex> lock(FMutex);
    Job.Done = true;
  }
  void Serve() {
    for (;;) {
      std::shared_ptr<TJob> job;
      {
        std::unique_lock<std::mutex> lock(FMutex);
        FWork.wait(lock, [this] { return FStopping || !FQueue.empty(); });
        if (FStopping) return;
        job = std::move(FQueue.front());
        FQueue.pop_front();
      }
      Run(*job);
      FDone.notify_all();
    }
  }
};

// Hands the file's bytes to the sink in their order on a thread of its own, so that the walk
// need not wait for the disk; without a thread (none could be started) on the caller's. What
// the sink throws comes back to the caller at its next step.
class TOrderedWriter {
public:
  explicit TOrderedWriter(const TQVPieceWriter::TSink& Sink) : FSink(Sink) {
    try {
      FThread = std::thread([this] { Serve(); });
    } catch (const std::exception&) {
    }
  }
  ~TOrderedWriter() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
      FQueue.clear();
    }
    FWork.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  void Put(std::vector<unsigned char> Bytes) {
    if (!FThread.joinable()) {
      FSink(Bytes.data(), Bytes.size());
      return;
    }
    std::unique_lock<std::mutex> lock(FMutex);
    // A slow disk holds the walk back rather than let the bytes pile up in memory.
    FRoom.wait(lock, [this] { return FError || FQueued < MaxQueued; });
    if (FError) std::rethrow_exception(FError);
    FQueued += Bytes.size();
    FQueue.push_back(std::move(Bytes));
    FWork.notify_one();
  }
  void Put(const void* Data, std::size_t Size) {
    const auto* bytes = static_cast<const unsigned char*>(Data);
    Put(std::vector<unsigned char>(bytes, bytes + Size));
  }
  // Waits until everything is written.
  void Finish() {
    if (!FThread.joinable()) return;
    std::unique_lock<std::mutex> lock(FMutex);
    FRoom.wait(lock, [this] { return FError || (FQueue.empty() && !FBusy); });
    if (FError) std::rethrow_exception(FError);
  }

private:
  static constexpr std::size_t MaxQueued = std::size_t(16) << 20;
  const TQVPieceWriter::TSink& FSink;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FWork, FRoom;
  std::deque<std::vector<unsigned char>> FQueue;
  std::size_t FQueued = 0;
  bool FBusy = false, FStopping = false;
  std::exception_ptr FError;

  void Serve() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWork.wait(lock, [this] { return FStopping || !FQueue.empty(); });
      if (FStopping) return;
      std::vector<unsigned char> bytes = std::move(FQueue.front());
      FQueue.pop_front();
      FBusy = true;
      lock.unlock();
      std::exception_ptr error;
      try {
        FSink(bytes.data(), bytes.size());
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      FBusy = false;
      FQueued -= bytes.size();
      if (error && !FError) FError = error;
      if (FError) FQueue.clear();
      FRoom.notify_all();
    }
  }
};

} // namespace

void TQVPieceWriter::SetPieceSize(std::size_t Size) {
  PieceSize = Size == 0 ? DefaultPieceSize : Size;
}

TQVPieceWriter::TQVPieceWriter(TQVBaseData& Top, TTopElement TopElement)
    : FTop(Top), FTopElement(std::move(TopElement)) {}

void TQVPieceWriter::TakeOverFrom(const TQVSavePieces& Previous, int Fd) {
  FPrevious = &Previous;
  FPreviousFd = Fd;
}

void TQVPieceWriter::Write(const TSink& Sink) {
  const bool withIDs = !(Globals && Globals->NoIDs);
  TQVWritePass pass(FTop);

  // Where each run of the previous file began; the first holds the document's own attributes
  // and is never copied.
  const bool takeOver = FPrevious && FPreviousFd >= 0 && FPrevious->WithIDs == withIDs;
  std::unordered_map<std::uintptr_t, std::size_t> starts;
  std::vector<bool> refused;
  if (takeOver) {
    starts.reserve(FPrevious->Pieces.size());
    for (std::size_t i = 1; i < FPrevious->Pieces.size(); ++i)
      starts.emplace(FPrevious->Pieces[i].Start, i);
    refused.assign(FPrevious->Pieces.size(), false);
  }

  FPieces = {};
  FPieces.WithIDs = withIDs;
  FTakenOver = 0;
  std::uint64_t offset = 0, plain = 0;
  std::uint32_t crc = 0, adler = 1;
  // What the file holds, joined from its runs, and what the objects hold, in the same order.
  TQVContentDigest digest, expected;
  TOrderedWriter writer(Sink);
  // The file's CRC-32 and size, joined from its parts as they go out.
  const auto advance = [&](std::size_t Size, std::uint32_t DataCrc) {
    crc = static_cast<std::uint32_t>(crc32_combine(crc, DataCrc, static_cast<z_off_t>(Size)));
    offset += Size;
  };
  const auto put = [&](const void* Data, std::size_t Size, std::uint32_t DataCrc) {
    writer.Put(Data, Size);
    advance(Size, DataCrc);
  };
  put(PieceStreamStart, 2, libdeflate_crc32(0, PieceStreamStart, 2));

  // A tag's text: Open names the elements open before it, and follows it.
  pugi::xml_document scratch;
  std::string topName;
  const auto appendTag = [&](std::string& Text, const TTag& Tag, std::vector<const char*>& Open) {
    if (Tag.Kind == TTagKind::End) {
      AppendXmlEndTag(Text, Open.back(), Tag.Level);
      Open.pop_back();
      return;
    }
    scratch.reset();
    pugi::xml_node element;
    if (Tag.Object == &FTop) {
      element = FTopElement(scratch);
    } else {
      Tag.Object->WriteElement(scratch);
      element = scratch.last_child();
    }
    const bool more = Tag.Kind == TTagKind::Start;
    AppendXmlElement(Text, element, Tag.Level, more);
    if (more && Tag.Object == &FTop) {
      topName = element.name();
      Open.push_back(topName.c_str());
    } else if (more) {
      Open.push_back(Tag.Object->TagName);
    }
  };
  const auto closeText = [](TQVPieceText& Text, const std::vector<const char*>& Open) {
    for (auto it = Open.rbegin(); it != Open.rend(); ++it)
      Text.After.append("</").append(*it).append(">");
  };
  const auto openText = [](TQVPieceText& Text, const std::vector<const char*>& Open) {
    Text.Enclosing = Open.size();
    for (const char* name : Open)
      Text.Before.append("<").append(name).append(">");
  };

  // Runs leave in their order; packing and checking run ahead on the workers, a few per
  // worker. A run of the previous file keeps its tags and the elements open before it, to be
  // made anew should its check fail.
  struct TSlot {
    std::shared_ptr<TJob> Job;
    TQVSavedPiece Piece;
    std::vector<TTag> Tags;
    std::vector<const char*> Open;
  };
  TPackers packers;
  std::deque<TSlot> slots;
  std::size_t notes = 0;
  const auto writeSlot = [&](TSlot& Slot) {
    TJob& job = *Slot.Job;
    if (job.Error) std::rethrow_exception(job.Error);
    TQVSavedPiece& piece = Slot.Piece;
    std::vector<unsigned char>* bytes = &job.Copied;
    if (job.Region) notes += job.Region->Notes;
    // What the objects hold there must be what the run was read back as when it was written.
    if (job.Old &&
        (job.Damaged || !(job.Expected == job.Old->Digest) || (job.Region && !job.Region->Same))) {
      if (job.Damaged)
        AddLogLine("Save", "A part of the file saved last does not read back as it was "
                           "written; it is written anew.");
      std::vector<const char*> open = Slot.Open;
      openText(job.Text, open);
      const std::vector<TTag>& tags = job.Region ? job.Region->Tags : Slot.Tags;
      piece.Tags = tags.size();
      piece.Shape = 0;
      for (const TTag& tag : tags) {
        appendTag(job.Text.Text, tag, open);
        piece.Shape = Mix(piece.Shape, TagHash(tag, withIDs));
      }
      closeText(job.Text, open);
      job.Old = nullptr;
      job.Result = PackPiece(job.Text);
    }
    if (job.Old) {
      // Where it begins is where it stands now.
      std::vector<std::uint32_t> path = std::move(piece.Path);
      piece = *job.Old;
      piece.Path = std::move(path);
      ++FTakenOver;
    } else {
      TQVPackedPiece& packed = job.Result;
      piece.Packed = packed.Packed.size();
      piece.PackedCrc = packed.PackedCrc;
      piece.Plain = packed.Plain;
      piece.Adler = packed.Adler;
      piece.Digest = packed.Digest;
      bytes = &packed.Packed;
    }
    piece.Offset = offset;
    advance(bytes->size(), piece.PackedCrc);
    writer.Put(std::move(*bytes));
    plain += piece.Plain;
    adler = static_cast<std::uint32_t>(
        adler32_combine(adler, piece.Adler, static_cast<z_off_t>(piece.Plain)));
    digest = JoinDigests(digest, piece.Digest);
    expected = JoinDigests(expected, job.Expected);
    FPieces.Pieces.push_back(piece);
  };
  const auto drain = [&](bool All) {
    const std::size_t ahead = 3 * packers.Workers();
    while (!slots.empty()) {
      TSlot& front = slots.front();
      if (!packers.IsDone(*front.Job)) {
        if (!All && slots.size() <= ahead) return;
        packers.WaitFor(*front.Job);
      }
      writeSlot(front);
      slots.pop_front();
    }
  };

  // The run being gathered, and the names of the elements open at this point (static strings,
  // or topName: cheap to copy when a run is followed).
  std::shared_ptr<TJob> current;
  TQVSavedPiece piece;
  std::vector<const char*> open;
  const auto finish = [&] {
    if (!current) return;
    closeText(current->Text, open);
    slots.push_back({current, piece, {}, {}});
    packers.Submit(current);
    current = nullptr;
    drain(false);
  };
  const auto follow = [](std::vector<const char*>& Open, const TTag& Tag) {
    if (Tag.Kind == TTagKind::Start) Open.emplace_back(Tag.Object->TagName);
    if (Tag.Kind == TTagKind::End) Open.pop_back();
  };
  const auto count = [&notes](const TTag& Tag) {
    if (CountsAsNote(Tag)) ++notes;
  };

  // Follows a run of the previous file from its first tag on: it is copied when its tags are
  // the same objects in the same places and none of them changed; a worker then checks its
  // bytes in the old file and what its objects hold. Else the walk goes back to where it was.
  const auto tryTakeOver = [&](TTagWalk& Walk, TTag First, std::size_t Run) -> bool {
    const TQVSavedPiece& old = FPrevious->Pieces[Run];
    // The run being gathered ends here either way: a copied run begins on its own.
    finish();
    const TTagWalk from = Walk;
    std::vector<std::uint32_t> path = Walk.Path(First);
    std::vector<const char*> openThen = open;
    const std::size_t notesThen = notes;
    auto job = std::make_shared<TJob>();
    std::vector<TTag> tags;
    tags.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(old.Tags, 1u << 16)));
    TTag tag = First;
    std::uint64_t shape = 0;
    bool same = true;
    for (std::uint64_t n = 0; n < old.Tags; ++n) {
      if (n > 0) {
        if (!Walk.Next(tag)) {
          same = false;
          break;
        }
      }
      if (tag.Kind != TTagKind::End) {
        if (TQVWritePass::DeepModified(*tag.Object)) {
          same = false;
          break;
        }
        if (HoldsContent(*tag.Object)) job->Objects.push_back(tag.Object);
      }
      shape = Mix(shape, TagHash(tag, withIDs));
      tags.push_back(tag);
      follow(open, tag);
      count(tag);
    }
    if (same && shape == old.Shape) {
      job->Old = &old;
      job->Fd = FPreviousFd;
      TQVSavedPiece made;
      made.Start = reinterpret_cast<std::uintptr_t>(First.Object);
      made.Level = First.Level;
      made.Path = std::move(path);
      made.Tags = tags.size();
      slots.push_back({job, made, std::move(tags), std::move(openThen)});
      packers.Submit(job);
      drain(false);
      return true;
    }
    Walk = from;
    open = std::move(openThen);
    notes = notesThen;
    return false;
  };

  // A run of the previous file whose successor's first element is still where it stood is
  // left to a worker, which follows its tags up to that element; the walk goes on from there.
  // Else the walk follows the run itself (tryTakeOver).
  const auto handOver = [&](TTagWalk& Walk, TTag& Tag, std::size_t Run, bool& Pending) -> bool {
    const bool last = Run + 1 == FPrevious->Pieces.size();
    TTagWalk after(FTop);
    TTag next;
    std::vector<std::uint32_t> path = Walk.Path(Tag);
    if (!last) {
      // That element must stand after this run's first one, as the walk goes: the worker's
      // walk has to meet it.
      const TQVSavedPiece& following = FPrevious->Pieces[Run + 1];
      if (path.empty() || !(path < following.Path) ||
          !after.Seek(following.Path, following.Start, next) || next.Level != following.Level)
        return false;
    }
    finish();
    auto job = std::make_shared<TJob>();
    job->Old = &FPrevious->Pieces[Run];
    job->Fd = FPreviousFd;
    job->Region = std::make_unique<TJob::TRegion>(TJob::TRegion{
        Walk, Tag, last ? 0 : FPrevious->Pieces[Run + 1].Start, withIDs, {}, 0, false});
    TQVSavedPiece made;
    made.Start = reinterpret_cast<std::uintptr_t>(Tag.Object);
    made.Level = Tag.Level;
    made.Path = std::move(path);
    slots.push_back({job, std::move(made), {}, open});
    packers.Submit(job);
    drain(false);
    if (last) {
      Walk.Stop();
      return true;
    }
    Walk = std::move(after);
    Tag = next;
    Walk.OpenNames(Tag, topName.c_str(), open);
    Pending = true;
    return true;
  };

  TTagWalk walk(FTop);
  TTag tag;
  // The tag the walk stands on after handing a run over, not yet taken.
  bool pending = false;
  std::uint64_t number = 0;
  for (; pending || walk.Next(tag); ++number) {
    pending = false;
    if (takeOver && tag.Kind != TTagKind::End) {
      const auto it = starts.find(reinterpret_cast<std::uintptr_t>(tag.Object));
      if (it != starts.end() && !refused[it->second] &&
          FPrevious->Pieces[it->second].Level == tag.Level) {
        if (handOver(walk, tag, it->second, pending)) continue;
        if (tryTakeOver(walk, tag, it->second)) continue;
        refused[it->second] = true;
      }
    }
    count(tag);
    if (current && tag.Kind != TTagKind::End && current->Text.Text.size() >= PieceSize &&
        tag.Level >= FirstCutLevel)
      finish();
    if (!current) {
      current = std::make_shared<TJob>();
      piece = {};
      piece.Start = reinterpret_cast<std::uintptr_t>(tag.Object);
      piece.Level = tag.Level;
      piece.Path = walk.Path(tag);
      openText(current->Text, open);
      if (number == 0) AppendXmlDeclaration(current->Text.Text);
    }
    if (tag.Kind != TTagKind::End && HoldsContent(*tag.Object))
      current->Objects.push_back(tag.Object);
    appendTag(current->Text.Text, tag, open);
    // Taken after the element was written: writing refreshes the change dates.
    ++piece.Tags;
    piece.Shape = Mix(piece.Shape, TagHash(tag, withIDs));
  }
  finish();
  drain(true);

  put(PieceStreamEnd, sizeof PieceStreamEnd, libdeflate_crc32(0, PieceStreamEnd, 2));
  const unsigned char trailer[4] = {
      static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
      static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
  put(trailer, 4, libdeflate_crc32(0, trailer, 4));
  writer.Finish();
  FFileSize = offset;
  FFileCrc = crc;
  FPieces.Notes = notes;
  // A load takes no more than this back.
  if (plain > MaxInflatedSize)
    throw EQVError("the document would unpack to more than " +
                   std::to_string(MaxInflatedSize >> 30) + " GiB, which no load takes back");
  if (!(digest == expected))
    throw EQVError("the written file does not read back to the notes as they are");
}
