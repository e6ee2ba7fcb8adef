#pragma once
// A warning a cook records on its load: cargo found beyond the load's planned
// stops. The checks that fill it arrive with the load checks; the load only
// keeps the list of its last cook.
#include <cstdint>

struct StopWarning {
    int32_t kind = 0;    // what was found
    int32_t ja = -1;     // the article
    int32_t pieces = 0;  // how many pieces

    bool operator==(const StopWarning&) const = default;
};
