// The article sheets of the shipped master data workbooks, read under their
// own accounts through the unit column readers: every row becomes a unit
// entry whose figures are the sheet's, cartons and pallets alike.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/text.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "masters/pallet_columns.h"
#include "workbook/builtin_workbook_table.h"
#include "solver/stacks/d_master.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

class BuiltinArticleSheetsTest : public MastersTest {
protected:
    // Finds the entry whose pathKey matches, base64-decodes its payload into a file in the test
    // folder and returns that file's path; with no match it records a failure and returns an empty
    // path.
    WStr unpack(const WStr& key) {
        for (const BuiltinWorkbookEntry& entry : kBuiltinWorkbooks) {
            if (entry.pathKey != key) continue;
            const std::vector<uint8_t> bytes = base64Decode(entry.payload);
            // The counter gives book1.xlsx, book2.xlsx and so on, so each call writes its own
            // file.
            const std::filesystem::path file = folder_ / ("book" + std::to_string(++n_) + ".xlsx");
            writeText(file, std::string(bytes.begin(), bytes.end()));
            return utf8ToWStr(file.string());
        }
        ADD_FAILURE() << "no built-in workbook " << wstrToUtf8(key);
        return {};
    }

private:
    TestFolder folder_;
    int n_ = 0;
};

TEST_F(BuiltinArticleSheetsTest, EveryRowReadsAsItsUnit) {
    // Totals across all accounts; the final checks need at least one carton, one pallet and one
    // split unit.
    int32_t cartons = 0, pallets = 0, splits = 0;
    for (const WStr account : {u"forp", u"gort", u"vost", u"rupa", u"vamo0", u"quav", u"wadu", u"nirk", u"benk",
                               u"pelv", u"gwem"}) {
        resetAllMasters();
        useAccount(account);
        // The gort workbook has its own file name; every other account uses masterdata.xlsx.
        const WStr key = account == u"gort" ? u"data/gort/pmsGORT.xlsx" : u"data/" + account + u"/masterdata.xlsx";
        const Exl sheet(ExlRef(unpack(key), 0));
        ASSERT_TRUE(sheet.isOpen()) << wstrToUtf8(key);
        readSplitPalletColumns(sheet.getTexts(0, 0));
        const PalletColumnSlots& s = thePalletColumns;
        // Reads rows until column 0 is empty.
        for (int32_t row = 1; sheet.hasData(row, 0); ++row) {
            const std::string at = wstrToUtf8(account) + " row " + std::to_string(row);
            const int32_t je = theEMaster.internPalletRow(sheet, row, kUnitMm);
            ASSERT_GE(je, 0) << at;
            const E& e = theEMaster.at(je);
            const Ey& ey = gEEy(e);
            EXPECT_EQ(ey.ncp, sheet.getInt(row, s.qtyCol)) << at;
            EXPECT_EQ(gED(e).baseLength(), sheet.getInt(row, s.lengthCol)) << at;
            EXPECT_EQ(gED(e).baseWidth(), sheet.getInt(row, s.widthCol)) << at;
            EXPECT_EQ(ey.height, sheet.getInt(row, s.heightCol)) << at;
            EXPECT_EQ(ey.baseHeight, sheet.getInt(row, s.palletHeightCol)) << at;
            // For gort the weight, capacity and split rule columns are not compared.
            if (account != u"gort") {
                // The sheet holds kilograms; kg * 1000 rounded gives grams, so 12.5 becomes 12500.
                EXPECT_EQ(ey.weight, std::llround(sheet.getNumber(row, s.weightCol) * 1000)) << at;
                EXPECT_EQ(ey.capacity, std::llround(sheet.getNumber(row, s.capacityCol) * 1000)) << at;
                EXPECT_EQ(ey.name, sheet.getText(row, s.splitRuleCol)) << at;
            }
            (ey.ncp == 1 ? cartons : pallets) += 1;
            // More than one variant step marks a split unit.
            if (ey.variants.steps.size() > 1) ++splits;
        }
    }
    EXPECT_GT(cartons, 0);
    EXPECT_GT(pallets, 0);
    EXPECT_GT(splits, 0);
}

}  // namespace
