#pragma once
// A warning a cook records on its load: cargo found beyond the load's planned
// stops. A load keeps the warnings of its last cook, no two equal
// (CtrLoad::addStopWarning); formatStopWarnings (load/load_checks.h) writes
// them as text, one line each.
#include <cstdint>

struct StopWarning {
    // 1: cargo requested in a section beyond the planned stops; 0: cargo of
    // the present layout in such a section, removed by a re-calculation.
    int32_t kind = 0;
    int32_t ja = -1;     // the article
    int32_t count = 0;   // pieces

    bool operator==(const StopWarning&) const = default;
};
