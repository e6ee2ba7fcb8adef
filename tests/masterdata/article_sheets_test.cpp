// The article sheet readers of every edition family, through the article
// master's workbook read: what the workbook says is what the articles hold,
// bad cells fail with a message that names them, and a failed read leaves
// the caller's articles as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "masterdata/article_book_fixture.h"
#include "masterdata/article_sheets.h"
#include "masterdata/header_synonyms.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "shipfiles/sku_master.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/pair_recipes.h"
#include "solver/stacks/d_master.h"
#include "support/scoped_state.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/builtin_workbooks.h"

namespace {

// Expects the article read from a BookArticle row.
void expectArticle(const Art& a, const BookArticle& want, int32_t ja) {
    // The article code is the whole identity of a unit-load row: it is also the name, and its
    // integer value fills both nArtNo and nArtKey. A full name whose first character is zero falls
    // back to the short name, and an empty split falls back to "1".
    const std::string at = wstrToUtf8(want.code);
    EXPECT_EQ(a.ja, ja) << at;
    EXPECT_EQ(a.codeText, want.code) << at;
    EXPECT_EQ(a.name, want.code) << at;
    EXPECT_EQ(a.nArtNo, toInt(want.code)) << at;
    EXPECT_EQ(a.nArtKey, a.nArtNo) << at;
    EXPECT_EQ(a.shortName, want.shortName) << at;
    EXPECT_EQ(a.fullNameCn, *want.fullNameCn ? want.fullNameCn : want.shortName) << at;
    EXPECT_EQ(a.fullNameEn, *want.fullNameEn ? want.fullNameEn : want.shortName) << at;
    ASSERT_GE(a.je, 0) << at;
    // Each article read must own a unit-load entry in theEMaster. Its Ey carries pieces per unit
    // (ncp), height, weights and the split name, while gED supplies the base length and width.
    const E& e = theEMaster.at(a.je);
    const Ey& ey = gEEy(e);
    EXPECT_EQ(ey.ncp, want.qty) << at;
    EXPECT_EQ(gED(e).baseLength(), want.length) << at;
    EXPECT_EQ(gED(e).baseWidth(), want.width) << at;
    EXPECT_EQ(ey.height, want.height) << at;
    // Book weights are in kilograms and the entry holds grams via gramsOf. ey.weight is unsigned,
    // so the gram value is cast before comparing; capacity is compared as gramsOf returns it.
    EXPECT_EQ(ey.weight, static_cast<uint32_t>(gramsOf(want.weightKg))) << at;
    EXPECT_EQ(ey.capacity, gramsOf(want.capacityKg)) << at;
    EXPECT_EQ(ey.baseHeight, want.palletHeight) << at;
    EXPECT_EQ(ey.baseWeight, gramsOf(want.palletWeightKg)) << at;
    EXPECT_EQ(ey.name, *want.split ? want.split : u"1") << at;
    // Every article also gets a box type, whose l must be 1000 with nCount 1, whatever the book
    // row says.
    ASSERT_GE(a.jt, 0) << at;
    const T& t = gArtT(a);
    EXPECT_EQ(t.l, 1000) << at;
    EXPECT_EQ(a.nCount, 1) << at;
}

// Runs f and returns the message of any std::exception it throws, or "no exception" when f returns
// normally, so tests can compare whole error texts with EXPECT_EQ. A throw that is not a
// std::exception is not caught here.
std::string whatOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

// ---- Columns ---------------------------------------------------------------------

TEST(ArtColumnsTest, SynonymsAndTheirTraps) {
    // Each column test holds an ArticleBookScope for its whole body before it touches the global
    // column slots.
    ArticleBookScope scope;
    struct Case {
        std::vector<WStr> headers;
        int32_t artNo, shortName, fullCn, fullEn, split;
    };
    // Each case lists header texts and the column index expected for article number, short name,
    // both full names and split, with -1 for no match. The empty header row must leave every slot
    // at -1.
    const Case cases[] = {
        // "产品名称" alone is the short name; "中文全称" is never taken for it.
        {{u"货号", u"中文全称", u"产品名称"}, 0, 2, 1, -1, -1},
        // The leftmost match wins whatever the synonym; "层数" inside a header matches.
        {{u"artno", u"x", u"Split", u"y", u"z", u"托拆分"}, 0, -1, -1, -1, 2},
        {{u"Art_No", u"每托层数"}, 0, -1, -1, -1, 1},
        // One "VAMO_Desc" column serves all three names.
        {{u"Art_No", u"VAMO_Desc"}, 0, 1, 1, 1, -1},
        {{}, -1, -1, -1, -1, -1},
    };
    // findArtColumns writes into the global theArtColumns instead of returning a value, so each
    // case is read back from there straight after its own call.
    for (const Case& c : cases) {
        findArtColumns(c.headers);
        const ArtColumnSlots& s = theArtColumns;
        EXPECT_EQ(s.colArtNo, c.artNo);
        EXPECT_EQ(s.colShortName, c.shortName);
        EXPECT_EQ(s.colFullNameCn, c.fullCn);
        EXPECT_EQ(s.colFullNameEn, c.fullEn);
        EXPECT_EQ(s.colSplit, c.split);
    }
}

TEST(ArtColumnsTest, TheSameHeaderRowChangesNothing) {
    ArticleBookScope scope;
    // The headers "50155" and "22737" are matched as literal texts into col50155 and col22737.
    const std::vector<WStr> headers = {u"货号", u"中文简称", u"毛重", u"净体积", u"50155", u"22737"};
    findArtColumns(headers);
    EXPECT_EQ(theArtColumns.colGrossWeight, 2);
    EXPECT_EQ(theArtColumns.col22737, 5);
    // The slot is overwritten by hand. A second call with an identical header row must keep the 9,
    // while a different row recomputes it and finds 毛重 at index 0.
    theArtColumns.colGrossWeight = 9;
    findArtColumns(headers);
    EXPECT_EQ(theArtColumns.colGrossWeight, 9);
    findArtColumns({u"毛重"});
    EXPECT_EQ(theArtColumns.colGrossWeight, 0);
}

TEST(ArtColumnsTest, SmallColumnFunctions) {
    ArticleBookScope scope;
    // theAccountProfile is wrapped in ScopedRestore because chineseUi is changed further down.
    ScopedRestore profile(theAccountProfile);
    EXPECT_EQ(heavyFirstHeader(true), u"重货铺底");
    EXPECT_EQ(heavyFirstHeader(false), u"Heavy First");
    EXPECT_EQ(heavyFirstSynonyms().size(), 3u);
    // dimensionSynonymLists gives the length, width and height lists in that order. Length and
    // height reuse the g7 lists, and the width list ends with 货物Cargo.
    const auto dims = dimensionSynonymLists();
    EXPECT_EQ(dims[0], g7LengthHeaders());
    EXPECT_EQ(dims[1].back(), u"货物Cargo");
    EXPECT_EQ(dims[2], g7HeightHeaders());
    // The header row from articleHeadersWithUnit follows chineseUi: English words with the unit
    // after a slash, or single Chinese characters. In both forms only the three dimensions carry
    // the unit.
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(articleHeadersWithUnit(kUnitInch),
              (std::vector<WStr>{u"Name", u"Length/in", u"Width/in", u"Height/in", u"Weight", u"Upright"}));
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(articleHeadersWithUnit(kUnitMm), (std::vector<WStr>{u"名", u"长/mm", u"宽/mm", u"高/mm", u"重", u"上"}));
}

TEST(ArtColumnsTest, H7UnitHeadersTakeTheOneCharacterForms) {
    ArticleBookScope scope;
    // thePalletColumns is saved by value and assigned back at the end, because readH7UnitColumns
    // writes into that global.
    const PalletColumnSlots saved = thePalletColumns;
    // Each unit-load synonym list starts with the 标托 form and puts the single-character Chinese
    // form before the English ones. Both 质量 and 重 name weight.
    EXPECT_EQ(ulLengthHeaders(), (std::vector<WStr>{u"标托长", u"长", u"UL Length", u"Unit Load Length",
                                                    u"Gross Length", u"Length", u"length"}));
    EXPECT_EQ(ulWeightHeaders(), (std::vector<WStr>{u"标托重", u"质量", u"重", u"UL Weight", u"Unit Load Weight",
                                                    u"Gross Weight", u"Weight", u"weight", u"Wt", u"wt"}));
    EXPECT_EQ(ulHeightHeaders()[1], u"高");
    EXPECT_EQ(ulWidthHeaders()[1], u"宽");
    // Headers with a unit suffix such as /mm still match. Length, width, height and weight fall at
    // columns 1 to 4, and capacity at 5 comes from 承重.
    readH7UnitColumns({u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg", u"承重/kg"});
    const PalletColumnSlots& s = thePalletColumns;
    EXPECT_EQ(s.lengthCol, 1);
    EXPECT_EQ(s.widthCol, 2);
    EXPECT_EQ(s.heightCol, 3);
    EXPECT_EQ(s.weightCol, 4);
    EXPECT_EQ(s.capacityCol, 5);
    // The unit-load headers keep their own columns.
    readH7UnitColumns({u"货名", u"Length", u"Width", u"Height", u"Weight", u"长度备注"});
    EXPECT_EQ(s.lengthCol, 1);
    thePalletColumns = saved;
}

TEST(ArtColumnsTest, H7UnitHeadersDecideCentimetresOnTheColumnsTheyFind) {
    ArticleBookScope scope;
    const PalletColumnSlots saved = thePalletColumns;
    // The centimetre flag comes only from the headers that were matched as dimensions. One cm in
    // any case among them sets lengthsInCm, so a single 宽cm among mm headers is enough, and all-mm
    // headers leave it off.
    const struct {
        std::vector<WStr> headers;
        int32_t lengthCol;
        bool cm;
    } cases[] = {
        {{u"产品名称", u"中文简称", u"长CM", u"宽CM", u"高CM"}, 2, true},
        {{u"产品名称", u"中文简称", u"长mm", u"宽cm", u"高mm"}, 2, true},
        {{u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm"}, 2, false},
        {{u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg"}, 1, false},
        {{u"货名", u"Length", u"Width", u"Height CM"}, 1, true},
    };
    for (const auto& c : cases) {
        readH7UnitColumns(c.headers);
        // The third header is streamed as a label, so a failing case shows which table row it came
        // from.
        EXPECT_EQ(thePalletColumns.lengthCol, c.lengthCol) << wstrToUtf8(c.headers[2]);
        EXPECT_EQ(thePalletColumns.lengthsInCm != 0, c.cm) << wstrToUtf8(c.headers[2]);
    }
    thePalletColumns = saved;
}

// ---- Unit-load family ------------------------------------------------------------

class UnitLoadArticleBook : public ArticleBookTest {};

TEST_F(UnitLoadArticleBook, WrittenAndReadBackGivesTheSameArticles) {
    // The fixture writes the furniture articles into a unit-load workbook and reads them back into
    // an empty vector. Row i must come back with ja equal to i.
    const WStr path = pathOf("articles.xlsx");
    writeUnitLoadBook(path, furnitureBookArticles());
    std::vector<Art> rows;
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), furnitureBookArticles().size());
    for (size_t i = 0; i < rows.size(); ++i) expectArticle(rows[i], furnitureBookArticles()[i], static_cast<int32_t>(i));

    // Into the master: every row is a catalog row found by its number.
    theArtMaster.appendNewByCode(rows);
    // appendNewByCode followed by refresh makes the rows reachable through the master's lookups.
    // The result is five articles, with the fourth found both by number and by catalog name and
    // holding 24 pieces per unit.
    theArtMaster.refresh();
    EXPECT_EQ(theArtMaster.nArt, 5);
    EXPECT_EQ(theArtMaster.findByArtNo(20310048), 3);
    EXPECT_EQ(theArtMaster.ncpOfJa[3], 24);
    EXPECT_EQ(theArtMaster.findCatalogByName(u"20310055"), 4);
}

TEST_F(UnitLoadArticleBook, FirstRowOfANumberWinsAndRowsWithoutAUnitAreSkipped) {
    std::vector<BookArticle> articles = furnitureBookArticles();
    // The book gets a second row that repeats the first article's number under another short name.
    // It also gets a new number with zero pieces, and neither of these rows may show up in the
    // result.
    BookArticle twin = articles[0];
    twin.shortName = u"重复货号";
    articles.insert(articles.begin() + 1, twin);
    BookArticle noPieces = articles[2];
    noPieces.code = u"20319990";
    noPieces.qty = 0;
    articles.insert(articles.begin() + 2, noPieces);
    const WStr path = pathOf("dups.xlsx");
    writeUnitLoadBook(path, articles);

    // The read appends after the rows already held and keeps their numbers out.
    std::vector<Art> rows(1);
    // One row with code 20310024 is already held, and the book row with that number is kept out.
    // Of the seven book rows, the held number, the twin and the zero-piece row drop, leaving four
    // appended after it.
    rows[0].ja = 0;
    rows[0].codeText = u"20310024";
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].codeText, u"20310017");
    // The first of the two rows numbered 20310017 wins: its short name is the original, not the
    // twin's 重复货号.
    EXPECT_EQ(rows[1].shortName, u"三人沙发");
    // ja keeps counting past the held rows, so the appended rows take 1 to 4 by their position in
    // the vector.
    EXPECT_EQ(rows[1].ja, 1);
    EXPECT_EQ(rows[2].codeText, u"20310031");
    EXPECT_EQ(rows[3].codeText, u"20310048");
    EXPECT_EQ(rows[4].codeText, u"20310055");
    EXPECT_EQ(rows[4].ja, 4);
}

TEST_F(UnitLoadArticleBook, BadCellsFailWithTheirRowAndLoseNothing) {
    // The messages expected below are English, so the UI language is switched before the reads.
    theAccountProfile.chineseUi = false;
    // Two rows stand for articles the caller already holds. Each failing read must leave exactly
    // these.
    std::vector<Art> held(2);
    held[0].codeText = u"1";
    held[1].codeText = u"2";
    struct Case {
        const char* name;
        std::function<void(Exl&)> damage;
        std::string message;
    };
    // Each case damages one cell of a good book: text in the number column at sheet row 3, or
    // Chinese numerals at row 2, column 10. Messages count from one, so these become "row 4" and
    // "row 3, column 11".
    const Case cases[] = {
        {"number text", [](Exl& b) { b.setText(3, 0, u"A-17"); },
         "Masterdata row 4: article number \"A-17\" is not a whole number (invalid stoi argument)."},
        {"pallet height", [](Exl& b) { b.setText(2, 10, u"十五"); }, "Invalid workbook length at row 3, column 11."},
    };
    for (const Case& c : cases) {
        const WStr path = pathOf(std::string(c.name) + ".xlsx");
        writeUnitLoadBook(path, furnitureBookArticles());
        {
            // The book is opened, damaged and saved inside its own block, so that Exl object is
            // gone before the read opens the same path.
            Exl book(ExlRef(path, 0));
            c.damage(book);
            ASSERT_TRUE(book.save());
        }
        std::vector<Art> rows = held;
        // The whole message is compared, including the std::stoi detail in parentheses for the
        // number case.
        EXPECT_EQ(whatOf([&] { ArtMaster::readArticleWorkbook(rows, path); }), c.message) << c.name;
        ASSERT_EQ(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[1].codeText, u"2") << c.name;
    }
    std::vector<Art> rows = held;
    // A path with no file behind it throws runtime_error and also leaves the held rows untouched.
    EXPECT_THROW(ArtMaster::readArticleWorkbook(rows, pathOf("missing.xlsx")), std::runtime_error);
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(UnitLoadArticleBook, BadSplitRuleSkipsOnlyItsRow) {
    std::vector<BookArticle> articles = furnitureBookArticles();
    // A split of "0" drops only its own row. The other four articles still come back, and the next
    // article moves up to position 1.
    articles[1].split = u"0";
    const WStr path = pathOf("split.xlsx");
    writeUnitLoadBook(path, articles);
    std::vector<Art> rows;
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].codeText, u"20310031");
}

TEST_F(UnitLoadArticleBook, BenkAndLemoUseTheShortNameForBothFullNames) {
    // Each account reads from freshly reset masters. For benk the full-name cells are ignored and
    // both full names equal the short name, while vamo0 takes them from the book.
    for (const WStr account : {u"benk", u"vamo0"}) {
        resetAllMasters();
        useAccount(account);
        const WStr path = pathOf(wstrToUtf8(account) + ".xlsx");
        writeUnitLoadBook(path, furnitureBookArticles());
        std::vector<Art> rows;
        ArtMaster::readArticleWorkbook(rows, path);
        ASSERT_FALSE(rows.empty());
        const bool shortOnly = account == u"benk";
        EXPECT_EQ(rows[0].fullNameCn, shortOnly ? u"三人沙发" : u"三人布艺沙发箱");
        EXPECT_EQ(rows[0].fullNameEn, shortOnly ? u"三人沙发" : u"Three-seat sofa, grey fabric");
    }
}

// ---- The shipped master data -----------------------------------------------------

class BuiltinArticleBook : public ArticleBookTest {
protected:
    WStr unpack(const WStr& key) {
        // Finds the built-in entry with the given path key, base64-decodes its payload and writes
        // the bytes to a new numbered file in the fixture folder. It returns that path, while an
        // unknown key records a failure and returns an empty path.
        for (const BuiltinWorkbookEntry& entry : kBuiltinWorkbooks) {
            if (entry.pathKey != key) continue;
            const std::vector<uint8_t> bytes = base64Decode(entry.payload);
            // The pre-incremented n_ gives each unpacked copy its own file name, so unpacking one
            // key twice yields two separate files.
            const std::filesystem::path file = folder() / ("book" + std::to_string(++n_) + ".xlsx");
            writeText(file, std::string(bytes.begin(), bytes.end()));
            return utf8ToWStr(file.string());
        }
        ADD_FAILURE() << "no built-in workbook " << wstrToUtf8(key);
        return {};
    }
    std::vector<Art> readAs(const WStr& account, const WStr& key) {
        // Resets every master, switches the account, then reads a fresh copy of the built-in book
        // into an empty vector. The masters stay as the read left them, for the caller to inspect.
        resetAllMasters();
        useAccount(account);
        std::vector<Art> rows;
        ArtMaster::readArticleWorkbook(rows, unpack(key));
        return rows;
    }

private:
    int n_ = 0;
};

TEST_F(BuiltinArticleBook, UnitLoadAccountsReadEveryRow) {
    for (const WStr account : {u"vamo0", u"forp", u"quav", u"gort"}) {
        // gort's book has its own file name, while the other accounts use masterdata.xlsx under
        // their own folder.
        const WStr key = account == u"gort" ? u"data/gort/pmsGORT.xlsx" : u"data/" + account + u"/masterdata.xlsx";
        const std::vector<Art> rows = readAs(account, key);
        const Exl book(ExlRef(unpack(key), 0));
        int32_t n = 0;
        while (book.hasData(n + 1, 0)) ++n;
        ASSERT_EQ(static_cast<int32_t>(rows.size()), n) << wstrToUtf8(account);
        for (int32_t r = 1; r <= n; ++r) {
            const Art& a = rows[static_cast<size_t>(r - 1)];
            // Column 0 is compared as integer text, column 1 as the short name, column 3 as the
            // English full name and column 4 as pieces per unit.
            EXPECT_EQ(a.codeText, book.getIntText(r, 0));
            EXPECT_EQ(a.shortName, book.getText(r, 1));
            EXPECT_EQ(a.fullNameEn, book.getText(r, 3));
            EXPECT_EQ(gArtEy(a).ncp, book.getInt(r, 4));
            if (account == u"forp") {
                // The two flag columns are located by header during the read, so the test reuses
                // theArtColumns to find the same cells in the book.
                EXPECT_EQ(a.qSetA, book.getBool(r, theArtColumns.col50155) ? 1 : 0);
                EXPECT_EQ(a.qSetB, book.getBool(r, theArtColumns.col22737) ? 1 : 0);
            }
            if (account == u"quav") {
                EXPECT_TRUE(a.qWtOwn && a.qVolOwn);
                // Gross weight and net volume are scaled by 1000 and 1e9 and rounded to nearest
                // with llround, matching the integers stored in wtOwn and volOwn.
                EXPECT_EQ(a.wtOwn, std::llround(book.getNumber(r, theArtColumns.colGrossWeight) * 1000));
                EXPECT_EQ(a.volOwn, std::llround(book.getNumber(r, theArtColumns.colNetVolume) * 1e9));
            }
        }
    }
}

TEST_F(BuiltinArticleBook, G7CargoRowsBecomeBoxTypes) {
    // g7 cargo rows get no unit-load entry, so je stays -1. Each row becomes a box type, always
    // with a given weight, and ja and nArtKey are numbered by row.
    const std::vector<Art> rows = readAs(u"g7", u"data/g7/masterdata.xlsx");
    ASSERT_EQ(rows.size(), 6u);
    struct Want {
        const char16_t* name;
        TKey key;
        uint8_t heavyFirst;
    };
    // The box type key is compared whole, for example 2100, 950, 900 and 55000 for the first row.
    // The heavyFirst value is expected in the box type's qBaseDorVek.
    const Want want[] = {
        {u"沙发箱", {2100, 950, 900, 55000, 1, 1}, 0},  {u"床垫卷包", {1500, 450, 450, 32000, 1, 0}, 0},
        {u"衣柜侧板箱", {2000, 600, 120, 48000, 1, 0}, 1}, {u"餐椅箱", {1000, 560, 580, 18000, 1, 1}, 0},
        {u"茶几箱", {1200, 650, 220, 26000, 1, 0}, 1},     {u"落地灯箱", {400, 400, 1650, 9000, 1, 1}, 0},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Art& a = rows[i];
        EXPECT_EQ(a.ja, static_cast<int32_t>(i));
        EXPECT_EQ(a.nArtKey, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(a.name, want[i].name);
        EXPECT_EQ(a.fullNameEn, want[i].name);
        EXPECT_EQ(a.je, -1);
        EXPECT_EQ(a.qWtGiven, 1);
        ASSERT_GE(a.jt, 0);
        EXPECT_EQ(tKeyOfT(gArtT(a)), want[i].key) << wstrToUtf8(a.name);
        EXPECT_EQ(gArtT(a).qBaseDorVek, want[i].heavyFirst) << wstrToUtf8(a.name);
    }
}

TEST_F(BuiltinArticleBook, H7ArticlesAreKeyedInTheOrderRead) {
    // h7 rows carry no article number (kArtUnset), and ja and nArtKey follow read order. The first
    // row's length of 1219, height of 800 and single piece come from its unit-load entry.
    const std::vector<Art> rows = readAs(u"h7", u"data/h7/masterdata.xlsx");
    ASSERT_EQ(rows.size(), 20u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].ja, static_cast<int32_t>(i));
        EXPECT_EQ(rows[i].nArtKey, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(rows[i].nArtNo, kArtUnset);
    }
    EXPECT_EQ(rows[0].name, u"标托A全");
    EXPECT_EQ(gED(gArtE(rows[0])).baseLength(), 1219);
    EXPECT_EQ(gArtEy(rows[0]).height, 800);
    EXPECT_EQ(gArtEy(rows[0]).ncp, 1);
}

TEST_F(BuiltinArticleBook, J7SkusAreNumberedByTheirRows) {
    // j7 numbers each SKU by its row and pads codeText to eight digits, so the sixth row is
    // 00000006. The name is the short name, and the English full name stays empty.
    const std::vector<Art> rows = readAs(u"j7", u"data/j7/cargos.xlsx");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].shortName, u"餐椅");
    EXPECT_EQ(rows[0].fullNameCn, u"北欧实木餐椅（两把装）");
    EXPECT_EQ(rows[0].name, u"餐椅");
    EXPECT_TRUE(rows[0].fullNameEn.empty());
    EXPECT_EQ(rows[5].nArtNo, 6);
    EXPECT_EQ(rows[5].codeText, u"00000006");
    EXPECT_EQ(gED(gArtE(rows[2])).baseLength(), 400);
    EXPECT_EQ(gArtEy(rows[2]).height, 250);
    // Only teql reads the SKU master from the sheet.
    EXPECT_EQ(theSkuMaster.size, 0);
}

// ---- J7, H7 and G7 sheets written here ---------------------------------------------

class EditionArticleBook : public ArticleBookTest {
protected:
    WStr write(const std::string& name, const WStr& sheet, const std::vector<std::vector<WStr>>& table) {
        // Creates a workbook with one named sheet and fills it from the table, skipping empty
        // texts so those cells stay blank. Outside the header row and first column, text made only
        // of digits, dots and minus signs is stored as a number, and anything else as text.
        const WStr path = pathOf(name);
        EXPECT_TRUE(Exl::createNew(path, sheet));
        Exl book(ExlRef(path, 0));
        for (size_t r = 0; r < table.size(); ++r) {
            for (size_t c = 0; c < table[r].size(); ++c) {
                const WStr& text = table[r][c];
                if (text.empty()) continue;
                if (r > 0 && c > 0 && text.find_first_not_of(u"0123456789.-") == WStr::npos)
                    book.setNumberText(static_cast<int32_t>(r), static_cast<int32_t>(c), text);
                else
                    book.setText(static_cast<int32_t>(r), static_cast<int32_t>(c), text);
            }
        }
        EXPECT_TRUE(book.save());
        return path;
    }
};

TEST_F(EditionArticleBook, J7SkippedRowUsesUpItsNumber) {
    // A teql read of a book whose second data row has length 0 must fail. It must also leave both
    // the empty article vector and the one SKU held beforehand as they were.
    useAccount(u"teql");
    const WStr path = write("skus.xlsx", u"Skus",
                            {{u"序号", u"产品名称", u"中文简称", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/g",
                              u"Upright"},
                             {u"1", u"北欧实木餐椅", u"餐椅", u"600", u"500", u"450", u"15800", u"NO"},
                             {u"2", u"坏尺寸", u"坏", u"0", u"500", u"450", u"100", u"NO"},
                             {u"3", u"玻璃台灯", u"台灯", u"350", u"350", u"500", u"4100", u"YES"}});
    std::vector<Art> rows;
    Sku held;
    held.jT = 0;
    held.id9cn = held.id5cn = u"旧";
    theSkuMaster.push(held);
    // The SKU master refuses the zero length; neither the articles nor the
    // SKU master held before change.
    EXPECT_EQ(whatOf([&] { ArtMaster::readArticleWorkbook(rows, path); }),
              "Skus row 3 has invalid L/W/H/Wt: x500x450, 100g");
    EXPECT_TRUE(rows.empty());
    ASSERT_EQ(theSkuMaster.size, 1);
    EXPECT_EQ(theSkuMaster.skus[0].id9cn, u"旧");
    // The held SKU is cleared so that nothing from this part carries into the j7 read below.
    theSkuMaster.clear();

    // Outside teql the articles read without the SKU master.
    useAccount(u"j7");
    // Outside teql the bad row is skipped instead of failing. The third row keeps number and key
    // 3, padded to 00000003, while its ja is 1 because only two articles were kept.
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].nArtNo, 3);
    EXPECT_EQ(rows[1].nArtKey, 3);
    EXPECT_EQ(rows[1].codeText, u"00000003");
    EXPECT_EQ(rows[1].ja, 1);
}

TEST_F(EditionArticleBook, J7CentimetreSizesRoundUpToWholeMillimetres) {
    useAccount(u"j7");
    // 43.18 cm is 431.8 mm, 35.2425 cm 352.425 mm, 14.2875 cm 142.875 mm; a
    // whole centimetre stays exact.
    const WStr path = write("skus_cm.xlsx", u"Skus",
                            {{u"产品名称", u"中文简称", u"长CM", u"宽CM", u"高CM"},
                             {u"双层架组件", u"层架", u"43.18", u"35.2425", u"14.2875"},
                             {u"餐椅组件", u"餐椅", u"60", u"50", u"45"}});
    // readJ7SkusSheet is called directly. The CM headers make the sizes centimetres, and each size
    // rounds up to a whole millimetre: 431.8 to 432, 352.425 to 353, 142.875 to 143, while 60 cm
    // stays exactly 600.
    Exl book(ExlRef(path, 0));
    std::vector<Art> rows;
    readJ7SkusSheet(book, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(gED(gArtE(rows[0])).baseLength(), 432);
    EXPECT_EQ(gED(gArtE(rows[0])).baseWidth(), 353);
    EXPECT_EQ(gArtEy(rows[0]).height, 143);
    EXPECT_EQ(gED(gArtE(rows[1])).baseLength(), 600);
    EXPECT_EQ(gArtEy(rows[1]).height, 450);
}

TEST_F(EditionArticleBook, TeqlReadsItsSkuMasterFirst) {
    // For teql the SKU master is filled from the same sheet as the articles. Each SKU takes its
    // row index as jSku, 产品名称 as id9cn and the short name as id5cn, and gets a box type in
    // theTMaster built from its sizes, gram weight and Upright.
    useAccount(u"teql");
    const WStr path = write("skus.xlsx", u"Skus",
                            {{u"序号", u"产品名称", u"中文简称", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/g",
                              u"Upright"},
                             {u"1", u"北欧实木餐椅", u"餐椅", u"600", u"500", u"450", u"15800", u"NO"},
                             {u"2", u"玻璃台灯", u"台灯", u"350", u"350", u"500", u"4100", u"YES"}});
    std::vector<Art> rows;
    ArtMaster::readArticleWorkbook(rows, path);
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(theSkuMaster.size, 2);
    const Sku& lamp = theSkuMaster.skus[1];
    EXPECT_EQ(lamp.jSku, 1);
    EXPECT_EQ(lamp.id9cn, u"玻璃台灯");
    EXPECT_EQ(lamp.id5cn, u"台灯");
    EXPECT_TRUE(lamp.isValid());
    EXPECT_EQ(tKeyOfT(theTMaster.at(static_cast<uint32_t>(lamp.jT))), (TKey{350, 350, 500, 4100, 1, 1}));
    // findByFullName matches the whole id9cn only, so a prefix of it finds nothing (-1).
    EXPECT_EQ(theSkuMaster.findByFullName(u"北欧实木餐椅"), 0);
    EXPECT_EQ(theSkuMaster.findByFullName(u"北欧实木"), -1);
}

TEST_F(EditionArticleBook, MissingShortNameColumnFailsInEveryEdition) {
    // A Skus sheet without 中文简称 fails with the same message under both the j7 and vamo0 accounts.
    const WStr path = write("noshort.xlsx", u"Skus", {{u"产品名称", u"Length/mm"}, {u"餐椅", u"600"}});
    for (const WStr account : {u"j7", u"vamo0"}) {
        useAccount(account);
        Exl book(ExlRef(path, 0));
        std::vector<Art> rows;
        EXPECT_EQ(whatOf([&] { readJ7SkusSheet(book, rows); }), "Skus sheet is missing required column: 中文简称");
    }
    // Another edition reads no article from a sheet that has the column.
    const WStr good = write("short.xlsx", u"Skus", {{u"中文简称", u"Length/mm", u"Width/mm", u"Height/mm"},
                                                  {u"餐椅", u"600", u"500", u"450"}});
    Exl book(ExlRef(good, 0));
    std::vector<Art> rows;
    // The last account set, vamo0, is still in force here.
    readJ7SkusSheet(book, rows);
    EXPECT_TRUE(rows.empty());
}

TEST_F(EditionArticleBook, H7SkippedRowsLeaveNoGap) {
    // The zero-height row is dropped without an error. The three default rows passed in do not
    // survive, and the kept rows take ja and nArtKey with no gap. Kilograms become grams: 230
    // becomes 230000, and the capacity of 720 becomes 720000.
    useAccount(u"h7");
    const WStr path = write("h7.xlsx", u"cargos",
                            {{u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg", u"承重/kg"},
                             {u"标托A", u"1219", u"1067", u"800", u"300", u"800"},
                             {u"无高", u"1200", u"1000", u"0", u"220", u"750"},
                             {u"标托C", u"1165", u"1165", u"1000", u"230", u"720"}});
    std::vector<Art> rows(3);
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, u"标托C");
    EXPECT_EQ(rows[1].ja, 1);
    EXPECT_EQ(rows[1].nArtKey, 2);
    EXPECT_EQ(gArtEy(rows[1]).height, 1000);
    EXPECT_EQ(gArtEy(rows[1]).weight, 230000u);
    EXPECT_EQ(gArtEy(rows[1]).capacity, 720000);
}

TEST_F(EditionArticleBook, G7NonPositiveSizeNamesRowAndArticle) {
    useAccount(u"g7");
    // A zero length with a blank weight: the message names the one-based sheet row and the article
    // in the UI language. The failed read leaves the caller's two rows as they were.
    const std::vector<std::vector<WStr>> table = {
        {u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Upright"},
        {u"沙发箱", u"0", u"600", u"400", u"", u"NO"},
    };
    const WStr path = write("g7.xlsx", u"货物Cargo", table);
    std::vector<Art> rows(2);
    for (const bool chinese : {false, true}) {
        theAccountProfile.chineseUi = chinese;
        const std::string what = whatOf([&] { ArtMaster::readArticleWorkbook(rows, path); });
        EXPECT_EQ(what, chinese ? "主数据第 2 行（物料 沙发箱）的长/宽/高必须为正数，当前读到 ×600×400。"
                                  "请检查该单元格是否为空、为文字或为负数。"
                                : "Masterdata row 2 (article 沙发箱): length/width/height must be positive, got "
                                  "x600x400. Check for a blank, text, or negative cell.");
        EXPECT_EQ(rows.size(), 2u);
    }
    // The reader itself keeps the rows read so far, the failing one included.
    Exl book(ExlRef(path, 0));
    // Called directly, the reader drops the two rows it was given and has already appended the
    // failing row before it throws.
    EXPECT_THROW(readG7CargoSheet(book, rows), std::runtime_error);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, u"沙发箱");
}

TEST_F(EditionArticleBook, G7EqualKeysShareABoxTypeAndAWeightlessRowHasNone) {
    useAccount(u"g7");
    // Rows with equal sizes and weight share one box type index jt. A blank weight means no given
    // weight, while an explicit 0 counts as given and still maps to the same box type. The YES
    // from the second row stays on the shared type even though the third row says NO.
    const WStr path = write("g7.xlsx", u"货物Cargo",
                            {{u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Upright", u"Heavy First"},
                             {u"甲", u"700", u"500", u"400", u"", u"NO", u"NO"},
                             {u"乙", u"700", u"500", u"400", u"", u"NO", u"YES"},
                             {u"丙", u"700", u"500", u"400", u"", u"NO", u"NO"},
                             {u"丁", u"700", u"500", u"400", u"0", u"NO", u"NO"}});
    std::vector<Art> rows;
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].jt, rows[2].jt);
    EXPECT_EQ(rows[0].qWtGiven, 0);
    // The second row's heavy-first flag stays on the shared type.
    EXPECT_EQ(gArtT(rows[0]).qBaseDorVek, 1);
    // An explicit zero weight is a given weight on the same box type.
    EXPECT_EQ(rows[3].qWtGiven, 1);
    EXPECT_EQ(rows[3].jt, rows[0].jt);
}

TEST_F(EditionArticleBook, LengthsReadInTheWorkbooksDeclaredUnit) {
    useAccount(u"g7");
    // The _mrwd_meta sheet declares the length unit and a quantization rule. With inch, 10 in
    // becomes 254 mm, 20.5 in rounds up to 521, 4 in (101.6 mm) rounds up to 102, and a weight of
    // 5 becomes 5000.
    const auto withManifest = [&](const std::string& name, const WStr& unitWord) {
        const WStr path = write(name, u"货物Cargo",
                                {{u"Name", u"Length", u"Width", u"Height", u"Weight", u"Upright"},
                                 {u"沙发箱", u"10", u"20.5", u"4", u"5", u"NO"}});
        Exl book(ExlRef(path, 0));
        book.selectSheet(u"_mrwd_meta");
        book.setText(1, 0, u"LengthUnit");
        book.setText(1, 1, unitWord);
        book.setText(2, 0, u"LengthQuantization");
        book.setText(2, 1, u"ConservativeMmV1");
        EXPECT_TRUE(book.save());
        return path;
    };
    std::vector<Art> rows;
    ArtMaster::readArticleWorkbook(rows, withManifest("inch.xlsx", u"inch"));
    ASSERT_EQ(rows.size(), 1u);
    // Occupied extents round up to whole millimetres: 20.5 in = 520.7 mm.
    EXPECT_EQ(tKeyOfT(gArtT(rows[0])), (TKey{254, 521, 102, 5000, 1, 0}));
    // A declaration the reader does not know refuses the workbook.
    EXPECT_THROW(ArtMaster::readArticleWorkbook(rows, withManifest("feet.xlsx", u"feet")), std::runtime_error);
    // The refused workbook leaves the single row from the inch read in place.
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, u"沙发箱");
}

TEST_F(EditionArticleBook, G7CacheModeWritesEveryRecipeFile) {
    // In cache compute mode the g7 read must leave every box type with complete recipes and a
    // cache file under tmpDir. It must also load the pair recipe for the two types read. The pair
    // cache is cleared before and after, so other tests see none of it.
    useAccount(u"g7");
    theAccountProfile.tmpDir = pathOf("tmp/");
    std::filesystem::create_directories(pathFromText(theAccountProfile.tmpDir));
    theSettings.t.setComputeMode(kComputeCache);
    thePairRecipeCache.clear();
    const WStr path = write("g7.xlsx", u"货物Cargo",
                            {{u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Upright"},
                             {u"甲", u"700", u"500", u"400", u"12", u"NO"},
                             {u"乙", u"600", u"400", u"300", u"8", u"YES"}});
    std::vector<Art> rows;
    ArtMaster::readArticleWorkbook(rows, path);
    ASSERT_EQ(rows.size(), 2u);
    for (const Art& a : rows) {
        const T& t = gArtT(a);
        EXPECT_TRUE(t.recipesComplete) << wstrToUtf8(a.name);
        EXPECT_TRUE(std::filesystem::exists(pathFromText(t.cacheFileName()))) << wstrToUtf8(a.name);
    }
    // The pair is keyed by the two box type indices in read order.
    const std::pair<uint32_t, uint32_t> pair{static_cast<uint32_t>(rows[0].jt), static_cast<uint32_t>(rows[1].jt)};
    EXPECT_TRUE(thePairRecipeCache.isLoaded(pair));
    thePairRecipeCache.clear();
}

}  // namespace
