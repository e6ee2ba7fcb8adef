/*
 * Checks the J7 cook path from a one-SKU masterdata workbook to a pallet load plan. Each test
 * writes masterdata.xlsx with a sheet Skus into a fresh folder, reads it back into theSkuMaster
 * and theArtMaster the way the J7 reader does, cooks a light request for article 0, and checks the
 * plan's quantity. inFolder removes the folder and puts the saved globals back whether the body
 * passes or throws. The second test also drives Shipment's ANB undo and redo and checks that each
 * restored request recooks the plan.
 */
#include "selftest/j7_cook_tests.h"

#include <cstdint>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/id_count.h"
#include "core/intern.h"
#include "core/text.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masterdata/article_sheets.h"
#include "masters/art_master.h"
#include "masters/pallet_columns.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/sku_master.h"
#include "shipment/ctr_lit.h"
#include "shipment/pallet/pallet.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"

namespace {

namespace fs = std::filesystem;

// A new empty folder; failures raise the file system's own error.
void freshFolder(const fs::path& folder) {
    // remove_all on a missing folder is not an error; either call throws filesystem_error on a
    // real failure.
    fs::remove_all(folder);
    fs::create_directories(folder);
}

// The headers of row 0, then the one SKU of row 1 as the cell writer gets it.
struct SkuCell {
    // Text writes text, Number writes number, YesNo always writes true whatever the other fields
    // hold, and Empty leaves the cell unwritten.
    enum Kind { Text, Number, YesNo, Empty } kind;
    WStr text;
    int32_t number = 0;
};

// masterdata.xlsx in the folder with the sheet "Skus": row 0 the headers,
// row 1 the cells. Answers the workbook's path.
WStr writeSkusWorkbook(const fs::path& folder, const std::vector<WStr>& headers, const std::vector<SkuCell>& row,
                       const char* createFailure) {
    const WStr path = utf8ToWStr((folder / "masterdata.xlsx").string());
    // The same failure sentence serves both the creation and the save.
    unitTestCheck(Exl::createNew(path, u"Skus"), createFailure);
    Exl book(ExlRef::fromSheetName(path, u"Skus"));
    book.setRowTexts(0, headers);
    // Cells go into row 1 by position, so the row's order must match the headers' order; a shorter
    // row leaves the trailing columns empty.
    for (size_t c = 0; c < row.size(); ++c) {
        const int32_t col = static_cast<int32_t>(c);
        switch (row[c].kind) {
            case SkuCell::Text: book.setText(1, col, row[c].text); break;
            case SkuCell::Number: book.setInt(1, col, row[c].number); break;
            case SkuCell::YesNo: book.setYesNo(1, col, true); break;
            case SkuCell::Empty: break;
        }
    }
    unitTestCheck(book.save(), createFailure);
    return path;
}

// Reads the sheet as the J7 article reader does: header slots, SKUs, then
// the articles, which replace theArtMaster's; the catalog becomes 0 .. n-1.
void readSkusSheet(const WStr& path) {
    const ExlRef ref = ExlRef::fromSheetName(path, u"Skus");
    // Set on the profile before anything is read from the book.
    theAccountProfile.articleSheet = ref;
    Exl book(ref);
    const std::vector<WStr> headers = book.getTexts(0, 0);
    // The header texts feed both column lookups before the SKUs and the articles are read.
    findArtColumns(headers);
    readSplitPalletColumns(headers);
    theSkuMaster.readSkus(book);
    std::vector<Art> rows;
    readJ7SkusSheet(book, rows);
    // The articles that were read replace all of theArtMaster's old ones, and refresh runs once
    // after every append.
    theArtMaster.clear();
    for (const Art& a : rows) theArtMaster.append(a);
    theArtMaster.refresh();
    // The catalog holds 0 .. n-1; for the one-article workbooks here it is {0}.
    std::vector<uint32_t> catalog(theArtMaster.arts.size());
    std::iota(catalog.begin(), catalog.end(), 0u);
    theArtMaster.mJac = gic(catalog);
}

// A light request of one section: article 0 -> n pieces.
CtrLit lightsFor(int32_t n) {
    CtrLit lit;
    // One section whose request maps article 0 to n pieces.
    lit.setRequests({JnMap{{0u, n}}});
    return lit;
}

int32_t qtyOfSku0(const PltLoadPlan& plan) {
    const JnMap q = plan.qtyBySku();
    const auto it = q.find(0u);
    // Answers 0 when the plan has no entry for SKU 0.
    return it == q.end() ? 0 : it->second;
}

// Removes the folder and puts the saved state back, on success and failure.
template <typename Body, typename Restore>
void inFolder(const fs::path& folder, Body body, Restore restore) {
    freshFolder(folder);
    try {
        body();
    } catch (...) {
        // On failure the state is put back before the folder goes, removal errors are ignored, and
        // the body's exception is rethrown.
        restore();
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
    restore();
    // On success restore has already run, and a failure to remove the folder throws.
    fs::remove_all(folder);
}

}  // namespace

void testJ7CookUsesLayerPlanWithoutCtrBaMap() {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const fs::path folder = "j7_no_bamap_route_test";
    inFolder(
        folder,
        [&] {
            // Reset inside the body, so a failure while resetting still restores the profile and
            // settings.
            resetTestMasters();
            theAccountProfile = AccountProfile();
            theAccountProfile.setUp(3, true);
            setTestPalletContainer(1200, 1000, 500);
            // Eleven columns with mm sizes and a Quantity of 43, which differs from the 5
            // requested below.
            const WStr path = writeSkusWorkbook(
                folder,
                {u"FullName", u"ShortName", u"Length", u"Width", u"Height", u"Length mm", u"Width mm", u"Height mm",
                 u"Weight g", u"Upright", u"Quantity"},
                {{SkuCell::Text, u"J7 Route Product"},
                 {SkuCell::Text, u"J7Route"},
                 {SkuCell::Number, {}, 500},
                 {SkuCell::Number, {}, 500},
                 {SkuCell::Number, {}, 100},
                 {SkuCell::Number, {}, 500},
                 {SkuCell::Number, {}, 500},
                 {SkuCell::Number, {}, 100},
                 {SkuCell::Number, {}, 1000},
                 {SkuCell::YesNo, {}},
                 {SkuCell::Number, {}, 43}},
                "failed to create J7 route workbook");
            readSkusSheet(path);
            unitTestCheck(theSkuMaster.size == 1, "J7 route test should read one SKU");
            unitTestCheck(theArtMaster.arts.size() == 1, "J7 route test should read one Art");

            CtrLoad load;
            load.ctr = Ctr(0, 26000000, 0);
            PltLoadPlan plan;
            unitTestCheck(load.CookCtrLit(lightsFor(5), &plan), "J7 layer cook should accept box-count input");
            unitTestCheck(!plan.isEmpty(), "J7 compute should store PltLoadPlan");
            unitTestCheck(plan.hasLayerSeqs(), "J7 compute should store layer sequences");
            // The plan must carry 5 pieces of SKU 0, the request's count, not the sheet's 43.
            unitTestCheck(qtyOfSku0(plan) == 5, "J7 PltLoadPlan should preserve requested SKU quantity");
            // The J7 cook fills the plan but must leave load.baMap empty.
            unitTestCheck(load.baMap.empty(), "J7 compute should not populate the container BaMap bridge");
        },
        [&] {
            theAccountProfile = savedProfile;
            theSettings = savedSettings;
        });
}

void testTeqlJ7LayerPlanUsesAnbQuantity() {
    // The masters are reset and the profile is set up before inFolder, so the restore afterwards
    // puts back only the profile.
    resetTestMasters();
    const AccountProfile savedProfile = theAccountProfile;
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(4, true);
    const fs::path folder = "teql_j7_anb_layer_plan_test";
    inFolder(
        folder,
        [&] {
            // The first cell is Empty under the first header; then come the sizes 500 x 500 x 100,
            // the weight 1000, the yes cell and a last column of 43.
            const WStr path = writeSkusWorkbook(
                folder, {u"序号", u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"每箱重量g", u"只平放", u"出货箱数"},
                {{SkuCell::Empty, {}},
                 {SkuCell::Text, u"Layer Test Product"},
                 {SkuCell::Text, u"层测"},
                 {SkuCell::Number, {}, 500},
                 {SkuCell::Number, {}, 500},
                 {SkuCell::Number, {}, 100},
                 {SkuCell::Number, {}, 1000},
                 {SkuCell::YesNo, {}},
                 {SkuCell::Number, {}, 43}},
                "failed to create TEQL J7 layer-plan workbook");
            unitTestCheck(theAccountProfile.isJ7 && theAccountProfile.isTeql,
                          "test account should use the TEQL J7 branch");
            readSkusSheet(path);
            unitTestCheck(theSkuMaster.size == 1, "test should read one TEQL SKU");
            unitTestCheck(theArtMaster.arts.size() == 1, "test should read one TEQL Art");
            // The article and the SKU read from the same row must carry the same short name.
            unitTestCheck(theArtMaster.at(0).shortName == theSkuMaster.at(0).id5cn,
                          "test Art/Sku short names should match");
            // The pallet container is set here, after the read, unlike in the first test.
            setTestPalletContainer(1200, 1000, 500);

            const CtrLit l5 = lightsFor(5);
            CtrLoad load;
            load.ctr = Ctr(0, 26000000, 0);
            PltLoadPlan plan;
            unitTestCheck(load.CookCtrLit(l5, &plan), "TEQL J7 layer cook should accept Anb input");
            const int32_t actual = qtyOfSku0(plan);
            // On a mismatch the message reports the quantity, the number of pallet loads and the
            // number of layer sequences before failing.
            if (actual != 5) {
                const std::string message = "TEQL J7 layer plan should use Anb quantity, not masterdata demand; actual=" +
                                            std::to_string(actual) + ", pltLoads=" +
                                            std::to_string(plan.pltLoads.size()) + ", layerSeqs=" +
                                            std::to_string(plan.layerSeqs.size());
                unitTestCheck(false, message.c_str());
            }
            unitTestCheck(plan.pltLoads.size() == 1, "small Anb quantity should create one pallet load");
            int64_t cartons = 0;
            // The cartons summed over the display rows must equal the requested 5.
            for (const DisplayS8& r : plan.displayS8s()) cartons += r.cartons();
            unitTestCheck(cartons == 5, "TEQL J7 layer display should represent the Anb quantity");

            Shipment ship;
            ship.load.ctr = Ctr(0, 26000000, 0);
            // Two applies, 5 then 7, give the ANB history an earlier request to undo to.
            ship.ApplyFk4Inputs(std::nullopt, l5, false, true, false);
            ship.ApplyFk4Inputs(std::nullopt, lightsFor(7), false, true, false);
            CtrLit back;
            // anbUndo fills back with the earlier request, 5 for article 0.
            unitTestCheck(ship.anbUndo(back), "J7 ANB history should undo to the previous quantity request");
            unitTestCheck(back.sections.at(0).requests == JnMap{{0u, 5}},
                          "J7 ANB undo should restore the previous requested SKU quantity");
            // Applied with every flag false, unlike the two applies above; the recooked plan must
            // follow the restored 5.
            ship.ApplyFk4Inputs(std::nullopt, back, false, false, false);
            unitTestCheck(qtyOfSku0(ship.pltPlan) == 5,
                          "J7 ANB undo restore should recook the pallet plan from the restored quantity");
            // Redo must still work after the undo's recook, giving back 7.
            unitTestCheck(ship.anbRedo(back), "J7 ANB history should redo after an undo recook");
            unitTestCheck(back.sections.at(0).requests == JnMap{{0u, 7}},
                          "J7 ANB redo should restore the redone requested SKU quantity");
            ship.ApplyFk4Inputs(std::nullopt, back, false, false, false);
            unitTestCheck(qtyOfSku0(ship.pltPlan) == 7,
                          "J7 ANB redo restore should recook the pallet plan from the redone quantity");
        },
        [&] { theAccountProfile = savedProfile; });
}
