// The article sheet's unit columns, both ways, for article_sheet_check.py:
// WritesTheSheet writes furniture articles with our workbook writer
// (ours.xlsx); the check reads it with openpyxl and writes the same sheet
// with openpyxl (openpyxl.xlsx); ReadsTheSheets reads both back through the
// column readers and expects the same articles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/pallet_columns.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl.h"

namespace {

// One article row: sizes in mm, weights in kg as the sheet holds them.
struct SheetArticle {
    // Written to columns 0 and 1 by hand; the unit writer does not write them.
    const char16_t* code;
    const char16_t* name;
    // Pieces per unit; 1 marks a carton row, larger counts a pallet.
    int32_t qty;
    int16_t length, width, height;
    double weightKg, capacityKg;
    // Zero for cartons, which have no pallet base.
    int16_t palletHeight;
    double palletWeightKg;
    // Written to column 10 and expected back as the unit's name.
    const char16_t* split;
};

// Must match ARTICLES in article_sheet_check.py.
const std::vector<SheetArticle>& articles() {
    // Built once on first call and shared by both tests.
    static const std::vector<SheetArticle> rows = {
        {u"10450011", u"三人沙发箱", 1, 2100, 950, 900, 55, 80, 0, 0, u"1"},
        {u"10450028", u"床头柜箱", 1, 550, 450, 500, 12.5, 60, 0, 0, u"1"},
        {u"10450035", u"餐椅箱（两把装）", 1, 1000, 560, 580, 18, 40, 0, 0, u"1"},
        {u"10450042", u"书架箱", 1, 1850, 400, 180, 36, 150, 0, 0, u"1"},
        {u"10450059", u"餐椅整托", 24, 1200, 1000, 2000, 238, 450, 150, 22, u"2"},
        {u"10450066", u"电视柜整托", 12, 1800, 1000, 1500, 325, 800, 150, 25, u"5+2"},
    };
    return rows;
}

// Eleven headers whose positions fix the columns; ReadsTheSheets expects the quantity in column 2
// and the split rule in column 10.
const std::vector<WStr> kHeader = {u"货号",   u"中文简称", u"标托件数", u"标托长", u"标托宽", u"标托高",
                                   u"标托重", u"承重",     u"托盘高",   u"托盘重", u"拆托"};

const char* checkDir() {
    // An unset or empty variable gives nullptr, which makes both tests skip.
    const char* dir = std::getenv("VUZI_ARTICLE_CHECK_DIR");
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

// Joins the folder and file name, then converts from UTF-8.
WStr pathIn(const char* dir, const char* name) { return utf8ToWStr((std::filesystem::path(dir) / name).string()); }

class ArticleSheetInterop : public MastersTest {};

TEST_F(ArticleSheetInterop, WritesTheSheet) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by article_sheet_check.py";
    const WStr path = pathIn(dir, "ours.xlsx");
    ASSERT_TRUE(Exl::createNew(path, u"产品表"));
    Exl sheet(ExlRef(path, 0));
    // Sets the pallet column slots from kHeader before the header row and unit rows are written;
    // only the code, name and split columns are written by hand.
    readSplitPalletColumns(kHeader);
    sheet.setText(0, 0, kHeader[0]);
    sheet.setText(0, 1, kHeader[1]);
    sheet.setText(0, 10, kHeader[10]);
    writePalletHeaderRow(sheet);
    int32_t row = 1;
    for (const SheetArticle& a : articles()) {
        // Kilograms become grams rounded half up: 12.5 kg gives 12500 and 238 kg gives 238000.
        const int32_t je = theEMaster.intern(a.qty, a.height, static_cast<int32_t>(a.weightKg * 1000 + 0.5),
                                             static_cast<int32_t>(a.capacityKg * 1000 + 0.5), a.palletHeight,
                                             static_cast<int32_t>(a.palletWeightKg * 1000 + 0.5),
                                             OrientedFootprint(a.length, a.width, OrientSet{3}), a.split, {});
        sheet.setText(row, 0, a.code);
        sheet.setText(row, 1, a.name);
        theEMaster.at(je).writePalletRow(sheet, row, kUnitMm, false);
        sheet.setText(row, 10, a.split);
        ++row;
    }
    ASSERT_TRUE(sheet.save());
}

TEST_F(ArticleSheetInterop, ReadsTheSheets) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by article_sheet_check.py";
    for (const char* name : {"ours.xlsx", "openpyxl.xlsx"}) {
        // Each workbook is read into empty masters, so the count check at the end covers that
        // workbook alone.
        resetAllMasters();
        const Exl sheet(ExlRef(pathIn(dir, name), 0));
        ASSERT_TRUE(sheet.isOpen()) << name;
        // The slots are taken from the sheet's own header row, not from kHeader.
        readSplitPalletColumns(sheet.getTexts(0, 0));
        EXPECT_EQ(thePalletColumns.qtyCol, 2) << name;
        EXPECT_EQ(thePalletColumns.splitRuleCol, 10) << name;
        int32_t row = 1;
        for (const SheetArticle& a : articles()) {
            const std::string at = std::string(name) + " row " + std::to_string(row);
            EXPECT_EQ(sheet.getText(row, 0), a.code) << at;
            // Reads the row through the slots set from that header.
            const int32_t je = theEMaster.internPalletRow(sheet, row, kUnitMm);
            ASSERT_GE(je, 0) << at;
            const E& e = theEMaster.at(je);
            const Ey& ey = gEEy(e);
            const D& d = gED(e);
            EXPECT_EQ(ey.ncp, a.qty) << at;
            EXPECT_EQ(d.baseLength(), a.length) << at;
            EXPECT_EQ(d.baseWidth(), a.width) << at;
            EXPECT_EQ(ey.height, a.height) << at;
            EXPECT_EQ(ey.weight, static_cast<int32_t>(a.weightKg * 1000 + 0.5)) << at;
            EXPECT_EQ(ey.capacity, static_cast<int32_t>(a.capacityKg * 1000 + 0.5)) << at;
            EXPECT_EQ(ey.baseHeight, a.palletHeight) << at;
            EXPECT_EQ(ey.baseWeight, static_cast<int32_t>(a.palletWeightKg * 1000 + 0.5)) << at;
            // The split rule text comes back as the unit's name.
            EXPECT_EQ(ey.name, a.split) << at;
            ++row;
        }
        // The sheet must hold no rows beyond the six articles.
        EXPECT_TRUE(sheet.isEnd(row, 0)) << name;
        // Six units for six rows means no two rows were interned as the same unit.
        EXPECT_EQ(theEMaster.count(), static_cast<int32_t>(articles().size())) << name;
    }
}

}  // namespace
