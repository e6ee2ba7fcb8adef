#include "solver/k7dpp/cache_telemetry.h"

#include <gtest/gtest.h>

#include <string>

#include "flatten_fixture.h"

namespace {

class CacheTelemetryTest : public FlattenWorld {
protected:
    void TearDown() override {
        registerBSeqBeamBytes(nullptr);
        FlattenWorld::TearDown();
    }
    static int64_t exactlyOneMb() { return 1000000; }
};

TEST_F(CacheTelemetryTest, EmptyCachesPrintZerosAndSkipThePercentages) {
    const CacheSizes s = measureCacheSizes();
    EXPECT_EQ(s.totalBytes, 0);
    const std::string out = console([] { CacheSnap(); });
    const std::string n = std::to_string(k7ResetCount());
    EXPECT_EQ(out, "\n  [CacheSnap #" + n +
                       "] total=0 MB  DppMemo=0(0/0/0 chunks=16/4 cap=0/0/0 data=0 chunk=0)  mdjk7=0  mejk7=0"
                       "\n  [CacheDist] DppMemo=0  mdjk7=0  mejk7=0  BSeqBeam=0  Skb=0  FrontTTnp=0  EFront=0  "
                       "DFront=0 (all MB)"
                       "\n  [CachePct] total=0 MB (below 1 MB, pct skipped)");
}

TEST_F(CacheTelemetryTest, ExactlyOneMegabytePrintsThePercentages) {
    registerBSeqBeamBytes(exactlyOneMb);
    const std::string out = console([] { CacheSnap(); });
    EXPECT_NE(out.find("\n  [CachePct] total=1 MB  DppMemo=0 MB/0.00%  mdjk7=0 MB/0.00%  mejk7=0 MB/0.00%"
                       "  BSeqBeam=1 MB/100.00%  Skb=0 MB/0.00%  FrontTTnp=0 MB/0.00%  EFront=0 MB/0.00%"
                       "  DFront=0 MB/0.00%"),
              std::string::npos)
        << out;
    EXPECT_EQ(cachePctEntry("X", 5, 0), "  X=0 MB/0.00%") << "no share of a total that is not positive";
    EXPECT_EQ(cachePctEntry("X", 2500000, 3000000), "  X=2 MB/83.33%");
}

TEST_F(CacheTelemetryTest, FamiliesAreMeasured) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    ejk7(JnList::one(a, 3), c.k7Seed);
    const CacheSizes s = measureCacheSizes();
    EXPECT_GT(s.dppLiveTables, 0);
    EXPECT_GE(s.dppTableCap, s.dppLiveTables);
    EXPECT_GE(s.dppListCap, s.dppLiveLists);
    EXPECT_GE(s.dppEntryCap, s.dppLiveEntries);
    EXPECT_EQ(s.dppSlotBytes, 136 * (s.dppTableCap + s.dppListCap + s.dppEntryCap));
    EXPECT_EQ(s.dppBytes, s.dppDataBytes + s.dppSlotBytes);
    const EJK7* e = ejk7Entry(ejk7(JnList::one(a, 3), c.k7Seed));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(s.mejk7Bytes, 20 + 4 + e->memBytes());
    EXPECT_GT(s.mdjk7Bytes, 24);
    EXPECT_EQ(s.totalBytes, s.dppBytes + s.mejk7Bytes + s.mdjk7Bytes + s.bseqBeamBytes + s.skbBytes +
                                s.frontTTnpBytes + s.eFrontBytes + s.dFrontBytes);
}

TEST_F(CacheTelemetryTest, PeakKeepsTheOccupancyBeforeAReset) {
    const uint32_t a = piece(1200, 800);
    const Ctr c = ctrOfSpec(0, Ctr::kDefaultWeight);
    restartCachePeak();
    EXPECT_EQ(cachePeakBytes(), 0);
    ejk7(JnList::one(a, 3), c.k7Seed);
    const int64_t full = measureCacheSizes().totalBytes;
    ASSERT_GT(full, 0);
    EXPECT_GE(cachePeakBytes(), full) << "the peak is never below a measurement";
    restartCachePeak();
    console([] { K7ResetStats(); });
    EXPECT_EQ(measureCacheSizes().totalBytes, 0);
    EXPECT_EQ(cachePeakBytes(), full) << "the reset measured before it cleared";
    restartCachePeak();
    EXPECT_EQ(cachePeakBytes(), 0) << "a restart may lower the peak";
}

}  // namespace
