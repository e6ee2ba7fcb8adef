#pragma once
// The memory of this process in MiB, all 0 when it cannot be read.
#include <cstdint>

struct ProcessMemory {
    uint64_t workingSetMb = 0;      // resident now
    uint64_t peakWorkingSetMb = 0;  // resident at most
    uint64_t privateMb = 0;         // data and stack
};

ProcessMemory processMemoryMb();
