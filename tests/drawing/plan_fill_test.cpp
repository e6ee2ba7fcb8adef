#include "drawing/plan_fill.h"

#include <gtest/gtest.h>

#include "edit/gap_view.h"
#include "masterdata/dunnage_master.h"
#include "plan_page_fixture.h"

namespace {

class PlanFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        theDunnageMaster.clear();
        theDunnageMaster.entries = {{u"AB80", 800, 250}};
    }
    // A honeycomb stack of `count` panels along z in the box.
    static HoneycombPlacement stack(int32_t count, int x0, int z0, int y0, int x1, int z1, int y1) {
        return HoneycombPlacement{0, count, 2, Cuboid(x0, z0, y0, x1, z1, y1)};
    }
    ScopedRestore<DunnageMaster> dunnage_{theDunnageMaster};
    PlanPageScope page;
};

TEST_F(PlanFillTest, BoxesAreDrawnAndProtectedTwoUnitsBeyondTheirOutline) {
    for (const bool black : {false, true}) {
        theSettings.zxtEmf.qBlackLines.value = black;
        GapFillResult view;
        view.airBags[1] = {DunnagePlacement{0, 5, Cuboid(100, 200, 0, 150, 1000, 250)}};
        // Two panels of 20 along z: z 400..420 and 420..440.
        view.honeycombs[1] = {{stack(2, 300, 400, 0, 900, 440, 500)}};
        PlanCanvas& canvas = page.open(1200, 1200);
        canvas.drawDunnage(view);
        canvas.drawHoneycomb(view);
        // Plain page: x 100..150, z 200..1000 is {200, 100, 1000, 150}.
        ASSERT_EQ(canvas.protectedRects.size(), 3u);
        EXPECT_EQ(canvas.protectedRects[0], (PageRect{199, 99, 1001, 151}));
        EXPECT_EQ(canvas.protectedRects[1], (PageRect{399, 299, 421, 901}));
        EXPECT_EQ(canvas.protectedRects[2], (PageRect{419, 299, 441, 901}));
        const EmfScene s = page.finish();
        const auto rects = s.rectangles();
        ASSERT_EQ(rects.size(), 4u);  // the page, the bag, two panels
        EXPECT_EQ(rects[1]->rect.l, 201);
        EXPECT_EQ(rects[1]->rect.t, 101);
        EXPECT_EQ(rects[1]->brush.colour, 0xB3DEF5u);
        EXPECT_EQ(rects[1]->pen.colour, black ? 0u : 0x3F85CDu);
        EXPECT_EQ(rects[2]->brush.colour, 0xDEC4B0u);
        EXPECT_EQ(rects[2]->pen.colour, black ? 0u : 0xB48246u);
        EXPECT_EQ(rects[2]->pen.width, 2);
    }
}

TEST_F(PlanFillTest, WithoutAMetafileTheBoxesAreStillProtected) {
    PlanCanvas canvas(100, 100);
    canvas.transform = Proj2d(1.0f, Xz(0, 0), false);
    GapFillResult view;
    view.airBags[1] = {DunnagePlacement{0, 5, Cuboid(0, 0, 0, 10, 10, 10)}};
    canvas.drawDunnage(view);
    EXPECT_EQ(canvas.protectedRects.size(), 1u);
}

TEST_F(PlanFillTest, LabelOffsetsPreferStraightMovesThenNearThenUp) {
    // U 100 x 40, text 60 x 20: B = 20, C = 1, yr = 28.
    const std::vector<PagePoint> offsets = honeycombLabelOffsets(PageRect{0, 0, 100, 40}, 60, 20);
    EXPECT_EQ(offsets.size(), 41u * 57u);
    const std::vector<PagePoint> first = {{0, 0}, {0, -1}, {0, 1}, {0, -2}, {0, 2}};
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(offsets[i], first[i]) << i;
    // After every straight move (57 of them), the nearest sideways ones.
    EXPECT_EQ(offsets[57], (PagePoint{-1, 0}));
    EXPECT_EQ(offsets[58], (PagePoint{1, 0}));
    EXPECT_EQ(offsets[59], (PagePoint{-1, -1}));
    // B = 150 steps by 3 from 0 (150 mod 3 = 0).
    const std::vector<PagePoint> wide = honeycombLabelOffsets(PageRect{0, 0, 360, 10}, 60, 10);
    EXPECT_EQ(wide.size(), 101u * 17u);
    EXPECT_EQ(wide[17], (PagePoint{-3, 0}));
}

TEST_F(PlanFillTest, TouchingHoneycombStacksShareOneLabelBottomUp) {
    GapFillResult view;
    // Stacks 1 and 2 overlap on the page (x 300..600, z 400..440; x 300..600,
    // z 430..470; the upper one first in the list); stack 3 stands apart.
    view.honeycombs[1] = {{stack(3, 300, 430, 500, 600, 470, 1000), stack(2, 300, 400, 0, 600, 440, 500)},
                          {stack(4, 300, 2000, 0, 600, 2040, 500)}};
    PlanCanvas& canvas = page.open(3000, 1000);
    drawFillLabels(canvas, view, 24);
    const EmfScene s = page.finish();
    // Each label: eight white halo copies, then the text in steel blue.
    ASSERT_EQ(s.textsEqual(u"2+3 蜂窝块").size(), 9u);
    ASSERT_EQ(s.textsEqual(u"4 蜂窝块").size(), 9u);
    EXPECT_EQ(s.textsEqual(u"2+3 蜂窝块")[0]->colour, 0xFFFFFFu);
    EXPECT_EQ(s.textsEqual(u"2+3 蜂窝块")[8]->colour, 0xB48246u);
    EXPECT_EQ(canvas.labelRects.size(), 2u);
}

TEST_F(PlanFillTest, ACollidingLabelMovesUpFirst) {
    GapFillResult view;
    // One stack, page {401, 301, 439, 899} (x 300..900, z 400..440, less 1).
    view.honeycombs[1] = {{stack(5, 300, 400, 0, 900, 440, 500)}};
    // "5 蜂窝块": 5 units; fitted to the 38 wide cluster from 27 (24 < 30).
    PlanCanvas& canvas = page.open(1200, 1200);
    canvas.labelRects.push_back(PageRect{0, 560, 1200, 640});  // over the home position
    drawFillLabels(canvas, view, 24);
    ASSERT_EQ(canvas.labelRects.size(), 2u);
    const PageRect moved = canvas.labelRects[1];
    // Straight up (52 units) rather than down (53): the nearest box clear of
    // the taken band, in the same columns.
    EXPECT_EQ(moved.bottom, 560);
    EXPECT_EQ(moved.top, 535);
    PlanPageScope again;
    PlanCanvas& plain = again.open(1200, 1200);
    drawFillLabels(plain, view, 24);
    ASSERT_EQ(plain.labelRects.size(), 1u);
    EXPECT_EQ(plain.labelRects[0].left, moved.left);
    EXPECT_GT(plain.labelRects[0].top, moved.top);
}

TEST_F(PlanFillTest, DunnageNamesUseSize18WhateverTheFontSize) {
    GapFillResult view;
    view.airBags[1] = {DunnagePlacement{0, 5, Cuboid(0, 0, 0, 250, 800, 250)}};
    for (const int32_t fs : {24, 40}) {
        PlanCanvas& canvas = page.open(1000, 1000);
        drawFillLabels(canvas, view, fs);
        const EmfScene s = page.finish();
        ASSERT_EQ(s.textsEqual(u"AB80").size(), 1u);
        EXPECT_EQ(s.textsEqual(u"AB80")[0]->font.height, 20);  // T(18 x 1.15)
        EXPECT_EQ(s.textsEqual(u"AB80")[0]->colour, 0x3F85CDu);
    }
}

}  // namespace
