/*
 * Tests the grid lists of a footprint D on a floor, each limited to nCap units. nlwOssAll lists
 * every nL x nW grid that fits, nlwOssMax keeps the largest counts (optionally only even ones),
 * nlwOssPareto keeps the grids not beaten on both counts, and nlwOssAtLeast keeps those of at
 * least nMin units. Each grid is packed with nlwos::make together with the orientations that
 * produce it. The lists are cached per key in theDMaster.nlwOsCaches, noted by the census, emptied
 * by reset and counted in memBytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "solver/stacks/stack_fixture.h"

namespace {

class GridCountsTest : public StackTest {
protected:
    static const D& footprint(int16_t l, int16_t w, uint8_t turns) {
        // findOrAdd returns the jd of an equal footprint or adds a new one.
        return theDMaster.get(theDMaster.findOrAdd(OrientedFootprint(l, w, OrientSet(turns))));
    }
};

// Orientation bits: 1 for LWH, 2 for WLH, 3 for both.
constexpr uint32_t kLwh = 1, kWlh = 2, kBoth = 3;
uint32_t g(uint32_t nL, uint32_t nW, uint32_t bits) { return nlwos::make(nL, nW, OrientSet(static_cast<uint8_t>(bits))); }

struct GridCase {
    int16_t l, w;
    uint8_t turns;
    Xz floor;
    int32_t nCap;
    std::vector<uint32_t> all, max, maxEven, pareto;
};

TEST_F(GridCountsTest, AllMaxAndParetoLists) {
    // 600 x 400 on 1200 x 800 fits 2 x 2 lying LWH and 1 x 3 lying WLH, while (1, 1) and (1, 2)
    // fit both ways. nCap 3 drops (2, 2), so Max becomes (1, 3) and the even Max the two grids of
    // two.
    const std::vector<GridCase> cases = {
        {600, 400, 3, Xz(1200, 800), 100,
         {g(1, 1, kBoth), g(1, 2, kBoth), g(1, 3, kWlh), g(2, 1, kLwh), g(2, 2, kLwh)},
         {g(2, 2, kLwh)}, {g(2, 2, kLwh)}, {g(1, 3, kWlh), g(2, 2, kLwh)}},
        {600, 400, 3, Xz(1200, 800), 3,
         {g(1, 1, kBoth), g(1, 2, kBoth), g(1, 3, kWlh), g(2, 1, kLwh)},
         {g(1, 3, kWlh)}, {g(1, 2, kBoth), g(2, 1, kLwh)}, {g(1, 3, kWlh), g(2, 1, kLwh)}},
        {600, 400, 3, Xz(1200, 1200), 100,
         {g(1, 1, kBoth), g(1, 2, kBoth), g(1, 3, kBoth), g(2, 1, kBoth), g(2, 2, kBoth), g(2, 3, kBoth)},
         {g(2, 3, kBoth)}, {g(2, 3, kBoth)}, {g(2, 3, kBoth)}},
        {600, 400, 3, Xz(1200, 800), 0, {}, {}, {}, {}},
        {600, 400, 3, Xz(500, 300), 100, {}, {}, {}, {}},
        // Only WLH: nL runs along z.
        {600, 400, 2, Xz(800, 600), 100, {g(1, 1, kWlh), g(1, 2, kWlh)}, {g(1, 2, kWlh)}, {g(1, 2, kWlh)},
         {g(1, 2, kWlh)}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "x" << c.w << " floor " << c.floor.x << "x" << c.floor.z
                                        << " nCap " << c.nCap);
        const D& d = footprint(c.l, c.w, c.turns);
        EXPECT_EQ(d.nlwOssAll(c.nCap, c.floor), c.all);
        EXPECT_EQ(d.nlwOssMax(c.nCap, c.floor, false), c.max);
        EXPECT_EQ(d.nlwOssMax(c.nCap, c.floor, true), c.maxEven);
        EXPECT_EQ(d.nlwOssPareto(c.nCap, c.floor), c.pareto);
        // nMin 0 excludes nothing, so AtLeast matches All.
        EXPECT_EQ(d.nlwOssAtLeast(c.nCap, c.floor, 0), c.all);
    }
}

TEST_F(GridCountsTest, OnlyOddCountsLeaveTheEvenMaxEmpty) {
    const D& d = footprint(600, 400, 3);
    EXPECT_EQ(d.nlwOssMax(1, Xz(1200, 800), true), std::vector<uint32_t>{});
    // With nCap 1 only the single-unit grid fits; its count is odd, so the even Max is empty.
    EXPECT_EQ(d.nlwOssMax(1, Xz(1200, 800), false), std::vector<uint32_t>{g(1, 1, kBoth)});
}

TEST_F(GridCountsTest, AtLeastSkipsSmallGridsAndFloorsThatHoldTooFew) {
    const D& d = footprint(600, 400, 3);
    // LWH holds 2 x 2 = 4 on (1200, 800), WLH 1 x 3 = 3: with nMin 4 only LWH adds.
    EXPECT_EQ(d.nlwOssAtLeast(100, Xz(1200, 800), 4), (std::vector<uint32_t>{g(2, 2, kLwh)}));
    EXPECT_EQ(d.nlwOssAtLeast(100, Xz(1200, 800), 3),
              (std::vector<uint32_t>{g(1, 3, kWlh), g(2, 2, kLwh)}));
    // No grid on this floor holds five units.
    EXPECT_EQ(d.nlwOssAtLeast(100, Xz(1200, 800), 5), std::vector<uint32_t>{});
}

TEST_F(GridCountsTest, GridCountsStopAt511) {
    const D& d = footprint(10, 10, 1);
    const std::vector<uint32_t> all = d.nlwOssAll(600, Xz(6000, 10));
    ASSERT_FALSE(all.empty());
    // 6000 mm would hold 600 units of 10 mm along x, but nL stops at 511, so the list runs 1..511.
    EXPECT_EQ(nlwos::nL(all.back()), 511u);
    EXPECT_EQ(all.size(), 511u);
}

TEST_F(GridCountsTest, EachKeyIsNotedOnceAndEmptiedByTheReset) {
    CensusScope census;
    const D& d = footprint(600, 400, 3);
    const std::vector<uint32_t> first = d.nlwOssPareto(0, Xz(1200, 800));
    EXPECT_TRUE(first.empty());
    // The Pareto query also fills the All cache, and each is noted once.
    EXPECT_EQ(CensusScope::count("theDMaster.mNlwOssAllCache"), 1);
    EXPECT_EQ(CensusScope::count("theDMaster.mNlwOssParetoCache"), 1);
    EXPECT_EQ(theCacheFamilies.families["theDMaster.mNlwOssAllCache"].samples[0],
              u"jd=" + intText64(d.jd, false, 1) + u" n=0 l2=1200x800");
    EXPECT_EQ(theCacheFamilies.families["theDMaster.mNlwOssParetoCache"].samples[0],
              u"jd=" + intText64(d.jd, false, 1) + u" nCap=0");
    EXPECT_EQ(d.nlwOssPareto(0, Xz(1200, 800)), first);
    d.nlwOssAll(0, Xz(1200, 800));
    // Repeating either query notes nothing new.
    EXPECT_EQ(CensusScope::count("theDMaster.mNlwOssAllCache"), 1);
    EXPECT_EQ(CensusScope::count("theDMaster.mNlwOssParetoCache"), 1);
    // A footprint that differs only in its pitch exception shares the entry.
    const D& twin = theDMaster.get(theDMaster.findOrAdd(OrientedFootprint(600, 400, OrientSet(3), 1)));
    twin.nlwOssAll(0, Xz(1200, 800));
    // The pitch exception is not part of the cache key, so the twin hits the same entry.
    EXPECT_EQ(CensusScope::count("theDMaster.mNlwOssAllCache"), 1);
    theDMaster.reset();
    EXPECT_EQ(theDMaster.nlwOsCaches.size(), 0u);
}

}  // namespace

namespace {

TEST_F(GridCountsTest, TheCachesCountInTheMemoryEstimate) {
    const D& d = footprint(600, 400, 3);
    // Fresh tables: every slot they hold afterwards was made by these queries.
    theDMaster.nlwOsCaches = NlwOsCaches{};
    const int32_t before = theDMaster.memBytes();
    // 600 x 400 on 1,200 x 800, nCap 100: the All list has five grids, the
    // Pareto list two ((1,3) and (2,2)), the Max list one ((2,2)).
    d.nlwOssPareto(100, Xz(1200, 800));
    d.nlwOssMax(100, Xz(1200, 800), false);
    const NlwOsCaches& c = theDMaster.nlwOsCaches;
    ASSERT_EQ(c.all.size(), 1u);
    ASSERT_EQ(c.pareto.size(), 1u);
    ASSERT_EQ(c.max.size(), 1u);
    const int64_t allSlots = static_cast<int64_t>(c.all.capacity());
    const int64_t paretoSlots = static_cast<int64_t>(c.pareto.capacity());
    const int64_t maxSlots = static_cast<int64_t>(c.max.capacity());
    ASSERT_GE(allSlots, 1);
    ASSERT_GE(paretoSlots, 1);
    ASSERT_GE(maxSlots, 1);
    // Each table grows by a fixed amount (44 bytes, 48 for Max), 8 bytes per slot of capacity and
    // 4 per listed grid: 5, 2 and 1.
    EXPECT_EQ(theDMaster.memBytes() - before, (44 + 8 * allSlots + 4 * 5) + (44 + 8 * paretoSlots + 4 * 2) +
                                                  (48 + 8 * maxSlots + 4 * 1));
}

}  // namespace
