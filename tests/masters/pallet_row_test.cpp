/*
 * Checks how theEMaster.internPalletRow turns one data row of a unit-load sheet into an interned
 * unit entry, reading through the slots readSplitPalletColumns set from that sheet's header. Each
 * test picks an account first, since the account decides how a row reads: gort weighs pieces + 1
 * and builds split sub-units, forp reads the three-row flag. The test then builds a workbook with
 * sheetOf, scans its header, interns rows by index and inspects them through gEEy and gED. Refused
 * rows return -1 or throw std::runtime_error naming the workbook, row and cell, and the overflow
 * refusal leaves the master's count unchanged.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/pallet_columns.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"
#include "workbook/exl_fixture.h"

namespace {

class PalletRowTest : public ExlTest {
protected:
    // Lets a test switch accounts; MastersScope::useAccount resets the profile before setting the
    // account up.
    static void useAccount(const WStr& code) { MastersScope::useAccount(code); }
    // A sheet of the header and rows (numbers where a cell is a number).
    WStr sheetOf(const std::string& file, const std::vector<WStr>& header,
                 const std::vector<std::vector<WStr>>& rows) {
        const WStr path = newBook(file);
        Exl book(ExlRef(path, 0));
        book.setRowTexts(0, header);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const WStr& v = rows[r][c];
                // Only digits and dots make a number cell, so "inf", "1e10", "x+1" and empty
                // strings go in as text, which lets the tests check how text counts are read.
                const bool number = !v.empty() && v.find_first_not_of(u"0123456789.") == WStr::npos;
                if (number)
                    book.setNumberText(static_cast<int32_t>(r + 1), static_cast<int32_t>(c), v);
                else
                    book.setText(static_cast<int32_t>(r + 1), static_cast<int32_t>(c), v);
            }
        // Saved so that the Exl each test opens afresh on this path sees the rows.
        EXPECT_TRUE(book.save());
        return path;
    }

private:
    MastersScope scope_;
};

// The header of the first case in the column tests, so the slots land where that case checks them.
const std::vector<WStr> kUnitLoadHeader = {u"货号", u"标托件数", u"标托长", u"标托宽", u"标托高",
                                           u"标托重", u"承重",   u"托盘高", u"托盘重", u"拆托"};

TEST_F(PalletRowTest, RowsBecomeUnitEntriesOrAreRefused) {
    useAccount(u"vamo0");
    const WStr path = sheetOf("rows.xlsx", kUnitLoadHeader,
                              {
                                  {u"1", u"24", u"1200", u"1000", u"2000", u"238", u"450", u"150", u"22", u"2"},
                                  {u"2", u"0", u"1200", u"1000", u"2000", u"238", u"450", u"150", u"22", u"2"},
                                  {u"3", u"6", u"1200", u"", u"2000", u"238", u"450", u"150", u"22", u"2"},
                                  {u"4", u"6", u"1200", u"1000", u"2000", u"238", u"450", u"150", u"22", u"x+1"},
                                  {u"5", u"6", u"1200", u"1000", u"2000", u"238", u"450", u"150", u"22", u"0"},
                                  {u"6", u"6", u"1100", u"1000", u"1500", u"120", u"", u"", u"", u""},
                              });
    const Exl sheet(ExlRef(path, 0));
    readSplitPalletColumns(sheet.getTexts(0, 0));
    // Row indices are 0-based with the header at 0, so 1 is the first data row.
    const int32_t first = theEMaster.internPalletRow(sheet, 1, kUnitMm);
    ASSERT_GE(first, 0);
    const Ey& ey = gEEy(theEMaster.at(first));
    EXPECT_EQ(ey.ncp, 24);
    // Weights and capacity read with a factor of 1000: 238 becomes 238000 and 22 becomes 22000,
    // while the pallet height 150 stays as written.
    EXPECT_EQ(ey.weight, 238000);
    EXPECT_EQ(ey.capacity, 450000);
    EXPECT_EQ(ey.baseHeight, 150);
    EXPECT_EQ(ey.baseWeight, 22000);
    EXPECT_EQ(ey.nq, 2);
    EXPECT_EQ(gED(theEMaster.at(first)).orients, OrientSet{3});
    // Empties the log so the check after the next two rows sees only what they wrote.
    log_.take();

    EXPECT_EQ(theEMaster.internPalletRow(sheet, 2, kUnitMm), -1);  // no pieces
    EXPECT_EQ(theEMaster.internPalletRow(sheet, 3, kUnitMm), -1);  // no width
    // Missing pieces or width refuse the row with no log line, unlike a bad split rule.
    EXPECT_TRUE(log_.take().empty());
    // Bad split rules refuse their row only, with a debug-log line each; the
    // rows after them still read.
    EXPECT_EQ(theEMaster.internPalletRow(sheet, 4, kUnitMm), -1);
    EXPECT_EQ(theEMaster.internPalletRow(sheet, 5, kUnitMm), -1);
    const std::vector<std::string> logged = log_.take();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("x+1"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("row 6"), std::string::npos) << logged[1];
    const int32_t last = theEMaster.internPalletRow(sheet, 6, kUnitMm);
    ASSERT_GE(last, 0);
    EXPECT_EQ(gEEy(theEMaster.at(last)).name, u"1");  // an empty rule reads as "1"
    // Empty capacity, pallet height and pallet weight cells read as 0 rather than refusing the
    // row.
    EXPECT_EQ(gEEy(theEMaster.at(last)).capacity, 0);
    EXPECT_EQ(gEEy(theEMaster.at(last)).baseHeight, 0);
}

TEST_F(PalletRowTest, GortSplitPallets) {
    useAccount(u"gort");
    const std::vector<WStr> header = {u"货号",     u"标托件数",  u"标托长",    u"标托宽",  u"标托高",
                                      u"托盘高",   u"是否拆托",  u"拆托1件数", u"拆托2件数", u"拆托1高",
                                      u"拆托2高"};
    const WStr path = sheetOf("gort.xlsx", header,
                              {
                                  {u"1", u"12", u"1200", u"1000", u"1650", u"150", u"YES", u"6", u"6", u"900", u"900"},
                                  {u"2", u"10", u"1200", u"1000", u"1650", u"150", u"YES", u"4", u"6", u"650", u"1000"},
                                  {u"3", u"10", u"1200", u"1000", u"1650", u"150", u"NO", u"", u"", u"", u""},
                              });
    const Exl sheet(ExlRef(path, 0));
    readSplitPalletColumns(sheet.getTexts(0, 0));
    ASSERT_EQ(thePalletColumns.qtyCol, 1);  // left of the split counts that also hold "件数"

    // Each sub-unit is (height, pieces + 1, count divided by the gcd of the split counts). Both
    // splits are 6 at 900, so they share one entry (900, 7, 1); the whole unit of 12 follows as
    // (1650, 13, 2), since 12 / 6 = 2.
    const Ey& even = gEEy(theEMaster.at(theEMaster.internPalletRow(sheet, 1, kUnitMm)));
    EXPECT_EQ(even.subUnits, (std::vector<EySubUnit>{{900, 7, 1}, {1650, 13, 2}}));
    EXPECT_EQ(even.weight, 13);  // gort: pieces + 1
    // The header has no capacity column, yet the row gets a capacity of 1000000.
    EXPECT_EQ(even.capacity, 1000000);

    const Ey& uneven = gEEy(theEMaster.at(theEMaster.internPalletRow(sheet, 2, kUnitMm)));
    // Counts 4 and 6 have gcd 2, giving 2, 3 and 5 for 4, 6 and 10, with weights 5, 7 and 11 and
    // heights rising to the full 1650.
    EXPECT_EQ(uneven.subUnits, (std::vector<EySubUnit>{{650, 5, 2}, {1000, 7, 3}, {1650, 11, 5}}));
    // The name joins the reduced split counts 2 and 3.
    EXPECT_EQ(uneven.name, u"2 + 3");

    const Ey& whole = gEEy(theEMaster.at(theEMaster.internPalletRow(sheet, 3, kUnitMm)));
    EXPECT_TRUE(whole.subUnits.empty());
    // With the split flag off, the empty split cells are not read, and nq comes out as 1.
    EXPECT_EQ(whole.nq, 1);
}

TEST_F(PalletRowTest, AnInfiniteGortSplitCountWeighsItsPiecesPlusOneWithoutWrapping) {
    useAccount(u"gort");
    const std::vector<WStr> header = {u"货号",     u"标托件数",  u"标托长",    u"标托宽",  u"标托高",
                                      u"托盘高",   u"是否拆托",  u"拆托1件数", u"拆托2件数", u"拆托1高",
                                      u"拆托2高"};
    const WStr path = sheetOf("gort.xlsx", header,
                              {{u"1", u"12", u"1200", u"1000", u"1650", u"150", u"YES", u"inf", u"6", u"900", u"800"}});
    const Exl sheet(ExlRef(path, 0));
    readSplitPalletColumns(sheet.getTexts(0, 0));
    // "inf" reads as 2147483647, a prime: gcd 1 with 6. The smaller count
    // first: (800, 6 + 1, 6), then (900, 2147483647 + 1, the count as a
    // byte: 255), then the full unit (1650, 12 + 1, 12).
    const Ey& ey = gEEy(theEMaster.at(theEMaster.internPalletRow(sheet, 1, kUnitMm)));
    EXPECT_EQ(ey.subUnits, (std::vector<EySubUnit>{{800, 7, 6}, {900, 2147483648u, 255}, {1650, 13, 12}}));
    // The weight follows the unit's 12 pieces, not the split count read from "inf".
    EXPECT_EQ(ey.weight, 13);
}

// A gort unit weighs its pieces + 1 on a pallet of 1: a count whose weight
// cannot be held in 32 bits is refused with the workbook, the row and the
// cell as written, and nothing is interned or read; the largest count that
// weighs still reads.
TEST_F(PalletRowTest, AGortCountPastWhatAUnitCanWeighIsRefusedWithItsWorkbook) {
    useAccount(u"gort");
    // Only the columns a gort whole unit needs; the piece count in column 1 is the value under
    // test.
    const std::vector<WStr> header = {u"货号", u"标托件数", u"标托长", u"标托宽", u"标托高", u"托盘高"};
    struct Case {
        WStr count;     // as the cell holds it (digits: a number cell)
        WStr shown;     // the cell in the refusal; empty: the row reads
        int32_t weight;
    };
    // 2147483645 is the largest count that reads: its weight 2147483646 plus the pallet of 1 makes
    // 2147483647, the largest int32_t. 2147483646 would make the pallet 2147483648, so it is
    // refused.
    const std::vector<Case> cases = {
        {u"inf", u"inf", 0},
        {u"2147483647", u"2147483647", 0},
        {u"10000000000", u"10000000000", 0},
        {u"1e10", u"1e10", 0},
        {u"2147483646", u"2147483646", 0},  // its pallet would pass 32 bits
        {u"2147483645", u"", 2147483646},
        {u"12", u"", 13},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(wstrToUtf8(c.count));
        const WStr path = sheetOf("gort" + std::to_string(++n) + ".xlsx", header,
                                  {{u"7", c.count, u"1200", u"1000", u"1650", u"150"}});
        const Exl sheet(ExlRef(path, 0));
        readSplitPalletColumns(sheet.getTexts(0, 0));
        // Taken before the read so the refusal can be shown to intern nothing.
        const int32_t units = theEMaster.count();
        if (c.shown.empty()) {
            const int32_t je = theEMaster.internPalletRow(sheet, 1, kUnitMm);
            ASSERT_GE(je, 0);
            EXPECT_EQ(gEEy(theEMaster.at(je)).weight, c.weight);
            // weightWithBase adds the pallet of 1: 12 pieces weigh 13, and 14 with the pallet.
            EXPECT_EQ(gEEy(theEMaster.at(je)).weightWithBase(), c.weight + 1);
            continue;
        }
        for (const bool zh : {true, false}) {
            theAccountProfile.chineseUi = zh;
            const WStr want =
                zh ? u"读取产品表失败：第 2 行的标托件数“" + c.shown + u"”超出一托能计的件数（最多 2147483645）。\n文件：" +
                         path + u", 表1"
                   : u"Failed to read article master: row 2, 标托件数 \"" + c.shown +
                         u"\": more pieces than a unit can count (at most 2147483645).\nFile: " + path + u", 表1";
            // Starts as "read", so a call that returns instead of throwing fails the comparison.
            std::string what = "read";
            try {
                theEMaster.internPalletRow(sheet, 1, kUnitMm);
            } catch (const std::runtime_error& e) {
                what = e.what();
            }
            EXPECT_EQ(what, wstrToUtf8(want));
            EXPECT_EQ(theEMaster.count(), units);
        }
        // The article workbook read as a whole leaves the rows it was given.
        std::vector<Art> rows(1);
        rows[0].codeText = u"1";
        EXPECT_THROW(ArtMaster::readArticleWorkbook(rows, path), std::runtime_error);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].codeText, u"1");
    }
}

TEST_F(PalletRowTest, CentimetreSheetsAndTheThreeRowFlag) {
    useAccount(u"forp");
    const std::vector<WStr> header = {u"货号", u"标托件数", u"标托长cm", u"标托宽", u"标托高", u"标托重",
                                      u"承重", u"托盘高",  u"托盘重",   u"拆托",   u"允许三排竖装"};
    const WStr path = sheetOf("cm.xlsx", header,
                              {{u"1", u"4", u"120.01", u"100", u"165", u"120", u"500", u"15", u"20", u"1", u"YES"}});
    const Exl sheet(ExlRef(path, 0));
    readSplitPalletColumns(sheet.getTexts(0, 0));
    const E& e = theEMaster.at(theEMaster.internPalletRow(sheet, 1, kUnitMm));
    EXPECT_EQ(gED(e).baseLength(), 1201);
    EXPECT_EQ(gED(e).baseWidth(), 1000);
    EXPECT_EQ(gEEy(e).height, 1650);
    EXPECT_EQ(gEEy(e).baseHeight, 15);  // the pallet height column keeps its own unit
    // The YES in the last column sets qPitchException.
    EXPECT_EQ(gED(e).qPitchException, 1);
    // The same row read with inch metadata throws, since the sheet's headers are in centimetres.
    EXPECT_THROW(theEMaster.internPalletRow(sheet, 1, kUnitInch), std::runtime_error);
}

}  // namespace
