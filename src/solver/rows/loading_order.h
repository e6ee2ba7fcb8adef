#pragma once
// The loading order of placed blocks on the floor: each step takes, among
// the remaining blocks in ascending id order, the first that no other
// remaining block precedes (another precedes it when its x0 < this x1 and
// its z0 < this z1); when every remaining block is preceded, the one whose
// low corner lies nearest (squared distance) to (smallest x0, smallest z0)
// of the remaining blocks, the lower id on a tie. Quadratic in the count
// (a count of preceding blocks per block, lowered as blocks are taken);
// any thread.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"

std::vector<uint32_t> loadingOrder(const std::vector<std::pair<Rect4, uint32_t>>& blocks);
