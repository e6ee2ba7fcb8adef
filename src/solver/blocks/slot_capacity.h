#pragma once
// How much of an article fits on a block type's slot, how tight a slot is,
// and how one whole unit of a splittable article divides between two slots.
// The operations themselves are members of Slot, SlotRecord and B
// (block_type.h, slot_views.h); this header gives the cap heights and the
// score layout.
//
// Height caps: a cap index selects a height of the container masters' height
// list (theCtrSpecMaster.heights); the height left above a slot under cap h
// is that height less the slot's y. A cap index past the list leaves no
// height: capacities are 0 and the score counts height 0 as the cap.
//
// Placement score (64-bit, smaller is tighter):
//   bits 37-63  free area of the slot's DD entry (mm2, low 27 bits)
//   bits 25-36  cap height - y, as a 16-bit value (low 12 bits)
//   bits  0-24  wv, low 25 bits; an unlimited wv (0x7FFFFFFF) counts 0x1FFFFFF
//
// Piece counts are variant steps of the article's unit type (the full count
// F is one whole unit); a split add-on is [high, low] with high + low = F.
#include <cstdint>
#include <optional>

#include "solver/blocks/block_type.h"

inline constexpr uint32_t kUnlimitedWv = 0x7FFFFFFF;
inline constexpr uint8_t kNoSlot = 255;

// The cap height of index h; none past the list.
std::optional<int16_t> capHeight(uint8_t h);
// The height left above y under cap h (0 or less when none).
int32_t heightLeft(uint8_t h, int16_t y);
