/*
 * Tests that a saved unit-load shipment workbook, compared with the current catalog, gives
 * per-article entries and the report and warning texts built from them. Each entry carries a
 * severity, a field diff, order-figure differences and a hard reason. The fixture switches to the
 * "vamo0" account and sets the article and pallet column slots from a fixed header row. Each test
 * fills the catalog through catalog(), writes the workbook through shipment(), then calls a
 * collect function and sometimes applyVamoSavedArtVersions. Later tests check entry order, the tab
 * switch, the article label and the unit, cargo and order-figure diff texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/file_functions.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "masterdata/article_sheets.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_art_versions.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/masters_fixture.h"
#include "masters/pallet_columns.h"
#include "platform/path_text.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Header row passed to both column finders in SetUp, so the article and split pallet column slots
// are set as for a sheet that carries exactly these headers.
const std::vector<WStr> kSheetHeaders = {u"货号",   u"中文简称", u"中文全称", u"英文全称", u"标托件数",
                                         u"标托长", u"标托宽",   u"标托高",   u"标托重",   u"承重",
                                         u"托盘高", u"托盘重",   u"托拆分"};

// A unit of 6 pieces in one part (split rule "1": only the whole unit of 6
// pieces round-trips), 1200 x 1000 mm, base 150 mm / 20 kg.
Art unitArticle(const WStr& code, const WStr& shortName, int16_t height, int32_t weight) {
    Art a;
    // The figures compared later come from this interned unit, so two articles built with the same
    // arguments show no diff.
    a.je = theEMaster.intern(6, height, weight, 100000, 150, 20000, OrientedFootprint(1200, 1000, OrientSet(3)), u"1",
                             {});
    a.codeText = a.name = code;
    // Both numbers are parsed from the code, so the code must be all digits or std::stoi throws;
    // "1000002" gives 1000002 even where the name is later changed.
    a.nArtNo = a.nArtKey = std::stoi(wstrToUtf8(code));
    a.shortName = shortName;
    a.fullNameCn = shortName + u" 全称";
    a.fullNameEn = u"Full " + shortName;
    return a;
}

// A unit-load shipment workbook: the saved load (unit texts "artNo;ncp" in
// the data sheet), the saved articles ("artnos"), an orders sheet with an
// "Art_No" column and a format-3 manifest; the catalog holds the current
// articles.
class VamoSavedVersionsTest : public MastersTest {
protected:
    void SetUp() override {
        // Runs before the slots are saved, so the restore in TearDown returns them to the state
        // the base fixture left.
        MastersTest::SetUp();
        savedSlots_ = theArtColumns;
        useAccount(u"vamo0");
        // The English UI is the default here, so report and warning texts come out in English
        // unless a test switches it.
        theAccountProfile.chineseUi = false;
        // The slots are reset to a default-constructed set before the finder fills them, so only
        // kSheetHeaders decides them.
        theArtColumns = ArtColumnSlots();
        findArtColumns(kSheetHeaders);
        thePalletColumns = PalletColumnSlots();
        readSplitPalletColumns(kSheetHeaders);
        // Each test gets a workbook path inside its own test folder.
        path_ = pathText(folder_.path() / "shipment.xlsx");
    }
    void TearDown() override { theArtColumns = savedSlots_; }

    // Fills the catalog; call it before shipment or collect so the comparison sees these articles.
    void catalog(const std::vector<Art>& current) {
        // The Art is taken by value, so setting ja does not change the caller's article.
        for (Art a : current) {
            // ja is the row index the article gets at append, so the first catalog article has ja
            // 0.
            a.ja = static_cast<int32_t>(theArtMaster.arts.size());
            theArtMaster.append(a);
        }
        // Runs once after all appends rather than once per article.
        cookArticleDependents();
    }

    // Writes a fresh shipment workbook: unit texts in the data sheet, saved articles in "artnos",
    // an orders sheet and a format-3 manifest.
    void shipment(const std::vector<Art>& saved, const std::vector<std::pair<WStr, int32_t>>& units,
                  const std::vector<WStr>& orders) {
        // The file is removed first, so a workbook left by an earlier case in the same test is
        // never reopened.
        removeFile(path_);
        // An ASSERT failure in this helper returns only from the helper, so the calling test goes
        // on with whatever file exists.
        ASSERT_TRUE(Exl::createNew(path_, u"data"));
        Exl book(ExlRef(path_, 0));
        for (size_t i = 0; i < units.size(); ++i)
            book.setText(static_cast<int32_t>(i), 0, units[i].first + u";" + intText(units[i].second, false, 1));
        book.selectSheet(u"artnos");
        ASSERT_TRUE(writeAllVamoArts(book, saved));
        book.selectSheet(u"orders");
        book.setText(0, 0, u"Order");
        book.setText(0, 1, u"Art_No");
        // Orders start below the header row, all under the one order "PO1", with the article
        // number in the "Art_No" column.
        for (size_t i = 0; i < orders.size(); ++i) {
            book.setText(static_cast<int32_t>(i) + 1, 0, u"PO1");
            book.setText(static_cast<int32_t>(i) + 1, 1, orders[i]);
        }
        ASSERT_TRUE(book.save());
        // The manifest is written after the save and marks the file as format version 3.
        ASSERT_TRUE(writeFileManifest(book, {{u"ShipmentDataFormatVersion", u"3"}}));
    }

    TestFolder folder_;
    WStr path_;
    ArtColumnSlots savedSlots_;
};

TEST_F(VamoSavedVersionsTest, EntriesReportsAndWarnings) {
    struct Case {
        const char* what;
        Art saved;
        Art current;  // no unit entry: the catalog lacks the article
        int32_t ncp;  // saved piece count in the load; 0: only in the orders sheet
        // 0 means no entry at all, and 2 is the value isHard reports as hard.
        uint8_t severity;
        WStr diff;
        WStr orderFigures;
        WStr hard;
        // Whether userWarningText is expected to be non-empty.
        bool warned;
    };
    // The units intern into the masters, which every case empties first:
    // the cases are made afresh after each reset.
    auto makeCases = [] {
        // Only the order volume differs: the difference lands in orderFigures, not diff, and gives
        // no user warning.
        Art omsVol = unitArticle(u"10230011", u"沙发", 900, 24000);
        omsVol.volOwn = 1500000000;
        omsVol.qVolOwn = 1;
        Art omsVolNow = unitArticle(u"10230011", u"沙发", 900, 24000);
        omsVolNow.volOwn = 1200000000;
        omsVolNow.qVolOwn = 1;
        // The missing-current case passes a default Art, whose je the loop below reads as negative
        // and so leaves out of the catalog.
        return std::vector<Case>{
            {"identical", unitArticle(u"10230011", u"沙发", 900, 24000), unitArticle(u"10230011", u"沙发", 900, 24000), 6,
             0, u"", u"", u"", false},
            {"height and weight", unitArticle(u"10230011", u"沙发", 900, 24000),
             unitArticle(u"10230011", u"沙发", 950, 26000), 6, 1,
             u"h: saved=900, current=950; wt: saved=24000, current=26000", u"", u"", true},
            {"OMS volume only", omsVol, omsVolNow, 6, 1, u"", u"OMS vol: saved=1500000000, current=1200000000", u"",
             false},
            {"missing current", unitArticle(u"10230011", u"沙发", 900, 24000), Art(), 6, 1,
             u"missing current masterdata", u"", u"", true},
            {"piece count the split rule refuses", unitArticle(u"10230011", u"沙发", 900, 24000),
             unitArticle(u"10230011", u"沙发", 900, 24000), 5, 2, u"", u"",
             u"saved ncp 5 -> saved ncp maps to invalid nq 0", true},
            {"only in the orders sheet: figures compared, no split check", unitArticle(u"10230011", u"沙发", 900, 24000),
             unitArticle(u"10230011", u"沙发", 950, 24000), 0, 1, u"h: saved=900, current=950", u"", u"", true},
        };
    };
    // The vector is built once just to count; each iteration builds it again after the reset.
    const size_t caseCount = makeCases().size();
    for (size_t i = 0; i < caseCount; ++i) {
        // Empties the masters first; the case built on the next line interns its units into the
        // emptied masters.
        resetAllMasters();
        const Case c = makeCases()[i];
        SCOPED_TRACE(c.what);
        // A negative je marks the case whose catalog lacks the article.
        if (c.current.je >= 0) catalog({c.current});
        std::vector<std::pair<WStr, int32_t>> units;
        if (c.ncp > 0) units.emplace_back(u"10230011", c.ncp);
        shipment({c.saved}, units, {u"10230011"});
        // true makes articles named only in the orders sheet count as well.
        const SavedArtVersions v = collectVamoSavedArtVersions(path_, true);
        EXPECT_EQ(v.severity, c.severity);
        EXPECT_EQ(v.isHard(), c.severity == 2);
        // No difference: no entries, and both texts empty.
        if (c.severity == 0) {
            EXPECT_FALSE(v.any());
            EXPECT_EQ(v.reportText(), u"");
            EXPECT_EQ(v.userWarningText(), u"");
            continue;
        }
        ASSERT_EQ(v.entries.size(), 1u);
        const SavedArtVersion& e = v.entries[0];
        EXPECT_EQ(e.artNo, u"10230011");
        EXPECT_EQ(e.name, u"沙发");
        EXPECT_EQ(e.severity, c.severity);
        // Compared as UTF-8 so a failure prints the Chinese text readably.
        EXPECT_EQ(wstrToUtf8(e.diff), wstrToUtf8(c.diff));
        EXPECT_EQ(wstrToUtf8(e.orderFigures), wstrToUtf8(c.orderFigures));
        EXPECT_EQ(wstrToUtf8(e.hard), wstrToUtf8(c.hard));
        // The report is a header line, then "- artNo name", then one indented line for each
        // non-empty part in the order diff, order figures, hard.
        WStr report = u"Saved shipment article versions differ from current masterdata:\n- 10230011 沙发";
        if (!c.diff.empty()) report += u"\n  diff: " + c.diff;
        if (!c.orderFigures.empty()) report += u"\n  order figures: " + c.orderFigures;
        if (!c.hard.empty()) report += u"\n  hard: " + c.hard;
        EXPECT_EQ(wstrToUtf8(v.reportText()), wstrToUtf8(report));
        // A hard reason is appended to the article line after ": ".
        const WStr line = c.hard.empty() ? WStr(u"\n- 10230011 沙发") : u"\n- 10230011 沙发: " + c.hard;
        // Only warned cases expect a warning; the others expect an empty text.
        const WStr warning = c.warned ? u"Open shipment warning: current masterdata differs from the saved shipment "
                                        u"for these articles, so the shipment reopened with the saved article data "
                                        u"for:" +
                                            line +
                                            u"\nArticles not listed still use current masterdata. Review the load "
                                            u"plan and warnings, then save again if needed."
                                      : WStr();
        EXPECT_EQ(wstrToUtf8(v.userWarningText()), wstrToUtf8(warning));
    }
}

// The article is only in the orders sheet: with the flag it gives one entry, without it there is
// nothing to compare.
TEST_F(VamoSavedVersionsTest, OrdersSheetCountsOnlyWithTheFlag) {
    catalog({unitArticle(u"10230011", u"沙发", 950, 24000)});
    shipment({unitArticle(u"10230011", u"沙发", 900, 24000)}, {}, {u"10230011"});
    EXPECT_EQ(collectVamoSavedArtVersions(path_, true).entries.size(), 1u);
    EXPECT_FALSE(collectVamoSavedArtVersions(path_, false).any()) << "the load holds nothing";
}

TEST_F(VamoSavedVersionsTest, ChineseWarningHeaderAndFooter) {
    catalog({unitArticle(u"10230011", u"沙发", 950, 24000)});
    shipment({unitArticle(u"10230011", u"沙发", 900, 24000)}, {{u"10230011", 6}}, {});
    // Switched after the file is written and before collecting, so the same article line gets the
    // Chinese header and footer.
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(wstrToUtf8(collectVamoSavedArtVersions(path_, true).userWarningText()),
              wstrToUtf8(u"打开装箱文件时，以下货号的当前 masterdata 与保存时版本不同，已改用文件内保存的产品资料重建装法："
                         u"\n- 10230011 沙发"
                         u"\n未列出的货号仍优先使用当前 masterdata。请核对箱图和警告信息，如有需要可再保存一次文件。"));
}

// The catalog and the file both list 10230012 first, yet entries come back sorted by ascending
// number.
TEST_F(VamoSavedVersionsTest, ArticlesVisitedInAscendingNumberOrder) {
    catalog({unitArticle(u"10230012", u"B", 950, 24000), unitArticle(u"10230011", u"A", 950, 24000)});
    shipment({unitArticle(u"10230012", u"B", 900, 24000), unitArticle(u"10230011", u"A", 900, 24000)},
             {{u"10230012", 6}, {u"10230011", 6}}, {});
    const SavedArtVersions v = collectVamoSavedArtVersions(path_, false);
    ASSERT_EQ(v.entries.size(), 2u);
    EXPECT_EQ(v.entries[0].artNo, u"10230011");
    EXPECT_EQ(v.entries[1].artNo, u"10230012");
}

TEST_F(VamoSavedVersionsTest, ApplySwitchesTheTabAndKeepsTheCatalog) {
    catalog({unitArticle(u"10230011", u"沙发", 950, 24000)});
    const Art saved = unitArticle(u"10230011", u"沙发", 900, 24000);
    const Art gone = unitArticle(u"10230012", u"茶几", 400, 8000);
    shipment({saved, gone}, {{u"10230011", 6}, {u"10230012", 6}}, {});
    const SavedArtVersions v = collectVamoSavedArtVersions(path_, false);
    ASSERT_EQ(v.entries.size(), 2u);
    // Tab 0 is refused and returns false.
    EXPECT_FALSE(applyVamoSavedArtVersions(path_, v, 0)) << "tab 0 never switches";
    // Tab 7 gets rows with the saved figures: a tab row for the catalog article and a tab-local
    // copy for the article the catalog lacks.
    ASSERT_TRUE(applyVamoSavedArtVersions(path_, v, 7));
    const int32_t tabRow = theArtMaster.findByNameInTab(u"10230011", 7);
    ASSERT_NE(tabRow, -1);
    // The tab row is not the catalog row 0, which keeps the current height 950.
    EXPECT_NE(tabRow, 0);
    EXPECT_EQ(artDiffText(saved, theArtMaster.at(tabRow)), u"");
    EXPECT_EQ(gArtEy(theArtMaster.at(0)).height, 950) << "the catalog row keeps the current unit";
    // The article missing from the catalog gets no catalog row, only the tab copy below with
    // qTabLocal 1.
    EXPECT_EQ(theArtMaster.findCatalogByName(u"10230012"), -1);
    const int32_t copy = theArtMaster.findByNameInTab(u"10230012", 7);
    ASSERT_NE(copy, -1);
    EXPECT_EQ(theArtMaster.at(copy).qTabLocal, 1);
    EXPECT_EQ(artDiffText(gone, theArtMaster.at(copy)), u"");
}

// An article number below 10000000: the saved load names it by its
// eight-digit name, the orders sheet and the saved article sheet by its
// number without the leading zero. All three are the one current article:
// unchanged figures give no entry, changed ones one entry under the
// eight-digit number that switches the tab row of that article, never a
// second, saved copy.
Art smallNumberArticle(int16_t height) {
    // Built with code "1000002", so nArtNo is 1000002, while the name becomes the eight-digit
    // "01000002".
    Art a = unitArticle(u"1000002", u"小号", height, 24000);
    a.name = u"01000002";
    return a;
}

TEST_F(VamoSavedVersionsTest, NumberWithoutLeadingZeroIsTheSameArticle) {
    const struct {
        int16_t savedHeight;
        size_t entries;
    } kCases[] = {{950, 0}, {900, 1}};
    for (const auto& c : kCases) {
        // Cleared each round so the catalog holds just the one current article at row 0.
        theArtMaster.clear();
        catalog({smallNumberArticle(950)});
        // The load names the article "01000002", the orders sheet "1000002".
        shipment({smallNumberArticle(c.savedHeight)}, {{u"01000002", 6}}, {u"1000002"});
        const SavedArtVersions v = collectVamoSavedArtVersions(path_, true);
        ASSERT_EQ(v.entries.size(), c.entries) << "saved height " << c.savedHeight << ": " << wstrToUtf8(v.reportText());
        if (c.entries == 0) continue;
        EXPECT_EQ(v.entries[0].artNo, u"01000002");
        // No "missing" in the diff: the saved article was matched to the current one.
        EXPECT_EQ(v.entries[0].diff.find(u"missing"), WStr::npos) << wstrToUtf8(v.entries[0].diff);
        const size_t rows = theArtMaster.arts.size();
        ASSERT_TRUE(applyVamoSavedArtVersions(path_, v, 7));
        const int32_t tabRow = theArtMaster.findByNameInTab(u"01000002", 7);
        ASSERT_NE(tabRow, -1);
        EXPECT_EQ(gArtEy(theArtMaster.at(tabRow)).height, 900) << "the tab sees the saved figures";
        EXPECT_EQ(theArtMaster.arts.size(), rows + 1) << "one tab row of the current article, no saved copy beside it";
        // The tab row is based on catalog row 0, the current article.
        EXPECT_EQ(theArtMaster.at(tabRow).baseJaOf(), 0);
    }
}

// An entry whose saved article is no longer in the file refuses the whole
// switch: nothing switched before it stays switched.
TEST_F(VamoSavedVersionsTest, ApplyWithAnEntryMissingFromTheFileSwitchesNothing) {
    catalog({unitArticle(u"10230011", u"沙发", 950, 24000)});
    shipment({unitArticle(u"10230011", u"沙发", 900, 24000)}, {{u"10230011", 6}}, {});
    SavedArtVersions v = collectVamoSavedArtVersions(path_, false);
    ASSERT_EQ(v.entries.size(), 1u);
    // An entry for an article the file does not hold, placed after the valid entry so the valid
    // one comes first.
    v.entries.push_back({u"10230099", u"", 1, u"missing current masterdata", u"", u""});
    const size_t rows = theArtMaster.arts.size();
    EXPECT_FALSE(applyVamoSavedArtVersions(path_, v, 7));
    // No row was added, not even for the valid entry before it.
    EXPECT_EQ(theArtMaster.arts.size(), rows);
    EXPECT_EQ(theArtMaster.findByNameInTab(u"10230011", 7), 0) << "the tab still sees the catalog row";
}

TEST_F(VamoSavedVersionsTest, OtherFamiliesAndUnreadableFilesGiveNothing) {
    catalog({unitArticle(u"10230011", u"沙发", 950, 24000)});
    // A file that does not exist gives no entries.
    EXPECT_FALSE(collectVamoSavedArtVersions(pathText(folder_.path() / "none.xlsx"), true).any());
    shipment({unitArticle(u"10230011", u"沙发", 900, 24000)}, {{u"10230011", 6}}, {});
    // The H7 and G7 collectors give nothing for this vamo shipment.
    EXPECT_FALSE(collectH7SavedArtVersions(path_).any()) << "not an H7 account";
    EXPECT_FALSE(collectG7SavedArtVersions(path_).any());
    // With isUnitLoad off, the vamo collector gives nothing for the same file.
    theAccountProfile.isUnitLoad = false;
    EXPECT_FALSE(collectVamoSavedArtVersions(path_, true).any());
}

// gort's article sheets have no weight, capacity or pallet weight columns:
// its master gives every unit the weight pieces + 1, capacity 1000 kg and a
// 1 g pallet, and so does the saved reader, so an unchanged article shows no
// difference whatever weight the saved sheet carries.
TEST_F(VamoSavedVersionsTest, GortPlaceholderWeightsMatchTheMasters) {
    useAccount(u"gort");
    theAccountProfile.chineseUi = false;
    Art current = unitArticle(u"10230011", u"沙发", 900, 24000);
    // The current unit carries the placeholders: weight 7 for 6 pieces, capacity 1000000 and
    // pallet weight 1.
    current.je = theEMaster.intern(6, 900, 7, 1000000, 150, 1, OrientedFootprint(1200, 1000, OrientSet(3)), u"1", {});
    catalog({current});
    // The saved article still carries weight 24000 and pallet weight 20000, yet no entry results.
    shipment({unitArticle(u"10230011", u"沙发", 900, 24000)}, {{u"10230011", 6}}, {});
    EXPECT_FALSE(collectVamoSavedArtVersions(path_, true).any());
    // The catalog is cleared and refilled with a unit differing only in height, so the diff shows
    // only h.
    theArtMaster.clear();
    Art taller = current;
    taller.je = theEMaster.intern(6, 950, 7, 1000000, 150, 1, OrientedFootprint(1200, 1000, OrientSet(3)), u"1", {});
    catalog({taller});
    const SavedArtVersions changed = collectVamoSavedArtVersions(path_, true);
    ASSERT_EQ(changed.entries.size(), 1u);
    EXPECT_EQ(wstrToUtf8(changed.entries[0].diff), "h: saved=900, current=950");
}

TEST(SavedArtVersionLabel, NameAfterOneBlank) {
    // Number and name joined by one blank; with an empty name the label is just the number.
    EXPECT_EQ(savedArtVersionLabel({u"10230011", u"沙发", 1, u"", u"", u""}), u"10230011 沙发");
    EXPECT_EQ(savedArtVersionLabel({u"10230011", u"", 1, u"", u"", u""}), u"10230011");
}

class ArtDiffTest : public MastersTest {};

TEST_F(ArtDiffTest, UnitKeysInOrder) {
    useAccount(u"vamo0");
    // Builds a unit with width 800, capacity 50000 and pallet weight 1000 fixed, so only the
    // passed keys can differ.
    auto make = [](int32_t ncp, int16_t l, int16_t h, int32_t wt, int16_t baseH, const WStr& split,
                   uint8_t row3) {
        Art a;
        a.je = theEMaster.intern(ncp, h, wt, 50000, baseH, 1000, OrientedFootprint(l, 800, OrientSet(3), row3), split,
                                 {});
        return a;
    };
    const Art base = make(4, 1000, 600, 20000, 100, u"1", 0);
    struct Case {
        const char* what;
        Art current;
        WStr diff;
    };
    // Differing keys appear in a fixed order as "key: saved=x, current=y" joined by "; "; a zero
    // weight prints as an empty text.
    const std::vector<Case> cases = {
        {"equal", make(4, 1000, 600, 20000, 100, u"1", 0), u""},
        {"pieces, length and pallet height", make(2, 1100, 600, 20000, 120, u"1", 0),
         u"ncpUWhole: saved=4, current=2; l: saved=1000, current=1100; hPallet: saved=100, current=120"},
        {"split text", make(4, 1000, 600, 20000, 100, u"2+2", 0), u"split: saved=1, current=2+2"},
        {"three rows", make(4, 1000, 600, 20000, 100, u"1", 1), u"qRow3X: saved=0, current=1"},
        {"zero weight is an empty text", make(4, 1000, 600, 0, 100, u"1", 0), u"wt: saved=20000, current="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wstrToUtf8(artDiffText(base, c.current)), wstrToUtf8(c.diff)) << c.what;
}

TEST_F(ArtDiffTest, CargoKeysAndOrderFigures) {
    useAccount(u"g7");
    // Builds a box type with width 800 and height 600 fixed; provided also sets qWtGiven.
    auto box = [](int16_t l, int32_t wt, bool upright, bool provided) {
        Art a;
        a.jt = static_cast<int32_t>(internTKey(TKey{l, 800, 600, wt, static_cast<uint8_t>(provided),
                                                    static_cast<uint8_t>(upright)}));
        a.qWtGiven = provided ? 1 : 0;
        return a;
    };
    EXPECT_EQ(cargoDiffText(box(1000, 0, false, false), box(1000, 0, false, false)), u"");
    // Length, weight-provided and upright differ and are listed in that order.
    EXPECT_EQ(wstrToUtf8(cargoDiffText(box(1000, 0, false, true), box(1200, 0, true, false))),
              "l: saved=1000, current=1200; wtProvided: saved=1, current=0; upright: saved=0, current=1");
    // A current weight of 0 prints as an empty text, as in the unit diff.
    EXPECT_EQ(wstrToUtf8(cargoDiffText(box(1000, 5000, false, true), box(1000, 0, false, true))),
              "wt: saved=5000, current=");

    Art saved;
    Art current;
    // Both order figures unset: no comparison.
    EXPECT_EQ(orderFiguresDiffText(saved, current), u"") << "nothing saved, nothing compared";
    saved.qWtOwn = 1;
    saved.wtOwn = 31500;
    // Only the saved side is set, so the current side prints empty.
    EXPECT_EQ(wstrToUtf8(orderFiguresDiffText(saved, current)), "OMS wt: saved=31500, current=");
    current.qWtOwn = 1;
    current.wtOwn = 31500;
    EXPECT_EQ(orderFiguresDiffText(saved, current), u"");
}

}  // namespace
