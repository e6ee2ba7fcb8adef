#pragma once
// A number as text with a fixed count of decimals, for console lines that
// print ratios ("rate=0.8125"). Stateless; any thread.
#include "core/wstr.h"

// value with exactly `decimals` digits after the point (0 to 9; a count
// outside that range is held to it), rounded half away from zero; a leading
// "-" for a negative value (also when it rounds to zero). No grouping. A
// value that is not finite gives "nan", "inf" or "-inf".
WStr decimalText(double value, int decimals);
