/*
 * Checks how raw memory figures become a pressure level and a status line, and how the machine,
 * process and processor readers fill them. A MemoryStatus is built by hand, or read from the
 * running machine with readMemoryStatus, and then graded by memoryPressureLevel or printed by
 * replayMemoryStatus. The last two tests feed fixed /proc/meminfo and /proc/cpuinfo text to the
 * parsers, so they run the same on any host.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/cpu_info.h"
#include "platform/process_memory.h"
#include "platform/system_facts.h"
#include "session/memory_status.h"

namespace {

// Builds a status with only the figures the grading looks at. The page figures default to 32000
// total and 16000 free, which is far above the page thresholds, so a case changes the level only
// through the figure it sets.
MemoryStatus machine(int64_t total, int64_t avail, int64_t totalPage = 32000, int64_t availPage = 16000,
                     int64_t gdi = 0, int64_t user = 0) {
    MemoryStatus s;
    s.totalPhysMb = total;
    s.availPhysMb = avail;
    s.totalPageMb = totalPage;
    s.availPageMb = availPage;
    s.gdiObjects = gdi;
    s.userObjects = user;
    return s;
}

// Level 0 is normal, 1 is low and 2 is critical. The cases pin the low threshold at one eighth of
// total physical memory, kept between 2048 and 8192, and the critical threshold at half of that.
// For example, 40000 / 8 gives 5000 and 2500. 131072 / 8 gives 16384, which is lowered to 8192 and
// 4096. Each bound is exclusive, so 1024 free at 16227 is low and not critical.
TEST(MemoryStatus, PressureLevelsFollowTheThresholds) {
    struct Case {
        const char* what;
        MemoryStatus status;
        int32_t level;
    };
    const Case cases[] = {
        // 16,227 MiB: L 2048, C 1024.
        {"16227 avail 1023", machine(16227, 1023), 2},
        {"16227 avail 1024", machine(16227, 1024), 1},
        {"16227 avail 2047", machine(16227, 2047), 1},
        {"16227 avail 2048", machine(16227, 2048), 0},
        // 40,000 MiB: L 5000, C 2500.
        {"40000 avail 2499", machine(40000, 2499), 2},
        {"40000 avail 2500", machine(40000, 2500), 1},
        {"40000 avail 4999", machine(40000, 4999), 1},
        {"40000 avail 5000", machine(40000, 5000), 0},
        // 100,000 MiB: L 8192 (lowered), C 4096.
        {"100000 avail 4095", machine(100000, 4095), 2},
        {"100000 avail 4096", machine(100000, 4096), 1},
        {"100000 avail 8191", machine(100000, 8191), 1},
        {"100000 avail 8192", machine(100000, 8192), 0},
        // 8,192 MiB: L raised to 2048, C 1024; 32,768 MiB: L 4096, C 2048.
        {"8192 avail 1023", machine(8192, 1023), 2},
        {"8192 avail 2048", machine(8192, 2048), 0},
        {"32768 avail 3000", machine(32768, 3000), 1},
        {"32768 avail 1500", machine(32768, 1500), 2},
        {"131072 avail 8191", machine(131072, 8191), 1},
        {"131072 avail 4095", machine(131072, 4095), 2},
        // Nothing known.
        {"all zero", machine(0, 0, 0, 0), 0},
        // Available 0 is never critical, but low once anything is known.
        {"avail 0", machine(16227, 0), 1},
        // No page file: the page tests do not apply.
        {"no page file", machine(16227, 8000, 0, 0), 0},
        {"page 1023 free", machine(16227, 8000, 20000, 1023), 2},
        {"page 2047 free", machine(16227, 8000, 20000, 2047), 1},
        {"page 2048 free", machine(16227, 8000, 20000, 2048), 0},
        // GUI object counts.
        {"8500 gdi", machine(16227, 8000, 20000, 10000, 8500, 0), 2},
        {"8499 gdi", machine(16227, 8000, 20000, 10000, 8499, 0), 1},
        {"7000 user", machine(16227, 8000, 20000, 10000, 0, 7000), 1},
        {"6999 gdi", machine(16227, 8000, 20000, 10000, 6999, 0), 0},
        {"only objects known", machine(0, 0, 0, 0, 8500, 0), 2},
    };
    // Streaming the label into EXPECT_EQ names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(memoryPressureLevel(c.status), c.level) << c.what;
}

// The figures are printed in a fixed order, and totalPageMb is left out. With 1800 MiB free of
// 16227, free memory is under the low bound of 2048 but over 1024, so the line starts with
// level=low.
TEST(MemoryStatus, TheStatusTextListsTheFiguresInItsOrder) {
    MemoryStatus s = machine(16227, 1800, 20000, 5200, 420, 180);
    s.memoryLoadPercent = 89;
    s.privateMb = 950;
    s.workingSetMb = 1010;
    EXPECT_EQ(wstrToUtf8(replayMemoryStatus(s)),
              "level=low, availPhysMb=1800, totalPhysMb=16227, availPageMb=5200, memoryLoadPercent=89, "
              "privateMb=950, workingSetMb=1010, gdiObjects=420, userObjects=180");
    // Process counters that could not be read are 0; a negative figure keeps its sign.
    const ProcessMemory unread = processMemoryFromStatus("");
    // A total of -1 with 3000 free still grades as normal, and the -1 is printed unchanged.
    MemoryStatus t = machine(-1, 3000);
    t.privateMb = unread.privateMb;
    t.workingSetMb = unread.workingSetMb;
    EXPECT_EQ(wstrToUtf8(replayMemoryStatus(t)),
              "level=normal, availPhysMb=3000, totalPhysMb=-1, availPageMb=16000, memoryLoadPercent=0, "
              "privateMb=0, workingSetMb=0, gdiObjects=0, userObjects=0");
}

// Reads the real host, so only ranges and cross-checks are asserted, not values. Adding the
// working set to its peak lets either one read as zero on its own.
TEST(MemoryStatus, ReadsThisMachineAndProcess) {
    const MemoryStatus s = readMemoryStatus();
    EXPECT_GT(s.totalPhysMb, 0);
    EXPECT_LE(s.availPhysMb, s.totalPhysMb);
    EXPECT_GE(s.memoryLoadPercent, 0);
    EXPECT_LE(s.memoryLoadPercent, 100);
    EXPECT_GT(s.workingSetMb + s.peakWorkingSetMb, 0);
    EXPECT_LE(s.workingSetMb, s.peakWorkingSetMb);
    // On the host the tests run on, the GUI object counts are expected to stay 0.
    EXPECT_EQ(s.gdiObjects, 0);
    EXPECT_EQ(s.userObjects, 0);
    EXPECT_EQ(s.logicalProcessorCount, logicalProcessorCount());
    EXPECT_GE(s.activeProcessorCount, 1);
}

// ASSERT_TRUE stops the test before the comparisons if readMemoryStatus left the processor
// unprobed. Each q flag must match the corresponding feature bit in theCpuInfo.
TEST(MemoryStatus, TheProcessorProbeFillsTheSimdFigures) {
    const MemoryStatus s = readMemoryStatus();
    ASSERT_TRUE(theCpuInfo.probed);
    EXPECT_EQ(s.simdLevel, simdLevelOf(theCpuInfo.features));
    EXPECT_EQ(s.qSse42, theCpuInfo.has(kCpuSse42));
    EXPECT_EQ(s.qAvx, theCpuInfo.has(kCpuAvx));
    EXPECT_EQ(s.qAvx2, theCpuInfo.has(kCpuAvx2));
    EXPECT_EQ(s.qAvx512, theCpuInfo.has(kCpuAvx512f));
    EXPECT_EQ(s.qFma, theCpuInfo.has(kCpuFma));
#if defined(__x86_64__)
    EXPECT_GE(s.simdLevel, 1);  // every x86-64 processor has SSE2
#endif
}

// Each kB figure is divided by 1024 and truncated. MemTotal 16778240 gives 16385, and CommitLimit
// 20971520 gives 20480. Free page space is CommitLimit minus Committed_AS: 2097152 kB, which is
// 2048 MiB.
TEST(SystemMemory, ReadsTheFiguresOfMeminfo) {
    // 16 GiB + 1 MiB total, 4 GiB available, commit limit 20 GiB, 18 GiB committed.
    const std::string meminfo =
        "MemTotal:       16778240 kB\n"
        "MemFree:         1000000 kB\n"
        "MemAvailable:    4194304 kB\n"
        "CommitLimit:    20971520 kB\n"
        "Committed_AS:   18874368 kB\n";
    const SystemMemory m = systemMemoryFromMeminfo(meminfo);
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(m.totalPhysMb, 16385);
    EXPECT_EQ(m.availPhysMb, 4096);
    EXPECT_EQ(m.memoryLoadPercent, 75);  // (16778240 - 4194304) * 100 / 16778240 = 75.0...
    EXPECT_EQ(m.totalPageMb, 20480);
    EXPECT_EQ(m.availPageMb, 2048);

    // When MemAvailable exceeds MemTotal, free memory is held at the total, so the load is 0.
    // Committing more than the limit leaves free page space at 0 and not negative.
    const SystemMemory overcommitted = systemMemoryFromMeminfo(
        "MemTotal: 1048576 kB\nMemAvailable: 2097152 kB\nCommitLimit: 1048576 kB\nCommitted_AS: 3145728 kB\n");
    EXPECT_EQ(overcommitted.availPhysMb, 1024);  // at most the total
    EXPECT_EQ(overcommitted.memoryLoadPercent, 0);
    EXPECT_EQ(overcommitted.availPageMb, 0);

    // Text with only MemTotal is not enough for a read. ok is false and the total is left at 0.
    const SystemMemory unread = systemMemoryFromMeminfo("MemTotal: 1048576 kB\n");
    EXPECT_FALSE(unread.ok);
    EXPECT_EQ(unread.totalPhysMb, 0);
}

// The model comes from the first "model name" line. Trailing blanks are cut, but only one blank
// after the colon is dropped. The clock is truncated to whole MHz, and the space before the colon
// may be blank or tab. A missing field gives "" for the model or -1 for the clock.
TEST(SystemFacts, ProcessorNameAndClockFromCpuinfo) {
    struct Case {
        std::string cpuinfo;
        std::string model;
        int64_t mhz;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: Intel(R) Xeon(R) CPU   \ncpu MHz\t\t: 2894.562\n",
         "Intel(R) Xeon(R) CPU", 2894},
        {"model name\t:   AMD EPYC 7B13   \n", "  AMD EPYC 7B13", -1},  // blanks at its start are kept
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", "", -1},
        {"model name\t: first\nmodel name\t: second\ncpu MHz : 3000.999\n", "first", 3000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cpuModelFromCpuinfo(c.cpuinfo), c.model) << c.cpuinfo;
        EXPECT_EQ(cpuMhzFromCpuinfo(c.cpuinfo), c.mhz) << c.cpuinfo;
    }
}

}  // namespace
