/*
 * Tests the xlsx reader: probeXlsxBook lists a workbook's sheets, and probeXlsxSheet reads one
 * sheet's cells, merges and errors. The packages come from writeXlsx or from part maps written
 * with zipWriteParts. Cells are compared through describe, which puts every field of a cell on one
 * line, so a mismatch shows the whole cell. The XlsxReader fixture gives each test a temporary
 * folder and numbers the books it writes, so one test can build several. Further tests cover the
 * depth and size limits, shared-string tables handed between probes, relationship targets, and A1
 * reference and range parsing.
 */
#include "workbook/xlsx/xlsx_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/path_text.h"
#include "support/thread_cpu_time.h"
#include "workbook/test_folder.h"
#include "workbook/xlsx/xlsx_fixture.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/zip/xlsx_package.h"

namespace {

namespace fs = std::filesystem;

// One line per cell with every field, so that a mismatch shows it all.
std::string describe(const XlsxProbeCell& c) {
    // The kind is chosen in the order empty, bool, number, text, so a cell flagged both bool and
    // number reads as bool.
    std::string s = c.empty ? "empty" : c.isBool ? "bool" : c.isNumber ? "number" : "text";
    if (c.isBool) s += c.boolValue ? " true" : " false";
    // The number is printed for number cells and for any other cell whose number is not zero, so a
    // stray value on a text or bool cell shows up.
    if (c.isNumber || c.number != 0) {
        char buffer[40];
        // %.17g prints enough digits to tell any two doubles apart; for example 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, " %.17g", c.number);
        s += buffer;
    }
    // The style index and the bracketed text close the line, giving for example "number 1000 s0
    // [1e3]".
    s += " s" + std::to_string(c.style) + " [" + wstrToUtf8(c.text) + "]";
    return s;
}

std::string at(const XlsxProbeSheet& sheet, int32_t row, int32_t col) { return describe(sheet.cell(row, col)); }

class XlsxReader : public testing::Test {
protected:
    fs::path book(const std::vector<FixtureSheet>& sheets, const std::string& sharedStrings = "") {
        // The counter gives each book in a test its own file: book1.xlsx, book2.xlsx and so on.
        const fs::path path = dir_ / ("book" + std::to_string(++count_) + ".xlsx");
        writeXlsx(path, sheets, sharedStrings);
        return path;
    }
    TestFolder dir_;
    int count_ = 0;
};

TEST_F(XlsxReader, SharedStringsWithRunsPhoneticsAndEscapes) {
    const std::string strings = sharedStringsXml(
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>Ab</t></r><r><t xml:space=\"preserve\"> c</t></r></si>"
        "<si><t>\xe6\x9d\xb1\xe4\xba\xac</t><rPh sb=\"0\" eb=\"2\"><t>\xe3\x81\xa8\xe3\x81\x86</t></rPh>"
        "<phoneticPr fontId=\"1\"/></si>"
        "<si><t>a_x000D__x000A_b</t></si>"
        "<si><t>_x004G_ _x0041_ _x00e9_ _xD83D__xDE00_ _x41_</t></si>"
        "<si><t>_x+041_ _x 041_ _x-001_ _x0x41_ _xffff_</t></si>"
        "<si><t xml:space=\"preserve\"> </t></si>"
        "<si><t><![CDATA[<cdata> & more]]></t></si>"
        "<si><t>A&amp;B&#x4E2D;</t></si>");
    // Each cell indexes a shared string: F1 uses " 6", J1 uses -1, K1 uses an index that is not a
    // number, and L1 points at the entry of malformed escapes.
    const std::string rows =
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\" s=\"4\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v> 6</v></c>"
        "<c r=\"G1\" t=\"s\"><v>7</v></c><c r=\"H1\" t=\"s\"><v>8</v></c>"
        "<c r=\"I1\" t=\"s\"><v>9</v></c><c r=\"J1\" t=\"s\"><v>-1</v></c><c r=\"K1\" t=\"s\"><v>x</v></c>"
        "<c r=\"L1\" t=\"s\"><v>5</v></c>"
        "</row>";
    const XlsxProbeSheet sheet = probeXlsxSheet(book({{"Texts", worksheetXml(rows)}}, strings), 0);
    ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
    EXPECT_EQ(sheet.name, u"Texts");
    EXPECT_EQ(at(sheet, 0, 0), "text s0 [plain]");
    EXPECT_EQ(at(sheet, 0, 1), "text s4 [Ab c]");
    EXPECT_EQ(at(sheet, 0, 2), "text s0 [\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xa8\xe3\x81\x86]");  // base then reading
    // The escapes for carriage return and line feed both come out as a line feed, giving two line
    // feeds between a and b.
    EXPECT_EQ(sheet.cell(0, 3).text, u"a\n\nb");
    // Four hexadecimal digits of either case decode, and a surrogate pair joins into one
    // character; _x004G_ (a letter that is not hexadecimal) and _x41_ (only two digits) stay
    // literal.
    EXPECT_EQ(sheet.cell(0, 4).text, u"_x004G_ A \u00e9 \U0001F600 _x41_");
    EXPECT_EQ(at(sheet, 0, 5), "text s0 [ ]");  // index " 6": leading blank accepted; the blank survives
    EXPECT_EQ(at(sheet, 0, 6), "text s0 [<cdata> & more]");
    EXPECT_EQ(sheet.cell(0, 7).text, u"A&B\u4e2d");
    // The table has nine entries, 0 to 8, so index 9 lies past it.
    EXPECT_EQ(at(sheet, 0, 8), "empty s0 []");  // index past the table
    // Index -1 lies before the table and also reads as an empty cell.
    EXPECT_EQ(at(sheet, 0, 9), "empty s0 []");
    EXPECT_EQ(at(sheet, 0, 10), "text s0 [plain]");  // no digits convert to index 0
    // An escape is exactly four hexadecimal digits: no sign, blank or "0x"
    // prefix, which a number conversion would let through.
    EXPECT_EQ(sheet.cell(0, 11).text, u"_x+041_ _x 041_ _x-001_ _x0x41_ \uffff");
    // All twelve cells, A1 to L1, are kept, including the two that read as empty.
    EXPECT_EQ(sheet.cells.size(), 12u);
}

TEST_F(XlsxReader, TextRunsAreTakenInDocumentOrderAtEveryDepthAPartMayHave) {
    // Text comes from every t in document order, inside runs, phonetic runs and unknown elements,
    // while the text "e" lying directly in r is skipped.
    const std::string mixed = "<si><r><t>a</t></r><t>b</t><rPh><t>c</t></rPh><r><x><y/><t>d</t></x>e</r><t>f</t></si>";
    // sst and si are levels 1 and 2: the t lies on the deepest level allowed.
    const std::string deep = "<si>" + nestedXml("r", kXlsxMaxXmlDepth - 3, "<t>deep</t>") + "<t>!</t></si>";
    const std::string rows = "<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    const XlsxProbeSheet sheet = probeXlsxSheet(book({{"S", worksheetXml(rows)}}, sharedStringsXml(mixed + deep)), 0);
    ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
    EXPECT_EQ(sheet.cell(0, 0).text, u"abcdf");
    // The deep t is still read because it sits exactly at the limit, not past it.
    EXPECT_EQ(sheet.cell(0, 1).text, u"deep!");
}

TEST_F(XlsxReader, EveryCellType) {
    const std::string rows =
        "<row r=\"1\">"
        "<c r=\"A1\"><v>1e3</v></c>"
        "<c r=\"B1\" t=\"n\" s=\"2\"><v>-12.5</v></c>"
        "<c r=\"C1\"><v>12abc</v></c>"
        "<c r=\"D1\" t=\"str\"><f>A1*2</f><v>42</v></c>"
        "<c r=\"E1\" t=\"str\"><v></v></c>"
        "<c r=\"F1\" t=\"b\"><v>TRUE</v></c>"
        "<c r=\"G1\" t=\"b\"><v>1</v></c>"
        "<c r=\"H1\" t=\"b\"><v>yes</v></c>"
        "<c r=\"I1\" t=\"b\"/>"
        "<c r=\"J1\" t=\"e\" s=\"7\"><v>#N/A</v></c>"
        "<c r=\"K1\" s=\"3\"/>"
        "<c r=\"L1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"M1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>_x0031_</t></r></is></c>"
        "<c r=\"N1\" t=\"inlineStr\"><is/></c>"
        "<c r=\"O1\" t=\"d\"><v>2024-05-01</v></c>"
        "<c r=\"P1\"><v>45413</v></c>"
        "<c r=\"Q1\" s=\"x\"><v> 7</v></c>"
        "<c r=\"R1\"><v>_x0041_</v></c>"
        "</row>";
    const XlsxProbeSheet sheet = probeXlsxSheet(book({{"Types", worksheetXml(rows)}}), 0);
    ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
    // A cell without a type whose value is not wholly numeric (12abc) is text; str keeps its
    // cached value; bool reads TRUE and 1 as true and anything else, or no value, as false; error
    // cells and cells without a value are empty but keep their style; a non-numeric style (x)
    // reads as 0.
    const std::vector<std::string> expected = {
        "number 1000 s0 [1e3]",
        "number -12.5 s2 [-12.5]",
        "text s0 [12abc]",
        "text s0 [42]",
        "empty s0 []",
        "bool true s0 [TRUE]",
        "bool true s0 [TRUE]",
        "bool false s0 [FALSE]",
        "bool false s0 [FALSE]",
        "empty s7 []",
        "empty s3 []",
        "text s0 [inline]",
        "text s0 [in1]",
        "empty s0 []",
        "text s0 [2024-05-01]",
        "number 45413 s0 [45413]",
        "number 7 s0 [ 7]",
        "text s0 [_x0041_]",  // values of v are not escape-decoded
    };
    for (size_t col = 0; col < expected.size(); ++col) {
        EXPECT_EQ(at(sheet, 0, static_cast<int32_t>(col)), expected[col]) << "column " << col;
    }
    EXPECT_EQ(sheet.cells.size(), expected.size());  // empty cells are kept with their style
}

TEST_F(XlsxReader, CellReferencesDecidePlacesNotRowElements) {
    const std::string rows =
        "<row r=\"5\"><c r=\"B3\"><v>1</v></c><c><v>2</v></c><c r=\"$A$1\"><v>3</v></c></row>"
        "<row><c r=\"B3\"><v>4</v></c><c r=\"XFD1048576\"><v>5</v></c><c r=\"XFE1\"><v>6</v></c>"
        "<c r=\"A1048577\"><v>7</v></c><c r=\"A99999999999999999999\"><v>8</v></c>"
        "<c r=\"ZZZZZZZZZZZZZZ1\"><v>9</v></c><c r=\"c7x\"><v>10</v></c></row>";
    const XlsxProbeSheet sheet = probeXlsxSheet(book({{"Refs", worksheetXml(rows)}}), 0);
    ASSERT_TRUE(sheet.ok);
    // Only three cells survive: cells with no r or a $ reference are dropped, as are references
    // past XFD or row 1048576 and references too long to parse; c7x reads as C7, with the trailing
    // text ignored.
    EXPECT_EQ(sheet.cells.size(), 3u);
    EXPECT_EQ(at(sheet, 2, 1), "number 4 s0 [4]");  // the later c of one reference wins
    EXPECT_EQ(at(sheet, 1048575, 16383), "number 5 s0 [5]");
    EXPECT_EQ(at(sheet, 6, 2), "number 10 s0 [10]");
}

TEST_F(XlsxReader, PrefixedElementNamesAreNotRead) {
    const std::string xml =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    const XlsxProbeSheet sheet = probeXlsxSheet(book({{"Prefixed", xml}}), 0);
    EXPECT_TRUE(sheet.ok);
    // Prefixed elements are not matched by name, so the well-formed sheet reads as ok but empty.
    EXPECT_TRUE(sheet.cells.empty());
}

TEST_F(XlsxReader, MergedRanges) {
    const std::string after =
        "<mergeCells count=\"6\"><mergeCell ref=\"A1:C2\"/><mergeCell ref=\"C5:A4\"/><mergeCell ref=\"A1:C2\"/>"
        "<mergeCell ref=\"D7\"/><mergeCell ref=\"bad\"/><mergeCell ref=\"B1:\"/><mergeCell/>"
        "<mergeCell ref=\"B2:D3\"/></mergeCells>";
    const XlsxProbeSheet sheet = probeXlsxSheet(book({{"Merges", worksheetXml("", after)}}), 0);
    ASSERT_TRUE(sheet.ok);
    // C5:A4 is put in order as rows 3 to 4 and columns 0 to 2; the single reference D7 becomes a
    // one-cell merge; the repeated A1:C2 and the unparsable refs are dropped; B2:D3 overlaps the
    // first range and is kept.
    const std::vector<XlsxMerge> expected = {{0, 1, 0, 2}, {3, 4, 0, 2}, {6, 6, 3, 3}, {1, 2, 1, 3}};
    EXPECT_EQ(sheet.merges, expected);
    int32_t r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    ASSERT_TRUE(sheet.findMerge(1, 2, r1, r2, c1, c2));  // in two merges: the first one counts
    EXPECT_EQ((XlsxMerge{r1, r2, c1, c2}), (XlsxMerge{0, 1, 0, 2}));
    // Row 6, column A lies in no merge.
    EXPECT_FALSE(sheet.findMerge(5, 0, r1, r2, c1, c2));
}

// A worksheet of n merged ranges of two cells, A1:B1, C1:D1 and on, 8,000 to
// a row, each with a number in its first cell; then the first tenth of them
// again, which the reader passes over.
std::string manyMergesSheet(int32_t n) {
    // Merge i sits in row i / 8000 at column i % 8000 * 2; for example i = 8001 gives row 1,
    // columns 2 and 3.
    const auto range = [](int32_t i) { return std::make_pair(i / 8000, i % 8000 * 2); };
    std::string rows, merges;
    rows.reserve(static_cast<size_t>(n) * 30);
    merges.reserve(static_cast<size_t>(n) * 40);
    int32_t lastRow = -1;
    // The n / 10 steps past n reuse the ranges of the first tenth (i % n) and add only mergeCell
    // entries, no cells.
    for (int32_t i = 0; i < n + n / 10; ++i) {
        const auto [row, col] = range(i % n);
        const std::string first = cellRef(row, col);
        merges += "<mergeCell ref=\"" + first + ":" + cellRef(row, col + 1) + "\"/>";
        if (i >= n) continue;
        // A row's cells are gathered in one row element, which is opened whenever the row changes.
        if (row != lastRow) {
            if (lastRow >= 0) rows += "</row>";
            rows += "<row r=\"" + std::to_string(row + 1) + "\">";
            lastRow = row;
        }
        rows += "<c r=\"" + first + "\"><v>" + std::to_string(i) + "</v></c>";
    }
    if (lastRow >= 0) rows += "</row>";
    return worksheetXml(rows, "<mergeCells>" + merges + "</mergeCells>");
}

// Reading a sheet's merges, and finding the merge of each of its first
// cells, takes about one step per merge: a hundred times as many merges cost
// about a hundred times as much processor time (some 115 times, measured),
// where a check of each new merge against every earlier one costs ten
// thousand times as much. The bound of 1000 sits far from either, so neither
// a loaded machine nor the large sheet outgrowing the caches reaches it.
// Each size is timed more than once and its best time taken.
TEST_F(XlsxReader, MergedRangesReadInTheTimeOfTheirCells) {
    // The large sheet has a hundred times the merges of the small one.
    constexpr int32_t kSmall = 3000, kLarge = 300000;
    const fs::path small = book({{"Merges", manyMergesSheet(kSmall)}});
    const fs::path large = book({{"Merges", manyMergesSheet(kLarge)}});
    const auto readAndFind = [](const fs::path& path, int32_t n) {
        size_t found = 0, merges = 0, values = 0;
        const double seconds = vuzi_test::threadCpuSecondsOf([&] {
            const XlsxProbeSheet sheet = probeXlsxSheet(path, 0);
            merges = sheet.merges.size();
            values = sheet.cells.size();
            int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t row = i / 8000, col = i % 8000 * 2;
                // Each merge is looked up from its second cell and must come back with its full
                // two-cell range.
                if (sheet.findMerge(row, col + 1, r1, r2, c1, c2) && r1 == row && r2 == row && c1 == col &&
                    c2 == col + 1)
                    ++found;
            }
        });
        // The repeated tenth is passed over, so there are exactly n merges, not n + n / 10.
        EXPECT_EQ(merges, static_cast<size_t>(n));
        EXPECT_EQ(values, static_cast<size_t>(n));
        EXPECT_EQ(found, static_cast<size_t>(n));
        return seconds;
    };
    double smallSeconds = readAndFind(small, kSmall);
    // The small sheet takes the best of three runs and the large one the best of two, to damp out
    // momentary load.
    for (int k = 0; k < 2; ++k) smallSeconds = std::min(smallSeconds, readAndFind(small, kSmall));
    const double largeSeconds = std::min(readAndFind(large, kLarge), readAndFind(large, kLarge));
    EXPECT_LT(largeSeconds, 1000 * smallSeconds) << "3,000 merges: " << smallSeconds << " s, 300,000: " << largeSeconds
                                               << " s";
}

TEST_F(XlsxReader, BookListsSheetsInWorkbookOrder) {
    // The second sheet's target has a leading slash and the third uses a non-standard part name;
    // both must resolve to their parts.
    const fs::path path = book({{"Orders", worksheetXml("")},
                                {"\xe8\xb4\xa7\xe7\x89\xa9", worksheetXml("<row><c r=\"A1\"><v>2</v></c></row>"),
                                 "/xl/worksheets/sheet2.xml"},
                                {"Third", worksheetXml("<row><c r=\"A1\"><v>3</v></c></row>"), "xl/worksheets/s3.xml"}});
    const XlsxProbeBook probe = probeXlsxBook(path);
    ASSERT_TRUE(probe.ok) << wstrToUtf8(probe.error);
    EXPECT_EQ(probe.sheetNames, (std::vector<WStr>{u"Orders", u"\u8d27\u7269", u"Third"}));
    EXPECT_EQ(probeXlsxSheet(path, 1).cell(0, 0).number, 2);
    EXPECT_EQ(probeXlsxSheet(path, 2).cell(0, 0).number, 3);
    EXPECT_EQ(probeXlsxSheet(path, 1).name, u"\u8d27\u7269");
}

TEST_F(XlsxReader, WorkbookWithoutSheets) {
    const fs::path path = book({});
    const XlsxProbeBook probe = probeXlsxBook(path);
    EXPECT_TRUE(probe.ok);
    EXPECT_TRUE(probe.sheetNames.empty());
    // Index 0 of an empty book, a negative index and one far past the end all report out of range,
    // with the index in the message.
    for (const int32_t index : {0, -1, 7}) {
        const XlsxProbeSheet sheet = probeXlsxSheet(path, index);
        EXPECT_FALSE(sheet.ok);
        EXPECT_EQ(sheet.error, u"sheet index out of range: " + utf8ToWStr(std::to_string(index)));
    }
}

TEST_F(XlsxReader, ReportsTheFirstFailure) {
    // The sheet refers to rId9, which the workbook's relationships do not hold; both the book and
    // the sheet report it.
    const fs::path noRel = book({{"Orders", worksheetXml(""), "", "rId9"}});
    const XlsxProbeBook probe = probeXlsxBook(noRel);
    EXPECT_FALSE(probe.ok);
    EXPECT_EQ(probe.error, u"missing workbook relationship for sheet: Orders");
    EXPECT_EQ(probeXlsxSheet(noRel, 0).error, u"missing workbook relationship for sheet: Orders");

    const fs::path badXml = book({{"Orders", "<worksheet><sheetData></worksheet>"}});
    // A damaged sheet part does not stop the book from listing its sheets; only reading that sheet
    // fails.
    EXPECT_TRUE(probeXlsxBook(badXml).ok);
    EXPECT_EQ(probeXlsxSheet(badXml, 0).error, u"failed to parse xlsx XML part: xl/worksheets/sheet1.xml");

    ZipPartMap parts = xlsxParts({{"Orders", worksheetXml("")}});
    parts.erase("xl/worksheets/sheet1.xml");
    WStr error;
    ASSERT_TRUE(zipWriteParts(dir_ / "nopart.xlsx", parts, error));
    EXPECT_EQ(probeXlsxSheet(dir_ / "nopart.xlsx", 0).error, u"missing xlsx part: xl/worksheets/sheet1.xml");

    // parts still lacks the sheet part; with the relationships removed as well, the book fails on
    // them first.
    parts.erase("xl/_rels/workbook.xml.rels");
    ASSERT_TRUE(zipWriteParts(dir_ / "norels.xlsx", parts, error));
    EXPECT_EQ(probeXlsxBook(dir_ / "norels.xlsx").error, u"missing xlsx part: xl/_rels/workbook.xml.rels");

    EXPECT_EQ(probeXlsxBook(dir_ / "none.xlsx").error,
              u"cannot open file: " + pathText(dir_ / "none.xlsx") + u" (No such file or directory)");
    writeText(dir_ / "text.xlsx", "just text, no zip");
    const XlsxProbeSheet notZip = probeXlsxSheet(dir_ / "text.xlsx", 0);
    EXPECT_FALSE(notZip.ok);
    EXPECT_EQ(notZip.error, u"not a readable xlsx zip: " + pathText(dir_ / "text.xlsx"));
}

TEST_F(XlsxReader, MissingOrDamagedSharedStringsAreSilent) {
    const std::string rows = "<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1</v></c></row>";
    // A missing and an unparsable shared-strings part both act as an empty table: the string cell
    // reads as empty, and the number cell is still read.
    for (const std::string& strings : {std::string(), std::string("<sst><si><t>broken</sst>")}) {
        const XlsxProbeSheet sheet = probeXlsxSheet(book({{"S", worksheetXml(rows)}}, strings), 0);
        ASSERT_TRUE(sheet.ok);
        EXPECT_EQ(at(sheet, 0, 0), "empty s0 []");
        EXPECT_EQ(at(sheet, 0, 1), "number 1 s0 [1]");
    }
}

// A part nested past the limit is refused whole, wherever it lies: reading it
// is cheap, but editing it would recurse once per level.
TEST_F(XlsxReader, PartsNestedPastTheDepthLimitAreRefused) {
    // sst, si and kXlsxMaxXmlDepth - 1 levels of r put the innermost r past the limit.
    const std::string strings = sharedStringsXml("<si>" + nestedXml("r", kXlsxMaxXmlDepth - 1, "<t>x</t>") + "</si>");
    const std::string rows = "<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    struct Case {
        std::string sheet;
        std::string sharedStrings;
        std::string part;
    };
    const Case cases[] = {
        {deeplyNestedCellSheet(), "", "xl/worksheets/sheet1.xml"},
        {worksheetXml(rows), strings, "xl/sharedStrings.xml"},
    };
    for (const Case& c : cases) {
        const XlsxProbeSheet sheet = probeXlsxSheet(book({{"Deep", c.sheet}}, c.sharedStrings), 0);
        EXPECT_FALSE(sheet.ok) << c.part;
        EXPECT_EQ(sheet.error, u"xlsx XML part nests deeper than 256 levels: " + utf8ToWStr(c.part));
        EXPECT_TRUE(sheet.cells.empty()) << c.part;
        // refused is set only when the sheet's own part is too deep; a too-deep shared-strings
        // part fails the sheet without marking it refused.
        EXPECT_EQ(sheet.refused, c.part == "xl/worksheets/sheet1.xml") << c.part;
    }

    // The book's own parts: the sheet list cannot be read.
    ZipPartMap parts = xlsxParts({{"S", worksheetXml(rows)}});
    // The nesting goes into the workbook part just before its sheets element.
    parts["xl/workbook.xml"].insert(parts["xl/workbook.xml"].find("<sheets>"), nestedXml("x", kXlsxMaxXmlDepth, ""));
    WStr error;
    ASSERT_TRUE(zipWriteParts(dir_ / "deepbook.xlsx", parts, error));
    const XlsxProbeBook deepBook = probeXlsxBook(dir_ / "deepbook.xlsx");
    EXPECT_FALSE(deepBook.ok);
    EXPECT_EQ(deepBook.error, u"xlsx XML part nests deeper than 256 levels: xl/workbook.xml");
    EXPECT_TRUE(deepBook.sheetNames.empty());
}

// A sheet's cells take several hundred bytes each while they are read: one
// of more than a million cells is refused from its text, before it is parsed.
TEST_F(XlsxReader, SheetsOfMoreThanAMillionCellsAreRefusedBeforeTheyAreParsed) {
    std::string many = "<row>";
    // Alternating <c/> and <c\n/> checks that a cell counts whether its name ends at a slash or at
    // whitespace; the loop writes kXlsxMaxSheetCells + 1 cells, one past the limit.
    for (int32_t i = 0; i <= kXlsxMaxSheetCells; ++i) many += i % 2 == 0 ? "<c/>" : "<c\n/>";
    const XlsxProbeSheet refused = probeXlsxSheet(book({{"Big", worksheetXml(many + "</row>")}}), 0);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.error, u"xlsx worksheet holds more than 1,000,000 cells: Big");
    EXPECT_TRUE(refused.cells.empty());
    // Elements whose names only begin with "c" are no cells: a sheet of one
    // cell among them is read.
    std::string near = "<row><c r=\"A1\"><v>7</v></c></row>";
    // kXlsxMaxSheetCells elements named cx plus one real cell: only whole c names are counted, so
    // this sheet stays under the limit.
    for (int32_t i = 0; i < kXlsxMaxSheetCells; ++i) near += "<cx/>";
    const XlsxProbeSheet read = probeXlsxSheet(book({{"Near", worksheetXml(near)}}), 0);
    EXPECT_TRUE(read.ok) << wstrToUtf8(read.error);
    EXPECT_FALSE(read.refused);
    EXPECT_EQ(at(read, 0, 0), "number 7 s0 [7]");
    // A damaged part is no refusal.
    const XlsxProbeSheet damaged = probeXlsxSheet(book({{"Bad", "<worksheet><sheetData>"}}), 0);
    EXPECT_FALSE(damaged.ok);
    // An unparsable part fails the sheet but is not a size or depth refusal.
    EXPECT_FALSE(damaged.refused);
}

TEST(XlsxPackage, NestingDepthIsCountedInElements) {
    struct Case {
        std::string xml;
        int32_t deepest;  // the depth of its deepest element
    };
    const Case cases[] = {
        {"<a/>", 1},
        {"<a>text<b/>more</a>", 2},
        {"<a><b><c/></b><d/></a>", 3},
        {"<a><b/><c><d><e/></d></c></a>", 4},
        {"<?xml version=\"1.0\"?><!-- note --><a><b><![CDATA[x]]></b></a>", 2},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml.c_str()));
        // xmlNestsDeeperThan(doc, n) is true exactly when an element lies deeper than n, so a
        // deepest depth d gives true for d - 1 and false for d; text, comments, the declaration
        // and CDATA add no depth.
        EXPECT_TRUE(xmlNestsDeeperThan(doc, c.deepest - 1)) << c.xml;
        EXPECT_FALSE(xmlNestsDeeperThan(doc, c.deepest)) << c.xml;
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a><b><c/></b></a>"));
    EXPECT_FALSE(xmlNestsDeeperThan(doc.child("a"), 2));  // b is level 1 below a
    EXPECT_TRUE(xmlNestsDeeperThan(doc.child("a"), 1));
}

// Past the size limit the shared strings are refused with the sheet, rather
// than read as an empty table that would turn every string cell empty.
TEST_F(XlsxReader, SharedStringsPastTheSizeLimitFailTheSheet) {
    const std::string rows = "<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const fs::path path = book({{"S", worksheetXml(rows)}}, sharedStringsXml("<si><t>" + std::string(5000, 'x') + "</t></si>"));
    // The limit object is held while the sheet is read, and the 5000-character string inflates the
    // shared strings past 4096 bytes.
    const ZipEntrySizeLimit limit(4096);
    const XlsxProbeSheet sheet = probeXlsxSheet(path, 0);
    EXPECT_FALSE(sheet.ok);
    EXPECT_EQ(sheet.error, u"xlsx part inflates to more than 4096 bytes: xl/sharedStrings.xml");
}

// The facade reads a book's shared strings with its first sheet and hands the
// table to every later probe: a probe given a table reads its string cells
// from it and never looks at the part.
TEST_F(XlsxReader, AGivenSharedStringTableIsUsedAndAnEmptyOneFilled) {
    const std::string rows = "<row><c r=\"A1\" t=\"s\"><v>1</v></c></row>";
    const fs::path path =
        book({{"One", worksheetXml(rows)}, {"Two", worksheetXml(rows)}}, sharedStringsXml("<si><t>a</t></si><si><t>b</t></si>"));
    XlsxSharedStrings strings;
    // An empty XlsxSharedStrings is filled from the book's part by the first probe.
    EXPECT_EQ(probeXlsxSheet(path, 0, strings).cell(0, 0).text, u"b");
    ASSERT_TRUE(strings);
    EXPECT_EQ(*strings, (std::vector<WStr>{u"a", u"b"}));
    const XlsxSharedStrings first = strings;
    EXPECT_EQ(probeXlsxSheet(path, 1, strings).cell(0, 0).text, u"b");
    // The second probe reuses the table it was given, so the shared pointer is unchanged.
    EXPECT_EQ(strings, first);  // the same table, not a new one

    XlsxSharedStrings given = std::make_shared<const std::vector<WStr>>(std::vector<WStr>{u"x", u"from the book"});
    // A given table takes the place of the book's part, so index 1 reads its second entry.
    EXPECT_EQ(probeXlsxSheet(path, 1, given).cell(0, 0).text, u"from the book");
}

TEST(XlsxPackage, PartPathsFromRelationshipTargets) {
    EXPECT_EQ(xlsxPartPathFromTarget("/xl/worksheets/sheet2.xml"), "xl/worksheets/sheet2.xml");
    EXPECT_EQ(xlsxPartPathFromTarget("worksheets/sheet2.xml"), "xl/worksheets/sheet2.xml");
    EXPECT_EQ(xlsxPartPathFromTarget("//xl/a.xml"), "xl/a.xml");
    // A relative target is joined to xl/ without resolving .., and a leading run of slashes is
    // stripped.
    EXPECT_EQ(xlsxPartPathFromTarget("../x.xml"), "xl/../x.xml");
    EXPECT_EQ(xlsxPartPathFromTarget(""), "");
}

TEST(XlsxReaderA1, References) {
    struct Case {
        const char* text;
        bool ok;
        int32_t row, col;
    };
    // Lower-case letters are accepted (ab is 1 * 26 + 2 = 28, index 27) and text after the row
    // digits is ignored; row 0, a leading digit, $ signs, a missing row and anything past XFD or
    // row 1048576 fail.
    const Case cases[] = {
        {"A1", true, 0, 0},         {"ab10", true, 9, 27},       {"B7x", true, 6, 1},
        {"Z1", true, 0, 25},        {"AA1", true, 0, 26},        {"XFD1048576", true, 1048575, 16383},
        {"A0001", true, 0, 0},      {"A0", false, 0, 0},         {"1A", false, 0, 0},
        {"", false, 0, 0},          {"$A$1", false, 0, 0},       {"A", false, 0, 0},
        {"XFE1", false, 0, 0},      {"A1048577", false, 0, 0},   {"A4294967297", false, 0, 0},
        {"ZZZZZZZZZZZZZZZZ1", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t row = -7, col = -7;
        EXPECT_EQ(parseA1Ref(c.text, row, col), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.text;
            EXPECT_EQ(col, c.col) << c.text;
        } else {
            EXPECT_EQ(row, -7) << c.text;  // untouched on failure
        }
    }
}

TEST(XlsxReaderA1, Ranges) {
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    // The ends are put in order, so first is never after last, whichever way round the range is
    // written.
    ASSERT_TRUE(parseA1Range("C5:A1", r1, r2, c1, c2));
    EXPECT_EQ((XlsxMerge{r1, r2, c1, c2}), (XlsxMerge{0, 4, 0, 2}));
    ASSERT_TRUE(parseA1Range("B2", r1, r2, c1, c2));
    EXPECT_EQ((XlsxMerge{r1, r2, c1, c2}), (XlsxMerge{1, 1, 1, 1}));
    ASSERT_TRUE(parseA1Range("A3:C1:Z9", r1, r2, c1, c2));  // the text after the first ":" is one reference
    EXPECT_EQ((XlsxMerge{r1, r2, c1, c2}), (XlsxMerge{0, 2, 0, 2}));
    // An empty side, a $ reference or row 0 on either side fails the whole range.
    for (const char* bad : {"", ":", "A1:", ":B2", "A1:$B$2", "A0:B2"}) {
        EXPECT_FALSE(parseA1Range(bad, r1, r2, c1, c2)) << bad;
    }
}

}  // namespace
