// Workbooks written by the patch writer read back through the native reader,
// and (through xlsx_writer_check.py) through another implementation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "workbook/exl_ref.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "xlsx_writer_fixture.h"

namespace {

// One cell a reader must find. kind decides which of text, number or flag is compared; the other
// two keep their defaults.
struct ExpectedCell {
    int32_t sheet = 0;
    int32_t row = 0;
    int32_t col = 0;
    enum Kind { Text, Number, Bool } kind = Text;
    WStr text;
    double number = 0;
    bool flag = false;
};

struct ExpectedBook {
    std::filesystem::path file;
    std::vector<WStr> sheets;
    std::vector<ExpectedCell> cells;
    // Each merge is paired with its sheet index and kept in recording order. expectReadBack
    // compares them per sheet, as a list, with the reader's order.
    std::vector<std::pair<int32_t, XlsxMerge>> merges;
    // Page layout of one sheet as openpyxl names it (empty: not checked).
    nlohmann::json layout;
};

// Writes through the writer and records what a reader must find.
class RecordingWriter {
public:
    // The write methods pass straight to the writer, while the expect methods only record, tagged
    // with the sheet last passed to select. Writes and expectations can therefore differ where
    // later row edits move cells.
    RecordingWriter(XlsxPatchWriter& w, ExpectedBook& book) : w_(w), book_(book) {}
    void select(int32_t sheet) {
        // An ASSERT in a void helper returns only from select, not from the test. On failure
        // sheet_ keeps its old value.
        ASSERT_TRUE(w_.selectSheet(sheet)) << wstrToUtf8(w_.lastError());
        sheet_ = sheet;
    }
    void text(int32_t row, int32_t col, const WStr& value) { w_.setText(row, col, value); }
    void number(int32_t row, int32_t col, double value) { w_.setNumber(row, col, value); }
    void flag(int32_t row, int32_t col, bool value) { w_.setBool(row, col, value); }
    void merge(int32_t r1, int32_t r2, int32_t c1, int32_t c2) { w_.merge(r1, r2, c1, c2); }
    // Cells and merges as they stand at the end.
    void expectText(int32_t row, int32_t col, const WStr& value) {
        book_.cells.push_back({sheet_, row, col, ExpectedCell::Text, value, 0, false});
    }
    void expectNumber(int32_t row, int32_t col, double value) {
        book_.cells.push_back({sheet_, row, col, ExpectedCell::Number, WStr(), value, false});
    }
    void expectBool(int32_t row, int32_t col, bool value) {
        book_.cells.push_back({sheet_, row, col, ExpectedCell::Bool, WStr(), 0, value});
    }
    void expectMerge(int32_t r1, int32_t r2, int32_t c1, int32_t c2) {
        book_.merges.push_back({sheet_, XlsxMerge{r1, r2, c1, c2}});
    }

private:
    XlsxPatchWriter& w_;
    ExpectedBook& book_;
    int32_t sheet_ = 0;
};

// A new workbook with three sheets, values, row edits, merges, formats,
// page layout and pictures.
ExpectedBook writeFullWorkbook(const std::filesystem::path& folder) {
    // createXlsxFile makes a one-sheet book named Plan and the writer adds two more sheets. The
    // third sheet's name checks non-ASCII text through both readers.
    ExpectedBook book;
    book.file = folder / "full.xlsx";
    book.sheets = {u"Plan", u"Stops", u"装箱单"};
    const auto png = folder / "plan.png";
    const auto emf = folder / "plan.emf";
    writeBinary(png, tinyPng());
    writeBinary(emf, tinyEmf());

    WStr error;
    EXPECT_TRUE(createXlsxFile(pathW(book.file), u"Plan", error)) << wstrToUtf8(error);
    XlsxPatchWriter w;
    EXPECT_TRUE(w.open(pathW(book.file))) << wstrToUtf8(w.lastError());
    EXPECT_TRUE(w.addSheet(u"Stops"));
    EXPECT_TRUE(w.addSheet(u"装箱单"));
    RecordingWriter r(w, book);

    r.select(0);
    r.text(0, 0, u"Load plan");
    r.merge(0, 0, 0, 3);
    EXPECT_TRUE(w.applyNewStyle(0, 0, 0, 2, 1, true, 14));
    const WStr headers[] = {u"Article", u"Qty", u"Weight kg", u"Stackable"};
    for (int32_t c = 0; c < 4; ++c) r.text(2, c, headers[c]);
    struct Line {
        WStr article;
        double qty, weight;
        bool stackable;
    };
    const Line lines[] = {{u"Sofa", 2, 45.5, true}, {u"Chair", 8, 7.25, false}, {u"Table", 1, 30, true}};
    for (int32_t i = 0; i < 3; ++i) {
        r.text(3 + i, 0, lines[i].article);
        r.number(3 + i, 1, lines[i].qty);
        r.number(3 + i, 2, lines[i].weight);
        r.flag(3 + i, 3, lines[i].stackable);
    }
    // Before this, rows 3 to 5 hold Sofa, Chair and Table. Two rows go in at 4 and Lamp fills row
    // 4, then deleting row 5 leaves Sofa 3, Lamp 4, Chair 5 and Table 6, the order of finalLines.
    w.insertRows(4, 5);  // Chair and Table move to rows 6 and 7
    r.text(4, 0, u"Lamp");
    r.number(4, 1, 3);
    r.number(4, 2, 1.5);
    r.flag(4, 3, false);
    w.deleteRow(5);  // the empty inserted row: Chair and Table to rows 5 and 6
    r.text(8, 0, u"Total");
    r.merge(8, 9, 0, 1);
    // 2 × 45.5 + 3 × 1.5 + 8 × 7.25 + 30 = 91 + 4.5 + 58 + 30 = 183.5, the total checked at row 8.
    r.number(8, 2, 2 * 45.5 + 3 * 1.5 + 8 * 7.25 + 30);
    EXPECT_TRUE(w.applyNewStyle(8, 2, 2, 3, kExlUnset, false, 0));
    EXPECT_TRUE(w.centerCell(2, 1));
    w.setColumnWidth(0, 18.5);
    w.setRowHeight(0, 28);
    w.fitToPage(1, 0);
    w.setLandscape(true);
    w.setMargins(0.5, 0.5, 0.6, 0.6);
    w.addRowBreak(7);
    // Layout in openpyxl's terms: row 0 is row "1", column 0 is "A", and the break 7 matches
    // addRowBreak(7).
    book.layout = {{"sheet", "Plan"},
                   {"columnWidths", {{"A", 18.5}}},
                   {"rowHeights", {{"1", 28}}},
                   {"orientation", "landscape"},
                   {"fitToPage", true},
                   {"fitToWidth", 1},
                   {"fitToHeight", 0},
                   {"margins", {{"left", 0.5}, {"right", 0.5}, {"top", 0.6}, {"bottom", 0.6}}},
                   {"rowBreaks", {7}}};
    // Sheet 0 gets a scaled png and an exact-size emf in drawing1. The png on sheet 1 below is the
    // second png, image2.png, in drawing2.
    EXPECT_TRUE(w.insertPicture(0, 5, pathW(png), 0.35, 1.0)) << wstrToUtf8(w.lastError());
    EXPECT_TRUE(w.insertPictureMm(12, 0, pathW(emf), 20, 20)) << wstrToUtf8(w.lastError());

    // Expectations are recorded after every edit, at the positions the rows ended on.
    r.expectText(0, 0, u"Load plan");
    for (int32_t c = 0; c < 4; ++c) r.expectText(2, c, headers[c]);
    const Line finalLines[] = {lines[0], {u"Lamp", 3, 1.5, false}, lines[1], lines[2]};
    for (int32_t i = 0; i < 4; ++i) {
        r.expectText(3 + i, 0, finalLines[i].article);
        r.expectNumber(3 + i, 1, finalLines[i].qty);
        r.expectNumber(3 + i, 2, finalLines[i].weight);
        r.expectBool(3 + i, 3, finalLines[i].stackable);
    }
    r.expectText(8, 0, u"Total");
    r.expectNumber(8, 2, 183.5);
    r.expectMerge(0, 0, 0, 3);
    r.expectMerge(8, 9, 0, 1);

    r.select(1);
    r.text(0, 0, u"Stop");
    r.text(0, 1, u"City");
    r.number(1, 0, 1);
    r.text(1, 1, u"Hamburg");
    r.number(2, 0, 2);
    r.text(2, 1, u"Rotterdam");
    r.merge(4, 4, 0, 2);
    EXPECT_TRUE(w.insertPictureMm(5, 5, pathW(png), 35, 35)) << wstrToUtf8(w.lastError());
    r.expectText(0, 0, u"Stop");
    r.expectText(0, 1, u"City");
    r.expectNumber(1, 0, 1);
    r.expectText(1, 1, u"Hamburg");
    r.expectNumber(2, 0, 2);
    r.expectText(2, 1, u"Rotterdam");
    r.expectMerge(4, 4, 0, 2);

    r.select(2);
    r.text(0, 0, u"中文文本");
    r.flag(1, 1, true);
    r.expectText(0, 0, u"中文文本");
    r.expectBool(1, 1, true);

    EXPECT_TRUE(w.save(pathW(book.file))) << wstrToUtf8(w.lastError());
    return book;
}

// The template workbook with its first sheet edited.
ExpectedBook writePatchedTemplate(const std::filesystem::path& folder) {
    ExpectedBook book;
    book.file = folder / "patched.xlsx";
    book.sheets = {u"Plan", u"Cartons"};
    const auto source = folder / "template.xlsx";
    writePackage(source, templateParts());
    const auto png = folder / "qr.png";
    writeBinary(png, tinyPng());

    XlsxPatchWriter w;
    EXPECT_TRUE(w.open(pathW(source)));
    RecordingWriter r(w, book);
    r.select(0);
    r.text(1, 0, u"Inserted");
    r.number(2, 1, 17);
    // The cleared cell is not recorded. PatchedTemplateKeepsEveryPartItDidNotTouch checks that it
    // reads back empty.
    w.clearCell(4, 1);
    EXPECT_TRUE(w.applyNewStyle(1, 0, 0, 1, kExlUnset, true, 0));
    EXPECT_TRUE(w.insertPictureMm(6, 0, pathW(png), 20, 20));
    EXPECT_TRUE(w.save(pathW(book.file))) << wstrToUtf8(w.lastError());

    // Carton, 5, Sofa and the A1:B1 merge come from the template, so they check that the
    // template's own content survives the edits.
    r.expectText(0, 0, u"Carton");
    r.expectText(1, 0, u"Inserted");
    r.expectNumber(2, 0, 5);
    r.expectNumber(2, 1, 17);
    r.expectText(2, 3, u"Sofa");
    r.expectMerge(0, 0, 0, 1);
    return book;
}

// Reads the book through the native reader. It checks sheet names, then every recorded cell on
// each sheet; numbers must match exactly, not within a tolerance.
void expectReadBack(const ExpectedBook& book) {
    const XlsxProbeBook probe = probeXlsxBook(book.file);
    ASSERT_TRUE(probe.ok) << wstrToUtf8(probe.error);
    EXPECT_EQ(probe.sheetNames, book.sheets);
    for (int32_t s = 0; s < static_cast<int32_t>(book.sheets.size()); ++s) {
        const XlsxProbeSheet sheet = probeXlsxSheet(book.file, s);
        ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
        for (const ExpectedCell& e : book.cells) {
            if (e.sheet != s) continue;
            const XlsxProbeCell cell = sheet.cell(e.row, e.col);
            const std::string where = wstrToUtf8(book.sheets[s]) + "!" + cellRef(e.row, e.col);
            EXPECT_FALSE(cell.empty) << where;
            switch (e.kind) {
                case ExpectedCell::Text: EXPECT_EQ(cell.text, e.text) << where; break;
                case ExpectedCell::Number:
                    EXPECT_TRUE(cell.isNumber) << where;
                    EXPECT_EQ(cell.number, e.number) << where;
                    break;
                case ExpectedCell::Bool:
                    EXPECT_TRUE(cell.isBool) << where;
                    EXPECT_EQ(cell.boolValue, e.flag) << where;
                    break;
            }
        }
        std::vector<XlsxMerge> merges;
        for (const auto& [sheetIndex, m] : book.merges) {
            if (sheetIndex == s) merges.push_back(m);
        }
        // The merges must come back in the same order they were recorded for that sheet.
        EXPECT_EQ(sheet.merges, merges) << wstrToUtf8(book.sheets[s]);
    }
}

using XlsxWriterRoundTrip = XlsxWriterTest;

TEST_F(XlsxWriterRoundTrip, NewWorkbookReadsBackAsWritten) {
    const ExpectedBook book = writeFullWorkbook(folder.path());
    expectReadBack(book);

    const PackageParts parts = readPackage(book.file);
    for (const char* part : {"xl/media/image1.png", "xl/media/image1.emf", "xl/media/image2.png",
                             "xl/drawings/drawing1.xml", "xl/drawings/drawing2.xml"}) {
        EXPECT_TRUE(parts.has(part)) << part;
    }
    const pugi::xml_document drawing = parts.xml("xl/drawings/drawing1.xml");
    EXPECT_EQ(count(drawing, "/xdr:wsDr/xdr:twoCellAnchor"), 1u);
    EXPECT_EQ(count(drawing, "/xdr:wsDr/xdr:oneCellAnchor"), 1u);
    const pugi::xml_document plan = parts.xml("xl/worksheets/sheet1.xml");
    EXPECT_EQ(valueAt(plan, "//cols/col/@width"), "18.5");
    EXPECT_EQ(valueAt(plan, "//row[@r='1']/@ht"), "28");
    EXPECT_EQ(valueAt(plan, "//pageSetup/@orientation"), "landscape");
    EXPECT_EQ(valueAt(plan, "//pageSetup/@fitToWidth"), "1");
    // 0.6 is written with 17 significant digits, which reads back as the same double.
    EXPECT_EQ(valueAt(plan, "//pageMargins/@top"), "0.59999999999999998");
    EXPECT_EQ(valueAt(plan, "//rowBreaks/brk/@id"), "7");
    // The last value sits in row 8 zero-based (row 9) and column 3 (D). The merge reaching row 10
    // does not widen the dimension.
    EXPECT_EQ(valueAt(plan, "/worksheet/dimension/@ref"), "A1:D9");
    // Every part that names another names one that is there.
    const pugi::xml_document types = parts.xml("[Content_Types].xml");
    for (const std::string& name : parts.order) {
        // For a name with no dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is
        // taken as the extension.
        const size_t dot = name.rfind('.');
        const std::string extension = name.substr(dot + 1);
        const bool typed = types.select_node(("/Types/Override[@PartName='/" + name + "']").c_str()) ||
                           types.select_node(("/Types/Default[@Extension='" + extension + "']").c_str());
        EXPECT_TRUE(typed) << name;
    }
}

TEST_F(XlsxWriterRoundTrip, PatchedTemplateKeepsEveryPartItDidNotTouch) {
    const ExpectedBook book = writePatchedTemplate(folder.path());
    expectReadBack(book);
    const XlsxProbeSheet sheet = probeXlsxSheet(book.file, 0);
    EXPECT_TRUE(sheet.cell(4, 1).empty);

    const ZipPartMap source = templateParts();
    const PackageParts parts = readPackage(book.file);
    // These parts are edited by the patch; every other source part must come out unchanged.
    const std::set<std::string> touched = {"xl/worksheets/sheet1.xml", "xl/styles.xml", "[Content_Types].xml"};
    for (const auto& [name, text] : source) {
        if (touched.count(name) == 0) {
            EXPECT_EQ(parts.text(name), text) << name;
        }
    }
    // The source's parts first, in their order, then the new ones.
    const std::vector<std::string> expectedOrder = {
        "[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "xl/_rels/workbook.xml.rels",
        "xl/sharedStrings.xml", "xl/styles.xml", "xl/theme/theme1.xml", "xl/workbook.xml",
        "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/drawings/_rels/drawing1.xml.rels",
        "xl/drawings/drawing1.xml", "xl/worksheets/_rels/sheet1.xml.rels", "xl/media/image1.png"};
    EXPECT_EQ(parts.order, expectedOrder);
}

// Writes the workbooks above into the folder named by VUZI_XLSX_CHECK_DIR,
// with expected.json describing what a reader must find; the openpyxl check
// runs this test and reads them.
TEST(XlsxWriterInterop, WritesWorkbooksForTheOpenpyxlCheck) {
    const char* dir = std::getenv("VUZI_XLSX_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "VUZI_XLSX_CHECK_DIR is not set";
    const std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder);
    nlohmann::json books = nlohmann::json::array();
    // Both books are written into the check folder; EXPECT failures inside the two writers report
    // under this test.
    for (const ExpectedBook& book : {writeFullWorkbook(folder), writePatchedTemplate(folder)}) {
        nlohmann::json b;
        b["file"] = book.file.filename().string();
        b["sheets"] = nlohmann::json::array();
        for (const WStr& name : book.sheets) b["sheets"].push_back(wstrToUtf8(name));
        b["cells"] = nlohmann::json::array();
        for (const ExpectedCell& e : book.cells) {
            // Sheets are named, not indexed, and cells use A1 references, so the check can look
            // them up directly.
            nlohmann::json c = {{"sheet", wstrToUtf8(book.sheets[e.sheet])}, {"ref", cellRef(e.row, e.col)}};
            switch (e.kind) {
                case ExpectedCell::Text: c["text"] = wstrToUtf8(e.text); break;
                case ExpectedCell::Number: c["number"] = e.number; break;
                case ExpectedCell::Bool: c["bool"] = e.flag; break;
            }
            b["cells"].push_back(c);
        }
        b["merges"] = nlohmann::json::array();
        for (const auto& [sheet, m] : book.merges) {
            b["merges"].push_back({{"sheet", wstrToUtf8(book.sheets[sheet])},
                                   {"ref", rangeRefAlways(m.firstRow, m.lastRow, m.firstCol, m.lastCol)}});
        }
        if (!book.layout.is_null()) b["layout"] = book.layout;
        books.push_back(b);
    }
    // One JSON array with an object per book; layout appears only for the book that set one.
    std::ofstream(folder / "expected.json") << books.dump(2);
}

}  // namespace
