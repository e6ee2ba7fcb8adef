#include "selftest/saved_order_snapshot_tests.h"

#include <functional>
#include <vector>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/file_functions.h"
#include "core/orientation.h"
#include "masterdata/article_sheets.h"
#include "masterdata/saved_art_specs.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/pallet_columns.h"
#include "orders/order_reader.h"
#include "platform/path_text.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "workbook/exl.h"

void testSavedOrderSnapshotGortSplitSpecs() {
    makeSmallFloorTestWorld();
    const AccountProfile profile = theAccountProfile;
    const WStr path = u"saved_order_gort_specs.xlsx";
    auto restore = [&] {
        theAccountProfile = profile;
        removeFile(path);
    };
    try {
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(11, false);
        const std::vector<WStr> headers = {u"Art_No", u"Name",   u"中文全称", u"英文全称", u"托拆分",  u"标托件数",
                                           u"标托长", u"标托宽", u"标托高",   u"标托重",   u"承重",    u"托盘高",
                                           u"托盘重", u"是否拆托", u"拆托1件数", u"拆托2件数", u"拆托1高", u"拆托2高"};
        findArtColumns(headers);
        readSplitPalletColumns(headers);
        const std::vector<EySubUnit> subUnits = {{450, 11, 1}, {930, 21, 2}, {1260, 31, 3}};
        Art art;
        art.name = u"12345678";
        art.fullNameCn = u"12345678";
        art.fullNameEn = u"12345678";
        art.nArtNo = 12345678;
        art.nArtKey = 12345678;
        art.je = theEMaster.intern(30, 1260, 31, 1000000, 100, 1, OrientedFootprint(1200, 1000, OrientSet(3), 0), u"",
                                   subUnits);

        removeFile(path);
        unitTestCheck(Exl::createNew(path, u"artnos"), "GORT saved-art fixture create failed");
        for (const WStr version : {WStr(u"3"), WStr(u"4")}) {
            {
                Exl book(ExlRef::fromSheetName(path, u"artnos"));
                writeVamoArtsSheet(book, {art}, {0});
                book.selectSheet(u"_mrwd_meta");
                book.clearSheet();
                book.setText(0, 0, u"Mrwd File Manifest");
                book.setText(1, 0, u"ShipmentDataFormatVersion");
                book.setText(1, 1, version);
                book.save();
                book.save();
            }
            std::vector<Art> read;
            unitTestCheck(readSavedArtSpecs(path, read) && read.size() == 1,
                          "GORT full snapshot must restore the saved article");
            const Ey& ey = gArtEy(read[0]);
            bool same = ey.subUnits.size() == subUnits.size() && ey.ncp == 30;
            for (size_t i = 0; same && i < subUnits.size(); ++i) same = EySubUnit::equals(ey.subUnits[i], subUnits[i]);
            unitTestCheck(same, "GORT unequal split heights, quantities and weights must survive saving");
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void testSavedOrderSnapshotOrderFiguresExact() {
    const SavedOrderScratch scratch("saved_order_figures_test");
    const BTopologyFixture world = makeSmallFloorTestWorld();
    numberTestArticles();
    useTestAccountDataPaths(scratch.path(), 0);
    const int32_t f = BTopologyFixture::jaByJe(world.jeTop);
    const WStr orders = pathText(scratch.path() / "orders.xlsx");
    writePhase2OrderWorkbook(orders, {{f, gArtNcp(theArtMaster.at(f)), RcvUnitKeys::make(u"UT-FIGURES", false),
                                       u"400001", 0, today() + 1, 100, 0}});
    {
        Exl book(ExlRef(orders, 0));
        book.setText(0, 11, u"BalNetVol");
        book.setText(0, 12, u"BalGroWei");
        book.setNumber(1, 11, 0.521);
        book.setNumber(1, 12, 201.99);
        book.save();
    }
    int64_t volume = 0;
    {
        Exl book(ExlRef(orders, 0));
        volume = book.getInt64E9(1, 11);
        unitTestCheck(volume == 521000000 && book.getMm(1, 12) == 201990, "masterdata reader baseline changed");
    }
    theAccountProfile.qOrderGroWei = 1;
    theAccountProfile.qOrderNetVol = 1;
    readOrderRows(ExlRef(orders, 0), 0, false, nullptr);
    const Art& art = theArtMaster.at(f);
    unitTestCheck(art.qVolOwn != 0 && art.volOwn == volume && art.qWtOwn != 0 && art.wtOwn == 201990,
                  "order-file volume and weight must equal the same figures read from masterdata");
}
