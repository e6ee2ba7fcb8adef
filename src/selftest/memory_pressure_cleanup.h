#pragma once
// What the program drops from memory when the machine runs short of it: under
// low or critical pressure the K7 floor-plan caches (K7ResetStats; the
// container seeds stay), and always the in-memory recipes of the box types
// and the loaded pair-recipe combinations. The self-tests drive it with a
// snapshot made by hand; main thread only.
#include <cstdint>

#include "session/memory_status.h"

struct MemoryPressureCleanupResult {
    MemoryStatus before;             // the snapshot the cleanup judged
    bool cachesDropped = false;      // the K7 floor-plan caches were reset
    int32_t recipeTypesCleared = 0;  // box types whose recipes were cleared
    int32_t pairCombosCleared = 0;   // pair-recipe combinations dropped
    MemoryStatus after;              // read from the machine afterwards
};

MemoryPressureCleanupResult memoryPressureCleanup(const MemoryStatus& snapshot);
