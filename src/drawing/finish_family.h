#pragma once
// The finish family of an article's descriptive text, from which its
// automatic drawing colour is made: 0 white, 1 light grey, 2 grey, 3 dark
// grey, 4 black, 5 black-brown, 6 black-stained ash, 7 brown, 8 walnut,
// 9 oak, 10 white-stained oak, 11 birch, 12 beige, 13 grey-turquoise,
// 14 yellow, 15 others.
#include <cstdint>

#include "core/wstr.h"

inline constexpr uint32_t kFinishFamilyOthers = 15;

// ASCII capitals folded to small letters; the family of the first table row
// (in a fixed order, the more specific finishes first) with a fragment in the
// text; 15 when none.
uint32_t finishFamilyOf(const WStr& text);
