#pragma once
// Support of the blocks of a space fill, for the self-tests that require
// every stacked block to rest fully on the blocks below it.
#include <cstdint>
#include <vector>

#include "solver/recipes/fill_records.h"

// The number of blocks that do not rest fully on others: a block whose
// bottom is above the floor is unsupported when the footprint areas it
// shares with the blocks whose tops are at its bottom add up to less than
// its own footprint area (double cover is not removed). Each block's box runs
// from its cuboid's low corner by its type's size in its orientation times
// its counts (theTMaster).
int32_t countUnsupportedFillBlocks(const std::vector<TBox>& blocks);
