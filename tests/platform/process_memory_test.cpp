#include <gtest/gtest.h>

#include <string>

#include "platform/process_memory.h"

namespace {

struct BytesCase {
    const char* name;
    std::string status;
    int64_t workingSet, peakWorkingSet, privateBytes;
};

}  // namespace

TEST(ProcessMemoryBytes, CountersOfAStatusText) {
    const BytesCase cases[] = {
        // 3 MiB resident, 4 MiB peak, 1 MiB anonymous + 1 MiB swapped.
        {"all four", "VmHWM:\t  4096 kB\nVmRSS:\t  3072 kB\nRssAnon:\t1024 kB\nVmSwap:\t1024 kB\n", 3145728, 4194304,
         2097152},
        // No swap line: the private bytes are the anonymous ones alone.
        {"no swap", "VmRSS:\t10 kB\nRssAnon:\t7 kB\n", 10240, 0, 7168},
        // Swap without the anonymous line still counts what it has.
        {"no anon", "VmSwap:\t2 kB\n", 0, 0, 2048},
        {"empty", "", 0, 0, 0},
        {"no number", "VmRSS:\tmany kB\nVmHWM:\t1 kB\n", 0, 1024, 0},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessMemoryBytes m = processMemoryBytesFromStatus(c.status);
        EXPECT_EQ(m.workingSet, c.workingSet);
        EXPECT_EQ(m.peakWorkingSet, c.peakWorkingSet);
        EXPECT_EQ(m.privateBytes, c.privateBytes);
    }
}

TEST(ProcessMemoryBytes, ThisProcessHasAResidentSetWithinItsPeak) {
    const ProcessMemoryBytes m = readProcessMemoryBytes();
    EXPECT_GT(m.workingSet, 0);
    EXPECT_GE(m.peakWorkingSet, m.workingSet);
}
