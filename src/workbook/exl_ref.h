#pragma once
// A workbook sheet by path and index, and a 0-based cell position.
#include <cstdint>

#include "core/wstr.h"

// The unset value of every index and position of the workbook layer.
constexpr int32_t kExlUnset = 0x3fffffff;

struct ExlRef {
    WStr path;
    int32_t sheet = 0;
};

struct ExlPos {
    int32_t row = kExlUnset;
    int32_t col = kExlUnset;
};
