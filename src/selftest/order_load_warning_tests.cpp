#include "selftest/order_load_warning_tests.h"

#include <filesystem>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "orders/order_reader.h"
#include "platform/path_text.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_files.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

void checkSkippedRowsReported(const fs::path& folder) {
    const fs::path fixture = pathFromText(findTestFixturesDir(u"order_smokes/benk_t108_door_frame_20260925"));
    setDataRootOverride(pathText(fixture / "data"));
    if (!initSolver(9)) throw std::runtime_error("BENK order fixture failed to initialize");
    theAccountProfile.chineseUi = true;

    const fs::path order = folder / "order.xlsx";
    fs::copy_file(fixture / "orders" / "benk_260921_order.xlsx", order);
    const WStr orderPath = pathText(order);
    {
        Exl book(ExlRef(orderPath, 0));
        book.setInt(1, 0, 99999999);  // an article number the master lacks
        book.setInt(2, 8, 0);         // a zero quantity
        book.save();
    }

    OrderImportCounts counts{};
    readOrderRows(ExlRef(orderPath, 0), 0, true, &counts);
    if (counts.missingArticle < 1 || counts.zeroQty < 1)
        throw std::runtime_error("the edited order file must carry an unknown-article row and a zero-quantity row");

    Shipment shipment;
    shipment.compute(ExlRef(orderPath, 0));
    const WStr missing = intText(counts.missingArticle, false, 1) + u"行订单因找不到对应的货物资料而未导入";
    const WStr zero = intText(counts.zeroQty, false, 1) + u"行订单因数量为零而未导入";
    if (!containsSub(shipment.importWarning, missing) || !containsSub(shipment.importWarning, zero))
        throw std::runtime_error("a normal order load must report the order rows it skipped");
}

}  // namespace

// The data root is cleared before the scratch puts the profile and the
// settings back and removes the folder.
void testOrderLoadReportsSkippedRows() {
    const SavedOrderScratch scratch("order_load_import_warning_test");
    try {
        checkSkippedRowsReported(scratch.path());
    } catch (...) {
        clearDataRootOverride();
        throw;
    }
    clearDataRootOverride();
}
