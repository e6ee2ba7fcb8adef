// The split-pallet notes of the sample's printed load plan: the whole-order
// run on data/quav/orders/sample-order.xlsx, its saved shipment opened again.
// The units that are not whole pallets are counted per article from the
// saved load, independently of the notes; the notes list them in pairs of
// halves (rule "2") or as the two parts of a "5+2" pallet, and the load-plan
// sheet prints those lines under "拆分托说明". The same workbook is read with
// openpyxl by sample_split_notes_check.py.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "runs/run_order.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

// Pieces of a whole pallet of the quav articles that ship split in the
// sample, with their split rules (the master data's "拆托" column).
const std::map<int, int> kWholePieces = {
    {70412213, 6},   // "2": halves of 3
    {70412220, 8},   // "2": halves of 4
    {70412237, 24},  // "2": halves of 12
    {70412251, 20},  // "2": halves of 10
    {70412268, 12},  // "2": halves of 6
    {70412305, 14},  // "5+2": parts of 10 and 4
    {70412336, 10},  // "2": halves of 5
    {70412343, 12},  // "2": halves of 6
    {70412350, 8},   // "2": halves of 4
    {70412367, 16},  // "2": halves of 8
};

using NoteRows = std::vector<std::array<WStr, 3>>;

class SampleSplitNotes : public BootScopeTest {
protected:
    void SetUp() override { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }

    // Runs the sample into out/sample and returns the saved workbook's path.
    WStr runSample() {
        OrderFileRun run;
        const WStr order = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx");
        testing::internal::CaptureStdout();
        try {
            zOrderFile(run, 7, order, utf8ToWStr((fs::current_path() / "out" / "sample").string()), 0);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(run.qSaved);
        return run.savedPath;
    }

    // article number -> (pieces -> units) of the units that are not whole
    // pallets.
    static std::map<int, std::map<int, int>> partUnits(const CtrLoad& load) {
        std::map<int, std::map<int, int>> out;
        for (const Ua* ua : load.allUas()) {
            const int artNo = theArtMaster.at(static_cast<int32_t>(ua->ja)).nArtNo;
            const auto whole = kWholePieces.find(artNo);
            if (whole != kWholePieces.end() && ua->ncp() != whole->second) ++out[artNo][ua->ncp()];
        }
        return out;
    }

    // The rows under "拆分托说明" on the load-plan sheet (the first sheet):
    // columns B, D and E of each row down to the first empty B.
    static NoteRows sheetNotes(const WStr& path) {
        Exl book(ExlRef(path, 0));
        int32_t heading = -1;
        for (int32_t r = 0; r < 200 && heading < 0; ++r)
            if (book.getText(r, 1) == u"拆分托说明") heading = r;
        EXPECT_GE(heading, 0) << "no split-pallet heading";
        NoteRows rows;
        for (int32_t r = heading + 1; heading >= 0 && !book.getText(r, 1).empty(); ++r)
            rows.push_back({book.getText(r, 1), book.getText(r, 3), book.getText(r, 4)});
        return rows;
    }
};

TEST_F(SampleSplitNotes, TheLoadPlanListsThePairsOfHalfPallets) {
    const WStr saved = runSample();
    Shipment reopened;
    ASSERT_TRUE(openShipment(reopened, saved, ShipmentOpenOptions{})) << wstrToUtf8(saved);

    // The planned container's units that are not whole pallets: two halves
    // of 70412213 (3 of its 6 pieces), four of 70412220 (4 of 8) and four
    // of 70412268 (6 of 12); every other article loads whole pallets only.
    EXPECT_EQ(partUnits(reopened.load), (std::map<int, std::map<int, int>>{
                                            {70412213, {{3, 2}}}, {70412220, {{4, 4}}}, {70412268, {{6, 4}}}}));

    // One note per article with halves, in article order: the last four
    // digits of its number, "-" and its name, the pairs of halves ("1 x" for
    // two halves) and the two halves' pieces.
    const NoteRows expected = {
        {u"2213-1.5米实木双人床架", u"1 x", u"3+3"},
        {u"2220-橡木餐桌1.6米", u"2 x", u"4+4"},
        {u"2268-1.8米电视柜", u"2 x", u"6+6"},
    };
    EXPECT_EQ(reopened.load.splitUnitNotes(), expected);
    EXPECT_EQ(sheetNotes(saved), expected);
}

}  // namespace
