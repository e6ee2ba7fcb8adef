#pragma once
// What a load reports about itself: its cook's stop warnings as text, the
// cargo beyond a section index, and (as members of CtrLoad, declared with
// the load in load/ctr_load.h and defined in load_checks.cpp) the warning
// list operations, fill rates, per-block stop checks and the texts of the
// load-plan sheet. All are queries but the warning list operations; none
// raises, except what a lookup of an article or block id raises as said.
#include <cstdint>
#include <map>
#include <vector>

#include "core/wstr.h"
#include "load/ctr_load.h"
#include "load/stop_warning.h"

// One line per warning, joined by line feeds: the kind's sentence, the
// article's number text (its index in decimal when the article master has
// no such article), " ×" and the pieces (nothing for 0). Empty for no
// warnings.
WStr formatStopWarnings(const std::vector<StopWarning>& warnings);

// The counts of the sections from `first` to the last, added per article;
// articles whose sum is 0 are left out. A first index past the list gives
// an empty map.
std::map<int32_t, int32_t> sumSectionsFrom(const std::vector<std::map<int32_t, int32_t>>& sections,
                                           size_t first);
