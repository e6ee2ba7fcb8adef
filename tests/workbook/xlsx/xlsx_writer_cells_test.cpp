// The patch writer's cells, rows and merges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "workbook/xlsx/xlsx_reader.h"
#include "xlsx_writer_fixture.h"

namespace {

// Zip path of the first worksheet, the part each test reads back and checks.
constexpr const char* kSheet = "xl/worksheets/sheet1.xml";

// Adds two helpers to the shared writer fixture: one builds a book around a hand-written
// worksheet, and one flattens row and cell order into a string that a single expectation can
// compare.
class XlsxWriterCellsTest : public XlsxWriterTest {
protected:
    // The template with its first sheet replaced by the given worksheet.
    std::filesystem::path bookWithSheet(const std::string& worksheet) {
        // Every part except the first sheet comes from the template, so its styles and shared
        // strings stay as they are.
        ZipPartMap parts = templateParts();
        parts[kSheet] = worksheet;
        // Every call writes to the same file name, so a later call replaces the book an earlier
        // one built.
        const auto path = folder / "custom.xlsx";
        writePackage(path, parts);
        return path;
    }
    // Writes one token per row: the row number and a colon, each cell reference followed by a
    // comma, then a space. Row 3 holding A3 and D3 gives "3:A3,D3, ". Rows and cells appear in
    // document order, so the string pins order as well as content.
    std::string rowOrder(const pugi::xml_document& sheet) {
        std::string out;
        for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
            out += std::string(row.attribute("r").value()) + ":";
            for (pugi::xml_node c : row.children("c")) out += std::string(c.attribute("r").value()) + ",";
            out += " ";
        }
        return out;
    }
};

TEST_F(XlsxWriterCellsTest, ValuesAreWrittenInTheirForms) {
    // The template's A1 already holds a shared string with style 1, so this checks that
    // overwriting changes the type but keeps the style.
    openAt(templateBook(), 0);
    writer.setText(0, 0, u"Kiste 1");   // was a shared string with style 1
    writer.setNumber(1, 0, 12.5);
    writer.setBool(1, 1, true);
    writer.setBool(1, 2, false);
    writer.setNumberText(1, 3, u"3.2");
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    const pugi::xml_node a1 = sheet.select_node("//c[@r='A1']").node();
    std::string attributes;
    // Collects every attribute in document order, so the expectation also pins their order and
    // rules out any leftover attribute.
    for (pugi::xml_attribute a : a1.attributes()) attributes += std::string(a.name()) + "=" + a.value() + " ";
    EXPECT_EQ(attributes, "r=A1 s=1 t=inlineStr ");
    EXPECT_EQ(valueAt(sheet, "//c[@r='A1']/is/t"), "Kiste 1");
    EXPECT_EQ(valueAt(sheet, "//c[@r='A2']/v"), "12.5");
    // A plain number carries no t attribute.
    EXPECT_EQ(count(sheet, "//c[@r='A2']/@t"), 0u);
    EXPECT_EQ(valueAt(sheet, "//c[@r='B2']/@t"), "b");
    EXPECT_EQ(valueAt(sheet, "//c[@r='B2']/v"), "1");
    EXPECT_EQ(valueAt(sheet, "//c[@r='C2']/v"), "0");
    EXPECT_EQ(valueAt(sheet, "//c[@r='D2']/v"), "3.2");
    EXPECT_EQ(count(sheet, "//c[@r='D2']/@t"), 0u);
    // Shared strings are left alone.
    EXPECT_EQ(parts.text("xl/sharedStrings.xml"), writer_fixture::kSharedStrings);

    // Reading the file back with the library's reader shows the written forms are understood, not
    // just present.
    const XlsxProbeSheet probe = probeXlsxSheet(folder / "out.xlsx", 0);
    EXPECT_EQ(probe.cell(0, 0).text, u"Kiste 1");
    EXPECT_EQ(probe.cell(0, 0).style, 1);
    EXPECT_EQ(probe.cell(1, 0).number, 12.5);
    EXPECT_TRUE(probe.cell(1, 1).isBool && probe.cell(1, 1).boolValue);
    EXPECT_TRUE(probe.cell(1, 2).isBool && !probe.cell(1, 2).boolValue);
    EXPECT_TRUE(probe.cell(1, 3).isNumber);
    // DOUBLE_EQ is used because this value comes from parsing the text "3.2".
    EXPECT_DOUBLE_EQ(probe.cell(1, 3).number, 3.2);
}

// The expected strings match C's %.15g formatting. For example, 0.1 + 0.2 is 0.30000000000000004
// in binary but rounds to "0.3" at fifteen significant digits, and 1/3 stops after fifteen threes.
TEST_F(XlsxWriterCellsTest, NumbersPrintWithFifteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1"}, {1234567.891, "1234567.891"}, {0.1 + 0.2, "0.3"}, {1e20, "1e+20"},
        {-2.5, "-2.5"}, {45000, "45000"}, {1.0 / 3.0, "0.333333333333333"},
    };
    openAt(newBook(), 0);
    int32_t row = 0;
    // Case i goes to zero-based row i in column A, so the loop below reads A1, A2 and so on in the
    // same order.
    for (const auto& c : cases) writer.setNumber(row++, 0, c.value);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    row = 0;
    for (const auto& c : cases) {
        // The increment comes first because rows are zero-based while A1 references start at 1.
        const std::string xpath = "//c[@r='A" + std::to_string(++row) + "']/v";
        EXPECT_EQ(valueAt(sheet, xpath.c_str()), c.text);
    }
}

TEST_F(XlsxWriterCellsTest, ValuesACellCannotHoldKeepThePackageReadable) {
    openAt(newBook(), 0);
    // NaN and infinity have no numeric form in a cell, so both must come out as the error value
    // #NUM!, and A1 carries type e.
    writer.setNumber(0, 0, std::numeric_limits<double>::quiet_NaN());
    writer.setNumber(0, 1, std::numeric_limits<double>::infinity());
    // Text that does not parse fully as a number falls back to an inline string, even when the
    // only problem is a leading space. Text that does parse, such as a signed exponent, is kept
    // character for character.
    writer.setNumberText(0, 2, u"3.2in");
    writer.setNumberText(0, 3, u" 7");
    writer.setNumberText(0, 4, u"-1.5E-3");
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    EXPECT_EQ(valueAt(sheet, "//c[@r='A1']/@t"), "e");
    EXPECT_EQ(valueAt(sheet, "//c[@r='A1']/v"), "#NUM!");
    EXPECT_EQ(valueAt(sheet, "//c[@r='B1']/v"), "#NUM!");
    EXPECT_EQ(valueAt(sheet, "//c[@r='C1']/is/t"), "3.2in");
    EXPECT_EQ(valueAt(sheet, "//c[@r='D1']/is/t"), " 7");
    EXPECT_EQ(valueAt(sheet, "//c[@r='E1']/v"), "-1.5E-3");
}

TEST_F(XlsxWriterCellsTest, TextReadsBackAsWritten) {
    // Each entry tests one escaping hazard: a control character, text shaped like the _xHHHH_
    // escape (both well formed and malformed), XML special characters, non-Latin text, and
    // surrounding spaces.
    const WStr texts[] = {
        u"plain",
        u"line\nbreak\ttab",
        WStr(u"bell") + char16_t(7) + u"end",
        u"looks like _x0041_ an escape",
        u"_x00_ and _x12345 stay",
        u"中文 <&> \"quotes\"",
        u"  padded  ",
    };
    openAt(newBook(), 0);
    int32_t row = 0;
    for (const WStr& t : texts) writer.setText(row++, 0, t);
    const PackageParts parts = saveAndRead();
    // The bell character cannot appear in XML, so it is stored as _x0007_, and the probe below
    // must turn it back into char16_t(7).
    EXPECT_EQ(valueAt(parts.xml(kSheet), "//c[@r='A3']/is/t"), "bell_x0007_end");
    const XlsxProbeSheet probe = probeXlsxSheet(folder / "out.xlsx", 0);
    ASSERT_TRUE(probe.ok) << wstrToUtf8(probe.error);
    row = 0;
    // Requiring equality for every entry means a literal "_x0041_" must not be decoded into
    // another character when read.
    for (const WStr& t : texts) EXPECT_EQ(probe.cell(row++, 0).text, t);
}

// XML reads a carriage return as a line feed: the writer stores it so.
TEST_F(XlsxWriterCellsTest, CarriageReturnsAreStoredAsLineFeeds) {
    openAt(newBook(), 0);
    // A lone \r and a \r\n pair each become one \n, as the expected "a\nb\nc" below shows.
    writer.setText(0, 0, u"a\rb\r\nc");
    // Text rejected as a number goes through the same inline-string path and gets the same
    // treatment.
    writer.setNumberText(1, 0, u"not\ra number");
    const PackageParts parts = saveAndRead();
    // No raw carriage return byte may remain anywhere in the sheet part.
    EXPECT_EQ(parts.text(kSheet).find('\r'), std::string::npos);
    const XlsxProbeSheet probe = probeXlsxSheet(folder / "out.xlsx", 0);
    EXPECT_EQ(probe.cell(0, 0).text, u"a\nb\nc");
    EXPECT_EQ(probe.cell(1, 0).text, u"not\na number");
}

TEST_F(XlsxWriterCellsTest, CellsAndRowsKeepTheirOrder) {
    // The template sheet holds row 1 (A1, B1), row 3 (A3, D3) and row 5 (B5), as the expected
    // order shows once the new cells are taken out.
    openAt(templateBook(), 0);
    writer.setText(2, 1, u"B3");   // between A3 and D3
    writer.setText(3, 2, u"C4");   // a new row between rows 3 and 5
    writer.setText(8, 0, u"A9");   // a new last row
    writer.setText(1, 4, u"E2");
    writer.setText(2, 0, u"A3");   // an existing cell
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    // The dimension grows to A1:E9, taking column E from E2 and row 9 from A9.
    EXPECT_EQ(rowOrder(sheet), "1:A1,B1, 2:E2, 3:A3,B3,D3, 4:C4, 5:B5, 9:A9, ");
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "A1:E9");
}

TEST_F(XlsxWriterCellsTest, RowsOutOfOrderAreScannedAsTheyStand) {
    // The stored rows run 5 then 2, and row 5's cells run C5 then A5, so lookups cannot assume
    // sorted input.
    openAt(bookWithSheet(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="5"><c r="C5"/><c r="A5"/></row><row r="2"><c r="A2"/></row></sheetData></worksheet>)"),
           0);
    writer.setText(2, 0, u"x");  // the first row with a larger number is row 5
    writer.setText(1, 1, u"y");  // row 2 is found further on
    writer.setText(4, 1, u"z");  // placed before the first larger column, C5
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    // The flush puts every row's cells in column order; rows stay put.
    EXPECT_EQ(rowOrder(sheet), "3:A3, 5:A5,B5,C5, 2:A2,B2, ");
}

TEST_F(XlsxWriterCellsTest, ClearingCells) {
    openAt(templateBook(), 0);
    writer.clearCell(20, 20);  // missing: nothing made
    writer.clearCell(2, 0);    // A3 unstyled: removed; its row has a height and stays
    writer.clearCell(2, 3);    // D3 styled with a border: kept, empty, without border
    writer.clearCell(4, 1);    // B5 unstyled, the row's only cell: row removed
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    EXPECT_EQ(rowOrder(sheet), "1:A1,B1, 3:D3, ");
    EXPECT_EQ(valueAt(sheet, "//row[@r='3']/@ht"), "20");
    const pugi::xml_node d3 = sheet.select_node("//c[@r='D3']").node();
    EXPECT_FALSE(d3.first_child());
    EXPECT_FALSE(d3.attribute("t"));
    // D3 now points at xf index 4, a border-free copy appended at the end of cellXfs, which grows
    // to five entries. XPath counts from one, so xf[5] is that copy.
    EXPECT_STREQ(d3.attribute("s").value(), "4");
    const pugi::xml_document styles = parts.xml("xl/styles.xml");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/@count"), "5");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[5]/@borderId"), "0");
    EXPECT_EQ(count(styles, "/styleSheet/cellXfs/xf[5]/@applyBorder"), 0u);
    // The dimension shrinks to A1:D3 because row 5 is gone.
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "A1:D3");
}

TEST_F(XlsxWriterCellsTest, ClearingAStyledCellWithoutABorderOrWithAnUnknownStyle) {
    // A1 uses xf 2, while B1 names xf 99, which the template's styles do not contain.
    openAt(bookWithSheet(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" s="2"><v>45000</v></c><c r="B1" s="99"><v>1</v></c></row></sheetData></worksheet>)"),
           0);
    writer.clearCell(0, 0);  // a date format without border: kept as it is
    writer.clearCell(0, 1);  // no such format: the cell goes, with the reason
    // The reason is readable through lastError right after the failing call.
    EXPECT_EQ(writer.lastError(), u"cell style index out of range: 99");
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    EXPECT_EQ(rowOrder(sheet), "1:A1, ");
    const pugi::xml_node a1 = sheet.select_node("//c[@r='A1']").node();
    EXPECT_STREQ(a1.attribute("s").value(), "2");
    EXPECT_FALSE(a1.first_child());
    // Byte equality with the template's styles shows that A1's format needed no border-free copy.
    EXPECT_EQ(parts.text("xl/styles.xml"), writer_fixture::kStyles);  // no format was added
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "A1");
}

TEST_F(XlsxWriterCellsTest, ClearingRemovesTemplateMergesButNotMadeOnes) {
    openAt(templateBook(), 0);
    // A7:B8 is made in this session, so clearing B8 inside it must leave the merge in place.
    writer.merge(6, 7, 0, 1);
    writer.clearCell(7, 1);
    writer.clearCell(0, 1);  // inside the template merge A1:B1
    pugi::xml_document sheet = saveAndRead("one.xlsx").xml(kSheet);
    EXPECT_EQ(count(sheet, "//mergeCell"), 1u);
    EXPECT_EQ(valueAt(sheet, "//mergeCell/@ref"), "A7:B8");
    EXPECT_EQ(valueAt(sheet, "//mergeCells/@count"), "1");

    // A template merge merged again counts as made.
    openAt(templateBook("second.xlsx"), 0);
    // Merging A1:B1 again marks the template merge as made, so clearing A1 no longer removes it.
    writer.merge(0, 0, 0, 1);
    writer.clearCell(0, 0);
    sheet = saveAndRead("two.xlsx").xml(kSheet);
    EXPECT_EQ(count(sheet, "//mergeCell"), 1u);
    EXPECT_EQ(valueAt(sheet, "//mergeCell/@ref"), "A1:B1");
}

TEST_F(XlsxWriterCellsTest, MergesAreAddedOnce) {
    openAt(newBook(), 0);
    // The repeated call adds nothing. A1:A1 covers a single cell but is still written, and the
    // call with a negative row is dropped.
    writer.merge(4, 4, 0, 1);
    writer.merge(4, 4, 0, 1);
    writer.merge(0, 0, 0, 0);
    writer.merge(-1, 0, 0, 0);
    // Rows 3..2 and columns 5..4 are put in order as rows 2..3 and columns 4..5, which gives
    // E3:F4.
    writer.merge(3, 2, 5, 4);  // given backwards
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    std::string refs;
    for (pugi::xpath_node m : sheet.select_nodes("//mergeCell")) refs += std::string(m.node().attribute("ref").value()) + " ";
    // Output follows call order, without the duplicate or the invalid call.
    EXPECT_EQ(refs, "A5:B5 A1:A1 E3:F4 ");
    EXPECT_EQ(valueAt(sheet, "//mergeCells/@count"), "3");
    // mergeCells follows sheetData.
    EXPECT_STREQ(sheet.child("worksheet").child("sheetData").next_sibling().name(), "mergeCells");
}

TEST_F(XlsxWriterCellsTest, MergingTakesTheRightBorderOffStyledCells) {
    openAt(templateBook(), 0);
    // Merges A1:C1. Only A1 and B1 exist in the template, and C1 is not created.
    writer.merge(0, 0, 0, 2);
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    EXPECT_EQ(valueAt(sheet, "//c[@r='A1']/@s"), "4");
    EXPECT_EQ(valueAt(sheet, "//c[@r='B1']/@s"), "4");
    EXPECT_EQ(count(sheet, "//c[@r='C1']"), 0u);
    const pugi::xml_document styles = parts.xml("xl/styles.xml");
    // A1 and B1 share one format: it is copied once.
    EXPECT_EQ(valueAt(styles, "/styleSheet/borders/@count"), "4");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/@count"), "5");
    // The fourth border, at index 3, is the copy: its right side has no style attribute while its
    // left side keeps "thin". xf[5] points at it and sets applyBorder.
    const pugi::xml_node border = styles.select_node("/styleSheet/borders/border[4]").node();
    EXPECT_FALSE(border.child("right").first_attribute());
    EXPECT_STREQ(border.child("left").attribute("style").value(), "thin");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[5]/@borderId"), "3");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[5]/@applyBorder"), "1");
}

TEST_F(XlsxWriterCellsTest, InsertRowsMovesEverythingBelow) {
    // Before the insertion the template has rows 1, 3 and 5.
    openAt(templateBook(), 0);
    writer.merge(2, 3, 0, 1);  // A3:B4
    // insertRows takes zero-based first and last rows, both inclusive, so (2, 3) inserts two rows.
    // Row 3 becomes row 5 and row 5 becomes row 7. The made merge A3:B4 moves to A5:B6, while
    // A1:B1 above is untouched.
    writer.insertRows(2, 3);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    EXPECT_EQ(rowOrder(sheet), "1:A1,B1, 5:A5,D5, 7:B7, ");
    std::string refs;
    for (pugi::xpath_node m : sheet.select_nodes("//mergeCell")) refs += std::string(m.node().attribute("ref").value()) + " ";
    EXPECT_EQ(refs, "A1:B1 A5:B6 ");
    // The template's row break also moves down by two and ends at id 5.
    EXPECT_EQ(valueAt(sheet, "//brk/@id"), "5");
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "A1:D7");
    const XlsxProbeSheet probe = probeXlsxSheet(folder / "out.xlsx", 0);
    EXPECT_EQ(probe.cell(4, 0).number, 5);
    EXPECT_TRUE(probe.cell(6, 1).boolValue);
}

TEST_F(XlsxWriterCellsTest, InsertRowsRefusesToPushContentPastTheLastRow) {
    // A cell, a merge or a break that would leave the worksheet's last row
    // would be lost: the whole insertion is refused and nothing moves.
    struct Case {
        const char* what;
        std::string tail;  // XML after sheetData
        // A row element near the bottom of the sheet, or empty when the case keeps its content in
        // tail instead.
        std::string lastRowCell;
    };
    // Each case has content whose last row is 1048570 or 1048574. Inserting ten rows pushes that
    // past 1048576, the row of XFD1048576, while inserting two rows gives 1048572 or 1048576,
    // which still fit.
    const Case cases[] = {
        {"cell", "", R"(<row r="1048570"><c r="A1048570"><v>7</v></c></row>)"},
        {"merge", R"(<mergeCells count="1"><mergeCell ref="A1048570:B1048574"/></mergeCells>)", ""},
        {"break", R"(<rowBreaks count="1" manualBreakCount="1"><brk id="1048574" max="16383" man="1"/></rowBreaks>)", ""},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case name, since all cases run the same checks.
        SCOPED_TRACE(c.what);
        openAt(bookWithSheet(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row>)" +
                             c.lastRowCell + "</sheetData>" + c.tail + "</worksheet>"),
               0);
        // Ten rows, zero-based 0 through 9, are asked for here; the call returns false and records
        // the reason.
        EXPECT_FALSE(writer.insertRows(0, 9));
        EXPECT_EQ(writer.lastError(), u"inserting rows would push rows past the last row of the sheet");
        // Nothing moved on refusal, so A1 is still A1, and this two-row insertion takes it to A3,
        // as checked below.
        EXPECT_TRUE(writer.insertRows(0, 1));  // two rows still fit
        writer.setNumber(0, 1, 2);             // and the writer goes on
        const pugi::xml_document sheet = saveAndRead().xml(kSheet);
        EXPECT_EQ(valueAt(sheet, "//c[@r='A3']/v"), "1");
    }
}

TEST_F(XlsxWriterCellsTest, DeleteRowMovesEverythingBelowUp) {
    // Three rows, three merges that meet row 2 in different ways, and breaks at ids 2 and 5.
    openAt(bookWithSheet(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:C3"/><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row><row r="3"><c r="C3"><v>3</v></c></row></sheetData><mergeCells count="3"><mergeCell ref="A3:B3"/><mergeCell ref="A2:B2"/><mergeCell ref="A1:A3"/></mergeCells><rowBreaks count="2" manualBreakCount="2"><brk id="2" max="16383" man="1"/><brk id="5" max="16383" man="1"/></rowBreaks></worksheet>)"),
           0);
    // Zero-based row 1 is row 2. The merge lying wholly in it (A2:B2) goes, the one spanning it
    // (A1:A3) shrinks to A1:A2, and the one below it (A3:B3) moves up to A2:B2. Break 2 goes and
    // break 5 becomes 4, with the counts and the dimension following.
    writer.deleteRow(1);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    EXPECT_EQ(rowOrder(sheet), "1:A1, 2:C2, ");
    std::string refs;
    for (pugi::xpath_node m : sheet.select_nodes("//mergeCell")) refs += std::string(m.node().attribute("ref").value()) + " ";
    EXPECT_EQ(refs, "A2:B2 A1:A2 ");
    EXPECT_EQ(valueAt(sheet, "//mergeCells/@count"), "2");
    EXPECT_EQ(count(sheet, "//brk"), 1u);
    EXPECT_EQ(valueAt(sheet, "//brk/@id"), "4");
    EXPECT_EQ(valueAt(sheet, "//rowBreaks/@count"), "1");
    EXPECT_EQ(valueAt(sheet, "//rowBreaks/@manualBreakCount"), "1");
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "A1:C2");
}

TEST_F(XlsxWriterCellsTest, RowsWrittenAfterDeletingAndInsertingStayInOrder) {
    openAt(newBook(), 0);
    // Rows 1 to 6 hold the numbers 0 to 5 in column A.
    for (int32_t r = 0; r < 6; ++r) writer.setNumber(r, 0, r);
    // Removes row 3, then inserting one row at the top moves the remaining five rows to rows 2
    // through 6, so the new writes must slot in among moved rows in order.
    writer.deleteRow(2);
    writer.insertRows(0, 0);
    writer.setNumber(2, 1, 100);
    writer.setNumber(0, 1, 200);
    writer.setNumber(9, 1, 300);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    // Row 1 is new, B3 joins moved row 3, and B10 goes after the last row.
    EXPECT_EQ(rowOrder(sheet), "1:B1, 2:A2, 3:A3,B3, 4:A4, 5:A5, 6:A6, 10:B10, ");
}

TEST_F(XlsxWriterCellsTest, RandomEditsMatchASimpleModel) {
    // Writes in every order, row insertions and deletions and clearing,
    // checked against a map of what each cell must hold.
    openAt(newBook(), 0);
    // Maps (row, column) to the number that cell must hold; any key missing here must have no cell
    // in the sheet.
    std::map<std::pair<int32_t, int32_t>, double> model;
    // The fixed seed makes every run replay the same edits.
    std::mt19937 random(20240611);
    // Returns a value from 0 to n - 1 by taking the generator's output modulo n; n must be
    // positive.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (int step = 0; step < 3000; ++step) {
        // Out of twenty draws: one insertion, one deletion, three clears and fifteen writes.
        const int32_t kind = pick(20);
        if (kind == 0) {
            const int32_t first = pick(60), n = 1 + pick(3);
            writer.insertRows(first, first + n - 1);
            std::map<std::pair<int32_t, int32_t>, double> moved;
            for (const auto& [at, v] : model) {
                // Rows at or after first move down by n. For example, with first 10 and n 2, row
                // 10 becomes row 12 and row 9 stays.
                moved[{at.first >= first ? at.first + n : at.first, at.second}] = v;
            }
            model.swap(moved);
        } else if (kind == 1) {
            const int32_t row = pick(60);
            writer.deleteRow(row);
            std::map<std::pair<int32_t, int32_t>, double> moved;
            for (const auto& [at, v] : model) {
                // The deleted row's cells are dropped, and each later row moves up by one.
                if (at.first != row) moved[{at.first > row ? at.first - 1 : at.first, at.second}] = v;
            }
            model.swap(moved);
        } else if (kind < 5) {
            // Clears and writes reach row 69, past the 60 rows used for insertions and deletions.
            const int32_t row = pick(70), col = pick(8);
            writer.clearCell(row, col);
            model.erase({row, col});
        } else {
            const int32_t row = pick(70), col = pick(8);
            writer.setNumber(row, col, step);
            model[{row, col}] = step;
        }
    }
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    int32_t previous = 0;
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        // Rows must be written in strictly rising order, whatever order the edits came in.
        EXPECT_GT(row.attribute("r").as_int(), previous);
        previous = row.attribute("r").as_int();
    }
    const XlsxProbeSheet probe = probeXlsxSheet(folder / "out.xlsx", 0);
    // Equal sizes show that clearing leaves no empty cell behind on a new book; each model cell is
    // then checked by value.
    ASSERT_EQ(probe.cells.size(), model.size());
    for (const auto& [at, v] : model) {
        EXPECT_EQ(probe.cell(at.first, at.second).number, v) << at.first << "," << at.second;
    }
}

TEST_F(XlsxWriterCellsTest, ClearSheetKeepsLayout) {
    openAt(templateBook(), 0);
    // As checked below, cells and merges go, column settings and row breaks stay, and the
    // dimension resets to A1.
    writer.clearSheet();
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    EXPECT_FALSE(sheet.child("worksheet").child("sheetData").first_child());
    EXPECT_EQ(count(sheet, "//mergeCells"), 0u);
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "A1");
    EXPECT_EQ(count(sheet, "//cols/col"), 1u);
    EXPECT_EQ(count(sheet, "//rowBreaks/brk"), 1u);
}

TEST_F(XlsxWriterCellsTest, PositionsOutsideTheSheetAreIgnored) {
    openAt(newBook(), 0);
    // Negative indices, and indices equal to kXlsxMaxRows or kXlsxMaxColumns, lie outside the
    // sheet and are skipped; one less than each gives the last valid cell.
    writer.setText(-1, 0, u"x");
    writer.setText(0, -1, u"x");
    writer.setText(kXlsxMaxRows, 0, u"x");
    writer.setNumber(0, kXlsxMaxColumns, 1);
    writer.setText(kXlsxMaxRows - 1, kXlsxMaxColumns - 1, u"last");
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    EXPECT_EQ(count(sheet, "//c"), 1u);
    // A single-cell dimension is written as one reference, not as a range.
    EXPECT_EQ(valueAt(sheet, "/worksheet/dimension/@ref"), "XFD1048576");
}

// Merges made, cleared and moved by row edits in every order, on a sheet that
// came with overlapping merges, a repeated one and one whose reference does
// not read (or without that one, so that mergeCells can run empty), against
// a list of what mergeCells must hold: a cleared cell takes the merges that
// hold it and were not made since open (by their reference text), in
// document order; a merge made again adds nothing; the count follows, and
// mergeCells goes when it is left empty.
TEST_F(XlsxWriterCellsTest, RandomMergeEditsMatchASimpleModel) {
    // With the unreadable entry present the list can never become empty, because clearing never
    // removes an unparsed entry and deleting rows keeps it; only the second pass can drop
    // mergeCells.
    for (const bool withUnreadable : {true, false}) {
        SCOPED_TRACE(withUnreadable ? "with an unreadable reference" : "all references read");
        struct Entry {
            // When parsed is false, the entry is written from raw and its row and column fields
            // are not used.
            bool parsed;
            int32_t r1, r2, c1, c2;
            std::string raw;  // the reference when it does not read
        };
        // Builds an A1 reference from zero-based indices with one column letter, which is enough
        // because the columns used here stay within A to I.
        const auto a1 = [](int32_t row, int32_t col) {
            return std::string(1, static_cast<char>('A' + col)) + std::to_string(row + 1);
        };
        const auto refOf = [&](const Entry& e) { return e.parsed ? a1(e.r1, e.c1) + ":" + a1(e.r2, e.c2) : e.raw; };
        // Each pass gets its own seed, so the two passes replay different edits.
        std::mt19937 random(withUnreadable ? 20260618 : 20260619);
        const auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
        const auto randomEntry = [&] {
            const int32_t r = pick(40), c = pick(6);
            // Each made merge starts in rows 0 to 39 and columns 0 to 5, and spans up to four rows
            // and three columns.
            return Entry{true, r, r + pick(4), c, c + pick(3), ""};
        };

        std::vector<Entry> model;
        for (int i = 0; i < 30; ++i) model.push_back(randomEntry());
        // Index 12 places the unreadable reference among the others rather than at either end.
        if (withUnreadable) model.insert(model.begin() + 12, Entry{false, 0, 0, 0, 0, "bad"});
        // A copy of an existing entry gives the file a duplicate merge; clearing a cell inside it
        // must report both copies.
        const Entry repeated = model[3];
        model.push_back(repeated);
        std::string merges;
        for (const Entry& e : model) merges += "<mergeCell ref=\"" + refOf(e) + "\"/>";
        const std::string head =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>";
        // The count says 99 while far fewer merges are listed. The model keeps that text until a
        // clear, a deletion or a new merge sets it to the real size.
        openAt(bookWithSheet(head + "<mergeCells count=\"99\">" + merges + "</mergeCells></worksheet>"), 0);
        // Reference texts of merges made through the writer; clearing spares any merge whose text
        // is in this set.
        std::set<std::string> made;
        // Records whether mergeCells exists. Once it is removed for being empty, clears and
        // deletions cannot change the list until a merge brings it back.
        bool present = true;
        std::string countText = "99";

        for (int step = 0; step < 2000; ++step) {
            const int32_t kind = pick(10);
            if (kind < 3) {
                const Entry e = randomEntry();
                writer.merge(e.r1, e.r2, e.c1, e.c2);
                made.insert(refOf(e));
                // A merge whose reference text matches one already listed, made or read, adds no
                // entry and leaves the count alone, but it still joins made.
                const bool known =
                    std::any_of(model.begin(), model.end(), [&](const Entry& m) { return refOf(m) == refOf(e); });
                if (!known) {
                    model.push_back(e);
                    countText = std::to_string(model.size());
                }
                present = true;
            } else if (kind < 7) {
                const int32_t row = pick(45), col = pick(9);
                std::vector<XlsxMerge> removed, expected;
                // The writer reports the merges it removed through the pointer, and these must
                // match the model's in document order.
                writer.clearCell(row, col, &removed);
                if (present) {
                    std::vector<Entry> kept;
                    for (const Entry& m : model) {
                        // Unparsed entries never contain a cell, so clearing never removes them.
                        const bool holds = m.parsed && m.r1 <= row && row <= m.r2 && m.c1 <= col && col <= m.c2;
                        if (holds && !made.count(refOf(m))) {
                            expected.push_back(XlsxMerge{m.r1, m.r2, m.c1, m.c2});
                        } else {
                            kept.push_back(m);
                        }
                    }
                    model.swap(kept);
                    present = !model.empty();
                    countText = std::to_string(model.size());
                }
                EXPECT_EQ(removed, expected) << "step " << step;
            } else if (kind == 7) {
                const int32_t first = pick(45), n = 1 + pick(2);
                // Only rows at or after first move, so a merge spanning first grows by n; for
                // example, rows 5..7 with first 6 and n 2 become rows 5..9. The count does not
                // change, since no entry appears or goes.
                ASSERT_TRUE(writer.insertRows(first, first + n - 1));
                for (Entry& m : model) {
                    if (!m.parsed) continue;
                    if (m.r1 >= first) m.r1 += n;
                    if (m.r2 >= first) m.r2 += n;
                }
            } else if (kind == 8) {
                const int32_t row = pick(45);
                writer.deleteRow(row);
                // Merges below the deleted row move up, merges spanning it shrink by one row, and
                // single-row merges on it are dropped; having been made does not protect a merge
                // here.
                if (present) {
                    std::vector<Entry> kept;
                    for (Entry m : model) {
                        if (m.parsed && row < m.r1) {
                            --m.r1;
                            --m.r2;
                        } else if (m.parsed && row <= m.r2) {
                            if (m.r1 == m.r2) continue;
                            --m.r2;
                        }
                        kept.push_back(m);
                    }
                    model.swap(kept);
                    present = !model.empty();
                    countText = std::to_string(model.size());
                }
            } else {
                // Another sheet and back: the sheet is read again from its
                // stored text.
                ASSERT_TRUE(writer.selectSheet(1));
                // The model keeps made, present and countText as they were, so the writer must
                // carry this state across reloading the sheet.
                ASSERT_TRUE(writer.selectSheet(0));
            }
        }
        const pugi::xml_document sheet = saveAndRead().xml(kSheet);
        const pugi::xml_node mergeCells = sheet.child("worksheet").child("mergeCells");
        // mergeCells must exist exactly when the model says so, and then list the same references
        // in the same order with the tracked count text.
        ASSERT_EQ(static_cast<bool>(mergeCells), present);
        std::vector<std::string> refs, expected;
        for (pugi::xml_node m : mergeCells.children("mergeCell")) refs.push_back(m.attribute("ref").value());
        for (const Entry& m : model) expected.push_back(refOf(m));
        EXPECT_EQ(refs, expected);
        if (present) {
            EXPECT_EQ(std::string(mergeCells.attribute("count").value()), countText);
        }
    }
}

}  // namespace
