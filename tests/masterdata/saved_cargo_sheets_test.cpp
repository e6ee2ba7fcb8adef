/*
 * Tests writing and reading the saved cargo article sheets of the h7 and g7 accounts. newBook
 * creates a workbook whose first sheet is named at creation, adds each further sheet by selecting
 * it and writing "x" into its first cell, then saves; tests reopen the file by sheet index. The
 * writer tests cover completing a header that lacks the capacity column, keeping the length text
 * of a row that still holds the same article, and name order. The reader tests cover which sheet
 * each reader accepts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "platform/path_text.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

class CargoSheetTest : public MastersTest {
protected:
    // Returns the path of the saved workbook; sheet indexes follow the order of the names passed.
    WStr newBook(const char* name, const std::vector<WStr>& sheets) {
        const WStr path = pathText(folder_.path() / name);
        EXPECT_TRUE(Exl::createNew(path, sheets.front()));
        Exl book(ExlRef(path, 0));
        for (size_t i = 1; i < sheets.size(); ++i) {
            book.selectSheet(sheets[i]);
            book.setText(0, 0, u"x");
        }
        EXPECT_TRUE(book.save());
        return path;
    }
    TestFolder folder_;
};

TEST_F(CargoSheetTest, H7HeaderWithoutTheCapacityColumnIsReplacedByTheDefaults) {
    useAccount(u"h7");
    theAccountProfile.chineseUi = false;
    // The h7 profile needs a capacity column, so the writer must add one to this five-column
    // header.
    ASSERT_TRUE(theAccountProfile.needCapacityColumn);
    theArtMaster.addCatalogArt(u"CargoA", 1000, 800, 600, 10000, 100000);
    const WStr path = newBook("h7.xlsx", {u"artnos"});
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, {u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg"});
    ASSERT_TRUE(writeH7ArtsSheet(book, theArtMaster.arts, currentCatalogJas(), 0));
    const std::vector<WStr> expected = {u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Capacity/kg"};
    for (size_t c = 0; c < expected.size(); ++c) EXPECT_EQ(book.getText(0, static_cast<int32_t>(c)), expected[c]);
    EXPECT_EQ(book.getText(1, 0), u"CargoA");
    // The capacity of 100000 is written as "100" under the header "Capacity/kg".
    EXPECT_EQ(book.getText(1, 5), u"100");
}

TEST_F(CargoSheetTest, H7RowsOfTheSameArticleKeepTheirLengthTexts) {
    useAccount(u"h7");
    theArtMaster.addCatalogArt(u"A", 1000, 800, 600, 10000, 100000);
    theArtMaster.addCatalogArt(u"B", 1000, 800, 600, 10000, 100000);
    const WStr path = newBook("keep.xlsx", {u"artnos"});
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, defaultArticleHeaders(0));
    // Row 1 already holds article A with the length text "1000.0".
    book.setRowTexts(1, {u"A", u"1000.0"});
    // Row 2 holds an article not in the catalog, so the writer puts article B there.
    book.setRowTexts(2, {u"X", u"1000.0"});
    ASSERT_TRUE(writeH7ArtsSheet(book, theArtMaster.arts, currentCatalogJas(), 0));
    EXPECT_EQ(book.getRawText(1, 1), u"1000.0") << "same article: the text that reads 1000 mm stays";
    EXPECT_EQ(book.getRawText(2, 1), u"1000") << "another article stood there: fresh text";
    EXPECT_EQ(book.getText(2, 0), u"B");
}

TEST_F(CargoSheetTest, G7ArticlesAreWrittenInNameOrder) {
    useAccount(u"g7");
    theAccountProfile.chineseUi = false;
    // The box types interned by the what-if articles are cleared before and after, so none carry
    // over to other tests.
    theTMaster.clear();
    theArtMaster.addWhatIfArt(u"Pear", 600, 400, 300, 0, false, false);
    theArtMaster.addWhatIfArt(u"Apple", 500, 400, 300, 1500, true, true);
    theArtMaster.addWhatIfArt(u"Melon", 700, 400, 300, 0, false, false);
    const WStr path = newBook("g7.xlsx", {u"artnos"});
    Exl book(ExlRef(path, 0));
    // Articles are passed in the order Pear, Apple, Melon; the sheet lists them by name.
    writeG7ArtsSheet(book, theArtMaster.arts, {0, 1, 2}, 0, g7SavedCargoHeaders());
    EXPECT_EQ(book.getText(1, 0), u"Apple");
    EXPECT_EQ(book.getText(2, 0), u"Melon");
    EXPECT_EQ(book.getText(3, 0), u"Pear");
    // Apple's weight of 1500 is written as the number 1.5.
    EXPECT_DOUBLE_EQ(book.getNumber(1, 4), 1.5) << "given weight in kg";
    EXPECT_TRUE(book.getText(2, 4).empty()) << "no weight: empty cell";
    EXPECT_EQ(book.getText(1, 5), u"YES");
    theTMaster.clear();
}

TEST_F(CargoSheetTest, H7SavedSpecsSheetChoice) {
    useAccount(u"h7");
    struct Case {
        const char* file;
        std::vector<WStr> sheets;
        bool read;
    };
    // A sheet named "artnos" is read; with three sheets the third is read whatever its name; two
    // sheets without "artnos" are not read.
    const std::vector<Case> cases = {
        {"named.xlsx", {u"data", u"artnos"}, true},
        {"third.xlsx", {u"data", u"orders", u"specs"}, true},
        {"two.xlsx", {u"data", u"specs"}, false},
    };
    for (const Case& c : cases) {
        const WStr path = newBook(c.file, c.sheets);
        {
            // The header and one cargo row go into the last sheet of each workbook.
            Exl book(ExlRef(path, static_cast<int32_t>(c.sheets.size()) - 1));
            book.setRowTexts(0, {u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg", u"承重/kg"});
            book.setRowTexts(1, {u"CargoA", u"1000", u"800", u"600", u"10", u"100"});
            ASSERT_TRUE(book.save());
        }
        std::vector<Art> arts;
        EXPECT_EQ(readH7SavedCargoSpecs(path, arts), c.read) << c.file;
        if (c.read) {
            ASSERT_EQ(arts.size(), 1u) << c.file;
            EXPECT_EQ(arts[0].name, u"CargoA");
        }
    }
}

TEST_F(CargoSheetTest, G7EnglishUiReadsOnlyAnArtnosSheet) {
    useAccount(u"g7");
    theTMaster.clear();
    // The second sheet is not named "artnos".
    const WStr path = newBook("g7-saved.xlsx", {u"data", u"货物规格"});
    {
        Exl book(ExlRef(path, 1));
        book.setRowTexts(0, {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Upright"});
        book.setRowTexts(1, {u"Box", u"600", u"400", u"300", u"", u"NO"});
        ASSERT_TRUE(book.save());
    }
    std::vector<Art> arts;
    theAccountProfile.chineseUi = false;
    // With the English UI that sheet is refused; with the Chinese UI the same file gives its one
    // row.
    EXPECT_FALSE(readG7SavedCargoSpecs(path, arts));
    theAccountProfile.chineseUi = true;
    EXPECT_TRUE(readG7SavedCargoSpecs(path, arts));
    EXPECT_EQ(arts.size(), 1u);
    theTMaster.clear();
}

}  // namespace
