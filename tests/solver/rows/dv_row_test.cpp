/*
 * Checks DV, a row of units of one jd in orientation 0 or 1, and the footprints and units it lays
 * out. The fixture's plain builds the jds, and xClearance is set to fix the gap between units. The
 * cases read back the row length, the extent, the footprints at a position, the orientation a
 * rectangle implies, and the sorted candidate rows that fit a width.
 */
#include "solver/rows/dv_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "config/settings.h"
#include "solver/stacks/d_master_fixture.h"

namespace {

using DvRowTest = DMasterFixture;

// With a gap of 10, the composite's turned rows of 25-wide units measure 25, 60, 95 and 130 for
// one to four units. The triple's row of exactly three measures 75, three units with no gap, while
// its rows of two and four keep the gaps.
TEST_F(DvRowTest, ThreeTouchingUnitsKeepNoGapOnlyAsARowOfThree) {
    theSettings.clearance.xClearance.value = 10;
    const uint32_t triple = plain(40, 25, 3, 1);
    const uint32_t composite = theDMaster.gridOf(CompositeKey::of(plain(20, 25), 2, 1, OrientSet(3)));
    // The composite's turned footprint is also 25 wide, so the lengths differ only by the row
    // rule.
    ASSERT_EQ(theDMaster.get(composite).fpX(1), 25);
    const int16_t tripleLengths[] = {25, 60, 75, 130};
    const int16_t compositeLengths[] = {25, 60, 95, 130};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(DV(triple, 1, n).rowLength(), tripleLengths[n - 1]) << n;
        EXPECT_EQ(DV(composite, 1, n).rowLength(), compositeLengths[n - 1]) << n;
    }
    // Lying lengthwise the gap is kept.
    EXPECT_EQ(DV(triple, 0, 3).rowLength(), 3 * 40 + 2 * 10);
    // Turned, two units give a row 60 long and 40 deep, so the area is 60 × 40 = 2400.
    const DV dv(triple, 1, 2);
    EXPECT_EQ(dv.depth(), 40);
    EXPECT_EQ(dv.extent(), Xz(60, 40));
    EXPECT_EQ(dv.area(), 2400);
}

// A count must lie in 1..255; 0 and 256 throw out_of_range.
TEST_F(DvRowTest, RowCountsOutside1To255AreRefused) {
    const uint32_t jd = plain(40, 25);
    EXPECT_THROW(DV(jd, 0, 0), std::out_of_range);
    EXPECT_THROW(DV(jd, 0, 256), std::out_of_range);
    EXPECT_EQ(DV(jd, 0, 255).count, 255);
    // A jd beyond 16 bits keeps its own D.
    EXPECT_EQ(DV(70000, 0, 1).jd, 70000u);
}

TEST_F(DvRowTest, OrientationsOtherThanZeroOrOneThrow) {
    const uint32_t jd = plain(40, 25);
    EXPECT_THROW(DV(jd, 2, 1).rowLength(), std::out_of_range);
    EXPECT_THROW(DvFootprint(jd, 3, Xzy(0, 0, 0)), std::out_of_range);
}

// Each footprint is 40 long and 25 deep, at a pitch of 40 + 5 = 45: they start at x 100, 145 and
// 190, and the last ends at 230, the row length.
TEST_F(DvRowTest, FootprintsAndUnitsStandOnePitchApart) {
    theSettings.clearance.xClearance.value = 5;
    const uint32_t jd = plain(40, 25);
    const DV dv(jd, 0, 3);
    const std::vector<DvFootprint> f = dv.footprintsAt(100, 7);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].pos, (BlockPos{100, 7, 140, 32, 0}));
    EXPECT_EQ(f[1].pos.x0, 145);
    EXPECT_EQ(f[2].pos.x1, 100 + dv.rowLength());
    const std::vector<RowUnit> units = dv.unitsAt(Xzy(100, 7, 9));
    ASSERT_EQ(units.size(), 3u);
    // unitsAt carries the given y, 9 here, into each unit.
    EXPECT_EQ(units[2].unit, (PlacedUnit{190, 7, 9, 0, jd}));
    EXPECT_EQ(units[2].kind, kPlainUnit);
    const std::vector<DvFootprint> back = footprintsFromUnits(units);
    // Units converted back keep that y as the block's fifth field; rects drops it.
    EXPECT_EQ(back[1].pos, (BlockPos{145, 7, 185, 32, 9}));
    EXPECT_EQ(back[1].toUnit(), units[1].unit);
    EXPECT_EQ(DvFootprint::rects(back)[2], Rect4(190, 7, 230, 32));
}

// orientationOf matches the rectangle's extent to the jd's: 25 by 40 is turned (1), and 40 by 25
// lies lengthwise (0).
TEST_F(DvRowTest, OrientationIsInferredFromTheRectangle) {
    const uint32_t jd = plain(40, 25);
    EXPECT_EQ(DvFootprint::orientationOf(jd, Rect4(0, 0, 25, 40)), 1);
    EXPECT_EQ(DvFootprint::orientationOf(jd, Rect4(0, 0, 40, 25)), 0);
    // No extent matches: the lowest allowed code.
    const uint32_t upright = plain(40, 25, 2);
    const DvFootprint f = DvFootprint::fromRect(upright, Rect4(0, 0, 33, 33), 12);
    // So orientation 0 is not allowed for upright, and 1 is its lowest allowed code.
    EXPECT_EQ(f.orient, 1);
    EXPECT_EQ(f.pos, (BlockPos{0, 0, 33, 33, 12}));
    EXPECT_EQ(DvFootprint::fromTaggedRect(jd, BlockPos{5, 5, 30, 45, 1}).orient, 1);
}

// Width 24 is below the narrowest unit side, 25, so no row fits.
TEST_F(DvRowTest, CandidateRowsFitTheWidthShortestFirst) {
    theSettings.clearance.xClearance.value = 10;
    const uint32_t jd = plain(40, 25);
    EXPECT_TRUE(DV::candidatesFor(jd, 24, 255).empty());
    // Exactly 2 x 40 + 10 wide: the two-unit lengthwise row is in.
    const std::vector<DV> rows = DV::candidatesFor(jd, 90, 255);
    std::vector<int16_t> lengths;
    for (const DV& dv : rows) lengths.push_back(dv.rowLength());
    // 25 and 60 are one and two turned units, and 40 and 90 are one and two lengthwise units (2 ×
    // 40 + 10). Three turned units would need 95.
    EXPECT_EQ(lengths, (std::vector<int16_t>{25, 40, 60, 90}));
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
    // A cap above 255 is 255, not its low byte.
    const uint32_t small = plain(1, 1, 1);
    EXPECT_EQ(DV::candidatesFor(small, 30000, 256).size(), 255u);
    // A cap of 2 allows counts 1 and 2 in both orientations, so four rows.
    EXPECT_EQ(DV::candidatesFor(jd, 200, 2).size(), 4u);
}

// With q_l_XL on, a width that takes the 2000-long side offers only orientation 0 rows. At 1999,
// where that side cannot fit, three rows remain.
TEST_F(DvRowTest, LongUnitsMayLieOnlyBroadwise) {
    theSettings.q_l_XL = true;
    const uint32_t longD = plain(2000, 500);
    for (const DV& dv : DV::candidatesFor(longD, 2400, 255)) EXPECT_EQ(dv.orient, 0);
    EXPECT_EQ(DV::candidatesFor(longD, 1999, 255).size(), 3u);  // turned rows of 1..3 only
}

// dvCandidatesForCounts caps each entry by its own count and tags each row with the entry's index.
// Entry 0 gives 40 and 80. Entry 1, capped at 300, gives 30, 60 and 90 within 100. Entry 2, with
// count 0, gives nothing. The rows of all entries come out sorted by length.
TEST_F(DvRowTest, CandidatesForAListPairEachRowWithItsIndex) {
    const uint32_t a = plain(40, 25, 1);
    const uint32_t b = plain(30, 30, 1);
    const auto rows = dvCandidatesForCounts({a, b, a}, {2, 300, 0}, 100);
    std::vector<std::pair<int16_t, uint8_t>> seen;
    for (const auto& [dv, i] : rows) seen.emplace_back(dv.rowLength(), i);
    EXPECT_EQ(seen, (std::vector<std::pair<int16_t, uint8_t>>{{30, 1}, {40, 0}, {60, 1}, {80, 0}, {90, 1}}));
}

}  // namespace
