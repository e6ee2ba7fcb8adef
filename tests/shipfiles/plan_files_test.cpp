// The load-plan drawing files of a shipment: their names, page sizes and
// which of them a run draws; the file stem; the z stops and rows of a load.
#include "shipfiles/plan_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/plan_page_fixture.h"
#include "drawing/plan_world.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "orders/page_id.h"
#include "shipment/shipment.h"
#include "support/scoped_state.h"

namespace {

// Each case carries a label that is printed when it fails. Worked numbers from the table:
// "../../etc/x" first becomes ".._.._etc_x", and trimming the leading dots leaves "_.._etc_x". A
// text that trims to nothing, such as " .. . " or "", falls back to "shipment".
TEST(SafeFileStem, ReplacesUnsafeCharactersAndTrimsBothEnds) {
    struct Case {
        const char* what;
        WStr text;
        WStr stem;
    };
    const Case cases[] = {
        {"a plain name", u"装箱单 0305", u"装箱单 0305"},
        {"colon, asterisk and bar", u"A:B*C|D", u"A_B_C_D"},
        {"the rest of the set", u"a\"b<c>d?e\\f/g", u"a_b_c_d_e_f_g"},
        {"control characters", WStr(u"x\u0001y\u001Fz"), u"x_y_z"},
        // A tab is a control character first: it becomes "_" before the trim.
        {"a leading tab", u"\tname", u"_name"},
        {"blanks and dots at both ends", u" . name.v2 . ", u"name.v2"},
        {"ideographic and no-break spaces", u"\u3000名\u00A0", u"名"},
        {"a climb out of the folder", u"../../etc/x", u"_.._etc_x"},
        {"only dots and blanks", u" .. . ", u"shipment"},
        {"empty", u"", u"shipment"},
        // Long names keep their first 64 code units, so that a drawing's file
        // name stays short enough for the file system.
        {"300 letters", WStr(300, u'x'), WStr(64, u'x')},
        {"300 ideographs", WStr(300, u'装'), WStr(64, u'装')},
        {"trimmed before the cut", u"  " + WStr(70, u'a'), WStr(64, u'a')},
        {"blanks and dots at the cut go", WStr(61, u'b') + u" . " + WStr(9, u'c'), WStr(61, u'b')},
        {"no half of a surrogate pair", WStr(63, u'd') + u"\U0001F4E6\U0001F4E6", WStr(63, u'd')},
        {"a pair that fits stays whole", WStr(62, u'e') + u"\U0001F4E6\U0001F4E6", WStr(62, u'e') + u"\U0001F4E6"},
    };
    // The cut at 64 happens after the trim and is followed by a second trim. For example, 61 b + "
    // . " + 9 c is cut to 61 b + " . ", and the trailing blank and dots then go. With 63 d, the
    // 64th unit would be half of an emoji's surrogate pair, so the whole pair is dropped; with 62
    // e, one pair fills units 63 and 64 and stays.
    for (const Case& c : cases) EXPECT_EQ(safeFileStem(c.text), c.stem) << c.what;
}

// In these cases, setting any one of isUnitLoad, isH7, isJ7 or isContainerEdition gives the 1015 x
// 2500 page. Only the case with all of them off gets 2800 x 800.
TEST(PlanPageSize, AnyEditionFlagTakesThePortraitPage) {
    // The loop writes flags on the global profile, so the profile is held by a ScopedRestore for
    // the length of the test.
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    struct Case {
        const char* what;
        bool unitLoad, h7, j7, containers;
        int32_t width, height;
    };
    const Case cases[] = {
        {"unit-load", true, false, false, false, 1015, 2500},
        {"H7", false, true, false, true, 1015, 2500},
        {"J7", false, false, true, false, 1015, 2500},
        {"G7: only the container-editions flag", false, false, false, true, 1015, 2500},
        {"a profile never set up", false, false, false, false, 2800, 800},
    };
    for (const Case& c : cases) {
        theAccountProfile.isUnitLoad = c.unitLoad;
        theAccountProfile.isH7 = c.h7;
        theAccountProfile.isJ7 = c.j7;
        // isG7 is false in every case, so the G7 row passes on isContainerEdition alone.
        theAccountProfile.isG7 = false;
        theAccountProfile.isContainerEdition = c.containers;
        const PlanPageSize p = planPageSize();
        EXPECT_EQ(p.width, c.width) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
        // The nominal height equals the drawn height for every edition here.
        EXPECT_EQ(p.nominalHeight, c.height) << c.what;
    }
}

// Short relative folders keep the expected paths readable. The drawings (emf and png) go under
// tmpDir, while basePath goes under outputDir.
class PlanFileNames : public ::testing::Test {
protected:
    void SetUp() override {
        theAccountProfile.tmpDir = u"tmp/";
        theAccountProfile.outputDir = u"out/";
    }
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(PlanFileNames, DisplayNameLanguageSuffixAndEnding) {
    const PageId page = makePageId(19787, 1, 2);  // 2024-03-05, page B: "240305B"
    struct Case {
        const char* what;
        WStr name;
        bool chinese;
        WStr plan, gaps, wider, png, base;
    };
    // A shipment without a name uses the page id text. The English UI adds "_en" to every tmp
    // drawing but not to the base path. "../a/b:c" goes through the same stem rules: it becomes
    // ".._a_b_c" and then "_a_b_c" once the leading dots are trimmed.
    const Case cases[] = {
        {"a named shipment", u"SH-12", true, u"tmp/SH-12.emf", u"tmp/SH-12_gapsfilled.emf", u"tmp/SH-12_wider.emf",
         u"tmp/SH-12.png", u"out/SH-12"},
        {"the page id text without a name", u"", true, u"tmp/240305B.emf", u"tmp/240305B_gapsfilled.emf",
         u"tmp/240305B_wider.emf", u"tmp/240305B.png", u"out/240305B"},
        {"English UI", u"SH-12", false, u"tmp/SH-12_en.emf", u"tmp/SH-12_en_gapsfilled.emf",
         u"tmp/SH-12_en_wider.emf", u"tmp/SH-12_en.png", u"out/SH-12"},
        {"a name that would leave the folder", u"../a/b:c", true, u"tmp/_a_b_c.emf", u"tmp/_a_b_c_gapsfilled.emf",
         u"tmp/_a_b_c_wider.emf", u"tmp/_a_b_c.png", u"out/_a_b_c"},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        Shipment s;
        s.pageId = page;
        s.shipmentName = c.name;
        EXPECT_EQ(planEmfPath(s), c.plan) << c.what;
        EXPECT_EQ(gapFilledEmfPath(s), c.gaps) << c.what;
        EXPECT_EQ(widerEmfPath(s), c.wider) << c.what;
        EXPECT_EQ(planPngPath(s), c.png) << c.what;
        EXPECT_EQ(basePath(s), c.base) << c.what;
    }
}

// Under the metafile check (tests/shipfiles/plan_files_check.py) a drawing
// file is copied into its folder as "<suite>.<test>.<kind>.emf".
void keepForCheck(const std::filesystem::path& file, const char* kind) {
    // If the variable is unset or empty, or the drawing was never written, nothing is copied, so
    // in an ordinary run this function does nothing.
    const char* dir = std::getenv("VUZI_EMF_CHECK_DIR");
    if (dir == nullptr || *dir == '\0' || !std::filesystem::exists(file)) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + kind + ".emf";
    // The error_code overload keeps a failed copy from throwing, so the check folder can never
    // fail a test.
    std::error_code ec;
    std::filesystem::copy_file(file, std::filesystem::path(dir) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

std::string fileText(const std::filesystem::path& p) {
    // The file is read in binary so that its bytes are compared exactly as they were written.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shipment of three blocks in the block-model container (12000 x 24000),
// its drawings made in a scratch tmp folder.
class MakeEmfsTest : public PlanWorldTest {
protected:
    // The unit-load profile selects the portrait page. Gap fill and full page start off, so only
    // the plain plan is drawn until a test turns them on.
    void SetUp() override {
        PlanWorldTest::SetUp();
        theAccountProfile.tmpDir = utf8ToWStr(page.dir().string() + "/");
        theAccountProfile.chineseUi = true;
        theAccountProfile.isUnitLoad = true;
        theAccountProfile.isQuav = false;
        theSettings.gapFill.enabled = false;
        theSettings.zxtEmf.qFullPage.value = false;
        s = std::make_unique<Shipment>();
        s->shipmentName = u"S1";
        // With a 12000 wide floor the fifth is 2400. The block at x 0 lies by wall 0, the one at x
        // 11700 ends at 12000 by wall 1, and the one at x 5000 is near neither.
        add(s->load, blockAt(singleBaseB(), 0, 0));
        add(s->load, blockAt(f.doubleBaseB(), 5000, 11000));
        add(s->load, blockAt(singleBaseB(), 11700, 23000));
    }
    // WStr paths are handed to std::filesystem as UTF-8.
    std::filesystem::path file(const WStr& path) const { return std::filesystem::path(wstrToUtf8(path)); }

    PlanPageScope page;
    // Both masters are held so that tests can replace their entries.
    ScopedRestore<DunnageMaster> dunnage_{theDunnageMaster};
    ScopedRestore<HoneycombPanelMaster> honeycomb_{theHoneycombMaster};
    std::unique_ptr<Shipment> s;
};

TEST_F(MakeEmfsTest, ThePlanIsDrawnOnThePortraitPageWithItsZStopsCooked) {
    // The stops are cleared first, so the values checked below must come from makeEmfs cooking
    // them.
    s->load.wallEdges0.clear();
    s->load.wallEdges1.clear();
    EXPECT_EQ(makeEmfs(*s), 1.0);
    // The blocks within a fifth of the width (2400) of each wall give the stops.
    EXPECT_EQ(s->load.wallEdges0, (std::vector<int16_t>{0, 100}));
    EXPECT_EQ(s->load.wallEdges1, (std::vector<int16_t>{23000, 23100}));
    keepForCheck(file(planEmfPath(*s)), "plan");
    const EmfScene plan = readEmfSceneFile(file(planEmfPath(*s)).string());
    ASSERT_TRUE(plan.walk.ok) << plan.walk.error;
    // The bounds are inclusive, so a 1015 x 2500 page reports 1014 and 2499.
    EXPECT_EQ(plan.walk.bounds[2], 1014);
    EXPECT_EQ(plan.walk.bounds[3], 2499);
    // The four stops are labelled in the side margins (grey scale labels).
    size_t scaleLabels = 0;
    // Two stops per wall give four grey labels.
    for (const SceneText& t : plan.texts) scaleLabels += t.colour == 0x808080 ? 1 : 0;
    EXPECT_EQ(scaleLabels, 4u);
    // With gap fill and full page both off, neither extra drawing is made.
    EXPECT_FALSE(std::filesystem::exists(file(gapFilledEmfPath(*s))));
    EXPECT_FALSE(std::filesystem::exists(file(widerEmfPath(*s))));
}

TEST_F(MakeEmfsTest, AnOlderWiderFileStaysUntouchedWhileFullPageIsOff) {
    const auto wider = file(widerEmfPath(*s));
    { std::ofstream(wider) << "older drawing"; }
    makeEmfs(*s);
    EXPECT_EQ(fileText(wider), "older drawing");

    theSettings.zxtEmf.qFullPage.value = true;
    EXPECT_EQ(makeEmfs(*s), 1.0);
    keepForCheck(wider, "wider");
    const EmfScene w = readEmfSceneFile(wider.string());
    ASSERT_TRUE(w.walk.ok) << w.walk.error;
    EXPECT_EQ(w.walk.bounds[2], 1999);
    EXPECT_EQ(w.walk.bounds[3], 2499);
}

// The gap-filled drawing appears only when gap fill is on, the dunnage master has entries and the
// honeycomb master has panels. Each of the first two runs lacks one of these.
TEST_F(MakeEmfsTest, TheGapFilledPlanNeedsGapFillAndBothMasters) {
    theSettings.gapFill.enabled = true;
    theDunnageMaster.entries = {{u"AB", 800, 250}};
    theHoneycombMaster.panels.clear();
    // With no gap-filled page the ratio is exactly 1.
    EXPECT_EQ(makeEmfs(*s), 1.0) << "an empty honeycomb master: exactly 1";
    EXPECT_FALSE(std::filesystem::exists(file(gapFilledEmfPath(*s))));

    theHoneycombMaster.panels = {HoneycombPanel{u"H1", 600, 500, 20}};
    theSettings.gapFill.enabled = false;
    makeEmfs(*s);
    EXPECT_FALSE(std::filesystem::exists(file(gapFilledEmfPath(*s)))) << "GapFill off";

    theSettings.gapFill.enabled = true;
    // No bridge callout makes this page taller: 2500 / 2500.
    EXPECT_EQ(makeEmfs(*s), 1.0);
    keepForCheck(file(gapFilledEmfPath(*s)), "gapsfilled");
    const EmfScene g = readEmfSceneFile(file(gapFilledEmfPath(*s)).string());
    ASSERT_TRUE(g.walk.ok) << g.walk.error;
    EXPECT_EQ(g.walk.bounds[3], 2499);
}

// With every edition flag off, makeEmfs draws on the wide, low 2800 x 800 page, the same size as
// the last case of planPageSize.
TEST_F(MakeEmfsTest, TheOtherPageIsWideAndLow) {
    theAccountProfile.isUnitLoad = false;
    theAccountProfile.isH7 = theAccountProfile.isJ7 = theAccountProfile.isG7 = false;
    theAccountProfile.isContainerEdition = false;
    makeEmfs(*s);
    keepForCheck(file(planEmfPath(*s)), "plan");
    const EmfScene plan = readEmfSceneFile(file(planEmfPath(*s)).string());
    ASSERT_TRUE(plan.walk.ok) << plan.walk.error;
    EXPECT_EQ(plan.walk.bounds[2], 2799);
    EXPECT_EQ(plan.walk.bounds[3], 799);
}

TEST_F(MakeEmfsTest, DrawPlanEmfWritesTheCanvasItWasGivenAndAnswersItsHeight) {
    const auto path = page.dir() / "any.emf";
    // The function returns the height it was given, here 600.
    EXPECT_EQ(drawPlanEmf(*s, 800, 600, utf8ToWStr(path.string()), false, false, false), 600);
    const EmfScene plan = readEmfSceneFile(path.string());
    ASSERT_TRUE(plan.walk.ok) << plan.walk.error;
    EXPECT_EQ(plan.walk.bounds[2], 799);
    EXPECT_EQ(plan.walk.bounds[3], 599);
    // A page that cannot be made leaves no file and keeps its height.
    const auto none = page.dir() / "none.emf";
    // A width of 0 still returns 600, but no file is written.
    EXPECT_EQ(drawPlanEmf(*s, 0, 600, utf8ToWStr(none.string()), false, false, false), 600);
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST(HeightRatio, GapFilledCanvasOverNominalHeight) {
    struct Case {
        int32_t height, nominal;
        double ratio;
    };
    // The ratio is height over nominal: 2614 / 2500 = 1.0456 and 914 / 800 = 1.1425.
    const Case cases[] = {{2614, 2500, 1.0456}, {2500, 2500, 1.0}, {914, 800, 1.1425}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(planHeightRatio(c.height, c.nominal), c.ratio);
}

// Stops and rows on a 2400 wide floor (a fifth is 480).
class ZStopsTest : public PlanWorldTest {
protected:
    static Ba at(const B& b, int16_t x, int16_t z) { return blockAt(b, x, z); }
};

TEST_F(ZStopsTest, StopsOfBothWallsAndTheRowsBetweenThem) {
    CtrLoad load;
    // The width comes from the default load's container spec. With 2400 the fifth is 480.
    const int32_t w = load.ctrSpec().lx;
    const int16_t fifth = static_cast<int16_t>(w / 5);
    // UTBASE single blocks are 300 across and 100 long.
    add(load, at(singleBaseB(), 0, 0));                                          // wall 0: 0..100
    // Reaching a wall is inclusive. At x0 = 480 the block still counts for wall 0 and adds
    // 100..200, while the block at 481 counts for neither wall.
    add(load, at(singleBaseB(), fifth, 100));                                    // x0 = a fifth: still wall 0
    add(load, at(singleBaseB(), static_cast<int16_t>(fifth + 1), 400));          // neither wall
    add(load, at(singleBaseB(), static_cast<int16_t>(w - 300), 0));              // wall 1: 0..100
    // This block spans 1620..1920, and 1920 = 2400 - 480, so it counts for wall 1 and adds
    // 250..350.
    add(load, at(singleBaseB(), static_cast<int16_t>(w - fifth - 300), 250));   // x1 = W - fifth: wall 1
    // These marks are preset so the test can show that cookZStops replaces them.
    load.wallMarks0 = {LRange(7, 8)};
    // cookZStops sets both edge lists and both row lists in one call.
    load.cookZStops();
    EXPECT_EQ(load.wallEdges0, (std::vector<int16_t>{0, 100, 200}));
    EXPECT_EQ(load.wallEdges1, (std::vector<int16_t>{0, 100, 250, 350}));
    // 100..250 is no block's length range: no row there.
    EXPECT_EQ(load.wallMarks0, (std::vector<LRange>{LRange(0, 100), LRange(100, 200)}));
    EXPECT_EQ(load.wallMarks1, (std::vector<LRange>{LRange(0, 100), LRange(250, 350)}));

    // Rows follow stops set by hand.
    load.wallEdges0 = {0, 100, 400, 500};
    load.wallEdges1 = {};
    load.recomputeRows();
    EXPECT_EQ(load.wallMarks0, (std::vector<LRange>{LRange(0, 100), LRange(400, 500)}));
    // A wall with no stops gets no rows.
    EXPECT_TRUE(load.wallMarks1.empty());
}

}  // namespace
