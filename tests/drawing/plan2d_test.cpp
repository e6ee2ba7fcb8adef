#include "drawing/plan2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plan_page_fixture.h"
#include "edit/gap_view.h"
#include "masterdata/dunnage_master.h"
#include "plan_world.h"

namespace {

TEST(PlanScale, LabelsGoBeforeTheirTickOnlyToAvoidACrowd) {
    struct Case {
        const char* what;
        std::vector<int16_t> stops;
        float a, b, c;
        std::vector<float> centres;
    };
    const Case cases[] = {
        {"none", {}, 15, 40, 100, {}},
        // 11240 and 11246 are closer than b: the first label before its tick.
        {"a close pair", {11240, 11246}, 20, 40, 20000, {11220, 11266}},
        {"a crowd then a far stop", {0, 10, 20, 1000}, 15, 40, 500, {-15, 25, 65, 1015}},
        // Pushed forward to 165, then back under r_last + a = 125.
        {"the last centre is held", {100, 105, 110}, 15, 40, 0, {45, 85, 125}},
        {"the end limit c", {100, 200}, 15, 40, 150, {115, 215}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = placeScaleLabels(c.stops, c.a, c.b, c.c);
        ASSERT_EQ(got.size(), c.centres.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.centres[i]) << c.what << " " << i;
        for (size_t i = 1; i < got.size(); ++i) EXPECT_GE(got[i] - got[i - 1], c.b - 1e-3f) << c.what;
    }
}

TEST(PlanScale, FiguresUseTheSmallerFontSize) {
    // min (30, 24) = 24, K = 27; at 0.2 units per mm: a = 16.5 / 0.2,
    // b = 31 / 0.2, c = 12232 - 15 / 0.2.
    const ScaleFigures f = scaleFigures(24, 30, 0.2f, 12032);
    EXPECT_EQ(f.size, 24);
    EXPECT_FLOAT_EQ(f.a, 82.5f);
    EXPECT_FLOAT_EQ(f.b, 155.0f);
    EXPECT_FLOAT_EQ(f.c, 12157.0f);
    EXPECT_EQ(scaleFigures(24, 18, 0.2f, 12032).size, 18);
}

// The whole plan of a small load in the block-model container (12000 x
// 24000) on a 1015 x 2500 page: the portrait layout, the length running down
// the page with a 400 mm margin on each side.
class LoadPlanTest : public PlanWorldTest {
protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        theAccountProfile.version = u"V9.1";
        add(load, blockAt(singleBaseB(), 0, 0));
        add(load, blockAt(f.doubleBaseB(), 5000, 11000));
        add(load, blockAt(singleBaseB(), 11700, 23000));
        load.wallEdges0 = {0, 100, 11240, 11246};
        load.wallEdges1 = {23000, 23100};
    }
    EmfScene draw(bool lossMarks = false) {
        PlanCanvas& canvas = page.open(1015, 2500);
        drawLoadPlan2d(canvas, load, false, lossMarks, false);
        height = canvas.height;
        return page.finish();
    }
    CtrLoad load;
    PlanPageScope page;
    int32_t height = 0;
};

TEST_F(LoadPlanTest, TheFooterIsCentredNearThePageBottom) {
    const EmfScene s = draw();
    ASSERT_TRUE(s.walk.ok) << s.walk.error;
    EXPECT_EQ(height, 2500);
    const auto footer = s.textsEqual(u"V9.1");
    ASSERT_EQ(footer.size(), 1u);
    // Box {507 - 175, 2470, 507 + 175, 2490}; "V9.1" at 14 is 28 wide.
    EXPECT_EQ(footer[0]->x, 493);
    EXPECT_EQ(footer[0]->y, 2473);
    EXPECT_EQ(footer[0]->font.height, 14);
    EXPECT_EQ(footer[0]->colour, 0xDCDCDCu);
    EXPECT_FALSE(footer[0]->clipped);
    EXPECT_EQ(s.walk.objectsLeft, 0u);
}

TEST_F(LoadPlanTest, ScaleLabelsStayInTheSideMarginsAndApart) {
    const EmfScene s = draw();
    // x = 0 is page x (12000 + 400) x 1015 / 12800 = 983 (T), x = 12000 page x 31.
    std::vector<const SceneText*> left, right;
    for (const SceneText& t : s.texts) {
        if (t.colour != 0x808080) continue;
        ASSERT_TRUE(t.clipped);
        (t.clip.l >= 500 ? right : left).push_back(&t);
    }
    ASSERT_EQ(right.size(), 4u);  // the stops of the side x = 0
    ASSERT_EQ(left.size(), 2u);
    for (const SceneText* t : right) {
        EXPECT_GE(t->clip.l, 983);
        EXPECT_LE(t->clip.r, 1015);
    }
    for (const SceneText* t : left) {
        EXPECT_GE(t->clip.l, 0);
        EXPECT_LE(t->clip.r, 32);
    }
    // Centres at least b = (27 + 4) / ppm mm apart: 31 page units, less rounding.
    for (size_t i = 1; i < right.size(); ++i) {
        const int32_t c0 = (right[i - 1]->clip.t + right[i - 1]->clip.b) / 2;
        const int32_t c1 = (right[i]->clip.t + right[i]->clip.b) / 2;
        EXPECT_GE(c1 - c0, 30) << i;
    }
    // The label of 11240 lies before its tick, that of 11246 after its own.
    const float ky = 2500.0f / 24400.0f;
    const int32_t tick11240 = static_cast<int32_t>(std::lround((11240 + 200) * ky));
    const int32_t tick11246 = static_cast<int32_t>(std::lround((11246 + 200) * ky));
    EXPECT_LT(right[2]->clip.b, tick11240 + 1);
    EXPECT_GT(right[3]->clip.t, tick11246 - 1);
}

TEST_F(LoadPlanTest, BlackLinesMakeEveryOutlineBlackAndKeepTextColours) {
    for (const bool black : {false, true}) {
        theSettings.zxtEmf.qBlackLines.value = black;
        const EmfScene s = draw(true);
        ASSERT_TRUE(s.walk.ok) << s.walk.error;
        bool anyColoured = false;
        for (const ScenePen& p : s.pensCreated) anyColoured = anyColoured || p.colour != 0;
        EXPECT_EQ(anyColoured, !black);
        // The floor's outline pen is salmon without the switch.
        bool floorPen = false;
        for (const ScenePen& p : s.pensCreated) floorPen = floorPen || p.colour == 0x8080F0;
        EXPECT_EQ(floorPen, !black);
        // Fills and texts keep their colours.
        bool floorFill = false;
        for (const SceneShape* r : s.rectangles()) floorFill = floorFill || (!r->brush.null && r->brush.colour == 0xFFF8F8);
        EXPECT_TRUE(floorFill);
        bool grey = false, footer = false;
        for (const SceneText& t : s.texts) {
            grey = grey || t.colour == 0x808080;
            footer = footer || t.colour == 0xDCDCDC;
        }
        EXPECT_TRUE(grey);
        EXPECT_TRUE(footer);
        // Loss marks: a black diagonal-cross hatch.
        bool hatch = false;
        for (const SceneShape* r : s.rectangles())
            hatch = hatch || (r->brush.style == kBsHatched && r->brush.hatch == kHsDiagCross && r->brush.colour == 0);
        EXPECT_TRUE(hatch);
    }
}

TEST_F(LoadPlanTest, OnlyTheUnitLoadH7AndJ7FamiliesGetALengthScale) {
    struct Case {
        const char* what;
        bool unitLoad, h7, g7, j7, containerEdition;
        bool scale;
    };
    const Case cases[] = {
        {"unit load", true, false, false, false, false, true},
        {"H7", false, true, false, false, true, true},
        {"J7", false, false, false, true, false, true},
        {"G7, portrait page", false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        theAccountProfile.isUnitLoad = c.unitLoad;
        theAccountProfile.isH7 = c.h7;
        theAccountProfile.isG7 = c.g7;
        theAccountProfile.isJ7 = c.j7;
        theAccountProfile.isContainerEdition = c.containerEdition;
        const EmfScene s = draw();
        size_t scaleTexts = 0;
        for (const SceneText& t : s.texts) scaleTexts += t.colour == 0x808080 ? 1 : 0;
        EXPECT_EQ(scaleTexts, c.scale ? 6u : 0u) << c.what;
    }
}

TEST_F(LoadPlanTest, AccountForpDrawsBoldTextsAndRowNumbers) {
    theAccountProfile.isForp = true;
    theAccountProfile.plan2dSequenceNumbers = true;
    const EmfScene s = draw();
    ASSERT_FALSE(s.fontsCreated.empty());
    for (const SceneFont& f : s.fontsCreated) {
        EXPECT_EQ(f.weight, 700);
        EXPECT_EQ(f.face, u"DengXian");
    }
    // Rows of each side numbered from 1, in brown.
    size_t numbers = 0;
    for (const SceneText& t : s.texts)
        if (t.colour == 0x13458B) {
            ++numbers;
            EXPECT_EQ(t.font.height, 33);  // T((24 + 5) x 1.15)
        }
    EXPECT_GT(numbers, 0u);
    EXPECT_FALSE(s.textsEqual(u"1").empty());
}

TEST_F(LoadPlanTest, OtherAccountsUseRegularWeight) {
    const EmfScene s = draw();
    for (const SceneFont& f : s.fontsCreated) EXPECT_EQ(f.weight, 400);
    for (const SceneText& t : s.texts) EXPECT_NE(t.colour, 0x13458Bu);
}

TEST_F(LoadPlanTest, WithoutAMetafileNothingIsDrawnAndNothingFails) {
    PlanCanvas canvas(1015, 2500);
    drawLoadPlan2d(canvas, load, false, true, false);
    EXPECT_EQ(canvas.height, 2500);
    EXPECT_TRUE(canvas.labelRects.empty());
}

}  // namespace

namespace {

// A quav bridge at the door of the small block-model floor (1000 x 1200):
// on a 720 x 632 page both scales are 0.4 and 0.395, so the blocks (z
// 1100..1200) end 79 units above the page bottom and an air bag under one
// lower label sends that label and the upper one below the drawing.
class LoadPlanLeaderTest : public PlanWorldTest {
protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        f = makeSmallFloorTestWorld();
        theAccountProfile.isQuav = true;
        theAccountProfile.chineseUi = true;
        theAccountProfile.version = u"V9.1";
        theSettings.zxtEmf.fontSize2d.value = 10;
        theDunnageMaster.entries = {{u"AB", 800, 250}};
        add(load, blockAt(singleBaseB(), 0, 1100));
        add(load, blockAt(singleBaseB(), 400, 1100));
        add(load, blockAt(singleBaseB(), 200, 1100, 100));
    }
    CtrLoad load;
    PlanPageScope page;
};

TEST_F(LoadPlanLeaderTest, LeadersMakeThePage114UnitsTaller) {
    struct Case {
        const char* what;
        bool bag;
        int32_t height;
        size_t leaders;
    };
    const Case cases[] = {
        {"no fill material under a label", false, 632, 0},
        {"one label moved below the drawing", true, 746, 2},
    };
    for (const Case& c : cases) {
        GapFillResult view;
        if (c.bag) view.airBags[1] = {DunnagePlacement{0, 5, Cuboid(550, 1150, 0, 575, 1162, 250)}};
        PlanCanvas& canvas = page.open(720, 632);
        drawLoadPlan2d(canvas, load, false, false, true, &view);
        EXPECT_EQ(canvas.height, c.height) << c.what;
        const EmfScene s = page.finish();
        ASSERT_TRUE(s.walk.ok) << s.walk.error;
        EXPECT_EQ(s.walk.bounds[3], c.height - 1) << c.what;
        size_t polylines = 0;
        for (const SceneShape& sh : s.shapes) polylines += sh.type == kEmrPolyline16 ? 1 : 0;
        EXPECT_EQ(polylines, c.leaders) << c.what;
        // The footer sits 30 to 10 units above the bottom of the page it ends on.
        const auto footer = s.textsEqual(u"V9.1");
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0]->y, c.height - 30 + 3) << c.what;
        EXPECT_EQ(s.textsEqual(u"上 UTBASE;").size(), 1u) << c.what;
    }
}

}  // namespace
