/*
 * Tests the UeMaster cook, which puts a sentinel at index 0 and then gives every entry one unit
 * per variant step. It records each entry's jue per step and its default jue. A cook whose je or
 * jue would pass the 12-bit key budget is refused before any state changes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

class UeMasterTest : public MastersTest {
protected:
    static int32_t entry(int16_t l, const WStr& rule, int16_t height = 1000) {
        return theEMaster.intern(12, height, 240000, 1000000, 100, 20000, OrientedFootprint(l, 800, OrientSet{3}),
                                 rule, {});
    }
    static void expectOverflow() {
        try {
            theUeMaster.cook();
            ADD_FAILURE() << "no overflow";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "UeMaster overflow: je or jue exceeds UeKey 12-bit budget (4095)");
        }
    }
};

TEST_F(UeMasterTest, SentinelThenOneUnitPerStep) {
    const Ue& sentinel = theUeMaster.get(0);
    EXPECT_EQ(sentinel.key, 0u);
    EXPECT_EQ(sentinel.u, (U{0, 0, 67108863}));
    EXPECT_EQ(theUeMaster.nextJue(), 1u);

    const int32_t halves = entry(1200, u"2");
    const int32_t thirds = entry(1100, u"3");
    theUeMaster.cook();
    // Entries ruled "2" and "3" get 2 and 3 steps, so after the sentinel the jues run 1 to 5.
    EXPECT_EQ(theUeMaster.size(), 6u);  // sentinel, 2 halves steps, 3 thirds steps
    const E& e = theEMaster.at(halves);
    // The vector is indexed by step: slot 0 holds 0, step 1 is jue 1, and step 2, the whole unit,
    // is jue 2, which is also the default.
    EXPECT_EQ(e.jueByVariant, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(e.jueDefault, 2);
    EXPECT_EQ(gDefaultJue(thirds), 5);
    const Ue& half = theUeMaster.get(1);
    EXPECT_EQ(ueKeyJe(half.key), static_cast<uint32_t>(halves));
    EXPECT_EQ(ueKeyVariant(half.key), 1);
    EXPECT_EQ(ueKeyJue(half.key), 1u);
    EXPECT_EQ(half.u.jd, e.jd);
    EXPECT_EQ(half.u.layers, 1);
    // The half unit keeps the full 100 mm pallet and 20000 g pallet weight and takes half of the
    // rest: 100 + 900/2 = 550 mm and 20000 + 220000/2 = 130000 g. Its top load stays the entry's
    // 1000000.
    EXPECT_EQ(gHeightOfPacked(half.u), 100 + 900 / 2);
    EXPECT_EQ(gWeightOfPacked(half.u), 20000 + 220000 / 2);
    EXPECT_EQ(gTopLoadOfPacked(half.u), 1000000);
    EXPECT_EQ(gUeKeyNcp(half.key), 6);
    EXPECT_EQ(&half.ey(), &gEEy(e));
    // The complement of step k of n is step n - k: step 1 of 2 is itself, and jue 3, one third,
    // maps to jue 4, two thirds.
    EXPECT_EQ(theUeMaster.complementJue(1), 1);  // the other half
    EXPECT_EQ(theUeMaster.complementJue(3), 4);  // one third leaves two
    EXPECT_THROW((void)theUeMaster.get(6), std::out_of_range);

    // A second cook without new entries changes nothing.
    theUeMaster.cook();
    EXPECT_EQ(theUeMaster.size(), 6u);
    EXPECT_EQ(theUeMaster.cookedCount(), 2u);
}

TEST_F(UeMasterTest, StepsFiveAndTenOfTen) {
    // Explicit variants, given as height, weight and step, stand in for the rule, so only steps 5
    // and 10 get units and the step vector has 11 slots.
    const int32_t je = theEMaster.intern(10, 1400, 300000, 1000000, 150, 20000,
                                         OrientedFootprint(1200, 1000, OrientSet{3}), u"",
                                         {{800, 150000, 5}, {1400, 300000, 10}});
    theUeMaster.cook();
    const E& e = theEMaster.at(je);
    ASSERT_EQ(e.jueByVariant.size(), 11u);
    EXPECT_EQ(e.jueByVariant[5], 1);
    EXPECT_EQ(e.jueByVariant[10], 2);
    EXPECT_EQ(e.jueDefault, 2);
    // Step 5 of 10 leaves 5, its own complement, and the unit takes that variant's 800 mm height.
    EXPECT_EQ(theUeMaster.complementJue(1), 1);  // 10 - 5 is itself
    EXPECT_EQ(gHeightOfPacked(theUeMaster.get(1).u), 800);
    EXPECT_EQ(EMaster::jueListOfVariants(e), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(EMaster::halfUnitJue(e), 1);  // two steps: the half is present
}

TEST_F(UeMasterTest, OverflowIsRefusedBeforeAnythingChanges) {
    // 16 entries of 255 steps take jues 1..4080; the 17th would pass 4095.
    for (int16_t i = 0; i < 17; ++i) entry(static_cast<int16_t>(1000 + i), u"255", 2000);
    expectOverflow();
    // After the refusal the master holds only its sentinel, and entry 0 has no jues, as if no cook
    // had run.
    EXPECT_EQ(theUeMaster.size(), 1u);
    EXPECT_EQ(theUeMaster.nextJue(), 1u);
    EXPECT_EQ(theUeMaster.cookedCount(), 0u);
    EXPECT_TRUE(theEMaster.at(0).jueByVariant.empty());
    EXPECT_EQ(theEMaster.at(0).jueDefault, -1);
}

TEST_F(UeMasterTest, EntriesPastTwelveBitsOverflow) {
    // Piece entries are interned until the master holds more than 4096, so some je cannot fit in
    // 12 bits.
    for (int16_t l = 300; theEMaster.count() <= 4096; ++l)
        for (int16_t w = 100; w < 130 && theEMaster.count() <= 4096; ++w) theEMaster.internPiece(l, w, 200, 1000, 10000);
    theUeMaster.reset();
    // Cooking one entry at a time reaches je 4095; the next has no key.
    expectOverflow();
    EXPECT_EQ(theUeMaster.size(), 1u);
}

}  // namespace
