#pragma once
// List texts of id lists in reports and logs.
#include <cstdint>
#include <vector>

#include "core/wstr.h"

// «{ 1,200, 7 }»: each value taken as int32, grouped in threes, ", " between
// values; «{  }» for an empty list.
WStr listTextU32(const std::vector<uint32_t>& values);
