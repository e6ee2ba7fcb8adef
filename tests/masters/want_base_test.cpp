/*
 * Tests which unit entries of theEMaster want a base. wantBaseSupplyList(n) offers every entry
 * once, in index order, with count n and the flag off. wantBaseJes keeps the offered entries whose
 * gEEy record reports wantsBase. The cases pin the rule down: a top-load capacity below the
 * weight, a height under 1600 mm and a single step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/masters_fixture.h"
#include "masters/want_base.h"
#include "solver/stacks/d_master.h"

namespace {

class WantBaseListTest : public MastersTest {};

TEST_F(WantBaseListTest, TheSupplyListHasOneEntryPerUnitEntryInIndexOrder) {
    // With no entries interned, the list is empty whatever count is asked for.
    EXPECT_TRUE(wantBaseSupplyList(1).empty());
    theEMaster.internPiece(1000, 800, 500, 100, 50);
    theEMaster.internPiece(1200, 800, 500, 100, 50);
    theEMaster.internPiece(1200, 1000, 500, 100, 50);
    const std::vector<WantBaseSupply> list = wantBaseSupplyList(200);
    ASSERT_EQ(list.size(), 3u);
    for (int32_t je = 0; je < 3; ++je) {
        EXPECT_EQ(list[static_cast<size_t>(je)].je, je);
        EXPECT_EQ(list[static_cast<size_t>(je)].count, 200);
        EXPECT_FALSE(list[static_cast<size_t>(je)].flag);
    }
}

// The boundary cases show that a capacity equal to the weight is enough, and that 1599 mm still
// wants a base while 1600 mm does not.
TEST_F(WantBaseListTest, AnEntryWantsABaseWhenItBearsLessThanItWeighsIsOneStepAndLow) {
    // height, weight, top-load capacity (g)
    const struct {
        const char* what;
        int16_t height;
        int32_t weight, capacity;
        bool wants;
    } cases[] = {
        {"bears less than it weighs", 500, 40000, 30000, true},
        {"bears exactly its weight", 500, 40000, 40000, false},
        {"bears more", 500, 40000, 90000, false},
        {"1599 mm high", 1599, 40000, 30000, true},
        {"1600 mm high", 1600, 40000, 30000, false},
    };
    std::vector<int32_t> expected;
    int16_t length = 1000;
    for (const auto& c : cases) {
        // A footprint of its own per case, so no two cases share an entry.
        length = static_cast<int16_t>(length + 100);
        const int32_t je = theEMaster.internPiece(length, 800, c.height, c.weight, c.capacity);
        EXPECT_EQ(gEEy(theEMaster.at(je)).wantsBase(), c.wants) << c.what;
        if (c.wants) expected.push_back(je);
    }
    // A count of 1 offers every entry, so the result is exactly the wanting entries in index
    // order.
    EXPECT_EQ(wantBaseJes(wantBaseSupplyList(1)), expected);
}

TEST_F(WantBaseListTest, AUnitOfTwoStepsDoesNotWantABase) {
    const int32_t je = theEMaster.intern(4, 500, 40000, 30000, 0, 0, OrientedFootprint(1000, 800, OrientSet{3}, 0),
                                         u"2+2", {});
    // The step text 2+2 gives nq 2, and that alone keeps the entry out, although it bears less
    // than it weighs and is low.
    ASSERT_EQ(gEEy(theEMaster.at(je)).nq, 2);
    EXPECT_TRUE(wantBaseJes(wantBaseSupplyList(1)).empty());
}

TEST_F(WantBaseListTest, OnlyEntriesOnOfferAreKeptInListOrder) {
    const int32_t a = theEMaster.internPiece(1000, 800, 500, 40000, 30000);
    const int32_t b = theEMaster.internPiece(1100, 800, 500, 40000, 30000);
    const int32_t c = theEMaster.internPiece(1200, 800, 500, 40000, 30000);
    const std::vector<WantBaseSupply> supply = {
        {c, 1, false},   // kept, first as listed
        {a, 0, false},   // no units and no flag: left out
        {b, 0, true},    // the flag offers it without units
        {a, -3, false},  // a negative count offers nothing
        {99, 5, false},  // no such entry
        {-1, 5, true},
    };
    // The result follows the supply order, c before b, not the index order. An entry is offered by
    // a positive count or by the flag, and indexes outside the master are dropped.
    EXPECT_EQ(wantBaseJes(supply), (std::vector<int32_t>{c, b}));
}

}  // namespace
