// Cell access of the workbook facade: typed getters and their conversion
// rules, setters, styles, finders, header columns and length cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/length.h"
#include "core/workbook_manifest.h"
#include "workbook/exl.h"
#include "workbook/exl_fixture.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_writer_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// One workbook per test, open on its first sheet; reopen() saves it and
// reads it again from the file, so a check can run on both.
class ExlCellsTest : public ExlTest {
protected:
    // path_ is declared before book_, so it is set first and the Exl opens the file newBook made,
    // on sheet index 0.
    ExlCellsTest() : path_(newBook("cells.xlsx")), book_(std::make_unique<Exl>(ExlRef(path_, 0))) {}

    Exl& book() { return *book_; }
    // The checks on the open workbook, then on the workbook saved and read
    // again.
    template <class Check>
    void forBoth(const Check& check) {
        // The first call sees the edits still in memory. The second runs on the object that
        // reopen() returns, which replaces book_, so the pointer passed first must not be kept.
        check(book_.get());
        check(&reopen());
    }
    Exl& reopen() {
        // The save must come first: the new Exl reads only what is in the file, and assigning it
        // to book_ destroys the old object along with any unsaved edits.
        EXPECT_TRUE(book_->save());
        book_ = std::make_unique<Exl>(ExlRef(path_, 0));
        return *book_;
    }
    // Cells only the writer itself makes (booleans), saved and read again.
    template <class Write>
    Exl& writeRaw(const Write& write) {
        EXPECT_TRUE(book_->save());
        // The Exl is dropped before the patch writer opens the same path, so the writer alone
        // edits the file. A new Exl then reads what it saved, and the returned reference replaces
        // any earlier one from book().
        book_.reset();
        XlsxPatchWriter writer;
        EXPECT_TRUE(writer.open(path_));
        EXPECT_TRUE(writer.selectSheet(0));
        write(writer);
        EXPECT_TRUE(writer.save(path_));
        book_ = std::make_unique<Exl>(ExlRef(path_, 0));
        return *book_;
    }
    // The attribute of the cell-format record xf of the saved workbook.
    std::string xfAttribute(int32_t xf, const std::string& name) {
        const pugi::xml_document styles = readPackage(u8(path_)).xml("xl/styles.xml");
        // XPath positions count from 1, so record xf 0 is the first xf element. local-name()
        // matches the elements whatever namespace prefix the file uses.
        const std::string query = "//*[local-name()='cellXfs']/*[local-name()='xf'][" + std::to_string(xf + 1) +
                                  "]/@" + name;
        return valueAt(styles, query.c_str());
    }
    std::string cellAttribute(const std::string& ref, const std::string& name) {
        const pugi::xml_document sheet = readPackage(u8(path_)).xml("xl/worksheets/sheet1.xml");
        // Cells are matched by their reference, such as "A1", in the first worksheet of the saved
        // package, so this sees only what the last save wrote.
        const std::string query = "//*[local-name()='c'][@r='" + ref + "']/@" + name;
        return valueAt(sheet, query.c_str());
    }

    WStr path_;
    std::unique_ptr<Exl> book_;
};

// ---- Numbers and their texts -------------------------------------------------------

TEST_F(ExlCellsTest, NumberCellsReadAsIntegerTextsAndRoundedIntegers) {
    struct Case {
        double number;
        const char16_t* text;
        int32_t rounded;
    };
    // The text and the rounded integer part ways: 3.85 reads as "3" but rounds to 4, while 3.95
    // reads as "4". Halves round away from zero, so 2.5 gives 3, and -2.5 and -0.5 give -3 and -1,
    // while their texts read "2", "-2" and "0".
    const Case cases[] = {{3.95, u"4", 4}, {3.85, u"3", 4}, {2.5, u"2", 3},  {-2.5, u"-2", -3}, {2.95, u"3", 3},
                          {2.85, u"2", 3}, {7, u"7", 7},    {0.95, u"1", 1}, {-0.5, u"0", -1},  {0, u"0", 0}};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) book().setNumber(i, 0, cases[i].number);
    forBoth([&](Exl* b) {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].number);
            EXPECT_EQ(b->getText(i, 0), cases[i].text);
            EXPECT_EQ(b->getInt(i, 0), cases[i].rounded);
            EXPECT_EQ(b->getShort(i, 0), cases[i].rounded);
            EXPECT_EQ(b->getUInt(i, 0), cases[i].rounded);
            EXPECT_EQ(b->getRounded(i, 0), cases[i].rounded);
            EXPECT_DOUBLE_EQ(b->getNumber(i, 0), cases[i].number);
        }
    });
}

TEST_F(ExlCellsTest, IntTextsArePaddedToEightDigits) {
    // Eight digits is a minimum: 123 gives "00000123" and 0 gives "00000000", while the 13-digit
    // code and the values past 31 bits keep all their digits. 12.5 gives "00000013" and
    // 4061731200.4 gives "4061731200". A text cell comes back as it is, and the empty row 4 as an
    // empty text.
    book().setNumber(0, 0, 40617312);
    book().setNumber(1, 0, 123);
    book().setNumber(2, 0, 0);
    book().setText(3, 0, u"A-12");
    book().setNumber(6, 0, 6901234567892.0);  // an EAN-13 code
    book().setNumber(7, 0, 4061731200.4);     // just past 32 bits
    book().setNumber(8, 0, 2147483647);
    book().setNumber(9, 0, 12.5);
    forBoth([&](Exl* b) {
        EXPECT_EQ(b->getIntText(0, 0), u"40617312");
        EXPECT_EQ(b->getIntText(1, 0), u"00000123");
        EXPECT_EQ(b->getIntText(2, 0), u"00000000");
        EXPECT_EQ(b->getIntText(3, 0), u"A-12");
        EXPECT_EQ(b->getIntText(4, 0), u"");
        EXPECT_EQ(b->getIntText(6, 0), u"6901234567892");
        EXPECT_EQ(b->getIntText(7, 0), u"4061731200");
        EXPECT_EQ(b->getIntText(8, 0), u"2147483647");
        EXPECT_EQ(b->getIntText(9, 0), u"00000013");
    });
    // A boolean cell differs between getters: the integer text spells it "TRUE", while getText and
    // getRawText give an empty text. These checks run once, on the file the patch writer saved.
    Exl& b = writeRaw([](XlsxPatchWriter& w) { w.setBool(5, 0, true); });
    EXPECT_EQ(b.getIntText(5, 0), u"TRUE");
    EXPECT_EQ(b.getText(5, 0), u"");
    EXPECT_EQ(b.getRawText(5, 0), u"");
}

// Texts holding numbers keep every digit: codes and weights above 2^24 too.
TEST_F(ExlCellsTest, TextCellsReadTheirLeadingNumberInFullPrecision) {
    struct Case {
        const char16_t* text;
        double number;
    };
    // Leading spaces are skipped and trailing letters dropped, so " 42" gives 42 and "-3.5kg"
    // gives -3.5. A text with no leading number gives 0.
    const Case cases[] = {{u"12.5abc", 12.5},        {u"26000001", 26000001},  {u"16777217", 16777217},
                          {u" 42", 42},              {u"abc", 0},              {u"0.1", 0.1},
                          {u"20000000.25", 20000000.25}, {u"-3.5kg", -3.5}};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) book().setText(i, 0, cases[i].text);
    forBoth([&](Exl* b) {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
            EXPECT_EQ(b->getNumber(i, 0), cases[i].number) << u8(cases[i].text);
        }
        EXPECT_EQ(b->getInt(1, 0), 26000001);
        // 20000000.25 gives 2000000025 hundredths, which still fits 32 bits, and 20000000250000
        // millionths, which needs the 64-bit result.
        EXPECT_EQ(b->getHundredths(6, 0), 2000000025);
        EXPECT_EQ(b->getMillionths(6, 0), 20000000250000);
    });
    Exl& b = writeRaw([](XlsxPatchWriter& w) { w.setBool(9, 0, true); });
    // A true boolean reads as the number 0 here, though getBool takes such a cell as true.
    EXPECT_EQ(b.getNumber(9, 0), 0);
}

TEST_F(ExlCellsTest, ScaledIntegerGettersAndSetters) {
    Exl& b = book();
    // Each scaled setter stores a plain number: 1234567 millionths reads back as 1.234567, and
    // 2385 through setMmAsM reads back through getMm as 2385, as the number 2.385 in row 10 does.
    b.setMillionths(0, 0, 1234567);
    b.setHundredths(1, 0, 1999);
    b.setMmAsM(2, 0, 2385);
    b.setThousandths(3, 0, -750);
    b.setUInt64(4, 0, uint64_t{1} << 40);
    b.setUInt(5, 0, 4000000000u);
    b.setShort(6, 0, -7);
    b.setInt(7, 0, 123456789);
    b.setNumber(8, 0, 1.5);
    b.setNumber(9, 0, -2.5);
    b.setNumber(10, 0, 2.385);
    // An unset or negative column names no cell, so row 11 is still empty in the checks below.
    b.setMmAsM(11, kExlUnset, 5);
    b.setThousandths(11, -1, 5);
    // From 2^63 to 2^64 the 64-bit getter takes the value as unsigned.
    b.setNumber(12, 0, 9.5e18);
    b.setNumber(13, 0, 1e19);
    b.setNumber(14, 0, -4e18);
    forBoth([&](Exl* e) {
        EXPECT_DOUBLE_EQ(e->getNumber(0, 0), 1.234567);
        EXPECT_EQ(e->getMillionths(0, 0), 1234567);
        EXPECT_EQ(e->getHundredths(1, 0), 1999);
        EXPECT_EQ(e->getMm(2, 0), 2385);
        EXPECT_EQ(e->getMm(3, 0), -750);
        EXPECT_EQ(e->getInt64(4, 0), int64_t{1} << 40);
        EXPECT_EQ(e->getNumber(5, 0), 4000000000.0);
        EXPECT_EQ(e->getInt64(5, 0), 4000000000);
        EXPECT_EQ(e->getInt(6, 0), -7);
        EXPECT_EQ(e->getInt(7, 0), 123456789);
        // getInt64E9 scales by 10^9: 1.5 gives 1500000000.
        EXPECT_EQ(e->getInt64E9(8, 0), 1500000000);
        EXPECT_EQ(e->getInt64(9, 0), -2);  // + 0.5, then truncated
        EXPECT_EQ(e->getMm(10, 0), 2385);
        EXPECT_EQ(e->getMmOrUnset(10, 0), 2385);
        // With an unset or negative column, getMm gives 0, which a real cell could also hold.
        // getMmOrUnset gives kExlUnset instead, so a caller can tell the two apart.
        EXPECT_EQ(e->getMm(10, kExlUnset), 0);
        EXPECT_EQ(e->getMm(10, -1), 0);
        EXPECT_EQ(e->getMmOrUnset(10, kExlUnset), kExlUnset);
        EXPECT_EQ(e->getMmOrUnset(10, -3), kExlUnset);
        EXPECT_TRUE(e->isEmpty(11, 0));
        // 9.5e18 is past the largest int64, about 9.22e18, so the cast reads the returned bits as
        // unsigned. -4e18 stays a signed value.
        EXPECT_EQ(static_cast<uint64_t>(e->getInt64(12, 0)), 9500000000000000000u);
        EXPECT_EQ(static_cast<uint64_t>(e->getInt64(13, 0)), 10000000000000000000u);
        EXPECT_EQ(e->getInt64(14, 0), -4000000000000000000);
    });
}

TEST_F(ExlCellsTest, ShortGroupsReadAndWriteNeighbouringColumns) {
    // The group fills five neighbouring columns of row 2, starting at column 1: columns 1 to 5.
    book().setShort5(2, 1, {10, -20, 30, 40, 32767});
    forBoth([&](Exl* b) {
        EXPECT_EQ(b->getShort5(2, 1), (std::array<int16_t, 5>{10, -20, 30, 40, 32767}));
        int16_t a = 0, c = 0, d = 0, e = 0;
        // Starting one column later, the four-value getter reads columns 2 to 5, so it leaves out
        // the first value, 10. Column 0, left of the group, stays empty.
        b->getShort4(2, 2, a, c, d, e);
        EXPECT_EQ((std::vector<int16_t>{a, c, d, e}), (std::vector<int16_t>{-20, 30, 40, 32767}));
        EXPECT_EQ(b->getText(2, 0), u"");
    });
}

TEST_F(ExlCellsTest, RoundedDecimalsAreWorkedOutInSinglePrecision) {
    // The last argument is the count of decimals: 2.345 at two gives 2.35, 1.25 and -1.25 at one
    // give 1.3 and -1.3, and 7.6 at -1 gives 8, which is 7.6 rounded to a whole number.
    book().setRoundedDecimals(0, 0, 2.345f, 2);
    book().setRoundedDecimals(1, 0, 2.345f, 0);
    book().setRoundedDecimals(2, 0, 1.25f, 1);
    book().setRoundedDecimals(3, 0, -1.25f, 1);
    book().setRoundedDecimals(4, 0, 7.6f, -1);
    EXPECT_EQ(book().getNumber(0, 0), static_cast<double>(2.35f));  // in memory: the float itself
    const float written[] = {2.35f, 2.0f, 1.3f, -1.3f, 8.0f};
    // The file holds 15 significant digits, enough to give the same float.
    forBoth([&](Exl* b) {
        for (int32_t row = 0; row < 5; ++row) {
            EXPECT_EQ(static_cast<float>(b->getNumber(row, 0)), written[row]) << row;
        }
    });
}

// ---- Texts ---------------------------------------------------------------------------

TEST_F(ExlCellsTest, TextSettersAndListGetters) {
    Exl& b = book();
    // The texts fill row 0 from column 0 onward. getTexts below starts at column 1, so "Qty" is
    // its first entry.
    b.setRowTexts(0, {u"Code", u"Qty", u"收货人"});
    for (int32_t col = 0; col < 16; ++col) b.setText(5, col, u"old");
    // From column 2 on, two texts are written and the next ten columns, 4 to 13, are cleared:
    // twelve columns in all. Columns 0, 1, 14 and 15 keep "old".
    b.setTextsFrom(5, 2, {u"a", u"b"});
    b.setYesNo(6, 0, true);
    b.setYesNo(6, 1, false);
    b.setTextAt(ExlPos(7, 1), u"at");
    b.setTextAt(ExlPos(kExlUnset, 1), u"nowhere");
    b.setText(-1, 0, u"nowhere");
    b.setText(0, kExlUnset, u"nowhere");
    b.setTextStyled(8, 0, u"styled", exlBorderStyle());
    forBoth([&](Exl* e) {
        const std::vector<WStr> row = e->getTexts(0, 1);
        // The list has 100 entries here, with empty texts after the last written cell.
        ASSERT_EQ(row.size(), 100u);
        EXPECT_EQ(row[0], u"Qty");
        EXPECT_EQ(row[1], u"收货人");
        EXPECT_EQ(row[2], u"");
        // C6 and D6 written, E6 to N6 cleared, the rest untouched.
        std::vector<WStr> row5 = e->getTexts(5, 0);
        row5.resize(16);
        EXPECT_EQ(row5, (std::vector<WStr>{u"old", u"old", u"a", u"b", u"", u"", u"", u"", u"", u"", u"", u"", u"",
                                           u"", u"old", u"old"}));
        EXPECT_EQ(e->getText(6, 0), u"YES");
        EXPECT_EQ(e->getText(6, 1), u"NO");
        EXPECT_EQ(e->getTextAt(ExlPos(7, 1)), u"at");
        EXPECT_EQ(e->getTextAt(ExlPos(7, kExlUnset)), u"");
        EXPECT_EQ(e->getText(8, 0), u"styled");
        EXPECT_EQ(e->getTextIfData(0, 0), std::vector<WStr>{u"Code"});
        EXPECT_EQ(e->getTextIfData(0, 3), std::vector<WStr>{});
    });
    // These read the file saved by the last reopen inside forBoth. A1 is stored as an inline
    // string, not a shared one, and the styled A9 carries a style index.
    EXPECT_EQ(cellAttribute("A1", "t"), "inlineStr");
    EXPECT_NE(cellAttribute("A9", "s"), "");
}

// XML reads a carriage return, alone or before a line feed, as one line
// feed, and so does every reader of the saved file: the open workbook holds
// the text that way too, so it reads what the file will.
TEST_F(ExlCellsTest, CarriageReturnsAreHeldAsTheLineFeedsTheFileReadsBack) {
    struct Case {
        std::u16string written;
        std::u16string read;
    };
    // Each lone carriage return becomes a line feed, and a carriage return followed by a line feed
    // becomes that one line feed. So "\n\r" gives two line feeds, and "\r\r\n\r" gives three: one
    // for the lone return, one for the pair and one for the last return.
    const Case cases[] = {
        {u"a\rb", u"a\nb"},   {u"a\r\nb", u"a\nb"},     {u"a\n\rb", u"a\n\nb"}, {u"\r\r\n\r", u"\n\n\n"},
        {u"end\r", u"end\n"}, {u"a\nb\tc", u"a\nb\tc"}, {u"\r", u"\n"},
    };
    Exl& b = book();
    for (size_t i = 0; i < std::size(cases); ++i) b.setText(static_cast<int32_t>(i), 0, cases[i].written);
    b.setTextsFrom(0, 1, {u"x\r\ny"});
    forBoth([&](Exl* e) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(e->getText(static_cast<int32_t>(i), 0), cases[i].read) << i;
        }
        EXPECT_EQ(e->getText(0, 1), u"x\ny");
    });
    // The saved sheet holds no carriage return at all, so no reader is left with one to convert in
    // its own way.
    EXPECT_EQ(readPackage(u8(path_)).text("xl/worksheets/sheet1.xml").find('\r'), std::string::npos);
}

TEST_F(ExlCellsTest, TextsAsIntegersFollowTheStoiRules) {
    // As in std::stoi, leading spaces and trailing letters are passed over, so " 42abc" gives 42.
    book().setText(0, 0, u" 42abc");
    book().setText(1, 0, u"abc");
    book().setText(2, 0, u"99999999999");
    book().setNumber(3, 0, 17.6);
    EXPECT_EQ(book().getTextAsInt(0, 0), 42);
    EXPECT_EQ(book().getTextAsInt(3, 0), 17);  // through the integer text
    try {
        book().getTextAsInt(1, 0);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    try {
        // 99999999999 is past the int range, so the conversion throws out_of_range rather than
        // wrapping.
        book().getTextAsInt(2, 0);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
}

TEST_F(ExlCellsTest, CodesAndNumbersSplitAtTheNinthCharacter) {
    // The first eight characters are the code, the ninth is passed over, and the number is read
    // from the tenth on: "20250101-7" gives the code "20250101" and the number 7.
    book().setText(0, 0, u"20250101-7");
    book().setText(1, 0, u"20250101");
    book().setText(2, 0, u"20250101-");
    book().setNumber(3, 0, 2025010107);
    WStr code;
    int32_t number = 0;
    book().getCodeAndNumber(0, 0, code, number);
    EXPECT_EQ(code, u"20250101");
    EXPECT_EQ(number, 7);

    code.clear();
    try {
        // With only eight characters, index 9 lies past the end of the text, so the library's
        // out_of_range with "invalid string position" reaches the caller.
        book().getCodeAndNumber(1, 0, code, number);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid string position");
    }
    EXPECT_EQ(code, u"20250101");  // stored before the throw
    // With nine characters the number text is empty, and the integer conversion refuses it with
    // invalid_argument.
    EXPECT_THROW(book().getCodeAndNumber(2, 0, code, number), std::invalid_argument);
    // The number cell splits like its digits: 2025010107 gives "20250101", a skipped "0" and then
    // 7.
    book().getCodeAndNumber(3, 0, code, number);
    EXPECT_EQ(code, u"20250101");
    EXPECT_EQ(number, 7);
}

// ---- Dates and booleans ------------------------------------------------------------------

TEST_F(ExlCellsTest, DatesAreSerialsYyyymmddNumbersOrTexts) {
    // Day numbers count from 1970-01-01 as 0, and a serial is that day plus 25569: 2025-01-01 is
    // day 20089 and serial 45658.
    const int32_t newYear = ymdDayOf(2025, 1, 1);
    Exl& b = book();
    b.setNumber(0, 0, 45658);
    b.setNumber(1, 0, 20250101);
    b.setNumber(2, 0, 45658.75);
    b.setNumber(3, 0, 25568);  // 1969-12-31
    b.setNumber(4, 0, 25569);  // 1970-01-01, day number 0
    b.setText(5, 0, u"2025-01-01");
    b.setText(6, 0, u"20250101");
    b.setNumber(7, 0, 19000101);  // the largest serial
    b.setNumber(8, 0, -5);
    // The merged block spans rows 9 to 10 and columns 0 to 1, as the reads below show, and its
    // value sits in its first cell.
    b.merge(9, 10, 0, 1);
    b.setNumber(9, 0, 45700);
    b.setText(11, 0, u"2025-ab-01");   // the date parser throws for such a piece
    b.setText(12, 0, u"next Monday");
    forBoth([&](Exl* e) {
        EXPECT_EQ(e->getDate(0, 0), newYear);
        EXPECT_EQ(e->getDate(1, 0), newYear);
        EXPECT_EQ(e->getDate(2, 0), newYear);
        EXPECT_EQ(e->getDate(3, 0), 0);
        EXPECT_EQ(e->getDate(4, 0), 0);
        EXPECT_EQ(e->getDate(5, 0), ymdDay(u"2025-01-01"));
        EXPECT_EQ(e->getDate(5, 0), newYear);
        EXPECT_EQ(e->getDate(6, 0), newYear);
        EXPECT_EQ(e->getDate(7, 0), 19000101 - 25569);
        EXPECT_EQ(e->getDate(8, 0), 0);
        EXPECT_EQ(e->getDate(20, 0), 0);
        EXPECT_EQ(e->getDateAt(ExlPos(1, 0)), newYear);
        EXPECT_EQ(e->getDateAt(ExlPos()), 0);
        // The merged getters read the block's first cell from any cell in it, so 45700 - 25569
        // gives day 20131. The cell (9, 2) lies outside the block and is empty, so it gives 0.
        EXPECT_EQ(e->getDateMerged(10, 1), 45700 - 25569);
        EXPECT_EQ(e->getIntMerged(10, 1), 45700);
        EXPECT_EQ(e->getIntMerged(9, 2), 0);
        // Texts the date parser cannot read give 0 instead of an exception.
        EXPECT_EQ(e->getDate(11, 0), 0);
        EXPECT_EQ(e->getDate(12, 0), 0);
    });
}

// A number cell that is no finite value ("nan", "inf" in a file, or such a
// value set in memory) is no date.
TEST_F(ExlCellsTest, NumbersThatAreNoFiniteValueAreNoDate) {
    Exl& b = book();
    // These checks run in memory only. setNumberText makes number cells from the texts "nan" and
    // "inf".
    b.setNumber(0, 0, std::nan(""));
    b.setNumber(1, 0, HUGE_VAL);
    b.setNumber(2, 0, -HUGE_VAL);
    b.setNumberText(3, 0, u"nan");
    b.setNumberText(4, 0, u"inf");
    for (int32_t row = 0; row < 5; ++row) {
        ASSERT_FALSE(b.isEmpty(row, 0)) << row;
        EXPECT_EQ(b.getDate(row, 0), 0) << row;
    }
}

// Serials are day + 25569 both ways.
TEST_F(ExlCellsTest, DateSerialsRoundTrip) {
    const int32_t days[] = {ymdDayOf(2025, 1, 1), ymdDayOf(2000, 2, 29), ymdDayOf(2038, 1, 19),
                            ymdDayOf(2100, 3, 1), ymdDayOf(1970, 1, 2)};
    // setDateSerial adds 25569 to the day number, so 2025-01-01, day 20089, is stored as 45658.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(days)); ++i) book().setDateSerial(i, 0, days[i]);
    EXPECT_EQ(book().getNumber(0, 0), 45658);
    forBoth([&](Exl* b) {
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(days)); ++i) EXPECT_EQ(b->getDate(i, 0), days[i]);
    });
}

TEST_F(ExlCellsTest, BooleansFromFlagsNumbersAndYesTexts) {
    struct Case {
        const char16_t* text;
        bool value;
    };
    // No trimming is done, so " yes" is false. The texts "TRUE", "1" and "N" are false as well.
    const Case texts[] = {{u"Y", true},     {u"y", true},     {u"YES", true},  {u"Yes", true}, {u"yes", true},
                          {u"是", true},    {u"真", true},    {u"TRUE", false}, {u"N", false},  {u"1", false},
                          {u"No", false},   {u" yes", false}, {u"", false}};
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(texts)); ++i) book().setText(i, 0, texts[i].text);
    // Among the numbers, 0.4 reads false while 0.6 and -1 read true. Boolean cells read as
    // written, and the empty B6 reads false.
    book().setNumber(0, 1, 0.4);
    book().setNumber(1, 1, 0.6);
    book().setNumber(2, 1, -1);
    // Every check below runs once, on the file the patch writer saved and reopened.
    Exl& b = writeRaw([](XlsxPatchWriter& w) {
        w.setBool(3, 1, true);
        w.setBool(4, 1, false);
    });
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(texts)); ++i) {
        EXPECT_EQ(b.getBool(i, 0), texts[i].value) << u8(texts[i].text);
    }
    EXPECT_FALSE(b.getBool(0, 1));
    EXPECT_TRUE(b.getBool(1, 1));
    EXPECT_TRUE(b.getBool(2, 1));
    EXPECT_TRUE(b.getBool(3, 1));
    EXPECT_FALSE(b.getBool(4, 1));
    EXPECT_FALSE(b.getBool(5, 1));
}

// ---- End of data ---------------------------------------------------------------------------

TEST_F(ExlCellsTest, EndOfDataMarks) {
    // Rows 0 to 6 and 12 are ends: an empty cell, -1, -0.6, a false boolean, and "END" in each of
    // the three cases shown. Not ends: 0, -1.6, a true boolean, "ENDE" and a single space. A
    // cleared cell counts as empty again.
    book().setNumber(1, 0, -1);
    book().setNumber(2, 0, -0.6);
    book().setText(4, 0, u"END");
    book().setText(5, 0, u"End");
    book().setText(6, 0, u"end");
    book().setNumber(7, 0, 0);
    book().setNumber(8, 0, -1.6);
    book().setText(10, 0, u"ENDE");
    book().setText(11, 0, u" ");
    book().setText(12, 0, u"x");
    book().clearCell(12, 0);
    Exl& b = writeRaw([](XlsxPatchWriter& w) {
        w.setBool(3, 0, false);
        w.setBool(9, 0, true);
    });
    const bool ends[] = {true, true, true, true, true, true, true, false, false, false, false, false, true};
    for (int32_t row = 0; row < static_cast<int32_t>(std::size(ends)); ++row) {
        EXPECT_EQ(b.isEnd(row, 0), ends[row]) << "row " << row;
        // hasData is the exact opposite of isEnd on every row checked.
        EXPECT_EQ(b.hasData(row, 0), !ends[row]) << "row " << row;
    }
}

TEST_F(ExlCellsTest, RowEndsWhenEveryCellIsEmptyOrAnEndMark) {
    Exl& b = book();
    b.setText(0, 0, u"END");
    b.setNumber(0, 2, -1);
    b.setNumber(1, 1, 0);
    b.setText(2, 4, u"data beyond n");
    // The second argument counts columns from 0. Row 0 holds only END marks and blanks over five
    // columns. Row 1's 0 in column 1 is data once the count reaches it, and row 2's text in column
    // 4 is seen only with five columns.
    EXPECT_TRUE(b.rowIsEnd(0, 5));
    EXPECT_FALSE(b.rowIsEnd(1, 5));
    EXPECT_TRUE(b.rowIsEnd(1, 1));
    EXPECT_TRUE(b.rowIsEnd(2, 4));
    EXPECT_FALSE(b.rowIsEnd(2, 5));
    EXPECT_TRUE(b.rowIsEnd(3, 100));
}

// ---- Finders and header rows ------------------------------------------------------------------

TEST_F(ExlCellsTest, FindersLookForPartsOrWholeTexts) {
    Exl& b = book();
    b.setText(0, 0, u"Report");
    b.setNumber(1, 1, 1234);
    b.setText(2, 3, u"Grand Total");
    b.setNumber(4, 0, 123);
    b.setText(4, 2, u"Total");
    b.setText(6, 9, u"far");
    // The scan goes row by row and matches part of a text, so "Grand Total" at (2, 3) comes before
    // "Total" at (4, 2). The exact finder takes only the whole text.
    EXPECT_EQ(b.findCell(u"Total", 10, 10), ExlPos(2, 3));
    EXPECT_EQ(b.findCellExact(u"Total", 10, 10), ExlPos(4, 2));
    EXPECT_EQ(b.findCellExact(u"Total", 3, 10), ExlPos());
    // Numbers are matched through their text, so 1234 contains "123".
    EXPECT_EQ(b.findCell(u"123", 10, 10), ExlPos(1, 1));
    EXPECT_EQ(b.findCellExact(u"123", 10, 10), ExlPos(4, 0));
    // Both limits are inclusive: "far" at (6, 9) is found with limits 6 and 9 but not with a
    // column limit of 8. A negative row limit finds nothing.
    EXPECT_EQ(b.findCell(u"Total", 1, 10), ExlPos());  // beyond maxRow
    EXPECT_EQ(b.findCell(u"Total", 10, 2), ExlPos(4, 2));
    EXPECT_EQ(b.findCell(u"far", 10, 8), ExlPos());   // beyond maxCol
    EXPECT_EQ(b.findCell(u"far", 6, 9), ExlPos(6, 9));
    EXPECT_EQ(b.findCell(u"Report", -1, 5), ExlPos());
    // The first cell in scan order that holds any of the parts wins, not the first part in the
    // list: "Rep" at (0, 0) comes before "Grand".
    EXPECT_EQ(b.findCellAny({u"zzz", u"Grand", u"Rep"}, 10, 10), ExlPos(0, 0));
    EXPECT_EQ(b.findCellAny({u"zzz"}, 10, 10), ExlPos());
    // An empty part is in every non-empty text, so the first cell with a text is found. An exact
    // empty text finds the first empty cell; (0, 0) holds "Report", so the search limited to that
    // cell finds none.
    EXPECT_EQ(b.findCell(u"", 10, 10), ExlPos(0, 0));           // the first cell with a text
    EXPECT_EQ(b.findCellExact(u"", 10, 10), ExlPos(0, 1));      // the first cell without
    EXPECT_EQ(b.findCellExact(u"", 0, 0), ExlPos());
    EXPECT_EQ(b.findCellColumn(u"Grand", 10, 10), 3);
    EXPECT_EQ(b.findTextColumn({u"nothing", u"1234"}, 10, 10), 1);
    EXPECT_EQ(b.findExactColumn(u"123", 10, 10), 0);
    // "12" is part of "1234" and "123" but the whole text of no cell, so only the exact search
    // returns nullopt.
    EXPECT_EQ(b.findExactColumn(u"12", 10, 10), std::nullopt);
}

TEST_F(ExlCellsTest, HeaderColumnsSkipBlanksAndEndAfterTenInARow) {
    Exl& b = book();
    b.setText(0, 0, u"Name");
    b.setText(0, 2, u"Qty");
    b.setText(0, 13, u"Never seen");  // after D1..M1, ten blanks
    forBoth([&](Exl* e) {
        // The scan of row 0 skips the blank B1 and stops after ten blanks in a row, so "Never
        // seen" in N1 is not reached.
        EXPECT_EQ(e->headerColumns(), (std::vector<ExlColumn>{{u"Name", 0}, {u"Qty", 2}}));
        EXPECT_EQ(e->headerCount(), 2);
        EXPECT_EQ(e->findColumn(u"Qty"), 2);
        EXPECT_EQ(e->findColumn(u"qty"), std::nullopt);
        EXPECT_EQ(e->findColumn(u"Never seen"), std::nullopt);
        // The result follows header order, not list order: with both "Qty" and "Name" asked for,
        // Name's column 0 comes back.
        EXPECT_EQ(e->findColumnAny({u"Qty", u"Name"}), 0);
        EXPECT_EQ(e->findColumnAny({u"Weight", u"Qty"}), 2);
        EXPECT_EQ(e->findColumnAny({u"Weight"}), std::nullopt);
    });
    // Nine blanks, an END mark counted as a blank, and a title further on.
    Exl& e = book();
    // Columns 4 to 11 are now blank, and the END in column 12 counts as one more: nine in a row,
    // one short of ten, so column 13 is reached. The check runs in memory on the reopened
    // workbook.
    e.setText(0, 12, u"END");
    e.setText(0, 3, u"Weight");
    EXPECT_EQ(e.headerColumns(), (std::vector<ExlColumn>{{u"Name", 0}, {u"Qty", 2}, {u"Weight", 3}, {u"Never seen", 13}}));
}

// ---- Styles ---------------------------------------------------------------------------------------

TEST(ExlStyle, FactoriesFillTheRequestedFields) {
    const ExlStyle date = exlDateStyle();
    // The date style names no cell format of its own. It asks for number format 14 and sets
    // alignOverIndex.
    EXPECT_EQ(date.styleIndex, kExlUnset);
    EXPECT_EQ(date.numFmtId, 14);
    EXPECT_TRUE(date.alignOverIndex);
    EXPECT_FALSE(date.border);
    const ExlStyle border = exlBorderStyle();
    EXPECT_TRUE(border.border);
    EXPECT_EQ(border.numFmtId, 0);
    const ExlStyle font = exlCenteredFontStyle(14);
    EXPECT_EQ(font.horizontal, 2);
    EXPECT_EQ(font.fontSize, 14);
    EXPECT_EQ(font.vertical, 0);
    ExlStyle centred;
    centred.styleIndex = 5;
    centred.numFmtId = 3;
    // Centring sets horizontal 2 and vertical 1 and sets alignOverIndex, leaving the index and the
    // number format as they were.
    exlCenterAlign(centred);
    EXPECT_EQ(centred.horizontal, 2);
    EXPECT_EQ(centred.vertical, 1);
    EXPECT_TRUE(centred.alignOverIndex);
    EXPECT_EQ(centred.styleIndex, 5);
    EXPECT_EQ(centred.numFmtId, 3);
}

TEST_F(ExlCellsTest, StylesReachTheSavedFormats) {
    Exl& b = book();
    b.setDateSerial(0, 0, ymdDayOf(2025, 1, 1));
    b.applyStyle(0, 0, exlDateStyle());
    b.setNonZeroStyled(0, 1, 5, exlBorderStyle());
    b.setText(0, 2, u"old");
    b.setNonZeroStyled(0, 2, 0, exlBorderStyle());
    Exl& e = reopen();
    const ExlStyle date = e.cellStyle(0, 0);
    // The style read back names the saved format by its index alone, with alignOverIndex clear.
    EXPECT_NE(date.styleIndex, 0);
    EXPECT_FALSE(date.alignOverIndex);
    EXPECT_EQ(xfAttribute(date.styleIndex, "numFmtId"), "14");
    EXPECT_NE(xfAttribute(e.cellStyle(0, 1).styleIndex, "borderId"), "0");
    EXPECT_EQ(e.getInt(0, 1), 5);
    // A zero value leaves the cell empty, even where it held "old", yet the cell still gets the
    // border style, the same format index as B1.
    EXPECT_TRUE(e.isEmpty(0, 2));
    EXPECT_EQ(e.cellStyle(0, 2).styleIndex, e.cellStyle(0, 1).styleIndex);
    EXPECT_EQ(e.cellStyle(5, 5).styleIndex, 0);

    // Another cell's format as it is, and centred over it.
    e.setNumber(1, 0, 45700);
    // A style read from a cell, with alignOverIndex clear, is applied as that same index. Centring
    // a copy of it makes a new format that keeps number format 14 and adds horizontal centre
    // alignment.
    e.applyStyle(1, 0, date);
    ExlStyle centred = date;
    exlCenterAlign(centred);
    e.setNumber(2, 0, 45701);
    e.applyStyle(2, 0, centred);
    Exl& f = reopen();
    EXPECT_EQ(f.cellStyle(1, 0).styleIndex, date.styleIndex);
    const int32_t xf = f.cellStyle(2, 0).styleIndex;
    EXPECT_NE(xf, date.styleIndex);
    EXPECT_EQ(xfAttribute(xf, "numFmtId"), "14");
    const pugi::xml_document styles = readPackage(u8(path_)).xml("xl/styles.xml");
    const std::string query =
        "//*[local-name()='cellXfs']/*[local-name()='xf'][" + std::to_string(xf + 1) + "]/*[local-name()='alignment']/@horizontal";
    EXPECT_EQ(valueAt(styles, query.c_str()), "center");
    EXPECT_EQ(log_.take(), Lines{});
}

// A refused style fails alone: it is logged, and the writer and every other
// edit stay.
TEST_F(ExlCellsTest, ARefusedStyleIsLoggedAndTheWriterStays) {
    Exl& b = book();
    b.setText(0, 0, u"before");
    ExlStyle bad;
    bad.styleIndex = 999;
    bad.alignOverIndex = true;
    // Index 999 with alignOverIndex set is refused. One error line names the path, and the writer
    // is kept.
    b.applyStyle(0, 0, bad);
    Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERROR: XLSX patch write backend failed to apply style: " + u8(path_) + " Message: ", 0), 0u)
        << lines[0];
    EXPECT_TRUE(b.hasWriter());

    bad.alignOverIndex = false;
    b.setText(1, 0, u"centre me");
    // With alignOverIndex clear the index is stored as given, and centring that cell afterwards
    // fails with its own error line.
    b.applyStyle(1, 0, bad);  // taken as it is: the index is the caller's
    EXPECT_FALSE(b.centerCell(1, 0));
    lines = log_.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERROR: XLSX patch write backend failed to center cell: " + u8(path_) + " Message: ", 0), 0u)
        << lines[0];
    b.applyStyle(1, 0, ExlStyle{0, 0, 0, 0, false, 0, false});
    b.setText(2, 0, u"after");
    Exl& e = reopen();
    // Both texts written around the refused steps survive the save.
    EXPECT_EQ(e.getText(0, 0), u"before");
    EXPECT_EQ(e.getText(2, 0), u"after");
}

// ---- Copying rows -------------------------------------------------------------------------------------

TEST_F(ExlCellsTest, CopyRowCarriesValuesAndDatesGetTheStyle) {
    Exl& source = writeRaw([](XlsxPatchWriter& w) { w.setBool(1, 2, true); });
    source.setRowTexts(0, {u"Code", u"Qty", u"Flag", u"Ship Date", u"Note"});
    source.setText(1, 0, u"A-1");
    source.setNumber(1, 1, 5);
    source.setNumber(1, 3, 45658);

    const WStr targetPath = newBook("target.xlsx");
    {
        Exl target(ExlRef(targetPath, 0));
        target.setText(3, 4, u"old note");
        // Row 1 of the source is copied to row 3 of the target over five columns, 0 to 4, so the
        // empty E2 clears "old note" in E4. A count of 0 copies nothing, and row 4 stays an end
        // row.
        source.copyRow(1, 5, target, exlDateStyle(), 3);
        source.copyRow(1, 0, target, exlDateStyle(), 4);
        EXPECT_EQ(target.getText(3, 0), u"A-1");
        EXPECT_EQ(target.getInt(3, 1), 5);
        EXPECT_TRUE(target.getBool(3, 2));
        EXPECT_EQ(target.getDate(3, 3), ymdDayOf(2025, 1, 1));
        EXPECT_TRUE(target.isEmpty(3, 4));
        EXPECT_TRUE(target.rowIsEnd(4, 5));
        EXPECT_TRUE(target.save());
    }
    // The block above has ended the first Exl on this path before it is opened again here.
    Exl target(ExlRef(targetPath, 0));
    EXPECT_TRUE(target.getBool(3, 2));
    EXPECT_TRUE(target.isEmpty(3, 4));
    const pugi::xml_document sheet = readPackage(u8(targetPath)).xml("xl/worksheets/sheet1.xml");
    // The copied number in B4 gets no style attribute, while the date in D4 gets a format with
    // number format 14.
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='c'][@r='B4']/@s"), "");
    const int32_t xf = target.cellStyle(3, 3).styleIndex;
    EXPECT_NE(xf, 0);
    const pugi::xml_document styles = readPackage(u8(targetPath)).xml("xl/styles.xml");
    const std::string query = "//*[local-name()='cellXfs']/*[local-name()='xf'][" + std::to_string(xf + 1) + "]/@numFmtId";
    EXPECT_EQ(valueAt(styles, query.c_str()), "14");

    // Within one workbook, onto another row.
    source.copyRow(1, 5, source, exlDateStyle(), 6);
    EXPECT_EQ(source.getTexts(6, 0), source.getTexts(1, 0));
}

// ---- Lengths ---------------------------------------------------------------------------------------------

// The manifest pairs of a workbook's "_mrwd_meta" sheet (key in column A,
// value in column B, from row 2), the current sheet selected again after.
WorkbookManifest manifestOf(Exl& book) {
    WorkbookManifest manifest;
    const std::vector<int32_t> sheets = book.sheetsNamed(u"_mrwd_meta");
    if (sheets.empty()) return manifest;
    const int32_t current = book.sheetIndex();
    book.selectSheetIndex(sheets.front());
    manifest.found = true;
    manifest.sheetName = book.currentSheetName();
    // Keys are read from rows 1 to 99, and rows with an empty key are skipped. Without such a
    // sheet the manifest stays unfound and the selection is left alone.
    for (int32_t row = 1; row < 100; ++row) {
        if (!book.getText(row, 0).empty()) manifest.pairs.emplace_back(book.getText(row, 0), book.getText(row, 1));
    }
    // Selecting the earlier sheet again lets the caller keep reading its own sheet, which the
    // sheet-name check below relies on.
    book.selectSheetIndex(current);
    return manifest;
}

// Article sizes in a workbook that declares its length unit: the texts read
// as millimetres under the declared unit and are kept as written on save.
TEST_F(ExlCellsTest, LengthsFollowTheWorkbooksDeclaredUnit) {
    struct Book {
        const char* file;
        const char16_t* unit;
        const char16_t* quantization;
        std::vector<const char16_t*> texts;
        std::vector<Len> lengths;
    };
    // In these cases extents round up to a whole millimetre: "800.4" gives 801. In inches, 47.25,
    // 31.5 and 6 are 1200.15, 800.1 and 152.4 mm, giving 1201, 801 and 153. " 150 " is read with
    // its spaces trimmed.
    const Book books[] = {
        {"mm.xlsx", u"mm", u"CanonicalMmV1", {u"1200", u"800.4", u" 150 "}, {1200, 801, 150}},
        {"inch.xlsx", u"inch", u"ConservativeMmV1", {u"47.25", u"31.5", u"6"}, {1201, 801, 153}},
    };
    for (const Book& spec : books) {
        SCOPED_TRACE(spec.file);
        const WStr path = newBook(spec.file, {u"Articles", u"_mrwd_meta"});
        {
            // Sheet index 1 is the manifest sheet named when the book was made. Its unit and
            // quantization rows are written before the article sheet is selected.
            Exl book(ExlRef(path, 1));
            book.setRowTexts(0, {u"Key", u"Value"});
            book.setRowTexts(1, {u"LengthUnit", spec.unit});
            book.setRowTexts(2, {u"LengthQuantization", spec.quantization});
            book.selectSheetIndex(0);
            book.setRowTexts(0, {u"Length", u"Width", u"Height"});
            for (int32_t col = 0; col < 3; ++col) book.setNumberText(1, col, spec.texts[static_cast<size_t>(col)]);
            EXPECT_TRUE(book.save());
        }
        Exl book(ExlRef(path, 0));
        const LengthMeta meta = readLengthMeta(manifestOf(book));
        EXPECT_TRUE(meta.declared);
        EXPECT_EQ(book.currentSheetName(), u"Articles");
        for (int32_t col = 0; col < 3; ++col) {
            const Len value = book.readLen(1, col, meta.unit, kRoleOccupiedExtent);
            EXPECT_EQ(value, spec.lengths[static_cast<size_t>(col)]) << col;
            // Writing back the value just read, with the last flag set, keeps the text as written,
            // trimmed of its spaces, as the checks on the saved book show.
            book.writeLen(1, col, value, meta.unit, kRoleOccupiedExtent, true);
        }
        book.writeLen(2, 0, 1000, meta.unit, kRoleOccupiedExtent, true);
        EXPECT_TRUE(book.save());

        Exl again(ExlRef(path, 0));
        EXPECT_EQ(again.getRawText(1, 0), spec.texts[0]);
        EXPECT_EQ(again.getRawText(1, 2), trimLenText(spec.texts[2]));
        // A fresh cell gets the unit's own text: 39.37 inches is 999.998 mm, which reads back as
        // 1000.
        EXPECT_EQ(again.getRawText(2, 0), lenToText(1000, meta.unit, kRoleOccupiedExtent));
        EXPECT_EQ(again.readLen(2, 0, meta.unit, kRoleOccupiedExtent), 1000);
    }
    // An inch workbook's 1000 mm prints as 39.37, which reads back as 1000.
    EXPECT_EQ(Exl(ExlRef(w(dir_ / "inch.xlsx"), 0)).getRawText(2, 0), u"39.37");
}

TEST_F(ExlCellsTest, WriteLenKeepsAnOperatorsTextOnlyWhenItReadsTheSame) {
    Exl& b = book();
    b.setText(0, 0, u" 3.2 ");
    b.setText(1, 0, u"3.3");
    b.setText(2, 0, u" 3.2 ");
    b.setText(3, 0, u"untouched");
    // 82 mm is 3.228 inches, written as "3.22". " 3.2 " reads as 81.28 mm, which rounds up to 82,
    // so with the flag set the text is kept, trimmed and stored as a number. "3.3" is 83.82 mm,
    // reading 84, so it is replaced. With the flag clear the text is replaced even where it reads
    // the same.
    b.writeLen(0, 0, 82, kUnitInch, kRoleOccupiedExtent, true);
    b.writeLen(1, 0, 82, kUnitInch, kRoleOccupiedExtent, true);
    b.writeLen(2, 0, 82, kUnitInch, kRoleOccupiedExtent, false);
    // An unset or negative column writes nothing, so row 3 keeps its text.
    b.writeLen(3, kExlUnset, 82, kUnitInch, kRoleOccupiedExtent, false);
    b.writeLen(3, -1, 82, kUnitInch, kRoleOccupiedExtent, false);
    // A coordinate may be negative, unlike an extent.
    b.writeLen(4, 0, -120, kUnitMm, kRoleCoordinate, true);
    forBoth([&](Exl* e) {
        EXPECT_EQ(e->getRawText(0, 0), u"3.2");
        EXPECT_EQ(e->getRawText(1, 0), lenToText(82, kUnitInch, kRoleOccupiedExtent));
        EXPECT_EQ(e->getRawText(1, 0), u"3.22");
        EXPECT_EQ(e->getRawText(2, 0), u"3.22");
        EXPECT_EQ(e->getText(3, 0), u"untouched");
        EXPECT_EQ(e->getRawText(4, 0), u"-120");
        EXPECT_DOUBLE_EQ(e->getNumber(0, 0), 3.2);  // a number cell now
        EXPECT_EQ(e->readLen(4, 0, kUnitMm, kRoleCoordinate), -120);
    });
    // A1 has no type attribute in the saved sheet, so it is stored as a number, not a text.
    EXPECT_EQ(cellAttribute("A1", "t"), "");
}

TEST_F(ExlCellsTest, AnUnreadableLengthThrowsWithItsCell) {
    book().setText(0, 0, u"abc");
    book().setText(4, 6, u"-5");
    const auto message = [&](int32_t row, int32_t col) {
        try {
            book().readLen(row, col, kUnitMm, kRoleOccupiedExtent);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // Rows and columns in the message count from 1. An empty cell, a text that is no number and a
    // negative extent each throw runtime_error.
    EXPECT_EQ(message(2, 1), "Invalid workbook length at row 3, column 2.");  // empty
    EXPECT_EQ(message(0, 0), "Invalid workbook length at row 1, column 1.");
    EXPECT_EQ(message(4, 6), "Invalid workbook length at row 5, column 7.");  // negative extent
}

TEST_F(ExlCellsTest, ALengthWithoutAColumnSaysTheSheetCouldNotBeRead) {
    // A reader that found no header for the length passes no column: the
    // unset marker or a negative index names no cell to blame.
    book().setText(1, 0, u"1200");
    for (const int32_t col : {kExlUnset, -1, INT32_MIN}) {
        try {
            book().readLen(1, col, kUnitMm, kRoleOccupiedExtent);
            ADD_FAILURE() << "no exception for column " << col;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Unreadable workbook sheet at row 2.") << col;
        }
    }
    // The same cell with column 0 reads fine, so the throws come from the column alone.
    EXPECT_EQ(book().readLen(1, 0, kUnitMm, kRoleOccupiedExtent), 1200);
}

// ---- A workbook that did not open ----------------------------------------------------------------------

TEST_F(ExlTest, AWorkbookThatDidNotOpenReadsAsEmpty) {
    Exl book(ExlRef(w(dir_ / "missing.xlsx"), 0));
    ASSERT_FALSE(book.hasSheet());
    EXPECT_EQ(book.getText(0, 0), u"");
    EXPECT_EQ(book.getRawText(0, 0), u"");
    EXPECT_EQ(book.getIntText(0, 0), u"");
    EXPECT_EQ(book.getNumber(0, 0), 0);
    EXPECT_EQ(book.getDate(0, 0), 0);
    EXPECT_FALSE(book.getBool(0, 0));
    EXPECT_TRUE(book.isEnd(0, 0));
    EXPECT_TRUE(book.isEmpty(0, 0));
    EXPECT_TRUE(book.rowIsEnd(0, 10));
    EXPECT_EQ(book.cellStyle(0, 0).styleIndex, 0);
    EXPECT_EQ(book.findCell(u"x", 10, 10), ExlPos());
    // With no sheet every cell is empty, so an empty exact text matches the first cell.
    EXPECT_EQ(book.findCellExact(u"", 10, 10), ExlPos(0, 0));
    EXPECT_TRUE(book.headerColumns().empty());
    EXPECT_EQ(book.sheetIndexOf(u"Any"), kExlUnset);
    EXPECT_EQ(book.sheetsNamed(u""), std::vector<int32_t>{});
    // Writes and style changes on the unopened book are dropped: the text still reads empty, and
    // readLen throws as it does for any empty cell.
    book.setText(0, 0, u"nowhere");
    book.applyStyle(0, 0, exlDateStyle());
    EXPECT_EQ(book.getText(0, 0), u"");
    EXPECT_THROW(book.readLen(0, 0, kUnitMm, kRoleOccupiedExtent), std::runtime_error);
    const Lines lines = log_.take();
    // Two lines are logged, and the check pins the second, which names the backend failure and the
    // missing path.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "ERROR: native XLSX backend failed: " + (dir_ / "missing.xlsx").string());
}

}  // namespace
