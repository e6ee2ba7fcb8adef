#include "workbook/xlsx/xlsx_probe.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

XlsxProbeCell styled(int32_t style) {
    XlsxProbeCell c;
    c.style = style;
    return c;
}

std::vector<std::pair<int32_t, int32_t>> places(const XlsxProbeSheet& sheet) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& [key, cell] : sheet.cells) {
        out.emplace_back(XlsxProbeSheet::keyRow(key), XlsxProbeSheet::keyCol(key));
    }
    return out;
}

TEST(XlsxProbeSheet, AbsentCellsReadAsTheDefault) {
    XlsxProbeSheet sheet;
    const XlsxProbeCell c = sheet.cell(3, 4);
    EXPECT_TRUE(c.empty);
    EXPECT_FALSE(c.isNumber || c.isBool || c.boolValue);
    EXPECT_EQ(c.number, 0);
    EXPECT_EQ(c.style, 0);
    EXPECT_TRUE(c.text.empty());
    EXPECT_TRUE(sheet.cells.empty());
}

TEST(XlsxProbeSheet, ValueSettersKeepTheStyle) {
    XlsxProbeSheet sheet;
    sheet.setCell(0, 0, styled(9));
    sheet.setNumber(0, 0, 3);
    XlsxProbeCell c = sheet.cell(0, 0);
    EXPECT_EQ(c.style, 9);
    EXPECT_TRUE(c.isNumber);
    EXPECT_FALSE(c.empty);
    EXPECT_EQ(c.number, 3);
    EXPECT_EQ(c.text, u"3.00");

    sheet.setNumber(0, 0, -0.996);
    EXPECT_EQ(sheet.cell(0, 0).text, u"-1.00");

    sheet.setBool(0, 0, true);
    c = sheet.cell(0, 0);
    EXPECT_EQ(c.style, 9);
    EXPECT_TRUE(c.isBool && c.boolValue && !c.isNumber);
    EXPECT_EQ(c.number, 0);
    EXPECT_EQ(c.text, u"TRUE");
    sheet.setBool(0, 0, false);
    EXPECT_EQ(sheet.cell(0, 0).text, u"FALSE");

    sheet.setNumberText(0, 0, u" 12.5kg");
    c = sheet.cell(0, 0);
    EXPECT_TRUE(c.isNumber && !c.isBool && !c.boolValue);
    EXPECT_EQ(c.number, 12.5);
    EXPECT_EQ(c.text, u" 12.5kg");
    sheet.setNumberText(0, 0, u"n/a");
    EXPECT_EQ(sheet.cell(0, 0).number, 0);

    sheet.setText(0, 0, u"oak");
    c = sheet.cell(0, 0);
    EXPECT_FALSE(c.empty || c.isNumber);
    EXPECT_EQ(c.text, u"oak");
    EXPECT_EQ(c.style, 9);
    sheet.setText(0, 0, u"");
    EXPECT_TRUE(sheet.cell(0, 0).empty);

    sheet.setText(5, 5, u"new");  // a new cell starts from the default one
    EXPECT_EQ(sheet.cell(5, 5).style, 0);
}

TEST(XlsxProbeSheet, ClearingKeepsStylesAndAbsentCells) {
    XlsxProbeSheet sheet;
    sheet.setCell(1, 1, styled(4));
    sheet.setNumber(1, 1, 2);
    sheet.setText(1, 2, u"x");
    sheet.setText(2, 1, u"y");
    sheet.setText(4, 0, u"outside");
    sheet.clearCell(7, 7);
    EXPECT_EQ(sheet.cells.count(XlsxProbeSheet::cellKey(7, 7)), 0u);

    sheet.clearRange(1, 2, 1, 1);
    EXPECT_TRUE(sheet.cell(1, 1).empty);
    EXPECT_EQ(sheet.cell(1, 1).style, 4);
    EXPECT_EQ(sheet.cell(1, 1).number, 0);
    EXPECT_EQ(sheet.cell(1, 2).text, u"x");
    EXPECT_TRUE(sheet.cell(2, 1).empty);
    EXPECT_EQ(sheet.cells.size(), 4u);  // cleared cells stay in the map

    sheet.clearRange(3, 2, 0, 9);  // reversed bounds: nothing
    sheet.clearRange(0, 9, 5, 0);
    EXPECT_EQ(sheet.cell(4, 0).text, u"outside");

    sheet.addMerge(0, 1, 0, 1);
    sheet.clearRange(0, 9, 0, 9);
    EXPECT_EQ(sheet.merges.size(), 1u);  // merges stay
    EXPECT_TRUE(sheet.cell(4, 0).empty);

    sheet.clear();
    EXPECT_TRUE(sheet.cells.empty());
    EXPECT_TRUE(sheet.merges.empty());
}

TEST(XlsxProbeSheet, InsertAndDeleteRowsMoveCellsAndMerges) {
    XlsxProbeSheet sheet;
    sheet.setText(0, 0, u"top");
    sheet.setText(2, 3, u"moves");
    sheet.setText(5, 0, u"low");
    sheet.addMerge(1, 4, 0, 2);   // spans the insertion row
    sheet.addMerge(0, 0, 5, 6);   // above
    sheet.addMerge(2, 3, 8, 9);   // starts at the insertion row

    sheet.insertRows(2, 3);
    EXPECT_EQ(places(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {4, 3}, {7, 0}}));
    EXPECT_EQ(sheet.cell(4, 3).text, u"moves");
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{1, 6, 0, 2}, {0, 0, 5, 6}, {4, 5, 8, 9}}));

    // A merge over the deleted row loses that row rather than going, as the
    // writer shortens it in the file: the loaded sheet and the saved one agree.
    sheet.deleteRow(1);
    EXPECT_EQ(places(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 3}, {6, 0}}));
    EXPECT_EQ(sheet.cell(3, 3).text, u"moves");
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{1, 5, 0, 2}, {0, 0, 5, 6}, {3, 4, 8, 9}}));

    sheet.deleteRow(3);  // drops the row's cell and shortens the merges over it
    EXPECT_EQ(places(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {5, 0}}));
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{1, 4, 0, 2}, {0, 0, 5, 6}, {3, 3, 8, 9}}));

    sheet.deleteRow(3);  // a merge of the deleted row alone goes
    EXPECT_EQ(places(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {4, 0}}));
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{1, 3, 0, 2}, {0, 0, 5, 6}}));

    sheet.insertRows(-1, 3);  // refused
    sheet.insertRows(4, 3);
    EXPECT_EQ(places(sheet), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {4, 0}}));
}

TEST(XlsxProbeSheet, InsertRowsNeverWrapsPastTheLastRow) {
    XlsxProbeSheet sheet;
    const int32_t last = std::numeric_limits<int32_t>::max();
    sheet.setText(last - 1, 0, u"near the end");
    sheet.insertRows(0, 5);
    EXPECT_EQ(sheet.cell(last - 1, 0).text, u"near the end");
    sheet.insertRows(0, 0);
    EXPECT_EQ(sheet.cell(last, 0).text, u"near the end");
}

TEST(XlsxProbeSheet, AddMergeSkipsExactDuplicatesOnly) {
    XlsxProbeSheet sheet;
    sheet.addMerge(0, 1, 0, 1);
    sheet.addMerge(0, 1, 0, 1);
    sheet.addMerge(0, 1, 0, 2);  // overlapping ones are accepted
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{0, 1, 0, 1}, {0, 1, 0, 2}}));
}

}  // namespace
