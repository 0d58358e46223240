// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtf/uRtfFormat.h"

#include <algorithm>
#include <cstdint>

namespace {

// Example without a goal: Source 100 pixels at Scale 50 gives 100 * 15 = 1500 twips, then 1500 *
// 50 / 100 = 750. The scale is clamped to 1..10000 percent, and the product is worked in 64 bits
// and capped at 2^30, so huge sizes cannot overflow an int.
int Scaled(int Goal, int Source, int Scale) {
  // A source size without a goal is taken as pixels at 96 dpi.
  const std::int64_t base = Goal > 0 ? Goal : static_cast<std::int64_t>(std::max(Source, 0)) * 15;
  const std::int64_t shown = base * std::clamp(Scale, 1, 10000) / 100;
  return static_cast<int>(std::min<std::int64_t>(shown, 1 << 30));
}

} // namespace

int TRtfPicture::ShownWidth() const {
  return Scaled(GoalWidth, Width, ScaleX);
}
int TRtfPicture::ShownHeight() const {
  return Scaled(GoalHeight, Height, ScaleY);
}

// Non-positive override numbers and levels outside 0..8 find nothing. Only the first override with
// the number is tried; if its list id matches no list, the search ends with nullptr and does not
// look at later overrides with the same number.
const TRtfListLevel* TRtfTables::FindListLevel(int ListOverride, int Level) const {
  if (ListOverride <= 0 || Level < 0 || Level > 8) return nullptr;
  for (const TRtfListOverride& entry : Overrides) {
    if (entry.Number != ListOverride) continue;
    for (const TRtfList& list : Lists)
      if (list.ListId == entry.ListId) return &list.Levels[Level];
    return nullptr;
  }
  return nullptr;
}

// Our own placement wins only when it names Centered through BottomRight; 0, -1 or larger values
// fall through to fillType.
TRtfPicturePlace TRtfTables::PicturePlace() const {
  if (BackgroundPicture.Data.empty()) return TRtfPicturePlace::None;
  if (BackgroundPlace > 0 && BackgroundPlace <= static_cast<int>(TRtfPicturePlace::BottomRight))
    return static_cast<TRtfPicturePlace>(BackgroundPlace);
  switch (BackgroundFillType) {
  case 1: // pattern
  case 2: // texture
    return TRtfPicturePlace::Tiled;
  case 3: // picture
    return TRtfPicturePlace::Stretched;
  default:
    return TRtfPicturePlace::None;
  }
}
