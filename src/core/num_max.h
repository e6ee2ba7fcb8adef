#pragma once
// NumMax: 1073741823 (2 to the 30th, less 1), the top of the system's 30-bit
// number range. It has two uses, both for a number that may be "none":
//   - a count that can grow past it (cartons of a fill, boxes of a placement,
//     elapsed microseconds, processors) is worked out in 64 bits and
//     saturates at it, so it never wraps negative in 32 bits;
//   - it marks a value that is not set: an article number or key, a workbook
//     column or position, a distance not yet measured, a limit not given.
// A whole number a request or an imported list gives (a quantity, a time
// limit, a block position) is at most NumMax.
#include <cstdint>

inline constexpr int32_t kNumMax = 1073741823;
