#pragma once
// A receiver unit key: receiver index × 2 + 1 for the receiver's E variant.
// Keys order as unsigned integers, so a receiver's normal key comes right
// before its E key.
#include <cstdint>

using RcvUnitKey = uint32_t;

inline constexpr RcvUnitKey kNoRcvUnitKey = 0xFFFFFFFFu;  // no receiver
