/*
 * Tests the legacy .xls reader. Each test builds BIFF5 or BIFF8 record streams with the biff_test
 * writer, wraps them in a compound file, and saves it in the test's own folder. It then reads the
 * file with readXlsBook or readXlsSheet and compares the resulting probe sheet through
 * describeCells and describeMerges. Other tests call parseXlsGlobals, parseXlsSheet and
 * xlsCellToProbeCell directly, and two seeded random-damage loops check that every failure ends in
 * a message, not a crash or stray output.
 */
#include "workbook/xls_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "workbook/biff_test_writer.h"
#include "workbook/probe_text.h"
#include "workbook/test_folder.h"

namespace {

using namespace biff_test;
using Lines = std::vector<std::string>;

// Each test's workbooks live in a folder of their own.
class XlsReader : public testing::Test {
protected:
    // Saving again under the same name overwrites the earlier file, which the damage loops rely on
    // when they reuse "book.xls" each round. The returned path is the wide-string form the reader
    // takes and that its error messages repeat.
    WStr save(const ByteVec& file, const std::string& name = "book.xls") {
        writeText(dir_ / name, std::string(file.begin(), file.end()));
        return utf8ToWStr((dir_ / name).string());
    }
    // A Book is first wrapped into a compound file by oleFile, so the saved file looks like a real
    // workbook on disk.
    WStr save(const Book& book) { return save(oleFile(book)); }

    TestFolder dir_;
};
using XlsDamage = XlsReader;

// Gives UTF-8 for assertion messages and for comparing reader errors with narrow string literals.
std::string u8(const WStr& s) {
    return wstrToUtf8(s);
}

// A nested chart substream, as embedded charts sit inside a worksheet.
ByteVec embeddedChart() {
    // The BOF carries version 0x0600 and substream type 0x0020, followed by a NUMBER at row 20 and
    // the chart's own EOF. The reader must skip the whole nested substream: row 20 never appears
    // in the expected lines, and the chart's EOF must not end the worksheet early.
    ByteVec out = record(0x0809, Bytes().u16(0x0600).u16(0x0020).u16(0).u16(0).u32(0).u32(0).b);
    for (const ByteVec& r : {number(20, 0, 0, 99), record(0x000A, {})}) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Every cell record kind of BIFF8 on one sheet, a sheet with a Chinese name
// and an empty sheet.
Book biff8Book() {
    Book book(8);
    book.global(codepage(1200));
    // Index 0 of this table is the string that labelSst(0, 2, 23, 0) refers to. Index 99, used
    // further down, lies outside it.
    book.global(Sst().add(u"Shared", false).records());
    const size_t s = book.sheet(u"Cartons");
    const size_t zh = book.sheet(u"订单");
    // This sheet gets no records, so it exercises a sheet with no cells and no merges.
    book.sheet(u"Empty");
    // RK low bits: bit 1 means integer and bit 0 means divide by 100. So 1234<<2|3 gives 12.34,
    // 0x40490000|1 gives 50/100 = 0.5, and -28|2 shifts back to -7. Formula specials: kind 0 takes
    // the next STRING, 1 is a bool, 2 is an error and 3 is empty. Errors and empties store no
    // cell, so 4,3 and 4,4 are missing, and "stray" does not belong to 4,5 because a NUMBER came
    // between them.
    const std::vector<ByteVec> records = {
        label(0, 0, 21, str8(u"Article", false)),
        label(0, 1, 22, str8(u"纸箱长度", true)),
        labelSst(0, 2, 23, 0),
        rstring(0, 3, 24, str8(u"Rich", false), 8, 2),
        number(1, 0, 30, 12.5),
        rk(1, 1, 31, 1200u << 2 | 2),         // integer
        rk(1, 2, 32, 1234u << 2 | 3),         // integer / 100
        rk(1, 3, 33, 0x40040000u),            // high bits of 2.5
        rk(1, 4, 34, 0x40490000u | 1),        // high bits of 50, / 100
        rk(1, 5, 35, static_cast<uint32_t>(-7 * 4) | 2),
        mulRk(2, 0, {{40, 1u << 2 | 2}, {41, 2u << 2 | 2}, {42, 3u << 2 | 2}}),
        boolErr(3, 0, 50, 1, false),
        boolErr(3, 1, 51, 0, false),
        boolErr(3, 2, 52, 0x07, true),  // #DIV/0!
        formulaNumber(4, 0, 60, 7),
        formulaSpecial(4, 1, 61, 0, 0),
        stringResult(str8(u"Sum 托盘", true)),
        formulaSpecial(4, 2, 62, 1, 0),
        formulaSpecial(4, 3, 63, 2, 0x07),
        formulaSpecial(4, 4, 64, 3, 0),
        formulaSpecial(4, 5, 65, 0, 0),  // its STRING never comes
        number(4, 6, 66, 3),
        stringResult(str8(u"stray", false)),
        blank(5, 0, 70),
        mulBlank(5, 1, {71, 72, 73}),
        number(5, 4, 74, 1),
        blank(5, 4, 75),             // a later blank takes the value away
        labelSst(5, 5, 76, 99),      // outside the table
        label(5, 6, 77, str8(u"", false)),
        number(5, 300, 78, 1),       // beyond the last column
        label(6, 0, 80, str8(u"Merged", false)),
        mergedCells({{6, 7, 0, 2}, {8, 8, 1, 1}, {9, 10, 3, 3}, {5, 4, 0, 0}}),
        mergedCells({{2, 2, 4, 5}, {6, 7, 0, 2}}),
        embeddedChart(),
    };
    // Every record goes to the first sheet, and the Chinese-named sheet gets one NUMBER.
    for (const ByteVec& r : records) book.add(s, r);
    book.add(zh, number(0, 0, 15, 42));
    return book;
}

TEST_F(XlsReader, ReadsEveryBiff8CellRecordIntoTheProbeSheet) {
    const WStr path = save(biff8Book());
    // Index 0 is the first sheet in workbook order, "Cartons".
    const XlsxProbeSheet sheet = readXlsSheet(path, 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    EXPECT_TRUE(sheet.error.empty());
    EXPECT_EQ(u8(sheet.name), "Cartons");
    // Blanks, the blank that overwrote the number at 5,4, the out-of-range SST index, the empty
    // LABEL and column 300 leave no lines. Numbers carry text with two decimals, so 12.5 becomes
    // "12.50".
    const Lines want = {
        "0,0: t \"Article\" s21",
        "0,1: t \"纸箱长度\" s22",
        "0,2: t \"Shared\" s23",
        "0,3: t \"Rich\" s24",
        "1,0: n 12.5 \"12.50\" s30",
        "1,1: n 1200 \"1200.00\" s31",
        "1,2: n 12.34 \"12.34\" s32",
        "1,3: n 2.5 \"2.50\" s33",
        "1,4: n 0.5 \"0.50\" s34",
        "1,5: n -7 \"-7.00\" s35",
        "2,0: n 1 \"1.00\" s40",
        "2,1: n 2 \"2.00\" s41",
        "2,2: n 3 \"3.00\" s42",
        "3,0: b 1 \"TRUE\" s50",
        "3,1: b 0 \"FALSE\" s51",
        "3,2: t \"\" s52",
        "4,0: n 7 \"7.00\" s60",
        "4,1: t \"Sum 托盘\" s61",
        "4,2: b 0 \"FALSE\" s62",
        "4,6: n 3 \"3.00\" s66",
        "6,0: t \"Merged\" s80",
    };
    EXPECT_EQ(describeCells(sheet), want);
    // Of the six ranges given, the single-cell 8-8,1-1, the inverted 5-4 and the repeated 6-7,0-2
    // do not appear. The kept ranges come ordered by first row, not by record order, since 2-2,4-5
    // came in the second record.
    EXPECT_EQ(describeMerges(sheet), (Lines{"2-2,4-5", "6-7,0-2", "9-10,3-3"}));
}

TEST_F(XlsReader, ListsSheetsInWorkbookOrderAndReadsEachByIndex) {
    const WStr path = save(biff8Book());
    // sheetNames follows the order in which the sheet list appears in the globals.
    const XlsxProbeBook book = readXlsBook(path);
    ASSERT_TRUE(book.ok) << u8(book.error);
    ASSERT_EQ(book.sheetNames.size(), 3u);
    EXPECT_EQ(book.sheetNames[0], u"Cartons");
    EXPECT_EQ(book.sheetNames[1], u"订单");
    EXPECT_EQ(book.sheetNames[2], u"Empty");

    // Reads each sheet by its position in that list, confirming that names and contents line up.
    const XlsxProbeSheet zh = readXlsSheet(path, 1);
    ASSERT_TRUE(zh.ok) << u8(zh.error);
    EXPECT_EQ(zh.name, u"订单");
    EXPECT_EQ(describeCells(zh), (Lines{"0,0: n 42 \"42.00\" s15"}));
    const XlsxProbeSheet empty = readXlsSheet(path, 2);
    ASSERT_TRUE(empty.ok) << u8(empty.error);
    EXPECT_EQ(empty.name, u"Empty");
    EXPECT_TRUE(empty.cells.empty());
    EXPECT_TRUE(empty.merges.empty());
}

TEST_F(XlsReader, SheetIndexOutsideTheListIsRefused) {
    const WStr path = save(biff8Book());
    // With three sheets, 3 is one past the end and -1 is negative. Each is refused with the index
    // in the text and no cells.
    for (const auto& [index, text] : {std::pair{3, "3"}, {-1, "-1"}, {1000, "1000"}}) {
        const XlsxProbeSheet sheet = readXlsSheet(path, index);
        EXPECT_FALSE(sheet.ok);
        EXPECT_EQ(u8(sheet.error), std::string("xls sheet index out of range: ") + text);
        EXPECT_TRUE(sheet.cells.empty());
    }
}

// BIFF5 (Excel 95) with Chinese texts in the GBK code page.
TEST_F(XlsReader, Biff5TextsAreReadInTheWorkbookCodePage) {
    Book book(5);
    // Code page 936 is the GBK code page named in the test's comment. Every byte text below is
    // decoded through it.
    book.global(codepage(936));
    // BIFF5 sheet names are raw bytes behind a one-byte length, so the name is given already
    // encoded.
    const size_t s = book.sheetRaw(Bytes().u8(4).raw("\xB6\xA9\xB5\xA5").b);  // 订单
    book.sheet(u"Plain");
    const std::vector<ByteVec> records = {
        label(0, 0, 17, str5("\xD6\xBD\xCF\xE4\xB3\xA4\xB6\xC8")),  // 纸箱长度
        label(0, 1, 17, str5("Box 12")),
        rstring(0, 2, 18, str5("\xBF\xCD\xBB\xA7"), 5, 2),  // 客户
        formulaSpecial(1, 0, 19, 0, 0),
        stringResult(str5("\xCD\xD0\xC5\xCC")),  // 托盘
        number(1, 1, 20, 0.25),
        label(2, 0, 17, str5("a\xFF" "b")),  // 0xFF begins no GBK character
        label(2, 1, 17, str5("z\xCD")),      // a lead byte cut off at the end
    };
    for (const ByteVec& r : records) book.add(s, r);
    // A BIFF5 workbook lives in a stream called "Book"; the reader accepts it as well as
    // "Workbook".
    const WStr path = save(oleFile(book.stream(), "Book"));

    const XlsxProbeBook names = readXlsBook(path);
    ASSERT_TRUE(names.ok) << u8(names.error);
    ASSERT_EQ(names.sheetNames.size(), 2u);
    EXPECT_EQ(names.sheetNames[0], u"订单");
    EXPECT_EQ(names.sheetNames[1], u"Plain");

    const XlsxProbeSheet sheet = readXlsSheet(path, 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    EXPECT_EQ(sheet.name, u"订单");
    // Bytes that decode to no GBK character, an invalid lead byte or a lead byte cut off at the
    // end, each become U+FFFD (UTF-8 EF BF BD). The rest of the text survives around them.
    const Lines want = {
        "0,0: t \"纸箱长度\" s17",
        "0,1: t \"Box 12\" s17",
        "0,2: t \"客户\" s18",
        "1,0: t \"托盘\" s19",
        "1,1: n 0.25 \"0.25\" s20",
        "2,0: t \"a\xEF\xBF\xBD" "b\" s17",
        "2,1: t \"z\xEF\xBF\xBD\" s17",
    };
    EXPECT_EQ(describeCells(sheet), want);
}

// Without a CODEPAGE record, BIFF5 text is read as Windows-1252, so 0x80 becomes € and 0xE9
// becomes é, in the sheet name as in the cell.
TEST_F(XlsReader, Biff5WithoutCodePageRecordReadsWindowsLatin) {
    Book book(5);
    const size_t s = book.sheetRaw(Bytes().u8(4).raw("Pr\xE9s").b);
    book.add(s, label(0, 0, 0, str5("\x80 5 caf\xE9")));
    const WStr path = save(oleFile(book.stream(), "Book"));
    const XlsxProbeSheet sheet = readXlsSheet(path, 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    EXPECT_EQ(sheet.name, u"Prés");
    EXPECT_EQ(sheet.cell(0, 0).text, u"€ 5 café");
}

// An unknown code page fails the whole workbook, because every later text would depend on it.
TEST_F(XlsReader, Biff5UnknownCodePageIsRefused) {
    Book book(5);
    book.global(codepage(12345));
    book.sheet(u"A");
    const WStr path = save(oleFile(book.stream(), "Book"));
    const XlsxProbeBook names = readXlsBook(path);
    EXPECT_FALSE(names.ok);
    EXPECT_EQ(names.error, u"failed to parse xls workbook: " + path + u" Message: unsupported code page 12345");
}

// Shared strings split across CONTINUE records: between strings, inside a
// string (the continuation's flags byte switching between one-byte and
// two-byte characters), after a string's header, inside formatting runs and
// phonetic blocks, and over several records.
TEST_F(XlsReader, SharedStringsSplitAcrossContinueRecords) {
    const std::u16string longA(4000, u'a');
    const std::u16string longZh(3000, u'托');
    const std::u16string longB(2500, u'b');
    Sst sst;
    sst.add(u"plain", false);
    // The string declares 6 characters: 2 one-byte characters before the break, and 4 wide ones
    // after it, signalled by the continuation's flags byte.
    sst.count(1).head(6, 0).chars(u"ab", false).continueChars(u"托盘cd", true);
    sst.count(1).head(4, 1).chars(u"托盘", true).continueChars(u"xy", false);
    // The break falls right after the header, so the continuation carries every character.
    sst.count(1).head(3, 0).continueChars(u"abc", false);
    sst.breakRecord().add(u"next", false);
    // Flag 0x08 adds two 4-byte formatting runs. The break falls between them, so the runs must be
    // skipped across records and not read as characters.
    sst.count(1).head(5, 0x08, 2).chars(u"Hello", false).raw({0, 0, 1, 0}).breakRecord().raw({3, 0, 2, 0});
    // Flag 0x05 marks wide characters with a 6-byte phonetic block, split 3 and 3 across the
    // break.
    sst.count(1).head(2, 0x05, 0, 6).chars(u"客户", true).raw({1, 2, 3}).breakRecord().raw({4, 5, 6});
    // The three parts total 9500 characters, one-byte, then wide, then one-byte, joined over two
    // continuations.
    sst.count(1).head(static_cast<unsigned>(longA.size() + longZh.size() + longB.size()), 0)
        .chars(longA, false)
        .continueChars(longZh, true)
        .continueChars(longB, false);
    sst.add(u"", false);
    sst.add(u"end", false);

    Book book(8);
    book.global(sst.records());
    const size_t s = book.sheet(u"S");
    // Row i refers to SST index i, so each row checks one of the ten strings in order.
    for (unsigned i = 0; i < 10; ++i) book.add(s, labelSst(i, 0, 0, i));
    const WStr path = save(book);
    const XlsxProbeSheet sheet = readXlsSheet(path, 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    const std::u16string want[] = {u"plain", u"ab托盘cd", u"托盘xy", u"abc", u"next", u"Hello", u"客户",
                                   longA + longZh + longB, u"", u"end"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(sheet.cell(i, 0).text, want[i]) << "string " << i;
    // Ten references but nine cells: index 8 is the empty string.
    EXPECT_EQ(sheet.cells.size(), 9u);  // the empty string stores no cell
}

TEST_F(XlsReader, FormulaStringResultContinuedInTheNextRecord) {
    Book book(8);
    const size_t s = book.sheet(u"S");
    book.add(s, formulaSpecial(0, 0, 5, 0, 0));
    // This STRING record declares 5 characters but holds only "ab" as one-byte characters. The
    // CONTINUE that follows starts with flags byte 1 and supplies the wide "托盘c", giving 2 + 3 =
    // 5.
    book.add(s, record(0x0207, Bytes().u16(5).u8(0).chars(u"ab", false).b));
    book.add(s, record(0x003C, Bytes().u8(1).chars(u"托盘c", true).b));
    // The following NUMBER checks that the continuation did not swallow the next record.
    book.add(s, number(0, 1, 0, 1));
    const XlsxProbeSheet sheet = readXlsSheet(save(book), 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    EXPECT_EQ(describeCells(sheet), (Lines{"0,0: t \"ab托盘c\" s5", "0,1: n 1 \"1.00\" s0"}));
}

TEST_F(XlsReader, DeclaredStringCountBeyondTheDataReadsTheStringsThere) {
    Sst sst;
    sst.add(u"one", false).add(u"two", false);
    Book book(8);
    // The declared count of 0xFFFFFFFF far exceeds the two strings present. Only those two are
    // read, so index 1 gives "two" and index 2 stores nothing.
    book.global(sst.records(0xFFFFFFFFu));
    const size_t s = book.sheet(u"S");
    book.add(s, labelSst(0, 0, 0, 1));
    book.add(s, labelSst(0, 1, 0, 2));
    const XlsxProbeSheet sheet = readXlsSheet(save(book), 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    EXPECT_EQ(describeCells(sheet), (Lines{"0,0: t \"two\" s0"}));
}

TEST_F(XlsReader, LargeWorkbookStreamOutsideTheSmallBlockArea) {
    Book book(8);
    const size_t s = book.sheet(u"Big");
    // 2000 NUMBER records push the workbook stream past the compound file's 4096-byte small-stream
    // limit, so it is read from regular sectors. Row r lands in column r % 7.
    for (unsigned r = 0; r < 2000; ++r) book.add(s, number(r, r % 7, 0, r * 0.5));
    const XlsxProbeSheet sheet = readXlsSheet(save(book), 0);
    ASSERT_TRUE(sheet.ok) << u8(sheet.error);
    ASSERT_EQ(sheet.cells.size(), 2000u);
    // Row 1999 sits in column 1999 % 7 = 4 and holds 1999 * 0.5 = 999.5.
    EXPECT_EQ(sheet.cell(1999, 1999 % 7).number, 999.5);
    EXPECT_EQ(sheet.cell(1999, 1999 % 7).text, u"999.50");
}

TEST_F(XlsReader, MissingEmptyAndForeignFilesAreRefused) {
    const std::filesystem::path& dir = dir_.path();
    const WStr missing = utf8ToWStr((dir / "missing.xls").string());
    EXPECT_EQ(readXlsBook(missing).error, u"failed to open xls file: " + missing);
    EXPECT_EQ(readXlsSheet(missing, 0).error, u"failed to open xls file: " + missing);
    // A folder path is refused with the same open message as a missing file.
    EXPECT_EQ(readXlsBook(utf8ToWStr(dir.string())).error, u"failed to open xls file: " + utf8ToWStr(dir.string()));

    const WStr empty = utf8ToWStr((dir / "empty.xls").string());
    writeText(dir / "empty.xls", "");
    EXPECT_EQ(readXlsBook(empty).error, u"empty xls file: " + empty);

    const WStr text = utf8ToWStr((dir / "text.xls").string());
    writeText(dir / "text.xls", "Article;Length\nA1;1200\n");
    const XlsxProbeBook book = readXlsBook(text);
    EXPECT_FALSE(book.ok);
    // Only the prefix is compared, since the message may go on after the compound-file reason.
    EXPECT_EQ(u8(book.error).rfind(u8(u"failed to open xls workbook: " + text + u" Message: not an OLE2 compound file"), 0),
              0u)
        << u8(book.error);

    const WStr word = utf8ToWStr((dir / "word.xls").string());
    // A valid compound file without a Workbook or Book stream is refused only once its streams
    // have been looked at.
    save(oleFile(Bytes().raw("not a workbook").b, "WordDocument"), "word.xls");
    EXPECT_EQ(readXlsBook(word).error, u"failed to open xls workbook: " + word +
                                           u" Message: the compound file holds no Workbook or Book stream");
}

// Damaged streams: each is refused with the workbook-level or sheet-level
// text and the reason.
TEST_F(XlsReader, DamagedStreamsAreRefusedWithTheReason) {
    // workbookLevel picks the expected message prefix and whether readXlsBook must also fail.
    struct Case {
        const char* name;
        ByteVec stream;
        bool workbookLevel;
        std::string reason;
    };
    auto sheetWith = [](const std::vector<ByteVec>& records) {
        Book book(8);
        const size_t s = book.sheet(u"S");
        for (const ByteVec& r : records) book.add(s, r);
        return book.stream();
    };
    auto globalsWith = [](const ByteVec& records) {
        Book book(8);
        book.global(records);
        book.sheet(u"S");
        return book.stream();
    };
    const ByteVec plain = sheetWith({});
    // Cut after the first 20 bytes, so the globals start but never reach an EOF.
    const ByteVec globalsBof(plain.begin(), plain.begin() + 20);
    ByteVec noEof = sheetWith({number(0, 0, 0, 1)});
    // Dropping the last 4 bytes removes the final EOF record, which has a header and no data.
    noEof.resize(noEof.size() - 4);
    ByteVec badVersion = sheetWith({});
    // Bytes 4 and 5 are the BOF version, just after the 4-byte record header. They become 0x0400,
    // which the message gives as 1024.
    badVersion[4] = 0x00;  // BOF version 0x0600 becomes 0x0000
    badVersion[5] = 0x04;
    ByteVec notGlobals = sheetWith({});
    // Byte 6 is the low byte of the BOF substream type.
    notGlobals[6] = 0x10;  // the first substream is a worksheet
    const ByteVec numberRecord = number(0, 0, 0, 1);
    // The NUMBER header claims 200 bytes of data, far more than the stream has left.
    const ByteVec truncated = sheetWith({Bytes().u16(0x0203).u16(200).raw(numberRecord).b});
    Sst overrunSst;
    // The header declares 10 characters but only 3 follow, with no continuation.
    overrunSst.count(1).head(10, 0).chars(u"abc", false);
    Sst cutWide;
    // The first record ends halfway through a two-byte character.
    cutWide.count(1).head(2, 1).raw({0x58}).breakRecord().raw({0x62, 0xD8, 0x76});
    // Each short record is cut below the size its kind needs. Each MULRK or MULBLANK has a last
    // column that disagrees with its item count, and the LABEL and STRING cases have a declared
    // length that outruns the bytes or cuts a wide character.
    const std::vector<Case> cases = {
        {"truncated record", truncated, false, "runs past the end of the stream"},
        {"short NUMBER", sheetWith({record(0x0203, ByteVec(10, 0))}), false, "damaged NUMBER record at offset"},
        {"short RK", sheetWith({record(0x027E, ByteVec(8, 0))}), false, "damaged RK record"},
        {"short BOOLERR", sheetWith({record(0x0205, ByteVec(7, 0))}), false, "damaged BOOLERR record"},
        {"short LABELSST", sheetWith({record(0x00FD, ByteVec(9, 0))}), false, "damaged LABELSST record"},
        {"short FORMULA", sheetWith({record(0x0006, ByteVec(13, 0))}), false, "damaged FORMULA record"},
        {"MULRK last column", sheetWith({record(0x00BD, Bytes().u16(0).u16(2).u16(0).u32(6).u16(9).b)}), false,
         "damaged MULRK record"},
        {"MULRK odd length", sheetWith({record(0x00BD, Bytes().u16(0).u16(2).u16(0).u32(6).u8(0).u16(2).b)}),
         false, "damaged MULRK record"},
        {"MULBLANK last column", sheetWith({record(0x00BE, Bytes().u16(0).u16(2).u16(0).u16(0).u16(1).b)}), false,
         "damaged MULBLANK record"},
        {"LABEL overrun", sheetWith({label(0, 0, 0, Bytes().u16(50).u8(0).raw("abc").b)}), false,
         "damaged LABEL record"},
        {"LABEL wide character cut", sheetWith({label(0, 0, 0, Bytes().u16(2).u8(1).u16('a').u8('b').b)}), false,
         "damaged LABEL record"},
        {"MERGEDCELLS count", sheetWith({record(0x00E5, Bytes().u16(5).u16(0).u16(1).u16(0).u16(1).b)}), false,
         "damaged MERGEDCELLS record"},
        {"STRING overrun", sheetWith({formulaSpecial(0, 0, 0, 0, 0), stringResult(Bytes().u16(9).u8(0).raw("ab").b)}),
         false, "damaged STRING record"},
        {"no EOF", noEof, false, "the sheet ends without an EOF record"},
        {"encrypted", globalsWith(record(0x002F, ByteVec(6, 0))), true, "the workbook is encrypted"},
        {"SST overrun", globalsWith(overrunSst.records()), true, "damaged SST record at offset"},
        {"SST wide character cut", globalsWith(cutWide.records()), true, "damaged SST record"},
        {"SST continuation overrun", globalsWith(Bytes().raw(Sst().add(u"a", false).records()).u16(0x003C).u16(99).b),
         true, "runs past the end of the stream"},
        {"BOUNDSHEET name", globalsWith(record(0x0085, Bytes().u32(0).u8(0).u8(0).u8(9).u8(0).raw("ab").b)), true,
         "damaged BOUNDSHEET record"},
        {"CODEPAGE", globalsWith(record(0x0042, {})), true, "damaged CODEPAGE record"},
        {"BIFF version", badVersion, true, "unsupported BIFF version 1024"},
        {"no globals", notGlobals, true, "the workbook stream does not begin with the workbook globals"},
        {"no BOF", ByteVec{1, 2, 3}, true, "the workbook stream does not begin with a BOF record"},
        {"globals without EOF", globalsBof, true,
         "the workbook globals end without an EOF record"},
    };
    // Both readers run on every case. Workbook-level damage must fail both with identical text,
    // while sheet-level damage must still let the sheet list load.
    for (const Case& c : cases) {
        const WStr path = save(oleFile(c.stream, "Workbook"));
        const XlsxProbeBook book = readXlsBook(path);
        const XlsxProbeSheet sheet = readXlsSheet(path, 0);
        EXPECT_FALSE(sheet.ok) << c.name;
        EXPECT_TRUE(sheet.cells.empty()) << c.name;
        const WStr prefix = c.workbookLevel ? u"failed to parse xls workbook: " : u"failed to parse xls sheet: ";
        const std::string head = u8(prefix + path + u" Message: ");
        const std::string error = u8(sheet.error);
        // rfind(head, 0) == 0 means the error starts with the prefix, the path and " Message: ".
        EXPECT_EQ(error.rfind(head, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(book.ok, !c.workbookLevel) << c.name;
        if (c.workbookLevel) {
            EXPECT_EQ(book.error, sheet.error) << c.name;
        }
    }
}

TEST_F(XlsReader, SheetListPointingAtNoSubstreamIsRefused) {
    Book book(8);
    book.add(book.sheet(u"S"), number(0, 0, 0, 1));
    // Each adjustment moves the sheet's recorded offset off its substream, by a large jump, a
    // small one or backwards. The list still loads, but opening the sheet fails.
    for (const int64_t fix : {int64_t{1000000}, int64_t{2}, int64_t{-4}}) {
        const WStr path = save(oleFile(book.stream(fix), "Workbook"));
        EXPECT_TRUE(readXlsBook(path).ok);
        const XlsxProbeSheet sheet = readXlsSheet(path, 0);
        EXPECT_FALSE(sheet.ok);
        EXPECT_EQ(sheet.error, u"failed to open xls sheet: " + path) << fix;
    }
}

TEST_F(XlsReader, MessagesNameTheOffsetOfTheDamagedRecord) {
    Book book(8);
    const size_t s = book.sheet(u"S");
    book.add(s, number(0, 0, 0, 1));
    book.add(s, record(0x0203, ByteVec(3, 0)));
    const ByteVec stream = book.stream();
    // The sheet ends with the damaged record (7 bytes) and its EOF (4 bytes).
    const size_t damagedAt = stream.size() - 4 - 7;
    const WStr path = save(oleFile(stream, "Workbook"));
    EXPECT_EQ(u8(readXlsSheet(path, 0).error),
              u8(u"failed to parse xls sheet: " + path) + " Message: damaged NUMBER record at offset " +
                  std::to_string(damagedAt));
}

TEST_F(XlsReader, CellConversionFollowsTheRecordKind) {
    struct Case {
        XlsCell record;
        std::string want;
    };
    // Each record gets xf 9, so every expected line ends in "s9".
    auto make = [](uint16_t id, XlsValue value, double number = 0, bool b = false, WStr text = {}) {
        XlsCell c;
        c.id = id;
        c.xf = 9;
        c.value = value;
        c.number = number;
        c.boolValue = b;
        c.text = std::move(text);
        return c;
    };
    // Formula errors, empty or pending-text formulas, and a LABELSST without a value become empty
    // cells, but a BOOLERR error keeps an empty text cell. Display rounding to two decimals goes
    // away from zero on ties: 0.996 gives "1.00" and -0.125 gives "-0.13".
    const Case cases[] = {
        {make(biff::kNumber, XlsValue::Number, 12.5), "n 12.5 \"12.50\" s9"},
        {make(biff::kRk, XlsValue::Number, 0.996), "n 0.996 \"1.00\" s9"},
        {make(biff::kFormula, XlsValue::Number, -0.125), "n -0.125 \"-0.13\" s9"},
        {make(biff::kFormulaBiff4, XlsValue::Bool, 0, true), "b 1 \"TRUE\" s9"},
        {make(biff::kFormula, XlsValue::Error), "empty s9"},
        {make(biff::kFormula, XlsValue::None), "empty s9"},
        {make(biff::kFormula, XlsValue::Text), "empty s9"},
        {make(biff::kBoolErr, XlsValue::Error), "t \"\" s9"},
        {make(biff::kBoolErr, XlsValue::Bool, 0, false), "b 0 \"FALSE\" s9"},
        {make(biff::kLabel, XlsValue::Text, 0, false, u"x"), "t \"x\" s9"},
        {make(biff::kLabelSst, XlsValue::None), "empty s9"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeCell(xlsCellToProbeCell(c.record)), c.want);
}

// Random damage: byte changes, cuts, length fields set to extremes and
// inserted bytes.
void damage(ByteVec& bytes, std::mt19937& rng) {
    // std::max keeps the modulo off zero when the vector is empty. Otherwise the result is 0 to
    // n-1, so a cut always shortens a non-empty stream.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % std::max<size_t>(n, 1)); };
    switch (rng() % 4) {
        case 0:
            // Overwrites one to four random bytes, or none when the stream is empty.
            for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n && !bytes.empty(); ++i) {
                bytes[pick(bytes.size())] = static_cast<uint8_t>(rng());
            }
            break;
        case 1: bytes.resize(pick(bytes.size())); break;
        case 2:
            // Writes a 16-bit little-endian value, like BIFF ids and lengths, at any position with
            // room for two bytes. The value is 0, 1, 0xFFFF or a random one.
            if (bytes.size() >= 2) {
                const size_t at = pick(bytes.size() - 1);
                const unsigned values[] = {0, 1, 0xFFFF, static_cast<unsigned>(rng() & 0xFFFF)};
                const unsigned v = values[rng() % 4];
                bytes[at] = static_cast<uint8_t>(v);
                bytes[at + 1] = static_cast<uint8_t>(v >> 8);
            }
            break;
        default: {
            // Inserts one to eight copies of a single random byte. The position is below the size,
            // so nothing is appended at the very end.
            const ByteVec extra(1 + rng() % 8, static_cast<uint8_t>(rng()));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size())), extra.begin(), extra.end());
            break;
        }
    }
}

// Three bases: the full BIFF8 book, a small BIFF5 GBK book with a formula string, and a BIFF8 book
// whose shared strings are split across records.
std::vector<ByteVec> damageBases() {
    Book biff5(5);
    biff5.global(codepage(936));
    const size_t s5 = biff5.sheetRaw(Bytes().u8(4).raw("\xB6\xA9\xB5\xA5").b);
    biff5.add(s5, label(0, 0, 17, str5("\xD6\xBD\xCF\xE4")));
    biff5.add(s5, rstring(0, 1, 17, str5("\xBF\xCD"), 5, 1));
    biff5.add(s5, formulaSpecial(1, 0, 0, 0, 0));
    biff5.add(s5, stringResult(str5("ab")));
    Sst sst;
    sst.add(u"plain", false).count(1).head(6, 0).chars(u"ab", false).continueChars(u"托盘cd", true);
    // Flag 0x0D marks a wide string with one formatting run and a 3-byte phonetic block. The run
    // is split 2 and 2 across the break, and the phonetic bytes follow.
    sst.count(1).head(5, 0x0D, 1, 3).chars(u"托盘xyz", true).raw({0, 0}).breakRecord().raw({1, 0, 1, 2, 3});
    Book split(8);
    split.global(sst.records());
    const size_t s8 = split.sheet(u"S");
    for (unsigned i = 0; i < 4; ++i) split.add(s8, labelSst(i, 0, 0, i));
    return {biff8Book().stream(), biff5.stream(), split.stream()};
}

TEST_F(XlsDamage, DamagedStreamsEndInAResultNeverACrash) {
    const std::vector<ByteVec> bases = damageBases();
    // A fixed seed makes every run damage the same bytes, so any failure can be repeated.
    std::mt19937 rng(20240607);
    int refused = 0;
    for (int i = 0; i < 6000; ++i) {
        ByteVec stream = bases[static_cast<size_t>(i) % bases.size()];
        damage(stream, rng);
        XlsBiffBook book;
        WStr error;
        // The raw stream is parsed directly, without a compound file, so all damage lands on BIFF
        // records. Each refusal must come with a message.
        if (!parseXlsGlobals(stream, book, error)) {
            ASSERT_FALSE(error.empty());
            ++refused;
            continue;
        }
        for (size_t k = 0; k < book.sheets.size(); ++k) {
            XlsBiffSheet sheet;
            WStr sheetError;
            if (parseXlsSheet(stream, book, k, sheet, sheetError) != XlsSheetParse::Ok) {
                ASSERT_FALSE(sheetError.empty());
                ++refused;
            }
        }
    }
    // More than 1000 refusals out of 6000 rounds shows that the damage reaches the parser's checks
    // rather than passing unnoticed.
    EXPECT_GT(refused, 1000);  // the damage reaches the checks
}

TEST_F(XlsDamage, DamagedFilesAreRefusedQuietly) {
    const std::vector<ByteVec> bases = damageBases();
    std::vector<ByteVec> files;
    // Here the damage hits whole files, so the compound-file layer is tested as well.
    for (const ByteVec& b : bases) files.push_back(oleFile(b, "Workbook"));
    std::mt19937 rng(77);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 600; ++i) {
        ByteVec file = files[static_cast<size_t>(i) % files.size()];
        if (i % 2) {
            damage(file, rng);
        } else {
            // The compound file's header, allocation tables and directory.
            const auto cut = static_cast<std::ptrdiff_t>(std::min<size_t>(file.size(), 2048));
            ByteVec head(file.begin(), file.begin() + cut);
            damage(head, rng);
            file.erase(file.begin(), file.begin() + cut);
            file.insert(file.begin(), head.begin(), head.end());
        }
        const WStr path = save(file);
        const XlsxProbeBook book = readXlsBook(path);
        // A result is consistent only when ok and an empty error go together.
        EXPECT_EQ(book.ok, book.error.empty());
        // Sheets 0 to 2 are read even when the book failed, since each read opens the file anew.
        for (int32_t k = 0; k < 3; ++k) {
            const XlsxProbeSheet sheet = readXlsSheet(path, k);
            EXPECT_EQ(sheet.ok, sheet.error.empty());
        }
    }
    // Damaged input must be refused through the returned error, with nothing written to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
