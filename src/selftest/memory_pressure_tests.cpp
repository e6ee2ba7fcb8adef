/*
 * Tests the memory-pressure policy with hand-made snapshots and checks that the cleanup leaves
 * container starts usable. snapshot fixes the GDI and USER object counts so that only the memory
 * figures vary. The level test compares memoryPressureLevel with a table of cases. The cleanup
 * test asks qCanStart about one base pallet before and after a low-memory cleanup, and in between
 * checks that the container seed still has K7 solutions.
 */
#include "selftest/memory_pressure_tests.h"

#include <string>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "session/memory_status.h"
#include "selftest/memory_pressure_cleanup.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/skeleton/ska.h"

namespace {

// The levels are compared directly with memoryPressureLevel's return value.
constexpr int32_t kNormal = 0, kLow = 1, kCritical = 2;

// A machine with 120 GDI and 80 USER objects and the given physical memory;
// page-file figures only when given.
MemoryStatus snapshot(int64_t totalPhysMb, int64_t availPhysMb, int64_t totalPageMb = 0, int64_t availPageMb = 0) {
    MemoryStatus s;
    s.totalPhysMb = totalPhysMb;
    s.availPhysMb = availPhysMb;
    s.totalPageMb = totalPageMb;
    s.availPageMb = availPageMb;
    s.gdiObjects = 120;
    s.userObjects = 80;
    return s;
}

}  // namespace

void testMemoryPressureLevelPolicy() {
    // With 32768 MB the low threshold is 4096 MB and the critical one 2048 MB;
    // with 65536 MB they are 8192 MB and 4096 MB.
    const struct {
        int64_t total, avail;
        int32_t level;
        const char* message;
    } cases[] = {
        {32768, 16000, kNormal, "half of 32 GB free should be normal memory pressure"},
        {32768, 3000, kLow, "3000 MB free of 32 GB should be low memory pressure"},
        {32768, 1500, kCritical, "1500 MB free of 32 GB should be critical memory pressure"},
        {65536, 27000, kNormal, "27000 MB free of 64 GB should be normal memory pressure"},
        {32768, 16000, kNormal, "the same normal snapshot should stay normal memory pressure"},
    };
    // Each case builds a snapshot with no page-file figures, so only physical memory decides the
    // level.
    for (const auto& c : cases) unitTestCheck(memoryPressureLevel(snapshot(c.total, c.avail)) == c.level, c.message);
}

void testMemoryPressureCleanupKeepsContainerStarts() {
    const BTopologyFixture f = makeBModelTestWorld();
    const Ctr c(0, 26000000, 0);
    JnMap request;
    // The request holds one unit of the world's base article, keyed by its ja.
    request[static_cast<uint32_t>(BTopologyFixture::jaByJe(f.jeBase))] = 1;
    const std::vector<JnMap> sections{request};
    unitTestCheck(qCanStart(c, sections), "one pallet should fit before the cleanup");

    // 3000 MB free of 32768 is under the 4096 MB low threshold but over the 2048 MB critical one,
    // while the page file still has 40000 MB free.
    const MemoryPressureCleanupResult r = memoryPressureCleanup(snapshot(32768, 3000, 65536, 40000));
    unitTestCheck(r.cachesDropped, "low physical memory should drop the floor-plan caches");
    // The container's seed must still have K7 solutions after K7ResetStats has run.
    unitTestCheck(!k7Solutions(c.k7Seed).empty(),
                  "a kept shipment's container start should survive the low-memory cleanup");
    unitTestCheck(qCanStart(c, sections), "the same pallet should still fit after the cleanup");
}
