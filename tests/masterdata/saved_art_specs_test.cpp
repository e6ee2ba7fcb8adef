/*
 * Tests the round trip of articles through the artnos sheet of a shipment workbook:
 * writeAllVamoArts writes them, and readSavedArtSpecs reads them back, interning each unit through
 * theEMaster. SetUp selects the vamo0 account, resets the global article and pallet column slots
 * from a fixed header row, and creates shipment.xlsx. TearDown restores theArtColumns as SetUp
 * saved it after the base fixture's own SetUp. Other tests feed single rows to internSavedArtUnit
 * to show which unit figures and sub-unit texts are refused. They also cover gross weights near
 * the 32-bit gram limit, reading by position, the format versions gort accepts, and agreement with
 * a sheet written by openpyxl.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/article_sheets.h"
#include "masterdata/saved_art_specs.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/masters_fixture.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "solver/stacks/d_master.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// The header row of a unit-load article sheet as master data was read.
const std::vector<WStr> kSheetHeaders = {u"货号",     u"中文简称", u"中文全称", u"英文全称", u"标托件数", u"标托长",
                                         u"标托宽",   u"标托高",   u"标托重",   u"承重",     u"托盘高",   u"托盘重",
                                         u"托拆分"};

class SavedArtSpecsTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        // The slots are saved before useAccount and the resets below change them; TearDown puts
        // them back.
        savedSlots_ = theArtColumns;
        useAccount(u"vamo0");
        theArtColumns = ArtColumnSlots();
        // The freshly reset global slots are filled from kSheetHeaders before any sheet is written
        // or read.
        findArtColumns(kSheetHeaders);
        thePalletColumns = PalletColumnSlots();
        readSplitPalletColumns(kSheetHeaders);
        path_ = pathText(folder_.path() / "shipment.xlsx");
        // The book starts with a sheet named data; writeSheet later selects artnos in it.
        ASSERT_TRUE(Exl::createNew(path_, u"data"));
    }
    void TearDown() override { theArtColumns = savedSlots_; }

    // A catalog-like article of a unit: 6 pieces, 1200 x 1000 x 900 mm,
    // 24 kg, 100 kg capacity, base 150 mm / 20 kg, with two sub-units.
    static Art article(const WStr& code, const WStr& shortName, bool withSubUnits = true) {
        std::vector<EySubUnit> subUnits;
        // The last sub-unit equals the whole unit: 6 pieces, 900 mm and 24000 g. The sub-unit text
        // rules tested below require this.
        if (withSubUnits) subUnits = {{450, 12000, 3}, {900, 24000, 6}};
        Art a;
        // intern takes sizes in mm and weights in grams (24 kg as 24000, 100 kg as 100000). Equal
        // figures give the same je, which the read-back test relies on.
        a.je = theEMaster.intern(6, 900, 24000, 100000, 150, 20000, OrientedFootprint(1200, 1000, OrientSet(3)),
                                 withSubUnits ? WStr() : WStr(u"1"), subUnits);
        a.codeText = a.name = code;
        a.shortName = shortName;
        a.fullNameCn = shortName + u" 全称";
        a.fullNameEn = u"Full " + shortName;
        return a;
    }

    void writeSheet(const std::vector<Art>& arts) {
        Exl book(ExlRef(path_, 0));
        book.selectSheet(u"artnos");
        // An ASSERT inside this void helper ends only the helper. writeAllVamoArts must report
        // success.
        ASSERT_TRUE(writeAllVamoArts(book, arts));
    }

    TestFolder folder_;
    WStr path_;
    ArtColumnSlots savedSlots_;
};

TEST_F(SavedArtSpecsTest, WrittenArticlesReadBackWithTheirFigures) {
    Art a = article(u"10230011", u"三人沙发");
    // a carries its own volume and weight, with qVolOwn and qWtOwn set to 1. b keeps the defaults,
    // so it checks the absent case.
    a.volOwn = 1234567890;
    a.qVolOwn = 1;
    a.wtOwn = 31500;
    a.qWtOwn = 1;
    const Art b = article(u"10230012", u"茶几");
    writeSheet({a, b});
    std::vector<Art> read;
    ASSERT_TRUE(readSavedArtSpecs(path_, read));
    ASSERT_EQ(read.size(), 2u);
    const Art& r = read[0];
    EXPECT_EQ(r.codeText, u"10230011");
    EXPECT_EQ(r.name, u"10230011");
    // nArtNo is the number written in the code text.
    EXPECT_EQ(r.nArtNo, 10230011);
    EXPECT_EQ(r.shortName, u"三人沙发");
    EXPECT_EQ(r.fullNameCn, u"三人沙发 全称");
    EXPECT_EQ(r.fullNameEn, u"Full 三人沙发");
    EXPECT_EQ(r.je, a.je) << "the same unit interns to the same entry";
    EXPECT_EQ(gArtEy(r).subUnits.size(), 2u);
    EXPECT_EQ(r.qVolOwn, 1);
    EXPECT_EQ(r.volOwn, 1234567890);
    EXPECT_EQ(r.qWtOwn, 1);
    EXPECT_EQ(r.wtOwn, 31500);
    EXPECT_EQ(read[1].qVolOwn, 0) << "written as 0, read back as absent";
    EXPECT_EQ(read[1].qWtOwn, 0);
    Exl book(ExlRef(path_, 0));
    book.selectSheet(u"artnos");
    // savedSplitUnitsText gives one triple per sub-unit: pieces, height, weight. Every number is
    // followed by one blank, including the last.
    EXPECT_EQ(savedSplitUnitsText(gArtEy(a)), u"3 450 12000 6 900 24000 ");
}

TEST_F(SavedArtSpecsTest, FirstRowOfANumberWinsAndNamesFallBack) {
    // The first row for 10230011 has empty short, Chinese and English names, and each falls back
    // to the code text. The second row with the same number is dropped.
    Art first = article(u"10230011", u"");
    first.fullNameCn.clear();
    first.fullNameEn.clear();
    const Art second = article(u"10230011", u"Other");
    writeSheet({first, second});
    std::vector<Art> read;
    ASSERT_TRUE(readSavedArtSpecs(path_, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].shortName, u"10230011");
    EXPECT_EQ(read[0].fullNameCn, u"10230011");
    EXPECT_EQ(read[0].fullNameEn, u"10230011");
}

TEST_F(SavedArtSpecsTest, ArticleWithoutNumberTextIsSavedUnderItsName) {
    // With empty code text, the article is written under its name, which reads back as both the
    // code text and the number.
    Art a = article(u"", u"Sofa");
    a.name = u"12345678";
    writeSheet({a});
    std::vector<Art> read;
    ASSERT_TRUE(readSavedArtSpecs(path_, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].codeText, u"12345678");
    EXPECT_EQ(read[0].nArtNo, 12345678);
    EXPECT_EQ(gArtEy(read[0]).subUnits, gArtEy(a).subUnits);
}

TEST_F(SavedArtSpecsTest, SubUnitTextsAcceptedOrRefused) {
    struct Case {
        int32_t pieces;
        WStr text;
        bool accepted;
    };
    // The cases show the rules: pieces strictly rise, the text is whole triples each ending in a
    // blank, and the last triple must equal the unit's pieces, height 900 and weight 24000 g. An
    // empty text is accepted.
    const std::vector<Case> cases = {
        {6, u"3 450 12000 6 900 24000 ", true},
        {6, u"", true},
        {6, u"6 900 24000 3 450 12000 ", false},  // pieces not rising
        {6, u"3 450 12000 6 900 ", false},        // an incomplete triple
        {6, u"3 450 12000 6 800 24000 ", false},  // last height not the unit's
        {6, u"3 450 12000 6 900 23000 ", false},  // last weight not the unit's
        {5, u"2 450 12000 ", false},              // 5 pieces, last sub-unit 2
        {6, u"3 450 12000 6 900 24000", false},   // the last number has no blank
    };
    // Each set call below writes to the index of its header in this list, for example 2 for 标托件数
    // and 10 for SavedSplitUnits.
    const SavedArtColumns cols = findSavedArtColumns({u"VAMO货号", u"中文简称", u"标托件数", u"标托长", u"标托宽",
                                                      u"标托高", u"标托重", u"承重", u"托盘高", u"托盘重",
                                                      u"SavedSplitUnits"});
    Exl book(ExlRef(path_, 0));
    int32_t row = 1;
    for (const Case& c : cases) {
        book.setText(row, 0, u"10230011");
        book.setInt(row, 2, c.pieces);
        book.setInt(row, 3, 1200);
        book.setInt(row, 4, 1000);
        book.setInt(row, 5, 900);
        // Weights are entered in kg (24, 100, 20), while the sub-unit text states the unit weight
        // in grams, 24000.
        book.setNumber(row, 6, 24);
        book.setNumber(row, 7, 100);
        book.setInt(row, 8, 150);
        book.setNumber(row, 9, 20);
        book.setText(row, 10, c.text);
        // internSavedArtUnit returns a negative value on refusal. Each case uses its own row, so
        // one case's cells do not leak into the next.
        EXPECT_EQ(internSavedArtUnit(book, row, cols, u"10230011") >= 0, c.accepted) << wstrToUtf8(c.text);
        ++row;
    }
}

TEST_F(SavedArtSpecsTest, SizesBelowOneMillimetreAreRefused) {
    const SavedArtColumns cols =
        findSavedArtColumns({u"VAMO货号", u"中文简称", u"标托件数", u"标托长", u"标托宽", u"标托高", u"标托重",
                             u"承重", u"托盘高", u"托盘重"});
    struct Case {
        int32_t pieces, l, w, h;
        bool accepted;
    };
    // Zero pieces, or any size below 1 mm including negatives, is refused; 1 x 1 x 1 is the
    // smallest accepted.
    const std::vector<Case> cases = {{2, 1200, 1000, 900, true}, {0, 1200, 1000, 900, false},
                                     {2, 0, 1000, 900, false},   {2, -1200, 1000, 900, false},
                                     {2, 1200, -5, 900, false},  {2, 1200, 1000, -1, false},
                                     {2, 1, 1, 1, true}};
    Exl book(ExlRef(path_, 0));
    int32_t row = 1;
    for (const Case& c : cases) {
        // No code text or sub-unit column is written here; the code is passed to
        // internSavedArtUnit directly.
        book.setInt(row, 2, c.pieces);
        book.setInt(row, 3, c.l);
        book.setInt(row, 4, c.w);
        book.setInt(row, 5, c.h);
        book.setNumber(row, 6, 24);
        book.setNumber(row, 7, 100);
        EXPECT_EQ(internSavedArtUnit(book, row, cols, u"10230011") >= 0, c.accepted)
            << c.pieces << " " << c.l << " " << c.w << " " << c.h;
        ++row;
    }
}

TEST_F(SavedArtSpecsTest, AGrossWeightPast32BitGramsIsRefusedNotWrapped) {
    Art a = article(u"10230011", u"三人沙发");
    a.wtOwn = 31500;
    a.qWtOwn = 1;
    struct Case {
        double kg;
        int32_t grams;      // read
        std::string error;  // or refused
    };
    // 2147483.647 kg is exactly INT32_MAX grams and is read. 2147484 kg is just past the limit and
    // must throw std::out_of_range with this text rather than wrap.
    const Case cases[] = {
        {2147483.647, INT32_MAX, ""},
        // 99,999,999,000 g would wrap to 1,215,751,192 g.
        {99999999, 0, "Gross weight out of range for article 10230011: 99999999 kg"},
        {2147484, 0, "Gross weight out of range for article 10230011: 2147484 kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kg);
        // Each case rewrites the sheet from a, then overwrites row 1's cell under the 毛重 header
        // found in row 0.
        writeSheet({a});
        {
            Exl book(ExlRef(path_, 0));
            book.selectSheet(u"artnos");
            const std::vector<WStr> headers = book.getTexts(0, 0);
            const auto column = std::find(headers.begin(), headers.end(), WStr(u"毛重")) - headers.begin();
            book.setNumber(1, static_cast<int32_t>(column), c.kg);
            // The inner block ends the Exl object's scope before readSavedArtSpecs opens the file
            // again.
            ASSERT_TRUE(book.save());
        }
        std::vector<Art> read;
        if (c.error.empty()) {
            ASSERT_TRUE(readSavedArtSpecs(path_, read));
            EXPECT_EQ(read[0].wtOwn, c.grams);
            continue;
        }
        try {
            readSavedArtSpecs(path_, read);
            // This is reached only when the read threw nothing.
            ADD_FAILURE() << "read";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST_F(SavedArtSpecsTest, ResavingReusesItsOwnColumnsAndEndsTheList) {
    // The second write, of one article, must reuse the first write's header columns and clear the
    // row after its last article, so that rows B and C do not survive.
    writeSheet({article(u"10230011", u"A"), article(u"10230012", u"B"), article(u"10230013", u"C")});
    writeSheet({article(u"10230014", u"D")});
    Exl book(ExlRef(path_, 0));
    book.selectSheet(u"artnos");
    const std::vector<WStr> headers = book.getTexts(0, 0);
    int saved = 0, volume = 0, weight = 0;
    for (const WStr& h : headers) {
        saved += h == u"SavedSplitUnits";
        volume += h == u"净体积";
        weight += h == u"毛重";
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(volume, 1);
    EXPECT_EQ(weight, 1);
    std::vector<Art> read;
    ASSERT_TRUE(readSavedArtSpecs(path_, read));
    ASSERT_EQ(read.size(), 1u) << "the row after the last article is cleared";
    EXPECT_EQ(read[0].codeText, u"10230014");
}

TEST_F(SavedArtSpecsTest, LegacyLayoutIsReadByPosition) {
    Exl book(ExlRef(path_, 0));
    book.selectSheet(u"artnos");
    // Headers a, b, c match no known column name, so the reader takes the code from column 0 and
    // the short name from column 1 by position.
    book.setRowTexts(0, {u"a", u"b", u"c"});
    book.setInt(1, 0, 10230011);
    book.setText(1, 1, u"Sofa");
    book.setInt(1, 4, 2);
    book.setInt(1, 5, 1200);
    book.setInt(1, 6, 1000);
    book.setInt(1, 7, 900);
    book.setNumber(1, 8, 24);
    book.setNumber(1, 9, 100);
    book.setInt(1, 10, 150);
    book.setNumber(1, 11, 20);
    ASSERT_TRUE(book.save());
    std::vector<Art> read;
    ASSERT_TRUE(readSavedArtSpecs(path_, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].codeText, u"10230011");
    EXPECT_EQ(read[0].shortName, u"Sofa");
    // Every figure from its own column: pieces 4, length 5, width 6, height
    // 7, weight 8 and capacity 9 (kg), pallet height 10, pallet weight 11.
    const Ey& ey = gArtEy(read[0]);
    EXPECT_EQ(ey.ncp, 2);
    EXPECT_EQ(gArtD(read[0]).l, 1200);
    EXPECT_EQ(gArtD(read[0]).w, 1000);
    EXPECT_EQ(ey.height, 900);
    // 24 kg and 100 kg read back as 24000 g and 100000 g, and the pallet weight of 20 kg as 20000
    // g.
    EXPECT_EQ(ey.weight, 24000);
    EXPECT_EQ(ey.capacity, 100000);
    EXPECT_EQ(ey.baseHeight, 150);
    EXPECT_EQ(ey.baseWeight, 20000);
}

TEST_F(SavedArtSpecsTest, GortReadsOnlyFormatVersionsThreeAndFour) {
    // gort reads every unit's weight as pieces + 1, which no saved sub-unit
    // list ends on: the article has none.
    writeSheet({article(u"10230011", u"A", false)});
    useAccount(u"gort");
    struct Case {
        const char16_t* version;
        bool read;
    };
    // Without a manifest, or with version 2, both savedArtFormatOk and readSavedArtSpecs refuse;
    // versions 3 and 4 are read. The cases run in order on the same file, each writing its version
    // into that file's manifest.
    for (const Case& c : {Case{nullptr, false}, Case{u"2", false}, Case{u"3", true}, Case{u"4", true}}) {
        if (c.version) {
            Exl book(ExlRef(path_, 0));
            ASSERT_TRUE(writeFileManifest(book, {{u"ShipmentDataFormatVersion", c.version}}));
        }
        EXPECT_EQ(savedArtFormatOk(path_), c.read);
        std::vector<Art> read;
        EXPECT_EQ(readSavedArtSpecs(path_, read), c.read) << (c.version ? wstrToUtf8(c.version) : "none");
    }
}

// Run by saved_art_specs_openpyxl_check.py, which writes openpyxl.xlsx with
// the same two articles as this test writes.
class SavedArtsInterop : public SavedArtSpecsTest {};

TEST_F(SavedArtsInterop, OpenpyxlSheetReadsIntoTheSameArticles) {
    const char* dir = std::getenv("VUZI_ARTNOS_INTEROP_DIR");
    // The test is skipped unless the environment names the folder that holds openpyxl.xlsx.
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by saved_art_specs_openpyxl_check.py";
    Art sofa;
    // Both books must read into the same interned units, so comparing je values checks every unit
    // figure at once.
    sofa.je = theEMaster.intern(6, 900, 24000, 100000, 150, 20000, OrientedFootprint(1200, 1000, OrientSet(3)), u"3+3",
                                {{450, 12000, 3}, {900, 24000, 6}});
    sofa.codeText = sofa.name = u"10230011";
    sofa.shortName = u"三人沙发";
    sofa.fullNameCn = u"三人位布艺沙发";
    sofa.fullNameEn = u"Three-seat fabric sofa";
    sofa.volOwn = 1234567890;
    sofa.qVolOwn = 1;
    sofa.wtOwn = 31500;
    sofa.qWtOwn = 1;
    Art table;
    table.je = theEMaster.intern(4, 450, 12500, 50000, 120, 15000, OrientedFootprint(800, 600, OrientSet(3)), u"2+2", {});
    table.codeText = table.name = u"10230012";
    table.shortName = table.fullNameCn = table.fullNameEn = u"茶几";
    writeSheet({sofa, table});
    std::vector<Art> ours;
    std::vector<Art> theirs;
    ASSERT_TRUE(readSavedArtSpecs(path_, ours));
    ASSERT_TRUE(readSavedArtSpecs(utf8ToWStr(std::string(dir) + "/openpyxl.xlsx"), theirs));
    ASSERT_EQ(ours.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Art& a = ours[i];
        const Art& b = theirs[i];
        EXPECT_EQ(a.codeText, b.codeText);
        EXPECT_EQ(a.nArtNo, b.nArtNo);
        EXPECT_EQ(a.shortName, b.shortName);
        EXPECT_EQ(a.fullNameCn, b.fullNameCn);
        EXPECT_EQ(a.fullNameEn, b.fullNameEn);
        EXPECT_EQ(a.je, b.je) << "one interned unit for both";
        EXPECT_EQ(a.qVolOwn, b.qVolOwn);
        EXPECT_EQ(a.volOwn, b.volOwn);
        EXPECT_EQ(a.qWtOwn, b.qWtOwn);
        EXPECT_EQ(a.wtOwn, b.wtOwn);
    }
    // Checking ours against the je of the written articles ties both reads to the actual sofa and
    // table units.
    EXPECT_EQ(ours[0].je, sofa.je);
    EXPECT_EQ(ours[1].je, table.je);
}

}  // namespace

