#include "drawing/viz3d_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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


// The drawables of a step view alone: those of a step below the limit, and
// those of step -1, in list order.
std::vector<Viz3dDrawable> viewOf(const std::vector<Viz3dDrawable>& ds, const std::vector<int32_t>& steps,
                                  uint32_t limit) {
    std::vector<Viz3dDrawable> out;
    for (size_t i = 0; i < ds.size(); ++i)
        if (steps[i] < 0 || static_cast<uint32_t>(steps[i]) < limit) out.push_back(ds[i]);
    return out;
}

// Two scenes paint alike: the same pieces (box, kind, cut or whole, faces,
// and the box and label of the drawable each belongs to) in the same order.
void expectSameScene(const Viz3dScene& got, const Viz3dScene& want, const std::string& what) {
    ASSERT_EQ(got.pieces.size(), want.pieces.size()) << what;
    for (size_t i = 0; i < got.pieces.size(); ++i) {
        const Viz3dPiece& g = got.pieces[i];
        const Viz3dPiece& w = want.pieces[i];
        EXPECT_TRUE(g.box == w.box && g.kind == w.kind && g.isPiece == w.isPiece && g.faceX == w.faceX &&
                    g.faceZ == w.faceZ && g.faceY == w.faceY)
            << what << ", piece " << i;
        const Viz3dDrawable& gd = got.drawables.at(static_cast<size_t>(g.drawable));
        const Viz3dDrawable& wd = want.drawables.at(static_cast<size_t>(w.drawable));
        EXPECT_TRUE(gd.box == wd.box && gd.cargo.label == wd.cargo.label && gd.groupIndex == wd.groupIndex)
            << what << ", piece " << i;
    }
    EXPECT_EQ(got.order, want.order) << what;
}

TEST(Viz3dStepScenes, EveryStepIsTheSceneOfItsDrawablesAlone) {
    // Steps of one block each, some of several drawables: copies of one
    // carton at one place (equal labels, and one labelled apart), cartons
    // that cut into each other, one inside another, a corner piece before
    // step 2, a honeycomb panel with step 4 and a corner piece after the
    // last step.
    std::vector<Viz3dDrawable> ds;
    std::vector<int32_t> steps;
    const auto put = [&](Viz3dDrawable d, int32_t step) {
        d.groupIndex = d.kind == kViz3dS8 ? step : -1;
        ds.push_back(std::move(d));
        steps.push_back(step);
    };
    const Cuboid carton(0, 0, 0, 1000, 1200, 800);
    put(cargo(carton, u"A"), 0);
    put(cargo(Cuboid(1000, 0, 0, 2000, 1200, 800), u"B"), 0);
    put(cargo(carton, u"A"), 1);
    put(other(Cuboid(0, 11000, 2300, 200, 12000, 2600), kViz3dCorner), 2);
    put(cargo(carton, u"A"), 2);
    put(cargo(carton, u"10"), 2);
    put(cargo(Cuboid(500, 600, 400, 1500, 1800, 1200), u"C"), 3);
    put(cargo(Cuboid(1500, 600, 0, 2500, 1800, 400), u"9"), 3);
    put(cargo(Cuboid(100, 100, 100, 200, 200, 200), u"D"), 4);
    put(other(Cuboid(2000, 0, 0, 2050, 1200, 800), kViz3dHoneycomb), 4);
    put(cargo(carton, u"A"), 5);
    put(cargo(Cuboid(1000, 0, 0, 2000, 1200, 800), u"B"), 5);
    put(cargo(Cuboid(0, 1100, 700, 1000, 2300, 1500), u"A"), 6);
    put(other(Cuboid(2100, 11000, 2300, 2300, 12000, 2600), kViz3dCorner), -1);

    Viz3dStepScenes scenes(ds, steps, 45, 25);
    // Rising limits, one repeated, then lower ones (the scenes start over).
    for (uint32_t limit : {0u, 1u, 2u, 3u, 3u, 4u, 5u, 6u, 7u, 9u, 2u, 6u, 1u}) {
        const std::vector<Viz3dDrawable> view = viewOf(ds, steps, limit);
        const Viz3dScene got = scenes.sceneAt(limit);
        expectPermutation(got);
        expectSameScene(got, sortViz3dDrawables(view, 45, 25), "limit " + std::to_string(limit));
    }
}

TEST(Viz3dStepScenes, OfCopiesAtOnePlaceOnlyTheFirstIsPainted) {
    // 300 copies of one carton with one label, one per step: the first keeps
    // a 1 mm layer of the shared region on its three visible faces, every
    // later one is covered by it and gives no piece.
    const Cuboid carton(0, 0, 0, 1000, 1200, 800);
    std::vector<Viz3dDrawable> ds(300, cargo(carton, u"A"));
    std::vector<int32_t> steps;
    for (int32_t k = 0; k < 300; ++k) steps.push_back(k);
    Viz3dStepScenes scenes(ds, steps, 45, 25);
    for (uint32_t limit : {1u, 2u, 150u, 300u}) {
        const Viz3dScene s = scenes.sceneAt(limit);
        ASSERT_EQ(s.drawables.size(), 1u) << limit;
        ASSERT_FALSE(s.pieces.empty());
        if (limit == 1) {
            EXPECT_FALSE(s.pieces[0].isPiece);
            continue;
        }
        for (const Viz3dPiece& p : s.pieces) {
            EXPECT_TRUE(p.isPiece);
            EXPECT_TRUE(p.box.x0 == 999 || p.box.z0 == 1199 || p.box.y0 == 799) << p.box.x0 << " " << p.box.z0;
        }
    }
}

}  // namespace
