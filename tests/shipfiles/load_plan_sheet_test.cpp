// The printed load plan: the QR block's rows, the row cursor and styler that
// move table rows to page 2, the table start and label lookups, and the
// whole sheet written on the built-in template.
#include "shipfiles/load_plan_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/debug_log.h"
#include "drawing/summary_texts.h"
#include "shipfiles/companion_sheets.h"
#include "shipfiles/load_plan_fixture.h"
#include "shipfiles/plan_rows.h"
#include "workbook/exl_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each setting is clamped to 1 .. 35 mm and turned into whole 13.5 pt rows that end at row 52, so
// pictureRow is 53 minus rows. For 35 mm: 35 x 72 / 25.4 = 99.2 pt, which is 7.35 rows, rounded up
// to 8, and 53 - 8 = 45.
TEST(ShareQrBlock, SizeRowsAndPictureRowFollowTheSetting) {
    struct Case {
        int32_t setting;
        int32_t size;
        bool clamped;
        int32_t rows;  // ceil(s * 72 / 25.4 / 13.5)
        int32_t pictureRow;
    };
    const Case cases[] = {
        {35, 35, false, 8, 45},  // 99.2 pt: 7.35 rows
        {50, 35, true, 8, 45},
        {0, 1, true, 1, 52},     // 2.8 pt
        {-7, 1, true, 1, 52},
        {1, 1, false, 1, 52},
        {10, 10, false, 3, 50},  // 28.3 pt: 2.10 rows
        {20, 20, false, 5, 48},  // 56.7 pt: 4.20 rows
        {24, 24, false, 6, 47},  // 68.0 pt: 5.04 rows
    };
    for (const Case& c : cases) {
        const ShareQrBlock b = shareQrBlock(c.setting);
        EXPECT_EQ(b.sizeMm, c.size) << c.setting;
        EXPECT_EQ(b.clamped, c.clamped) << c.setting;
        EXPECT_EQ(b.rows, c.rows) << c.setting;
        EXPECT_EQ(b.pictureRow, c.pictureRow) << c.setting;
        // The caption label sits one row above the picture in every case.
        EXPECT_EQ(b.labelRow(), c.pictureRow - 1) << c.setting;
    }
}

// Reads the saved first sheet's XML back to check its breaks and cell formats.
class PlanRowsTest : public ExlTest {
protected:
    // The ids of the manual row breaks of the saved first sheet.
    static std::vector<std::string> breaks(const WStr& path) {
        const pugi::xml_document sheet = readPackage(u8(path)).xml("xl/worksheets/sheet1.xml");
        std::vector<std::string> ids;
        // local-name() matches the elements whatever namespace prefix the writer used.
        for (const pugi::xpath_node& n : sheet.select_nodes("//*[local-name()='rowBreaks']/*[local-name()='brk']"))
            ids.push_back(n.node().attribute("id").value());
        return ids;
    }
    // The format index of a saved cell; empty when it has none.
    static std::string styleOf(const pugi::xml_document& sheet, const std::string& ref) {
        const std::string xpath = "//*[local-name()='c'][@r='" + ref + "']/@s";
        // valueAt gives an empty string when the cell or its s attribute is missing.
        return valueAt(sheet, xpath.c_str());
    }
};

// A table that reaches the limit row jumps to row 53 and writes one break. A start already past
// the limit jumps at once. A small QR moves the limit to 51. A start on page 2 runs on without a
// break. Without the page-break flag the limit is ignored.
TEST_F(PlanRowsTest, TheCursorMovesRowsAtTheQrLabelToPageTwoBehindOneBreak) {
    struct Case {
        const char* what;
        bool pageBreak;
        int32_t start;
        int32_t limit;
        std::vector<int32_t> rows;
        std::vector<std::string> breaks;
    };
    const Case cases[] = {
        {"the table reaches the label row", true, 42, 44, {42, 43, 53, 54, 55}, {"53"}},
        {"a start past the label row on page 1", true, 47, 44, {53, 54}, {"53"}},
        {"a small QR: the label row is 51", true, 50, 51, {50, 53}, {"53"}},
        {"a start on page 2", true, 60, 44, {60, 61, 62}, {}},
        {"no QR block: rows run through row 52", false, 50, 53, {50, 51, 52, 53, 54}, {}},
        {"no QR block and a lower limit", false, 42, 44, {42, 43, 44, 45}, {}},
    };
    // The serial keeps one file per case.
    int32_t serial = 0;
    for (const Case& c : cases) {
        const WStr path = newBook("cursor" + std::to_string(serial++) + ".xlsx");
        {
            Exl book(ExlRef(path, 0));
            PlanRowCursor cursor(book, c.start, c.limit, c.pageBreak);
            std::vector<int32_t> rows;
            // next() is called once per expected row, so each case checks exactly that many rows.
            for (size_t i = 0; i < c.rows.size(); ++i) rows.push_back(cursor.next());
            EXPECT_EQ(rows, c.rows) << c.what;
            ASSERT_TRUE(book.save());
        }
        // Each case has at most one break, even when several rows land on page 2.
        EXPECT_EQ(breaks(path), c.breaks) << c.what;
    }
}

TEST_F(PlanRowsTest, TheStylerStylesOnlyRowsBelowTheFirstPageAndOnlyWithTheSwitch) {
    const WStr path = newBook("styler.xlsx");
    {
        Exl book(ExlRef(path, 0));
        std::array<ExlStyle, 4> styles;
        // Font sizes 8 to 11 keep the four formats distinct in the saved styles.
        for (size_t i = 0; i < 4; ++i) styles[i] = exlCenteredFontStyle(static_cast<int32_t>(8 + i));
        // Column 2 is C, so the four styles go to columns C to F.
        const PlanRowStyler on(book, 2, styles, true);
        const PlanRowStyler off(book, 2, styles, false);
        // Text in rows 51, 52, 53 and 60 makes those cells exist before they are styled.
        for (int32_t row : {51, 52, 53, 60}) book.setText(row, 0, u"x");
        // Row 52 is the last page-1 row and stays unstyled; row 53 is the first page-2 row and
        // gets the formats.
        on.apply(52);
        on.apply(53);
        // The switched-off styler writes nothing, even on page 2.
        off.apply(60);
        ASSERT_TRUE(book.save());
    }
    const pugi::xml_document sheet = readPackage(u8(path)).xml("xl/worksheets/sheet1.xml");
    // Row 54 (zero-based 53) carries four formats in C to F, one per column.
    std::vector<std::string> formats;
    for (const char* ref : {"C54", "D54", "E54", "F54"}) formats.push_back(styleOf(sheet, ref));
    for (const std::string& f : formats) EXPECT_NE(f, "");
    // The first and last formats differ because they come from sizes 8 and 11.
    EXPECT_NE(formats[0], formats[3]);
    EXPECT_EQ(styleOf(sheet, "G54"), "") << "only the table's four columns";
    EXPECT_EQ(styleOf(sheet, "C53"), "") << "row 52 is still on page 1";
    EXPECT_EQ(styleOf(sheet, "C61"), "") << "switch off";
}

// H7 takes the product cell itself, or "Cargo list" under English. English H7 ignores the Chinese
// word and falls back to two rows below 制单人. A product cell past column 10 gives the default.
// Unit-load ignores the product cell and uses 制单人：. A heading puts the table one row below it in
// column 1. With no match the start is (3, 1).
TEST_F(PlanRowsTest, TheCargoTableStartsWhereTheTemplateSays) {
    // Puts back the profile flags that each case changes.
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    struct Case {
        const char* what;
        bool h7;
        bool chinese;
        std::vector<std::pair<ExlPos, WStr>> cells;
        ExlPos start;
    };
    const Case cases[] = {
        {"H7: the product cell itself", true, true, {{{3, 1}, u"产品名称"}, {{11, 1}, u"制单人"}}, {3, 1}},
        {"H7 English: Cargo", true, false, {{{5, 2}, u"Cargo list"}, {{11, 1}, u"制单人"}}, {5, 2}},
        {"H7 English ignores the Chinese word", true, false, {{{3, 1}, u"产品名称"}, {{11, 1}, u"制单人"}}, {13, 1}},
        {"H7 product beyond column 10", true, true, {{{3, 11}, u"产品名称"}}, {3, 1}},
        {"unit-load: two rows below 制单人", false, true, {{{3, 1}, u"产品名称"}, {{11, 3}, u"制单人："}}, {13, 1}},
        {"the heading 货物清单", false, true, {{{4, 5}, u"货物清单"}}, {5, 1}},
        {"the heading Load Plan", false, false, {{{6, 0}, u"Load Plan"}}, {7, 1}},
        {"nothing", false, true, {{{6, 0}, u"Load Plan"}}, {3, 1}},
    };
    int32_t serial = 0;
    for (const Case& c : cases) {
        theAccountProfile.isH7 = c.h7;
        // The two flags are set opposite each other, so each case is either H7 or unit-load.
        theAccountProfile.isUnitLoad = !c.h7;
        theAccountProfile.chineseUi = c.chinese;
        const WStr path = newBook("start" + std::to_string(serial++) + ".xlsx");
        Exl book(ExlRef(path, 0));
        for (const auto& [at, text] : c.cells) book.setText(at.row, at.col, text);
        EXPECT_EQ(findCargoTableStart(book), c.start) << c.what;
    }
}

TEST_F(PlanRowsTest, LabelsAreFoundByContainmentButNeverInTheTitleCell) {
    const WStr path = newBook("labels.xlsx");
    Exl book(ExlRef(path, 0));
    // The title cell holds all three search characters, yet it never counts as a match.
    book.setText(0, 0, u"装箱图体积件重");
    book.setText(5, 3, u"体积(m3)：");
    // (100, 100) is still inside the searched range; row 101 is not.
    book.setText(100, 100, u"件数");
    book.setText(101, 0, u"重量");
    EXPECT_EQ(findPlanLabel(book, u"体"), ExlPos(5, 3));
    EXPECT_EQ(findPlanLabel(book, u"件"), ExlPos(100, 100)) << "rows and columns up to 100";
    EXPECT_TRUE(findPlanLabel(book, u"重").isUnset()) << "row 101 is outside";
    // The value goes one column to the right of the label, here (5, 4).
    writeNextToLabel(book, u"体", u"12.4 CBM");
    // 重 appears only at row 101, outside the range, so nothing is written; (0, 1) staying empty
    // shows that the title cell was skipped.
    writeNextToLabel(book, u"重", u"1.23T");
    EXPECT_EQ(book.getText(5, 4), u"12.4 CBM");
    EXPECT_TRUE(book.isEmpty(0, 1));
}

// ---- The sheet on the built-in template --------------------------------------------

class LoadPlanSheet : public LoadPlanSheetTest {
protected:
    // The anchors of the first sheet's drawing: (kind, row, column, cx) per
    // picture, cx empty for a two-cell anchor.
    struct Anchor {
        std::string kind;
        int32_t row = -1;
        int32_t col = -1;
        std::string cx;
        std::string target;  // the media part it shows
    };
    // Follows the package from the sheet part to its relationships, then to the drawing part and
    // its relationships, and from each picture's embed id to its media target.
    static std::vector<Anchor> anchors(const fs::path& path, int32_t sheetNo) {
        const PackageParts parts = readPackage(path);
        // sheetNo counts from 1, while sheetPart counts from 0.
        const std::string part = sheetPart(path, sheetNo - 1);
        // For "xl/worksheets/sheet1.xml" this gives "xl/worksheets/_rels/sheet1.xml.rels".
        const std::string sheetRels =
            part.substr(0, part.rfind('/')) + "/_rels/" + part.substr(part.rfind('/') + 1) + ".rels";
        // A sheet without relationships has no drawing, and so no anchors.
        if (!parts.has(sheetRels)) return {};
        const pugi::xml_document rels = parts.xml(sheetRels);
        std::string drawing = valueAt(rels, "//*[local-name()='Relationship'][contains(@Type,'/drawing')]/@Target");
        if (drawing.empty()) return {};
        // Only the drawing's file name is kept, so "../drawings/drawing1.xml" becomes
        // "xl/drawings/drawing1.xml".
        drawing = "xl/drawings/" + drawing.substr(drawing.rfind('/') + 1);
        const std::string drawingRels =
            "xl/drawings/_rels/" + drawing.substr(drawing.rfind('/') + 1) + ".rels";
        const pugi::xml_document d = parts.xml(drawing);
        const pugi::xml_document dr = parts.xml(drawingRels);
        std::vector<Anchor> out;
        // Each child of the drawing's root element is one anchor.
        for (const pugi::xpath_node& n : d.select_nodes("/*/*")) {
            Anchor a;
            a.kind = n.node().name();
            const pugi::xml_node from = n.node().select_node("*[local-name()='from']").node();
            a.row = std::stoi(from.select_node("*[local-name()='row']").node().text().get());
            a.col = std::stoi(from.select_node("*[local-name()='col']").node().text().get());
            // Only an anchor with an ext child has a cx, given in EMU at 36000 per millimetre.
            a.cx = n.node().select_node("*[local-name()='ext']/@cx").attribute().value();
            const std::string id = n.node().select_node(".//*[local-name()='blip']/@*[local-name()='embed']")
                                       .attribute()
                                       .value();
            const std::string xpath = "//*[local-name()='Relationship'][@Id='" + id + "']/@Target";
            a.target = valueAt(dr, xpath.c_str());
            out.push_back(a);
        }
        return out;
    }
    static std::vector<std::string> breaks(const fs::path& path, int32_t sheetNo) {
        const pugi::xml_document sheet = readPackage(path).xml(sheetPart(path, sheetNo - 1));
        std::vector<std::string> ids;
        for (const pugi::xpath_node& n : sheet.select_nodes("//*[local-name()='rowBreaks']/*[local-name()='brk']"))
            ids.push_back(n.node().attribute("id").value());
        return ids;
    }
    static std::vector<WStr> sheetNames(const fs::path& path) {
        Exl book(ExlRef(utf8ToWStr(path.string()), 0));
        std::vector<WStr> names;
        for (int32_t i = 0; i < book.sheetCount(); ++i) names.push_back(book.sheetName(i));
        return names;
    }
    // The files left in the tmp folder.
    std::vector<std::string> tmpFiles() const {
        // Plan, 3-D and QR files are written in the tmp folder; an empty list shows that each one
        // was deleted after embedding.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(page.dir() / "tmp")) names.push_back(e.path().filename().string());
        return names;
    }
    // Captures the debug log so the tests can read the LoadPlanShare warnings.
    DebugLogCapture log_{page.dir() / "debug.log"};
};

TEST_F(LoadPlanSheet, TitleHeaderValuesAndTheCargoLinesBySection) {
    // Slots 0 and 7 of the header block go beside 发票号 and 箱号.
    s->headerBlock[0] = u"INV-7";
    s->headerBlock[7] = u"MSKU1234567";
    // Two sections of four one-piece articles make eight units in all.
    addSections(2);
    const fs::path path = writePlan();
    EXPECT_EQ(cell(path, 0, 0, 0), u"装箱图S1");
    EXPECT_EQ(cell(path, 0, 2, 2), u"INV-7");                 // right of 发票号
    EXPECT_EQ(cell(path, 0, 7, 2), u"MSKU1234567");           // right of 箱号
    // The week and day texts both come from shipment day 20000.
    EXPECT_EQ(cell(path, 0, 2, 4), weekText(20000));          // right of 发货周
    EXPECT_EQ(cell(path, 0, 3, 4), dayTextYMDWeek(20000));    // right of 发货日
    EXPECT_EQ(cell(path, 0, 5, 4), loadedCbmText(s->load));  // right of 体积
    EXPECT_TRUE(cell(path, 0, 6, 4).empty()) << "pieces and weight only for benk";
    EXPECT_TRUE(cell(path, 0, 7, 4).empty());

    // Rows from (13, 1): a title and four lines per section, the numbering
    // running on; then the totals, an empty row and no split notes.
    const WStr first = cell(path, 0, 13, 1);
    // Each section starts with a title row beginning with 分区; here those are rows 13 and 18.
    EXPECT_EQ(first.substr(0, 2), u"分区") << u8(first);
    EXPECT_EQ(cell(path, 0, 14, 1), u"1 A100 甲");
    // Units carry 托 and pieces carry 套; a one-piece article gives one of each.
    EXPECT_EQ(cell(path, 0, 14, 3), u"1托");
    EXPECT_EQ(cell(path, 0, 14, 4), u"1套");
    EXPECT_EQ(cell(path, 0, 17, 1), u"4 A105 己");
    EXPECT_EQ(cell(path, 0, 18, 1).substr(0, 2), u"分区");
    // Numbering runs on across sections, so the second section's first line is 5.
    EXPECT_EQ(cell(path, 0, 19, 1), u"5 A100 甲");
    EXPECT_EQ(cell(path, 0, 23, 1), u"合计");
    // The totals add up all sections: 2 x 4 = 8 units.
    EXPECT_EQ(cell(path, 0, 23, 3), u"8托");
    EXPECT_EQ(cell(path, 0, 23, 4), u"8套");
    EXPECT_TRUE(cell(path, 0, 25, 1).empty());
    // The table ends at row 23 and the QR is off, so there is no break.
    EXPECT_EQ(breaks(path, 1), std::vector<std::string>{});

    // The plan EMF at (1, 6), 8 columns by 49 rows; no QR picture; the plan
    // file is deleted after it was embedded.
    const std::vector<Anchor> a = anchors(path, 1);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].row, 1);
    EXPECT_EQ(a[0].col, 6);
    EXPECT_TRUE(a[0].target.ends_with(".emf")) << a[0].target;
    EXPECT_EQ(tmpFiles(), std::vector<std::string>{});
    // Only the template's four sheets appear, because the companion switches are off in SetUp.
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"装箱图", u"data", u"artnos", u"orders"}));
}

TEST_F(LoadPlanSheet, WithTheQrOffTheTableRunsThroughThePageBottom) {
    addSections(7);  // 35 lines and titles from row 13: rows 13 to 47
    const fs::path seed = templateCopy(u"data/vamo0/cn.qp.xlsx");
    {
        Exl book(ExlRef(utf8ToWStr(seed.string()), 0));
        // A mark in row 50, inside the QR rows, which the writer must leave alone when the QR is
        // off.
        book.setText(50, 2, u"keep");
        ASSERT_TRUE(book.save());
    }
    Exl book(ExlRef(utf8ToWStr(seed.string()), 0));
    writeLoadPlanSheets(*s, book);
    ASSERT_TRUE(book.save());
    // Section 6's title is row 43 and its first line is row 44, where the numbering reaches 25.
    EXPECT_EQ(cell(seed, 0, 44, 1), u"25 A100 甲");
    EXPECT_EQ(cell(seed, 0, 48, 1), u"合计");
    // 7 sections x 4 units = 28.
    EXPECT_EQ(cell(seed, 0, 48, 3), u"28托");
    EXPECT_EQ(cell(seed, 0, 50, 2), u"keep") << "rows 44 to 52 are not cleared";
    EXPECT_EQ(breaks(seed, 1), std::vector<std::string>{});
    EXPECT_EQ(anchors(seed, 1).size(), 1u) << "the plan only";
    // With the QR off, nothing is logged under LoadPlanShare.
    for (const std::string& line : log_.take()) EXPECT_EQ(line.find("LoadPlanShare"), std::string::npos) << line;
}

TEST_F(LoadPlanSheet, WithTheQrOnRowsAtTheLabelMoveToPageTwoAndTheQrFillsTheBottom) {
    theSettings.zxtEmf.qShareQr.value = true;
    addSections(7);
    const fs::path path = writePlan();
    // Sections 0 to 5 take rows 13 to 42, the last title row 43; its lines
    // go on at row 53 behind a break.
    EXPECT_EQ(cell(path, 0, 43, 1).substr(0, 2), u"分区");
    // Row 44 is the 35 mm QR's label row, so the lines from there on move to row 53.
    EXPECT_EQ(cell(path, 0, 53, 1), u"25 A100 甲");
    EXPECT_EQ(cell(path, 0, 56, 1), u"28 A105 己");
    EXPECT_EQ(cell(path, 0, 57, 1), u"合计");
    EXPECT_EQ(breaks(path, 1), std::vector<std::string>{"53"});
    // Rows 44 to 52 of columns 1 to 4 hold the caption only.
    EXPECT_EQ(cell(path, 0, 44, 1), u"扫码查看三维图");
    for (int32_t row = 44; row <= 52; ++row) {
        for (int32_t col = 1; col <= 4; ++col) {
            if (row == 44 && col == 1) continue;
            EXPECT_TRUE(cell(path, 0, row, col).empty()) << row << "," << col;
        }
    }
    const PackageParts parts = readPackage(path);
    const pugi::xml_document sheet = parts.xml("xl/worksheets/sheet1.xml");
    // B45:C45 is zero-based row 44, the caption row, in one-based Excel references.
    EXPECT_EQ(count(sheet, "//*[local-name()='mergeCell'][@ref='B45:C45']"), 1u);
    // Row 50 (zero-based 49) gets the 13.5 pt height that the QR row count is based on.
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='row'][@r='50']/@ht"), "13.5");
    // Page-2 rows carry the formats of the template's row 13 (B14 to E14).
    for (const char* col : {"B", "C", "D", "E"}) {
        // Row 54 in Excel terms is zero-based row 53, the first page-2 row.
        const std::string at54 = std::string("//*[local-name()='c'][@r='") + col + "54']/@s";
        EXPECT_NE(valueAt(sheet, at54.c_str()), "") << col;
    }
    // The QR picture: 35 x 35 mm at (45, 1), a PNG.
    const std::vector<Anchor> a = anchors(path, 1);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].row, 45);
    EXPECT_EQ(a[1].col, 1);
    // 35 mm x 36000 EMU per mm = 1260000.
    EXPECT_EQ(a[1].cx, "1260000");
    EXPECT_TRUE(a[1].target.ends_with(".png")) << a[1].target;
    EXPECT_EQ(tmpFiles(), std::vector<std::string>{}) << "the QR picture is deleted after embedding";
}

// A size outside 1 .. 35 gives one clamp warning, but the picture stays. A missing viewer host, or
// a non-unit-load account, gives one omission warning and leaves only the plan picture. The title
// is written in every case.
TEST_F(LoadPlanSheet, EveryQrProblemIsOneWarningAndTheSheetIsStillWritten) {
    struct Case {
        const char* what;
        int32_t size;
        WStr host;
        bool editions;
        std::vector<std::string> warnings;
        size_t pictures;
    };
    const std::string omitted = "WARNING: LoadPlanShare QR omitted: ";
    const Case cases[] = {
        {"the default", 35, u"share.vuzi.example", true, {}, 2},
        {"a size above 35 mm", 50, u"share.vuzi.example", true,
         {"WARNING: LoadPlanShare QR print size limited to 35 mm to preserve the first-page loading-plan layout."}, 2},
        {"a size of 0", 0, u"share.vuzi.example", true,
         {"WARNING: LoadPlanShare QR print size limited to 35 mm to preserve the first-page loading-plan layout."}, 2},
        {"no viewer host", 35, u"", true, {omitted + "no share-viewer host is configured."}, 1},
        {"no edition flag: no free space", 35, u"share.vuzi.example", false,
         {"WARNING: LoadPlanShare QR omitted because the existing loading-plan layout has no confirmed free space."},
         1},
    };
    addSections(1);
    for (const Case& c : cases) {
        theSettings.zxtEmf.qShareQr.value = true;
        theSettings.zxtEmf.qrSizeMm.value = c.size;
        theSettings.zxtEmf.shareViewerHost.value = c.host;
        theAccountProfile.isUnitLoad = c.editions;
        // Drops earlier log lines so that only this case's write is checked.
        log_.take();
        const fs::path path = writePlan();
        std::vector<std::string> warnings;
        for (const std::string& line : log_.take())
            if (line.find("LoadPlanShare") != std::string::npos) warnings.push_back(line);
        EXPECT_EQ(warnings, c.warnings) << c.what;
        EXPECT_EQ(anchors(path, 1).size(), c.pictures) << c.what;
        EXPECT_EQ(cell(path, 0, 0, 0), u"装箱图S1") << c.what;
    }
}

// Without addSections the load is empty, so the share document fails before any picture, caption
// or file is made.
TEST_F(LoadPlanSheet, AShareDocumentThatCannotBeMadeOmitsTheQrWithItsReason) {
    theSettings.zxtEmf.qShareQr.value = true;  // and a load without cargo
    const fs::path path = writePlan();
    std::vector<std::string> warnings;
    for (const std::string& line : log_.take())
        if (line.find("LoadPlanShare") != std::string::npos) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u);
    const std::string prefix = "WARNING: LoadPlanShare QR omitted: ";
    EXPECT_EQ(warnings[0].substr(0, prefix.size()), prefix);
    const bool reason = warnings[0].ends_with("LoadPlanShare plan is empty.") ||
                        warnings[0].ends_with("LoadPlanShare has zero cargo boxes.");
    EXPECT_TRUE(reason) << warnings[0];
    EXPECT_EQ(anchors(path, 1).size(), 1u) << "the plan only";
    EXPECT_TRUE(cell(path, 0, 44, 1).empty()) << "no caption without the picture";
    EXPECT_EQ(tmpFiles(), std::vector<std::string>{});
}

TEST_F(LoadPlanSheet, ASmallQrTakesOneRowAndItsCaptionTheRowAbove) {
    theSettings.zxtEmf.qShareQr.value = true;
    // 1 mm is 2.8 pt, which is one row, so the picture goes at row 52 and the caption at row 51.
    theSettings.zxtEmf.qrSizeMm.value = 1;
    addSections(1);
    const fs::path path = writePlan();
    EXPECT_EQ(cell(path, 0, 51, 1), u"扫码查看三维图");
    const std::vector<Anchor> a = anchors(path, 1);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].row, 52);
    // 1 mm x 36000 EMU per mm = 36000.
    EXPECT_EQ(a[1].cx, "36000");
}

// On the English template the title is "Load Plan for S1", lines use the altName and units read UL
// and PCS, but the totals row keeps 合计, 托 and 套.
TEST_F(LoadPlanSheet, TheTotalsStayChineseUnderTheEnglishUi) {
    theAccountProfile.chineseUi = false;
    addSections(1);
    const fs::path path = writePlan(u"data/quav/LoadPlan.xlsx");
    EXPECT_EQ(cell(path, 0, 0, 0), u"Load Plan for S1");
    EXPECT_EQ(cell(path, 0, 14, 1), u"1 Item 0");
    EXPECT_EQ(cell(path, 0, 14, 3), u"1UL");
    EXPECT_EQ(cell(path, 0, 14, 4), u"1PCS");
    // With one section: title at row 13, lines at rows 14 to 17, totals at row 18.
    EXPECT_EQ(cell(path, 0, 18, 1), u"合计");
    EXPECT_EQ(cell(path, 0, 18, 3), u"4托");
    EXPECT_EQ(cell(path, 0, 18, 4), u"4套");
}

// With one section the lines start right at product row (3, 1) and the totals fall on row 7; with
// two sections, row 3 is a title and row 7 is the fourth line.
TEST_F(LoadPlanSheet, AnH7LoadOfOneSectionHasNoTitleRowAndOfTwoSectionsBoth) {
    theAccountProfile.isUnitLoad = false;
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    struct Case {
        int32_t sections;
        WStr firstCell;  // (3, 1), the template's product row
        WStr fifthRowCell;
    };
    const Case cases[] = {
        {1, u"1 UTBASE", u"合计"},
        {2, u"", u"4 UTTINYALT"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's units before adding new ones.
        s->load.baMap.clear();
        addSections(c.sections);
        const fs::path path = writePlan(u"data/h7/template.mrwd.xlsx");
        const WStr first = cell(path, 0, 3, 1);
        if (c.firstCell.empty()) {
            EXPECT_EQ(first.substr(0, 2), u"分区") << c.sections;
        } else {
            EXPECT_EQ(first, c.firstCell);
            EXPECT_EQ(cell(path, 0, 3, 3), u"1") << "H7 writes the bare units";
            EXPECT_EQ(cell(path, 0, 3, 4), u"");
        }
        EXPECT_EQ(cell(path, 0, 7, 1), c.fifthRowCell) << c.sections;
    }
}

TEST_F(LoadPlanSheet, BenkGetsPiecesAndWeightBesideTheirLabels) {
    theAccountProfile.isBenk = true;
    addSections(1);
    const fs::path path = writePlan(u"data/benk/cn.qp.xlsx");
    // Four pieces: one per article in the single section.
    EXPECT_EQ(cell(path, 0, 6, 4), u"4 件");
    EXPECT_EQ(cell(path, 0, 7, 4), loadedWeightText(s->load));
}

// The display name holds the label words 体, 件, 重 and 发票号, yet the values still go beside the real
// labels and not next to the title.
TEST_F(LoadPlanSheet, ADisplayNameHoldingALabelWordStaysInTheTitle) {
    s->shipmentName = u"体件重发票号";
    theAccountProfile.isBenk = true;
    s->headerBlock[0] = u"INV-7";
    addSections(1);
    const fs::path path = writePlan(u"data/benk/cn.qp.xlsx");
    EXPECT_EQ(cell(path, 0, 0, 0), u"装箱图体件重发票号");
    EXPECT_TRUE(cell(path, 0, 0, 1).empty());
    EXPECT_EQ(cell(path, 0, 2, 2), u"INV-7");
    EXPECT_EQ(cell(path, 0, 5, 4), loadedCbmText(s->load));
}

TEST_F(LoadPlanSheet, DapeGetsItsOwnLayoutAndNoQrOrThreeDSheet) {
    theAccountProfile.isDape = true;
    theSettings.zxtEmf.qShareQr.value = true;
    theSettings.zxtEmf.qEmf3d.value = true;
    addSections(1);
    const fs::path path = writePlan();
    std::vector<std::string> warnings;
    for (const std::string& line : log_.take())
        if (line.find("LoadPlanShare") != std::string::npos) warnings.push_back(line);
    // DAPE gives exactly one warning, no 3-D sheet despite the switch, the article table from row
    // 11 and no picture.
    EXPECT_EQ(warnings, std::vector<std::string>{"WARNING: LoadPlanShare QR omitted for the DAPE custom loading-plan layout."});
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"装箱图", u"data", u"artnos", u"orders"}));
    EXPECT_EQ(cell(path, 0, 11, 1), u"A100") << "the fixed article table from row 11";
    EXPECT_TRUE(anchors(path, 1).empty()) << "no plan PNG is made";
}

// Companion sheets are appended after the template's four sheets in a fixed order. cell() takes a
// zero-based sheet index and anchors() a one-based one, so cell(path, 4, ...) and anchors(path, 5)
// both read 装箱图2.
TEST_F(LoadPlanSheet, TheCompanionSheetsFollowInTheirOrderEachWithItsPicture) {
    theAccountProfile.isForp = true;
    theSettings.zxtEmf.qFullPage.value = true;
    theSettings.zxtEmf.qEmf3d.value = true;
    theSettings.gapFill.enabled = true;
    // The fixture puts both masters back afterwards.
    theDunnageMaster.entries = {{u"AB", 800, 250}};
    theHoneycombMaster.panels = {HoneycombPanel{u"H1", 600, 500, 20}};
    addSections(1);
    const fs::path path = writePlan();
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"装箱图", u"data", u"artnos", u"orders", u"装箱图2", u"装箱图整页",
                                                  u"充气袋和蜂窝块", u"装箱图3D"}));
    // Label grid: headings and the plan at (1, 3).
    EXPECT_EQ(cell(path, 4, 0, 0), u"ULL标签");
    EXPECT_EQ(cell(path, 4, 0, 6), u"周数章");
    std::vector<Anchor> a = anchors(path, 5);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(std::make_pair(a[0].row, a[0].col), std::make_pair(1, 3));
    // Full page: the title at (0, 4) and the wider plan at (2, 0).
    EXPECT_EQ(cell(path, 5, 0, 4), u"装箱图S1");
    a = anchors(path, 6);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(std::make_pair(a[0].row, a[0].col), std::make_pair(2, 0));
    // Fill materials: the title and the gap-filled plan at (0, 3).
    EXPECT_EQ(cell(path, 6, 0, 0), u"充气袋蜂窝块图S1");
    a = anchors(path, 7);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(std::make_pair(a[0].row, a[0].col), std::make_pair(0, 3));
    // 3-D: four blocks make one page at row 0.
    a = anchors(path, 8);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(std::make_pair(a[0].row, a[0].col), std::make_pair(0, 0));
    EXPECT_EQ(tmpFiles(), std::vector<std::string>{}) << "every drawing file is deleted after embedding";
}

// The second 3-D picture starts at row 53 behind a break at 53, the same page-2 row that the plan
// sheet uses.
TEST_F(LoadPlanSheet, NineBlocksMakeTwoThreeDPagesTheSecondAtRow53) {
    theSettings.zxtEmf.qEmf3d.value = true;
    theAccountProfile.chineseUi = false;
    // Nine base units, all in section 0.
    for (int32_t i = 0; i < 9; ++i) addUnit(f.jueBase, 0);
    const fs::path path = writePlan(u"data/quav/LoadPlan.xlsx");
    EXPECT_EQ(sheetNames(path).back(), u"Load Plan 3D");
    // The 3-D sheet is the fifth one, after the template's four.
    const std::vector<Anchor> a = anchors(path, 5);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].row, 0);
    EXPECT_EQ(a[1].row, 53);
    EXPECT_EQ(breaks(path, 5), std::vector<std::string>{"53"});
}

TEST_F(LoadPlanSheet, TheThreeDSheetNeedsTheSwitchOrSelectFirstAndStepsForPictures) {
    const fs::path path = templateCopy(u"data/vamo0/cn.qp.xlsx");
    Exl book(ExlRef(utf8ToWStr(path.string()), 0));
    theSettings.zxtEmf.qEmf3d.value = true;
    // The switch is on but there are no units, so no sheet is added.
    writeLoadPlan3dSheet(book, *s, false);
    EXPECT_EQ(book.sheetCount(), 4) << "no steps, no select-first: no sheet";
    theSettings.zxtEmf.qEmf3d.value = false;
    addUnit(f.jueBase, 0);
    // There is a unit but the switch is off, so there is still no sheet.
    writeLoadPlan3dSheet(book, *s, false);
    EXPECT_EQ(book.sheetCount(), 4) << "switch off";
    s->load.baMap.clear();
    // With select-first set, the sheet is added even for an empty load and becomes the current
    // sheet.
    writeLoadPlan3dSheet(book, *s, true);
    EXPECT_EQ(book.sheetCount(), 5) << "select-first adds the sheet even without steps";
    EXPECT_EQ(book.currentSheetName(), u"装箱图3D");
}

TEST_F(LoadPlanSheet, ANameThatWouldLeaveTheTmpFolderStaysInIt) {
    theSettings.zxtEmf.qShareQr.value = true;
    theSettings.zxtEmf.qEmf3d.value = true;
    // The name "../escape" points outside tmp; the checks below look for any "escape" file in the
    // page folder and require tmp to be empty afterwards.
    s->shipmentName = u"../escape";
    addSections(1);
    writePlan();
    EXPECT_FALSE(fs::exists(page.dir() / "escape_share_qr.png"));
    EXPECT_FALSE(fs::exists(page.dir() / "escape.emf"));
    for (const auto& e : fs::directory_iterator(page.dir()))
        EXPECT_EQ(e.path().filename().string().find("escape"), std::string::npos) << e.path();
    EXPECT_EQ(tmpFiles(), std::vector<std::string>{});
}

// Writes the load plan of a forp shipment of seven sections (its table
// reaching the QR label row) with the QR, the full-page, fill-material and
// 3-D sheets for tests/shipfiles/load_plan_sheet_check.py: plan.xlsx, and
// expect.txt with the title and the header labels and values (one
// "label<TAB>value" a line after the title).
using LoadPlanSheetInterop = LoadPlanSheet;
TEST_F(LoadPlanSheetInterop, WritesTheLoadPlanWorkbook) {
    const char* dirText = std::getenv("VUZI_LOAD_PLAN_CHECK_DIR");
    // An unset or empty variable skips the test.
    if (dirText == nullptr || *dirText == '\0') GTEST_SKIP() << "run by load_plan_sheet_check.py";
    theAccountProfile.isForp = true;
    theSettings.zxtEmf.qShareQr.value = true;
    theSettings.zxtEmf.qFullPage.value = true;
    theSettings.zxtEmf.qEmf3d.value = true;
    theSettings.gapFill.enabled = true;
    theDunnageMaster.entries = {{u"AB", 800, 250}};
    theHoneycombMaster.panels = {HoneycombPanel{u"H1", 600, 500, 20}};
    // Nine header slots, in the same order as the labels listed below.
    s->headerBlock = {u"INV-7", u"PO-3", u"COSCO", u"B12", u"王", u"李", u"BL-9", u"MSKU1234567", u"SEAL-5"};
    // Seven sections make the table reach the QR label row.
    addSections(7);
    const fs::path written = writePlan(u"data/forp/cn.qp.xlsx");
    const fs::path dir(dirText);
    // overwrite_existing lets repeated runs replace the earlier copy.
    fs::copy_file(written, dir / "plan.xlsx", fs::copy_options::overwrite_existing);
    std::string expect = "装箱图S1\n";
    const std::vector<std::pair<std::string, WStr>> values = {
        {"发票号", u"INV-7"},  {"客户单号", u"PO-3"}, {"船公司", u"COSCO"},       {"批次号", u"B12"},
        {"出单人", u"王"},     {"复核人", u"李"},     {"提单号", u"BL-9"},        {"箱号", u"MSKU1234567"},
        {"铅封号", u"SEAL-5"}, {"发货周", weekText(20000)}, {"发货日", dayTextYMDWeek(20000)},
        {"体", loadedCbmText(s->load)},
    };
    // One UTF-8 "label<TAB>value" line per entry, after the title line.
    for (const auto& [label, value] : values) expect += label + "\t" + wstrToUtf8(value) + "\n";
    // Binary mode keeps each "\n" as written.
    std::ofstream(dir / "expect.txt", std::ios::binary) << expect;
}

}  // namespace
