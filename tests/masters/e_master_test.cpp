/*
 * Exercises the unit-entry master: interning pieces and units by their figures, the volumes and
 * weights it derives, and the lists it builds over entry ids. Entries share footprint ids with
 * theDMaster, so the tests check that footprints past 16 bits keep distinct entries and that a
 * refused split rule registers no footprint. Stack orders are cached per interned list; adding an
 * entry sets qCmpStale, and the next stackOrders call rebuilds the orders and clears it. maxNq
 * survives clear(), so the first test zeroes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "core/intern.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"

namespace {

using Ids = std::vector<uint32_t>;

class EMasterTest : public MastersTest {};

// Plain footprints until the next one would get the given jd.
void fillFootprintsUpTo(uint32_t jd) {
    // Lengths fall from 3000 and widths rise from 10, and both loops stop once count() reaches jd,
    // so the next footprint added gets that id.
    for (int16_t l = 3000; theDMaster.count() < jd; --l)
        for (int16_t w = 10; w < 1000 && theDMaster.count() < jd; ++w)
            theDMaster.findOrAdd(OrientedFootprint(l, w, OrientSet{1}));
}

TEST_F(EMasterTest, InterningAndVolumes) {
    theEMaster.maxNq = 0;  // clear() keeps it: earlier tests may have raised it
    const int32_t a = theEMaster.internPiece(600, 400, 300, 15000, 0);
    EXPECT_EQ(theEMaster.internPiece(600, 400, 300, 15000, 0), a);
    EXPECT_EQ(theEMaster.count(), 1);
    EXPECT_EQ(nE, 1u);
    const E& e = theEMaster.at(a);
    EXPECT_EQ(e.volGross, int64_t{600} * 400 * 300);
    EXPECT_EQ(e.volNet, e.volGross);  // no base
    EXPECT_EQ(theDMaster.esOnFootprint(static_cast<uint32_t>(e.jd)), (Ids{static_cast<uint32_t>(a)}));
    EXPECT_EQ(gEEy(e).name, u"1");

    // A unit on a 150 mm pallet: the net volume leaves the base out.
    const int32_t pallet =
        theEMaster.intern(24, 1500, 250000, 1000000, 150, 22000, OrientedFootprint(1200, 1000, OrientSet{3}), u"2", {});
    // The net height is 1500 minus the 150 mm base, so the net volume is 1200 x 1000 x 1350.
    EXPECT_EQ(theEMaster.at(pallet).volNet, int64_t{1200} * 1000 * 1350);
    // The rule "2" has two steps, which raises maxNq from 0 to 2.
    EXPECT_EQ(theEMaster.maxNq, 2);
    // One step of two is half the net volume.
    EXPECT_EQ(EMaster::partialVolume(theEMaster.at(pallet), 1), int64_t{1200} * 1000 * 1350 / 2);
    EXPECT_EQ(theEMaster.qCmpStale, 1);

    try {
        (void)theEMaster.get(theEMaster.count());
        ADD_FAILURE();
    } catch (const std::out_of_range& ex) {
        // count() is one past the last id, so get throws the vector bounds error.
        EXPECT_STREQ(ex.what(), "invalid vector subscript");
    }
    // A bad split rule adds neither a unit type nor a footprint.
    const uint64_t footprints = theDMaster.count();
    // Rule "0" has no piece group and throws before the 777 x 555 footprint is registered, as the
    // unchanged count shows.
    EXPECT_THROW(theEMaster.intern(2, 900, 1000, 1000, 0, 0, OrientedFootprint(777, 555, OrientSet{3}), u"0", {}),
                 std::invalid_argument);
    EXPECT_EQ(theDMaster.count(), footprints);

    theEMaster.clear();
    EXPECT_EQ(nE, 0u);
    EXPECT_EQ(theEMaster.maxNq, 2);  // kept
}

TEST_F(EMasterTest, FootprintIdsPastSixteenBitsKeepTheirOwnEntries) {
    const int32_t jey = theEyMaster.intern(1, 500, 1000, 100000, 0, 0, u"1", {});
    // Fills footprint ids up to 65536; its low 16 bits equal those of jd 0, and the two must still
    // get separate entries.
    fillFootprintsUpTo(65537);
    const int32_t low = theEMaster.internDEy(0, jey);
    const int32_t high = theEMaster.internDEy(65536, jey);
    EXPECT_NE(low, high);
    EXPECT_EQ(theEMaster.at(high).jd, 65536);
    EXPECT_EQ(theEMaster.internDEy(65536, jey), high);
}

TEST_F(EMasterTest, ListsOfEntries) {
    const int32_t a = theEMaster.internPiece(600, 400, 300, 15000, 50000);
    const int32_t b = theEMaster.internPiece(600, 400, 500, 9000, 90000);  // same footprint
    const int32_t c = theEMaster.internPiece(800, 600, 300, 12000, 70000);
    // a and b share the 600 x 400 footprint, so their jd list holds one id.
    const std::vector<uint32_t>* same = gic({static_cast<uint32_t>(a), static_cast<uint32_t>(b)});
    const std::vector<uint32_t>* jds = theEMaster.jdListOf(same);
    EXPECT_EQ(jds->size(), 1u);
    EXPECT_EQ(theEMaster.jdListOf(same), jds);  // served from the cache

    const Ids all = {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)};
    // Sorted by falling capacity: b 90000, c 70000, a 50000; positionsByCapacity gives the same
    // order as indexes into the input.
    EXPECT_EQ(theEMaster.byCapacity(all), (Ids{static_cast<uint32_t>(b), static_cast<uint32_t>(c), static_cast<uint32_t>(a)}));
    EXPECT_EQ(theEMaster.positionsByCapacity(all), (Ids{1, 2, 0}));
    EXPECT_EQ(theEMaster.weightList(all), (std::vector<int32_t>{15000, 9000, 12000}));
    // Weights times counts: 15000 x 1 + 9000 x 2 + 12000 x 3; in the next line b's zero count
    // drops it.
    EXPECT_EQ(theEMaster.sumWeight(all, {1, 2, 3}), 15000 + 18000 + 36000);
    EXPECT_EQ(theEMaster.sumVolGross(all, {1, 0, 2}), int64_t{600} * 400 * 300 + 2 * int64_t{800} * 600 * 300);
    // c's 800 x 600 footprint covers a's 600 x 400, but not the other way round.
    EXPECT_TRUE(theEMaster.coversE(theEMaster.at(c).jd, a));
    EXPECT_FALSE(theEMaster.coversE(theEMaster.at(a).jd, c));
}

// ---- Stacking orders ----------------------------------------------------------

class StackOrdersTest : public MastersTest {
protected:
    // Copies each StackOrder's vector out, so results compare as plain vectors of positions.
    std::vector<std::vector<uint32_t>> ordersOf(const Ids& jes) {
        std::vector<std::vector<uint32_t>> out;
        for (StackOrder o : theEMaster.stackOrders(gic(jes))) out.push_back(*o);
        return out;
    }
    static uint32_t piece(int16_t l, int16_t w, int16_t h = 300) {
        return static_cast<uint32_t>(theEMaster.internPiece(l, w, h, 10000, 100000));
    }
};

TEST_F(StackOrdersTest, TwoEntries) {
    using Orders = std::vector<std::vector<uint32_t>>;
    const uint32_t big = piece(600, 400), small = piece(500, 300);
    const uint32_t same = piece(600, 400, 500);  // the big footprint again
    const uint32_t across = piece(500, 350), along = piece(700, 200);  // neither covers the other
    // Orders hold positions in the input list, and the covering footprint goes first whatever its
    // position; equal footprints, or two where neither covers the other, allow both orders.
    EXPECT_EQ(ordersOf({big, small}), (Orders{{0, 1}}));
    EXPECT_EQ(ordersOf({small, big}), (Orders{{1, 0}}));
    EXPECT_EQ(ordersOf({big, same}), (Orders{{0, 1}, {1, 0}}));
    EXPECT_EQ(ordersOf({across, along}), (Orders{{0, 1}, {1, 0}}));
}

TEST_F(StackOrdersTest, CachedAndRebuiltAfterNewEntries) {
    const uint32_t big = piece(600, 400), small = piece(500, 300);
    const std::vector<uint32_t>* list = gic({big, small});
    const std::vector<StackOrder>& first = theEMaster.stackOrders(list);
    EXPECT_EQ(theEMaster.qCmpStale, 0);
    EXPECT_EQ(&theEMaster.stackOrders(list), &first);
    const uint32_t larger = piece(1200, 800);
    EXPECT_EQ(theEMaster.qCmpStale, 1);
    // The new entry made the cache stale; the rebuilt order puts larger (position 2) first, then
    // big, then small.
    EXPECT_EQ(ordersOf({small, big, larger}), (std::vector<std::vector<uint32_t>>{{2, 1, 0}}));
    EXPECT_EQ(theEMaster.qCmpStale, 0);
}

TEST_F(StackOrdersTest, AtMostTwentyOrdersSpreadOverTheSortedList) {
    // Five footprints of which none covers another.
    Ids jes;
    // Lengths 1000 to 600 fall as widths 100 to 500 rise, so each footprint is longer but narrower
    // than the next and none covers another.
    for (int i = 0; i < 5; ++i) jes.push_back(piece(static_cast<int16_t>(1000 - 100 * i), static_cast<int16_t>(100 + 100 * i)));

    // The same choice made independently: all orders of four, 20 of them
    // kept, the fifth inserted everywhere, 20 kept again.
    const auto keep20 = [](std::vector<std::vector<uint32_t>> all) {
        std::sort(all.begin(), all.end());
        std::vector<std::vector<uint32_t>> kept;
        for (size_t j = 0; j < 20; ++j) kept.push_back(all[j * all.size() / 20]);
        return kept;
    };
    std::vector<uint32_t> p = {0, 1, 2, 3};
    std::vector<std::vector<uint32_t>> four;
    do four.push_back(p); while (std::next_permutation(p.begin(), p.end()));
    EXPECT_EQ(four.size(), 24u);
    std::vector<std::vector<uint32_t>> five;
    for (const auto& o : keep20(four))
        for (size_t at = 0; at <= 4; ++at) {
            std::vector<uint32_t> made = o;
            made.insert(made.begin() + static_cast<std::ptrdiff_t>(at), 4u);
            five.push_back(made);
        }
    EXPECT_EQ(five.size(), 100u);
    const auto want = keep20(five);

    const auto got = ordersOf(jes);
    // The master's orders must equal this construction exactly, and after sorting the identity
    // order comes first.
    EXPECT_EQ(got, want);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got.front(), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    // Four entries give 24 orders, which are also cut to 20.
    EXPECT_EQ(ordersOf({jes[0], jes[1], jes[2], jes[3]}).size(), 20u);
    // A proper prefix sorts first; otherwise the first differing element decides.
    EXPECT_TRUE(lexLess({0, 1}, {0, 1, 0}));
    EXPECT_FALSE(lexLess({0, 2}, {0, 1, 5}));
}

}  // namespace
