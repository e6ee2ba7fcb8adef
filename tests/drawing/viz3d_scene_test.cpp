#include "drawing/viz3d_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/geometry_print.h"

namespace {

Viz3dDrawable cargo(const Cuboid& box, const WStr& label) {
    Viz3dDrawable d;
    d.box = box;
    d.kind = kViz3dS8;
    d.cargo.box = box;
    d.cargo.unit = box.size();
    d.cargo.count = Xzy(1, 1, 1);
    d.cargo.label = label;
    d.groupIndex = 0;
    return d;
}

Viz3dDrawable other(const Cuboid& box, int32_t kind) {
    Viz3dDrawable d;
    d.box = box;
    d.kind = kind;
    return d;
}

void expectPermutation(const Viz3dScene& s) {
    std::vector<uint32_t> order = s.order;
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order.size(), s.pieces.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

TEST(CompareLabels, NumbersByValueOtherTextsByCodeUnit) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    const Case cases[] = {
        {u"9", u"10", -1},
        {u"10", u"9", 1},
        {u"007", u"7", 0},
        {u"0", u"000", 0},
        {u"0", u"1", -1},
        {u"abc", u"abd", -1},
        {u"A10", u"A9", -1},  // not digits only: code units
        {u"1a", u"1", 1},
        {u"", u"1", -1},      // empty is no number
        {u"", u"", 0},
        {u"x", u"x", 0},
        {u"18446744073709551615", u"18446744073709551616", -1},  // around 2^64
        {u"123456789012345678901234567891", u"123456789012345678901234567890", 1},
        {u"0000000000000000000000000000000000000002", u"10", -1},
        {u"99999999999999999999999999999", u"100000000000000000000000000000", -1},
    };
    for (const Case& c : cases) {
        const WStr a(c.a);
        EXPECT_EQ(compareLabels(c.a, c.b), c.expected) << std::string(a.begin(), a.end());
        EXPECT_EQ(compareLabels(c.b, c.a), -c.expected);
    }
}

TEST(Viz3dScene, DrawablesThatDoNotInterpenetrateAreOneWholePieceEach) {
    std::vector<Viz3dDrawable> ds = {
        cargo(Cuboid(0, 0, 0, 100, 100, 100), u"a"),
        cargo(Cuboid(100, 0, 0, 200, 100, 100), u"a"),  // touching along x
        cargo(Cuboid(0, 0, 100, 100, 100, 200), u"b"),  // standing on the first
        other(Cuboid(0, 100, 0, 50, 120, 50), kViz3dDunnage),
        other(Cuboid(0, 0, 250, 50, 50, 300), kViz3dCorner),
    };
    const Viz3dScene s = sortViz3dDrawables(ds, 45, 25);
    ASSERT_EQ(s.drawableCount(), 5u);
    ASSERT_EQ(s.pieces.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s.pieces[i].box, ds[i].box);
        EXPECT_EQ(s.pieces[i].kind, ds[i].kind);
        EXPECT_EQ(s.pieces[i].drawable, static_cast<int32_t>(i));
        EXPECT_FALSE(s.pieces[i].isPiece);
        EXPECT_FALSE(s.pieces[i].faceX || s.pieces[i].faceZ || s.pieces[i].faceY);
    }
    expectPermutation(s);
    // The lower box before the one standing on it.
    const auto at = [&](uint32_t piece) { return std::find(s.order.begin(), s.order.end(), piece) - s.order.begin(); };
    EXPECT_LT(at(0), at(2));
}

// Two boxes that interpenetrate over x 50..100 and share their z1 and y1
// faces: the one whose label compares smaller keeps the 1 mm layers of the
// common region at the shared faces (the earlier one at equal labels).
TEST(Viz3dScene, SmallerLabelKeepsTheSharedFaceLayer) {
    struct Case {
        const char16_t* labelA;
        const char16_t* labelB;
        bool bKeeps;
    };
    const Case cases[] = {
        {u"10", u"9", true},   // 9 < 10 by value
        {u"9", u"10", false},
        {u"x", u"x", false},   // equal: the earlier
        {u"b", u"a", true},
    };
    const Cuboid a(0, 0, 0, 100, 100, 100), b(50, 0, 0, 150, 100, 100);
    for (const Case& c : cases) {
        const Viz3dScene s = sortViz3dDrawables({cargo(a, c.labelA), cargo(b, c.labelB)}, 45, 25);
        struct P {
            Cuboid box;
            int32_t drawable;
            bool fx, fz, fy;
        };
        std::vector<P> expected;
        if (c.bKeeps) {
            expected = {{Cuboid(0, 0, 0, 50, 100, 100), 0, false, true, true},
                        {Cuboid(100, 0, 0, 150, 100, 100), 1, true, true, true},
                        {Cuboid(50, 99, 0, 100, 100, 100), 1, false, true, true},
                        {Cuboid(50, 0, 99, 100, 99, 100), 1, false, true, true}};
        } else {
            expected = {{Cuboid(0, 0, 0, 50, 100, 100), 0, false, true, true},
                        {Cuboid(50, 99, 0, 100, 100, 100), 0, true, true, true},
                        {Cuboid(50, 0, 99, 100, 99, 100), 0, true, true, true},
                        {Cuboid(100, 0, 0, 150, 100, 100), 1, true, true, true}};
        }
        ASSERT_EQ(s.pieces.size(), expected.size()) << static_cast<int>(c.labelA[0]);
        for (size_t i = 0; i < expected.size(); ++i) {
            const Viz3dPiece& p = s.pieces[i];
            EXPECT_EQ(p.box, expected[i].box) << i;
            EXPECT_EQ(p.drawable, expected[i].drawable) << i;
            EXPECT_TRUE(p.isPiece);
            EXPECT_EQ(p.kind, kViz3dS8);
            EXPECT_EQ(p.faceX, expected[i].fx) << i;
            EXPECT_EQ(p.faceZ, expected[i].fz) << i;
            EXPECT_EQ(p.faceY, expected[i].fy) << i;
        }
        expectPermutation(s);
    }
}

TEST(Viz3dScene, ABoxInsideAnotherIsNotPainted) {
    const Viz3dScene s = sortViz3dDrawables(
        {cargo(Cuboid(0, 0, 0, 100, 100, 100), u"outer"), cargo(Cuboid(20, 20, 20, 50, 50, 50), u"inner")}, 45, 25);
    // The outer box minus the inner one, without the slab under it (it
    // reaches no visible face of the outer box).
    const std::vector<Cuboid> expected = {Cuboid(0, 0, 0, 20, 100, 100), Cuboid(50, 0, 0, 100, 100, 100),
                                          Cuboid(20, 0, 0, 50, 20, 100), Cuboid(20, 50, 0, 50, 100, 100),
                                          Cuboid(20, 20, 50, 50, 50, 100)};
    ASSERT_EQ(s.pieces.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.pieces[i].box, expected[i]);
        EXPECT_EQ(s.pieces[i].drawable, 0);
    }
    expectPermutation(s);
}

TEST(Viz3dScene, NonCargoIsNeverCut) {
    const std::vector<Viz3dDrawable> ds = {
        cargo(Cuboid(0, 0, 0, 100, 100, 100), u"a"),
        other(Cuboid(50, 50, 50, 150, 150, 150), kViz3dDunnage),
        other(Cuboid(0, 0, 0, 60, 60, 60), kViz3dHoneycomb),
        other(Cuboid(40, 40, 40, 70, 70, 70), kViz3dCorner),
    };
    const Viz3dScene s = sortViz3dDrawables(ds, 45, 25);
    ASSERT_EQ(s.pieces.size(), ds.size());
    for (size_t i = 0; i < ds.size(); ++i) {
        EXPECT_EQ(s.pieces[i].box, ds[i].box);
        EXPECT_FALSE(s.pieces[i].isPiece);
    }
    expectPermutation(s);
}

// Cut planes split a piece where the other box's face crosses it: a box
// standing half on another that reaches through it.
TEST(Viz3dScene, CutPlanesSplitPiecesAtTheOtherBoxFaces) {
    // a: 0..100 on every axis; b: x 50..150, z 20..80, y 50..150. The common
    // region x 50..100, z 20..80, y 50..100 shares no high face.
    const Viz3dScene s = sortViz3dDrawables(
        {cargo(Cuboid(0, 0, 0, 100, 100, 100), u"a"), cargo(Cuboid(50, 20, 50, 150, 80, 150), u"b")}, 45, 25);
    // Every piece of a drawable lies inside it, reaches one of its visible
    // faces, and the pieces of one drawable do not overlap.
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        const Viz3dPiece& p = s.pieces[i];
        const Cuboid& d = s.drawables[static_cast<size_t>(p.drawable)].box;
        EXPECT_TRUE(p.box.within(d)) << i;
        EXPECT_TRUE(p.faceX || p.faceZ || p.faceY) << i;
        for (size_t j = i + 1; j < s.pieces.size(); ++j) {
            if (s.pieces[j].drawable == p.drawable) { EXPECT_FALSE(p.box.overlaps(s.pieces[j].box)) << i << " " << j; }
        }
    }
    // b's y-cut at a's top (100) splits b's part beside a: b keeps
    // x 100..150 whole in x, cut at y 100.
    bool splitAtTop = false;
    for (const Viz3dPiece& p : s.pieces)
        if (p.drawable == 1 && p.box.x0 == 100 && p.box.y1 == 100) splitAtTop = true;
    EXPECT_TRUE(splitAtTop);
    expectPermutation(s);
}

TEST(Viz3dScene, BoxesThatInterpenetrateAreCutWhereverTheyStandInTheList) {
    // A row of 200 cartons end to end along the length (touching, never
    // overlapping), listed from the door; among them pairs that overlap:
    // the first and the last in the list, two far apart in the list at the
    // nose, and a long carton reaching over the next ones.
    std::vector<Viz3dDrawable> ds;
    for (int i = 199; i >= 0; --i)
        ds.push_back(cargo(Cuboid(0, static_cast<int16_t>(i * 50), 0, 100, static_cast<int16_t>(i * 50 + 50), 100),
                           u"A"));
    ds.push_back(cargo(Cuboid(50, 9950, 50, 150, 10000, 150), u"B"));  // overlaps carton 199 (list index 0)
    ds.push_back(cargo(Cuboid(50, 0, 50, 150, 50, 150), u"C"));        // overlaps carton 0 (index 199)
    ds.push_back(cargo(Cuboid(200, 5000, 0, 300, 5300, 100), u"D"));
    ds.push_back(cargo(Cuboid(250, 5100, 0, 350, 5150, 100), u"E"));   // inside D's stretch
    const Viz3dScene scene = sortViz3dDrawables(ds, 45, 25);
    expectPermutation(scene);
    std::vector<int32_t> cut;
    for (const Viz3dPiece& p : scene.pieces)
        if (p.isPiece && std::find(cut.begin(), cut.end(), p.drawable) == cut.end()) cut.push_back(p.drawable);
    std::sort(cut.begin(), cut.end());
    EXPECT_EQ(cut, (std::vector<int32_t>{0, 199, 200, 201, 202, 203}));
}

}  // namespace
