/*
 * Tests the hardware report: the memory budget worked out from a snapshot, parsing of meminfo and
 * process status text, and the text and JSON forms of the report. machine builds a snapshot whose
 * active and logical processor counts are equal. computeMemoryBudget's result goes into
 * hardwareReportText and hardwareReportJson together with a ProcessMemory. The last test reads the
 * live machine through readHardwareSnapshot and readProcessMemory.
 */
#include "cli/reports/hardware.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

HardwareSnapshot machine(int64_t total, int64_t avail, int32_t active) {
    HardwareSnapshot s;
    s.totalPhysMb = total;
    s.availPhysMb = avail;
    s.activeProcessorCount = active;
    s.logicalProcessorCount = active;
    return s;
}

TEST(MemoryBudget, RuleOverSizesAndProcessorCounts) {
    const struct {
        int64_t total, avail;
        int32_t active;
        int64_t reserve, fg, fgRead, bg;
        int32_t fgWorkers, bgWorkers;
        bool low;
    } cases[] = {
        {16384, 12000, 8, 2048, 4976, 256, 3317, 7, 4, false},
        {131072, 100000, 8, 8192, 43690, 512, 30602, 7, 4, false},
        {4096, 1500, 4, 2048, 0, 0, 0, 3, 0, true},
        {16384, 12000, 1, 2048, 4976, 256, 3317, 1, 1, false},
        {16384, 12000, 0, 2048, 4976, 256, 3317, 1, 1, false},
        {0, 0, 2, 2048, 0, 0, 0, 1, 0, true},  // memory status unreadable
        {-5, -5, 2, 2048, 0, 0, 0, 1, 0, true},
    };
    // The expected values fit this arithmetic: in the first row, 12000 available less the 2048
    // reserve leaves 9952, of which fg is half (4976) and bg a third (3317). Available memory
    // below the reserve, or a total of 0 or less, gives zero budgets, no background workers and
    // the low-memory flag. A processor count of 0 or 1 still gives one worker of each kind.
    for (const auto& c : cases) {
        const MemoryBudget b = computeMemoryBudget(machine(c.total, c.avail, c.active));
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.avail) + "/" + std::to_string(c.active));
        EXPECT_EQ(b.memoryReserveMb, c.reserve);
        EXPECT_EQ(b.foregroundMemoryBudgetMb, c.fg);
        EXPECT_EQ(b.foregroundRecipeReadBudgetMb, c.fgRead);
        EXPECT_EQ(b.backgroundMemoryBudgetMb, c.bg);
        EXPECT_EQ(b.foregroundWorkerCount, c.fgWorkers);
        EXPECT_EQ(b.backgroundWorkerCount, c.bgWorkers);
        EXPECT_EQ(b.qLowMemory, c.low);
    }
}

TEST(HardwareSnapshot, MemoryFromMeminfoText) {
    const std::string meminfo =
        "MemTotal:       16777216 kB\nMemFree:         1000 kB\nMemAvailable:   12582912 kB\n"
        "CommitLimit:    20971520 kB\nCommitted_AS:    4194304 kB\n";
    HardwareSnapshot s;
    // 16777216 kB is 16384 MB and 12582912 kB is 12288 MB, so 4096 MB in use is a load of 25%. The
    // page figures are CommitLimit (20480 MB) and that less Committed_AS (4096 MB), which leaves
    // 16384.
    applyMeminfo(s, meminfo);
    EXPECT_EQ(s.totalPhysMb, 16384);
    EXPECT_EQ(s.availPhysMb, 12288);
    EXPECT_EQ(s.memoryLoadPercent, 25);
    EXPECT_EQ(s.totalPageMb, 20480);
    EXPECT_EQ(s.availPageMb, 16384);

    HardwareSnapshot broken;
    broken.totalPhysMb = 7;
    // Text without MemTotal resets the fields to 0 and overwrites the 7 set just before.
    applyMeminfo(broken, "MemFree: 12 kB\n");
    EXPECT_EQ(broken.totalPhysMb, 0);
    EXPECT_EQ(broken.availPhysMb, 0);
    EXPECT_EQ(broken.totalPageMb, 0);
}

TEST(HardwareSnapshot, KeysMatchWholeNamesOnly) {
    // The key must be followed directly by its colon, so VmRSSx is passed over. A key with no
    // number, or text without the key, gives -1.
    EXPECT_EQ(procKbField("VmRSSx: 5 kB\nVmRSS:\t  2048 kB\n", "VmRSS"), 2048);
    EXPECT_EQ(procKbField("VmRSS: kB\n", "VmRSS"), -1);
    EXPECT_EQ(procKbField("", "VmRSS"), -1);
    // Figures are whole megabytes: VmRSS 3072 kB is 3 and VmHWM 4096 kB is 4. Private comes to 2,
    // which matches RssAnon plus VmSwap (2048 kB). Empty text gives 0 rather than -1.
    const ProcessMemory p = processMemoryFromStatus("VmHWM:\t  4096 kB\nVmRSS:\t  3072 kB\nRssAnon:\t1024 kB\nVmSwap:\t1024 kB\n");
    EXPECT_EQ(p.workingSetMb, 3);
    EXPECT_EQ(p.peakWorkingSetMb, 4);
    EXPECT_EQ(p.privateMb, 2);
    EXPECT_EQ(processMemoryFromStatus("").privateMb, 0);
}

TEST(HardwareReport, TextLinesByteForByte) {
    HardwareSnapshot s = machine(16384, 12000, 8);
    s.cpuBrand = "Brand \"X\"";
    s.logicalProcessorCount = 16;
    s.simdLevel = 4;
    s.qAvx2 = true;
    s.memoryLoadPercent = 26;
    // The members in order are working set, peak working set and private, as the expected Process
    // line shows.
    ProcessMemory p{12, 30, 9};
    EXPECT_EQ(hardwareReportText(s, computeMemoryBudget(s), p),
              "CPU: Brand \"X\"\n"
              "Processors: active=8 logical=16\n"
              "SIMD: level=4 avx2=1 avx512=0\n"
              "Memory: total=16384 MB avail=12000 MB load=26%\n"
              "Process: ws=12 MB private=9 MB peakWs=30 MB\n"
              "Budget: reserve=2048 MB fg=4976 MB fgRead=256 MB bg=3317 MB fgWorkers=7 bgWorkers=4 lowMemory=0");
}

TEST(HardwareReport, JsonMembersInOrderAndBrandAlwaysValid) {
    HardwareSnapshot s = machine(16384, 12000, 8);
    s.cpuBrand = std::string("A\"\\\x01\xff", 5);  // quote, backslash, control byte, invalid UTF-8
    s.qSse42 = s.qFma = true;
    const std::string text = hardwareReportJson(s, computeMemoryBudget(s), ProcessMemory{1, 2, 3});
    // The JSON holds no spaces at all, and flags such as qSse42 come out as 1 and 0 rather than
    // true and false.
    EXPECT_EQ(text.find(' '), std::string::npos);
    const auto j = nlohmann::ordered_json::parse(text);  // throws on invalid JSON
    // The quote, backslash and control byte survive the round trip, and the invalid byte comes
    // back as U+FFFD.
    EXPECT_EQ(j["cpuBrand"], "A\"\\\x01\xEF\xBF\xBD");
    const std::vector<std::string> keys = {
        "cpuBrand", "logicalProcessorCount", "activeProcessorCount", "simdLevel", "qSse42", "qAvx", "qAvx2",
        "qAvx512", "qFma", "totalPhysMb", "availPhysMb", "memoryLoadPercent", "totalPageMb", "availPageMb",
        "processWorkingSetMb", "processPeakWorkingSetMb", "processPrivateMb", "memoryReserveMb",
        "foregroundMemoryBudgetMb", "foregroundRecipeReadBudgetMb", "backgroundMemoryBudgetMb",
        "foregroundWorkerCount", "backgroundWorkerCount", "qLowMemory"};
    std::vector<std::string> got;
    for (const auto& [k, v] : j.items()) got.push_back(k);
    EXPECT_EQ(got, keys);
    EXPECT_EQ(j["qSse42"], 1);
    EXPECT_EQ(j["qAvx"], 0);
    EXPECT_EQ(j["processPrivateMb"], 3);
    EXPECT_EQ(j["foregroundRecipeReadBudgetMb"], 256);
    EXPECT_EQ(j["qLowMemory"], 0);
}

TEST(HardwareReport, ThisMachineReadsSomething) {
    const HardwareSnapshot s = readHardwareSnapshot();
    EXPECT_GE(s.logicalProcessorCount, 1);
    EXPECT_GE(s.activeProcessorCount, 1);
    EXPECT_GT(s.totalPhysMb, 0);
    EXPECT_GT(readProcessMemory().workingSetMb, 0);
}

}  // namespace
