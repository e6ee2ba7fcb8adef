#pragma once
// The memory status of the machine and of this process, and the pressure
// level that decides whether a screenshot may be taken.
//
// Machine figures come from /proc/meminfo (MemTotal, MemAvailable, and the
// commit limit and its free part for the page file), the process figures
// from /proc/self/status. There are no GUI objects here: their counts are 0.
// Every figure is whole MiB (truncated) or a count, 0 when it cannot be read.
#include <cstdint>
#include <string>

#include "core/wstr.h"

struct MemoryStatus {
    // The machine: processor text and counts, and the SIMD level and flags
    // of the processor probe (platform/cpu_info.h).
    std::string cpuBrand;
    int32_t logicalProcessorCount = 0;
    int32_t activeProcessorCount = 0;
    int32_t simdLevel = 0;
    bool qSse42 = false, qAvx = false, qAvx2 = false, qAvx512 = false, qFma = false;
    int64_t totalPhysMb = 0;
    int64_t availPhysMb = 0;
    int64_t memoryLoadPercent = 0;
    int64_t totalPageMb = 0;
    int64_t availPageMb = 0;
    int64_t workingSetMb = 0;
    int64_t peakWorkingSetMb = 0;
    int64_t privateMb = 0;
    int64_t gdiObjects = 0;
    int64_t userObjects = 0;
};

// Fills every figure; never fails.
MemoryStatus readMemoryStatus();

// 0 normal, 1 low, 2 critical:
//   nothing known (physical and page figures and object counts all <= 0): 0;
//   L = clamp(max(total, 0) / 8, 2048, 8192), C = clamp(L / 2, 1024, 4096);
//   critical: 0 < avail < C, or a page file with availPage < 1024, or 8500
//   objects of either kind; low: max(avail, 0) < L, or a page file with
//   availPage < 2048, or 7000 objects of either kind.
int32_t memoryPressureLevel(const MemoryStatus& status);

// "level=low, availPhysMb=1800, totalPhysMb=16227, availPageMb=5200,
// memoryLoadPercent=89, privateMb=950, workingSetMb=1010, gdiObjects=0,
// userObjects=0" (no line break).
WStr replayMemoryStatus(const MemoryStatus& status);
