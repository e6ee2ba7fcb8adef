#pragma once
// Add choices: which articles may be used at one place of a load, and with
// which unit variant (the variant stands for the unit's piece count; larger
// variants hold more). 0 means not offered.
#include <cstdint>
#include <map>

using ArtChoices = std::map<int32_t, uint8_t>;  // ja -> unit variant
