// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/uQVEventFIFO.h"

#include "core/uQVError.h"

#include <algorithm>

TEventFIFO* EventFIFO = nullptr;

int TEventFIFO::Register(IEvent* Listener) {
  if (!Listener) throw EQVError("No IEvent-Interface");
  auto found = std::find(FListeners.begin(), FListeners.end(), Listener);
  // A second registration returns the existing index instead of adding a duplicate, so a listener
  // hears each event only once.
  if (found != FListeners.end()) return static_cast<int>(found - FListeners.begin());
  FListeners.push_back(Listener);
  return static_cast<int>(FListeners.size()) - 1;
}

void TEventFIFO::Unregister(IEvent* Listener) {
  // Removes every copy of Listener; listeners after it move down one place, so indices returned
  // earlier by Register can go stale.
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
}

void TEventFIFO::Post(TQVEvent& Event) {
  // A suppressed event is dropped, not queued: nothing delivers it later.
  if (Suppressed) return;
  // The count is taken once: a listener registered during delivery hears the next event.
  const std::size_t count = FListeners.size();
  // The second bound stops the loop early when listeners unregister during delivery and the list
  // shrinks.
  for (std::size_t i = 0; i < count && i < FListeners.size(); ++i)
    FListeners[i]->HandleEvent(Event);
}

void PostEvent(TQVEvent& Event) {
  if (EventFIFO) EventFIFO->Post(Event);
}

TEventSuppression::TEventSuppression() {
  if (EventFIFO) {
    // The old flag is kept so that nested suppressions unwind to the outer state; without
    // EventFIFO the scope does nothing.
    FPrevious = EventFIFO->Suppressed;
    EventFIFO->Suppressed = true;
  }
}

TEventSuppression::~TEventSuppression() {
  if (EventFIFO) EventFIFO->Suppressed = FPrevious;
}
