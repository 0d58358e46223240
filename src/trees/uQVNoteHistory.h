// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes selected one after the other, for Back and Forward as a web browser has them: a
// selection made by going back or forward is no new step, and a new step after going back
// drops the steps ahead. Notes that have gone since are passed over.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TQVHistoryPlace {
  std::int32_t ID = 0;
  // The page of the tree the note was selected in (0 notes, 1 tasks).
  int Page = 0;
  bool operator==(const TQVHistoryPlace&) const = default;
};

class TQVNoteHistory {
public:
  // Whether the note of a place is still there to go to.
  using TExists = std::function<bool(const TQVHistoryPlace&)>;

  // A selection: a new step unless it is the current one.
  void Visit(const TQVHistoryPlace& Place);
  bool CanBack(const TExists& Exists) const;
  bool CanForward(const TExists& Exists) const;
  // The place before (after) the current one whose note is still there, which becomes the
  // current one; nothing when there is none.
  std::optional<TQVHistoryPlace> Back(const TExists& Exists);
  std::optional<TQVHistoryPlace> Forward(const TExists& Exists);
  void Clear();
  // The most steps kept; the oldest go first.
  static constexpr std::size_t MaxSteps = 500;

private:
  std::vector<TQVHistoryPlace> FPlaces;
  std::size_t FCurrent = 0; // valid while FPlaces is not empty
  std::optional<std::size_t> Step(int Direction, const TExists& Exists) const;
};
