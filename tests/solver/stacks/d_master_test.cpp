/*
 * Tests the footprint master, which interns plain footprints into deduplicated records with dense
 * ids and builds composite grids of a base footprint. Every test starts from the empty master and
 * default settings the fixture sets up, and interns through plain or the grid helper. The cases
 * cover orientation pruning, grid extents with clearance and the range check, per-set variants,
 * the registries, the cover and dominance relations, fit counts, list areas, account-driven
 * margins and long-base thresholds, and the memory estimate.
 */
#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/dd_master.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/d_master_fixture.h"

namespace {

class DMasterTest : public DMasterFixture {
protected:
    // Every helper call takes an id returned by plain, grid or an intern call in the same test, so
    // the lookup always has a record.
    static const D& d(uint32_t jd) { return theDMaster.get(jd); }
    // The set defaults to 3 here; a CompositeKey made without a set takes the base's own set
    // instead.
    static uint32_t grid(uint32_t base, uint32_t nL, uint32_t nW, uint8_t set = 3) {
        return theDMaster.gridOf(CompositeKey::of(base, nL, nW, OrientSet(set)));
    }
};

// Interning the same footprint twice returns the first id and adds no record. Orientation 0 keeps
// the given extent and orientation 1 swaps it, so 600 x 400 lists (600, 400) and (400, 600). The
// area is 600 x 400 = 240000.
TEST_F(DMasterTest, EqualFootprintsShareOneRecord) {
    const uint32_t a = plain(600, 400);
    EXPECT_EQ(plain(600, 400), a);
    EXPECT_EQ(theDMaster.count(), 1u);
    EXPECT_EQ(d(a).fpList, (std::vector<FootprintItem>{{0, Xz(600, 400)}, {1, Xz(400, 600)}}));
    EXPECT_EQ(d(a).area, 240000);
    EXPECT_EQ(d(a).keyOrients, OrientSet(3));
    EXPECT_EQ(d(a).nlw, 0x40201u);
    EXPECT_EQ(d(a).nL(), 1u);
    // Each orientation's extent is packed with x in the low 16 bits and z in the high 16 bits.
    EXPECT_EQ(d(a).fpExtents(), (std::vector<uint32_t>{600u | 400u << 16, 400u | 600u << 16}));
    // Another pitch exception or set is another footprint.
    EXPECT_NE(plain(600, 400, 3, 1), a);
    EXPECT_NE(plain(600, 400, 1), a);
}

// In these cases a square keeps only one of the two orientations when both are allowed. A length
// of 2650 keeps both orientations, 2651 loses orientation 0, and 2700 x 2700 is left with none.
TEST_F(DMasterTest, SquareAndOverlongFootprintsLoseOrientations) {
    struct Case {
        int16_t l, w;
        uint8_t set, expected;
    };
    const Case cases[] = {
        {500, 500, 3, 1}, {500, 500, 2, 2}, {2700, 800, 3, 2}, {2700, 2700, 3, 0}, {2650, 800, 3, 3}, {2651, 800, 1, 0},
    };
    for (const Case& c : cases) {
        const D& rec = d(plain(c.l, c.w, c.set));
        EXPECT_EQ(rec.orients.bits, c.expected) << c.l << "x" << c.w << " set " << int(c.set);
        // fpList holds one item per remaining orientation bit, so its size follows the pruned set.
        EXPECT_EQ(rec.fpList.size(), static_cast<size_t>(std::popcount(c.expected)));
    }
    // The requested set stays part of the key: both 500 x 500 records end with one orientation but
    // stay distinct.
    EXPECT_NE(plain(500, 500, 3), plain(500, 500, 2));
    // A record with no orientation covers nothing and is covered by nothing, so the comparison
    // falls to 3, the same code that two incomparable footprints give below.
    const D& none = d(plain(2700, 2700, 3));
    const D& small = d(plain(100, 100, 3));
    EXPECT_TRUE(none.fpList.empty());
    EXPECT_FALSE(none.qCovers(small));
    EXPECT_FALSE(small.qCovers(none));
    EXPECT_FALSE(none.qCoversPair(small, small));
    EXPECT_EQ(none.compareFootprints(small), 3);
}

// Every pair of 16-bit sizes keys its own footprint: widths above 4095 mm
// and negative sizes no longer share a key with another width.
TEST_F(DMasterTest, WideFootprintsKeepTheirOwnRecord) {
    // Widths 4095, 8191 and 16383 share their low 12 bits, yet each gets its own record and keeps
    // its full width.
    const uint32_t narrow = plain(1000, 4095);
    const uint32_t wide = plain(1000, 8191);
    const uint32_t wider = plain(1000, 4095 + 4096 * 3);
    EXPECT_NE(narrow, wide);
    EXPECT_NE(wide, wider);
    EXPECT_EQ(d(wide).w, 8191);
    EXPECT_EQ(d(wider).w, 4095 + 4096 * 3);
    // 4496 is 400 plus 4096, so it would collide with 400 on a 12-bit width.
    EXPECT_NE(plain(600, 4496), plain(600, 400));
    EXPECT_EQ(d(plain(600, 4496)).w, 4496);
    // 32767 and -1 agree in their low 15 bits and differ only in the sign bit; they still key
    // apart.
    EXPECT_NE(plain(32767, 100, 2), plain(-1, 100, 2));
    EXPECT_NE(plainFootprintKey(1000, 4095, OrientSet(3), 0, OrientSet(3)),
              plainFootprintKey(1000, 8191, OrientSet(3), 0, OrientSet(3)));
}

// A 1 x 1 grid is the base itself and adds nothing. A 2 x 3 grid adds one composite record whose
// area is 6 x 240000 and which shares the base's pair-table entry.
TEST_F(DMasterTest, GridsOfOneUnitAreTheirBase) {
    const uint32_t base = plain(600, 400);
    const uint64_t before = theDMaster.count();
    EXPECT_EQ(grid(base, 1, 1), base);
    EXPECT_EQ(theDMaster.count(), before);
    const uint32_t g = grid(base, 2, 3);
    EXPECT_EQ(grid(base, 2, 3), g);
    EXPECT_EQ(theDMaster.count(), before + 1);
    EXPECT_EQ(d(g).composite, 1);
    EXPECT_EQ(d(g).baseJd(), base);
    EXPECT_EQ(d(g).nL(), 2u);
    EXPECT_EQ(d(g).nW(), 3u);
    EXPECT_EQ(d(g).area, 6 * 240000);
    EXPECT_EQ(d(g).jdd, d(base).jdd);
    EXPECT_EQ(d(g).baseLength(), 600);
    EXPECT_EQ(d(g).baseWidth(), 400);
    // footprintList holds composite grids only, not the plain base.
    EXPECT_EQ(theDMaster.footprintList(), (std::vector<uint32_t>{g}));
    // The base's own set, unless given.
    EXPECT_EQ(CompositeKey::of(plain(600, 400, 1), 2, 2).word, nlwos::make(2, 2, OrientSet(1)));
}

TEST_F(DMasterTest, AGridLargerThanAnyFloorIsRefusedAndAddsNothing) {
    // Grids of up to 511 units each way may be stored; the extents and area
    // are worked out in 64 bits and a footprint holds 16-bit extents.
    theSettings.clearance.xClearance.value = 10;
    const uint32_t base = plain(1500, 1100);
    struct Case {
        uint32_t nL, nW;
        std::string error;  // empty: made
    };
    const Case cases[] = {
        // 37 x 1500 + 36 x 10 = 55860 along, 36 x 1100 = 39600 across; the
        // area 1332 x 1650000 passes 32 bits as well.
        {37, 36, "footprint grid 37 x 36 of 1500 x 1100 mm passes the largest footprint (32767 mm each way)"},
        {511, 511, "footprint grid 511 x 511 of 1500 x 1100 mm passes the largest footprint (32767 mm each way)"},
        // 22 x 1500 + 21 x 10 = 33210 along.
        {22, 1, "footprint grid 22 x 1 of 1500 x 1100 mm passes the largest footprint (32767 mm each way)"},
        // 30 x 1100 = 33000 across.
        {1, 30, "footprint grid 1 x 30 of 1500 x 1100 mm passes the largest footprint (32767 mm each way)"},
        {21, 29, ""},
    };
    // A refused grid throws std::out_of_range with the quoted text, and the count check below
    // shows nothing was stored first.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nL) + " x " + std::to_string(c.nW));
        const uint64_t before = theDMaster.count();
        if (c.error.empty()) {
            const D& g = d(grid(base, c.nL, c.nW));
            // 21 x 1500 + 20 x 10 = 31700 along, 29 x 1100 = 31900 across,
            // and 31900 + 28 x 10 = 32180 across when turned.
            EXPECT_EQ(g.fp[0], Xz(31700, 31900));
            EXPECT_EQ(g.fp[1], Xz(32180, 31700));
            // 21 x 29 = 609 units of 1650000 mm² give 1004850000, which still fits in 32 bits.
            EXPECT_EQ(g.area, 21 * 29 * 1650000);
            EXPECT_EQ(theDMaster.count(), before + 1);
            continue;
        }
        try {
            grid(base, c.nL, c.nW);
            ADD_FAILURE() << "made";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(theDMaster.count(), before);
    }
}

// A base of 30 x 25 with pitch exception 1, gridded one along and nW across with only the turned
// orientation allowed. Turned, 2 units take 2 x 25 + 10 = 60 and 4 take 4 x 25 + 3 x 10 = 130, but
// 3 take just 75, with no clearance. Unturned, the width is always nW x 25.
TEST_F(DMasterTest, CompositeExtentsLeaveNoClearanceForThreeTurnedPitchUnits) {
    theSettings.clearance.xClearance.value = 10;
    const uint32_t base = plain(30, 25, 3, 1);
    struct Case {
        uint32_t nW;
        Xz fp0, fp1;
    };
    for (const Case& c : {Case{2, Xz(30, 50), Xz(60, 30)}, Case{3, Xz(30, 75), Xz(75, 30)},
                          Case{4, Xz(30, 100), Xz(130, 30)}}) {
        const D& g = d(grid(base, 1, c.nW, 2));
        EXPECT_EQ(g.fp[0], c.fp0) << c.nW;
        EXPECT_EQ(g.fp[1], c.fp1) << c.nW;
        // Set 2 leaves only orientation 1 in fpList, although fp[0] is still filled in.
        EXPECT_EQ(g.fpList, (std::vector<FootprintItem>{{1, c.fp1}})) << c.nW;
    }
    // Along the length the clearance separates the units.
    EXPECT_EQ(d(grid(base, 3, 1)).fp[0], Xz(110, 25));
    // xPitchGap returns 0 only for the pitched base in orientation 1 with 3 units. Any other
    // orientation, count or unpitched base gets the full 10.
    EXPECT_EQ(d(base).xPitchGap(1, 3), 0);
    EXPECT_EQ(d(base).xPitchGap(1, 2), 10);
    EXPECT_EQ(d(base).xPitchGap(0, 3), 10);
    EXPECT_EQ(d(plain(30, 25)).xPitchGap(1, 3), 10);
}

// withOrientSet interns the same footprint with fewer allowed orientations. keyOrients keeps the
// footprint's own set 3 while orients narrows to 1. Asking again returns the same id, and asking
// for the full set returns the base.
TEST_F(DMasterTest, OtherOrientationSetsOfOneFootprint) {
    const uint32_t base = plain(600, 400);
    const uint32_t lwhOnly = theDMaster.withOrientSet(d(base), OrientSet(1));
    EXPECT_NE(lwhOnly, base);
    EXPECT_EQ(d(lwhOnly).keyOrients, OrientSet(3));
    EXPECT_EQ(d(lwhOnly).orients, OrientSet(1));
    EXPECT_EQ(theDMaster.withOrientSet(d(base), OrientSet(1)), lwhOnly);
    EXPECT_EQ(theDMaster.withOrientSet(d(base), OrientSet(3)), base);
    const uint32_t g = grid(base, 2, 2);
    // A turned variant of a grid is a new record but does not join footprintList, which still
    // lists only g.
    const uint32_t gTurned = theDMaster.withOrientSet(d(g), OrientSet(2));
    EXPECT_NE(gTurned, g);
    EXPECT_EQ(d(gTurned).fpList.size(), 1u);
    EXPECT_EQ(d(gTurned).fpList[0].orient, 1);
    EXPECT_EQ(theDMaster.footprintList(), (std::vector<uint32_t>{g}));
    // With no orientation the key is the one gridOf gave the grid itself.
    EXPECT_EQ(theDMaster.withOrientSet(d(g), OrientSet(0)), g);
}

// Ids are dense from 0. Records stay at their addresses after a page fills, and the pair table
// grows alongside so that jdd equals jd here.
TEST_F(DMasterTest, RecordsGetDenseIdsAndStayInPlaceAcrossPagesAndResets) {
    const uint32_t first = plain(600, 400);
    EXPECT_EQ(first, 0u);
    const D* firstRecord = &d(first);
    // Length i with a 1 mm width and set 1 gives a distinct record each time. The loop runs to
    // kPageSize, so the last id opens a second page.
    for (uint32_t i = 1; i <= DMaster::kPageSize; ++i) EXPECT_EQ(plain(static_cast<int16_t>(i), 1, 1), i);
    EXPECT_EQ(theDMaster.count(), DMaster::kPageSize + 1);
    EXPECT_EQ(&d(first), firstRecord);
    EXPECT_EQ(d(4096).jd, 4096u);
    EXPECT_EQ(d(4096).l, 4096);
    EXPECT_EQ(theDDMaster.size(), DMaster::kPageSize + 1);
    EXPECT_EQ(d(4096).jdd, 4096u);
    // An E registration and a grid fill the registries so the reset below is seen clearing them.
    theDMaster.internForE(OrientedFootprint(600, 400, OrientSet(3)));
    grid(first, 2, 2);
    ASSERT_FALSE(theDMaster.eJds().empty());
    // reset bumps the epoch, empties the records and registries, and restarts ids at 0.
    const uint32_t epoch = theDMaster.resetEpoch();
    theDMaster.reset();
    EXPECT_EQ(theDMaster.resetEpoch(), epoch + 1);
    EXPECT_EQ(theDMaster.count(), 0u);
    EXPECT_TRUE(theDMaster.eJds().empty());
    EXPECT_TRUE(theDMaster.footprintList().empty());
    EXPECT_EQ(plain(600, 400), 0u);
}

TEST_F(DMasterTest, RegistriesListTheirJdsInAscendingOrder) {
    // T and E registrations of the same 800 x 600 footprint share one id. The E registry lists ids
    // ascending, not in the order they were registered.
    const uint32_t t = theDMaster.internForT(800, 600, OrientSet(3));
    const uint32_t e2 = theDMaster.internForE(OrientedFootprint(1200, 800, OrientSet(3)));
    const uint32_t e1 = theDMaster.internForE(OrientedFootprint(800, 600, OrientSet(3)));
    const uint32_t q = theDMaster.internForEq(500, 400, OrientSet(1));
    EXPECT_EQ(e1, t);
    EXPECT_EQ(theDMaster.eJds(), (std::vector<uint32_t>{t, e2}));
    EXPECT_EQ(theDMaster.tJds(), (std::vector<uint32_t>{t}));
    EXPECT_EQ(theDMaster.eqJds(), (std::vector<uint32_t>{q}));
    // esOnFootprint hands out a mutable per-footprint list, and it is empty for any footprint
    // never pushed to.
    theDMaster.esOnFootprint(e2).push_back(7);
    EXPECT_EQ(theDMaster.esOnFootprint(e2), (std::vector<uint32_t>{7}));
    EXPECT_TRUE(theDMaster.esOnFootprint(t).empty());
}

// compareFootprints returns 1 for the same footprint, 0 when a covers b, 2 when b covers a and 3
// when neither does. Equal extents with more allowed orientations count as covering.
TEST_F(DMasterTest, CompareFootprints) {
    struct Case {
        int16_t la, wa;
        uint8_t sa;
        int16_t lb, wb;
        uint8_t sb;
        int expected;
    };
    const Case cases[] = {
        {600, 400, 1, 600, 400, 1, 1},  // itself
        {600, 400, 1, 500, 300, 1, 0},  {500, 300, 1, 600, 400, 1, 2},
        {600, 300, 1, 500, 400, 1, 3},  // neither covers
        {600, 300, 3, 500, 400, 3, 3},  // turned, 300 is still too narrow
        {600, 400, 3, 600, 400, 1, 0},  // equal area, more ways to lie
        {600, 400, 1, 600, 400, 3, 2},
        {600, 400, 1, 400, 600, 2, 1},  // the same extent either way
    };
    for (const Case& c : cases) {
        const uint32_t a = plain(c.la, c.wa, c.sa);
        const uint32_t b = plain(c.lb, c.wb, c.sb);
        EXPECT_EQ(d(a).compareFootprints(b), c.expected)
            << c.la << "x" << c.wa << "/" << int(c.sa) << " vs " << c.lb << "x" << c.wb << "/" << int(c.sb);
    }
}

// qCoversTwo fits two copies side by side in either extent: 2 x 400 = 800 fits across the 800 mm
// floor, but 2 x 800 does not fit along its 1200 mm. The triples must fill area exactly or less:
// half, half and quarter make 1250000 mm² on a 1000000 mm² floor.
TEST_F(DMasterTest, CoversOfTwoAndThreeFootprints) {
    const D& floor = d(plain(1200, 800, 1));
    const D& unit = d(plain(600, 400, 1));
    const D& turned = d(plain(400, 600, 1));
    const D& tall = d(plain(800, 800, 1));
    EXPECT_TRUE(floor.qCovers(unit));
    EXPECT_FALSE(floor.qCovers(d(plain(1300, 100, 1))));
    EXPECT_TRUE(floor.qCoversTwo(unit));
    EXPECT_TRUE(floor.qCoversTwo(turned));  // either extent of the unit, whatever its set
    EXPECT_FALSE(floor.qCoversTwo(tall));
    EXPECT_TRUE(floor.qCoversPair(unit, unit));
    EXPECT_TRUE(floor.qCoversPair(tall, turned));  // 800 + 400 along x
    EXPECT_FALSE(floor.qCoversPair(tall, tall));
    EXPECT_TRUE(floor.qCoversTriple(unit, unit, unit));        // two along x, the third beyond them
    EXPECT_TRUE(floor.qCoversTriple(turned, turned, turned));  // a row of three along x
    EXPECT_FALSE(floor.qCoversTriple(unit, turned, turned));
    const D& big = d(plain(1000, 1000, 1));
    const D& half = d(plain(1000, 500, 1));
    const D& quarter = d(plain(500, 500, 1));
    // A pair of quarters along x with the half beyond them along z.
    EXPECT_TRUE(big.qCoversTriple(quarter, quarter, half));
    EXPECT_TRUE(big.qCoversTriple(half, quarter, quarter));
    EXPECT_FALSE(big.qCoversTriple(half, half, quarter));
}

// Set 1 keeps the unit unturned, so 1200 x 800 holds 2 x 2 = 4. bestFitCount gives 0 both for a
// floor too small and for one with no orientation.
TEST_F(DMasterTest, FitCounts) {
    const D& floor = d(plain(1200, 1000, 3));
    const D& unit = d(plain(600, 400, 1));
    EXPECT_EQ(unit.fitCountOn(Xz(1200, 800)), 4);
    EXPECT_EQ(unit.fitCountOn(Xz(1000, 17300)), 71);
    // A row of two lengthwise, then three turned in the 600 mm left.
    EXPECT_EQ(unit.fitCountOn(Xz(1200, 1000)), 5);
    EXPECT_EQ(floor.bestFitCount(unit), 5);
    EXPECT_EQ(d(plain(100, 100, 3)).bestFitCount(unit), 0);
    EXPECT_EQ(unit.countOnFloor(Xz(1000, 17300)), 71);
    const D& none = d(plain(2700, 2700, 3));
    EXPECT_EQ(none.bestFitCount(unit), 0);
}

// Orientation indexes past 1 throw std::out_of_range rather than reading past the pair. At (100,
// 200) in orientation 1, the 600 x 400 footprint spans 400 along x and 600 along z, ending at
// (500, 800).
TEST_F(DMasterTest, OrientationsOtherThanZeroAndOneAreOutOfRange) {
    const uint32_t jd = plain(600, 400);
    EXPECT_EQ(d(jd).fpX(1), 400);
    EXPECT_EQ(d(jd).fpZ(1), 600);
    try {
        d(jd).fpX(2);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid array<T, N> subscript");
    }
    PlacedFootprint p;
    p.x = 100;
    p.z = 200;
    p.orient = 1;
    p.jdValue = jd;
    EXPECT_EQ(placedFootprintRect(p), Rect4(100, 200, 500, 800));
    const TaggedPlacedFootprint tagged(p, 2);
    EXPECT_EQ(tagged.jd(), jd);
    EXPECT_EQ(tagged.tag, 2);
    p.orient = 2;
    EXPECT_THROW(placedFootprintRect(p), std::out_of_range);
}

// dominantIndex returns -1 for an empty list, for a duplicate (equal records cover each other),
// and for incomparable footprints. dominanceChain takes repeatedly the dominant index of what
// remains: big (1), then mid (0), then small (2). It hands back the same stored vector on a repeat
// call.
TEST_F(DMasterTest, DominantIndexAndChain) {
    const uint32_t big = plain(1200, 800, 1);
    const uint32_t mid = plain(800, 600, 1);
    const uint32_t small = plain(600, 400, 1);
    const uint32_t other = plain(1300, 300, 1);
    EXPECT_EQ(theDMaster.dominantIndex({}), -1);
    EXPECT_EQ(theDMaster.dominantIndex({mid}), 0);
    EXPECT_EQ(theDMaster.dominantIndex({mid, mid}), -1);
    EXPECT_EQ(theDMaster.dominantIndex({small, mid, big}), 2);
    EXPECT_EQ(theDMaster.dominantIndex({big, other}), -1);
    const std::vector<uint32_t>* seq = gic({mid, big, small});
    const std::vector<uint32_t>* chain = theDMaster.dominanceChain(seq);
    EXPECT_EQ(*chain, (std::vector<uint32_t>{1, 0, 2}));
    EXPECT_EQ(theDMaster.dominanceChain(seq), chain);
    // The incomparable pair yields the shared empty list itself, not a new empty vector.
    EXPECT_EQ(theDMaster.dominanceChain(gic({big, other})), kEmptyIds);
    // The chain stops where the rest has no dominant element.
    EXPECT_EQ(*theDMaster.dominanceChain(gic({small, big, other, mid})), (std::vector<uint32_t>{}));
    // big leads, then mid and mid tie, so the chain stops after one index.
    EXPECT_EQ(*theDMaster.dominanceChain(gic({small, big, mid, mid})), (std::vector<uint32_t>{1}));
}

TEST_F(DMasterTest, TotalAreasOfListsAndTheirOrder) {
    const uint32_t a = plain(600, 400);  // 240000
    const uint32_t b = plain(800, 600);  // 480000
    // A null list counts as area 0 in totalArea and totalAreas alike.
    EXPECT_EQ(theDMaster.totalArea(nullptr), 0);
    const JnList* twoA = JnList::one(a, 2);
    const JnList* oneB = JnList::one(b, 1);
    const JnList* mixed = JnList::two(a, 1, b, 1);
    EXPECT_EQ(theDMaster.totalArea(twoA), 480000);
    EXPECT_EQ(theDMaster.totalArea(mixed), 720000);
    EXPECT_EQ(theDMaster.totalAreas({twoA, mixed, nullptr}), (std::vector<int32_t>{480000, 720000, 0}));
    std::vector<const JnList*> lists{mixed, oneB, twoA};
    // sortByArea orders ascending: 480000, 480000, 720000.
    theDMaster.sortByArea(lists);
    // Equal areas in the order the lists were made.
    const JnList* earlier = twoA->serial < oneB->serial ? twoA : oneB;
    const JnList* later = earlier == twoA ? oneB : twoA;
    EXPECT_EQ(lists, (std::vector<const JnList*>{earlier, later, mixed}));
}

// Margins and quantized stops appear only with the inset and G7 flags set. Above a length-to-width
// ratio of 1.2 the length margin doubles: 1300 x 1000 gets (200, 100) and an inner (1100, 900). A
// composite grid gets neither margins nor stops.
TEST_F(DMasterTest, MarginsAndStopsFollowTheAccount) {
    const D& plainRecord = d(plain(600, 400));
    EXPECT_EQ(plainRecord.margin, Xz(0, 0));
    EXPECT_EQ(plainRecord.inner, Xz(600, 400));
    EXPECT_TRUE(plainRecord.quantX.stops.empty());
    theAccountProfile.footprintInset = true;
    theAccountProfile.isG7 = true;
    const D& longOne = d(plain(1300, 1000));  // 1.3 > 1.2
    const D& squareish = d(plain(1200, 1000));  // exactly 1.2
    EXPECT_EQ(longOne.margin, Xz(200, 100));
    EXPECT_EQ(longOne.inner, Xz(1100, 900));
    EXPECT_EQ(squareish.margin, Xz(100, 100));
    EXPECT_EQ(longOne.quantX.cap, 2650);
    EXPECT_EQ(longOne.quantZ.cap, 17300);
    EXPECT_EQ(longOne.quantX.stops, (std::vector<int16_t>{0, 1000, 1300, 2000, 2300, 2600}));
    const D& g = d(grid(plain(1300, 1000), 2, 1));
    EXPECT_EQ(g.margin, Xz(0, 0));
    EXPECT_TRUE(g.quantX.stops.empty());
}

// The check is off until q_l_XL is set. Then, for a limit of 2300, it accepts the 1900 mm base but
// not the 2400 mm base or the 1899 mm base gridded two along.
TEST_F(DMasterTest, LongBaseBroadwiseThresholds) {
    Settings& s = theSettings;
    const D& short1899 = d(grid(plain(1899, 800), 2, 1));
    const D& exact1900 = d(plain(1900, 800));
    const D& long2400 = d(plain(2400, 800));
    // Off by default for every unit.
    for (const D* u : {&short1899, &exact1900, &long2400}) EXPECT_FALSE(s.qLongBaseBroadwise(*u, 2300));
    s.q_l_XL = true;
    EXPECT_FALSE(s.qLongBaseBroadwise(short1899, 2300));
    EXPECT_TRUE(s.qLongBaseBroadwise(exact1900, 2300));
    EXPECT_FALSE(s.qLongBaseBroadwise(long2400, 2300));
    EXPECT_TRUE(s.qLongBaseBroadwise(exact1900, 1900));
}

// With the Benk profile a 2000 x 700 base qualifies under the 2300 limit without q_l_XL. The 710
// mm width needs q_l_XL.
TEST_F(DMasterTest, LongBaseBroadwiseForBenk) {
    theAccountProfile.isBenk = true;
    Settings& s = theSettings;
    const D& narrow = d(plain(2000, 700));
    const D& wide = d(plain(2000, 710));
    EXPECT_TRUE(s.qLongBaseBroadwise(narrow, 2300));
    EXPECT_FALSE(s.qLongBaseBroadwise(narrow, 1900));
    EXPECT_FALSE(s.qLongBaseBroadwise(wide, 2300));
    s.q_l_XL = true;  // step 1 applies to the wide base
    EXPECT_TRUE(s.qLongBaseBroadwise(wide, 2300));
}

// The expected sum reads as 160 bytes for each of the two records, 8 for the one page and 8 per
// index entry.
TEST_F(DMasterTest, MemoryEstimateCountsRecordsPagesAndIndexes) {
    EXPECT_EQ(theDMaster.memBytes(), 0);
    plain(600, 400);
    plain(800, 600);
    EXPECT_EQ(theDMaster.memBytes(), 160 * 2 + 8 + 8 * 2);
}

}  // namespace
