#pragma once
// The order in which the step views and the 3-D drawables list the blocks
// of a load: floor-standing blocks in loading order, each followed by the
// blocks that rest on blocks already listed. Main thread only.
#include <cstdint>
#include <vector>

#include "solver/skeleton/ba_map.h"

// Refreshes the support lists of every block (baMapRelink, its only change
// to the map), then lists every block exactly once. A block is dependent
// when it stands above the floor on at least one block; every other block
// is a base block. After each base block come passes that collect, in id
// order, the dependent blocks whose supports are all listed (ordered among
// themselves by loadingOrder when more than one), until a pass collects
// nothing.
std::vector<uint32_t> blockLoadingOrder(BaMap& map);
