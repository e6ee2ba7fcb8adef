#pragma once
// Where a cut block's parts could go: one option holds one box, or two
// boxes in placing order, for the one or two parts of a cut layout.
#include <vector>

#include "core/geometry.h"

using PartBoxOption = std::vector<Cuboid>;
