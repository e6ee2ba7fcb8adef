#pragma once
// Two small list operations kept with the masters: the remembered plan page
// of each day, read from list texts, and count lists with adjustments.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/wstr.h"

// Each text is split with splitTextParts ("3-2", "3;5", "3_5", ...): the
// first part is the day, the second the page, each a decimal integer under
// the stoi rules. A later text for the same day replaces an earlier one. A
// text that does not split into two parts, or whose day or page is not a
// number in range, is skipped and named in the debug log.
std::map<int32_t, int32_t> parseDayPages(const std::vector<WStr>& texts);

// A copy of the counts with each delta added at its index; pairs whose index
// is -1 are skipped. Callers keep every other index inside the list.
std::vector<int32_t> addCountDeltas(const std::vector<int32_t>& counts,
                                    const std::vector<std::pair<int32_t, int32_t>>& deltas);
