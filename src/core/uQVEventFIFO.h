// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dispatcher: every change is posted here and delivered at once, synchronously, to every
// listener in registration order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TQVBaseData;

enum TQVEventKind : std::uint8_t {
  evItemAdded = 0,
  evItemRemoved = 1,
  evItemMoved = 2,
  evItemSelected = 3,
  evItemLeaving = 4,
  evParameterChanged = 5,
  evStoreNote = 6,
  evRefreshTrees = 7,
  evShowProps = 8,
  evSearchText = 9,
  evSearchNext = 10,
  evGotoItem = 11,
  // The command processor's undo or redo list changed; no data.
  evCommandsChanged = 12,
  // A block of items joined a list, or is about to leave it, as one change: a TQVEventBlock.
  evItemsAdded = 13,
  evItemsRemoved = 14,
};

// The kinds that change the shape of the trees: an item or a block of items added, removed or
// moved, or the trees to be shown again. A parameter's change or a selection is none.
constexpr bool IsTreeChange(TQVEventKind Kind) {
  switch (Kind) {
  case evItemAdded:
  case evItemRemoved:
  case evItemsAdded:
  case evItemsRemoved:
  case evItemMoved:
  case evRefreshTrees:
    return true;
  default:
    return false;
  }
}

class TQVEvent {
public:
  TQVEvent(TQVEventKind Kind, TQVBaseData* Data) : Kind(Kind), Data(Data) {}
  virtual ~TQVEvent() = default;
  TQVEventKind Kind;
  // Not owned by the event.
  TQVBaseData* Data;
};

class TQVEventBool : public TQVEvent {
public:
  TQVEventBool(TQVEventKind Kind, bool Value) : TQVEvent(Kind, nullptr), Value(Value) {}
  bool Value;
};

class TQVEventSearch : public TQVEvent {
public:
  TQVEventSearch(TQVEventKind Kind, std::string Text)
      : TQVEvent(Kind, nullptr), Text(std::move(Text)) {}
  std::string Text;
};

// Data is the item whose list the block is in; the block is Count items from First on.
class TQVEventBlock : public TQVEvent {
public:
  TQVEventBlock(TQVEventKind Kind, TQVBaseData* Parent, std::size_t First, std::size_t Count)
      : TQVEvent(Kind, Parent), First(First), Count(Count) {}
  std::size_t First;
  std::size_t Count;
};

class IEvent {
public:
  virtual ~IEvent() = default;
  // The event lives only for the call; listeners must not keep it.
  virtual void HandleEvent(TQVEvent& Event) = 0;
};

class TEventFIFO {
public:
  // Adds Listener unless it is registered already; returns its index. Throws for nullptr.
  int Register(IEvent* Listener);
  // Takes Listener out; nothing when it is not registered.
  void Unregister(IEvent* Listener);
  // Delivers Event to every listener unless delivery is suppressed. Re-entrant: a listener
  // may post, and that event is delivered completely before the outer delivery goes on.
  void Post(TQVEvent& Event);
  void Post(TQVEvent&& Event) { Post(Event); }
  const std::vector<IEvent*>& Listeners() const { return FListeners; }
  bool Suppressed = false;

private:
  std::vector<IEvent*> FListeners;
};

// Lives from program start to program end; nullptr before that, when nothing listens.
extern TEventFIFO* EventFIFO;

// Posts through EventFIFO when it exists.
void PostEvent(TQVEvent& Event);
inline void PostEvent(TQVEvent&& Event) {
  PostEvent(Event);
}

// Switches delivery off for a scope and back on whatever happens.
class TEventSuppression {
public:
  TEventSuppression();
  ~TEventSuppression();
  TEventSuppression(const TEventSuppression&) = delete;
  TEventSuppression& operator=(const TEventSuppression&) = delete;

private:
  bool FPrevious = false;
};
