#include "drawing/viz3d_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/geometry_print.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "support/world_state_scope.h"

namespace {

const Rgba kClear(0, 0, 0, 0);
const Rgba kFace(191, 166, 115, 255);
const Rgba kMark1(46, 139, 87, 255);
const Rgba kMark2(255, 255, 255, 255);
const Rgba kGrid(111, 96, 67, 255);

Proj3d view() { return Proj3d::fit(800, 600, Cuboid(0, 0, 0, 1200, 1000, 1100), 45, 25); }

PtF at(const Proj3d& p, int x, int z, int y) { return p.project(Xzy(x, z, y)); }

Viz3dCargo block(const Cuboid& box, uint8_t orientation, Xzy count, const WStr& label) {
    Viz3dCargo c;
    c.box = box;
    c.orientation = orientation;
    c.count = count;
    c.unit = Xzy(box.dx() / count.x, box.dz() / count.z, box.dy() / count.y);
    c.label = label;
    return c;
}

size_t countType(const DrawCommands& out, int32_t type) {
    size_t n = 0;
    for (const DrawCommand& c : out) n += c.type == type ? 1 : 0;
    return n;
}

TEST(DrawCommand, FactoriesKeepWhatTheyAreGiven) {
    const DrawCommand l = DrawCommand::line(PtF(1, 2), PtF(3, 4), Rgba(5, 6, 7, 8), 2.0f);
    EXPECT_EQ(l.type, kDrawLine);
    EXPECT_EQ(l.points, (std::vector<PtF>{PtF(1, 2), PtF(3, 4)}));
    EXPECT_EQ(l.stroke, Rgba(5, 6, 7, 8));
    EXPECT_EQ(l.strokeWidth, 2.0f);
    EXPECT_FALSE(l.closed);

    for (bool closed : {true, false}) {
        const DrawCommand p = DrawCommand::polygon({PtF(0, 0), PtF(1, 0), PtF(1, 1)}, Rgba(1, 1, 1, 1),
                                                   Rgba(2, 2, 2, 2), 0.0f, closed);
        EXPECT_EQ(p.type, kDrawPolygon);
        EXPECT_EQ(p.points.size(), 3u);
        EXPECT_EQ(p.fill, Rgba(1, 1, 1, 1));
        EXPECT_EQ(p.stroke, Rgba(2, 2, 2, 2));
        EXPECT_EQ(p.strokeWidth, 0.0f);
        EXPECT_EQ(p.closed, closed);
    }

    const DrawCommand t = DrawCommand::text(PtF(7, 9), u"A10", Rgba(0, 0, 0, 255), 14);
    EXPECT_EQ(t.type, kDrawText);
    EXPECT_EQ(t.anchor, PtF(7, 9));
    EXPECT_EQ(t.content, u"A10");
    EXPECT_EQ(t.textColour, Rgba(0, 0, 0, 255));
    EXPECT_EQ(t.fontSize, 14);
}

TEST(Viz3dPalette, DefaultsByRole) {
    const Viz3dPalette p = Viz3dPalette::defaults();
    const Rgba expected[11] = {
        Rgba(191, 166, 115, 255), Rgba(46, 139, 87, 255),   Rgba(255, 255, 255, 255), Rgba(111, 96, 67, 255),
        Rgba(111, 96, 67, 255),   Rgba(245, 222, 179, 255), Rgba(205, 133, 63, 255),  Rgba(176, 196, 222, 255),
        Rgba(70, 130, 180, 255),  Rgba(240, 255, 255, 255), Rgba(220, 38, 38, 255),
    };
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(p[i], expected[i]) << i;
}

TEST(DrawSpcBox, SilhouetteThenNineEdgesWithoutTheFarCorner) {
    const Proj3d p = view();
    DrawCommands out;
    drawSpcBox(out, p, Cuboid(0, 0, 0, 100, 60, 40), Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8));
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[0].type, kDrawPolygon);
    EXPECT_TRUE(out[0].closed);
    EXPECT_EQ(out[0].fill, Rgba(1, 2, 3, 4));
    EXPECT_EQ(out[0].stroke, kClear);
    EXPECT_EQ(out[0].strokeWidth, 0.0f);
    // The outline hexagon (x0, z0, y1), (x0, z1, y1), (x0, z1, y0), (x1, z1, y0), (x1, z0, y0), (x1, z0, y1).
    EXPECT_EQ(out[0].points, (std::vector<PtF>{at(p, 0, 0, 40), at(p, 0, 60, 40), at(p, 0, 60, 0), at(p, 100, 60, 0),
                                               at(p, 100, 0, 0), at(p, 100, 0, 40)}));
    const int edges[9][6] = {
        {0, 0, 40, 0, 60, 40},   {100, 0, 40, 100, 60, 40}, {100, 0, 0, 100, 60, 0},
        {0, 0, 40, 100, 0, 40},  {0, 60, 40, 100, 60, 40},  {0, 60, 0, 100, 60, 0},
        {100, 0, 0, 100, 0, 40}, {100, 60, 0, 100, 60, 40}, {0, 60, 0, 0, 60, 40},
    };
    for (size_t i = 0; i < 9; ++i) {
        const DrawCommand& l = out[i + 1];
        const int* e = edges[i];
        EXPECT_EQ(l.type, kDrawLine) << i;
        EXPECT_FALSE(l.closed) << i;
        EXPECT_EQ(l.stroke, Rgba(5, 6, 7, 8)) << i;
        EXPECT_EQ(l.strokeWidth, 1.0f) << i;
        EXPECT_EQ(l.points, (std::vector<PtF>{at(p, e[0], e[1], e[2]), at(p, e[3], e[4], e[5])})) << i;
    }
}

// One unit of orientation 0 shows its label on the top face and its marks
// on the front face (second colour) and the side face (first colour);
// orientation 3 its label on the front face and its marks on the top face
// (first colour) and the side face (second colour).
TEST(DrawCargoBlock, OrientationDecidesLabelFaceAndMarks) {
    const Proj3d p = view();
    struct Case {
        uint8_t orientation;
        std::vector<std::vector<PtF>> marks;
        std::vector<Rgba> markColours;
        PtF label;
    };
    const Case cases[] = {
        {0,
         {{at(p, 100, 0, 0), at(p, 100, 60, 0), at(p, 100, 30, 40)},
          {at(p, 0, 60, 0), at(p, 100, 60, 0), at(p, 50, 60, 40)}},
         {kMark2, kMark1},
         at(p, 50, 30, 40)},
        {3,
         {{at(p, 100, 30, 40), at(p, 0, 60, 40), at(p, 0, 0, 40)},
          {at(p, 0, 60, 0), at(p, 0, 60, 40), at(p, 100, 60, 20)}},
         {kMark1, kMark2},
         at(p, 100, 30, 20)},
    };
    for (const Case& c : cases) {
        DrawCommands out;
        drawCargoBlock(out, p, block(Cuboid(0, 0, 0, 100, 60, 40), c.orientation, Xzy(1, 1, 1), u"A10"), kFace,
                       kMark1, kMark2, kGrid, 1.0f, 12);
        // Silhouette, two marks, one label, twelve grid lines.
        ASSERT_EQ(out.size(), 16u) << int{c.orientation};
        EXPECT_EQ(out[0].fill, kFace);
        EXPECT_EQ(out[0].points.size(), 6u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(out[1 + i].type, kDrawPolygon);
            EXPECT_EQ(out[1 + i].points, c.marks[i]) << int{c.orientation} << " mark " << i;
            EXPECT_EQ(out[1 + i].fill, c.markColours[i]) << int{c.orientation} << " mark " << i;
            EXPECT_EQ(out[1 + i].stroke, kClear);
        }
        EXPECT_EQ(out[3].type, kDrawText);
        EXPECT_EQ(out[3].content, u"A10");
        EXPECT_EQ(out[3].anchor, c.label);
        EXPECT_EQ(out[3].fontSize, 12);
        for (size_t i = 4; i < 16; ++i) {
            EXPECT_EQ(out[i].type, kDrawLine);
            EXPECT_EQ(out[i].stroke, kGrid);
        }
    }
}

TEST(DrawUnitGrid, EveryUnitBoundaryOnTheVisibleFaces) {
    const Proj3d p = view();
    DrawCommands out;
    // Three units along x, two along z, one high: 4 + 3 + 2 boundaries, two lines each.
    drawUnitGrid(out, p, block(Cuboid(0, 0, 0, 300, 200, 50), 0, Xzy(3, 2, 1), u""), kGrid, 1.0f);
    ASSERT_EQ(out.size(), 18u);
    EXPECT_EQ(out[2].points, (std::vector<PtF>{at(p, 100, 0, 50), at(p, 100, 200, 50)}));
    EXPECT_EQ(out[3].points, (std::vector<PtF>{at(p, 100, 200, 50), at(p, 100, 200, 0)}));
    EXPECT_EQ(out[10].points, (std::vector<PtF>{at(p, 0, 100, 50), at(p, 300, 100, 50)}));
    EXPECT_EQ(out[11].points, (std::vector<PtF>{at(p, 300, 100, 50), at(p, 300, 100, 0)}));
    EXPECT_EQ(out[14].points, (std::vector<PtF>{at(p, 300, 0, 0), at(p, 300, 200, 0)}));
    EXPECT_EQ(out[17].points, (std::vector<PtF>{at(p, 300, 200, 50), at(p, 0, 200, 50)}));
    // Zero counts leave the lines at i = 0 only.
    Viz3dCargo empty = block(Cuboid(0, 0, 0, 300, 200, 50), 0, Xzy(1, 1, 1), u"");
    empty.count = Xzy(0, 0, 0);
    DrawCommands zero;
    drawUnitGrid(zero, p, empty, kGrid, 1.0f);
    EXPECT_EQ(zero.size(), 6u);
}

// Labels of units whose face centre lies outside the piece are skipped;
// marks are clipped to the piece.
TEST(DrawUnitLabels, OnlyUnitsWhoseCentreIsOnThePiece) {
    const Proj3d p = view();
    const Viz3dCargo c = block(Cuboid(0, 0, 0, 200, 100, 50), 0, Xzy(2, 1, 1), u"B7");
    DrawCommands whole, half, empty;
    drawUnitLabels(whole, p, c, c.box, true, true, true, 12);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].anchor, at(p, 50, 50, 50));
    EXPECT_EQ(whole[1].anchor, at(p, 150, 50, 50));
    drawUnitLabels(half, p, c, Cuboid(0, 0, 0, 120, 100, 50), false, true, true, 12);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].anchor, at(p, 50, 50, 50));
    // The top face flag off: orientation 0 labels nothing.
    drawUnitLabels(empty, p, c, c.box, true, true, false, 12);
    EXPECT_TRUE(empty.empty());
    // An empty label gives no text.
    DrawCommands unlabelled;
    drawUnitLabels(unlabelled, p, block(c.box, 0, Xzy(2, 1, 1), u""), c.box, true, true, true, 12);
    EXPECT_TRUE(unlabelled.empty());
}

TEST(DrawOrientationMarks, TrianglesAreClippedToThePiece) {
    const Proj3d p = view();
    // Orientation 0, one unit 100 x 60 x 40: the side-face triangle (0, 0),
    // (100, 0), (50, 40) on z = 60, clipped to x <= 50, becomes (0, 0),
    // (50, 0), (50, 40) (x, y).
    const Viz3dCargo c = block(Cuboid(0, 0, 0, 100, 60, 40), 0, Xzy(1, 1, 1), u"");
    DrawCommands out;
    drawOrientationMarks(out, p, c, Cuboid(0, 0, 0, 50, 60, 40), false, true, false, kMark1, kMark2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].fill, kMark1);
    // The pass against x <= 50 enters at the clipped tip (50, 40), which is
    // also the next corner: it appears twice, as the method gives it.
    EXPECT_EQ(out[0].points,
              (std::vector<PtF>{at(p, 0, 60, 0), at(p, 50, 60, 0), at(p, 50, 60, 40), at(p, 50, 60, 40)}));
    // A piece that the unit's face does not reach strictly gets nothing.
    DrawCommands none;
    drawOrientationMarks(none, p, c, Cuboid(100, 0, 0, 150, 60, 40), false, true, false, kMark1, kMark2);
    EXPECT_TRUE(none.empty());
}

// A cut piece shows its visible faces and only the block's outer edges: no
// unit grid, no seams between pieces.
TEST(DrawViz3dScene, CutPiecesShowOnlyTheBlocksOuterEdges) {
    const Proj3d p = view();
    Viz3dDrawable a;
    a.box = Cuboid(0, 0, 0, 100, 100, 100);
    a.cargo = block(a.box, 0, Xzy(2, 2, 2), u"x");
    Viz3dDrawable b;
    b.box = Cuboid(50, 0, 0, 150, 100, 100);
    b.cargo = block(b.box, 0, Xzy(1, 1, 1), u"x");
    const Viz3dScene scene = sortViz3dDrawables({a, b}, 45, 25);
    DrawCommands out;
    drawViz3dScene(out, p, scene, Viz3dPalette::defaults());
    // Edges by hand: a's pieces (0..50 | 50..100 z 99..100 | 50..100 y
    // 99..100) give 5 + 5 + 3, b's one piece (100..150) gives 7.
    EXPECT_EQ(countType(out, kDrawLine), 20u);
    for (const DrawCommand& c : out) {
        if (c.type == kDrawLine) { EXPECT_EQ(c.stroke, kGrid); }
    }
    // The whole block a alone would draw its 2 x 2 x 2 grid: 18 lines.
    const Viz3dScene alone = sortViz3dDrawables({a}, 45, 25);
    DrawCommands whole;
    drawViz3dScene(whole, p, alone, Viz3dPalette::defaults());
    EXPECT_EQ(countType(whole, kDrawLine), 18u);
}

TEST(DrawViz3dScene, PaletteColoursWithoutArticleColours) {
    const Proj3d p = view();
    std::vector<Viz3dDrawable> ds(4);
    ds[0].box = Cuboid(0, 0, 0, 100, 100, 100);
    ds[0].cargo = block(ds[0].box, 0, Xzy(2, 1, 1), u"L");
    ds[1].box = Cuboid(0, 100, 0, 100, 150, 50);
    ds[1].kind = kViz3dDunnage;
    ds[2].box = Cuboid(100, 0, 0, 110, 100, 100);
    ds[2].kind = kViz3dHoneycomb;
    ds[3].box = Cuboid(0, 0, 200, 50, 50, 250);
    ds[3].kind = kViz3dCorner;
    const Viz3dScene scene = sortViz3dDrawables(ds, 45, 25);
    DrawCommands out;
    drawViz3dScene(out, p, scene, Viz3dPalette::defaults());
    size_t faces = 0, grid = 0;
    for (const DrawCommand& c : out) {
        if (c.type == kDrawPolygon && c.points.size() == 6) {
            EXPECT_TRUE(c.fill == kFace || c.fill == Rgba(245, 222, 179, 255) || c.fill == Rgba(176, 196, 222, 255) ||
                        c.fill == Rgba(240, 255, 255, 255));
            faces += c.fill == kFace ? 1 : 0;
        }
        if (c.type == kDrawLine) {
            EXPECT_TRUE(c.stroke == kGrid || c.stroke == Rgba(205, 133, 63, 255) ||
                        c.stroke == Rgba(70, 130, 180, 255) || c.stroke == Rgba(220, 38, 38, 255));
            grid += c.stroke == kGrid ? 1 : 0;
        }
    }
    EXPECT_EQ(faces, 1u);
    EXPECT_EQ(grid, 14u);  // (3 + 2 + 2) boundaries, two lines each
    // A stamped block uses its own colours.
    ds[0].cargo.fill = Rgba(1, 2, 3, 255);
    ds[0].cargo.edge = Rgba(4, 5, 6, 255);
    ds[0].cargo.hasColour = true;
    DrawCommands stamped;
    drawViz3dScene(stamped, p, sortViz3dDrawables(ds, 45, 25), Viz3dPalette::defaults());
    size_t own = 0;
    for (const DrawCommand& c : stamped) {
        EXPECT_NE(c.fill, kFace);
        EXPECT_NE(c.stroke, kGrid);
        own += c.type == kDrawLine && c.stroke == Rgba(4, 5, 6, 255) ? 1 : 0;
    }
    EXPECT_EQ(own, 14u);
}

class Viz3dLoadTest : public ::testing::Test {
protected:
    MastersScope masters_;
    WorldStateScope worldState_;
    BTopologyFixture world_ = makeBModelTestWorld();
};

// A load without blocks: the backdrop (silhouette and three far edges),
// the two corner pieces and the container outline.
TEST_F(Viz3dLoadTest, LoadWithoutBlocksDrawsBackdropCornersAndOutline) {
    CtrLoad load;
    const CtrSpec& spec = load.ctrSpec();
    const Proj3d p = Proj3d::fit(800, 600, spec.innerBox, 45, 25);
    const DrawCommands out = drawViz3dEmf(load.viewCache, p, load, true, 45, 25);
    ASSERT_EQ(out.size(), 4u + 20u + 10u);
    EXPECT_EQ(out[0].fill, Rgba(240, 255, 255, 255));
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(out[i].stroke, Rgba(220, 38, 38, 255));
    const auto outline = [&](const Cuboid& box) {
        const std::array<PtF, 6> o = p.outline(box);
        return std::vector<PtF>(o.begin(), o.end());
    };
    EXPECT_EQ(out[0].points, outline(spec.innerBox));
    EXPECT_EQ(out[4].points, outline(spec.topCornerBox(0)));
    EXPECT_EQ(out[14].points, outline(spec.topCornerBox(1)));
    EXPECT_EQ(out[24].fill, kClear);
    EXPECT_EQ(out[24].points, outline(spec.innerBox));
}

TEST_F(Viz3dLoadTest, AutoColourOffPaintsEveryCargoFaceAndGridInThePaletteColours) {
    theSettings.ui.qAutoColor.value = false;
    CtrLoad load;
    addDoubleBaseBlock(world_, load, 0, 0);
    addDoubleBaseBlock(world_, load, 1000, 1);
    const Proj3d p = Proj3d::fit(800, 600, load.ctrSpec().innerBox, 45, 25);
    const DrawCommands out = drawViz3dEmf(load.viewCache, p, load, true, 45, 25);
    size_t faces = 0, grid = 0;
    // Skip the backdrop (4 commands) and the outline (the last 10).
    for (size_t i = 4; i + 10 < out.size(); ++i) {
        const DrawCommand& c = out[i];
        if (c.type == kDrawPolygon && c.points.size() == 6 && c.fill != Rgba(240, 255, 255, 255)) {
            EXPECT_EQ(c.fill, kFace);
            ++faces;
        }
        if (c.type == kDrawLine && c.stroke != Rgba(220, 38, 38, 255)) {
            EXPECT_EQ(c.stroke, kGrid);
            ++grid;
        }
    }
    EXPECT_EQ(faces, 4u);  // four units
    EXPECT_GT(grid, 0u);
}

}  // namespace
