// The placement layer and the fill passes of the Br search.
#include <gtest/gtest.h>

#include "solver/blocks/br_search.h"
#include "solver/blocks/br_world.h"

namespace {

// Fixture over BrWorld with three pallet articles, each 1000 high: a is whole, while split and
// fragile are made with the "1+1" rule and two parts. Fragile differs from split only in its third
// argument, 0 instead of 2000000, and the SplitWithoutComplement case relies on that to forbid
// loading its halves.
class BrFillTest : public BrWorld {
protected:
    void SetUp() override {
        BrWorld::SetUp();
        a = pallet(1000);
        split = pallet(1000, 200000, 2000000, u"1+1", 2);
        fragile = pallet(1000, 200000, 0, u"1+1", 2);
    }

    // A search over the articles whose only group holds the given blocks.
    BrSearch withBlocks(const std::vector<uint32_t>& jes, const std::vector<B>& blocks) const {
        // The search is set up for the articles given, and the blocks become the positions of
        // group 0 in the order given.
        BrSearch s;
        s.initForEd(edOf(jes), 0);
        // Guards that group 0 is the only group, since the blocks are assigned to it alone.
        EXPECT_EQ(s.groupCount, 1u);
        s.groups[0].assignBlocks(blocks);
        return s;
    }
    // A single-article stack of n whole units of article je.
    B stackOf(uint32_t je, int32_t n) const { return B::fromE(static_cast<int32_t>(je), n); }
    static std::vector<int32_t> units(const BrSearch& s) {
        std::vector<int32_t> out;
        // Whole-unit counts per position of group 0, in position order, so expectations below
        // depend on that order.
        for (const Bh& bh : s.groups[0].positions) out.push_back(B::baseUnitCount(bh.b));
        return out;
    }

    uint32_t a = 0;
    uint32_t split = 0;
    uint32_t fragile = 0;
};

// The cases of the fill passes, as a table.
enum class Fill { SeedThenStack, PairsOnLowerBases, CoreStacksMemo, AdoptTooFew, SplitWithoutComplement };

struct FillCase {
    const char* name;
    Fill fill;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class BrFillCases : public BrFillTest, public testing::WithParamInterface<FillCase> {};

TEST_P(BrFillCases, Hold) {
    switch (GetParam().fill) {
        case Fill::SeedThenStack: {
            // Three whole pallets on two positions: both bases first, then the third on one.
            BrSearch s;
            s.initForEd(edOf({a}), 0);
            s.groups[0].makePositions(2, 0);
            JnVec work{{a, 3}};
            s.groups[0].seedBases(work, {0});
            EXPECT_EQ(units(s), (std::vector<int32_t>{1, 1}));
            s.groups[0].stackLowestFirst(work, {0});
            EXPECT_EQ(units(s), (std::vector<int32_t>{2, 1}));
            EXPECT_EQ(work[0].count, 0);
            EXPECT_TRUE(layoutOk(s, 3));
            break;
        }
        case Fill::PairsOnLowerBases: {
            // The split unit's halves go on the two one-unit bases, not on the taller stack.
            BrSearch s = withBlocks({a, split}, {stackOf(a, 2), stackOf(a, 1), stackOf(a, 1)});
            JnVec work{{a, 0}, {split, 1}};
            // Orders the work list by ascending article id, whichever of a and split was interned
            // first.
            if (a > split) std::swap(work[0], work[1]);
            // The one split unit becomes two halves, placed on the two one-unit bases (positions 1
            // and 2), which gives 2, 2, 2 while position 0 keeps its original two-high stack.
            EXPECT_TRUE(s.fillPairsScored(work));
            EXPECT_TRUE(JnVec::allZero(work));
            EXPECT_EQ(units(s), (std::vector<int32_t>{2, 2, 2}));
            EXPECT_EQ(s.groups[0].positions[0].b, stackOf(a, 2));
            EXPECT_TRUE(layoutOk(s, 6));
            break;
        }
        case Fill::CoreStacksMemo: {
            const std::vector<B> first = coreStacks(0, a, 5);
            ASSERT_EQ(first.size(), 3u);  // two high under 2400: 2 + 2 + 1
            std::vector<B> stored;
            // The first call must have stored its answer in the block memo under the same key.
            ASSERT_TRUE(theBMemo.findCoreStacks(0, a, 5, stored));
            EXPECT_EQ(stored, first);
            // A second call answers the stored list, whatever it holds.
            const std::vector<B> marker{stackOf(a, 1)};
            // After a reset, a list is stored by hand; coreStacks must return it unchanged, which
            // shows the memo is read before anything is computed.
            theBMemo.reset();
            theBMemo.storeCoreStacks(0, a, 5, marker);
            EXPECT_EQ(coreStacks(0, a, 5), marker);
            break;
        }
        case Fill::AdoptTooFew: {
            BrSearch s;
            s.initForEd(edOf({a}), 0);
            s.groups[0].makePositions(1, 0);
            const BhSeq before = s.groups[0];
            // Two blocks for one position are refused, and the group's positions must be left as
            // they were.
            EXPECT_FALSE(s.groups[0].adoptIfFits({stackOf(a, 1), stackOf(a, 1)}));
            EXPECT_EQ(s.groups[0].positions, before.positions);
            break;
        }
        case Fill::SplitWithoutComplement: {
            // A half fits on the base, but nothing may stand on a half of this article.
            BrSearch s = withBlocks({fragile}, {stackOf(a, 1)});
            const BhSeq before = s.groups[0];
            // Refused, and the group is left exactly as before.
            EXPECT_FALSE(s.groups[0].splitAcross(fragile));
            EXPECT_EQ(s.groups[0].positions, before.positions);
            break;
        }
    }
}

// The name lambda gives each instance its case name as the test name.
INSTANTIATE_TEST_SUITE_P(Table, BrFillCases,
                         testing::Values(FillCase{"SeedThenStack", Fill::SeedThenStack},
                                         FillCase{"PairsOnLowerBases", Fill::PairsOnLowerBases},
                                         FillCase{"CoreStacksMemo", Fill::CoreStacksMemo},
                                         FillCase{"AdoptTooFew", Fill::AdoptTooFew},
                                         FillCase{"SplitWithoutComplement", Fill::SplitWithoutComplement}),
                         [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

// Two fresh scans of copies of the same state give the same handle; a third scan without a reset
// counts as one memo hit.
TEST_F(BrFillTest, TheScanMemoAnswersARepeatAndMissesAChangedGroup) {
    const BrSearch seeded = withBlocks({a}, {stackOf(a, 1), stackOf(a, 1)});
    resetSlotScanMemo();
    BrSearch first = seeded;
    const SlotHandle h1 = first.findExactSlot(a, 1, nullptr);
    resetSlotScanMemo();
    BrSearch second = seeded;
    EXPECT_EQ(second.findExactSlot(a, 1, nullptr), h1);
    const SlotScanStats before = slotScanStats();
    BrSearch third = seeded;
    EXPECT_EQ(third.findExactSlot(a, 1, nullptr), h1);
    EXPECT_EQ(slotScanStats().hits, before.hits + 1);

    // A placement changes the group: the next scan misses and agrees with a fresh memo.
    ASSERT_TRUE(third.addUnitAt(h1, static_cast<uint32_t>(gDefaultJue(static_cast<int32_t>(a)))));
    const SlotScanStats afterAdd = slotScanStats();
    // The changed group must miss the memo, and a scan after a reset must agree with that miss.
    // Ignoring the low eight bits, the new handle still differs from the first.
    const SlotHandle next = third.findExactSlot(a, 1, nullptr);
    EXPECT_EQ(slotScanStats().misses, afterAdd.misses + 1);
    resetSlotScanMemo();
    EXPECT_EQ(third.findExactSlot(a, 1, nullptr), next);
    EXPECT_NE(next >> 8, h1 >> 8);
}

TEST_F(BrFillTest, PlacementsUseExistingBasesAndOpenNoPosition) {
    BrSearch whole = withBlocks({a, split}, {stackOf(a, 1), stackOf(a, 1)});
    // Both bases exist already; the result still has only two positions, three units in all, with
    // position 0 the taller.
    ASSERT_TRUE(whole.placeWhole(a, 2, nullptr));
    EXPECT_EQ(units(whole), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(layoutOk(whole, 3));

    BrSearch pair = withBlocks({a, split}, {stackOf(a, 1), stackOf(a, 1)});
    ASSERT_TRUE(pair.placePair(split, 2, nullptr));
    EXPECT_EQ(pair.groups[0].size(), 2u);
    // The pair adds halves only: each base keeps its one unit of a, the halves of split number two
    // across the positions, and the total is 2 + 2 = 4.
    EXPECT_EQ(B::enul(pair.groups[0].positions[0].b).at(a), 1);  // the bases keep their units
    EXPECT_EQ(B::enul(pair.groups[0].positions[1].b).at(a), 1);
    int32_t halves = 0;
    for (const Bh& bh : pair.groups[0].positions) halves += B::enul(bh.b).count(split) ? B::enul(bh.b).at(split) : 0;
    EXPECT_EQ(halves, 2);  // two half units of one variant step each
    EXPECT_TRUE(layoutOk(pair, 4));
}

TEST_F(BrFillTest, AnArticleThatDoesNotSplitGetsNoPair) {
    BrSearch s = withBlocks({a}, {stackOf(a, 1), stackOf(a, 1)});
    // Article a has the plain "1" rule, so it can be neither paired nor split, and the group is
    // unchanged.
    EXPECT_FALSE(s.placePair(a, 2, nullptr));
    EXPECT_FALSE(s.addSplit(a));
    EXPECT_EQ(units(s), (std::vector<int32_t>{1, 1}));
}

TEST_F(BrFillTest, APartOverTheRemainingHeightIsRefused) {
    const uint32_t tall = pallet(1800, 200000, 2000000, u"1+1", 2);  // a half is 900 high
    BrSearch s = withBlocks({a, tall}, {stackOf(a, 1)});
    Bh& bh = s.groups[0].positions[0];
    const auto half = static_cast<uint32_t>(theEMaster.at(static_cast<int32_t>(tall)).jueByVariant.at(1));
    // With the 1000-high base, a 900-high half needs 1900: this fits under the 2400 cap, but not
    // under 1300.
    bh.cap = *capIndexOfHeight(2400);
    EXPECT_TRUE(bh.qAddFits(0, half));  // 1000 + 900
    bh.cap = *capIndexOfHeight(1300);
    EXPECT_FALSE(bh.qAddFits(0, half));
}

TEST_F(BrFillTest, TheBhrFillPlacesEveryArticleAndHandsBackItsState) {
    BrSearch s = withBlocks({a, split}, {stackOf(a, 1), stackOf(a, 1), stackOf(a, 1)});
    const std::vector<uint32_t> articles = a < split ? std::vector<uint32_t>{a, split} : std::vector<uint32_t>{split, a};
    // The call takes the groups out of s: afterwards s has none, and the result holds one group
    // with every requested count brought to 0.
    const BhrFillResult r = bhrFill(s, articles, {1, 1}, {0, 1});
    EXPECT_EQ(r.counts, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(s.groups.empty());
    ASSERT_EQ(r.groups.size(), 1u);
    // The handed-back groups go into a fresh search so that layoutOk can check them.
    BrSearch back;
    back.groups = r.groups;
    EXPECT_TRUE(layoutOk(back, 5));  // three bases, a whole unit of each article
}

}  // namespace
