#include "drawing/plan_bridges.h"

#include <gtest/gtest.h>

#include "edit/gap_view.h"
#include "plan_page_fixture.h"
#include "plan_world.h"

namespace {

// A bridge at the door end of the block-model container: two floor UTBASE
// blocks (x 0..300 and x 400..700, z 23750..23850) and one on top of both
// (x 200..500). The page maps (x, z) to (800 - x, z - 23500), so the lower
// blocks are the page rectangles {500, 250, 800, 350} and {100, 250, 400,
// 350}, the upper one {300, 250, 600, 350}; the callout rows 250..300 and
// 300..350. The units' labels read "UTBASE;", the raised one "^UTBASE^;".
class BridgeTest : public PlanWorldTest {
protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        theAccountProfile.isQuav = true;
        theAccountProfile.chineseUi = true;
    }
    // The bridge's three block ids (lower 0, lower 1, upper), shifted by dx.
    std::array<uint32_t, 3> bridge(CtrLoad& load, int16_t dx = 0, int16_t secondX = 400) {
        const uint32_t a = add(load, blockAt(singleBaseB(), dx, 23750));
        const uint32_t b = add(load, blockAt(singleBaseB(), static_cast<int16_t>(dx + secondX), 23750));
        const uint32_t u = add(load, blockAt(singleBaseB(), static_cast<int16_t>(dx + 200), 23750, 100));
        return {a, b, u};
    }
    PlanCanvas& openOn(CtrLoad& load) {
        PlanCanvas& c = page.open(900, 400);
        c.transform = Proj2d(1.0f, Xz(800, 23500), true);
        c.load = &load;
        return c;
    }
    PlanPageScope page;
};

TEST_F(BridgeTest, TheCalloutPutsTheLowerLabelsSideBySideUnderTheUpperOne) {
    struct Case {
        const char* what;
        bool chinese;
        WStr upper;
        PageRect upperBox;
    };
    const Case cases[] = {
        // "上 UTBASE;" 9 units of 13: centred in {302, 252, 598, 298}.
        {"Chinese", true, u"上 UTBASE;", PageRect{389, 259, 510, 290}},
        {"English", false, u"Upper UTBASE;", PageRect{363, 259, 536, 290}},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        CtrLoad load;
        const auto ids = bridge(load);
        PlanCanvas& canvas = openOn(load);
        const std::vector<Callout> callouts = bridgeCallouts(canvas, baZxtGroups(load.baMap), false, 24);
        ASSERT_EQ(callouts.size(), 1u) << c.what;
        const Callout& k = callouts[0];
        EXPECT_EQ(k.fontHeight, 27);
        EXPECT_EQ(k.labels[0].block, ids[0]);
        EXPECT_EQ(k.labels[1].block, ids[1]);
        EXPECT_EQ(k.labels[2].block, ids[2]);
        EXPECT_EQ(k.labels[0].text, u"UTBASE;");
        EXPECT_EQ(k.labels[2].text, c.upper);
        // "UTBASE;" (91 wide) centred in {502, 302, 798, 348} and {102, 302, 398, 348}, grown by 2.
        EXPECT_EQ(k.labels[0].box, (PageRect{602, 309, 697, 340}));
        EXPECT_EQ(k.labels[1].box, (PageRect{202, 309, 297, 340}));
        EXPECT_EQ(k.labels[2].box, c.upperBox);
        EXPECT_TRUE(k.leaders.empty());
    }
}

TEST_F(BridgeTest, NoCalloutWhenItCannotBeLaidOut) {
    struct Case {
        const char* what;
        bool quav;
        int16_t secondX;
        int32_t fs;
    };
    const Case cases[] = {
        {"another account", false, 400, 24},
        // x 0..300 and 250..550 overlap on the page; the upper block x 200..500 rests on both.
        {"lower blocks overlap in page x", true, 250, 24},
        // Heights 69 down to 60 are all taller than the 46 high boxes.
        {"texts fit at no height", true, 400, 60},
    };
    for (const Case& c : cases) {
        theAccountProfile.isQuav = c.quav;
        CtrLoad load;
        bridge(load, 0, c.secondX);
        PlanCanvas& canvas = openOn(load);
        EXPECT_TRUE(bridgeCallouts(canvas, baZxtGroups(load.baMap), false, c.fs).empty()) << c.what;
    }
}

TEST_F(BridgeTest, ACalloutOverAFillMaterialMovesBelowTheDrawingWithLeaders) {
    CtrLoad load;
    bridge(load);
    PlanCanvas& canvas = openOn(load);
    std::vector<Callout> callouts = bridgeCallouts(canvas, baZxtGroups(load.baMap), false, 24);
    ASSERT_EQ(callouts.size(), 1u);
    GapFillResult view;
    // An air bag under the second lower label: page {240, 310, 250, 320}.
    view.airBags[1] = {DunnagePlacement{0, 5, Cuboid(550, 23810, 0, 560, 23820, 250)}};
    relocateCallouts(canvas, callouts, view);
    ASSERT_EQ(callouts.size(), 1u);
    const Callout& k = callouts[0];
    // Page 400 high: labels down to g = 397, leaders across at f = 389.
    EXPECT_EQ(k.labels[0].box, (PageRect{602, 309, 697, 340}));
    EXPECT_EQ(k.labels[1].box, (PageRect{202, 397, 297, 428}));
    EXPECT_EQ(k.labels[2].box, (PageRect{389, 397, 510, 428}));
    ASSERT_EQ(k.leaders.size(), 2u);
    // The moved lower label: the widest free gap of 104..396 between the
    // grown blocks is 104..297, centre 200; the upper one: 403..497.
    EXPECT_EQ(k.leaders[0], (std::array<PagePoint, 4>{PagePoint{200, 348}, {200, 389}, {249, 389}, {249, 397}}));
    EXPECT_EQ(k.leaders[1], (std::array<PagePoint, 4>{PagePoint{450, 345}, {450, 389}, {449, 389}, {449, 397}}));
}

TEST_F(BridgeTest, CalloutsOverFillMaterialsAreDroppedUnlessOneCanMove) {
    struct Case {
        const char* what;
        std::vector<Cuboid> bags;
        bool twoBridges;
        size_t kept;
    };
    const Case cases[] = {
        {"no fill near", {Cuboid(5000, 100, 0, 5100, 200, 250)}, false, 1},
        // Both lower labels covered.
        {"two labels of one callout hit",
         {Cuboid(550, 23810, 0, 560, 23820, 250), Cuboid(150, 23810, 0, 160, 23820, 250)}, false, 0},
        // The upper label covered: page {440, 260, 450, 270}.
        {"the upper label hit", {Cuboid(350, 23760, 0, 360, 23770, 250)}, false, 0},
        // One bag under each bridge's second lower label: two hits drop both.
        {"two callouts hit",
         {Cuboid(550, 23810, 0, 560, 23820, 250), Cuboid(2550, 23810, 0, 2560, 23820, 250)}, true, 0},
        {"two callouts, none hit", {}, true, 2},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        bridge(load);
        if (c.twoBridges) bridge(load, 2000);
        PlanCanvas& canvas = openOn(load);
        std::vector<Callout> callouts = bridgeCallouts(canvas, baZxtGroups(load.baMap), false, 24);
        ASSERT_EQ(callouts.size(), c.twoBridges ? 2u : 1u) << c.what;
        GapFillResult view;
        for (const Cuboid& bag : c.bags) view.airBags[1].push_back(DunnagePlacement{0, 5, bag});
        relocateCallouts(canvas, callouts, view);
        EXPECT_EQ(callouts.size(), c.kept) << c.what;
    }
}

TEST_F(BridgeTest, TheCalloutDrawsBlocksLeadersAndWhiteLabelBoxes) {
    CtrLoad load;
    bridge(load);
    PlanCanvas& canvas = openOn(load);
    std::vector<Callout> callouts = bridgeCallouts(canvas, baZxtGroups(load.baMap), false, 24);
    GapFillResult view;
    view.airBags[1] = {DunnagePlacement{0, 5, Cuboid(550, 23810, 0, 560, 23820, 250)}};
    relocateCallouts(canvas, callouts, view);
    ASSERT_EQ(callouts.size(), 1u);
    canvas.drawBridgeBlocks(callouts[0]);
    canvas.drawCallout(callouts[0]);
    EXPECT_EQ(canvas.labelRects.size(), 3u);
    const EmfScene s = page.finish();
    ASSERT_TRUE(s.walk.ok) << s.walk.error;
    size_t dashed = 0, polylines = 0, dots = 0;
    for (const SceneShape& sh : s.shapes) {
        if (sh.type == kEmrRectangle && (sh.pen.style & 0xF) == kPsDash) {
            ++dashed;
            EXPECT_TRUE(sh.brush.null);
            // The upper block {300, 250, 600, 350} less 1, then 3.
            EXPECT_EQ(sh.rect.l, 304);
            EXPECT_EQ(sh.rect.r, 596);
        }
        if (sh.type == kEmrPolyline16) {
            ++polylines;
            EXPECT_EQ(sh.points.size(), 4u);
        }
        if (sh.type == kEmrEllipse) ++dots;
    }
    EXPECT_EQ(dashed, 1u);
    EXPECT_EQ(polylines, 2u);
    EXPECT_EQ(dots, 2u);
    ASSERT_EQ(s.textsEqual(u"UTBASE;").size(), 2u);
    // Each text 2 in from its box's top left.
    EXPECT_EQ(s.textsEqual(u"上 UTBASE;")[0]->x, 391);
    EXPECT_EQ(s.textsEqual(u"上 UTBASE;")[0]->y, 399);
    EXPECT_EQ(s.walk.objectsLeft, 0u);
}

}  // namespace
