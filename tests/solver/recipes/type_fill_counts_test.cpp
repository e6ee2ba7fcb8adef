/*
 * Checks typeFillCounts, which takes a space and a box's l, w, h and answers several counts:
 * per-orientation grids, the best plain grid, two-run, one-cut and two-cut counts, and a volume
 * bound. Worked cases pin the numbers, and fillwitness::isPacking confirms that a packing of each
 * count exists using no more guillotine cuts than the count allows. The tests also check that
 * bestAll, twoRun, oneCut, twoCut and volumeBound never decrease in that order. The searches
 * change the record's extents while they run, so the tests check that spaceX, spaceZ and spaceY
 * come back unchanged. findCut and lengthFor report the cut or length that reaches a wanted count.
 */
#include <gtest/gtest.h>

#include "solver/recipes/type_fill_counts.h"
#include "support/fill_witness.h"
#include "support/layout_checker.h"

namespace {

using fillwitness::isPacking;

struct CountCase {
    Xzy space;
    Xzy box;  // l, w, h
    // Counts in the order the record reports them, each at least the one before it.
    int32_t bestAll, twoRun, oneCut, twoCut, volumeBound;
};

TEST(TypeFillCounts, PlainTwoRunAndCutCounts) {
    const CountCase cases[] = {
        {{1000, 1000, 1000}, {300, 200, 100}, 150, 165, 166, 166, 166},
        {{1100, 1000, 100}, {600, 500, 100}, 2, 3, 3, 3, 3},
        {{2400, 1200, 1000}, {400, 300, 200}, 120, 120, 120, 120, 120},
        {{2352, 12032, 2698}, {800, 500, 400}, 375, 420, 426, 426, 477},  // 40' container, furniture carton
        {{1000, 1000, 1000}, {1001, 1, 1}, 0, 0, 0, 0, 999000},  // too long every way
        {{700, 1300, 500}, {400, 300, 250}, 12, 14, 14, 14, 15},
    };
    for (const CountCase& c : cases) {
        typeFillCounts t(c.space, c.box.x, c.box.z, c.box.y);
        const std::string name = "space " + testing::PrintToString(c.space) + " box " + testing::PrintToString(c.box);
        EXPECT_EQ(t.bestAll(), c.bestAll) << name;
        EXPECT_EQ(t.twoRunCount(), c.twoRun) << name;
        EXPECT_EQ(t.oneCutCount(), c.oneCut) << name;
        EXPECT_EQ(t.twoCutCount(), c.twoCut) << name;
        EXPECT_EQ(t.volumeBound, c.volumeBound) << name;
        // The searches put the extents back.
        EXPECT_EQ(Xzy(t.spaceX, t.spaceZ, t.spaceY), c.space) << name;
        EXPECT_TRUE(isPacking(c.space, c.box, c.bestAll, 0)) << name;
        EXPECT_TRUE(isPacking(c.space, c.box, c.twoRun, 0)) << name;
        EXPECT_TRUE(isPacking(c.space, c.box, c.oneCut, 1)) << name;
        EXPECT_TRUE(isPacking(c.space, c.box, c.twoCut, 2)) << name;
        EXPECT_LE(c.bestAll, c.twoRun);
        EXPECT_LE(c.twoRun, c.oneCut);
        EXPECT_LE(c.oneCut, c.twoCut);
        EXPECT_LE(c.twoCut, c.volumeBound);
    }
}

TEST(TypeFillCounts, OneOrientationAndSets) {
    typeFillCounts t(Xzy(1000, 1000, 1000), 300, 200, 100);
    // The table fixes which side runs along x, z, y for each code: 0 is l, w, h; 1 is w, l, h; 2
    // is l, h, w; 3 is h, l, w; 4 is w, h, l; 5 is h, w, l.
    const int32_t expected[6] = {3 * 5 * 10, 5 * 3 * 10, 3 * 10 * 5, 10 * 3 * 5, 5 * 10 * 3, 10 * 5 * 3};
    for (uint8_t o = 0; o < 6; ++o) {
        EXPECT_EQ(t.countIn(o), expected[o]) << int(o);
        const Xzy per = t.countsPerAxis(o);
        EXPECT_EQ(per.x * per.z * per.y, expected[o]);
        // The expected layout is a plain grid of the oriented box across the whole cube, and the
        // checker confirms it holds that count.
        layout::Expectation e{Cuboid::fromSize(1000, 1000, 1000), {{Xzy(300, 200, 100), OrientSet(63), -1}}, expected[o]};
        EXPECT_TRUE(layout::check(e, layout::asBoxes(layout::gridOfUnits(e.space, layout::orientedSize(Xzy(300, 200, 100), o)), 0, o)));
    }
    // 6 is not an orientation code, so it counts nothing along every axis.
    EXPECT_EQ(t.countIn(6), 0);
    EXPECT_EQ(t.countsPerAxis(6), Xzy(0, 0, 0));
    // OrientSet is a bit mask of orientation codes: 0 allows none, 3 allows codes 0 and 1, 63
    // allows all six.
    EXPECT_EQ(t.bestFor(OrientSet(0)), 0);
    EXPECT_EQ(t.bestFor(OrientSet(3)), 150);
    EXPECT_EQ(t.bestFor(OrientSet(63)), 150);
    typeFillCounts lying(Xzy(1000, 1000, 250), 300, 200, 100);
    // Codes 0 and 1 keep h upright, and 250 high takes two layers of 100.
    EXPECT_EQ(lying.bestFor(OrientSet(3)), 3 * 5 * 2);
    EXPECT_EQ(lying.bestFor(OrientSet(4)), 3 * 10 * 1);  // orientation 2 (w up) fits one layer of 200
    EXPECT_TRUE(isPacking(Xzy(1000, 1000, 250), Xzy(300, 200, 100), lying.bestFor(OrientSet(63)), 0));
}

TEST(TypeFillCounts, CountsAreCappedAtTheIdCap) {
    typeFillCounts t(Xzy(32000, 32000, 32000), 1, 1, 1);
    // kNumMax caps every count, including the volume bound.
    EXPECT_EQ(t.countIn(0), kNumMax);
    EXPECT_EQ(t.bestAll(), kNumMax);
    EXPECT_EQ(t.volumeBound, kNumMax);
    EXPECT_EQ(t.twoCutCount(), kNumMax);
}

TEST(TypeFillCounts, CutsNearTheSixteenBitLimitEnd) {
    typeFillCounts t(Xzy(32000, 500, 500), 800, 450, 450);
    // 32000 / 800 = 40 boxes along x with one across z and y, and no cut adds any.
    EXPECT_EQ(t.bestAll(), 40);
    EXPECT_EQ(t.oneCutCount(), 40);
    EXPECT_EQ(t.twoCutCount(), 40);
    // 32767 is the largest int16_t, so the x extent sits at the very top of its range.
    typeFillCounts odd(Xzy(32767, 900, 700), 800, 450, 330);
    const int32_t one = odd.oneCutCount();
    EXPECT_GE(one, odd.bestAll());
    // One more than the best one-cut count cannot be reached, and findCut answers with axis 0,
    // length 0.
    EXPECT_EQ(odd.findCut(one + 1), (std::pair<uint8_t, int16_t>{0, 0}));
    // After the failed search the x extent is still the full 32767.
    EXPECT_EQ(odd.spaceX, 32767);
}

// The two parts of a found cut, each filled by two runs, hold the count.
int32_t partsAtCut(Xzy space, Xzy box, std::pair<uint8_t, int16_t> cut) {
    // cut.first picks the axis and cut.second is the length given to the low part; the high part
    // takes the rest of that axis.
    Xzy low = space;
    Xzy high = space;
    low.component(cut.first) = cut.second;
    high.component(cut.first) = static_cast<int16_t>(space.component(cut.first) - cut.second);
    typeFillCounts a(low, box.x, box.z, box.y);
    typeFillCounts b(high, box.x, box.z, box.y);
    return a.twoRunCount() + b.twoRunCount();
}

TEST(TypeFillCounts, FindCutReachesACountOrSaysNoCut) {
    const Xzy box(600, 500, 100);
    typeFillCounts t(Xzy(1100, 1000, 100), 600, 500, 100);
    // Axis 0 with length 0 also comes back when no cut is needed, as here where the plain grid
    // already holds 2.
    EXPECT_EQ(t.findCut(2), (std::pair<uint8_t, int16_t>{0, 0}));  // the plain grid holds 2
    const auto cut = t.findCut(3);
    // Cutting x at 500 leaves a 500 by 1000 part that takes one box turned 500 along x, and a 600
    // by 1000 part that takes two boxes 500 deep along z: 1 + 2 = 3.
    EXPECT_EQ(cut, (std::pair<uint8_t, int16_t>{0, 500}));
    EXPECT_EQ(partsAtCut(Xzy(1100, 1000, 100), box, cut), 3);
    // The record keeps its space for the next query.
    EXPECT_EQ(Xzy(t.spaceX, t.spaceZ, t.spaceY), Xzy(1100, 1000, 100));
    EXPECT_EQ(t.twoRunCount(), 3);
    // 4 is out of reach, so the answer is again axis 0, length 0.
    EXPECT_EQ(t.findCut(4), (std::pair<uint8_t, int16_t>{0, 0}));
    EXPECT_EQ(Xzy(t.spaceX, t.spaceZ, t.spaceY), Xzy(1100, 1000, 100));
    // The whole space reaches 3 by two runs along z: the cut at the far end
    // of x is found first.
    typeFillCounts turned(Xzy(1000, 1100, 100), 600, 500, 100);
    EXPECT_EQ(turned.findCut(3), (std::pair<uint8_t, int16_t>{0, 1000}));
    // The one-cut count of a long space is reached by a cut along z.
    const Xzy room(1100, 1700, 100);
    typeFillCounts z(room, 600, 500, 100);
    const int32_t oneCut = z.oneCutCount();
    ASSERT_GT(oneCut, z.bestAll());
    const auto zCut = z.findCut(oneCut);
    // A length above 0 shows a real cut was found rather than the no-cut answer.
    ASSERT_GT(zCut.second, 0);
    EXPECT_EQ(partsAtCut(room, box, zCut), oneCut);
    EXPECT_TRUE(isPacking(room, box, oneCut, 1));
}

TEST(TypeFillCounts, LengthForNBoxes) {
    struct Case {
        Xzy space;
        Xzy box;
        uint8_t axis;
        int32_t n;
        int16_t length;
        bool found;
    };
    const Case cases[] = {
        {{1000, 1000, 1000}, {300, 200, 100}, 0, 0, 0, true},
        // A 1000 x 1000 zy face holds 50 boxes with h along x (100 thick): 120 boxes need 3 slices.
        // Slices across x: 50 boxes 300 thick (l along x), 15 boxes 100
        // thick (h along x) or 30 boxes 200 thick (w along x).
        {{1000, 1000, 1000}, {300, 200, 100}, 0, 120, 800, true},
        {{1000, 1000, 1000}, {300, 200, 100}, 1, 50, 300, true},
        {{1000, 1000, 1000}, {300, 200, 100}, 2, 150, 900, true},
        {{1000, 1000, 1000}, {300, 200, 100}, 2, 151, 1100, false},
        {{250, 1000, 1000}, {300, 200, 100}, 0, 120, 800, false},
        {{1000, 1000, 50}, {300, 200, 100}, 0, 1, 30000, false},  // no slice fits the face
        {{1000, 1000, 1000}, {300, 200, 100}, 3, 1, 0, false},
    };
    for (const Case& c : cases) {
        typeFillCounts t(c.space, c.box.x, c.box.z, c.box.y);
        // lengthFor returns the length along the axis needed for n boxes and whether that length
        // fits the space.
        const auto [length, found] = t.lengthFor(c.axis, c.n);
        EXPECT_EQ(found, c.found) << int(c.axis) << " " << c.n;
        if (c.axis < 3) { EXPECT_EQ(length, c.length) << int(c.axis) << " " << c.n; }
        // A found length, once applied to the space, must still hold n boxes by two runs and by a
        // packing with no cut.
        if (found && c.n > 0) {
            Xzy room = c.space;
            room.component(c.axis) = length;
            typeFillCounts shorter(room, c.box.x, c.box.z, c.box.y);
            EXPECT_GE(shorter.twoRunCount(), c.n);
            EXPECT_TRUE(isPacking(room, c.box, c.n, 0));
        }
    }
}

TEST(TypeFillCounts, SettersUpdateOneAxis) {
    typeFillCounts t(Xzy(1000, 1000, 1000), 300, 200, 100);
    t.setX(600);
    // Only the x counts change: 600 / 300 = 2, 600 / 200 = 3, 600 / 100 = 6.
    EXPECT_EQ(t.xL, 2);
    EXPECT_EQ(t.xW, 3);
    EXPECT_EQ(t.xH, 6);
    // 600 x 1000 x 1000 / 6000000 = 100, and the plain grid 2 x 5 x 10 reaches it.
    EXPECT_EQ(t.volumeBound, 100);
    EXPECT_EQ(t.bestPlain(), 100);
    t.setZ(70000);  // cut to 16 bits: 4464
    EXPECT_EQ(t.spaceZ, 4464);
}

}  // namespace
