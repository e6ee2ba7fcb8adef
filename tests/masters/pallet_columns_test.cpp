/*
 * Checks how readSplitPalletColumns turns a header row into the process-wide thePalletColumns
 * slots, and how the reads that follow use them. The tests cover finding columns among overlapping
 * header synonyms, deciding from the headers whether lengths are in centimetres, converting cells
 * to millimetres with readLenOrCm, and writing headers back out per account and UI language. Each
 * test scans a header row before it checks slots or reads cells, since those checks see only what
 * the last scan left. The fixture's MastersScope puts the profile and slots back after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "masters/masters_fixture.h"
#include "masters/pallet_columns.h"
#include "workbook/exl.h"
#include "workbook/exl_fixture.h"

namespace {

using Texts = std::vector<WStr>;

// Keeps the process-wide slots and profile as a test found them.
class PalletColumnsTest : public ExlTest {
    // Resets every master and selects the vamo0 account on construction, and restores the profile
    // and slots on destruction, so the scans made here don't reach later tests.
    MastersScope scope_;
};

TEST_F(PalletColumnsTest, HeaderSynonymsAndTheirTraps) {
    struct Case {
        const char* what;
        Texts headers;
        // -1 in a slot means no column was found. The expectations pin that a synonym inside a
        // longer header further left wins: "Pallet Height" at column 0 takes the height slot, and
        // "拆托1件数" at column 1 takes both the piece count and the split rule.
        int32_t qty, length, height, weight, palletHeight, palletWeight, split;
    };
    const Case cases[] = {
        {"the pallet sheet's own headers",
         {u"货号", u"标托件数", u"标托长", u"标托宽", u"标托高", u"标托重", u"承重", u"托盘高", u"托盘重", u"拆托"},
         1, 2, 4, 5, 7, 8, 9},
        // "件数" is a substring of the split count header standing further
        // left, and so is "拆托" of the split rule.
        {"a split count left of the piece count",
         {u"货号", u"拆托1件数", u"标托件数", u"标托长", u"标托宽", u"标托高"}, 1, 3, 5, -1, -1, -1, 1},
        // "Height" and "Weight" are inside "Pallet Height" and "Pallet Weight".
        {"pallet columns left of the unit columns",
         {u"Pallet Height", u"Pallet Weight", u"Qty", u"Length", u"Width", u"Height", u"Weight"}, 2, 3, 0, 1, 0,
         1, -1},
        {"English unit-load headers",
         {u"Art_No", u"Unit Load Quantity", u"UL Length", u"UL Width", u"UL Height", u"UL Weight",
          u"Handling Material Height", u"Split Rule"},
         1, 2, 4, 5, 6, -1, 7},
        {"a misspelt height", {u"Qty", u"Length", u"Width", u"Heigth"}, 0, 1, 3, -1, -1, -1, -1},
        {"a header that merely holds 层数", {u"Qty", u"Length", u"Width", u"Height", u"拆分层数备注"}, 0, 1, 3, -1,
         -1, -1, 4},
    };
    // Each case scans a different header row, so slots such as weight go back to -1 when the new
    // row lacks them.
    for (const Case& c : cases) {
        readSplitPalletColumns(c.headers);
        const PalletColumnSlots& s = thePalletColumns;
        EXPECT_EQ(s.qtyCol, c.qty) << c.what;
        EXPECT_EQ(s.lengthCol, c.length) << c.what;
        EXPECT_EQ(s.heightCol, c.height) << c.what;
        EXPECT_EQ(s.weightCol, c.weight) << c.what;
        EXPECT_EQ(s.palletHeightCol, c.palletHeight) << c.what;
        EXPECT_EQ(s.palletWeightCol, c.palletWeight) << c.what;
        EXPECT_EQ(s.splitRuleCol, c.split) << c.what;
    }
}

TEST_F(PalletColumnsTest, TheCentimetreRule) {
    struct Case {
        Texts headers;
        bool cm;
    };
    // Only a lower-case "cm" mark on a length or height header sets lengthsInCm.
    const Case cases[] = {
        {{u"Qty", u"Length(cm)", u"Width", u"Height"}, true},
        {{u"Qty", u"Length", u"Width", u"Height/CM"}, true},  // the height column alone
        {{u"Qty", u"Length(Cm)", u"Width", u"Height"}, false},  // "Cm" is no unit mark
        {{u"Qty", u"Length", u"Width", u"Height", u"Weight(cm)"}, false},  // not a length column
        {{u"Qty", u"标托长", u"标托宽", u"标托高"}, false},
    };
    for (const Case& c : cases) {
        readSplitPalletColumns(c.headers);
        // The failure message prints headers 1 and 3, the length and height columns of each case.
        EXPECT_EQ(thePalletColumns.lengthsInCm != 0, c.cm) << wstrToUtf8(c.headers[1]) << " " << wstrToUtf8(c.headers[3]);
    }
    // A column of -1 (none found) and an index past the one-header row both read as no centimetre
    // mark.
    EXPECT_FALSE(headerSaysCm({u"cm"}, -1));
    EXPECT_FALSE(headerSaysCm({u"cm"}, 1));
}

TEST_F(PalletColumnsTest, CentimetreCellsRoundUpToMillimetres) {
    const WStr path = newBook("cm.xlsx");
    Exl sheet(ExlRef(path, 0));
    sheet.setNumber(1, 0, 120.01);
    sheet.setNumber(1, 1, 120);
    sheet.setText(1, 2, u"1200.4");
    sheet.setText(1, 3, u"abc");

    // One cm flag covers every length read, not just the marked column: column 1, headed plain
    // "Width", reads 120 as 1200. 120.01 cm is 1200.1 mm and rounds up to 1201.
    readSplitPalletColumns({u"Length cm", u"Width", u"Height"});
    EXPECT_EQ(readLenOrCm(sheet, 1, 0, kUnitMm, kRoleOccupiedExtent), 1201);
    EXPECT_EQ(readLenOrCm(sheet, 1, 1, kUnitMm, kRoleOccupiedExtent), 1200);
    // Centimetre headers combined with inch metadata throw instead of returning a value.
    try {
        (void)readLenOrCm(sheet, 1, 0, kUnitInch, kRoleOccupiedExtent);
        ADD_FAILURE() << "inch metadata with cm headers";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Workbook cannot combine inch metadata with cm column headers.");
    }

    readSplitPalletColumns({u"Length", u"Width", u"Height"});
    EXPECT_EQ(readLenOrCm(sheet, 1, 2, kUnitMm, kRoleOccupiedExtent), 1201);  // occupied extents round up
    // Without a cm mark, inch metadata scales by 25.4: 120 in reads as 3048 mm.
    EXPECT_EQ(readLenOrCm(sheet, 1, 1, kUnitInch, kRoleOccupiedExtent), 3048);
    EXPECT_EQ(readLenOrCm(sheet, 1, 3, kUnitMm, kRoleOccupiedExtent), 0);  // no length: 0, the row is refused
    // Column 9 holds no cell at all and reads as 0, like the unreadable text "abc".
    EXPECT_EQ(readLenOrCm(sheet, 1, 9, kUnitMm, kRoleOccupiedExtent), 0);
}

TEST_F(PalletColumnsTest, ScanningTheSameRowAgainChangesNothing) {
    thePalletColumns = PalletColumnSlots{};
    // Slots start at 0 here, not -1, and a scan of no headers sets none of them.
    readSplitPalletColumns({});  // an empty first row: every slot stays 0
    EXPECT_EQ(thePalletColumns.qtyCol, 0);
    EXPECT_EQ(thePalletColumns.split2HeightCol, 0);

    const Texts headers = {u"Qty", u"Length", u"Width", u"Height"};
    readSplitPalletColumns(headers);
    EXPECT_EQ(thePalletColumns.heightCol, 3);
    // Overwriting a slot shows the repeat scan is skipped: a real rescan would have put 3 back.
    thePalletColumns.heightCol = 42;  // a second scan of the same row leaves the slots alone
    readSplitPalletColumns(headers);
    EXPECT_EQ(thePalletColumns.heightCol, 42);
}

TEST_F(PalletColumnsTest, HeaderRowByFamilyAndLanguage) {
    // One English header row is scanned once; every case below writes its header row after this
    // scan.
    readSplitPalletColumns({u"Name", u"Qty", u"Length", u"Width", u"Height", u"Weight", u"Capacity",
                            u"Pallet Height", u"Pallet Weight", u"Allow 3 Row Upright"});
    struct Case {
        int32_t account;
        bool chinese;
        Texts want;
    };
    int32_t h7 = 0, unitLoad = 0, forp = 0;
    ASSERT_TRUE(accountIdFromCode(u"h7", h7));
    ASSERT_TRUE(accountIdFromCode(u"vamo0", unitLoad));
    ASSERT_TRUE(accountIdFromCode(u"forp", forp));
    const Case cases[] = {
        {h7, false, {u"", u"", u"Length", u"Width", u"Height", u"Weight", u"Capacity", u"Pallet Height",
                     u"Pallet Weight", u""}},
        {h7, true, {u"", u"", u"标托长", u"标托宽", u"标托高", u"标托重", u"承重", u"托盘高", u"托盘重", u""}},
        {unitLoad, false, {u"", u"标托件数", u"标托长", u"标托宽", u"标托高", u"标托重", u"承重", u"托盘高",
                           u"托盘重", u""}},
        {forp, true, {u"", u"标托件数", u"标托长", u"标托宽", u"标托高", u"标托重", u"承重", u"托盘高", u"托盘重",
                      u"允许三排竖装"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Reset first because setUp adds flags to those already set; chineseUi is then forced to
        // the case's language.
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(c.account, !c.chinese);
        theAccountProfile.chineseUi = c.chinese;
        // Each case writes a book of its own, header0.xlsx, header1.xlsx and so on, so no case
        // reads another's row.
        const WStr path = newBook("header" + std::to_string(n++) + ".xlsx");
        Exl sheet(ExlRef(path, 0));
        writePalletHeaderRow(sheet);
        // An empty expected text marks a column the account leaves unheaded: h7 writes no piece
        // count, and only forp heads the last column.
        for (size_t col = 0; col < c.want.size(); ++col)
            EXPECT_EQ(u8(sheet.getText(0, static_cast<int32_t>(col))), u8(c.want[col])) << n << " column " << col;
    }
    // Article headers depend only on the language flag passed in.
    EXPECT_EQ(articleColumnHeaders(false), (Texts{u"Name", u"Length", u"Width", u"Height", u"Weight", u"Upright"}));
    EXPECT_EQ(articleColumnHeaders(true), (Texts{u"名", u"长", u"宽", u"高", u"重", u"上"}));
}

}  // namespace
