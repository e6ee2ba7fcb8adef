#include "selftest/order_read_tests.h"

#include <filesystem>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/orientation.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace {

// Puts the profile, the settings and the receivers back, then removes the
// test folder, also when a check fails.
class OrderReadScope {
public:
    explicit OrderReadScope(std::filesystem::path folder)
        : profile_(theAccountProfile), settings_(theSettings), receivers_(theRcvMaster), folder_(std::move(folder)) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~OrderReadScope() {
        theAccountProfile = profile_;
        theSettings = settings_;
        theRcvMaster = receivers_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    OrderReadScope(const OrderReadScope&) = delete;
    OrderReadScope& operator=(const OrderReadScope&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
    RcvMaster receivers_;
    std::filesystem::path folder_;
};

// A pallet unit of the unit-load family: 8 pieces, 592 g, carrying 1184 g,
// a 145 mm base of 20 g, upright only.
int32_t internUnitLoadTestE(int16_t length, int16_t width, int16_t height) {
    return theEMaster.intern(8, height, 592, 1184, 145, 20, OrientedFootprint(length, width, kUprightOrients, 0),
                             u"1", {});
}

}  // namespace

void testVamoOrderReadUsesSavedArtTabScope() {
    const std::filesystem::path folder = std::filesystem::current_path() / "vamo_order_saved_art_scope_test";
    OrderReadScope scope(folder);
    const WStr orderPath = utf8ToWStr((folder / "orders.xlsx").string());

    resetTestMasters();
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(0, false);
    theRcvMaster = RcvMaster();

    const int32_t ua = internUnitLoadTestE(1000, 800, 778);
    const int32_t ub = internUnitLoadTestE(1100, 800, 778);
    const int32_t uc = internUnitLoadTestE(1200, 800, 778);
    theUeMaster.cook();

    Art catalog;
    catalog.ja = 0;
    catalog.nArtNo = 40617312;
    catalog.nArtKey = 40617312;
    catalog.setCatalogEntry(u"40617312", ua);
    theArtMaster.append(catalog);
    theArtMaster.refresh();

    Art payload = theArtMaster.at(0);
    payload.je = ub;
    const int32_t tabLocal = theArtMaster.applyTabLocalPayload(0, 73, payload);

    Art savedOnly;
    savedOnly.ja = 0;
    savedOnly.nArtNo = 40617313;
    savedOnly.nArtKey = 40617313;
    savedOnly.setCatalogEntry(u"40617313", uc);
    const int32_t saved = theArtMaster.addSavedCopy(savedOnly, 73);
    theUeMaster.cook();

    unitTestCheck(theArtMaster.findByNameIdInTab(40617313, 73) == saved,
                  "VAMO saved-only row should keep the numeric art key for tab-scoped order lookup");
    unitTestCheck(Exl::createNew(orderPath, u"orders"), "failed to create VAMO tab-local order workbook");
    {
        Exl book(ExlRef(orderPath, 0));
        unitTestCheck(book.isOpen(), "VAMO tab-local order workbook did not reopen");
        book.setText(0, 0, u"Art_No");
        book.setText(0, 1, u"Bal_Qty");
        book.setText(0, 2, u"Rcv");
        book.setInt(1, 0, 40617312);
        book.setInt(1, 1, 8);
        book.setText(1, 2, u"001-DT");
        book.setInt(2, 0, 40617313);
        book.setInt(2, 1, 8);
        book.setText(2, 2, u"002-DT");
        book.save();
    }

    const std::vector<OrderRow> catalogRows =
        readOrderRows(ExlRef::fromSheetName(orderPath, u"orders"), 0, false, nullptr);
    unitTestCheck(catalogRows.size() == 1, "catalog-scope order read should skip saved-only tab-local articles");
    unitTestCheck(catalogRows[0].ja == 0, "catalog-scope order read should use the catalog article row");

    const std::vector<OrderRow> tabRows = readOrderRows(ExlRef::fromSheetName(orderPath, u"orders"), 73, false, nullptr);
    unitTestCheck(tabRows.size() == 2, "tab-scoped order read should include saved-only tab-local articles");
    unitTestCheck(tabRows[0].ja == tabLocal, "tab-scoped order read should use the changed saved article row");
    unitTestCheck(tabRows[1].ja == saved, "tab-scoped order read should use the saved-only article row");

    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(orderPath, u"orders"), 73, false, nullptr);
    unitTestCheck(sheet->rows.size() >= 1 && sheet->rows[0].ja == tabLocal,
                  "tab-scoped order sheet should bind changed article orders to the tab-local row");
    unitTestCheck(sheet->rows.size() >= 2 && sheet->rows[1].ja == saved,
                  "tab-scoped order sheet should bind saved-only article orders to the tab-local row");
}
