#include "workbook/xlsx/xlsx_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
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

// The first and every merge of the list holding each cell of a small grid
// (and a margin around it), against a walk over the list: overlapping,
// nested and repeated merges, single cells and one that holds no cell.
TEST(XlsxMergeLookup, AnswersAsAWalkOverTheList) {
    std::mt19937 random(20260617);
    const auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (const int32_t n : {0, 1, 2, 7, 40, 300}) {
        std::vector<XlsxMerge> merges;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t r = pick(30), c = pick(30);
            // Mostly small ranges, now and then a wide or tall one.
            const int32_t h = pick(8) == 0 ? pick(25) : pick(3), w = pick(8) == 0 ? pick(25) : pick(3);
            merges.push_back({r, r + h, c, c + w});
            if (pick(10) == 0) {
                const XlsxMerge again = merges[static_cast<size_t>(pick(static_cast<int32_t>(merges.size())))];
                merges.push_back(again);
            }
        }
        if (n > 0) merges.insert(merges.begin() + pick(static_cast<int32_t>(merges.size())), XlsxMerge{5, 4, 5, 5});
        const XlsxMergeLookup lookup(merges);
        for (int32_t row = -2; row < 60; ++row) {
            for (int32_t col = -2; col < 60; ++col) {
                std::vector<int32_t> holding;
                for (size_t i = 0; i < merges.size(); ++i) {
                    const XlsxMerge& m = merges[i];
                    if (m.firstRow <= row && row <= m.lastRow && m.firstCol <= col && col <= m.lastCol)
                        holding.push_back(static_cast<int32_t>(i));
                }
                EXPECT_EQ(lookup.firstHolding(row, col), holding.empty() ? -1 : holding.front())
                    << n << " merges, row " << row << ", col " << col;
                std::vector<int32_t> found;
                lookup.allHolding(row, col, found);
                std::sort(found.begin(), found.end());
                EXPECT_EQ(found, holding) << n << " merges, row " << row << ", col " << col;
            }
        }
    }
}

// The merges of the far rows and columns of a sheet.
TEST(XlsxMergeLookup, RangesAtTheEdgesOfTheRowNumbers) {
    const int32_t last = std::numeric_limits<int32_t>::max();
    const XlsxMergeLookup lookup({{last - 1, last, 0, 1}, {0, last, 16383, 16383}});
    EXPECT_EQ(lookup.firstHolding(last, 1), 0);
    EXPECT_EQ(lookup.firstHolding(last, 16383), 1);
    EXPECT_EQ(lookup.firstHolding(last - 2, 0), -1);
    EXPECT_EQ(lookup.firstHolding(0, 16383), 1);
}

// The duplicate test and the lookup follow every change of the list: row
// edits that move merges or make two of them equal, removal, clearing.
TEST(XlsxProbeSheet, MergeChecksFollowEveryChangeOfTheMerges) {
    XlsxProbeSheet sheet;
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    const auto holder = [&](int32_t row, int32_t col) {
        return sheet.findMerge(row, col, r1, r2, c1, c2) ? XlsxMerge{r1, r2, c1, c2} : XlsxMerge{-1, -1, -1, -1};
    };
    sheet.addMerge(2, 3, 0, 1);  // A3:B4
    sheet.addMerge(2, 2, 0, 1);  // A3:B3, inside the first
    EXPECT_EQ(holder(2, 1), (XlsxMerge{2, 3, 0, 1}));
    EXPECT_EQ(holder(3, 0), (XlsxMerge{2, 3, 0, 1}));

    // Deleting row 4 makes the first one A3:B3 too: both stay, and the
    // range is one that is already there.
    sheet.deleteRow(3);
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{2, 2, 0, 1}, {2, 2, 0, 1}}));
    EXPECT_EQ(holder(3, 0), (XlsxMerge{-1, -1, -1, -1}));
    sheet.addMerge(2, 2, 0, 1);
    EXPECT_EQ(sheet.merges.size(), 2u);
    sheet.removeMerges({{2, 2, 0, 1}});
    sheet.addMerge(2, 2, 0, 1);  // one of them is still there
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{2, 2, 0, 1}}));
    sheet.removeMerges({{2, 2, 0, 1}, {7, 7, 7, 7}});
    EXPECT_TRUE(sheet.merges.empty());
    EXPECT_EQ(holder(2, 0), (XlsxMerge{-1, -1, -1, -1}));
    sheet.addMerge(2, 2, 0, 1);
    EXPECT_EQ(holder(2, 0), (XlsxMerge{2, 2, 0, 1}));

    // Two rows inserted above move it to A5:B5: its old range is new again.
    sheet.insertRows(0, 1);
    EXPECT_EQ(holder(2, 0), (XlsxMerge{-1, -1, -1, -1}));
    EXPECT_EQ(holder(4, 1), (XlsxMerge{4, 4, 0, 1}));
    sheet.addMerge(4, 4, 0, 1);
    sheet.addMerge(2, 2, 0, 1);
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{4, 4, 0, 1}, {2, 2, 0, 1}}));
    EXPECT_EQ(holder(2, 1), (XlsxMerge{2, 2, 0, 1}));

    // removeMerges takes, for each one given, the first equal one left.
    sheet.addMerge(9, 9, 0, 3);
    sheet.removeMerges({{9, 9, 0, 3}, {4, 4, 0, 1}, {9, 9, 0, 3}});
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{2, 2, 0, 1}}));
    EXPECT_EQ(holder(9, 2), (XlsxMerge{-1, -1, -1, -1}));

    sheet.clear();
    EXPECT_EQ(holder(2, 1), (XlsxMerge{-1, -1, -1, -1}));
    sheet.addMerge(2, 2, 0, 1);
    EXPECT_EQ(sheet.merges, (std::vector<XlsxMerge>{{2, 2, 0, 1}}));
}

// A copy keeps its own merges and lookup.
TEST(XlsxProbeSheet, ACopyAnswersForItsOwnMerges) {
    XlsxProbeSheet sheet;
    sheet.addMerge(0, 0, 0, 1);
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    ASSERT_TRUE(sheet.findMerge(0, 1, r1, r2, c1, c2));
    XlsxProbeSheet copy = sheet;
    copy.insertRows(0, 0);
    EXPECT_TRUE(sheet.findMerge(0, 1, r1, r2, c1, c2));
    EXPECT_FALSE(copy.findMerge(0, 1, r1, r2, c1, c2));
    EXPECT_TRUE(copy.findMerge(1, 1, r1, r2, c1, c2));
    sheet.addMerge(1, 1, 0, 1);
    EXPECT_EQ(sheet.merges.size(), 2u);
    copy.addMerge(1, 1, 0, 1);  // the copy's own merge
    EXPECT_EQ(copy.merges.size(), 1u);
}

}  // namespace
