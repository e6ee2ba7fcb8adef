// The patch writer's cell formats and page layout.
#include <gtest/gtest.h>

#include <limits>

#include "workbook/exl_ref.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "xlsx_writer_fixture.h"

namespace {

// Part path of the first sheet, both in the template and in the new workbooks these tests open at
// sheet 0.
constexpr const char* kSheet = "xl/worksheets/sheet1.xml";

using XlsxWriterFormatsTest = XlsxWriterTest;

// Arguments run row, column, number format, horizontal, vertical, border, font size, with rows and
// columns from 0. The same seven values on three cells across two sheets give one new format: the
// new book has only format 0, so the count becomes 2 and each cell gets s=1, sharing one added
// font and one added border.
TEST_F(XlsxWriterFormatsTest, NewFormatIsAddedOnceForEqualProperties) {
    openAt(newBook(), 0);
    ASSERT_TRUE(writer.addSheet(u"Two"));
    ASSERT_TRUE(writer.applyNewStyle(0, 0, 14, 2, 1, true, 12));
    // Row 5, column 3 is D6.
    ASSERT_TRUE(writer.applyNewStyle(5, 3, 14, 2, 1, true, 12));
    ASSERT_TRUE(writer.selectSheet(1));
    // Sheet index 1, row 2, column 2 is C3 in sheet2.xml.
    ASSERT_TRUE(writer.applyNewStyle(2, 2, 14, 2, 1, true, 12));
    const PackageParts parts = saveAndRead();
    const pugi::xml_document styles = parts.xml("xl/styles.xml");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/@count"), "2");
    EXPECT_EQ(valueAt(styles, "/styleSheet/fonts/@count"), "2");
    EXPECT_EQ(valueAt(styles, "/styleSheet/borders/@count"), "2");
    const pugi::xml_node xf = styles.select_node("/styleSheet/cellXfs/xf[2]").node();
    std::string attributes;
    // Names and values are joined in document order, so the expected string also fixes the order
    // in which the writer emits the attributes.
    for (pugi::xml_attribute a : xf.attributes()) attributes += std::string(a.name()) + "=" + a.value() + " ";
    EXPECT_EQ(attributes,
              "numFmtId=14 fontId=1 fillId=0 borderId=1 xfId=0 applyNumberFormat=1 applyFont=1 applyBorder=1 "
              "applyAlignment=1 ");
    // Horizontal 2 and vertical 1 both come out as center.
    EXPECT_STREQ(xf.child("alignment").attribute("horizontal").value(), "center");
    EXPECT_STREQ(xf.child("alignment").attribute("vertical").value(), "center");
    EXPECT_EQ(valueAt(styles, "/styleSheet/fonts/font[2]/sz/@val"), "12");
    // The new border has all five sides, in schema order.
    EXPECT_EQ(childNames(styles.select_node("/styleSheet/borders/border[2]").node()), "left,right,top,bottom,diagonal");
    EXPECT_EQ(valueAt(styles, "/styleSheet/borders/border[2]/right/@style"), "thin");

    EXPECT_EQ(valueAt(parts.xml(kSheet), "//c[@r='A1']/@s"), "1");
    EXPECT_EQ(valueAt(parts.xml(kSheet), "//c[@r='D6']/@s"), "1");
    EXPECT_EQ(valueAt(parts.xml("xl/worksheets/sheet2.xml"), "//c[@r='C3']/@s"), "1");
}

// Every key after the first differs from the first in exactly one field.
TEST_F(XlsxWriterFormatsTest, FormatsDifferingInOnePropertyAreDistinct) {
    const struct {
        int32_t numFmt, horizontal, vertical;
        bool border;
        int32_t fontSize;
    } keys[] = {
        {0, 1, kExlUnset, false, 0}, {14, 1, kExlUnset, false, 0}, {0, 3, kExlUnset, false, 0},
        {0, 1, 2, false, 0},         {0, 1, kExlUnset, true, 0},  {0, 1, kExlUnset, false, 9},
    };
    openAt(newBook(), 0);
    int32_t row = 0;
    for (const auto& k : keys) {
        // Key i goes to row i, column 0, which is cell A(i+1).
        ASSERT_TRUE(writer.applyNewStyle(row++, 0, k.numFmt, k.horizontal, k.vertical, k.border, k.fontSize));
    }
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    // Cell A r should hold format r: the six keys become formats 1 to 6 in order, after the new
    // book's format 0.
    for (int32_t r = 1; r <= row; ++r) {
        const std::string xpath = "//c[@r='A" + std::to_string(r) + "']/@s";
        EXPECT_EQ(valueAt(sheet, xpath.c_str()), std::to_string(r));
    }
    const pugi::xml_document styles = parts.xml("xl/styles.xml");
    // No alignment at all: no applyAlignment, no alignment element.
    EXPECT_EQ(count(styles, "/styleSheet/cellXfs/xf[2]/alignment/@vertical"), 0u);
    // XPath positions start at 1, so xf[2] is format 1, the first key: its horizontal 1 comes out
    // as left, and its unset vertical writes no attribute.
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[2]/alignment/@horizontal"), "left");
}

// A new aligned format equal to one the style sheet holds is that one, so
// centring a cell twice, or a thousand cells, adds one format, and a large
// sheet never runs the workbook past its format limit.
TEST_F(XlsxWriterFormatsTest, CenteringReusesAnEqualFormat) {
    // The template has formats 0 to 3, so new ones start at 4. The expected total of 7 is 4 plus
    // one centred copy of format 0, one centred copy of format 1, and one right-top copy of format
    // 3.
    openAt(templateBook(), 0);
    ASSERT_TRUE(writer.centerCell(9, 0));  // a new cell, format 0
    ASSERT_TRUE(writer.centerCell(9, 0));  // its format already centred
    // A thousand new cells, A11 to A1010, each get a number and are centred, and all land on
    // format 4.
    for (int32_t r = 10; r < 1010; ++r) {
        writer.setNumber(r, 0, r);
        ASSERT_TRUE(writer.centerCell(r, 0));
    }
    // D3 has format 1, so its centred copy becomes format 5 and keeps borderId 1.
    ASSERT_TRUE(writer.centerCell(2, 3));  // D3, format 1 (border)
    // Row 11, column 1 is B12; base format 3 with horizontal 3 and vertical 0 gives right and top,
    // as the checks below show.
    ASSERT_TRUE(writer.applyAlignedStyle(11, 1, 3, 3, 0));
    const PackageParts parts = saveAndRead();
    const pugi::xml_document styles = parts.xml("xl/styles.xml");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/@count"), "7");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[5]/@applyAlignment"), "1");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[5]/alignment/@horizontal"), "center");
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[6]/@borderId"), "1");
    // A copy keeps what its base had (here wrapText) and adds the alignment.
    const pugi::xml_node aligned = styles.select_node("/styleSheet/cellXfs/xf[7]").node();
    EXPECT_STREQ(aligned.attribute("borderId").value(), "2");
    EXPECT_STREQ(aligned.child("alignment").attribute("wrapText").value(), "1");
    EXPECT_STREQ(aligned.child("alignment").attribute("horizontal").value(), "right");
    EXPECT_STREQ(aligned.child("alignment").attribute("vertical").value(), "top");

    const pugi::xml_document sheet = parts.xml(kSheet);
    // A10 was centred first, from format 0; A1000 reuses the same format 4.
    EXPECT_EQ(valueAt(sheet, "//c[@r='A10']/@s"), "4");
    EXPECT_EQ(valueAt(sheet, "//c[@r='A1000']/@s"), "4");
    EXPECT_EQ(valueAt(sheet, "//c[@r='D3']/@s"), "5");
    EXPECT_EQ(valueAt(sheet, "//c[@r='B12']/@s"), "6");
}

TEST_F(XlsxWriterFormatsTest, StyleOnAMergeAnchorCoversTheMerge) {
    openAt(newBook(), 0);
    // merge takes first row, last row, first column and last column, all from 0.
    writer.merge(0, 1, 0, 2);  // A1:C2
    writer.merge(4, 6, 0, 0);  // A5:A7, one column
    ASSERT_TRUE(writer.applyNewStyle(0, 0, 0, 2, kExlUnset, true, 0));
    ASSERT_TRUE(writer.applyNewStyle(4, 0, 0, 2, kExlUnset, true, 0));
    const PackageParts parts = saveAndRead();
    const pugi::xml_document sheet = parts.xml(kSheet);
    // Every cell of the two-dimensional merge carries format 2, not only the anchor.
    for (const char* ref : {"A1", "B1", "C1", "A2", "B2", "C2"}) {
        EXPECT_EQ(valueAt(sheet, ("//c[@r='" + std::string(ref) + "']/@s").c_str()), "2") << ref;
    }
    // The one-column merge gets format 1 on its anchor alone, and A6 is not written at all.
    EXPECT_EQ(valueAt(sheet, "//c[@r='A5']/@s"), "1");
    EXPECT_EQ(count(sheet, "//c[@r='A6']"), 0u);
    const pugi::xml_document styles = parts.xml("xl/styles.xml");
    // xf[3] is format 2; its border 2 has a thin left side and no right side.
    EXPECT_EQ(valueAt(styles, "/styleSheet/cellXfs/xf[3]/@borderId"), "2");
    EXPECT_EQ(count(styles, "/styleSheet/borders/border[3]/right/@style"), 0u);
    EXPECT_EQ(valueAt(styles, "/styleSheet/borders/border[3]/left/@style"), "thin");
}

// Of two merges with the same first cell, the first in the file decides what
// a format there covers; once a cleared cell has taken it away, the other
// one does, also after rows were inserted above.
TEST_F(XlsxWriterFormatsTest, StyleOnAnAnchorFollowsTheFirstMergeLeftThere) {
    openAt(newBook(), 0);
    writer.merge(0, 1, 0, 2);  // A1:C2
    writer.merge(0, 0, 0, 1);  // A1:B1, in the first
    // Saving and reopening makes both merges part of the file, with A1:C2 first in it.
    ASSERT_TRUE(writer.save(pathW(folder / "merged.xlsx")));
    openAt(folder / "merged.xlsx", 0);  // both now came with the file
    const auto styleOf = [](const pugi::xml_document& sheet, const char* ref) {
        return valueAt(sheet, ("//c[@r='" + std::string(ref) + "']/@s").c_str());
    };
    ASSERT_TRUE(writer.applyNewStyle(0, 0, 0, 2, kExlUnset, true, 0));
    pugi::xml_document sheet = saveAndRead("first.xlsx").xml(kSheet);
    // Whatever format A1 got, all six cells of A1:C2 must share it.
    const std::string covered = styleOf(sheet, "A1");
    ASSERT_NE(covered, "");
    for (const char* ref : {"B1", "C1", "A2", "B2", "C2"}) EXPECT_EQ(styleOf(sheet, ref), covered) << ref;

    writer.clearCell(1, 2);  // C2: A1:C2 goes, A1:B1 stays
    // The checks below place the remaining merge at A3:B3, so former rows 1 and 2 become rows 3
    // and 4: C1, A2 and B2 are now C3, A4 and B4.
    writer.insertRows(0, 1);  // A3:B3 now
    // Row 2, column 0 is the anchor A3. With only A3:B3 left, the date format covers A3 and B3,
    // and the three former cells of A1:C2 keep the earlier format.
    ASSERT_TRUE(writer.applyNewStyle(2, 0, 14, 1, kExlUnset, false, 0));
    sheet = saveAndRead("second.xlsx").xml(kSheet);
    EXPECT_EQ(count(sheet, "//mergeCell"), 1u);
    EXPECT_EQ(valueAt(sheet, "//mergeCell/@ref"), "A3:B3");
    const std::string dated = styleOf(sheet, "A3");
    EXPECT_NE(dated, covered);
    EXPECT_EQ(styleOf(sheet, "B3"), dated);
    for (const char* ref : {"C3", "A4", "B4"}) EXPECT_EQ(styleOf(sheet, ref), covered) << ref;
}

TEST_F(XlsxWriterFormatsTest, FailedFormatLeavesStylesAndCellAlone) {
    ZipPartMap parts = templateParts();
    const std::string styles = writer_fixture::kStyles;
    const size_t fills = styles.find("<fills");
    // Cuts out the whole fills collection; 8 is the length of "</fills>", so the cut runs from
    // "<fills" up to and including the closing tag.
    parts["xl/styles.xml"] = styles.substr(0, fills) + styles.substr(styles.find("</fills>") + 8);
    const auto source = folder / "no_fills.xlsx";
    writePackage(source, parts);
    openAt(source, 0);
    // Row 2, column 3 is D3 of the template.
    EXPECT_FALSE(writer.applyNewStyle(2, 3, 0, 2, 1, false, 0));
    EXPECT_EQ(writer.lastError(), u"styles.xml missing required style collections");
    // The template has formats 0 to 3, so both 99 and -1 lie outside that range.
    EXPECT_FALSE(writer.applyAlignedStyle(2, 3, 99, 2, 1));
    EXPECT_EQ(writer.lastError(), u"cell style index out of range: 99");
    EXPECT_FALSE(writer.applyAlignedStyle(2, 3, -1, 2, 1));
    EXPECT_EQ(writer.lastError(), u"cell style index out of range: -1");
    // The writer goes on.
    ASSERT_TRUE(writer.centerCell(2, 3));
    writer.setText(2, 4, u"next");
    const PackageParts out = saveAndRead();
    const pugi::xml_document sheet = out.xml(kSheet);
    // The failed calls added nothing: centring D3 (format 1) creates format 4, and the count
    // becomes 5, one more than the template's 4.
    EXPECT_EQ(valueAt(sheet, "//c[@r='D3']/@s"), "4");
    EXPECT_EQ(valueAt(out.xml("xl/styles.xml"), "/styleSheet/cellXfs/@count"), "5");
    // The text is stored in the cell as an inline string under is/t.
    EXPECT_EQ(valueAt(sheet, "//c[@r='E3']/is/t"), "next");
}

TEST_F(XlsxWriterFormatsTest, ColumnWidths) {
    openAt(newBook(), 0);
    writer.setColumnWidth(0, 12.5);
    pugi::xml_document sheet = saveAndRead("one.xlsx").xml(kSheet);
    // A new cols element goes between sheetFormatPr and sheetData.
    EXPECT_EQ(childNames(sheet.child("worksheet")), "dimension,sheetViews,sheetFormatPr,cols,sheetData,pageMargins");
    const pugi::xml_node col = sheet.select_node("//cols/col").node();
    std::string attributes;
    for (pugi::xml_attribute a : col.attributes()) attributes += std::string(a.name()) + "=" + a.value() + " ";
    EXPECT_EQ(attributes, "min=1 max=1 width=12.5 customWidth=1 ");
    // A second width for column 0 replaces the first, and the NaN and negative widths for column 1
    // add nothing, so one col remains.
    writer.setColumnWidth(0, 20);
    writer.setColumnWidth(1, std::numeric_limits<double>::quiet_NaN());
    writer.setColumnWidth(1, -3);
    sheet = saveAndRead("two.xlsx").xml(kSheet);
    EXPECT_EQ(count(sheet, "//cols/col"), 1u);
    EXPECT_EQ(valueAt(sheet, "//cols/col/@width"), "20");
}

TEST_F(XlsxWriterFormatsTest, ColumnWidthSplitsARangeSoColumnsNeverOverlap) {
    openAt(templateBook(), 0);  // one col over columns 1 to 4, width 10
    // Indexes are from 0: 2 is column 3, inside the template's 1-4 range, while 6 and 4 are
    // columns 7 and 5, outside it, and 0 is column 1.
    writer.setColumnWidth(2, 30);
    writer.setColumnWidth(6, 8);
    writer.setColumnWidth(4, 9);
    writer.setColumnWidth(0, 11);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    std::string cols;
    for (pugi::xpath_node c : sheet.select_nodes("//cols/col")) {
        cols += std::string(c.node().attribute("min").value()) + "-" + c.node().attribute("max").value() + ":" +
                c.node().attribute("width").value() + " ";
    }
    // The range is split so each set column stands alone, the untouched columns keep width 10, and
    // the cols come out sorted by min.
    EXPECT_EQ(cols, "1-1:11 2-2:10 3-3:30 4-4:10 5-5:9 7-7:8 ");
}

TEST_F(XlsxWriterFormatsTest, RowHeightAndHiddenRows) {
    openAt(templateBook(), 0);
    // Row index 1 is row 2, which the template lacks, so a row element is created for it.
    writer.setRowHeight(1, 24.75);
    writer.setRowHidden(4, true);
    // Unhiding row 3 still writes hidden="0" rather than leaving the attribute out.
    writer.setRowHidden(2, false);
    // A negative row and an infinite height are ignored: row 4 is never created, and row 3 keeps
    // its height of 20.
    writer.setRowHeight(-1, 10);
    writer.setRowHeight(3, std::numeric_limits<double>::infinity());
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    EXPECT_EQ(valueAt(sheet, "//row[@r='2']/@ht"), "24.75");
    EXPECT_EQ(valueAt(sheet, "//row[@r='2']/@customHeight"), "1");
    EXPECT_EQ(valueAt(sheet, "//row[@r='5']/@hidden"), "1");
    EXPECT_EQ(valueAt(sheet, "//row[@r='3']/@hidden"), "0");
    EXPECT_EQ(valueAt(sheet, "//row[@r='3']/@ht"), "20");
    EXPECT_EQ(count(sheet, "//row[@r='4']"), 0u);
}

TEST_F(XlsxWriterFormatsTest, PageLayout) {
    openAt(templateBook(), 0);
    // Sets fitToWidth 1 and fitToHeight 0, and the template's scale of 90 is removed.
    writer.fitToPage(1, 0);
    writer.setLandscape(true);
    // Per the checks, the first, second and fourth values land in left, right and bottom.
    writer.setMargins(0.7, 0.25, 0.5, 1);
    // Margins a page cannot have and negative break ids change nothing.
    writer.setMargins(-1, 0.25, 0.5, 1);
    writer.setMargins(0.7, std::numeric_limits<double>::quiet_NaN(), 0.5, 1);
    writer.addRowBreak(30);
    writer.addRowBreak(30);
    // Break 3 is already in the template, 30 is asked for twice, and -1 is ignored, so only one
    // break is added, after the existing one.
    writer.addRowBreak(3);
    writer.addRowBreak(-1);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    const pugi::xml_node ws = sheet.child("worksheet");
    // sheetPr, which holds pageSetUpPr for fitToPage, must be the worksheet's first child.
    EXPECT_STREQ(ws.first_child().name(), "sheetPr");
    EXPECT_EQ(valueAt(sheet, "/worksheet/sheetPr/pageSetUpPr/@fitToPage"), "1");
    EXPECT_EQ(count(sheet, "/worksheet/pageSetup/@scale"), 0u);
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageSetup/@fitToWidth"), "1");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageSetup/@fitToHeight"), "0");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageSetup/@orientation"), "landscape");
    // A margin the writer sets is written with 17 significant digits, so 0.7 reads back as
    // 0.69999999999999996, while the untouched header keeps the template's "0.3".
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageMargins/@left"), "0.69999999999999996");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageMargins/@right"), "0.25");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageMargins/@bottom"), "1");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageMargins/@header"), "0.3");
    EXPECT_EQ(count(sheet, "//rowBreaks/brk"), 2u);
    EXPECT_EQ(valueAt(sheet, "//rowBreaks/@count"), "2");
    EXPECT_EQ(valueAt(sheet, "//rowBreaks/@manualBreakCount"), "2");
    EXPECT_EQ(valueAt(sheet, "//rowBreaks/brk[2]/@id"), "30");
    EXPECT_EQ(valueAt(sheet, "//rowBreaks/brk[2]/@max"), "16383");
}

TEST_F(XlsxWriterFormatsTest, PageElementsAreMadeInSchemaOrder) {
    ZipPartMap parts = templateParts();
    // A sheet with no sheetPr, no dimension and no page elements, with hyperlinks and tableParts
    // on either side of where the page elements belong.
    parts[kSheet] =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/><hyperlinks/><tableParts count="0"/></worksheet>)";
    const auto source = folder / "bare.xlsx";
    writePackage(source, parts);
    openAt(source, 0);
    writer.addRowBreak(5);
    writer.setLandscape(false);
    writer.fitToPage(2, 3);
    const pugi::xml_document sheet = saveAndRead().xml(kSheet);
    // The writer adds dimension as well, and creates pageMargins, whose footer defaults to 0.3.
    EXPECT_EQ(childNames(sheet.child("worksheet")),
              "sheetPr,dimension,sheetData,hyperlinks,pageMargins,pageSetup,rowBreaks,tableParts");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageMargins/@footer"), "0.3");
    EXPECT_EQ(valueAt(sheet, "/worksheet/pageSetup/@orientation"), "portrait");
}

}  // namespace
