/*
 * Checks how text bands are cut from a block rectangle, how layered block labels share rows, and
 * how the canvas draws block groups and upper outlines. rectBands is a pure function, compared
 * with whole expected vectors. Every drawing test opens a page through the page fixture, draws,
 * then finishes the page into a parsed scene whose rectangles, lines, texts and leftover objects
 * are checked. Settings switches are written before drawing because the drawing code reads them
 * while it draws.
 */
#include "drawing/plan_blocks.h"

#include <gtest/gtest.h>

#include "core/drawing_geometry.h"
#include "plan_page_fixture.h"
#include "plan_world.h"

namespace {

// The expected vectors put the first band at the high end and centre the set in the spare room.
// For example, "one centred" has x 10..210, which is 200 wide; one band of 130 leaves 70, half of
// which is 35, giving 45..175. A count of 0 yields an empty vector.
TEST(PlanBands, BandsAreCentredAndNumberedFromTheHighEnd) {
    // Each case gives a label for failure output, the rectangle, the band depth and count, the
    // axis to cut along (z when alongZ is set), and the expected bands in order.
    struct Case {
        const char* what;
        Rect4 r;
        int32_t depth, n;
        bool alongZ;
        std::vector<Rect4> bands;
    };
    const Case cases[] = {
        {"none", Rect4(0, 0, 300, 100), 134, 0, true, {}},
        // 2 x 134 = 268 fits 300: top = 300 - 16 = 284.
        {"two along x", Rect4(0, 0, 300, 100), 134, 2, false, {Rect4(150, 0, 284, 100), Rect4(16, 0, 150, 100)}},
        // 2 x 134 does not fit 100: two bands of 50.
        {"two along z, shrunk", Rect4(0, 0, 300, 100), 134, 2, true, {Rect4(0, 50, 300, 100), Rect4(0, 0, 300, 50)}},
        // Three of 33 in 100: top = 100 - 0 (1 left over, halved to 0).
        {"three equal", Rect4(0, 1000, 60, 1100), 200, 3, true,
         {Rect4(0, 1067, 60, 1100), Rect4(0, 1034, 60, 1067), Rect4(0, 1001, 60, 1034)}},
        {"one centred", Rect4(10, 0, 210, 50), 130, 1, false, {Rect4(45, 0, 175, 50)}},
    };
    // The vector is compared as a whole, so a wrong order, count or side fails the case, and
    // c.what names which case failed.
    for (const Case& c : cases) EXPECT_EQ(rectBands(c.r, c.depth, c.n, c.alongZ), c.bands) << c.what;
}

class LayeredLabelsTest : public ::testing::Test {
protected:
    // The six numbers are passed to Cuboid in x, z, y order, so y0..y1 is the height. single
    // defaults to true; one rejection case clears it.
    static ZxtLabel entry(const WStr& text, int x0, int z0, int y0, int x1, int z1, int y1, bool single = true) {
        ZxtLabel l;
        l.text = text;
        l.box = Cuboid(x0, z0, y0, x1, z1, y1);
        l.single = single;
        return l;
    }
    // Each test opens this page with open(width, height) and reads the result with finish(); the
    // rejection test reuses it once per case.
    PlanPageScope page;
};

// The block x 0..300, z 0..200 is the page rectangle {0, 0, 200, 300}; its
// bottom layer holds two units side by side (z 0..100 and 100..200), the
// layer above one. Rows: the lower layer 150..300, the upper 0..150.
TEST_F(LayeredLabelsTest, TwoLayersDrawThreeTextsInTwoRows) {
    // The page is 400 by 400, which holds the 300 tall block.
    PlanCanvas& canvas = page.open(400, 400);
    // A and B fill the bottom layer at heights 0..100, side by side in z, and C spans the whole
    // block at heights 100..200.
    const std::vector<ZxtLabel> entries = {entry(u"A;", 0, 0, 0, 300, 100, 100), entry(u"B;", 0, 100, 0, 300, 200, 100),
                                           entry(u"C;", 0, 0, 100, 300, 200, 200)};
    // Bands 20 units high: u = 16, below the 27 label height.
    const std::vector<Rect4> bands = {Rect4(0, 0, 20, 200)};
    // The last two arguments are the text colour and the font height of 27. A true result means
    // the layered layout applied and was drawn.
    ASSERT_TRUE(layeredBlockLabels(canvas, entries, Rect4(0, 0, 300, 200), bands, 0x000000, 27));
    // Row keys ascending: the upper layer's text {87, 61, 113, 88}, then the
    // union of the two lower texts {37, 211, 63, 238} and {137, 211, 163, 238}.
    ASSERT_EQ(canvas.labelRects.size(), 2u);
    // labelRects holds one rectangle per row, in row order rather than entry order.
    EXPECT_EQ(canvas.labelRects[0], (PageRect{87, 61, 113, 88}));
    // The lower row is a single rectangle from 37 to 163, covering both texts and the gap between
    // them.
    EXPECT_EQ(canvas.labelRects[1], (PageRect{37, 211, 163, 238}));
    // The scene keeps texts in entry order (A, B, C), while labelRects follow the row keys.
    const EmfScene s = page.finish();
    ASSERT_TRUE(s.walk.ok) << s.walk.error;
    ASSERT_EQ(s.texts.size(), 3u);
    EXPECT_EQ(s.texts[0].text, u"A;");
    EXPECT_EQ(s.texts[0].x, 37);
    EXPECT_EQ(s.texts[0].y, 211);
    EXPECT_EQ(s.texts[1].x, 137);
    EXPECT_EQ(s.texts[2].text, u"C;");
    EXPECT_EQ(s.texts[2].x, 87);
    EXPECT_EQ(s.texts[2].y, 61);
    for (const SceneText& t : s.texts) EXPECT_EQ(t.font.height, 27);
    // The two rows are filled white without an outline before the texts.
    size_t whiteFills = 0;
    // The rows have a null pen and a white brush. Testing rect.l != 0 leaves out the white page,
    // which starts at 0, while the rows start at 37 and 87.
    for (const SceneShape* r : s.rectangles())
        if (r->pen.null && !r->brush.null && r->brush.colour == 0xFFFFFF && r->rect.l != 0) ++whiteFills;
    EXPECT_EQ(whiteFills, 2u);
    // Zero objects left means every pen, brush and font made for the drawing was deleted again.
    EXPECT_EQ(s.walk.objectsLeft, 0u);
}

// Each case breaks exactly one condition of the layout. A rejected layout must return false and
// leave both labelRects and the metafile text free.
TEST_F(LayeredLabelsTest, TheLayoutDoesNotApplyAndDrawsNothing) {
    // These 20-unit bands are the same as in the passing test, so only the entries differ between
    // those cases.
    const std::vector<Rect4> narrow = {Rect4(0, 0, 20, 200)};
    struct Case {
        const char* what;
        std::vector<ZxtLabel> entries;
        std::vector<Rect4> bands;
    };
    // The last case reuses the passing entries and only widens the band to 31, so band height
    // alone causes that rejection.
    const Case cases[] = {
        {"an entry names several units",
         {entry(u"A;", 0, 0, 0, 300, 100, 100), entry(u"B;", 0, 100, 0, 300, 200, 100),
          entry(u"C;", 0, 0, 100, 300, 200, 200, false)},
         narrow},
        {"a unit outside the block",
         {entry(u"A;", 0, 0, 0, 300, 100, 100), entry(u"B;", 0, 100, 0, 300, 250, 100),
          entry(u"C;", 0, 0, 100, 300, 200, 200)},
         narrow},
        {"a gap in height between the layers",
         {entry(u"A;", 0, 0, 0, 300, 100, 100), entry(u"B;", 0, 100, 0, 300, 200, 100),
          entry(u"C;", 0, 0, 150, 300, 200, 250)},
         narrow},
        {"every layer holds one unit",
         {entry(u"A;", 0, 0, 0, 300, 200, 100), entry(u"C;", 0, 0, 100, 300, 200, 200)}, narrow},
        {"units of a layer overlap on the page",
         {entry(u"A;", 0, 0, 0, 300, 120, 100), entry(u"B;", 0, 100, 0, 300, 200, 100),
          entry(u"C;", 0, 0, 100, 300, 200, 200)},
         narrow},
        {"the standard bands are as tall as the font",
         {entry(u"A;", 0, 0, 0, 300, 100, 100), entry(u"B;", 0, 100, 0, 300, 200, 100),
          entry(u"C;", 0, 0, 100, 300, 200, 200)},
         {Rect4(0, 0, 31, 200)}},
    };
    for (const Case& c : cases) {
        // A fresh page is opened and finished inside each iteration, so no case sees another
        // case's labels.
        PlanCanvas& canvas = page.open(400, 400);
        EXPECT_FALSE(layeredBlockLabels(canvas, c.entries, Rect4(0, 0, 300, 200), c.bands, 0, 27)) << c.what;
        EXPECT_TRUE(canvas.labelRects.empty()) << c.what;
        const EmfScene s = page.finish();
        EXPECT_TRUE(s.texts.empty()) << c.what;
    }
}

// PlanWorldTest supplies add, blockAt and the base shapes used below. openOn stores a pointer to
// the load in the canvas, so the load must stay alive until the page is finished, as each test
// body ensures.
class DrawGroupTest : public PlanWorldTest {
protected:
    PlanCanvas& openOn(CtrLoad& load) {
        PlanCanvas& c = page.open(600, 600);
        c.load = &load;
        return c;
    }
    PlanPageScope page;
};

// Two blocks are compared: a floor block at y 0 and an upper block at y 100. The upper one gets a
// paler pen, a null brush and grey text. The black-lines switch turns only the pen black. The
// orientation-words switch drops the five flap lines.
TEST_F(DrawGroupTest, FloorAndUpperBlocksOutlinesAndTexts) {
    struct Case {
        const char* what;
        int16_t y;
        bool black, orientText;
        uint32_t pen;
        bool hollow;
        size_t flapLines;
        uint32_t textColour;
    };
    const Case cases[] = {
        {"floor block", 0, false, false, 0x908070, false, 5, 0x000000},
        {"upper block is hollow", 100, false, false, 0xC3B9B0, true, 5, 0x808080},
        {"black lines", 0, true, false, 0x000000, false, 5, 0x000000},
        {"upper, black lines, texts stay grey", 100, true, false, 0x000000, true, 5, 0x808080},
        {"orientation words: no flap lines", 0, false, true, 0x908070, false, 0, 0x000000},
    };
    for (const Case& c : cases) {
        // Both switches are set on the global settings before the load is built and drawn.
        theSettings.zxtEmf.qBlackLines.value = c.black;
        theSettings.zxtEmf.qUnitOrientText.value = c.orientText;
        CtrLoad load;
        const uint32_t id = add(load, blockAt(singleBaseB(), 0, 0, c.y));
        PlanCanvas& canvas = openOn(load);
        // Mode 0 draws both outline and texts (see the modes test). 24 is the font size.
        canvas.drawGroup({id}, false, 24, 0);
        const EmfScene s = page.finish();
        ASSERT_TRUE(s.walk.ok) << s.walk.error;
        std::vector<const SceneShape*> blocks;
        // Only rectangles with a pen count as blocks; the white page and text fills are drawn
        // without one.
        for (const SceneShape* r : s.rectangles())
            if (!r->pen.null) blocks.push_back(r);
        ASSERT_EQ(blocks.size(), 1u) << c.what;
        // x 0..300, z 0..100 is the page {0, 0, 100, 300}, drawn 1 unit inside.
        EXPECT_EQ(blocks[0]->rect.l, 1) << c.what;
        EXPECT_EQ(blocks[0]->rect.t, 1) << c.what;
        EXPECT_EQ(blocks[0]->rect.r, 99) << c.what;
        EXPECT_EQ(blocks[0]->rect.b, 299) << c.what;
        EXPECT_EQ(blocks[0]->pen.colour, c.pen) << c.what;
        EXPECT_EQ(blocks[0]->pen.width, 2) << c.what;
        EXPECT_EQ(blocks[0]->brush.null, c.hollow) << c.what;
        if (!c.hollow) {
            EXPECT_EQ(blocks[0]->brush.colour, 0xFFFFFFu) << c.what;
        }
        size_t lines = 0;
        // Every LineTo must use the block's pen colour, so the flap lines follow the black-lines
        // switch too.
        for (const SceneShape& sh : s.shapes)
            if (sh.type == kEmrLineTo) {
                ++lines;
                EXPECT_EQ(sh.pen.colour, c.pen) << c.what;
            }
        EXPECT_EQ(lines, c.flapLines) << c.what;
        ASSERT_FALSE(s.texts.empty()) << c.what;
        for (const SceneText& t : s.texts) EXPECT_EQ(t.colour, c.textColour) << c.what;
        EXPECT_EQ(s.walk.objectsLeft, 0u);
    }
}

TEST_F(DrawGroupTest, ModesDrawOutlineTextsOrBoth) {
    CtrLoad load;
    const uint32_t id = add(load, blockAt(singleBaseB(), 0, 0));
    // Each mode maps to the number of outlined rectangles and whether any text appears: 0 gives
    // both, 1 gives the outline only, 2 gives the texts only.
    const std::pair<int, std::pair<size_t, bool>> cases[] = {{0, {1, true}}, {1, {1, false}}, {2, {0, true}}};
    for (const auto& [mode, expected] : cases) {
        PlanCanvas& canvas = openOn(load);
        canvas.drawGroup({id}, false, 24, mode);
        const EmfScene s = page.finish();
        size_t outlined = 0;
        for (const SceneShape* r : s.rectangles()) outlined += r->pen.null ? 0 : 1;
        EXPECT_EQ(outlined, expected.first) << mode;
        EXPECT_EQ(!s.texts.empty(), expected.second) << mode;
    }
}

// An id that is absent from the load's block map ends drawGroup with the map lookup's
// std::out_of_range. FAIL is reached only if nothing is thrown.
TEST_F(DrawGroupTest, AMissingBlockIdRaisesTheMapError) {
    CtrLoad load;
    PlanCanvas& canvas = openOn(load);
    try {
        canvas.drawGroup({12345678}, false, 24, 0);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

// UTBASE on UTBASE, 300 along x and 100 along z: on the plain page 100 wide
// and 300 tall. Two label lines; bands of T(24 x 5.6) = 134 mm.
TEST_F(DrawGroupTest, TallBlocksTurnTheirTextWhenEnabled) {
    // Both values of the rotate switch are drawn from the same block, so only the switch differs
    // between the passes.
    for (const bool rotate : {false, true}) {
        theSettings.zxtEmf.qRotateTallBaText.value = rotate;
        CtrLoad load;
        const uint32_t id = add(load, blockAt(f.doubleBaseB(), 0, 0));
        PlanCanvas& canvas = openOn(load);
        canvas.drawGroup({id}, false, 24, 0);
        const EmfScene s = page.finish();
        ASSERT_EQ(s.texts.size(), 2u) << rotate;
        if (rotate) {
            // Two bands of 50 mm side by side: page x 50..100 (the first line)
            // and 0..50; each text on its band's centre line, turned.
            for (const SceneText& t : s.texts) {
                // An escapement of 900 means the text is turned a quarter turn, since LOGFONT
                // escapement is given in tenths of a degree.
                EXPECT_EQ(t.font.escapement, 900);
                // 150 is the middle of the block's 0..300 page height.
                EXPECT_EQ(t.y, 150);
            }
            EXPECT_EQ(s.texts[0].x, 82);
            EXPECT_EQ(s.texts[1].x, 32);
        } else {
            // Bands x 150..284 (the first line, lower on the page) and 16..150.
            for (const SceneText& t : s.texts) EXPECT_EQ(t.font.escapement, 0);
            // Unturned, both lines share one x. The first line sits below the page middle (in band
            // 150..284) and the second above it.
            EXPECT_EQ(s.texts[0].x, s.texts[1].x);
            EXPECT_GT(s.texts[0].y, 150);
            EXPECT_LT(s.texts[1].y, 150);
        }
    }
}

// drawUpperOutlines scans the whole load, not a group. Blocks whose ids are in the set are
// skipped. An upper outline is hollow, 2 wide and pale grey, and the black-lines switch turns it
// black.
TEST_F(DrawGroupTest, OnlyUnitBoxesAboveTheFloorGetUpperOutlines) {
    struct Case {
        const char* what;
        bool skip, black;
        size_t outlines;
        uint32_t colour;
    };
    const Case cases[] = {
        {"the upper unit", false, false, 1, 0xD3D3D3},
        {"skipped block", true, false, 0, 0},
        {"black lines", false, true, 1, 0x000000},
    };
    for (const Case& c : cases) {
        theSettings.zxtEmf.qBlackLines.value = c.black;
        CtrLoad load;
        const uint32_t id = add(load, blockAt(f.doubleBaseB(), 0, 0));
        PlanCanvas& canvas = openOn(load);
        canvas.drawUpperOutlines(load, c.skip ? std::set<uint32_t>{id} : std::set<uint32_t>{});
        const EmfScene s = page.finish();
        // The rectangle count is reduced by one for the page before it is compared, so an outline
        // count of 0 leaves only the page.
        ASSERT_EQ(s.rectangles().size() - 1, c.outlines) << c.what;  // the white page is the first
        if (c.outlines == 1) {
            const SceneShape& r = *s.rectangles().back();
            EXPECT_TRUE(r.brush.null) << c.what;
            EXPECT_EQ(r.pen.colour, c.colour) << c.what;
            EXPECT_EQ(r.pen.width, 2) << c.what;
            EXPECT_EQ(r.rect.l, 1) << c.what;
            EXPECT_EQ(r.rect.b, 299) << c.what;
        }
    }
}

}  // namespace
