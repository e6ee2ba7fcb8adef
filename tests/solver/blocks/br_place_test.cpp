/*
 * Tests for the entry points that fill a floor of positions with pallets and for the functions
 * that summarise the resulting block list. Each test interns its pallets through the BrWorld
 * helpers and calls brSearchPlace, which takes a mode, or brSearchPlaceBottomUp. It then checks
 * the placement with layoutOk and reads the list back through bcAllValid, bcBaseUnits and
 * bcMeanHeight. Further tests turn stack groups into interned request words and list the
 * successors of a count list, where each successor adds one unit of a footprint present in the
 * memo entry.
 */
#include "solver/blocks/br_place.h"

#include <gtest/gtest.h>

#include "solver/blocks/br_world.h"
#include "solver/blocks/etob_memo.h"
#include "solver/rows/count_words.h"

namespace {

using BrPlaceTest = BrWorld;

// Three 1000-high pallets on two positions: a two-high and a one-high block.
TEST_F(BrPlaceTest, ASearchedFloorSummarisesItsBlocks) {
    // The same three-on-two request must succeed in each of the three accepted modes with an
    // identical summary, so the modes differ only in how they get there.
    const uint32_t a = pallet(1000);
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        BrSearch s;
        ASSERT_TRUE(brSearchPlace(s, floor(jdOf(a), 2), request({{a, 3}}), mode));
        EXPECT_TRUE(layoutOk(s, 3));
        const Br br = s.bcList();
        EXPECT_TRUE(bcAllValid(br));
        EXPECT_EQ(bcBaseUnits(br), 3);
        // (2 x 2000 + 1 x 1000) / 3, truncated.
        EXPECT_EQ(bcMeanHeight(br), 1666);
    }
    BrSearch s;
    // The bottom-up entry takes no mode; it must place the same three units.
    ASSERT_TRUE(brSearchPlaceBottomUp(s, floor(jdOf(a), 2), request({{a, 3}})));
    EXPECT_TRUE(layoutOk(s, 3));
    EXPECT_EQ(bcBaseUnits(s.bcList()), 3);
}

TEST_F(BrPlaceTest, AnUnknownModeIsRefused) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    // Only modes 0, 1 and 2 are accepted; 3 and -1 are both refused.
    EXPECT_FALSE(brSearchPlace(s, floor(jdOf(a), 2), request({{a, 2}}), 3));
    EXPECT_FALSE(brSearchPlace(s, floor(jdOf(a), 2), request({{a, 2}}), -1));
}

TEST_F(BrPlaceTest, TheBottomUpSearchRefusesAnEmptyPosition) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    // Two pallets on three positions leave one position empty, and the bottom-up search refuses
    // that, although every unit would be placed.
    EXPECT_FALSE(brSearchPlaceBottomUp(s, floor(jdOf(a), 3), request({{a, 2}})));
}

TEST_F(BrPlaceTest, AnEmptyListIsValidWithoutUnitsOrHeight) {
    const Br none;
    // With no blocks the mean height is 0, not a division by zero; one empty block also averages
    // to 0.
    EXPECT_TRUE(bcAllValid(none));
    EXPECT_EQ(bcBaseUnits(none), 0);
    EXPECT_EQ(bcMeanHeight(none), 0);
    Br one;
    one.bcs.push_back(bcEmpty());
    EXPECT_EQ(bcMeanHeight(one), 0);
}

TEST_F(BrPlaceTest, OneBlockKeepsItsHeight) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    ASSERT_TRUE(brSearchPlace(s, floor(jdOf(a), 1), request({{a, 2}}), 1));
    EXPECT_TRUE(layoutOk(s, 2));
    // One position holding both pallets is a single two-high block: 2 x 1000 / 1 = 2000.
    EXPECT_EQ(bcMeanHeight(s.bcList()), 2000);
}

// Under the nose fittings (1300) only the one-high block fits; the door
// (2300) passes both, so the two-high block asks for a plain position and the
// one-high block for any.
TEST_F(BrPlaceTest, StackGroupsBecomeTheirRequestWords) {
    const uint32_t a = pallet(1000);
    BrSearch s;
    ASSERT_TRUE(brSearchPlace(s, floor(jdOf(a), 2), request({{a, 3}}), 1));
    EXPECT_TRUE(layoutOk(s, 3));
    // The lists are compared as pointers, so equal request words must come back as the same
    // interned list, and an empty Br must give the shared empty list.
    const JwList* w = JwList::ofStacks(s.bcList(), 0);
    EXPECT_EQ(w, JwList::ofPair({jdOf(a), CountWord::pack(1, 0, 1)}));
    EXPECT_EQ(JwList::ofStacks(Br{}, 0), JwList::empty());
}

TEST_F(BrPlaceTest, SuccessorsAddOneUnitOfOneFootprint) {
    const uint32_t a = pallet(1000);
    const uint32_t b = pallet(1000, 200000, 2000000, u"1", 1, 1200, 800);
    ASSERT_NE(jdOf(a), jdOf(b));
    EtoBEntry entry;
    entry.ed = edOf({a, b});
    // From one unit of a, the successors are two of a, or one of a plus one of b; the footprints
    // differ, as the assertion above requires.
    const JnListSet next = EtoBMemo::successors(entry, JnList::one(jdOf(a), 1));
    JnListSet want;
    want.insert(JnList::one(jdOf(a), 2));
    want.insert(JnList::fromMap(JnMap{{jdOf(a), 1}, {jdOf(b), 1}}));
    EXPECT_EQ(next, want);
    // An entry with no footprint set yields no successors.
    EXPECT_TRUE(EtoBMemo::successors(EtoBEntry{}, JnList::one(jdOf(a), 1)).empty());
}

}  // namespace
