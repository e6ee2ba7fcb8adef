/*
 * Tests Profile, a record of up to three (width, depth) bands, and its helpers: counting and
 * reversing bands, the covers and contains depth checks, the key and area orders, and
 * mergeProfile, which turns a BandList into a canonical Profile and reports whether it mirrored
 * the list and what area folding bands cost. Later groups map a Profile to an L2kBorder and a
 * ProfileStep, and write borders and block positions to worksheet cells and read them back.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_plan.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Counting stops at the first band of width 0, even when a later band has width: {10,5,0,0,7,7}
// counts 1. A band of width 20 and depth 0 still counts, and width sums the counted widths, 10 +
// 20 + 5 = 35.
TEST(Profile, RunCountStopsAtTheFirstEmptyBand) {
    EXPECT_EQ(Profile::runCount(Profile{0, 5, 10, 5, 0, 0}), 0);
    EXPECT_EQ(Profile::runCount(Profile{10, 5, 0, 0, 7, 7}), 1);
    EXPECT_EQ(Profile::runCount(Profile{10, 5, 20, 0, 0, 0}), 2);
    EXPECT_EQ(Profile::runCount(Profile{10, 5, 20, 0, 5, 9}), 3);
    EXPECT_EQ(Profile::width(Profile{10, 5, 20, 0, 5, 9}), 35);
}

// Only the counted bands swap places and the zero bands stay at the end, so {10,1,20,2,0,0}
// becomes {20,2,10,1,0,0}.
TEST(Profile, ReversedKeepsTheZeroTail) {
    EXPECT_EQ(Profile::reversed(Profile{10, 1, 20, 2, 30, 3}), (Profile{30, 3, 20, 2, 10, 1}));
    EXPECT_EQ(Profile::reversed(Profile{10, 1, 20, 2, 0, 0}), (Profile{20, 2, 10, 1, 0, 0}));
    EXPECT_EQ(Profile::reversed(Profile{}), Profile{});
}

TEST(Profile, CoversComparesDepthsAcrossTheWidth) {
    struct Case {
        Profile p, other;
        bool covers;
    };
    // Bands are laid out from x 0, and covers holds when p is at least as deep as other at every
    // x. In the fifth case other's 80-deep band spans 60..100, inside p's 50..100; in the sixth it
    // starts at 40, where p is only 30 deep.
    const Case cases[] = {
        {{100, 50, 0, 0, 0, 0}, {100, 50, 0, 0, 0, 0}, true},
        {{100, 50, 0, 0, 0, 0}, {40, 0, 20, 51, 40, 0}, false},
        {{40, 10, 20, 60, 40, 10}, {40, 0, 20, 60, 40, 0}, true},
        {{40, 10, 20, 60, 40, 10}, {39, 0, 22, 60, 39, 0}, false},  // the shadow is 1 wider on each side
        {{50, 30, 50, 80, 0, 0}, {60, 30, 40, 80, 0, 0}, true},
        {{50, 30, 50, 80, 0, 0}, {40, 30, 60, 80, 0, 0}, false},
        {{100, 0, 0, 0, 0, 0}, {}, true},  // nothing to cover
    };
    for (const Case& c : cases) EXPECT_EQ(Profile::covers(c.p, c.other), c.covers);
}

}  // namespace

namespace profile_norm {

// Builds a BandList in the given order, narrowing each width and depth to int16_t.
BandList bands(std::initializer_list<std::pair<int, int>> list) {
    BandList b;
    for (auto [w, d] : list) b.add(static_cast<int16_t>(w), static_cast<int16_t>(d));
    return b;
}

struct MergeCase {
    const char* name;
    BandList in;
    Profile profile;
    uint8_t flipped;
    int32_t foldLoss;
};

// Zero-width bands drop, equal neighbours join, and the list is mirrored if needed. Beyond three
// bands a shallow inner band is filled to its neighbours' depth: in the last case {400,0} between
// two 800-deep bands costs 400 × 800 = 320000 of area, and the three join into {1500,800}.
TEST(ProfileNormalise, MergeProfileCases) {
    const std::vector<MergeCase> cases = {
        {"empty floor", bands({}), Profile{}, 0, 0},
        {"one band of depth 0", bands({{2350, 0}}), Profile{}, 0, 0},
        {"zero-width bands", bands({{0, 500}, {0, 300}}), Profile{}, 0, 0},
        {"canonical already", bands({{600, 1200}, {1750, 0}}), Profile{600, 1200, 1750, 0, 0, 0}, 0, 0},
        {"mirror of it", bands({{1750, 0}, {600, 1200}}), Profile{600, 1200, 1750, 0, 0, 0}, 1, 0},
        {"palindrome depths: widths decide", bands({{350, 300}, {900, 500}, {1100, 300}}),
         Profile{1100, 300, 900, 500, 350, 300}, 1, 0},
        {"equal neighbours join, zero widths drop", bands({{100, 50}, {0, 70}, {200, 50}, {300, 90}}),
         Profile{300, 90, 300, 50, 0, 0}, 1, 0},
        {"five bands: the greater first width wins a tie",
         bands({{400, 1000}, {400, 200}, {800, 1000}, {400, 200}, {350, 1000}}),
         Profile{1600, 1000, 400, 200, 350, 1000}, 0, 320000},
        {"four bands fold to two", bands({{500, 800}, {400, 0}, {600, 800}, {850, 300}}),
         Profile{1500, 800, 850, 300, 0, 0}, 0, 320000},
    };
    for (const MergeCase& c : cases) {
        const ProfileKey k = mergeProfile(c.in);
        EXPECT_EQ(k.profile, c.profile) << c.name;
        EXPECT_EQ(k.flipped, c.flipped) << c.name;
        EXPECT_EQ(k.foldLoss, c.foldLoss) << c.name;
        // A normalised profile is a fixed point.
        const Profile& p = k.profile;
        // The rebuilt list includes the zero tail slots, so they must drop again on the way back.
        const ProfileKey again = mergeProfile(bands({{p.w0, p.d0}, {p.w1, p.d1}, {p.w2, p.d2}}));
        EXPECT_EQ(again.profile, p) << c.name;
        EXPECT_EQ(again.flipped, 0) << c.name;
    }
}

// canonicalize reverses in place and returns true only when it did, so the second call returns
// false.
TEST(ProfileNormalise, CanonicalizeReportsTheReversal) {
    BandList b = bands({{10, 1}, {20, 5}});
    EXPECT_TRUE(BandList::canonicalize(b));
    EXPECT_EQ(b.width[0], 20);
    EXPECT_EQ(b.depth[1], 1);
    EXPECT_FALSE(BandList::canonicalize(b));
}

TEST(ProfileOrders, AreaKeyAndModeTwoOrders) {
    // Area first: (1, 5) has area 5 and comes before (7, 1) of area 7.
    EXPECT_TRUE(Profile::kxLess(Profile{1, 5, 0, 0, 0, 0}, Profile{7, 1, 0, 0, 0, 0}, 3));
    EXPECT_FALSE(Profile::kxLess(Profile{7, 1, 0, 0, 0, 0}, Profile{1, 5, 0, 0, 0, 0}, 3));
    // Equal area: the smaller greatest depth first.
    EXPECT_TRUE(Profile::kxLess(Profile{10, 3, 0, 0, 0, 0}, Profile{5, 6, 0, 0, 0, 0}, 3));
    // Key order compares w0 before d1.
    const Profile a{10, 100, 5, 50, 0, 0}, b{20, 100, 5, 10, 0, 0};
    EXPECT_TRUE(Profile::keyLess(a, b, 3));
    EXPECT_FALSE(Profile::keyLess(b, a, 3));
    EXPECT_FALSE(Profile::keyLess(a, a, 3));
    // Mode 2: w0 and the third band are not looked at.
    const Profile c{10, 100, 5, 50, 0, 0}, d{30, 100, 5, 50, 7, 7};
    // c and d differ only in w0 and the third band. In mode 2 compareRuns accepts the pair and
    // keyLess puts neither first, while mode 3 rejects the pair.
    EXPECT_TRUE(Profile::compareRuns(c, d, 2));
    EXPECT_FALSE(Profile::compareRuns(c, d, 3));
    EXPECT_FALSE(Profile::keyLess(c, d, 2));
    EXPECT_FALSE(Profile::keyLess(d, c, 2));
    // Mode 2 key order: greater dentW first on equal depths.
    EXPECT_TRUE(Profile::keyLess(Profile{10, 100, 9, 50, 0, 0}, Profile{10, 100, 5, 50, 0, 0}, 2));
}

TEST(ProfileOrders, Containment) {
    // Mode 2: a dent at least as deep as the other's protrusion contains it.
    EXPECT_TRUE(Profile::contains(Profile{1, 200, 999, 100, 0, 0}, Profile{50, 100, 3, 10, 0, 0}, 2));
    EXPECT_TRUE(Profile::contains(Profile{70, 40, 30, 30, 0, 0}, Profile{60, 40, 40, 30, 0, 0}, 2));
    EXPECT_FALSE(Profile::contains(Profile{60, 40, 40, 30, 0, 0}, Profile{70, 40, 30, 35, 0, 0}, 2));
    EXPECT_TRUE(Profile::within(Profile{50, 40, 50, 30, 0, 0}, Profile{60, 40, 40, 30, 0, 0}, 2));
    // Three bands: a sweep across the width.
    EXPECT_TRUE(Profile::contains(Profile{40, 10, 60, 20, 0, 0}, Profile{50, 10, 50, 20, 0, 0}, 3));
    EXPECT_FALSE(Profile::contains(Profile{60, 10, 40, 20, 0, 0}, Profile{40, 10, 60, 20, 0, 0}, 3));
    EXPECT_TRUE(Profile::contains(Profile{}, Profile{10, 10, 0, 0, 0, 0}, 3));
    // Lists with different band counts are compared by x. The 25-wide list is 10, 10, 20 and 30
    // deep, and its 30 over 75..100 against 20 is what makes the reverse fail.
    EXPECT_TRUE(BandList::contains(bands({{25, 10}, {25, 10}, {25, 20}, {25, 30}}), bands({{50, 10}, {50, 20}})));
    EXPECT_FALSE(BandList::contains(bands({{50, 10}, {50, 20}}), bands({{25, 10}, {25, 10}, {25, 20}, {25, 30}})));
}

// p spans [0,100) at 30, [100,150) at 80 and [150,250) at 10. A band counts only if it shares some
// width with the window, so 99 + 2, reaching 101, picks up the 80.
TEST(ProfileGeometry, MaxDepthOverCountsOverlappingBandsOnly) {
    const Profile p{100, 30, 50, 80, 100, 10};
    EXPECT_EQ(Profile::maxDepthOver(p, 0, 100), 30);   // touching band 1 does not count
    EXPECT_EQ(Profile::maxDepthOver(p, 99, 2), 80);
    EXPECT_EQ(Profile::maxDepthOver(p, 150, 50), 10);
    EXPECT_EQ(Profile::maxDepthOver(p, 300, 50), 0);
    // The leading band of width 0 ends the run, so the 80-deep band behind it is never seen.
    EXPECT_EQ(Profile::maxDepthOver(Profile{0, 90, 50, 80, 0, 0}, 0, 100), 0);
}

TEST(ProfileGeometry, BorderEmbeddingAndStep) {
    const L2kBorder b{70, 40, 30, 30};
    const Profile p = Profile::fromBorder(b);
    EXPECT_EQ(p, (Profile{70, 40, 30, 30, 0, 0}));
    EXPECT_EQ(L2kBorder::copy(p), b);
    const ProfileStep s(p, 1, Profile{100, 50, 0, 0, 0, 0}, 0);
    // The gain is the new profile's area minus the old one's: 100 × 50 − (70 × 40 + 30 × 30) =
    // 1300.
    EXPECT_EQ(s.areaGain, 5000 - (2800 + 900));
    EXPECT_EQ(s.fromFrame, 1);
    EXPECT_EQ(s.toFrame, 0);
}

}  // namespace profile_norm

namespace profile_cells {

class ProfileCellsTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = utf8ToWStr((dir_ / "cells.xlsx").string());
        ASSERT_TRUE(Exl::createNew(path_, u"Sheet1"));
    }
    TestFolder dir_;
    WStr path_;
};

TEST_F(ProfileCellsTest, LegacyColumnsRoundTripAndIgnoreTheCompatibilityColumn) {
    Exl sheet(ExlRef(path_, 0));
    const L2kBorder b{70, 40, 30, 30};
    // The call reports 5 cells written from column 2 on. In them, 10 equals 40 − 30 and 3700
    // equals 70 × 40 + 30 × 30.
    EXPECT_EQ(L2kBorder::writeLegacyColumns(b, sheet, 1, 2), 5);
    EXPECT_EQ(sheet.getInt(1, 2), 40);
    EXPECT_EQ(sheet.getInt(1, 3), 10);
    EXPECT_EQ(sheet.getInt(1, 4), 30);
    EXPECT_EQ(sheet.getInt(1, 5), 70);
    EXPECT_EQ(sheet.getInt(1, 6), 3700);
    // Column 5 held w0. After it is overwritten, b still reads back, so readLegacyColumns does not
    // take w0 from that cell.
    sheet.setShort(1, 5, 1234);
    L2kBorder back;
    EXPECT_EQ(L2kBorder::readLegacyColumns(back, sheet, 1, 2), 5);
    EXPECT_EQ(back, b);
    // An empty straight border reads back with protrudeW 0.
    L2kBorder::writeLegacyColumns(L2kBorder{}, sheet, 2, 0);
    EXPECT_EQ(L2kBorder::readLegacyColumns(back, sheet, 2, 0), 5);
    EXPECT_EQ(back, L2kBorder{});
}

TEST_F(ProfileCellsTest, BlockPositionCellsWithAndWithoutHeight) {
    Exl sheet(ExlRef(path_, 0));
    const BlockPos p{10, 20, 110, 220, 35};
    p.writeCells(sheet, 1, 0);
    // This value follows the five position cells. In row 2 below nothing follows them, and
    // readCells returns height 0 even though writeCells wrote 35.
    sheet.setInt(1, 5, 1);  // the data goes on after the position
    EXPECT_EQ(BlockPos::readCells(sheet, 1, 0), p);
    EXPECT_EQ(p.origin(), Xzy(10, 20, 35));
    // The older four-cell form: the row ends after the position.
    p.writeCells(sheet, 2, 0);
    EXPECT_EQ(BlockPos::readCells(sheet, 2, 0), (BlockPos{10, 20, 110, 220, 0}));
}

}  // namespace profile_cells
