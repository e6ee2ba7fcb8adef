/*
 * Checks the rectangle, box and point helpers of core/box_sets.h on small cases worked out by
 * hand. These cover overlap and containment, coverage judged at corners, the largest covered
 * rectangle, merging runs, strips, placements and anchors, bounds, slices, shifts and box
 * subtraction. In every case shown, rectangles or boxes that only touch along an edge or face are
 * apart. largestCoveredRect is also compared over thousands of seeded random inputs with a plain
 * search that tests every candidate.
 */
#include "core/box_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "core/geometry_print.h"

namespace {

using Rects = std::vector<Rect4>;

// Overlap means shared area. Edges meeting at x = 10 are clear, while Rect4(35,5,36,6) lies inside
// Rect4(30,0,40,10) and overlaps it.
TEST(RectSets, SharedEdgesDoNotOverlap) {
    EXPECT_FALSE(Rect4::anyOverlap({Rect4(0, 0, 10, 10), Rect4(10, 0, 20, 10), Rect4(0, 10, 20, 20)}));
    EXPECT_TRUE(Rect4::anyOverlap({Rect4(0, 0, 10, 10), Rect4(30, 0, 40, 10), Rect4(35, 5, 36, 6)}));
    EXPECT_FALSE(Rect4::anyOverlap({}));
    EXPECT_FALSE(Rect4::anyOverlap({Rect4(0, 0, 10, 10)}));

    EXPECT_TRUE(Rect4::clearOf(Rect4(0, 0, 5, 5), {}));
    EXPECT_TRUE(Rect4::clearOf(Rect4(10, 0, 15, 5), {Rect4(0, 0, 10, 10)}));
    // Starting at x = 9 puts one unit inside the 0..10 rectangle, which is enough to overlap.
    EXPECT_FALSE(Rect4::clearOf(Rect4(9, 0, 15, 5), {Rect4(0, 0, 10, 10)}));

    const std::set<Rect4> occupied{Rect4(0, 0, 10, 10), Rect4(20, 0, 30, 10)};
    EXPECT_FALSE(Rect4::overlapsAnyInSet(Rect4(10, 0, 20, 10), occupied));
    EXPECT_TRUE(Rect4::clearOfSet(Rect4(10, 0, 20, 10), occupied));
    // Widening to x1 = 21 reaches one unit into Rect4(20,0,30,10); against an empty set nothing
    // can overlap.
    EXPECT_TRUE(Rect4::overlapsAnyInSet(Rect4(10, 0, 21, 10), occupied));
    EXPECT_FALSE(Rect4::overlapsAnyInSet(Rect4(10, 0, 21, 10), {}));
    EXPECT_TRUE(Rect4::clearOfSet(Rect4(10, 0, 21, 10), {}));
}

// The same rule holds in three dimensions. anyOverlapBetween only pairs boxes across the two
// lists, so an empty list on either side gives false.
TEST(BoxSets, OverlapsAmongAndBetweenLists) {
    const std::vector<Cuboid> stack{Cuboid(0, 0, 0, 10, 10, 10), Cuboid(0, 0, 10, 10, 10, 20),
                                    Cuboid(10, 0, 0, 20, 10, 10)};
    EXPECT_FALSE(Cuboid::anyOverlap(stack));
    std::vector<Cuboid> clash = stack;
    clash.push_back(Cuboid(5, 5, 5, 6, 6, 6));
    EXPECT_TRUE(Cuboid::anyOverlap(clash));
    EXPECT_FALSE(Cuboid::anyOverlapBetween({}, stack));
    EXPECT_FALSE(Cuboid::anyOverlapBetween(stack, {}));
    EXPECT_FALSE(Cuboid::anyOverlapBetween(stack, {Cuboid(0, 10, 0, 20, 20, 20)}));
    // Moving the lower bound from 10 to 9 gives one unit of shared depth with the first box of the
    // stack.
    EXPECT_TRUE(Cuboid::anyOverlapBetween(stack, {Cuboid(0, 9, 0, 20, 20, 20)}));
}

// inAny uses the closed rectangle, edges and corners included, while strictlyInAny counts only the
// interior. clearOf and inNoneOfSet are the negation of the strict test, so a point on a border is
// both in a rectangle and clear of it.
TEST(PointSets, BorderIsInButNotStrictlyIn) {
    const Rects v{Rect4(0, 0, 10, 10), Rect4(20, 20, 30, 30)};
    struct Case { Xz p; bool in, strictly; };
    const Case cases[] = {
        {Xz(10, 5), true, false},   // on an edge
        {Xz(0, 0), true, false},    // on a corner
        {Xz(5, 5), true, true},
        {Xz(25, 21), true, true},
        {Xz(15, 15), false, false},
    };
    const std::set<Rect4> s(v.begin(), v.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(Xz::inAny(c.p, v), c.in);
        EXPECT_EQ(Xz::strictlyInAny(c.p, v), c.strictly);
        EXPECT_EQ(Xz::strictlyInAny(c.p, s), c.strictly);
        EXPECT_EQ(Xz::clearOf(c.p, v), !c.strictly);
        EXPECT_EQ(Xz::inNoneOfSet(c.p, s), !c.strictly);
        // A rectangle is found exactly when the strict test holds for the same point.
        EXPECT_EQ(Xz::findStrictlyIn(c.p, s).has_value(), c.strictly);
    }
    EXPECT_FALSE(Xz::inAny(Xz(0, 0), {}));
    EXPECT_TRUE(Xz::clearOf(Xz(0, 0), {}));
}

TEST(PointSets, FindStrictlyInTakesTheFirstInSetOrder) {
    // Inserted in the other order: the set orders them by (x0, z0, x1, z1).
    const std::set<Rect4> s{Rect4(5, 0, 50, 50), Rect4(0, 0, 20, 20)};
    const auto hit = Xz::findStrictlyIn(Xz(10, 10), s);
    ASSERT_TRUE(hit.has_value());
    // Both rectangles contain (10,10), and the one with x0 = 0 comes first in the set. (30,30)
    // lies only in the other rectangle.
    EXPECT_EQ(*hit, Rect4(0, 0, 20, 20));
    EXPECT_EQ(Xz::findStrictlyIn(Xz(30, 30), s), Rect4(5, 0, 50, 50));
}

// These cases put p at (100,100). Side 0 needs r.x1 below p.x, side 1 needs r.x0 above it, side 2
// needs r.z1 below p.z and side 3 needs r.z0 above it. Every comparison is strict. Side 4 gives
// false here even for a rectangle below p on both axes.
TEST(PointSets, RectBeyondASide) {
    const Xz p(100, 100);
    struct Case { uint8_t side; Rect4 r; bool beyond; };
    const Case cases[] = {
        {1, Rect4(101, 0, 200, 50), true},
        {1, Rect4(100, 0, 200, 50), false},  // touching is not strictly beyond
        {0, Rect4(0, 0, 99, 50), true},
        {0, Rect4(0, 0, 100, 50), false},
        {3, Rect4(0, 101, 10, 200), true},
        {2, Rect4(0, 0, 10, 99), true},
        {2, Rect4(0, 101, 10, 200), false},
        {4, Rect4(0, 0, 10, 10), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Xz::rectBeyond(p, c.side, c.r), c.beyond) << int{c.side};
}

// The cases show that coverage is judged only near the four corners. A gap between supports or a
// hollow middle still counts as covered, while a corner left bare, even by one unit as with the
// support ending at 9, does not. With no supports nothing is covered.
TEST(CoveredBy, TestsOnlyTheInsetCorners) {
    struct Case { const char* name; Rect4 r; Rects v; bool covered; };
    const Case cases[] = {
        {"two abutting supports", Rect4(0, 0, 20, 10), {Rect4(0, 0, 10, 10), Rect4(10, 0, 20, 10)}, true},
        {"a gap between supports is bridged", Rect4(0, 0, 30, 10), {Rect4(0, 0, 10, 10), Rect4(20, 0, 30, 10)},
         true},
        {"four corner supports, hollow middle", Rect4(0, 0, 100, 100),
         {Rect4(0, 0, 5, 5), Rect4(95, 0, 100, 5), Rect4(0, 95, 5, 100), Rect4(95, 95, 100, 100)}, true},
        {"one corner unsupported", Rect4(0, 0, 30, 10), {Rect4(0, 0, 30, 5), Rect4(0, 5, 10, 10)}, false},
        {"support ends 1 mm short", Rect4(0, 0, 10, 10), {Rect4(0, 0, 9, 10)}, false},
        {"exactly one support", Rect4(0, 0, 10, 10), {Rect4(0, 0, 10, 10)}, true},
        {"no supports", Rect4(0, 0, 10, 10), {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Rect4::coveredBy(c.r, c.v), c.covered) << c.name;
}

// In the L shape the 100×20 arm has area 2000, but 30×100 has 3000 and its corners fall inside the
// two pieces, so it wins. A zero-width input yields no candidate, and the result is Rect4().
TEST(LargestCoveredRect, FirstOfTheLargestWins) {
    struct Case { const char* name; Rects v; Rect4 want; };
    const Case cases[] = {
        {"empty", {}, Rect4()},
        {"one rectangle", {Rect4(5, 10, 25, 40)}, Rect4(5, 10, 25, 40)},
        {"larger second", {Rect4(0, 0, 10, 10), Rect4(20, 20, 40, 30)}, Rect4(20, 20, 40, 30)},
        {"equal areas: first met", {Rect4(0, 0, 10, 10), Rect4(20, 20, 30, 30)}, Rect4(0, 0, 10, 10)},
        {"gap bridged", {Rect4(0, 0, 10, 10), Rect4(20, 0, 30, 10)}, Rect4(0, 0, 30, 10)},
        {"L shape", {Rect4(0, 0, 100, 20), Rect4(0, 20, 30, 100)}, Rect4(0, 0, 30, 100)},
        {"only empty input", {Rect4(5, 5, 5, 20)}, Rect4()},
    };
    for (const Case& c : cases) EXPECT_EQ(largestCoveredRect(c.v), c.want) << c.name;
}

// The search in its plainest form: every candidate on the edge coordinates,
// in order, each tested with Rect4::coveredBy; a strictly larger area wins.
Rect4 largestCoveredRectByEveryCandidate(const Rects& v) {
    // The candidate edges are the distinct x and z bounds of the inputs, sorted. This fixes the
    // visiting order: x0 ascending, then x1, then z0, then z1.
    std::vector<int16_t> xs, zs;
    for (const Rect4& r : v) {
        xs.insert(xs.end(), {r.x0, r.x1});
        zs.insert(zs.end(), {r.z0, r.z1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    Rect4 best;
    bool found = false;
    // Only pairs with i < j and k < l are tried, so every candidate has positive width and depth.
    // With fewer than two distinct values on an axis nothing is tried, and best stays Rect4().
    for (size_t i = 0; i < xs.size(); ++i)
        for (size_t j = i + 1; j < xs.size(); ++j)
            for (size_t k = 0; k < zs.size(); ++k)
                for (size_t l = k + 1; l < zs.size(); ++l) {
                    const Rect4 cand(xs[i], zs[k], xs[j], zs[l]);
                    if (!Rect4::coveredBy(cand, v)) continue;
                    // The strict > keeps the earlier candidate on equal areas, which is the tie
                    // rule the real search is held to. found lets the first covered candidate
                    // replace the default whatever its area.
                    if (!found || cand.area() > best.area()) best = cand;
                    found = true;
                }
    return best;
}

TEST(LargestCoveredRect, AgreesWithTestingEveryCandidate) {
    // Small coordinates on a coarse grid, so that rectangles touch, overlap,
    // leave narrow gaps and tie in area often; a few are empty or inverted.
    std::mt19937 rng(20240611);
    // Coordinates 0..12 are multiplied by 10 below, giving a 10-unit grid up to 120.
    std::uniform_int_distribution<int> coord(0, 12);
    std::uniform_int_distribution<int> count(1, 9);
    for (int round = 0; round < 3000; ++round) {
        Rects v;
        const int n = count(rng);
        for (int k = 0; k < n; ++k) {
            const int x0 = coord(rng), z0 = coord(rng);
            // Every seventh round x1 is drawn freely, so it may equal or fall below x0. Otherwise
            // widths, like the depths, run 1 to 7 grid steps (1 + 0..6).
            const int x1 = round % 7 == 0 ? coord(rng) : x0 + 1 + coord(rng) / 2;
            const int z1 = z0 + 1 + coord(rng) / 2;
            v.push_back(Rect4(x0 * 10, z0 * 10, x1 * 10, z1 * 10));
        }
        // The seed is fixed, so the round number printed on failure is enough to rebuild the
        // inputs.
        ASSERT_EQ(largestCoveredRect(v), largestCoveredRectByEveryCandidate(v)) << "round " << round;
    }
}

// From these cases, a rectangle joins the one before it in list order only when both have the same
// x range and its z0 equals the other's z1. A joined run keeps the position of its first member,
// and empty rectangles are removed before joining.
TEST(MergeZRuns, CollapsesRunsAlongZ) {
    struct Case { const char* name; Rects in; Rects want; };
    const Case cases[] = {
        {"one run", {Rect4(0, 0, 10, 5), Rect4(0, 5, 10, 9), Rect4(0, 9, 10, 12)}, {Rect4(0, 0, 10, 12)}},
        {"different x ranges stay apart", {Rect4(0, 0, 10, 5), Rect4(0, 5, 11, 9)},
         {Rect4(0, 0, 10, 5), Rect4(0, 5, 11, 9)}},
        {"a gap along z breaks the run", {Rect4(0, 0, 10, 5), Rect4(0, 6, 10, 9)},
         {Rect4(0, 0, 10, 5), Rect4(0, 6, 10, 9)}},
        {"only neighbours in list order join", {Rect4(0, 0, 10, 5), Rect4(50, 0, 60, 5), Rect4(0, 5, 10, 9)},
         {Rect4(0, 0, 10, 5), Rect4(50, 0, 60, 5), Rect4(0, 5, 10, 9)}},
        {"empties dropped first", {Rect4(0, 0, 10, 5), Rect4(3, 3, 3, 3), Rect4(0, 5, 10, 9), Rect4(9, 9, 1, 1)},
         {Rect4(0, 0, 10, 9)}},
        {"two runs", {Rect4(0, 0, 10, 5), Rect4(0, 5, 10, 9), Rect4(20, 0, 30, 4), Rect4(20, 4, 30, 8)},
         {Rect4(0, 0, 10, 9), Rect4(20, 0, 30, 8)}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        // mergeZRuns works in place, so each case runs on a copy of its input.
        Rects v = c.in;
        mergeZRuns(v);
        EXPECT_EQ(v, c.want) << c.name;
    }
    // An inverted x range (1 to 0) and a zero depth (z 0 to 0) are both dropped; only the 2×2
    // rectangle stays.
    Rects v{Rect4(1, 1, 0, 5), Rect4(0, 0, 2, 2), Rect4(0, 0, 2, 0)};
    dropEmptyRects(v);
    EXPECT_EQ(v, Rects{Rect4(0, 0, 2, 2)});
}

// In the case that fits, three strips of 30 take 90 of 100. Half the 10 left over is 5, so the
// first strip ends at 100 − 5 = 95 and each next one steps down by 30. When 3 × 40 exceeds 100 the
// width here becomes 33, using 99 in all. The results start at the high edge and leave the spare
// unit at the low side.
TEST(Strips, CentredFirstNearestTheHighEdge) {
    struct Case { const char* name; int width, count; bool alongZ; Rects want; };
    const Case cases[] = {
        {"fits", 30, 3, true, {Rect4(0, 65, 100, 95), Rect4(0, 35, 100, 65), Rect4(0, 5, 100, 35)}},
        {"shrunk to fit", 40, 3, true, {Rect4(0, 67, 100, 100), Rect4(0, 34, 100, 67), Rect4(0, 1, 100, 34)}},
        {"along x", 30, 2, false, {Rect4(50, 0, 80, 100), Rect4(20, 0, 50, 100)}},
        {"none", 30, 0, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rect4::strips(Rect4(0, 0, 100, 100), c.width, c.count, c.alongZ), c.want) << c.name;
    // A zero count gives no strips even for an inverted rectangle.
    EXPECT_TRUE(Rect4::strips(Rect4(0, 10, 100, 0), 30, 0, true).empty());
}

TEST(Placements, CornerPlacementsInCornerCodeOrder) {
    const Rect4 r(0, 0, 100, 50);
    // The results run corner by corner, with the sizes in input order at each corner. Corner 0 is
    // low x and low z, 1 is low x and high z, 2 is high x and low z, and 3 is high x and high z.
    const Rects got = Rect4::cornerPlacements(r, {Xz(30, 20), Xz(10, 10)});
    const Rects want{Rect4(0, 0, 30, 20),   Rect4(0, 0, 10, 10),   Rect4(0, 30, 30, 50),  Rect4(0, 40, 10, 50),
                     Rect4(70, 0, 100, 20), Rect4(90, 0, 100, 10), Rect4(70, 30, 100, 50), Rect4(90, 40, 100, 50)};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(Rect4::cornerPlacements(r, {}).empty());
    // The 30×20 size is swapped to 20×30. With Corner{1,3} the corner at x = 30, z = 20 stays put,
    // giving x 10..30 and z −10..20. With Corner{0,2} the corner at 0,0 stays put.
    EXPECT_EQ(Rect4::turnedInCorner(Rect4(0, 0, 30, 20), Corner{1, 3}), Rect4(10, -10, 30, 20));
    EXPECT_EQ(Rect4::turnedInCorner(Rect4(0, 0, 30, 20), Corner{0, 2}), Rect4(0, 0, 20, 30));
}

// The pivot stays a corner and the growth directions are kept; only the extents swap. In these
// cases code 0 grows toward −x and −z, 2 toward +x and −z, and 3 toward +x and +z.
TEST(Placements, TransposedAboutThePivot) {
    struct Case { Rect4 r; Xz pivot; unsigned code; Rect4 want; };
    const Case cases[] = {
        {Rect4(0, 0, 30, 20), Xz(0, 0), 3, Rect4(0, 0, 20, 30)},
        {Rect4(100, 50, 130, 70), Xz(100, 50), 3, Rect4(100, 50, 120, 80)},
        {Rect4(70, 80, 100, 100), Xz(100, 100), 0, Rect4(80, 70, 100, 100)},
        // Grown toward -x, +z from the pivot; the turned one still is.
        {Rect4(70, 100, 100, 120), Xz(100, 100), 1, Rect4(80, 100, 100, 130)},
        {Rect4(100, 80, 130, 100), Xz(100, 100), 2, Rect4(100, 70, 120, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rect4::transposedAbout(c.r, c.pivot, Corner::fromCode(c.code)), c.want) << c.code;
}

TEST(Placements, AnchorsContinueAFootprint) {
    const Anchor a(100, 100, Corner::fromCode(1));  // toward -x, +z
    // next[0] continues along z past the 20-deep footprint, and next[1] continues along x past its
    // 30 width, toward −x as the direction asks.
    const auto next = Anchor::nextAnchors(a, Xz(30, 20));
    EXPECT_EQ(next[0], Anchor(100, 120, a.dir));
    EXPECT_EQ(next[1], Anchor(70, 100, a.dir));
    EXPECT_EQ(Anchor::rectsOf(a, {Xz(30, 20), Xz(5, 5)}), (Rects{Rect4(70, 100, 100, 120), Rect4(95, 100, 100, 105)}));

    const Rect4 r(0, 0, 30, 20);
    // For a rectangle grown in a given direction, [0] is the anchor next to it along z and [1] the
    // one along x. With code 2 (toward −z) the z neighbour starts at z0 = 0.
    const auto d03 = Rect4::nextAnchors(r, Corner::fromCode(3));
    EXPECT_EQ(d03[0], Anchor(0, 20, Corner::fromCode(3)));
    EXPECT_EQ(d03[1], Anchor(30, 0, Corner::fromCode(3)));
    const auto d12 = Rect4::nextAnchors(r, Corner::fromCode(2));
    EXPECT_EQ(d12[0], Anchor(0, 0, Corner::fromCode(2)));
    EXPECT_EQ(d12[1], Anchor(30, 20, Corner::fromCode(2)));

    const auto inward = Rect4::inwardAnchors(r);
    const Anchor want[4] = {Anchor(30, 20, Corner::fromCode(0)), Anchor(30, 0, Corner::fromCode(1)),
                            Anchor(0, 20, Corner::fromCode(2)), Anchor(0, 0, Corner::fromCode(3))};
    for (unsigned k = 0; k < 4; ++k) {
        EXPECT_EQ(inward[k], want[k]) << k;
        // Each inward anchor sits at the corner from which r grows in its direction, so rebuilding
        // from r's size gives r back.
        EXPECT_EQ(inward[k].rectOf(r.size()), r) << k;
    }
}

TEST(Placements, BowtieSegments) {
    using Seg = std::pair<Xz, Xz>;
    // Each result gives four segments from the corners to two inner points on the centre line,
    // then the segment joining those points. In the wide case the points sit 10 in from the short
    // ends at z = 30.
    const auto wide = Rect4::bowtieSegments(Rect4(0, 0, 150, 60), false);
    const std::array<Seg, 5> wantWide{Seg{Xz(0, 0), Xz(10, 30)}, Seg{Xz(0, 60), Xz(10, 30)},
                                      Seg{Xz(150, 0), Xz(140, 30)}, Seg{Xz(150, 60), Xz(140, 30)},
                                      Seg{Xz(10, 30), Xz(140, 30)}};
    EXPECT_EQ(wide, wantWide);

    // The tall case's coordinates are relative to its low corner (100,200): x runs 0..60 and z
    // runs 0..300. The inner points sit 20 from the ends at x = 30.
    const auto tall = Rect4::bowtieSegments(Rect4(100, 200, 160, 500), true);
    const std::array<Seg, 5> wantTall{Seg{Xz(0, 0), Xz(30, 20)}, Seg{Xz(60, 0), Xz(30, 20)},
                                      Seg{Xz(0, 300), Xz(30, 280)}, Seg{Xz(60, 300), Xz(30, 280)},
                                      Seg{Xz(30, 20), Xz(30, 280)}};
    EXPECT_EQ(tall, wantTall);
}

TEST(BulkMoves, BoundsSlicesAndShifts) {
    EXPECT_EQ(Rect4::bounds({Rect4(5, 5, 10, 10), Rect4(-5, 7, 0, 30)}), Rect4(-5, 5, 10, 30));
    EXPECT_EQ(Rect4::bounds({}), Rect4());
    EXPECT_EQ(Cuboid::bounds({Cuboid(0, 0, 0, 1, 1, 1), Cuboid(5, -1, 2, 6, 0, 9)}), Cuboid(0, -1, 0, 6, 1, 9));
    EXPECT_EQ(Cuboid::bounds({}), Cuboid());

    // Slices stack from the lower bound 100 by the given thicknesses: 100 + 1200 = 1300, then +
    // 800 = 2100. A zero thickness still yields a flat slice, and the part above 2100 gets no
    // slice.
    const auto slices = Cuboid::slicesZ(Cuboid(0, 100, 0, 2350, 9999, 2400), {1200, 800, 0});
    EXPECT_EQ(slices, (std::vector<Cuboid>{Cuboid(0, 100, 0, 2350, 1300, 2400), Cuboid(0, 1300, 0, 2350, 2100, 2400),
                                           Cuboid(0, 2100, 0, 2350, 2100, 2400)}));

    std::vector<Cuboid> v{Cuboid(0, 0, 0, 1, 1, 1), Cuboid(2, 2, 2, 3, 3, 3)};
    // The three offsets are added to the coordinates in constructor order, at both corners of
    // every box.
    Cuboid::shiftAll(v, Xzy(10, 20, 30));
    EXPECT_EQ(v, (std::vector<Cuboid>{Cuboid(10, 20, 30, 11, 21, 31), Cuboid(12, 22, 32, 13, 23, 33)}));
}

}  // namespace

namespace {

// The pieces come in a fixed order: the two slabs beside b along the first axis, then the two
// along the second axis within that middle, then the two along the third. Empty pieces are
// dropped. A box that only touches a is returned unchanged, and a box that covers a leaves
// nothing.
TEST(CuboidMinus, RemainderSlabsInOrder) {
    const Cuboid a(0, 0, 0, 10, 10, 10);
    struct Case {
        const char* what;
        Cuboid b;
        std::vector<Cuboid> expected;
    };
    const Case cases[] = {
        {"apart", Cuboid(20, 0, 0, 30, 10, 10), {a}},
        {"touching faces only", Cuboid(10, 0, 0, 20, 10, 10), {a}},
        {"covering", Cuboid(-5, -5, -5, 15, 15, 15), {}},
        {"equal", a, {}},
        {"in the middle: six slabs, x then z then y",
         Cuboid(4, 4, 4, 6, 6, 6),
         {Cuboid(0, 0, 0, 4, 10, 10), Cuboid(6, 0, 0, 10, 10, 10), Cuboid(4, 0, 0, 6, 4, 10),
          Cuboid(4, 6, 0, 6, 10, 10), Cuboid(4, 4, 0, 6, 6, 4), Cuboid(4, 4, 6, 6, 6, 10)}},
        {"over the high corner: empty slabs dropped",
         Cuboid(5, 5, 5, 20, 20, 20),
         {Cuboid(0, 0, 0, 5, 10, 10), Cuboid(5, 0, 0, 10, 5, 10), Cuboid(5, 5, 0, 10, 10, 5)}},
        {"a slab through the whole height", Cuboid(3, 0, -1, 7, 10, 11),
         {Cuboid(0, 0, 0, 3, 10, 10), Cuboid(7, 0, 0, 10, 10, 10)}},
    };
    for (const Case& c : cases) {
        const std::vector<Cuboid> got = Cuboid::minus(a, c.b);
        EXPECT_EQ(got, c.expected) << c.what;
        // The pieces tile a without the overlap: disjoint, clear of b.
        int64_t volume = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            volume += got[i].volume();
            EXPECT_FALSE(got[i].overlaps(c.b)) << c.what;
            for (size_t j = i + 1; j < got.size(); ++j) EXPECT_FALSE(got[i].overlaps(got[j])) << c.what;
        }
        // Apart or touching boxes leave all 1000 units. For the middle case the six slabs hold 400
        // + 400 + 80 + 80 + 16 + 16 = 992, which is 1000 − 8.
        const Cuboid i = Cuboid::intersection(a, c.b);
        EXPECT_EQ(volume, a.volume() - (i.isNonEmpty() ? i.volume() : 0)) << c.what;
    }
}

}  // namespace
