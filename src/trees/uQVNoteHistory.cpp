// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVNoteHistory.h"

// A place with ID 0 is never recorded, nor a repeat of the current one. Otherwise the steps ahead
// of the current one are cut off first: with A, B, C held and A current, visiting D leaves A, D.
// Past MaxSteps the oldest is dropped, and the new place is always the current one.
void TQVNoteHistory::Visit(const TQVHistoryPlace& Place) {
  if (Place.ID == 0) return;
  if (!FPlaces.empty() && FPlaces[FCurrent] == Place) return;
  if (!FPlaces.empty()) FPlaces.resize(FCurrent + 1);
  FPlaces.push_back(Place);
  if (FPlaces.size() > MaxSteps) FPlaces.erase(FPlaces.begin());
  FCurrent = FPlaces.size() - 1;
}

// Moves one index at a time from the current place, passing over places whose note is gone and
// places equal to the current one; nothing at either end. With A, B, A held, the last A current
// and B gone, going back passes over B and the first A and finds nothing.
std::optional<std::size_t> TQVNoteHistory::Step(int Direction, const TExists& Exists) const {
  if (FPlaces.empty()) return std::nullopt;
  for (std::size_t i = FCurrent;;) {
    if (Direction < 0 ? i == 0 : i + 1 >= FPlaces.size()) return std::nullopt;
    i = Direction < 0 ? i - 1 : i + 1;
    // The same place twice in a row, once what stood between has gone, is no step either.
    if (Exists(FPlaces[i]) && !(FPlaces[i] == FPlaces[FCurrent])) return i;
  }
}

bool TQVNoteHistory::CanBack(const TExists& Exists) const {
  return Step(-1, Exists).has_value();
}

bool TQVNoteHistory::CanForward(const TExists& Exists) const {
  return Step(1, Exists).has_value();
}

std::optional<TQVHistoryPlace> TQVNoteHistory::Back(const TExists& Exists) {
  const std::optional<std::size_t> at = Step(-1, Exists);
  if (!at) return std::nullopt;
  FCurrent = *at;
  return FPlaces[FCurrent];
}

std::optional<TQVHistoryPlace> TQVNoteHistory::Forward(const TExists& Exists) {
  const std::optional<std::size_t> at = Step(1, Exists);
  if (!at) return std::nullopt;
  FCurrent = *at;
  return FPlaces[FCurrent];
}

void TQVNoteHistory::Clear() {
  FPlaces.clear();
  FCurrent = 0;
}
