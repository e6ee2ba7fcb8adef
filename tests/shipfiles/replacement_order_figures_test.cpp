// A replacement order workbook chosen when a saved shipment is opened is an
// order input for the reopened plan only: its order-given volumes and
// weights never reach the articles, neither the catalog rows nor the
// tab-local rows that carry the saved cargo.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"
#include "load/ctr.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/stacks/d_master_fixture.h"
#include "solver/stacks/ue_master.h"
#include "support/scoped_state.h"
#include "support/source_dir.h"
#include "support/world_state_scope.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(ReplacementOrderFigures, AReplacementOpenLeavesTheArticlesFiguresAlone) {
    DMasterResetScope dMaster;
    WorldStateScope world;
    MastersScope masters;
    TestFolder folder;
    fs::create_directory_symlink(fs::path(VUZI_SOURCE_DIR) / "data", folder / "data");
    WorkingFolderScope cwd(folder.path());
    const SavedOrderScratch scratch("replacement_figures");

    const BTopologyFixture w = makeSmallFloorTestWorld();
    useNumberedTestArticles(scratch.path(), 0);
    theAccountProfile.chineseUi = false;
    const uint32_t unit = static_cast<uint32_t>(w.jueTop);
    const int32_t a = BTopologyFixture::jaByJe(static_cast<int32_t>(ueKeyJe(theUeMaster.at(unit).key)));
    const int32_t b = BTopologyFixture::jaByJe(w.jeTopSplit);
    {
        Art& art = theArtMaster.arts[static_cast<size_t>(a)];
        art.volOwn = 1234560000;
        art.qVolOwn = 1;
    }
    const RcvUnitKey key = RcvUnitKeys::make(u"UT-FIGURES", false);
    const WStr orders = pathText(scratch.path() / "orders.xlsx");
    writePhase2OrderWorkbook(orders, {{a, 2 * gArtNcp(theArtMaster.at(a)), key, u"100001", 0, today() + 1, 100, 0}});
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef(orders, 0), 0, false, nullptr);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows.size(), 1u);
    Shipment saved(Ctr(0, 26000000, 0));
    makeTestBaForUa(saved.load, 0, unit, a, 0, sheet, 0, 350, 0, 0);
    setupPhase2SyntheticShipment(saved, OrderCut::make(*sheet), {{key}});
    const WStr shipment = saveFileTo(saved, pathText(scratch.path() / "shipment.mrwd.xlsx"));
    ASSERT_FALSE(shipment.empty());

    // The catalog row of A now differs from the saved cargo; B has no
    // figures. The replacement orders give both articles other figures.
    theArtMaster.arts[static_cast<size_t>(a)].volOwn = 1234561000;
    const WStr replacement = pathText(scratch.path() / "new.xlsx");
    writePhase2OrderWorkbook(replacement,
                             {{a, 2 * gArtNcp(theArtMaster.at(a)), key, u"200001", 0, today() + 2, 100, 0},
                              {b, gArtNcp(theArtMaster.at(b)), key, u"200002", 0, today() + 2, 100, 0}});
    {
        Exl book(ExlRef(replacement, 0));
        book.setText(0, 11, u"BalNetVol");
        book.setText(0, 12, u"BalGroWei");
        for (const int32_t row : {1, 2}) {
            book.setInt(row, 11, 99);
            book.setInt(row, 12, 9999);
        }
        ASSERT_TRUE(book.save());
    }
    theAccountProfile.qOrderNetVol = 1;
    theAccountProfile.qOrderGroWei = 1;

    ShipmentOpenOptions replace;
    replace.orderChoice = 1;
    replace.newOrders = ExlRef(replacement, 0);
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, shipment, replace)) << wstrToUtf8(opened.openError);
    ASSERT_TRUE(opened.load.qOrderCut());
    EXPECT_EQ(opened.load.orderCut->sheet->rows.size(), 2u);

    const Art& cargo = theArtMaster.at(opened.load.baMap.begin()->second.uaPtrs().front()->ja);
    EXPECT_EQ(cargo.volOwn, 1234560000);
    EXPECT_EQ(cargo.qVolOwn, 1);
    EXPECT_EQ(theArtMaster.at(a).volOwn, 1234561000);
    EXPECT_EQ(theArtMaster.at(b).qVolOwn, 0);
    EXPECT_EQ(theArtMaster.at(b).qWtOwn, 0);

    // The same workbook read as an order input of its own does carry its
    // figures into the catalog.
    readOrderRows(ExlRef(replacement, 0), 0, false, nullptr);
    EXPECT_EQ(theArtMaster.at(b).qVolOwn, 1);
    EXPECT_EQ(theArtMaster.at(b).volOwn, 99000000000);
}

}  // namespace
