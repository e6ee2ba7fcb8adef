#pragma once
// The machine snapshot, the process's memory counters, the memory budget
// derived from them, and the "--hardware" / "--hardware-json" reports.
// Every memory figure is whole MiB (bytes >> 20).
//
// On Linux: processor counts from sysconf (configured and online), memory from
// /proc/meminfo (MemTotal, MemAvailable, CommitLimit, Committed_AS), the process
// counters from platform/process_memory.h. A figure that cannot be read is 0.
#include <cstdint>
#include <string>

#include "platform/process_memory.h"

struct HardwareSnapshot {
    std::string cpuBrand;
    int32_t logicalProcessorCount = 0;
    int32_t activeProcessorCount = 0;
    int32_t simdLevel = 0;
    bool qSse42 = false, qAvx = false, qAvx2 = false, qAvx512 = false, qFma = false;
    int64_t totalPhysMb = 0, availPhysMb = 0;
    int64_t memoryLoadPercent = 0;
    int64_t totalPageMb = 0, availPageMb = 0;
};

struct MemoryBudget {
    int64_t memoryReserveMb = 0;
    int64_t foregroundMemoryBudgetMb = 0;
    int64_t foregroundRecipeReadBudgetMb = 0;  // largest recipe cache file a foreground solve may read
    int64_t backgroundMemoryBudgetMb = 0;
    int32_t foregroundWorkerCount = 0;
    int32_t backgroundWorkerCount = 0;
    bool qLowMemory = false;                   // available memory below the reserve
};

// Probes the processor (once per process), then reads counts and memory.
HardwareSnapshot readHardwareSnapshot();

// The budget rule: reserve total/8 in [2048, 8192]; low when avail < reserve;
// foreground min(total/3, spare/2); read budget total/64 in [128, 512] (0 when
// low); background min(total/4, spare/3) (0 when low); workers from the
// active processor count.
MemoryBudget computeMemoryBudget(const HardwareSnapshot& snapshot);

// Fills the memory fields of a snapshot from a /proc/meminfo text.
void applyMeminfo(HardwareSnapshot& snapshot, const std::string& meminfo);

// Six lines joined by "\n", no final line break.
std::string hardwareReportText();
std::string hardwareReportText(const HardwareSnapshot& s, const MemoryBudget& b, const ProcessMemory& p);
// One compact JSON object, members in a fixed order; invalid UTF-8 in the
// brand is replaced, never an error.
std::string hardwareReportJson();
std::string hardwareReportJson(const HardwareSnapshot& s, const MemoryBudget& b, const ProcessMemory& p);
