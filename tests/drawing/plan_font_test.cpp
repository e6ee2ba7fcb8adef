#include "drawing/plan_font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/account_profile.h"
#include "drawing/plan_canvas.h"
#include "support/emf_walk.h"
#include "support/scoped_state.h"

namespace {

class FixedMetrics : public ::testing::Test {
protected:
    void SetUp() override { setTextMetricsMode(TextMetricsMode::FixedRatio); }
    void TearDown() override { setTextMetricsMode(TextMetricsMode::FontFile); }
    ScopedRestore<AccountProfile> profile{theAccountProfile};
};

struct FitRow {
    const char* name;
    int32_t start, maxW, maxH;
    int32_t height, width;  // of the font that comes back
};

// Fixed ratio: a font of height h advances h / 2 per code unit (its width
// when condensed), its cell is h. The text has 10 units.
//  - 100 fits 200 at once.
//  - 100 > 80: condensed to T(0.8 x 10) = 8, 80 fits.
//  - 55: heights 20..16 condense to 7 or 6 (share 0.78) and stay too wide;
//    15 (70 wide, average 7) condenses by 55 / 70 to T(5.5) = 5: 50 fits.
//  - 20 at start 10 (floor 10): 50 is condensed by 0.78 to 3 and returned
//    though 30 is still too wide.
//  - height bound 14: floor 12; 14 is the first whose cell fits.
//  - start 3, width 1: average 1 cannot condense; the floor font comes back.
TEST_F(FixedMetrics, FitPlanFontTable) {
    const FitRow rows[] = {
        {"fits at start", 20, 200, 0, 20, 0},       {"condensed at start", 20, 80, 0, 20, 8},
        {"condensed lower", 20, 55, 0, 15, 5},      {"floor too wide", 10, 20, 0, 10, 3},
        {"height bound", 20, 0, 14, 14, 0},         {"nothing fits", 3, 1, 0, 3, 0},
        {"no bounds", 30, 0, 0, 30, 0},
    };
    for (const FitRow& r : rows) {
        PlanDc dc = createPlanEmf(100, 100);
        const uint32_t f = fitPlanFont(dc.get(), u"ABCDEFGHIJ", r.start, r.maxW, r.maxH, 0);
        const LogFontW* lf = dc->fontOf(f);
        ASSERT_NE(lf, nullptr) << r.name;
        EXPECT_EQ(lf->height, r.height) << r.name;
        EXPECT_EQ(lf->width, r.width) << r.name;
        EXPECT_EQ(lf->faceName, u"DengXian");
        EXPECT_TRUE(dc->deleteObject(f));
        EXPECT_EQ(dc->liveObjects(), 0u) << r.name;  // every tried font was deleted
    }
}

TEST_F(FixedMetrics, PlanFontFieldsAndForpWeight) {
    theAccountProfile.isForp = false;
    LogFontW f = planLogFont(18, 0, 900);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.orientation, 900);
    EXPECT_EQ(f.pitchAndFamily, 0x20);
    EXPECT_EQ(f.charSet, 1);
    theAccountProfile.isForp = true;
    EXPECT_EQ(planLogFont(18, 0, 0).weight, 700);
    EXPECT_EQ(makePlanFont(nullptr, 10, 0, 0), 0u);
}

TEST_F(FixedMetrics, TextRunsWidthSumsEachRunInItsFont) {
    PlanDc dc = createPlanEmf(100, 100);
    const uint32_t a = makePlanFont(dc.get(), 20, 0, 0);  // 10 per unit
    const uint32_t b = makePlanFont(dc.get(), 10, 0, 0);  // 5 per unit
    const uint32_t was = dc->selectedFont();
    EXPECT_EQ(textRunsWidth(dc.get(), {{u"AB", true}, {u"CDE", false}, {u"", true}}, a, b), 35u);
    EXPECT_EQ(dc->selectedFont(), was);
    EXPECT_EQ(textExtent(planLogFont(20, 0, 0), u"\u4E2D\u6587"), (TextSize{20, 20}));
}

TEST(PlanFontFile, TheBuildFoundThePinnedFontAndItLoads) {
    ASSERT_FALSE(planFontFilePath().empty());
    EXPECT_TRUE(std::filesystem::exists(planFontFilePath())) << planFontFilePath();
    EXPECT_TRUE(planFontFileLoads());
}

TEST(PlanFontFile, MeasuresGlyphsByTheirShapes) {
    ASSERT_EQ(textMetricsMode(), TextMetricsMode::FontFile);
    const LogFontW f = planLogFont(40, 0, 0);
    const TextSize wide = textExtent(f, u"WWWW");
    const TextSize thin = textExtent(f, u"iiii");
    EXPECT_EQ(wide.cy, 40);  // the cell is the font height
    EXPECT_GT(wide.cx, thin.cx);
    // A CJK glyph is about one em wide: more than a Latin letter, less than
    // the cell.
    const int32_t han = textExtent(f, u"\u4E2D").cx;
    EXPECT_GT(han, textExtent(f, u"a").cx);
    EXPECT_LE(han, 40);
    // Condensing narrows the text; a surrogate pair advances once.
    EXPECT_LT(textExtent(planLogFont(40, averageCharWidth(f) / 2, 0), u"WWWW").cx, wide.cx);
    const auto adv = textAdvances(f, u"a\U0001F600");
    ASSERT_EQ(adv.size(), 3u);
    EXPECT_EQ(adv[2], 0);
}

}  // namespace

namespace {

// Fixed ratio, height 20: 10 per code unit, cell 20. The rectangle is
// 100 wide (x 10..110) and 40 high (y 5..45).
TEST_F(FixedMetrics, DrawTextPlacesAndCutsOneLine) {
    const struct {
        const char* name;
        const char16_t* text;
        uint32_t flags;
        const char16_t* shown;
        int32_t x, y;
        bool clipped;
    } rows[] = {
        {"left top", u"ABCD", kDtSingleLine, u"ABCD", 10, 5, true},
        {"centred", u"ABCD", kDtCenter | kDtVCenter | kDtSingleLine | kDtNoClip, u"ABCD", 40, 15, false},
        {"right bottom", u"ABCD", kDtRight | kDtBottom | kDtSingleLine, u"ABCD", 70, 25, true},
        // 14 units (140) do not fit: 7 units and "..." are 100.
        {"end ellipsis", u"ABCDEFGHIJKLMN", kDtEndEllipsis | kDtSingleLine, u"ABCDEFG...", 10, 5, true},
        {"fits exactly", u"ABCDEFGHIJ", kDtEndEllipsis | kDtSingleLine, u"ABCDEFGHIJ", 10, 5, true},
        // A pair is never cut in half: "ABCDEF" + the pair would be 9 units.
        {"pair kept whole", u"ABCDEF\U0001F600GHIJ", kDtEndEllipsis, u"ABCDEF...", 10, 5, true},
    };
    for (const auto& r : rows) {
        PlanDc dc = createPlanEmf(200, 100);
        const uint32_t font = makePlanFont(dc.get(), 20, 0, 0);
        dc->selectObject(font);
        EXPECT_EQ(drawPlanTextInRect(dc.get(), PageRect{10, 5, 110, 45}, r.text, r.flags), r.shown) << r.name;
        dc->selectObject(kStockSystemFont);
        dc->deleteObject(font);
        const auto bytes = dc->finish();
        const EmfWalk w = walkEmf(bytes);
        ASSERT_TRUE(w.ok) << w.error;
        for (const auto& rec : w.records) {
            if (rec.type != kEmrExtTextOutW) continue;
            EXPECT_EQ(static_cast<int32_t>(emfU32(bytes, rec.offset + 36)), r.x) << r.name;
            EXPECT_EQ(static_cast<int32_t>(emfU32(bytes, rec.offset + 40)), r.y) << r.name;
            EXPECT_EQ(emfU32(bytes, rec.offset + 52), r.clipped ? 4u : 0u) << r.name;
        }
        EXPECT_EQ(w.count(kEmrExtTextOutW), 1u);
    }
    EXPECT_TRUE(drawPlanTextInRect(nullptr, PageRect{}, u"A", 0).empty());
}

}  // namespace
