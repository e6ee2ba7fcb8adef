#include "drawing/plan_labels.h"

#include <gtest/gtest.h>

#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "plan_page_fixture.h"

namespace {

using Runs = std::vector<LabelRun>;

TEST(PlanLabelRuns, FourDigitArticleCodesAreFlagged) {
    const std::set<WStr> codes = {u"1234", u"5678", u"0042"};
    struct Case {
        const char* what;
        WStr text;
        Runs runs;
    };
    const Case cases[] = {
        {"empty text", u"", {}},
        {"shorter than four", u"123", {{u"123", false}}},
        {"a code alone", u"1234", {{u"1234", true}}},
        {"code, blank, letters", u"1234 ABC", {{u"1234", true}, {u" ABC", false}}},
        {"five digits are no code", u"12345 ABC", {{u"12345 ABC", false}}},
        {"a digit before", u"01234", {{u"01234", false}}},
        {"two codes with text around", u"X1234Y5678", {{u"X", false}, {u"1234", true}, {u"Y", false}, {u"5678", true}}},
        {"leading zeros", u"ab-0042-cd", {{u"ab-", false}, {u"0042", true}, {u"-cd", false}}},
        {"digits no article ends in", u"9999 ABC", {{u"9999 ABC", false}}},
        {"letters are never a code", u"ABCD", {{u"ABCD", false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitLabelRuns(c.text, codes), c.runs) << c.what;
}

class ArticleCodesTest : public MastersTest {};

TEST_F(ArticleCodesTest, CodesAreTheLastFourCharactersOfNamesLongerThanThree) {
    useAccount(u"quav");
    for (const char16_t* name : {u"SOFA1234", u"ABC", u"X9999"}) theArtMaster.addCatalogArt(name, 100, 100, 100, 1000, 1000);
    const std::set<WStr> codes = articleDigitCodes();
    EXPECT_EQ(codes, (std::set<WStr>{u"1234", u"9999"}));
    EXPECT_EQ(splitLabelRuns(u"1234 ABC"), (Runs{{u"1234", true}, {u" ABC", false}}));
    EXPECT_EQ(splitLabelRuns(u" ABC"), (Runs{{u" ABC", false}}));
}

// Boxes on the plain transform: a floor Rect4 (x0, z0, x1, z1) is the page
// rectangle {z0, x0, z1, x1}. fs 24 gives the label height T(24 × 1.15) = 27.
class TextInBoxTest : public ::testing::Test {
protected:
    PlanPageScope page;
};

TEST_F(TextInBoxTest, BoxesOfFourUnitsOrLessStayEmpty) {
    struct Case {
        Rect4 box;
        bool drawn;
    };
    const Case cases[] = {
        {Rect4(0, 0, 100, 5), true},   // 5 wide
        {Rect4(0, 0, 100, 4), false},  // 4 wide
        {Rect4(0, 0, 5, 100), true},   // 5 high
        {Rect4(0, 0, 4, 100), false},  // 4 high
    };
    for (const Case& c : cases) {
        PlanCanvas& canvas = page.open(400, 400);
        canvas.drawTextInBox(c.box, u"A", 0, 24, false);
        EXPECT_EQ(canvas.labelRects.size(), c.drawn ? 1u : 0u);
        const EmfScene s = page.finish();
        ASSERT_TRUE(s.walk.ok) << s.walk.error;
        // A box 5 wide leaves 1 unit for the text: it is drawn, ended in an ellipsis.
        EXPECT_EQ(s.texts.size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(TextInBoxTest, UprightTextIsCentredAndRecordsOnlyItsArea) {
    PlanCanvas& canvas = page.open(400, 400);
    // Page box {0, 0, 200, 60}; R = {2, 2, 198, 58}. "ABCD" at 27: 4 x 13 = 52 wide.
    canvas.drawTextInBox(Rect4(0, 0, 60, 200), u"ABCD", 0x112233, 24, false);
    ASSERT_EQ(canvas.labelRects.size(), 1u);
    EXPECT_EQ(canvas.labelRects[0], (PageRect{74, 16, 126, 43}));
    const EmfScene s = page.finish();
    ASSERT_TRUE(s.walk.ok) << s.walk.error;
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].text, u"ABCD");
    EXPECT_EQ(s.texts[0].x, 74);
    EXPECT_EQ(s.texts[0].y, 16);
    EXPECT_EQ(s.texts[0].font.height, 27);
    EXPECT_EQ(s.texts[0].font.width, 0);
    EXPECT_EQ(s.texts[0].font.escapement, 0);
    EXPECT_EQ(s.texts[0].colour, 0x112233u);
    EXPECT_EQ(s.walk.objectsLeft, 0u);
}

TEST_F(TextInBoxTest, ALongTextShrinksCondensesThenEndsInAnEllipsis) {
    PlanCanvas& canvas = page.open(400, 400);
    // R = {2, 2, 98, 58}: 96 wide. 30 letters fit at no height; at the floor
    // 12 the font condenses to T(0.78 x 6) = 4 and 21 letters + "..." fit.
    const WStr text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
    canvas.drawTextInBox(Rect4(0, 0, 60, 100), text, 0, 24, false);
    const EmfScene s = page.finish();
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].text, text.substr(0, 21) + u"...");
    EXPECT_EQ(s.texts[0].font.height, 12);
    EXPECT_EQ(s.texts[0].font.width, 4);
    // The recorded area is the box's width at most.
    ASSERT_EQ(canvas.labelRects.size(), 1u);
    EXPECT_EQ(canvas.labelRects[0].left, 2);
    EXPECT_EQ(canvas.labelRects[0].right, 98);
}

TEST_F(TextInBoxTest, RotatedTextRunsUpwardClippedAndRecordsItsWholeBox) {
    PlanCanvas& canvas = page.open(400, 400);
    // Page box {0, 0, 60, 200} (tall); R = {2, 2, 58, 198}; "ABCD" at 27
    // fits the 196 x 56 turned box. Ascent 21, descent 6: x = 7 + 30 = 37.
    canvas.drawTextInBox(Rect4(0, 0, 200, 60), u"ABCD", 0, 24, true);
    ASSERT_EQ(canvas.labelRects.size(), 1u);
    EXPECT_EQ(canvas.labelRects[0], (PageRect{2, 2, 58, 198}));
    const EmfScene s = page.finish();
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0].font.escapement, 900);
    EXPECT_EQ(s.texts[0].font.height, 27);
    EXPECT_EQ(s.texts[0].x, 37);
    EXPECT_EQ(s.texts[0].y, 100);
    EXPECT_EQ(s.texts[0].align, kTaBaseline | kTaCenter);
    EXPECT_TRUE(s.texts[0].clipped);
    EXPECT_EQ(s.texts[0].clip.l, 2);
    EXPECT_EQ(s.texts[0].clip.b, 198);
}

class RichLabelTest : public MastersTest {
protected:
    void SetUp() override {
        theArtMaster.addCatalogArt(u"SOFA1234", 100, 100, 100, 1000, 1000);
    }
    PlanPageScope page;
};

// Page box {0, 0, 84, 60}: R = {2, 2, 82, 58}, 80 wide. "1234 ABC" at 27 is
// 104 wide; the code keeps 27 (52 wide) and " ABC" takes the largest height
// whose width 4 x (h / 2) leaves 28: 15.
TEST_F(RichLabelTest, QuavKeepsArticleCodesAtFullSize) {
    struct Case {
        const char* what;
        const char16_t* account;
        WStr text;
        std::vector<std::pair<WStr, int32_t>> drawn;  // text and font height, in order
    };
    const Case cases[] = {
        {"quav, code", u"quav", u"1234 ABC", {{u"1234", 27}, {u" ABC", 15}}},
        // Nine letters: plain fitting ends condensed at 23 (width T(0.808 x 11) = 8, 72 wide).
        {"quav, five digits", u"quav", u"12345 ABC", {{u"12345 ABC", 23}}},
        // Eight letters: condensed at 27 to T(0.78 x 13) = 10 is 80 wide.
        {"another account", u"h7", u"1234 ABC", {{u"1234 ABC", 27}}},
    };
    for (const Case& c : cases) {
        useAccount(c.account);
        PlanCanvas& canvas = page.open(400, 400);
        canvas.drawTextInBox(Rect4(0, 0, 60, 84), c.text, 0, 24, false);
        const EmfScene s = page.finish();
        ASSERT_TRUE(s.walk.ok) << s.walk.error;
        ASSERT_EQ(s.texts.size(), c.drawn.size()) << c.what;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(s.texts[i].text, c.drawn[i].first) << c.what;
            EXPECT_EQ(s.texts[i].font.height, c.drawn[i].second) << c.what;
        }
        EXPECT_EQ(s.walk.objectsLeft, 0u);
    }
}

TEST_F(RichLabelTest, RichLabelPlacesItsRunsSideBySide) {
    useAccount(u"quav");
    PlanCanvas& canvas = page.open(400, 400);
    canvas.drawTextInBox(Rect4(0, 0, 60, 84), u"1234 ABC", 0x0000FF, 24, false);
    // The runs span 80 = the box: from R.left; rows centred on the 27 cell.
    ASSERT_EQ(canvas.labelRects.size(), 1u);
    EXPECT_EQ(canvas.labelRects[0], (PageRect{2, 16, 82, 43}));
    const EmfScene s = page.finish();
    ASSERT_EQ(s.texts.size(), 2u);
    EXPECT_EQ(s.texts[0].x, 2);
    EXPECT_EQ(s.texts[0].y, 16);
    EXPECT_EQ(s.texts[1].x, 54);
    EXPECT_EQ(s.texts[1].y, 22);
    EXPECT_EQ(s.texts[1].colour, 0x0000FFu);
}

TEST_F(RichLabelTest, ALabelThatFitsOrIsTooTallIsNotRich) {
    useAccount(u"quav");
    PlanPageScope local;
    PlanCanvas& canvas = local.open(400, 400);
    const std::set<WStr> codes{u"1234"};
    // Fits: 104 <= 120.
    EXPECT_FALSE(drawRichLabel(canvas.dc.get(), PageRect{0, 0, 120, 40}, u"1234 ABC", 0, 27, codes).drawn);
    // Too tall: the 27 cell in a 20 high box.
    EXPECT_FALSE(drawRichLabel(canvas.dc.get(), PageRect{0, 0, 80, 20}, u"1234 ABC", 0, 27, codes).drawn);
    EXPECT_TRUE(drawRichLabel(canvas.dc.get(), PageRect{0, 0, 80, 40}, u"1234 ABC", 0, 27, codes).drawn);
}

}  // namespace
