/*
 * Tests for the checks and totals over a block list (Br): per-position cap checks and their
 * first-shortfall report, unit and mixed-block counts, weight with a weighted y, dominance by
 * footprint counts, ordering of count lists by area, height classes against the nose and door
 * limits, and seeds. The fixture interns two single-unit blocks, 1000 and 800 high, of one
 * footprint. twoBlocks wraps them in one list for a count of two positions of that footprint. Most
 * tests start from that list and change its blocks or counts.
 */
#include "solver/blocks/br.h"

#include <gtest/gtest.h>

#include "masters/ctr_spec_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/stack_fixture.h"

namespace {

// tall and low share the footprint jd, read from tall's memo entry.
class BrChecksTest : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        tall = block(1000, 300000);
        low = block(800, 200000);
        jd = theBMemo.at(tall).jdBase;
    }

    static uint32_t block(int16_t h, int32_t weight) {
        // Interns a unit with a 1200 x 1000 footprint, makes a one-element block of it, and
        // returns the block's memo index.
        return theBMemo.intern(B(theEpMemo.internOne(ue(unit(1200, 1000, h, weight, 900000)))));
    }
    Br twoBlocks() const {
        // Passed low first, yet the cases below find tall at position 0, so the order inside the
        // list is not the order given.
        std::vector<uint32_t> list{low, tall};
        Br br;
        br.bcs = {gbcOf(list)};
        br.dnc = JnList::one(jd, 2);
        return br;
    }

    uint32_t tall = 0;
    uint32_t low = 0;
    uint32_t jd = 0;
};

TEST_F(BrChecksTest, CapsCheckReportsTheFirstShortfallFromTheLastPosition) {
    const Br br = twoBlocks();  // tall (1000) at 0, low (800) at 1
    struct Case {
        const char* name;
        HeightCaps caps;
        QokFail fail;
    };
    // A fail names the position, block, height, cap and excess, for example low at 800 under a 700
    // cap is over by 100. When both are over, the reported fail is position 1, the last one. A
    // list of the wrong length, or none at all, fails at position 0 with zero heights.
    const Case cases[] = {
        {"CapsEqualTheHeights", {{1000, 800}}, {}},
        {"RoomEverywhere", {{2000, 2000}}, {}},
        {"ShortCapUnderTheLowerBlock", {{1000, 700}}, {true, 0, jd, 1, low, 800, 700, 100}},
        {"TallBlockOverItsCap", {{900, 800}}, {true, 0, jd, 0, tall, 1000, 900, 100}},
        {"BothOverTheLastIsReported", {{900, 700}}, {true, 0, jd, 1, low, 800, 700, 100}},
        // A rising cap list is scanned whole: its last cap says nothing of the first.
        {"RisingCapsAreScannedWhole", {{700, 1000}}, {true, 0, jd, 0, tall, 1000, 700, 300}},
        {"TooFewCaps", {{1000}}, {true, 0, jd, 0, tall, 0, 0, 0}},
        {"TooManyCaps", {{1000, 800, 800}}, {true, 0, jd, 0, tall, 0, 0, 0}},
        {"NoCapsList", {}, {true, 0, jd, 0, tall, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gQokFail(br, c.caps), c.fail);
        // qok must agree with the found flag of the detailed report.
        EXPECT_EQ(qok(br, c.caps), !c.fail.found);
    }
}

TEST_F(BrChecksTest, TotalsCountEveryBlockOfEveryList) {
    const Br br = twoBlocks();
    EXPECT_EQ(Br::unitCount(br), 2);
    EXPECT_EQ(Br::mixedBlockCount(br), 0);
    EXPECT_TRUE(Br::qAllBased(br));
    const Gywt g = Br::gywt(br);
    EXPECT_EQ(g.weight, 500000);
    // Weighted by block weight, (300000 x 500 + 200000 x 400) / 500000 = 460.
    EXPECT_EQ(g.y, (300000 * 500 + 200000 * 400) / 500000);
    EXPECT_EQ(gBcsEnul(br.bcs).size(), 2u);
    EXPECT_EQ(bcHeightsByJd(br.bcs[0]), (std::map<uint32_t, std::vector<int16_t>>{{jd, {1000, 800}}}));

    Br withEmpty = br;
    std::vector<uint32_t> list{tall, 0};
    // jb 0 marks an empty position: it makes the list not all based and adds no unit.
    withEmpty.bcs = {gbcOf(list)};
    EXPECT_FALSE(Br::qAllBased(withEmpty));
    EXPECT_EQ(Br::unitCount(withEmpty), 1);
}

TEST_F(BrChecksTest, TwoArticlesInOneBlockMakeItMixed) {
    const Jje a = ue(unit(1200, 1000, 500, 100000, 900000));
    const Jje b = ue(unit(1200, 1000, 400, 100000, 900000));
    const uint32_t mixed = theBMemo.intern(B(theEpMemo.intern({a, b})));
    Br br = twoBlocks();
    std::vector<uint32_t> list{mixed, tall, mixed};
    br.bcs = {gbcOf(list)};
    // Each occurrence of the two-article block counts as mixed, and units total 2 + 1 + 2 = 5.
    EXPECT_EQ(Br::mixedBlockCount(br), 2);
    EXPECT_EQ(bcUnitCount(br.bcs[0]), 5u);
}

TEST_F(BrChecksTest, DominanceHoldsAgainstItselfAndFollowsTheFootprintCounts) {
    const Br two = twoBlocks();
    Br one = two;
    // With one position of the footprint instead of two, this list lies within the other, but not
    // the reverse.
    one.dnc = JnList::one(jd, 1);
    EXPECT_TRUE(Br::qWithin(two, two));
    EXPECT_TRUE(Br::qContains(two, two));
    EXPECT_TRUE(Br::qWithin(one, two));
    EXPECT_FALSE(Br::qWithin(two, one));
    EXPECT_TRUE(Br::qContains(two, one));
    EXPECT_FALSE(Br::qContains(one, two));
}

TEST_F(BrChecksTest, ListsByAreaTakeASharedCountListOnceSmallestFirst) {
    const Br two = twoBlocks();
    Br one = two;
    one.dnc = JnList::one(jd, 1);
    // The two distinct count lists come back once each, the one-position list first; this is a
    // pointer comparison, so equal lists share one instance.
    const std::vector<const JnList*> lists = gJnListsByArea({two, one, two, one});
    EXPECT_EQ(lists, (std::vector<const JnList*>{one.dnc, two.dnc}));
}

TEST_F(BrChecksTest, HeightClassesCountAgainstTheNoseAndDoorLimits) {
    const CtrSpecMaster saved = theCtrSpecMaster;
    CtrSpec spec;
    spec.ly = 2400;
    spec.lyNose = 900;
    spec.lyDoor = 800;
    theCtrSpecMaster.specs = {spec};
    const uint32_t mid = block(850, 100000);
    std::vector<uint32_t> list{low, tall, mid, low};  // low is exactly the door limit
    const uint64_t pair = bcHeightClasses(gbcOf(list), 0);
    // The master is restored right after the call, before any expectation runs.
    theCtrSpecMaster = saved;
    EXPECT_EQ(pair & 0xFFFFFFFFu, jd);
    // The low word is the footprint. In the high word, the two 800-high blocks at the door limit
    // give the 2 in the lowest byte, and tall and mid give a one each in the higher bytes.
    EXPECT_EQ(pair >> 32, (1u << 16) | (1u << 8) | 2u);
}

TEST_F(BrChecksTest, SeedsCountWholeUnits) {
    std::vector<uint32_t> list{low, tall};
    const CandSeed seed(gbcOf(list));
    // Each of the two blocks holds one whole unit, so the seed counts one unit for each of the two
    // ids.
    const JnList* units = CandSeed::fullUnits(seed);
    EXPECT_EQ(JnList::ids(units)->size(), 2u);
    EXPECT_EQ(*JnList::counts(units), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(bcFullUnitMap(seed.bc).size(), 2u);
}

}  // namespace
