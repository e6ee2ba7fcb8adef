/*
 * Collects a machine snapshot from the CPU probe, sysconf and /proc/meminfo, and derives from it a
 * memory budget and worker counts. It renders the snapshot, the budget and the process counters as
 * text or as compact JSON. The no-argument report functions chain the steps: read the snapshot,
 * compute the budget, read process memory, then format. The argument forms only format the values
 * they are given, so fixed inputs can be fed to them directly.
 */
#include "cli/reports/hardware.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/reports/cpu_info.h"
#include "core/num_max.h"

namespace {

// sysconf returns -1 on failure; the clamp maps that to 0 and caps large counts at kNumMax.
int32_t cappedCount(long n) { return static_cast<int32_t>(std::clamp<long>(n, 0, kNumMax)); }

}  // namespace

void applyMeminfo(HardwareSnapshot& s, const std::string& meminfo) {
    const int64_t total = procKbField(meminfo, "MemTotal");
    const int64_t avail = procKbField(meminfo, "MemAvailable");
    // A non-positive total or a negative available figure zeroes all five memory fields. This also
    // keeps the division below from dividing by zero.
    if (total <= 0 || avail < 0) {
        s.totalPhysMb = s.availPhysMb = s.memoryLoadPercent = s.totalPageMb = s.availPageMb = 0;
        return;
    }
    s.totalPhysMb = procKbToMb(total);
    // Available memory is capped at the total, so the load stays within 0 to 100. Example: total
    // 16000000 kB and available 4000000 kB give (16000000 - 4000000) * 100 / 16000000 = 75%.
    s.availPhysMb = procKbToMb(std::min(avail, total));
    s.memoryLoadPercent = (total - std::min(avail, total)) * 100 / total;
    const int64_t commitLimit = procKbField(meminfo, "CommitLimit");
    const int64_t committed = procKbField(meminfo, "Committed_AS");
    s.totalPageMb = procKbToMb(commitLimit);
    // A negative commit figure gives 0 available. Committed_AS above CommitLimit also gives 0, not
    // a negative value.
    s.availPageMb = (commitLimit < 0 || committed < 0) ? 0 : procKbToMb(std::max<int64_t>(commitLimit - committed, 0));
}

HardwareSnapshot readHardwareSnapshot() {
    probeCpu();
    HardwareSnapshot s;
    s.cpuBrand = theCpuInfo.name;
    s.simdLevel = theCpuInfo.level;
    s.qSse42 = theCpuInfo.has(kCpuSse42);
    s.qAvx = theCpuInfo.has(kCpuAvx);
    s.qAvx2 = theCpuInfo.has(kCpuAvx2);
    s.qAvx512 = theCpuInfo.has(kCpuAvx512f);
    s.qFma = theCpuInfo.has(kCpuFma);
    s.logicalProcessorCount = cappedCount(sysconf(_SC_NPROCESSORS_CONF));
    const int32_t active = cappedCount(sysconf(_SC_NPROCESSORS_ONLN));
    // An online count of 0 falls back to the configured count.
    s.activeProcessorCount = active == 0 ? s.logicalProcessorCount : active;
    applyMeminfo(s, readProcText("/proc/meminfo"));
    return s;
}

MemoryBudget computeMemoryBudget(const HardwareSnapshot& s) {
    MemoryBudget b;
    const int64_t total = std::max<int64_t>(s.totalPhysMb, 0);
    const int64_t avail = std::max<int64_t>(s.availPhysMb, 0);
    // Examples: a total of 16384 MB gives 2048; 32768 gives 4096; 131072 is capped at 8192; 8000
    // is raised to 2048.
    b.memoryReserveMb = std::min<int64_t>(std::max<int64_t>(total / 8, 2048), 8192);
    b.qLowMemory = avail < b.memoryReserveMb;
    int64_t spare = avail - b.memoryReserveMb;
    // When available memory is below the reserve, spare is 0, so the foreground budget is 0.
    if (spare < 1) spare = 0;
    // Worked example: total 16384, available 10000 and reserve 2048 give spare 7952. The
    // foreground budget is min(5461, 3976) = 3976. The read budget is min(max(256, 128), 512) =
    // 256. The background budget is min(4096, 2650) = 2650.
    b.foregroundMemoryBudgetMb = std::min(total / 3, spare / 2);
    // In low memory the read budget and the background budget keep their default of 0.
    if (!b.qLowMemory) {
        b.foregroundRecipeReadBudgetMb = std::min<int64_t>(std::max<int64_t>(total / 64, 128), 512);
        b.backgroundMemoryBudgetMb = std::min(total / 4, spare / 3);
    }
    const int32_t c = s.activeProcessorCount < 1 ? 1 : s.activeProcessorCount;
    // Foreground workers are the active count less one, at least 1: 8 processors give 7, and 1
    // processor gives 1.
    b.foregroundWorkerCount = c - 1 < 1 ? 1 : c - 1;
    if (!b.qLowMemory) {
        // min(c - 1, c / 2): 8 processors give 4 and 2 give 1. A single processor gives 0, which
        // is raised to 1. In low memory the background count stays 0.
        const int32_t bg = std::min(c - 1, c / 2);
        b.backgroundWorkerCount = bg == 0 ? 1 : bg;
    }
    return b;
}

std::string hardwareReportText(const HardwareSnapshot& s, const MemoryBudget& b, const ProcessMemory& p) {
    auto n = [](auto v) { return std::to_string(v); };
    auto q = [](bool v) { return std::string(v ? "1" : "0"); };
    std::string t;
    t += "CPU: " + s.cpuBrand + "\n";
    t += "Processors: active=" + n(s.activeProcessorCount) + " logical=" + n(s.logicalProcessorCount) + "\n";
    t += "SIMD: level=" + n(s.simdLevel) + " avx2=" + q(s.qAvx2) + " avx512=" + q(s.qAvx512) + "\n";
    t += "Memory: total=" + n(s.totalPhysMb) + " MB avail=" + n(s.availPhysMb) + " MB load=" + n(s.memoryLoadPercent) +
         "%\n";
    t += "Process: ws=" + n(p.workingSetMb) + " MB private=" + n(p.privateMb) + " MB peakWs=" + n(p.peakWorkingSetMb) +
         " MB\n";
    t += "Budget: reserve=" + n(b.memoryReserveMb) + " MB fg=" + n(b.foregroundMemoryBudgetMb) +
         " MB fgRead=" + n(b.foregroundRecipeReadBudgetMb) + " MB bg=" + n(b.backgroundMemoryBudgetMb) +
         " MB fgWorkers=" + n(b.foregroundWorkerCount) + " bgWorkers=" + n(b.backgroundWorkerCount) +
         " lowMemory=" + q(b.qLowMemory);
    return t;
}

std::string hardwareReportJson(const HardwareSnapshot& s, const MemoryBudget& b, const ProcessMemory& p) {
    nlohmann::ordered_json j;
    // Flags are written as the numbers 0 and 1, not as JSON true and false, to match the text
    // report.
    auto q = [](bool v) { return v ? 1 : 0; };
    j["cpuBrand"] = s.cpuBrand;
    j["logicalProcessorCount"] = s.logicalProcessorCount;
    j["activeProcessorCount"] = s.activeProcessorCount;
    j["simdLevel"] = s.simdLevel;
    j["qSse42"] = q(s.qSse42);
    j["qAvx"] = q(s.qAvx);
    j["qAvx2"] = q(s.qAvx2);
    j["qAvx512"] = q(s.qAvx512);
    j["qFma"] = q(s.qFma);
    j["totalPhysMb"] = s.totalPhysMb;
    j["availPhysMb"] = s.availPhysMb;
    j["memoryLoadPercent"] = s.memoryLoadPercent;
    j["totalPageMb"] = s.totalPageMb;
    j["availPageMb"] = s.availPageMb;
    j["processWorkingSetMb"] = p.workingSetMb;
    j["processPeakWorkingSetMb"] = p.peakWorkingSetMb;
    j["processPrivateMb"] = p.privateMb;
    j["memoryReserveMb"] = b.memoryReserveMb;
    j["foregroundMemoryBudgetMb"] = b.foregroundMemoryBudgetMb;
    j["foregroundRecipeReadBudgetMb"] = b.foregroundRecipeReadBudgetMb;
    j["backgroundMemoryBudgetMb"] = b.backgroundMemoryBudgetMb;
    j["foregroundWorkerCount"] = b.foregroundWorkerCount;
    j["backgroundWorkerCount"] = b.backgroundWorkerCount;
    j["qLowMemory"] = q(b.qLowMemory);
    // An indent of -1 produces the single-line form, and ensure_ascii false leaves non-ASCII text
    // unescaped.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string hardwareReportText() {
    const HardwareSnapshot s = readHardwareSnapshot();
    return hardwareReportText(s, computeMemoryBudget(s), readProcessMemory());
}

std::string hardwareReportJson() {
    const HardwareSnapshot s = readHardwareSnapshot();
    return hardwareReportJson(s, computeMemoryBudget(s), readProcessMemory());
}
