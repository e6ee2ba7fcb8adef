/*
 * Checks the cache telemetry. measureCacheSizes adds up the bytes of each cache family, CacheSnap
 * prints them, and the peak keeps the largest total measured. Each test swaps in an empty DrMemo,
 * so the process's footprint tables are neither counted nor touched. A registered BSeqBeam byte
 * counter lets one test set an exact total. Output is captured through console and compared as
 * text, including the whole-MB figures and the rule that percentages need a total of at least 1
 * MB.
 */
#include "solver/k7dpp/cache_telemetry.h"

#include <gtest/gtest.h>

#include <string>

#include "flatten_fixture.h"
#include "solver/recipes/dr_memo.h"

namespace {

// The footprint tables live for the whole process: each test starts from an
// empty memo of its own and puts the process's back afterwards.
class CacheTelemetryTest : public FlattenWorld {
protected:
    // The process's tables move into processTables_ before a fresh DrMemo replaces them, and the
    // destructor moves them back.
    CacheTelemetryTest() : processTables_(std::move(theDrMemo)) { theDrMemo = DrMemo(); }
    void TearDown() override {
        // Unregisters the byte counter so that a later test does not read exactlyOneMb.
        registerBSeqBeamBytes(nullptr);
        FlattenWorld::TearDown();
    }
    ~CacheTelemetryTest() override { theDrMemo = std::move(processTables_); }
    // A megabyte here is 1000000 bytes, so this counter alone makes the total exactly 1 MB.
    static int64_t exactlyOneMb() { return 1000000; }

private:
    DrMemo processTables_;
};

TEST_F(CacheTelemetryTest, EmptyCachesPrintZerosAndSkipThePercentages) {
    const CacheSizes s = measureCacheSizes();
    // With empty caches only the DrMemo's own bytes count, under 1 MB, so every figure prints as 0
    // MB.
    EXPECT_EQ(s.totalBytes, s.drMemoBytes);
    EXPECT_LT(s.drMemoBytes, 1000000);
    const std::string out = console([] { CacheSnap(); });
    const std::string n = std::to_string(k7ResetCount());
    EXPECT_EQ(out, "\n  [CacheSnap #" + n +
                       "] total=0 MB  DppMemo=0(0/0/0 chunks=16/4 cap=0/0/0 data=0 chunk=0)  mdjk7=0  mejk7=0"
                       "\n  [CacheDist] DppMemo=0  mdjk7=0  mejk7=0  BSeqBeam=0  Skb=0  FrontTTnp=0  EFront=0  "
                       "DFront=0  DrMemo=0 (all MB)"
                       "\n  [CachePct] total=0 MB (below 1 MB, pct skipped)");
}

TEST_F(CacheTelemetryTest, ExactlyOneMegabytePrintsThePercentages) {
    registerBSeqBeamBytes(exactlyOneMb);
    const std::string out = console([] { CacheSnap(); });
    EXPECT_NE(out.find("\n  [CachePct] total=1 MB  DppMemo=0 MB/0.00%  mdjk7=0 MB/0.00%  mejk7=0 MB/0.00%"
                       "  BSeqBeam=1 MB/100.00%  Skb=0 MB/0.00%  FrontTTnp=0 MB/0.00%  EFront=0 MB/0.00%"
                       "  DFront=0 MB/0.00%  DrMemo=0 MB/0.00%"),
              std::string::npos)
        << out;
    EXPECT_EQ(cachePctEntry("X", 5, 0), "  X=0 MB/0.00%") << "no share of a total that is not positive";
    // 2500000 bytes print as 2 MB, truncated, and 2500000 / 3000000 gives 83.33%.
    EXPECT_EQ(cachePctEntry("X", 2500000, 3000000), "  X=2 MB/83.33%");
}

TEST_F(CacheTelemetryTest, FamiliesAreMeasured) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    // Cooking one list fills the DPP memo and the mejk7 family.
    ejk7(JnList::one(a, 3), c.k7Seed);
    const CacheSizes s = measureCacheSizes();
    EXPECT_GT(s.dppLiveTables, 0);
    EXPECT_GE(s.dppTableCap, s.dppLiveTables);
    EXPECT_GE(s.dppListCap, s.dppLiveLists);
    EXPECT_GE(s.dppEntryCap, s.dppLiveEntries);
    // Each slot costs 136 bytes, counted over the table, list and entry capacities.
    EXPECT_EQ(s.dppSlotBytes, 136 * (s.dppTableCap + s.dppListCap + s.dppEntryCap));
    EXPECT_EQ(s.dppBytes, s.dppDataBytes + s.dppSlotBytes);
    const EJK7* e = ejk7Entry(ejk7(JnList::one(a, 3), c.k7Seed));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(s.mejk7Bytes, 20 + 4 + e->memBytes());
    EXPECT_GT(s.mdjk7Bytes, 24);
    EXPECT_EQ(s.totalBytes, s.dppBytes + s.mejk7Bytes + s.mdjk7Bytes + s.bseqBeamBytes + s.skbBytes +
                                s.frontTTnpBytes + s.eFrontBytes + s.dFrontBytes + s.drMemoBytes);
}

// The footprint tables count their records and, once read, their stops and
// cells; a K7 reset leaves them (they depend on sizes only).
TEST_F(CacheTelemetryTest, FootprintTablesAreCountedAndOutliveAK7Reset) {
    const int64_t none = measureCacheSizes().drMemoBytes;
    EXPECT_EQ(none, theDrMemo.memBytes());
    // A new record holds only sizeof(DrEntry) until it is read.
    const uint32_t jdr = theDrMemo.findOrAdd(Xz(600, 400), 2650, 17300);
    const DrEntry& e = theDrMemo.at(jdr);
    EXPECT_EQ(e.heldBytes(), 0);
    const int64_t unread = measureCacheSizes().drMemoBytes - none;
    EXPECT_EQ(unread, static_cast<int64_t>(sizeof(DrEntry)));
    // Reading a count fills the stop of every length up to 17300 and some cells, which the next
    // measurement sees.
    EXPECT_EQ(e.count(2352, 12032), 110);
    // Read: the stop of every length up to 17300 (2 bytes each) and the
    // filled cells.
    const CacheSizes read = measureCacheSizes();
    EXPECT_GE(read.drMemoBytes - none - unread,
              int64_t{2 * 17301} + static_cast<int64_t>(e.filledCells() * sizeof(DrCell)));
    EXPECT_EQ(read.drMemoBytes - none - unread, e.heldBytes());
    // K7ResetStats prints, so console captures that output, and the DrMemo total stays the same.
    console([] { K7ResetStats(); });
    EXPECT_EQ(measureCacheSizes().drMemoBytes, read.drMemoBytes);
}

TEST_F(CacheTelemetryTest, PeakKeepsTheOccupancyBeforeAReset) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    const int64_t kept = theDrMemo.memBytes();  // a K7 reset leaves the footprint tables
    // After restartCachePeak the peak equals the present total, here only the footprint tables.
    restartCachePeak();
    EXPECT_EQ(cachePeakBytes(), kept);
    ejk7(JnList::one(a, 3), c.k7Seed);
    const int64_t full = measureCacheSizes().totalBytes;
    ASSERT_GT(full, kept);
    EXPECT_GE(cachePeakBytes(), full) << "the peak is never below a measurement";
    restartCachePeak();
    // The reset measures the full total before clearing, so the peak stays at full.
    console([] { K7ResetStats(); });
    EXPECT_EQ(measureCacheSizes().totalBytes, theDrMemo.memBytes());
    EXPECT_EQ(cachePeakBytes(), full) << "the reset measured before it cleared";
    restartCachePeak();
    EXPECT_EQ(cachePeakBytes(), theDrMemo.memBytes()) << "a restart may lower the peak";
}

}  // namespace
