/*
 * Tests the integer geometry records: points and sizes (Xz, Xzy), ranges (LRange), rectangles
 * (Rect4), boxes (Cuboid), corners and anchors, two-part boxes (CutBox), volume-weight pairs
 * (VolWt), rounded float points and view directions. Overlap tests are strict, so shapes that only
 * touch do not overlap, while cover and within tests are inclusive. Most cases are tables checked
 * in loops, with geometry_print.h giving readable failure output.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/drawing_geometry.h"
#include "core/vol_wt.h"
#include "core/geometry_print.h"

namespace {

// Xz fields wrap as 16-bit values: x 32767 + 1 becomes -32768 while z 1 + 2 = 3 is unaffected.
TEST(Xz, ArithmeticWrapsLikeTheStoredFields) {
    EXPECT_EQ(Xz::plus(Xz(32767, 1), Xz(1, 2)), Xz(-32768, 3));
    EXPECT_EQ(Xz::minus(Xz(5, 5), Xz(7, 1)), Xz(-2, 4));
    EXPECT_EQ(Xz::negated(Xz(3, -4)), Xz(-3, 4));
    EXPECT_EQ(Xz::div(Xz(-7, 7), Xz(2, 2)), Xz(-3, 3));  // truncates toward zero
    EXPECT_EQ(Xz::mul(Xz(3, -4), Xz(5, 6)), Xz(15, -24));
    EXPECT_EQ(Xz::transposed(Xz(1, 2)), Xz(2, 1));
    EXPECT_EQ(Xz::of(Xzy(4, 5, 6)), Xz(4, 5));
    EXPECT_EQ(Xz::of(Rect4(7, 8, 9, 10)), Xz(7, 8));
    EXPECT_EQ(Xz::of(Cuboid(1, 2, 3, 4, 5, 6)), Xz(1, 2));
}

TEST(Xz, DistancesTruncate) {
    EXPECT_EQ(Xz::dist2(Xz(0, 0), Xz(3, 4)), 25);
    EXPECT_EQ(Xz::dist(Xz(0, 0), Xz(3, 4)), 5);
    EXPECT_EQ(Xz::dist(Xz(0, 0), Xz(1, 1)), 1);   // sqrt 2
    EXPECT_EQ(Xz::dist(Xz(0, 0), Xz(6, 6)), 8);   // sqrt 72 = 8.49
    EXPECT_EQ(Xzy::dist(Xzy(1, 2, 3), Xzy(3, 5, 9)), 7);  // sqrt 49
    // Three large differences still give the right distance (the sum exceeds
    // the signed 32-bit range).
    EXPECT_EQ(Xzy::dist(Xzy(0, 0, 0), Xzy(30000, 30000, 30000)), 51961);
}

// fitCount divides each side separately and multiplies: 2350/600 = 3 across, 12000/400 = 30 along,
// giving 90 with no turned items tried.
TEST(Xz, FitCountIsAPlainGrid) {
    EXPECT_EQ(Xz::fitCount(Xz(2350, 12000), Xz(600, 400)), 3 * 30);
    EXPECT_EQ(Xz::fitCount(Xz(599, 12000), Xz(600, 400)), 0);
    EXPECT_EQ(Xz::fitCount(Xz(2350, 12000), Xz(0, 400)), 0);  // a zero side fits nowhere
}

TEST(Xz, CoversComparesBothSidesInclusively) {
    EXPECT_TRUE(Xz::covers(Xz(600, 400), Xz(600, 400)));
    EXPECT_TRUE(Xz::covers(Xz(600, 400), Xz(599, 0)));
    EXPECT_FALSE(Xz::covers(Xz(600, 400), Xz(601, 100)));
    EXPECT_FALSE(Xz::covers(Xz(600, 400), Xz(100, 401)));
}

TEST(Xz, InRectIncludesTheBorder) {
    const Rect4 r(0, 0, 10, 20);
    EXPECT_TRUE(Xz(0, 0).inRect(r));
    EXPECT_TRUE(Xz(10, 20).inRect(r));
    EXPECT_TRUE(Xz(5, 20).inRect(r));
    EXPECT_FALSE(Xz(11, 5).inRect(r));
    EXPECT_FALSE(Xz(5, -1).inRect(r));
}

// less compares x, then z, then y.
TEST(Xzy, OrdersAndComponents) {
    EXPECT_TRUE(Xzy::less(Xzy(1, 9, 9), Xzy(2, 0, 0)));
    EXPECT_TRUE(Xzy::less(Xzy(1, 1, 2), Xzy(1, 1, 3)));
    EXPECT_FALSE(Xzy::less(Xzy(1, 1, 3), Xzy(1, 1, 3)));

    // Order codes name axes 0 = x, 1 = z, 2 = y and are tried in turn. Codes outside 0..2 are
    // skipped, and if no code decides the result is false.
    struct Case { Xzy a, b; std::array<uint8_t, 3> order; bool less; };
    const Case cases[] = {
        {Xzy(5, 1, 0), Xzy(1, 2, 0), {1, 0, 2}, true},    // z decides first
        {Xzy(5, 2, 0), Xzy(1, 2, 0), {1, 0, 2}, false},   // z equal, x decides
        {Xzy(0, 0, 7), Xzy(9, 9, 3), {2, 0, 1}, false},
        {Xzy(9, 9, 3), Xzy(0, 0, 7), {2, 0, 1}, true},
        {Xzy(1, 2, 3), Xzy(1, 2, 3), {0, 1, 2}, false},   // equal is not less
        {Xzy(5, 1, 0), Xzy(1, 2, 0), {7, 255, 1}, true},  // invalid codes skipped
        {Xzy(5, 1, 0), Xzy(1, 2, 0), {7, 8, 9}, false},   // nothing compared
    };
    for (const Case& c : cases) EXPECT_EQ(Xzy::lessBy(c.a, c.b, c.order), c.less) << testing::PrintToString(c.a);

    EXPECT_TRUE(Xzy::covers(Xzy(10, 10, 10), Xzy(10, 5, 10)));
    EXPECT_FALSE(Xzy::covers(Xzy(10, 10, 10), Xzy(10, 5, 11)));

    // component returns a writable reference for 0..2.
    Xzy p(1, 2, 3);
    p.component(2) = 30;
    EXPECT_EQ(p, Xzy(1, 2, 30));
    EXPECT_EQ(p.component(1), 2);
    EXPECT_EQ(p.component(9), 1);  // any other axis is x
    EXPECT_EQ(Xzy::plusScalar(p, 5), Xzy(6, 7, 35));
    EXPECT_EQ(Xzy::fromXzAndY(Xz(4, 5), 6), Xzy(4, 5, 6));
    // areaXy = 3 * 5, areaXz = 3 * 4, areaZy = 4 * 5.
    EXPECT_EQ(Xzy(3, 4, 5).areaXy(), 15);
    EXPECT_EQ(Xzy(3, 4, 5).areaXz(), 12);
    EXPECT_EQ(Xzy(3, 4, 5).areaZy(), 20);
    // A 40' container's volume needs 64 bits; its floor fits 32.
    EXPECT_EQ(xzyVolume(2352, 12032, 2698), int64_t{2352} * 12032 * 2698);
}

// overlaps needs strictly shared length, so touching ends do not overlap. overlapLength is min(hi)
// - max(lo), e.g. 10 - 5 = 5, or 0 when apart. gap is the space between disjoint ranges (15 - 10 =
// 5) and 0 otherwise. covers is inclusive at both ends. An empty range strictly inside another
// still counts as overlapping but adds no length.
TEST(LRange, StrictOverlapInclusiveCover) {
    struct Case { LRange a, b; bool overlaps; int16_t length; int16_t gap; bool covers; };
    const Case cases[] = {
        {LRange(0, 10), LRange(5, 20), true, 5, 0, false},
        {LRange(0, 10), LRange(10, 20), false, 0, 0, false},  // touching
        {LRange(10, 20), LRange(0, 10), false, 0, 0, false},
        {LRange(0, 10), LRange(15, 20), false, 0, 5, false},
        {LRange(15, 20), LRange(0, 10), false, 0, 5, false},
        {LRange(0, 10), LRange(2, 8), true, 6, 0, true},
        {LRange(0, 10), LRange(0, 10), true, 10, 0, true},
        {LRange(5, 5), LRange(0, 10), true, 0, 0, false},     // zero length inside: no length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a.lo) + ".." + std::to_string(c.a.hi) + " vs " + std::to_string(c.b.lo) +
                     ".." + std::to_string(c.b.hi));
        EXPECT_EQ(LRange::overlaps(c.a, c.b), c.overlaps);
        EXPECT_EQ(LRange::disjoint(c.a, c.b), !c.overlaps);
        EXPECT_EQ(LRange::overlapLength(c.a, c.b), c.length);
        EXPECT_EQ(LRange::gap(c.a, c.b), c.gap);
        EXPECT_EQ(LRange::covers(c.a, c.b), c.covers);
    }
    EXPECT_TRUE(LRange::contains(LRange(0, 10), 10));
    EXPECT_FALSE(LRange::contains(LRange(0, 10), 11));
    // mid is (lo + hi) / 2 in integers: (-3 + 0) / 2 = -1 and (3 + 6) / 2 = 4.
    EXPECT_EQ(LRange::mid(LRange(-3, 0)), -1);  // truncates toward zero
    EXPECT_EQ(LRange::mid(LRange(3, 6)), 4);
    EXPECT_TRUE(LRange::less(LRange(1, 5), LRange(1, 6)));
}

// overlaps needs a strict overlap on both axes. xOverlaps and zOverlaps test one axis each, so the
// rectangle sharing a's right edge overlaps it on z only.
TEST(Rect4, StrictOverlapTable) {
    const Rect4 a(0, 0, 10, 10);
    struct Case { Rect4 b; bool overlaps, xOverlaps, zOverlaps; };
    const Case cases[] = {
        {Rect4(10, 0, 20, 10), false, false, true},   // shares an edge
        {Rect4(0, 10, 10, 20), false, true, false},
        {Rect4(10, 10, 20, 20), false, false, false}, // shares a corner
        {Rect4(9, 9, 20, 20), true, true, true},      // 1 mm each way
        {Rect4(2, 2, 8, 8), true, true, true},        // inside
        {Rect4(-5, -5, 15, 15), true, true, true},    // around
        {Rect4(10, 2, 10, 8), false, false, true},    // zero width on the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.b));
        EXPECT_EQ(a.overlaps(c.b), c.overlaps);
        EXPECT_EQ(c.b.overlaps(a), c.overlaps);
        EXPECT_EQ(a.xOverlaps(c.b), c.xOverlaps);
        EXPECT_EQ(a.zOverlaps(c.b), c.zOverlaps);
    }
    // On x, min(10, 30) - max(0, 7) = 3. On z the ranges 0..10 and 10..60 only touch, giving 0.
    EXPECT_EQ(a.xOverlapLength(Rect4(7, 50, 30, 60)), 3);
    EXPECT_EQ(a.zOverlapLength(Rect4(7, 10, 30, 60)), 0);
}

TEST(Rect4, WithinAcceptsAnEqualOuter) {
    const Rect4 outer(0, 0, 100, 50);
    EXPECT_TRUE(outer.within(outer));
    EXPECT_TRUE(Rect4(0, 10, 100, 20).within(outer));
    EXPECT_FALSE(Rect4(0, 10, 101, 20).within(outer));
    EXPECT_FALSE(Rect4(-1, 10, 50, 20).within(outer));
}

// fromSigned lets a negative extent reach back from the point: x 100 with -30 spans 70..100, while
// z 100 with 20 spans 100..120.
TEST(Rect4, ConstructionAndMoves) {
    EXPECT_EQ(Rect4::fromSigned(Xz(100, 100), -30, 20), Rect4(70, 100, 100, 120));
    EXPECT_EQ(Rect4::fromSigned(Xz(100, 100), 30, -20), Rect4(100, 80, 130, 100));
    EXPECT_EQ(Rect4::fromPoints(Xz(5, 1), Xz(2, 9)), Rect4(2, 1, 5, 9));
    EXPECT_EQ(Rect4::fromPointSize(Xz(5, 1), Xz(2, 9)), Rect4(5, 1, 7, 10));
    EXPECT_EQ(Rect4::fromSize(Xz(2, 9)), Rect4(0, 0, 2, 9));

    const Rect4 r(10, 20, 40, 30);
    EXPECT_EQ(r.size(), Xz(30, 10));
    EXPECT_EQ(r.area(), 300);
    // 20000 * 12000 = 240,000,000 still fits in a signed 32-bit value.
    EXPECT_EQ(Rect4(0, 0, 20000, 12000).area(), 240000000);
    EXPECT_EQ(r.centre(), Xz(25, 25));
    EXPECT_EQ(Rect4(-3, 0, 0, 1).midX(), -1);
    EXPECT_EQ(r.zRange(), LRange(20, 30));
    // xSide 0/1 picks x0/x1 and zSide 2/3 picks z0/z1, so Corner{1, 2} is (x1, z0) = (40, 20).
    EXPECT_EQ(r.cornerPoint(Corner{1, 2}), Xz(40, 20));
    EXPECT_EQ(r.cornerPoint(false, true), Xz(10, 30));

    // Sides 0..3 are -x, +x, -z, +z. stepToward gives the rectangle's own width (30) or length
    // (10) as an offset that way. moveToward shifts by the amount given, e.g. side 0 by 5 gives x
    // 5..35. Side 4 changes nothing.
    struct Step { uint8_t side; Xz offset; Rect4 moved; };
    const Step steps[] = {
        {0, Xz(-30, 0), Rect4(5, 20, 35, 30)},
        {1, Xz(30, 0), Rect4(15, 20, 45, 30)},
        {2, Xz(0, -10), Rect4(10, 15, 40, 25)},
        {3, Xz(0, 10), Rect4(10, 25, 40, 35)},
        {4, Xz(0, 0), r},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(r.stepToward(s.side), s.offset) << int{s.side};
        Rect4 m = r;
        m.moveToward(s.side, 5);
        EXPECT_EQ(m, s.moved) << int{s.side};
    }

    Rect4 m = r;
    m.shiftBy(Xz(1, 2));
    EXPECT_EQ(m, Rect4(11, 22, 41, 32));
    m.shiftBack(Xz(1, 2));
    EXPECT_EQ(m, r);
    // grow takes the bounding box: x min(10, 0)..max(40, 15) and z min(20, 25)..max(30, 50).
    m.grow(Rect4(0, 25, 15, 50));
    EXPECT_EQ(m, Rect4(0, 20, 40, 50));

    // Mirrored about a 12000 mm length: a floor planned from the door.
    Rect4 f(0, 100, 500, 700);
    // mirrorZ maps z to length - z and swaps the ends: z0 = 12000 - 700 = 11300, z1 = 12000 - 100
    // = 11900.
    f.mirrorZ(12000);
    EXPECT_EQ(f, Rect4(0, 11300, 500, 11900));
}

// A strict overlap is needed on all three axes, so boxes sharing a face, edge or corner, or
// stacked, do not overlap.
TEST(Cuboid, TouchingBoxesDoNotOverlap) {
    const Cuboid a(0, 0, 0, 10, 10, 10);
    struct Case { Cuboid b; bool overlaps; };
    const Case cases[] = {
        {Cuboid(10, 0, 0, 20, 10, 10), false},   // face
        {Cuboid(10, 10, 0, 20, 20, 10), false},  // edge
        {Cuboid(10, 10, 10, 20, 20, 20), false}, // corner
        {Cuboid(0, 0, 10, 10, 10, 20), false},   // on top
        {Cuboid(9, 9, 9, 20, 20, 20), true},
        {Cuboid(2, 2, 2, 3, 3, 3), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.overlaps(c.b), c.overlaps) << testing::PrintToString(c.b);
        EXPECT_EQ(c.b.overlaps(a), c.overlaps) << testing::PrintToString(c.b);
    }
    EXPECT_TRUE(a.within(a));
    EXPECT_FALSE(Cuboid(0, 0, 0, 10, 10, 11).within(a));
}

// The upper box's y0 must equal the lower box's y1 (50), and the footprints must overlap strictly.
// An overlap of 1 mm on each floor axis is enough.
TEST(Cuboid, RestsOnNeedsAStrictFootprintOverlapAndAMatchingHeight) {
    const Cuboid below(0, 0, 0, 100, 100, 50);
    EXPECT_TRUE(Cuboid(99, 99, 50, 150, 150, 80).restsOn(below));  // 1 mm each way
    EXPECT_FALSE(Cuboid(100, 0, 50, 150, 100, 80).restsOn(below)); // only touches beside it
    EXPECT_FALSE(Cuboid(0, 0, 51, 100, 100, 80).restsOn(below));   // floats
    EXPECT_FALSE(Cuboid(0, 0, 49, 100, 100, 80).restsOn(below));
}

// Codes 0/1 use x, 2/3 z and 4/5 y, and other codes are skipped. For an even code the result is
// true when the other box lies at or below self's low side on that axis, false when it lies at or
// above the high side; odd codes reverse this. An axis where the boxes overlap passes to the next
// code, and if none decides the result is true.
TEST(Cuboid, PrecedesBySideCodes) {
    const Cuboid self(100, 100, 100, 200, 200, 200);
    using Codes = std::array<uint8_t, 3>;
    struct Case { const char* name; Cuboid other; Codes codes; bool want; };
    const Case cases[] = {
        {"lower x, code 0", Cuboid(0, 100, 100, 100, 200, 200), {0, 2, 4}, true},
        {"lower x, code 1", Cuboid(0, 100, 100, 100, 200, 200), {1, 2, 4}, false},
        {"higher x, code 1", Cuboid(200, 100, 100, 300, 200, 200), {1, 2, 4}, true},
        {"higher x, code 0", Cuboid(200, 100, 100, 300, 200, 200), {0, 2, 4}, false},
        {"overlapping", Cuboid(150, 150, 150, 160, 160, 160), {1, 3, 5}, true},
        {"overlapping, other codes", Cuboid(150, 150, 150, 160, 160, 160), {0, 2, 4}, true},
        {"x overlaps, z decides", Cuboid(150, 0, 100, 160, 50, 200), {0, 3, 4}, false},
        {"x overlaps, z low", Cuboid(150, 0, 100, 160, 50, 200), {0, 2, 4}, true},
        {"skipped code", Cuboid(0, 100, 100, 100, 200, 200), {9, 1, 4}, false},
        {"all codes skipped", Cuboid(0, 100, 100, 100, 200, 200), {6, 7, 255}, true},
        {"above, code 5", Cuboid(100, 100, 250, 200, 200, 300), {5, 0, 2}, true},
        {"above, code 4", Cuboid(100, 100, 250, 200, 200, 300), {4, 0, 2}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(self.precedes(c.other, c.codes), c.want) << c.name;

    // A box of zero extent on the axis meets both tests; the opposite side wins.
    const Cuboid flat(100, 100, 100, 100, 200, 200);
    EXPECT_FALSE(flat.precedes(Cuboid(100, 100, 100, 100, 200, 200), Codes{0, 2, 4}));
    EXPECT_FALSE(flat.precedes(Cuboid(100, 100, 100, 100, 200, 200), Codes{1, 2, 4}));
}

// slab cuts a slice of the given thickness against one face: side 0 keeps x 10..15 and side 1
// keeps x 105..110. Side 6 gives an empty box.
TEST(Cuboid, SlabAndSplitMeasureFromTheLowSide) {
    const Cuboid b(10, 20, 30, 110, 220, 330);
    struct Case { uint8_t side; Cuboid want; };
    const Case cases[] = {
        {0, Cuboid(10, 20, 30, 15, 220, 330)},
        {1, Cuboid(105, 20, 30, 110, 220, 330)},
        {2, Cuboid(10, 20, 30, 110, 25, 330)},
        {3, Cuboid(10, 215, 30, 110, 220, 330)},
        {4, Cuboid(10, 20, 30, 110, 220, 35)},
        {5, Cuboid(10, 20, 325, 110, 220, 330)},
        {6, Cuboid()},
    };
    for (const Case& c : cases) EXPECT_EQ(b.slab(c.side, 5), c.want) << int{c.side};

    // The cut offset counts from the low side: z 20 + 80 = 100 and y 30 + 100 = 130. Axis 3 gives
    // two empty boxes.
    const auto [low, high] = b.splitAt(AxisCut(1, 80));
    EXPECT_EQ(low, Cuboid(10, 20, 30, 110, 100, 330));
    EXPECT_EQ(high, Cuboid(10, 100, 30, 110, 220, 330));
    const auto [ly, hy] = b.splitAt(AxisCut(2, 100));
    EXPECT_EQ(ly, Cuboid(10, 20, 30, 110, 220, 130));
    EXPECT_EQ(hy, Cuboid(10, 20, 130, 110, 220, 330));
    const auto [l3, h3] = b.splitAt(AxisCut(3, 10));
    EXPECT_EQ(l3, Cuboid());
    EXPECT_EQ(h3, Cuboid());
}

// Each extent drops to a multiple of its unit with the low corner fixed: x 1000 to 900 (3 * 300),
// z 600 stays (3 * 200), y 250 to 200. In the second case z 95 becomes 90 and y 95 becomes 0.
TEST(Cuboid, TrimToMultipleKeepsTheLowCorner) {
    Cuboid c(10, 20, 0, 1010, 620, 250);
    c.trimToMultiple(Xzy(300, 200, 100));
    EXPECT_EQ(c, Cuboid(10, 20, 0, 910, 620, 200));
    Cuboid d(0, 0, 0, 95, 95, 95);
    d.trimToMultiple(Xzy(0, 10, 100));  // a zero unit leaves its axis alone
    EXPECT_EQ(d, Cuboid(0, 0, 0, 95, 90, 0));
}

// mirrorX maps x to width - x and returns the new x0: 2350 - 800 = 1550. Mirroring twice restores
// the box.
TEST(Cuboid, MirrorXAcrossTheWidth) {
    Cuboid c(0, 500, 0, 800, 1700, 1000);
    EXPECT_EQ(c.mirrorX(2350), 1550);
    EXPECT_EQ(c, Cuboid(1550, 500, 0, 2350, 1700, 1000));
    c.mirrorX(2350);
    EXPECT_EQ(c, Cuboid(0, 500, 0, 800, 1700, 1000));
}

// size (30, 40, 60) gives volume 72000, and the container-sized box checks the 64-bit volume.
// withFloor(1, 2, 3, 4) reads as x, width, z, length: x 1..3 and z 3..7, with y kept.
TEST(Cuboid, ShapesAndCopies) {
    const Cuboid b(10, 20, 30, 40, 60, 90);
    EXPECT_EQ(b.size(), Xzy(30, 40, 60));
    EXPECT_EQ(b.volume(), 72000);
    EXPECT_EQ(Cuboid(0, 0, 0, 2352, 12032, 2698).volume(), int64_t{2352} * 12032 * 2698);
    EXPECT_EQ(b.centre(), Xzy(25, 40, 60));
    EXPECT_EQ(b.corner(true, false, true), Xzy(40, 20, 90));
    EXPECT_EQ(b.footprint(), Rect4(10, 20, 40, 60));
    const std::array<Xzy, 6> outline{Xzy(10, 20, 90), Xzy(10, 60, 90), Xzy(10, 60, 30),
                                     Xzy(40, 60, 30), Xzy(40, 20, 30), Xzy(40, 20, 90)};
    EXPECT_EQ(b.outline6(), outline);
    EXPECT_EQ(b.withFloor(1, 2, 3, 4), Cuboid(1, 3, 30, 3, 7, 90));
    EXPECT_EQ(b.withX0AndZ(0, 5, 10), Cuboid(0, 5, 30, 40, 15, 90));
    EXPECT_EQ(b.withX1AndZ(99, 5, 10), Cuboid(10, 5, 30, 99, 15, 90));
    EXPECT_EQ(Cuboid::fromRect(Rect4(1, 2, 3, 4), LRange(5, 6)), Cuboid(1, 2, 5, 3, 4, 6));
    EXPECT_EQ(Cuboid::fromLoAndHigh(Xzy(1, 2, 3), 4, 5, 6), Cuboid(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(Cuboid::fromFloorSize(Xz(4, 5), 6), Cuboid::fromSize(Xzy(4, 5, 6)));

    // setFloorSize keeps the low corner: x1 = 10 + 5 = 15 and z1 = 20 + 6 = 26.
    Cuboid c = b;
    c.setFloorSize(5, 6);
    EXPECT_EQ(c, Cuboid(10, 20, 30, 15, 26, 90));
    c.shift(Xzy(1, 1, 1));
    c.shiftBack(Xzy(1, 1, 1));
    EXPECT_EQ(c, Cuboid(10, 20, 30, 15, 26, 90));
    c.grow(Cuboid(0, 25, 0, 12, 100, 50));
    EXPECT_EQ(c, Cuboid(0, 20, 0, 15, 100, 90));
    c.clear();
    EXPECT_EQ(c, Cuboid());

    // intersection takes the larger low and the smaller high on each axis. Boxes that are apart
    // are left inverted (x0 50 > x1 40) and report as empty.
    EXPECT_EQ(Cuboid::intersection(b, Cuboid(35, 0, 0, 100, 30, 40)), Cuboid(35, 20, 30, 40, 30, 40));
    const Cuboid apart = Cuboid::intersection(b, Cuboid(50, 0, 0, 100, 30, 40));
    EXPECT_FALSE(apart.isNonEmpty());
    EXPECT_EQ(apart.x0, 50);
    EXPECT_EQ(apart.x1, 40);
}

// For codes 0..3 the round trip holds, and opposite flips both sides, so code k maps to 3 - k.
TEST(Corner, CodesRoundTrip) {
    for (unsigned k = 0; k < 4; ++k) {
        const Corner c = Corner::fromCode(k);
        EXPECT_EQ(Corner::code(c), k);
        EXPECT_EQ(Corner::opposite(Corner::opposite(c)), c);
        EXPECT_EQ(Corner::code(Corner::opposite(c)), 3 - k);
    }
    EXPECT_EQ(Corner::fromCode(2), (Corner{1, 2}));
    EXPECT_EQ(Corner::fromCode(5), (Corner{1, 3}));  // codes of 4 and more: high x, lowest bit
    // unitStep gives -1 for a low side and +1 for a high side.
    EXPECT_EQ(Corner::unitStep(Corner{0, 3}), Xz(-1, 1));
    // Exactly two corners that are opposite are needed; a third entry fails.
    EXPECT_TRUE(Corner::isOppositePair({Corner{0, 2}, Corner{1, 3}}));
    EXPECT_FALSE(Corner::isOppositePair({Corner{0, 2}, Corner{1, 2}}));
    EXPECT_FALSE(Corner::isOppositePair({Corner{0, 2}, Corner{1, 3}, Corner{0, 2}}));
}

// The rectangle grows from the anchor point toward the anchor's corner: code 0 is low x and low z,
// so size (30, 20) from (100, 100) covers 70..100 by 80..100.
TEST(Anchor, FootprintsGrowInTheDirection) {
    EXPECT_EQ(Anchor(100, 100, Corner::fromCode(0)).rectOf(Xz(30, 20)), Rect4(70, 80, 100, 100));
    EXPECT_EQ(Anchor(100, 100, Corner::fromCode(3)).rectOf(Xz(30, 20)), Rect4(100, 100, 130, 120));
    EXPECT_EQ(Anchor(100, 100, Corner::fromCode(1)).rectOf(Xz(30, 20)), Rect4(70, 100, 100, 120));
    EXPECT_EQ(Anchor(100, 100, Corner::fromCode(2)).rectOf(Xz(30, 20)), Rect4(100, 80, 130, 100));
}

// atCorner points the anchor at the opposite corner, so rectOf with the rectangle's size rebuilds
// it and stepInside lands strictly inside.
TEST(Anchor, AtCornerPointsIntoTheRectangle) {
    const Rect4 r(0, 0, 100, 50);
    for (unsigned k = 0; k < 4; ++k) {
        const Corner c = Corner::fromCode(k);
        const Anchor a = Anchor::atCorner(r, c);
        SCOPED_TRACE(k);
        EXPECT_EQ(Xz(a.x, a.z), r.cornerPoint(c));
        EXPECT_EQ(a.dir, Corner::opposite(c));
        const Xz inside = Anchor::stepInside(a);
        EXPECT_TRUE(r.x0 < inside.x && inside.x < r.x1 && r.z0 < inside.z && inside.z < r.z1);
        EXPECT_TRUE(a.rectOf(r.size()) == r);
    }
}

// beside adds the sizes along the axis and takes the larger size on the others (600 + 500 = 1100,
// max 450, max 300), cutting at the first part's extent. stacked does the same on y (300 + 250 =
// 550) with the cut at 300. single cuts x at its full 600.
TEST(CutBox, ComposesTwoParts) {
    const Xzy a(600, 400, 300), b(500, 450, 200);
    const CutBox alongX = CutBox::beside(a, b, 0);
    EXPECT_EQ(alongX.size, Xzy(1100, 450, 300));
    EXPECT_EQ(alongX.cut, AxisCut(0, 600));
    const CutBox alongZ = CutBox::beside(a, b, 1);
    EXPECT_EQ(alongZ.size, Xzy(600, 850, 300));
    EXPECT_EQ(alongZ.cut, AxisCut(1, 400));
    const CutBox onTop = CutBox::stacked(alongX, Xzy(1200, 100, 250));
    EXPECT_EQ(onTop.size, Xzy(1200, 450, 550));
    EXPECT_EQ(onTop.cut, AxisCut(2, 300));
    EXPECT_EQ(CutBox::single(alongZ), CutBox(Xzy(600, 850, 300), 0, 600));
}

// The three sizes are written as 16-bit little-endian values (0x0102 as 02 01, -2 as FE FF, 300 =
// 0x012C as 2C 01), then the axis byte, then the 16-bit offset. Five bytes leave the read short
// and set failbit.
TEST(CutBox, StreamFormIsNineLittleEndianBytes) {
    const CutBox c(Xzy(0x0102, -2, 300), 2, 0x1234);
    std::ostringstream out;
    c.write(out);
    const std::string bytes = out.str();
    const std::string want("\x02\x01\xFE\xFF\x2C\x01\x02\x34\x12", 9);
    EXPECT_EQ(bytes, want);

    std::istringstream in(bytes);
    CutBox back;
    back.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(back, c);

    std::istringstream shortIn(bytes.substr(0, 5));
    CutBox partial;
    partial.read(shortIn);
    EXPECT_TRUE(shortIn.fail());
}

// le and ge need both parts compared the same way. dominatedBy is le without equality, and
// dominates is the reverse. When volume and weight point opposite ways, all four are false.
TEST(VolWt, DominanceLooksAtBothParts) {
    const VolWt a(1000, 50);
    struct Case { VolWt b; bool le, ge, dominatedBy, dominates; };
    const Case cases[] = {
        {VolWt(1000, 50), true, true, false, false},   // equal
        {VolWt(2000, 60), true, false, true, false},
        {VolWt(1000, 60), true, false, true, false},
        {VolWt(500, 40), false, true, false, true},
        {VolWt(500, 60), false, false, false, false},  // more volume, less weight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b.volume) + "/" + std::to_string(c.b.weight));
        EXPECT_EQ(VolWt::le(a, c.b), c.le);
        EXPECT_EQ(VolWt::ge(a, c.b), c.ge);
        EXPECT_EQ(VolWt::dominatedBy(a, c.b), c.dominatedBy);
        EXPECT_EQ(VolWt::dominates(a, c.b), c.dominates);
    }
    // 76,000,000,000 needs more than 32 bits, so volume is 64-bit while weight stays 32-bit.
    VolWt sum(76'000'000'000, 20'000'000);
    sum.add(VolWt(1, 2));
    EXPECT_EQ(sum, VolWt(76'000'000'001, 20'000'002));
    EXPECT_EQ(VolWt::scaled(VolWt(40'000'000'000, 3), 3), VolWt(120'000'000'000, 9));
    // 30 t a hundred times leaves the 32-bit weight: it wraps. Evaluated at
    // compile time, so an undefined (overflowing) product would not compile.
    constexpr VolWt hundredFold = VolWt::scaled(VolWt(1, 30'000'000), 100);
    // 3,000,000,000 - 4,294,967,296 = -1,294,967,296.
    EXPECT_EQ(hundredFold.weight, static_cast<int32_t>(int64_t{3'000'000'000}));
    // Division truncates toward zero: -7 / 2 = -3.
    EXPECT_EQ(VolWt::divided(VolWt(-7, 7), 2), VolWt(-3, 3));
    EXPECT_EQ(VolWt::minus(VolWt(5, 5), VolWt(7, 1)), VolWt(-2, 4));
    // Both parts must be at least zero.
    EXPECT_FALSE(VolWt(-2, 4).isNonNegative());
    EXPECT_TRUE(VolWt(0, 0).isNonNegative());
}

// Coordinates are rounded on construction, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
// The sum 1.4, 2.6 rounds to 1, 3.
TEST(PtF, RoundsHalvesAwayFromZero) {
    const PtF p(2.5f, -2.5f);
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, -3.0f);
    EXPECT_EQ(PtF(1.49f, -0.4f), PtF(1.0f, 0.0f));
    const PtF sum = PtF::plus(PtF(1.0f, 2.0f), PtF(0.4f, 0.6f));
    EXPECT_EQ(sum, PtF(1.0f, 3.0f));
}

// Angles are in degrees and computed in float, so near-zero parts are compared with a tolerance. A
// second angle of 90 gives (0, 0, 1) whatever the first angle is.
TEST(ViewDirection, UnitVectorWithYUp) {
    const auto side = viewDirection(90.0f, 0.0f);
    EXPECT_DOUBLE_EQ(side[0], 1.0);
    EXPECT_NEAR(side[1], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(side[2], 0.0);
    const auto down = viewDirection(30.0f, 90.0f);
    EXPECT_NEAR(down[0], 0.0, 1e-15);
    EXPECT_NEAR(down[1], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(down[2], 1.0);
    const auto v = viewDirection(-35.0f, 25.0f);
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-12);
    EXPECT_LT(v[0], 0.0);
}

}  // namespace
