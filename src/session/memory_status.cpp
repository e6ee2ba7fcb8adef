/*
 * Gathers processor and memory figures from the platform helpers into one MemoryStatus. It grades
 * that status into a pressure level with fixed thresholds and renders both as a single line of
 * text. The level is computed from the figures alone, so replayMemoryStatus computes it again
 * instead of reading a stored value.
 */
#include "session/memory_status.h"

#include <algorithm>

#include "core/text.h"
#include "platform/cpu_info.h"
#include "platform/process_memory.h"
#include "platform/system_facts.h"

MemoryStatus readMemoryStatus() {
    MemoryStatus s;
    s.cpuBrand = cpuModelFromCpuinfo(readProcText("/proc/cpuinfo"));
    s.logicalProcessorCount = logicalProcessorCount();
    s.activeProcessorCount = activeProcessorCount();
    // probeCpu fills theCpuInfo, so it must run before the level and flags below are read.
    probeCpu();
    s.simdLevel = theCpuInfo.level;
    s.qSse42 = theCpuInfo.has(kCpuSse42);
    s.qAvx = theCpuInfo.has(kCpuAvx);
    s.qAvx2 = theCpuInfo.has(kCpuAvx2);
    s.qAvx512 = theCpuInfo.has(kCpuAvx512f);
    s.qFma = theCpuInfo.has(kCpuFma);
    const SystemMemory machine = readSystemMemory();
    s.totalPhysMb = machine.totalPhysMb;
    s.availPhysMb = machine.availPhysMb;
    s.memoryLoadPercent = machine.memoryLoadPercent;
    s.totalPageMb = machine.totalPageMb;
    s.availPageMb = machine.availPageMb;
    const ProcessMemory process = readProcessMemory();
    s.workingSetMb = process.workingSetMb;
    s.peakWorkingSetMb = process.peakWorkingSetMb;
    s.privateMb = process.privateMb;
    // No GUI objects on this platform: gdiObjects and userObjects stay 0.
    return s;
}

int32_t memoryPressureLevel(const MemoryStatus& s) {
    if (s.totalPhysMb <= 0 && s.availPhysMb <= 0 && s.totalPageMb <= 0 && s.availPageMb <= 0 && s.gdiObjects <= 0 &&
        s.userObjects <= 0)
        return 0;
    // Example with totalPhysMb 16227: 16227 / 8 = 2028, which is clamped up to 2048 for lowPhys.
    // Then 2048 / 2 = 1024 gives criticalPhys 1024. An availPhysMb of 1800 is not below 1024 but
    // is below 2048, so the level is 1.
    const int64_t lowPhys = std::clamp<int64_t>(std::max<int64_t>(s.totalPhysMb, 0) / 8, 2048, 8192);
    const int64_t criticalPhys = std::clamp<int64_t>(lowPhys / 2, 1024, 4096);
    // An available figure of 0 never counts as critical here, yet max(0, 0) is below lowPhys in
    // the next test and yields low.
    if ((s.availPhysMb > 0 && s.availPhysMb < criticalPhys) || (s.totalPageMb > 0 && s.availPageMb < 1024) ||
        s.gdiObjects >= 8500 || s.userObjects >= 8500)
        return 2;
    if (std::max<int64_t>(s.availPhysMb, 0) < lowPhys || (s.totalPageMb > 0 && s.availPageMb < 2048) ||
        s.gdiObjects >= 7000 || s.userObjects >= 7000)
        return 1;
    return 0;
}

WStr replayMemoryStatus(const MemoryStatus& s) {
    static const char* const kLevels[] = {"normal", "low", "critical"};
    const auto n = [](int64_t v) { return std::to_string(v); };
    const std::string text = std::string("level=") + kLevels[memoryPressureLevel(s)] + ", availPhysMb=" +
                             n(s.availPhysMb) + ", totalPhysMb=" + n(s.totalPhysMb) + ", availPageMb=" +
                             n(s.availPageMb) + ", memoryLoadPercent=" + n(s.memoryLoadPercent) +
                             ", privateMb=" + n(s.privateMb) + ", workingSetMb=" + n(s.workingSetMb) +
                             ", gdiObjects=" + n(s.gdiObjects) + ", userObjects=" + n(s.userObjects);
    return utf8ToWStr(text);
}
