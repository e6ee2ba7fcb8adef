/*
 * Checks the type registry theTMaster together with the footprint registry theDMaster and the
 * table memo theDrMemo. Each intern call returns one dense index per distinct key, counting from
 * 0, and the tests expect the registry to start empty. internSize and internTKey find earlier
 * entries by their key, while entries interned with a top load or for a unit are found again only
 * through their own calls and never through that key lookup. Constructing an entry precomputes its
 * volume, six oriented sizes, per-orientation records, minimum extents and quant grid, and an
 * upright interned type is linked to an entry in theDMaster and one in theDrMemo.
 */
#include <gtest/gtest.h>

#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/dr_memo.h"
#include "solver/recipes/placements.h"
#include "solver/recipes/type_master_fixture.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/unit_word.h"

namespace {

using BoxTypeTest = TypeMasterTest;

TEST_F(BoxTypeTest, EqualSizesAndSetsShareOneType) {
    // From the sizes below, OrientSet(63) allows all six orientations and OrientSet(3) only
    // orientations 0 and 1, the two that keep the 300 height vertical.
    const uint32_t a = theTMaster.internSize(600, 400, 300, OrientSet(63));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(theTMaster.internSize(600, 400, 300, OrientSet(63)), a);
    const uint32_t upright = theTMaster.internSize(600, 400, 300, OrientSet(3));
    EXPECT_NE(upright, a);
    EXPECT_NE(theTMaster.internSize(400, 600, 300, OrientSet(63)), a);  // sizes are not sorted
    // Three distinct keys so far: the all-orientation size, the upright one and the swapped sizes.
    EXPECT_EQ(theTMaster.size(), 3u);
    EXPECT_EQ(theTMaster.allJt(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(theTMaster.at(upright).jt, upright);
    // After clear the numbering restarts at 0.
    theTMaster.clear();
    EXPECT_EQ(theTMaster.size(), 0u);
    EXPECT_EQ(theTMaster.internSize(100, 100, 100, OrientSet(63)), 0u);
}

// One shape with two weights gives two types; the index points to the newer
// and the older is still found.
TEST_F(BoxTypeTest, AnotherWeightIsAnotherType) {
    const uint32_t light = internTKey(tKeyOf(600, 400, 300, 5000, false));
    const uint32_t heavy = internTKey(tKeyOf(600, 400, 300, 6000, false));
    EXPECT_NE(light, heavy);
    EXPECT_EQ(theTMaster.at(light).weight, 5000);
    EXPECT_EQ(internTKey(tKeyOf(600, 400, 300, 5000, false)), light);
    EXPECT_EQ(internTKey(tKeyOf(600, 400, 300, 6000, false)), heavy);
    EXPECT_EQ(theTMaster.size(), 2u);
    // Types made for units and with top loads never come back through the
    // index, and do not change what it finds.
    const uint32_t loaded = theTMaster.internWithTopLoad(600, 400, 300, 6000, 90000, OrientSet(63));
    EXPECT_NE(loaded, heavy);
    EXPECT_EQ(theTMaster.internWithTopLoad(600, 400, 300, 6000, 90000, OrientSet(63)), loaded);
    // A different top load gives a different entry even with the same size and weight.
    EXPECT_NE(theTMaster.internWithTopLoad(600, 400, 300, 6000, 80000, OrientSet(63)), loaded);
    EXPECT_EQ(internTKey(tKeyOf(600, 400, 300, 6000, false)), heavy);
}

TEST_F(BoxTypeTest, KeysOfTypes) {
    const TKey k = tKeyOf(600, 400, 300, 0, true);
    // A weight of 0 gives hasWeight 0, and a weight of 1 gives hasWeight 1.
    EXPECT_EQ(k.hasWeight, 0);
    EXPECT_EQ(tKeyOf(600, 400, 300, 1, true).hasWeight, 1);
    TKey given = k;
    given.hasWeight = 1;  // a weight of 0 that was given
    EXPECT_FALSE(given == k);
    const uint32_t jt = internTKey(k);
    // The two keys differ only in hasWeight and still intern to the same index.
    EXPECT_EQ(internTKey(given), jt);
    EXPECT_EQ(theTMaster.at(jt).orientSet, OrientSet(3));
    EXPECT_EQ(theTMaster.at(internTKey(tKeyOf(600, 400, 300, 0, false))).orientSet, OrientSet(63));
    // tKeyOfT rebuilds the key from the interned entry, so key and entry round-trip.
    EXPECT_EQ(tKeyOfT(theTMaster.at(jt)), k);
}

TEST_F(BoxTypeTest, PrecomputeDerivesSizesRecordsAndMinimumExtents) {
    T t(600, 400, 300, 12000, 90000, OrientSet(63));
    // 600 * 400 * 300 = 72,000,000.
    EXPECT_EQ(t.volume, 72000000);
    const std::array<Xzy, 6> sizes{Xzy(600, 400, 300), Xzy(400, 600, 300), Xzy(600, 300, 400),
                                   Xzy(300, 600, 400), Xzy(400, 300, 600), Xzy(300, 400, 600)};
    EXPECT_EQ(t.sizes, sizes);
    for (uint8_t o = 0; o < 6; ++o) {
        EXPECT_EQ(t.orients[o].size, sizes[o]);
        EXPECT_EQ(t.orients[o].weight, 12000);
        // The given top load applies only in orientations 0 and 1; the other four are unlimited.
        EXPECT_EQ(t.orients[o].topLoad, o < 2 ? 90000 : kUnlimitedLoad);
    }
    // An entry constructed directly, not interned, is linked to neither registry.
    EXPECT_EQ(t.jd, -1);
    EXPECT_EQ(t.jdr, -1);
    // Over all six orientations each extent can be as small as 300; upright, x and z are at least
    // 400 and y is 300.
    EXPECT_EQ(t.minX, 300);
    EXPECT_EQ(t.minZ, 300);
    EXPECT_EQ(t.minY, 300);
    const T upright(600, 400, 300, OrientSet(3));
    EXPECT_EQ(upright.minX, 400);
    EXPECT_EQ(upright.minZ, 400);
    EXPECT_EQ(upright.minY, 300);
    EXPECT_EQ(upright.gL(), 600u);
    EXPECT_TRUE(upright.gUprightOnly());
    EXPECT_FALSE(t.gUprightOnly());
}

TEST_F(BoxTypeTest, UprightTypesKnowTheirFootprintAndItsTable) {
    // A copy: interning may move the entries.
    const T t = theTMaster.at(theTMaster.internSize(600, 400, 300, OrientSet(3)));
    ASSERT_GE(t.jd, 0);
    ASSERT_GE(t.jdr, 0);
    const D& d = theDMaster.get(static_cast<uint32_t>(t.jd));
    EXPECT_EQ(d.lw(), Xz(600, 400));
    EXPECT_EQ(theDMaster.tJds(), (std::vector<uint32_t>{static_cast<uint32_t>(t.jd)}));
    const DrEntry& e = theDrMemo.at(static_cast<uint32_t>(t.jdr));
    EXPECT_EQ(e.footprint, Xz(600, 400));
    // These caps are the same 2650 and 17300 that the grid below uses as its default x and z caps.
    EXPECT_EQ(e.xcap, 2650);
    EXPECT_EQ(e.zcap, 17300);
    // Another type of that footprint shares the table.
    const T& taller = theTMaster.at(theTMaster.internSize(600, 400, 500, OrientSet(3)));
    // The taller type has the same 600 x 400 footprint, so it reuses both links; only the
    // footprint decides them.
    EXPECT_EQ(taller.jd, t.jd);
    EXPECT_EQ(taller.jdr, t.jdr);
}

TEST_F(BoxTypeTest, UnitTypesTakeTheirFootprintFromTheirD) {
    // The unit's height, weight and top load are packed into one word, and its footprint comes
    // from the entry jd.
    const uint32_t jd = theDMaster.findOrAdd(OrientedFootprint(1200, 800, OrientSet(3)));
    const uint64_t word = packUnitWord(1000, 250000, static_cast<int32_t>(kTopLoadNotLimited));
    const uint32_t jt = theTMaster.internForUnit(jd, word);
    const T& t = theTMaster.at(jt);
    EXPECT_EQ(t.l, 1200);
    EXPECT_EQ(t.w, 800);
    EXPECT_EQ(t.h, 1000);
    EXPECT_EQ(t.weight, 250000);
    EXPECT_EQ(t.topLoad[0], static_cast<int32_t>(kTopLoadNotLimited));
    EXPECT_EQ(t.orientSet, OrientSet(3));
    EXPECT_EQ(t.jd, static_cast<int32_t>(jd));
    EXPECT_EQ(theTMaster.internForUnit(jd, word), jt);
    // Another top load in the word gives another entry for the same footprint.
    EXPECT_NE(theTMaster.internForUnit(jd, packUnitWord(1000, 250000, 500000)), jt);
    // The index never learned them.
    const uint32_t sized = theTMaster.internSize(1200, 800, 1000, OrientSet(3));
    // The two unit entries took indices 0 and 1, and the size lookup had never seen them, so these
    // sizes get a new index 2.
    EXPECT_EQ(sized, 2u);
}

TEST_F(BoxTypeTest, GridsOfTypes) {
    const T t(600, 400, 300, OrientSet(3));
    EXPECT_EQ(t.grid.q0.cap, 2650);
    EXPECT_EQ(t.grid.q1.cap, 17300);
    EXPECT_EQ(t.grid.q2.cap, 3200);
    // The y stops step by the 300 height up to 3000, which is 11 stops, matching countY.
    EXPECT_EQ(t.grid.q2.stops, (std::vector<int16_t>{0, 300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000}));
    EXPECT_EQ(t.grid.countY, 11u);
    EXPECT_EQ(t.grid.layersZ, 0);
    // makeQuantGrid recomputes exactly the grid the constructor stored.
    EXPECT_EQ(t.grid, T::makeQuantGrid(t));
    T flat;
    flat.l = 600;
    flat.w = 0;
    flat.h = 300;
    // A zero width yields the empty grid rather than a division by zero.
    EXPECT_EQ(T::makeQuantGrid(flat), QuantGrid());
    T bigSpace(600, 400, 300, OrientSet(63));
    bigSpace.frontierMemo[100][2].push_back(Xz(1, 2));
    bigSpace.frontierStamp = 7;
    // A larger space raises the caps to its size and discards the frontier memo, resetting the
    // stamp to -1.
    bigSpace.buildQuants(Xzy(32000, 32000, 5000));
    EXPECT_EQ(bigSpace.grid.q0.cap, 32000);
    EXPECT_EQ(bigSpace.grid.q1.cap, 32000);
    EXPECT_EQ(bigSpace.grid.q2.cap, 5000);
    // countX still counts stops only up to 2650, not up to the raised 32000 cap.
    EXPECT_EQ(bigSpace.grid.countX, bigSpace.grid.q0.toJ(2650) + 1u);
    EXPECT_TRUE(bigSpace.frontierMemo.empty());
    EXPECT_EQ(bigSpace.frontierStamp, -1);
    bigSpace.buildQuants(Xzy(100, 100, 100));  // never below the default caps
    EXPECT_EQ(bigSpace.grid.q1.cap, 17300);
}

TEST_F(BoxTypeTest, TrackedBytes) {
    EXPECT_EQ(theTMaster.trackedBytes(), 0);
    const uint32_t jt = theTMaster.internSize(600, 400, 300, OrientSet(63));
    // One interned entry costs 12 bytes plus the entry itself.
    EXPECT_EQ(theTMaster.trackedBytes(), 12 + static_cast<int32_t>(sizeof(T)));
    T& t = theTMaster.at(jt);
    t.recipes.resize(3);
    t.frontierMemo[1200][4] = {Xz(1, 1), Xz(2, 2), Xz(3, 3)};
    // Recipes and frontier memo entries add their own bytes to the entry's size.
    EXPECT_EQ(TMaster::entryBytes(t), static_cast<int64_t>(sizeof(T) + 3 * sizeof(TRecipe)) + 2 + 4 + 12);
}

TEST(SortedUnique, SortsAndDropsDuplicates) {
    // The result is ascending with each value once, and an empty input gives an empty result.
    EXPECT_EQ(sortedUnique({300, 100, 300, 200, 100}), (std::vector<int16_t>{100, 200, 300}));
    EXPECT_TRUE(sortedUnique({}).empty());
}

}  // namespace

namespace {

// A carton read with a size of 0 gets a type that holds nothing anywhere,
// instead of dividing by zero.
TEST_F(BoxTypeTest, TypesWithoutVolumeFitNowhere) {
    // A zero width leaves an empty grid and zero counts everywhere, even though the entry is still
    // linked to a table.
    const T flat = theTMaster.at(theTMaster.internSize(600, 0, 300, OrientSet(3)));
    EXPECT_EQ(flat.grid, QuantGrid());
    ASSERT_GE(flat.jdr, 0);
    EXPECT_EQ(theDrMemo.at(static_cast<uint32_t>(flat.jdr)).count(2650, 17300), 0);
    EXPECT_EQ(flat.fitCount(Xz(2352, 12032)), 0);
    EXPECT_EQ(bestPlacement(Xzy(2352, 12032, 2698), flat.jt).count(), 0);
    EXPECT_TRUE(flat.subBlocks(Xzy(2352, 12032, 2698)).empty());
    // A zero length with all six orientations allowed also fits nothing.
    const T lying = theTMaster.at(theTMaster.internSize(0, 400, 300, OrientSet(63)));
    EXPECT_EQ(lying.fitCount(Xz(2352, 12032)), 0);
    EXPECT_EQ(bestPlacement(Xzy(2352, 12032, 2698), lying.jt).count(), 0);
}

}  // namespace
