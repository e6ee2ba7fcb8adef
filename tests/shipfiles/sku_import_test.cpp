// The J7 SKU quantity import: which sheet of a quantity workbook is taken,
// how unknown SKUs are appended to the master data sheet, how box counts are
// read, and the name orders over SKUs and articles.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "masterdata/article_book_fixture.h"
#include "masters/art_master.h"
#include "shipfiles/sku_import.h"
#include "shipfiles/sku_master.h"

namespace {

using Table = std::vector<std::vector<WStr>>;
using Sheets = std::vector<std::pair<WStr, Table>>;

// Nine columns in the order the master sheets use, with the box count 出货箱数 last at index 8.
const std::vector<WStr> kHeader = {u"序号", u"产品名称", u"中文简称", u"长mm",    u"宽mm",
                                   u"高mm", u"每箱重量g", u"只平放",  u"出货箱数"};

// Only the sequence, names, length and box count vary. Width 400, height 300, weight 12000 g and
// upright YES are the same in every row, and the expected rows below spell them out.
std::vector<WStr> skuRow(const WStr& seq, const WStr& full, const WStr& shortName, const WStr& l, const WStr& boxes) {
    return {seq, full, shortName, l, u"400", u"300", u"12000", u"YES", boxes};
}

// The texts of columns 0 .. n - 1 of a row.
std::vector<WStr> firstCells(const Exl& b, int32_t row, int32_t n) {
    std::vector<WStr> cells;
    for (int32_t c = 0; c < n; ++c) cells.push_back(b.getText(row, c));
    return cells;
}

class SkuImportTest : public ArticleBookTest {
protected:
    // A workbook of the given sheets, every cell written as text.
    WStr book(const Sheets& sheets) {
        // The counter gives each call a fresh file, so one test can build many books in one folder
        // without overwriting any of them.
        const WStr path = pathOf("book" + std::to_string(++n_) + ".xlsx");
        EXPECT_TRUE(Exl::createNew(path, sheets.front().first));
        Exl b(ExlRef(path, 0));
        for (size_t i = 0; i < sheets.size(); ++i) {
            // Later sheets are made by selecting their name, so sheet indexes follow the order of
            // the vector. The expected indexes in the findSkuQtySheet cases depend on this.
            if (i > 0) b.selectSheet(sheets[i].first);
            for (size_t r = 0; r < sheets[i].second.size(); ++r)
                b.setRowTexts(static_cast<int32_t>(r), sheets[i].second[r]);
        }
        EXPECT_TRUE(b.save());
        return path;
    }
    // Loads theSkuMaster from the first sheet of the book at path.
    void readMaster(const WStr& path) {
        const Exl b(ExlRef(path, 0));
        theSkuMaster.readSkus(b);
    }
    // Yields the text of a std::runtime_error thrown by f, or "no error" when f returns; other
    // exceptions reach the test.
    template <typename F>
    static std::string whatOf(F f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }

private:
    int n_ = 0;
};

// The second argument also asks for the box count column. A header without 出货箱数 passes only when
// the count is not asked for, and one that lacks a dimension such as 高mm fails both ways.
TEST_F(SkuImportTest, HeadersMatchBySubstringAndTheBoxCountOnlyWhenRequired) {
    struct Case {
        std::vector<WStr> header;
        bool withoutCount;
        bool withCount;
    };
    const Case cases[] = {
        {kHeader, true, true},
        // "Total Qty" holds "Qty"; "向上" holds "上".
        {{u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"重量g", u"向上", u"Total Qty"}, true, true},
        {{u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"重量g", u"只平放"}, true, false},
        {{u"产品名称", u"中文简称", u"长mm", u"宽mm", u"重量g", u"只平放", u"出货箱数"}, false, false},
        {{u"NotSku"}, false, false},
    };
    for (const Case& c : cases) {
        const Exl b(ExlRef(book({{u"Skus", {c.header}}}), 0));
        EXPECT_EQ(qHasSkuQtyColumns(b, false), c.withoutCount) << wstrToUtf8(c.header.back());
        EXPECT_EQ(qHasSkuQtyColumns(b, true), c.withCount) << wstrToUtf8(c.header.back());
    }
}

// The referenced sheet is taken first if it has every column, including the box count. Otherwise
// the first sheet whose name contains "Skus" is taken, then the first other sheet that qualifies.
// In the fourth case, "MySkus" at index 1 beats "Plan" at index 0.
TEST_F(SkuImportTest, QuantitySheetIsTheReferenceThenASkusSheetThenAnyOther) {
    const Table good = {kHeader};
    const Table noCount = {{u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"每箱重量g", u"只平放"}};
    const Table other = {{u"NotSku"}};
    struct Case {
        Sheets sheets;
        int32_t refSheet;
        int32_t expected;
    };
    const Case cases[] = {
        {{{u"Landing", other}, {u"Skus", good}}, 0, 1},
        // The referenced sheet wins over a "Skus" sheet when it qualifies.
        {{{u"Skus", good}, {u"Plan", good}}, 1, 1},
        // A "Skus" sheet without the box count is passed over.
        {{{u"Landing", other}, {u"Skus", noCount}, {u"Week 3", good}}, 0, 2},
        // "Skus" sheets come before earlier sheets of other names.
        {{{u"Plan", good}, {u"MySkus", good}, {u"Landing", other}}, 2, 1},
        // A reference past the last sheet looks at every sheet.
        {{{u"Plan", good}}, 7, 0},
    };
    for (const Case& c : cases) {
        const WStr path = book(c.sheets);
        const ExlRef found = findSkuQtySheet(ExlRef(path, c.refSheet));
        EXPECT_EQ(found, ExlRef(path, c.expected)) << c.sheets.size() << " sheets, ref " << c.refSheet;
    }
    // Neither sheet qualifies; the Skus sheet lacks only its box count. The message lists all
    // eight required columns, and 序号 is not among them.
    const WStr none = book({{u"Landing", other}, {u"Skus", noCount}});
    EXPECT_EQ(whatOf([&] { findSkuQtySheet(ExlRef(none, 1)); }),
              "SKU quantity workbook does not contain a sheet with required columns: 产品名称, 中文简称, 长mm, 宽mm, "
              "高mm, 每箱重量g, 只平放, 出货箱数");
}

// The master holds two SKUs, so the new one lands on sheet row 3. Its sequence becomes 3, not the
// 2 of its source row. Its box count of 2 comes from the first of the two source rows; the later
// row with 5 is not appended.
TEST_F(SkuImportTest, AppendsOnlyUnknownSkusAfterTheExistingRows) {
    const WStr master = book({{u"Skus",
                               {kHeader, skuRow(u"1", u"橡木餐桌", u"餐桌", u"1600", u""),
                                skuRow(u"2", u"北欧餐椅", u"餐椅", u"500", u"")}}});
    const WStr qty = book({{u"Skus",
                            {kHeader, skuRow(u"1", u"北欧餐椅", u"餐椅", u"500", u"4"),
                             skuRow(u"2", u"布艺沙发", u"沙发", u"2100", u"2"),
                             // The same new product twice: appended once.
                             skuRow(u"3", u"布艺沙发", u"沙发", u"2100", u"5")}}});
    readMaster(master);
    {
        const Exl source(ExlRef(qty, 0));
        Exl target(ExlRef(master, 0));
        // The return value counts appended rows: 北欧餐椅 is already known, and 布艺沙发 is added once.
        EXPECT_EQ(theSkuMaster.appendNewSkus(source, target), 1);
        // The written cells are visible in the open sheet before a save.
        EXPECT_EQ(target.getText(3, 1), u"布艺沙发");
        ASSERT_TRUE(target.save());
    }
    const Exl again(ExlRef(master, 0));
    const std::vector<WStr> expected = {u"3", u"布艺沙发", u"沙发", u"2100", u"400", u"300", u"12000", u"YES", u"2"};
    EXPECT_EQ(firstCells(again, 3, 9), expected);
    // Row 4 stays empty, so the repeated product was not written a second time.
    EXPECT_TRUE(again.isEmpty(4, 1));
    EXPECT_EQ(again.getText(1, 1), u"橡木餐桌");
    // Rereading the saved sheet gives the new SKU index 2, behind the two SKUs it was appended
    // after.
    theSkuMaster.readSkus(again);
    EXPECT_EQ(theSkuMaster.size, 3);
    EXPECT_EQ(theSkuMaster.findByFullName(u"北欧餐椅"), 1);
    EXPECT_EQ(theSkuMaster.findByFullName(u"布艺沙发"), 2);
}

// Cells go by header meaning, not position. Upright takes 只平放, Wt g takes 每箱重量g, and the dimension
// columns take their values in the target's own order.
TEST_F(SkuImportTest, AppendWritesOnlyTheColumnsBothSheetsHave) {
    // Target without seq and box count, columns in another order.
    const WStr master = book({{u"Skus",
                               {{u"中文简称", u"产品名称", u"Upright", u"Wt g", u"Height mm", u"Width mm", u"Length mm"},
                                {u"餐桌", u"橡木餐桌", u"NO", u"30000", u"750", u"900", u"1600"}}}});
    const WStr qty = book({{u"Skus", {kHeader, skuRow(u"9", u"布艺沙发", u"沙发", u"2100", u"2")}}});
    readMaster(master);
    const Exl source(ExlRef(qty, 0));
    Exl target(ExlRef(master, 0));
    EXPECT_EQ(theSkuMaster.appendNewSkus(source, target), 1);
    const std::vector<WStr> expected = {u"沙发", u"布艺沙发", u"YES", u"12000", u"300", u"400", u"2100"};
    EXPECT_EQ(firstCells(target, 2, 7), expected);
    // Column 7 is past the target's last header, so the source's box count has nowhere to go and
    // stays unwritten.
    EXPECT_TRUE(target.isEmpty(2, 7));
}

// Row numbers in the messages count the sheet's own rows with the header as row 1, so the bad row
// is row 3. The good row before it is already in the target when the error is thrown, and row 3 of
// the target stays empty.
TEST_F(SkuImportTest, AppendFailuresNameTheSourceRowAndKeepEarlierRows) {
    const WStr master = book({{u"Skus", {kHeader, skuRow(u"1", u"北欧餐椅", u"餐椅", u"500", u"")}}});
    struct Case {
        std::vector<WStr> badRow;
        std::string message;
    };
    // The short name 餐椅 clashes with the master's SKU even though the full name differs. A zero
    // length prints as an empty field in the size text.
    const Case cases[] = {
        {skuRow(u"3", u"餐椅（白）", u"餐椅", u"500", u"1"), "Skus row 3 has duplicate 中文简称: 餐椅"},
        {skuRow(u"3", u"书架", u"", u"500", u"1"), "Skus row 3 is missing 中文简称"},
        {skuRow(u"3", u"书架", u"书架", u"0", u"1"), "Skus row 3 has invalid L/W/H/Wt: x400x300, 12000g"},
    };
    for (const Case& c : cases) {
        // Each case rereads the unsaved master, so every case starts from the same single SKU.
        readMaster(master);
        const WStr qty = book({{u"Skus", {kHeader, skuRow(u"1", u"布艺沙发", u"沙发", u"2100", u"2"), c.badRow}}});
        const Exl source(ExlRef(qty, 0));
        Exl target(ExlRef(master, 0));
        EXPECT_EQ(whatOf([&] { theSkuMaster.appendNewSkus(source, target); }), c.message);
        EXPECT_EQ(target.getText(2, 1), u"布艺沙发") << c.message;
        EXPECT_TRUE(target.isEmpty(3, 1)) << c.message;
    }
}

// Only 产品名称 and 出货箱数 are needed here. The two 北欧餐椅 rows add up to 7 under its index 1. The rows
// with 0 and -2 leave no entry at all rather than a zero.
TEST_F(SkuImportTest, QuantitiesAddUpPerSkuAndSkipCountsNotAboveZero) {
    readMaster(book({{u"Skus",
                      {kHeader, skuRow(u"1", u"橡木餐桌", u"餐桌", u"1600", u""),
                       skuRow(u"2", u"北欧餐椅", u"餐椅", u"500", u""), skuRow(u"3", u"书架", u"书架", u"800", u"")}}}));
    const WStr qty = book({{u"Skus",
                            {{u"产品名称", u"出货箱数"},
                             {u"北欧餐椅", u"3"},
                             {u"橡木餐桌", u"0"},
                             {u"北欧餐椅", u"4"},
                             {u"书架", u"-2"}}}});
    const JnMap boxes = theSkuMaster.readQuantities(Exl(ExlRef(qty, 0)));
    EXPECT_EQ(boxes, (JnMap{{1u, 7}}));
}

// Column checks name 产品名称 before 出货箱数, so with both missing the message mentions only 产品名称.
TEST_F(SkuImportTest, QuantityFailures) {
    readMaster(book({{u"Skus", {kHeader, skuRow(u"1", u"北欧餐椅", u"餐椅", u"500", u"")}}}));
    struct Case {
        Table table;
        std::string message;
    };
    const Case cases[] = {
        // An unknown product fails even with no boxes.
        {{{u"产品名称", u"出货箱数"}, {u"北欧餐椅", u"1"}, {u"布艺沙发", u"0"}},
         "Skus row 3 has 出货箱数 for unknown 产品名称: 布艺沙发"},
        {{{u"产品名称", u"中文简称"}, {u"北欧餐椅", u"餐椅"}}, "Skus sheet is missing required column: 出货箱数"},
        {{{u"中文简称"}}, "Skus sheet is missing required column: 产品名称"},
    };
    for (const Case& c : cases) {
        const Exl b(ExlRef(book({{u"Skus", c.table}}), 0));
        EXPECT_EQ(whatOf([&] { theSkuMaster.readQuantities(b); }), c.message);
    }
}

// lessSkuByShortName breaks a tie of equal short names by index, which makes it a strict order.
// Indexes 0 and 3, both "b", compare true in one direction only, and an index compared with itself
// gives false.
TEST_F(SkuImportTest, SkusOrderByShortNameThenIdArticlesByNameOnly) {
    for (const auto& [full, shortName] : std::vector<std::pair<WStr, WStr>>{
             {u"甲", u"b"}, {u"乙", u"ab"}, {u"丙", u"a"}, {u"丁", u"b"}}) {
        Sku s;
        s.id9cn = full;
        s.id5cn = shortName;
        theSkuMaster.push(s);
    }
    struct Case {
        int32_t a, b;
        bool less;
    };
    // Short names: 0 "b", 1 "ab", 2 "a", 3 "b"; ids past the master read as "".
    const Case skuCases[] = {
        {2, 1, true}, {1, 2, false},  // a proper prefix first
        {1, 0, true}, {0, 3, true},   // equal names by id
        {3, 0, false}, {0, 0, false}, {9, 2, true}, {2, 9, false}, {9, 10, true},
    };
    for (const Case& c : skuCases) EXPECT_EQ(lessSkuByShortName(c.a, c.b), c.less) << c.a << " < " << c.b;

    // Two articles share the name 沙发.
    for (const WStr name : {u"沙发", u"沙发", u"书架"}) theArtMaster.addCatalogArt(name, 1000, 800, 600, 1000, 0);
    // "书" (U+4E66) sorts before "沙" (U+6C99) by code unit.
    const Case artCases[] = {{2, 0, true}, {0, 2, false}, {0, 1, false}, {1, 0, false}};
    // lessArtByName has no tie-break: articles 0 and 1, both 沙发, are not less than each other in
    // either order.
    for (const Case& c : artCases) EXPECT_EQ(lessArtByName(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
