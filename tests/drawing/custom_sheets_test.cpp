// The cargo-table line of every printed load plan, the dape load plan and
// the gort cargo list; and the quantities of the fill-material sheet.
#include "drawing/custom_sheets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edit/gap_view.h"
#include "orders/order_sheet.h"
#include "shipfiles/companion_sheets.h"
#include "shipfiles/load_plan_fixture.h"

namespace {

namespace fs = std::filesystem;

// Extends the load-plan sheet fixture with blank workbooks, half-split units and a lookup of a
// cell's style in a saved file.
class CustomSheets : public LoadPlanSheetTest {
protected:
    // A new blank workbook in the scratch folder, open on its sheet.
    std::unique_ptr<Exl> blankBook(const std::string& name = "") {
        // Without a name, a running serial gives each blank workbook its own file, so table cases
        // never share one.
        const std::string file = name.empty() ? "blank" + std::to_string(serial_++) + ".xlsx" : name;
        const WStr path = utf8ToWStr((page.dir() / file).string());
        // The file must be created before an Exl is opened on its first sheet.
        EXPECT_TRUE(Exl::createNew(path, u"Sheet1"));
        return std::make_unique<Exl>(ExlRef(path, 0));
    }
    int32_t serial_ = 0;
    // A unit of half an UTTOPSPLIT (20 pieces a unit, split 1 + 1: 10 pieces).
    void addHalfSplit(int32_t section) { addUnit(f.jueTopSplit1, section); }
    static std::string styleAt(const fs::path& path, int32_t sheetNo, const std::string& ref) {
        // Returns the cell's s attribute, which is empty when the cell has no style. sheetNo is
        // one-based, while sheetPart takes a zero-based index.
        const pugi::xml_document sheet = readPackage(path).xml(sheetPart(path, sheetNo - 1));
        // local-name() matches the cell element whatever namespace prefix the sheet XML uses.
        const std::string xpath = "//*[local-name()='c'][@r='" + ref + "']/@s";
        return valueAt(sheet, xpath.c_str());
    }
};

TEST_F(CustomSheets, TheCargoLineByFamilyAndLanguage) {
    struct Case {
        const char* what;
        bool unitLoad, h7, g7, j7, chinese;
        int32_t ja, pieces;
        WStr name, units, pieceText;
    };
    // Name, units and pieces go to columns 1, 3 and 4 of row 20, and columns 1 to 2 are merged.
    // Units count whole units only: 45 pieces of a 20-piece unit show 2托. Below one unit, 10
    // pieces show 托 alone, or nothing under H7.
    const Case cases[] = {
        {"unit-load, Chinese: number and display name", true, false, false, false, true, 0, 3, u"7 A100 甲", u"3托",
         u"3套"},
        {"unit-load, English: the fourth name variant", true, false, false, false, false, 0, 3, u"7 Item 0", u"3UL",
         u"3PCS"},
        {"less than one unit: 托 alone", true, false, false, false, true, 2, 10, u"7 A102 丙", u"托", u"10套"},
        {"whole units of a 20-piece unit", true, false, false, false, true, 2, 45, u"7 A102 丙", u"2托", u"45套"},
        {"J7: the short name", false, false, false, true, true, 2, 40, u"7 UTTOPSPLIT", u"2托", u"40件"},
        {"J7, English", false, false, false, true, false, 2, 40, u"7 UTTOPSPLIT", u"2UL", u"40PCS"},
        {"H7: the article's name and bare units", false, true, false, false, true, 2, 40, u"7 UTTOPSPLIT", u"2",
         u""},
        {"H7 below one unit: empty", false, true, false, false, true, 2, 10, u"7 UTTOPSPLIT", u"", u""},
        {"G7: one piece a unit", false, false, true, false, true, 2, 40, u"7 UTTOPSPLIT", u"40", u""},
    };
    for (const Case& c : cases) {
        theAccountProfile.isUnitLoad = c.unitLoad;
        theAccountProfile.isH7 = c.h7;
        theAccountProfile.isG7 = c.g7;
        theAccountProfile.isJ7 = c.j7;
        // Container edition is on exactly when H7 or G7 is.
        theAccountProfile.isContainerEdition = c.h7 || c.g7;
        theAccountProfile.chineseUi = c.chinese;
        auto book = blankBook();
        // The stale text in column 4 must be overwritten, with empty text in the H7 and G7 cases.
        book->setText(20, 4, u"old");
        writeCargoRow(*s, *book, 20, 1, exlCenteredFontStyle(10), 7, c.ja, c.pieces);
        EXPECT_EQ(book->getText(20, 1), c.name) << c.what;
        EXPECT_EQ(book->getText(20, 3), c.units) << c.what;
        EXPECT_EQ(book->getText(20, 4), c.pieceText) << c.what;
        int32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        ASSERT_TRUE(book->mergedRangeAt(20, 2, r0, r1, c0, c1)) << c.what;
        EXPECT_EQ(std::vector<int32_t>({r0, r1, c0, c1}), std::vector<int32_t>({20, 20, 1, 2})) << c.what;
    }
}

TEST_F(CustomSheets, DapeWithoutOrderCutThreeArticlesTotalsInRow27AndSplitNotesBelow) {
    theAccountProfile.isDape = true;
    s->headerBlock[0] = u"INV-7";
    s->headerBlock[1] = u"PO-3";
    // This gives three article lines: 2 units of 2 pieces, 2 units of 40 pieces and 1 unit of 1
    // piece. That adds up to the 5 units and 43 pieces row 27 expects.
    addUnit(f.jueBase, 0);
    addUnit(f.jueBase, 0);
    for (int32_t i = 0; i < 4; ++i) addHalfSplit(0);  // 40 pieces in 4 units: 2 whole, 2 extra
    addUnit(f.jueTiny, 0);
    const fs::path path = templateCopy(u"data/vamo0/cn.qp.xlsx");
    {
        Exl book(ExlRef(utf8ToWStr(path.string()), 0));
        // These marked rows show which stale rows the writer clears.
        for (int32_t row : {14, 20, 25, 35}) book.setText(row, 1, u"old");
        writeLoadPlanSheet(*s, book);
        ASSERT_TRUE(book.save());
    }
    // The header rows come from headerBlock and the fixture's fixed day value 20000.
    EXPECT_EQ(cell(path, 0, 0, 0), u"装箱图S1");
    EXPECT_EQ(cell(path, 0, 2, 2), u"INV-7");
    EXPECT_EQ(cell(path, 0, 3, 2), u"PO-3");
    EXPECT_EQ(cell(path, 0, 4, 2), weekText(20000));
    EXPECT_EQ(cell(path, 0, 5, 2), dayTextMDWeek(20000));
    EXPECT_TRUE(cell(path, 0, 8, 2).empty()) << "no issuer";
    // (u, name variant 1, name variant 3, units, pieces, m3) from row 11.
    const std::vector<std::vector<WStr>> rows = {
        {u"1", u"A100", u"UTBASE", u"2", u"2"},
        {u"2", u"A102", u"UTTOPSPLIT", u"2", u"40"},
        {u"3", u"A104", u"UTTINY", u"1", u"1"},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        for (int32_t col = 0; col < 5; ++col)
            EXPECT_EQ(cell(path, 0, 11 + static_cast<int32_t>(i), col), rows[i][static_cast<size_t>(col)]) << i << "," << col;
    for (int32_t row : {14, 20, 25}) EXPECT_TRUE(cell(path, 0, row, 1).empty()) << "row " << row << " cleared";
    EXPECT_EQ(cell(path, 0, 27, 3), u"5");
    EXPECT_EQ(cell(path, 0, 27, 4), u"43");
    // Split units get a note block below the totals, one row per split article.
    EXPECT_EQ(cell(path, 0, 29, 1), u"拆分托说明");
    EXPECT_EQ(cell(path, 0, 30, 1), u"A102-丙");
    EXPECT_EQ(cell(path, 0, 30, 3), u"2x2");
    EXPECT_TRUE(cell(path, 0, 35, 1).empty()) << "ten rows cleared after the notes";
}

TEST_F(CustomSheets, DapeTwentyArticlesGrowTheTableAndPutTheTotalsInRow32) {
    theAccountProfile.isDape = true;
    s->headerBlock[4] = u"王";  // an issuer: the table starts at row 12
    // UTBASE and nineteen more one-piece articles like it (the fixture's
    // other articles hold more pieces per unit).
    std::vector<int32_t> jas = {0};
    for (int32_t i = 0; i < 19; ++i) {
        // Each copy of article 0 gets the next free ja and a B-prefixed code, so all twenty print
        // as separate lines.
        Art a = theArtMaster.at(0);
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.codeText = u"B" + intText(a.ja, false, 1);
        theArtMaster.arts.push_back(a);
        jas.push_back(a.ja);
    }
    // One unit of each of the twenty articles: UTBASE units relabelled.
    for (const int32_t ja : jas) {
        const uint32_t id = addUnit(f.jueBase, 0);
        // Relabelling the unit's uas moves the unit to another article without a new fixture unit.
        for (Ua& ua : s->load.baMap.at(id).layout.uas) ua.ja = ja;
    }
    const fs::path path = templateCopy(u"data/vamo0/cn.qp.xlsx");
    {
        Exl book(ExlRef(utf8ToWStr(path.string()), 0));
        // The marker at row 14 ends up six rows lower, at row 20, which locates the inserted rows.
        book.setText(14, 8, u"marker");
        writeLoadPlanSheet(*s, book);
        ASSERT_TRUE(book.save());
    }
    EXPECT_EQ(cell(path, 0, 8, 2), u"王");
    EXPECT_EQ(cell(path, 0, 20, 8), u"marker") << "rows 14 to 19 inserted";
    EXPECT_EQ(cell(path, 0, 12, 0), u"1");
    EXPECT_EQ(cell(path, 0, 31, 0), u"20");
    EXPECT_EQ(cell(path, 0, 33, 3), u"20");  // totals at g + 1 = 32 + 1 with the issuer's row
    EXPECT_EQ(cell(path, 0, 33, 4), u"20");
}

TEST_F(CustomSheets, DapeTotalsRowForThreeAndTwentyArticlesWithoutIssuer) {
    theAccountProfile.isDape = true;
    for (int32_t i = 0; i < 14; ++i) {
        Art a = theArtMaster.at(0);
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        theArtMaster.arts.push_back(a);
    }
    struct Case {
        int32_t articles;
        int32_t totalsRow;
    };
    // Totals sit at row 27 for 3 and 13 articles, row 26 for 14 and row 32 for 20. The last
    // article line is always at row 10 plus the article count.
    for (const Case& c : {Case{3, 27}, Case{13, 27}, Case{14, 26}, Case{20, 32}}) {
        // Clearing the map keeps units from earlier cases out of the count.
        s->load.baMap.clear();
        for (int32_t ja = 0; ja < c.articles; ++ja) {
            const uint32_t id = addUnit(f.jueBase, 0);
            for (Ua& ua : s->load.baMap.at(id).layout.uas) ua.ja = ja;
        }
        const fs::path path = templateCopy(u"data/vamo0/cn.qp.xlsx");
        {
            Exl book(ExlRef(utf8ToWStr(path.string()), 0));
            writeLoadPlanSheet(*s, book);
            ASSERT_TRUE(book.save());
        }
        EXPECT_EQ(cell(path, 0, c.totalsRow, 4), intText(c.articles, false, 1)) << c.articles << " articles";
        EXPECT_EQ(cell(path, 0, 10 + c.articles, 0), intText(c.articles, false, 1)) << c.articles;
    }
}

TEST_F(CustomSheets, GortCargoListSplitsAnArticleByOrderThreeToARow) {
    theAccountProfile.isGort = true;
    theAccountProfile.chineseUi = false;  // the title is Chinese under both UIs
    OrderSheet orders;
    // Four order rows, C1 to C4, each bound below to one UTBASE unit.
    for (const char16_t* csm : {u"C1", u"C2", u"C3", u"C4"}) {
        OrderRow row;
        row.csmNo = csm;
        orders.rows.push_back(row);
    }
    orders.nRow = 4;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t id = addUnit(f.jueBase, 0);
        // Only the unit's first ua is bound, to order row i.
        s->load.baMap.at(id).layout.uas[0].orderRef.set(&orders, i);
    }
    addUnit(f.jueBase, 0);  // bound to no order row
    addUnit(f.jueTop, 0);
    // Name ids put UTTOP (article 1) before UTBASE (article 0).
    theArtMaster.at(0).nArtKey = 50;
    theArtMaster.at(1).nArtKey = 10;
    auto book = blankBook("gort.xlsx");
    writeCargoListSheet(*s, *book);
    ASSERT_TRUE(book->save());
    const fs::path path = page.dir() / "gort.xlsx";
    // The list is on the second sheet, index 1, and row 2 carries the single section heading.
    EXPECT_EQ(cell(path, 1, 0, 0), u"装箱图S1");
    EXPECT_EQ(cell(path, 1, 2, 0), u"无前后分区");
    // UTTOP first, then UTBASE with its five orders on two rows.
    const std::vector<std::pair<std::pair<int32_t, int32_t>, WStr>> expected = {
        {{3, 0}, u"1"},        {{3, 1}, u"A101"},      {{3, 2}, u"乙"},        {{3, 4}, u"1托"},
        {{3, 5}, u"1套"},      {{3, 6}, u"无订单 1托"}, {{4, 0}, u"2"},        {{4, 1}, u"A100"},
        {{4, 4}, u"5托"},      {{4, 5}, u"5套"},       {{4, 6}, u"C1 1托"},    {{4, 8}, u"C2 1托"},
        {{4, 10}, u"C3 1托"},  {{5, 6}, u"C4 1托"},    {{5, 8}, u"无订单 1托"}, {{5, 10}, u""},
        {{6, 0}, u""},
    };
    for (const auto& [at, text] : expected)
        EXPECT_EQ(cell(path, 1, at.first, at.second), text) << at.first << "," << at.second;
    // Both rows of the split line are bordered across columns 0 to 11.
    for (const char* ref : {"A5", "L5", "A6", "L6", "L3"}) EXPECT_NE(styleAt(path, 2, ref), "") << ref;
    // Row 7 lies below the list and gets no border style.
    EXPECT_EQ(styleAt(path, 2, "L7"), "");
}

TEST_F(CustomSheets, GortSectionRowsAllStartAtColumnZero) {
    theAccountProfile.isGort = true;
    addUnit(f.jueBase, 0);
    addUnit(f.jueTop, 1);
    addUnit(f.jueTiny, 1);
    auto book = blankBook("gort2.xlsx");
    writeCargoListSheet(*s, *book);
    ASSERT_TRUE(book->save());
    const fs::path path = page.dir() / "gort2.xlsx";
    // Section 0: row 2 and its line in row 3; section 1: row 4, lines 5 and 6.
    EXPECT_EQ(cell(path, 1, 2, 0).substr(0, 2), u"分区");
    EXPECT_EQ(cell(path, 1, 3, 0), u"1");
    EXPECT_EQ(cell(path, 1, 4, 0).substr(0, 2), u"分区");
    EXPECT_TRUE(cell(path, 1, 4, 1).empty());
    EXPECT_EQ(cell(path, 1, 5, 0), u"2");
    EXPECT_EQ(cell(path, 1, 6, 0), u"3");
    // sheetPart takes the zero-based sheet index.
    const pugi::xml_document sheet = readPackage(path).xml(sheetPart(path, 1));
    EXPECT_EQ(count(sheet, "//*[local-name()='mergeCell'][@ref='A3:J3']"), 1u);
    EXPECT_EQ(count(sheet, "//*[local-name()='mergeCell'][@ref='A5:J5']"), 1u);
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='pageSetup']/@orientation"), "landscape");
}

TEST_F(CustomSheets, FillMaterialRowsPlaceTheHoneycombsBelowTheAirBags) {
    // Entry 0 is AB-80 and entry 1 is AB-100. In the counts below, air bags map entry index to bag
    // count, and honeycombs map layer count to stack count.
    theDunnageMaster.entries = {{u"AB-80", 800, 250}, {u"AB-100", 1000, 300}};
    struct Case {
        const char* what;
        bool chinese;
        FillMaterialCounts counts;
        std::vector<std::pair<std::pair<int32_t, int32_t>, WStr>> cells;
    };
    // Air bags come first from row 2, one row per entry, followed by a blank row and then the
    // honeycomb block. With no air bags the honeycomb header takes row 2, and with nothing at all
    // row 2 stays empty.
    const Case cases[] = {
        {"honeycombs only: header in row 2", true, {{}, {{3, 2}}},
         {{{2, 0}, u"蜂窝块"}, {{3, 0}, u"3层"}, {{3, 2}, u"2"}}},
        {"two air-bag types: honeycombs from row 6", true, {{{0, 4}, {1, 1}}, {{2, 5}}},
         {{{2, 0}, u"充气袋"}, {{3, 0}, u"AB-80"}, {{3, 2}, u"4"}, {{4, 0}, u"AB-100"}, {{4, 2}, u"1"},
          {{5, 0}, u""}, {{6, 0}, u"蜂窝块"}, {{7, 0}, u"2层"}, {{7, 2}, u"5"}}},
        {"English", false, {{{1, 2}}, {{3, 1}}},
         {{{2, 0}, u"Dunnages"}, {{3, 0}, u"AB-100"}, {{5, 0}, u"Honeycomb Panels"}, {{6, 0}, u"3 Layers"}}},
        {"nothing: only the title would be there", true, {}, {{{2, 0}, u""}, {{3, 0}, u""}}},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        auto book = blankBook();
        writeFillMaterialRows(*book, c.counts);
        for (const auto& [at, text] : c.cells)
            EXPECT_EQ(book->getText(at.first, at.second), text) << c.what << " " << at.first << "," << at.second;
    }
}

TEST(FillMaterialCounts, BagsPerEntryAndStacksPerPanelCount) {
    GapFillResult fill;
    fill.airBags[1] = {DunnagePlacement{2, 5, {}}, DunnagePlacement{0, 5, {}}};
    fill.airBags[7] = {DunnagePlacement{2, 5, {}}};
    fill.honeycombs[1] = {{HoneycombPlacement{0, 3, 2, {}}, HoneycombPlacement{0, 2, 2, {}}},
                          {HoneycombPlacement{1, 3, 3, {}}}};
    fill.honeycombs[9] = {{}, {HoneycombPlacement{0, 3, 2, {}}}};
    // Air bags are tallied by their first field across every gap: entry 2 twice and entry 0 once.
    // Honeycomb stacks are tallied by their second field, the layer count: three stacks of 3 and
    // one of 2. An empty stack list adds nothing.
    const FillMaterialCounts c = countFillMaterials(fill);
    EXPECT_EQ(c.airBags, (std::map<int32_t, int32_t>{{0, 1}, {2, 2}}));
    EXPECT_EQ(c.honeycombs, (std::map<int32_t, int32_t>{{2, 1}, {3, 3}}));
}

}  // namespace
