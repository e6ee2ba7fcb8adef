// The shipment workbooks of the four edition families as files for the
// independent reader (shipment_workbook_check.py): each test boots its
// account from the shipped data, plans a small load and saves it into the
// folder the check names in VUZI_SHIPMENT_WORKBOOK_CHECK_DIR. The suite is
// run only through that check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "core/text.h"
#include "masterdata/article_sheets.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/pallet_columns.h"
#include "selftest/test_worlds.h"
#include "shipfiles/shipment_save.h"
#include "shipfiles/sku_master.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "workbook/exl.h"
#include "support/source_dir.h"
#include "support/time_limit_bound.h"

namespace fs = std::filesystem;

namespace {

class ShipmentWorkbookInterop : public BootScopeTest {
protected:
    ShipmentWorkbookInterop() { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }

    static fs::path target(const char* name) {
        const char* dir = std::getenv("VUZI_SHIPMENT_WORKBOOK_CHECK_DIR");
        return fs::path(dir != nullptr ? dir : ".") / name;
    }
    // The boot's own drawings stay in the scratch working folder; the 3-D
    // steps are off as in every save test.
    static void quietSettings() { theSettings.zxtEmf.qEmf3d.value = false; }

    // Cooks the request of n pieces of each listed article in one section.
    static void cook(Shipment& s, const std::vector<std::pair<uint32_t, int32_t>>& request) {
        CtrLit lights;
        JnMap map;
        std::vector<uint32_t> scope;
        for (const auto& [ja, n] : request) {
            map[ja] = n;
            scope.push_back(ja);
        }
        lights.setRequests(std::vector<JnMap>{map});
        lights.syncArticles(scope);
        testing::internal::CaptureStdout();
        s.ApplyFk4Inputs(std::nullopt, lights, true, false, true);
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(ShipmentWorkbookInterop, UnitLoad) {
    ASSERT_TRUE(initSolver(7));
    quietSettings();
    Shipment s;
    testing::internal::CaptureStdout();
    s.compute(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(s.qHasCtrLoad);
    s.setName(u"ut_unit_load");
    const WStr path = utf8ToWStr(target("unit_load.mrwd.xlsx").string());
    EXPECT_EQ(saveFileTo(s, path), path);
}

TEST_F(ShipmentWorkbookInterop, H7) {
    ASSERT_TRUE(initSolver(1));
    quietSettings();
    Shipment s;
    s.setName(u"ut_h7");
    s.load.ctr = Ctr(0, 26000000, 0);
    cook(s, {{0u, 2 * gArtNcp(theArtMaster.at(0))}});
    ASSERT_TRUE(s.qHasCtrLoad);
    const WStr path = utf8ToWStr(target("h7.mrwd.xlsx").string());
    EXPECT_EQ(saveFileTo(s, path), path);
}

TEST_F(ShipmentWorkbookInterop, G7) {
    ASSERT_TRUE(initSolver(2));
    quietSettings();
    ASSERT_GE(theArtMaster.arts.size(), 2u);
    Shipment s;
    s.setName(u"ut_g7");
    s.load.ctr = Ctr(0, 26000000, 0);
    // The edit-time search would make a budget of a second of its own.
    const vuzi_test::LimitNoLoadReaches unhurried;
    cook(s, {{0u, 8}, {1u, 4}});
    ASSERT_TRUE(s.qHasCtrLoad);
    const WStr path = utf8ToWStr(target("g7.mrwd.xlsx").string());
    EXPECT_EQ(saveFileTo(s, path), path);
}

TEST_F(ShipmentWorkbookInterop, J7) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(4, true);  // teql
    theAccountProfile.chineseUi = false;  // English sheet names and texts
    quietSettings();
    // One SKU of 500 x 500 x 100 mm, 1 kg, on a 1200 x 1000 pallet.
    const WStr book = utf8ToWStr((folder_.path() / "skus.xlsx").string());
    ASSERT_TRUE(Exl::createNew(book, u"Skus"));
    {
        Exl b(ExlRef::fromSheetName(book, u"Skus"));
        b.setRowTexts(0, {u"序号", u"产品名称", u"中文简称", u"长mm", u"宽mm", u"高mm", u"每箱重量g", u"只平放", u"出货箱数"});
        b.setText(1, 1, u"Layer Test Product");
        b.setText(1, 2, u"层测");
        b.setInt(1, 3, 500);
        b.setInt(1, 4, 500);
        b.setInt(1, 5, 100);
        b.setInt(1, 6, 1000);
        b.setYesNo(1, 7, true);
        b.setInt(1, 8, 43);
        ASSERT_TRUE(b.save());
    }
    {
        const ExlRef ref = ExlRef::fromSheetName(book, u"Skus");
        theAccountProfile.articleSheet = ref;
        Exl b(ref);
        const std::vector<WStr> headers = b.getTexts(0, 0);
        findArtColumns(headers);
        readSplitPalletColumns(headers);
        theSkuMaster.readSkus(b);
        std::vector<Art> rows;
        readJ7SkusSheet(b, rows);
        theArtMaster.clear();
        for (const Art& a : rows) theArtMaster.append(a);
        theArtMaster.refresh();
        std::vector<uint32_t> catalog(theArtMaster.arts.size());
        std::iota(catalog.begin(), catalog.end(), 0u);
        theArtMaster.mJac = gic(catalog);
    }
    setTestPalletContainer(1200, 1000, 500);
    Shipment s;
    s.setName(u"ut_j7");
    s.load.ctr = Ctr(0, 26000000, 0);
    cook(s, {{0u, 7}});
    ASSERT_FALSE(s.pltPlan.pltLoads.empty());
    const WStr path = utf8ToWStr(target("j7.mrwd.xlsx").string());
    EXPECT_EQ(saveFileTo(s, path), path);
}

}  // namespace
