#include <gtest/gtest.h>

#include <stdexcept>

#include "masters/dd_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"

namespace {

class DDMasterTest : public MastersTest {
protected:
    // An article-unit footprint (in the registry the room flags look at).
    static uint32_t unit(int16_t l, int16_t w) { return theDMaster.internForE(OrientedFootprint(l, w, OrientSet{3})); }
    // A footprint outside the registry.
    static uint32_t plain(int16_t l, int16_t w) { return theDMaster.findOrAdd(OrientedFootprint(l, w, OrientSet{3})); }
};

TEST_F(DDMasterTest, CombinationsAreInternedInAnyOrder) {
    const uint32_t floor = plain(1200, 1000);
    const uint32_t a = plain(600, 1000), b = plain(500, 900);
    EXPECT_EQ(theDDMaster.intern(floor, {}), static_cast<int32_t>(theDMaster.get(floor).jdd));
    const int32_t ab = theDDMaster.intern(floor, {b, a});
    ASSERT_NE(ab, -1);
    EXPECT_EQ(theDDMaster.intern(floor, {a, b}), ab);
    EXPECT_EQ(theDDMaster.internPair(floor, a, b), ab);
    EXPECT_EQ(theDDMaster.get(ab).inner, (std::vector<uint32_t>{std::min(a, b), std::max(a, b)}));
    EXPECT_EQ(theDDMaster.freeArea(ab), 1200 * 1000 - 600 * 1000 - 500 * 900);
    EXPECT_FALSE(DDMaster::plainD(theDDMaster.get(ab)).has_value());
    EXPECT_EQ(DDMaster::plainD(theDDMaster.get(static_cast<int32_t>(theDMaster.get(a).jdd))), a);

    const uint32_t wide = plain(900, 800);
    const size_t before = theDDMaster.size();
    EXPECT_EQ(theDDMaster.intern(floor, {a, b, b}), -1);  // three inner: no fit test at all
    EXPECT_EQ(theDDMaster.intern(floor, {a, wide}), -1);  // side by side they pass the floor either way
    EXPECT_EQ(theDDMaster.intern(floor, {a, wide}), -1);  // remembered
    EXPECT_EQ(theDDMaster.size(), before);
    EXPECT_THROW((void)theDDMaster.get(static_cast<int32_t>(before)), std::out_of_range);
}

TEST_F(DDMasterTest, RoomBesideAndFillingAlone) {
    const uint32_t pallet = unit(1200, 1000);
    const uint32_t half = unit(600, 1000);
    const uint32_t big = unit(1100, 900);
    // Two halves fit on the pallet: not alone.
    EXPECT_FALSE(theDDMaster.qFillsAlone(pallet, half));
    // One big unit fits, and nothing of the registry fits beside it.
    EXPECT_TRUE(theDDMaster.qFillsAlone(pallet, big));
    // A plain entry has no room flags.
    EXPECT_FALSE(theDDMaster.qRoomForMore(static_cast<int32_t>(theDMaster.get(pallet).jdd)));
    // One half leaves room for the other half.
    const int32_t oneHalf = theDDMaster.intern(pallet, {half});
    EXPECT_TRUE(theDDMaster.qRoomForMore(oneHalf));
    EXPECT_TRUE(theDDMaster.qPairRoomForMore(pallet, {half}));
    EXPECT_TRUE(theDDMaster.qFits(oneHalf, theDMaster.get(half)));
    EXPECT_FALSE(theDDMaster.qFits(oneHalf, theDMaster.get(big)));
    // The flags follow the registry when it grows.
    const int32_t withBig = theDDMaster.intern(pallet, {big});
    EXPECT_FALSE(theDDMaster.qRoomForMore(withBig));
    unit(100, 900);  // a slim unit fits beside the big one
    EXPECT_TRUE(theDDMaster.qRoomForMore(withBig));
}

TEST_F(DDMasterTest, FootprintIdsPastSixteenBitsKeepTheirOwnCombinations) {
    const uint32_t small = plain(300, 200);
    const uint32_t floor = plain(2000, 1500);
    ASSERT_NE(theDDMaster.intern(floor, {small}), -1);
    // Footprints until one gets the floor's jd + 65536: too small to hold
    // the small unit, it must not be answered from the floor's entry.
    uint32_t tiny = 0;
    for (int16_t l = 10; theDMaster.count() <= floor + 65536; ++l)
        for (int16_t w = 10; w < 150 && theDMaster.count() <= floor + 65536; ++w)
            tiny = plain(l, w);
    ASSERT_EQ(tiny, floor + 65536);
    EXPECT_EQ(theDDMaster.intern(tiny, {small}), -1);
}

TEST_F(DDMasterTest, ClearRestartsTheIds) {
    plain(1200, 1000);
    resetAllMasters();
    EXPECT_EQ(theDDMaster.size(), 0u);
    EXPECT_EQ(theDDMaster.add(7), 0);
}

}  // namespace
