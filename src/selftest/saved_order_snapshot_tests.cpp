/*
 * Tests saved order snapshots in shipment workbooks and the order, report and board state rebuilt
 * when such a workbook is reopened. Most tests build the small-floor world, write an order
 * workbook, bind pallets to its rows with makeTestBaForUa, save the shipment and reopen it. Two
 * tests open stored fixture files, and two check article sheets or order-file figures without a
 * shipment. The tests work on the global masters, the account profile and the settings; some copy
 * these first and restore them on both normal and exceptional exit. Cargo is compared through
 * boardCargoSnapshot, so a reopen that moves or repacks a pallet shows up. Failed conditions go
 * through unitTestCheck with their sentence.
 */
#include "selftest/saved_order_snapshot_tests.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/file_functions.h"
#include "core/orientation.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "drawing/load_figures.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "load/ua.h"
#include "masterdata/article_sheets.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_orders.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/pallet_columns.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_report.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/edit_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/stacks/ue_master.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"

void testSavedOrderSnapshotLegacyV2() {
    // The guard restores the receivers when the test leaves; the profile and settings are copied
    // here and put back by restore.
    const RcvMasterGuard receivers;
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    // restore runs in the catch before the rethrow and once more after a normal run, so a failing
    // check leaves the globals as they were.
    auto restore = [&] {
        theAccountProfile = profile;
        theSettings = settings;
    };
    try {
        makeSmallFloorTestWorld();
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(8, false);
        const WStr path = findTestFixturesDir(u"saved_order_snapshot/forp_v2.mrwd.xlsx");
        WStr version;
        {
            Exl book(ExlRef(path, 0));
            // A book that does not open leaves version empty, which fails the next check.
            if (book.isOpen()) version = WorkbookManifest::read(book).value(u"ShipmentDataFormatVersion");
        }
        unitTestCheck(version == u"2", "legacy fixture must be an unchanged file from the v2 writer");
        Shipment shipment;
        unitTestCheck(openShipment(shipment, path, ShipmentOpenOptions()) && shipment.load.qOrderCut(),
                      "a genuine compact v2 shipment must reopen with its saved order context");
        const int32_t ja = theArtMaster.findByNameIdInTab(30402246, shipment.tabId);
        unitTestCheck(ja >= 0, "legacy FORP fixture lost article 30402246");
        int32_t ordered = 0;
        // Ordered pieces are summed over every row of the article, and loaded pieces come from
        // ncpByJa; both must be 24.
        for (const OrderRow& row : shipment.load.orderCut->sheet->rows)
            if (row.ja == ja) ordered += row.qty;
        const JnMap loaded = ncpByJa(shipment.load);
        const auto it = loaded.find(static_cast<uint32_t>(ja));
        unitTestCheck(ordered == 24 && it != loaded.end() && it->second == 24,
                      "legacy compact input must stay at its saved 6 ordered / 6 loaded pallets");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void testSavedOrderSnapshotQuavReplacement() {
    const RcvMasterGuard receivers;
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    auto restore = [&] {
        theAccountProfile = profile;
        theSettings = settings;
    };
    // The order number prefixes every message, so a failure names the fixture.
    const std::string order = "4500261208 ";
    try {
        makeSmallFloorTestWorld();
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(7, false);
        const WStr path = findTestFixturesDir(u"saved_order_snapshot/quav_4500261208.mrwd.xlsx");
        Shipment shipment;
        unitTestCheck(openShipment(shipment, path, ShipmentOpenOptions()) && shipment.load.qOrderCut(),
                      (order + "replacement orders must open with the saved layout").c_str());
        const OrderSheet& sheet = *shipment.load.orderCut->sheet;
        unitTestCheck(sheet.rows.size() == 58, (order + "replacement order count changed").c_str());
        int32_t units = 0, sum20355028 = 0, sum30320806 = 0;
        for (const auto& [id, ba] : shipment.load.baMap) {
            for (const Ua& ua : ba.layout.uas) {
                ++units;
                unitTestCheck(!ua.qUnbound() && ua.ja == ua.orderRow().ja,
                              (order + "every pallet must match an order for its own article").c_str());
                const int32_t section = shipment.load.sectionOfUa(ua);
                // The load's computed section must equal the unit's stored one. Section 1 must
                // hold exactly the units whose receiver carries the E flag.
                unitTestCheck(ua.iSection == section && (section == 1) == RcvUnitKeys::qE(ua.rqe()),
                              (order + "rematching must keep the saved transfer/non-transfer section").c_str());
                const int32_t artNo = theArtMaster.at(ua.ja).nArtNo;
                if (artNo == 20355028) sum20355028 += ua.ncp();
                if (artNo == 30320806) sum30320806 += ua.ncp();
            }
        }
        unitTestCheck(units == 68 && sum20355028 == 21 && sum30320806 == 60,
                      (order + "rematching changed the saved cargo quantities").c_str());
        // A zero on every row means the replacement orders ask for exactly the loaded pieces.
        for (const int32_t balance : sheet.bal)
            unitTestCheck(balance == 0, (order + "replacement orders must account for all loaded cargo exactly").c_str());
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void testSavedOrderSnapshotGortSplitSpecs() {
    // The world is built outside the try; restore only brings back the profile and removes the
    // fixture file.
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
        // The article and split-pallet column layouts are set from these headers before the sheet
        // is written and read back.
        findArtColumns(headers);
        readSplitPalletColumns(headers);
        // Three sub-units with unequal values, so a save that kept only one, or merged them, would
        // fail the element-wise comparison.
        const std::vector<EySubUnit> subUnits = {{450, 11, 1}, {930, 21, 2}, {1260, 31, 3}};
        Art art;
        art.name = u"12345678";
        art.fullNameCn = u"12345678";
        art.fullNameEn = u"12345678";
        art.nArtNo = 12345678;
        art.nArtKey = 12345678;
        // The check below expects ncp 30, the first argument given to intern here, together with
        // the three sub-units.
        art.je = theEMaster.intern(30, 1260, 31, 1000000, 100, 1, OrientedFootprint(1200, 1000, OrientSet(3), 0), u"",
                                   subUnits);

        removeFile(path);
        unitTestCheck(Exl::createNew(path, u"artnos"), "GORT saved-art fixture create failed");
        // The same file is rewritten for format versions 3 and 4. Each pass replaces the article
        // sheet and writes a manifest holding only the version.
        for (const WStr& version : {WStr(u"3"), WStr(u"4")}) {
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
            // Sub-units are compared in order with EySubUnit::equals, stopping at the first
            // difference.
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
    // f is an article index here, the article of jeTop.
    const int32_t f = BTopologyFixture::jaByJe(world.jeTop);
    const WStr orders = pathText(scratch.path() / "orders.xlsx");
    writePhase2OrderWorkbook(orders, {{f, gArtNcp(theArtMaster.at(f)), RcvUnitKeys::make(u"UT-FIGURES", false),
                                       u"400001", 0, today() + 1, 100, 0}});
    {
        Exl book(ExlRef(orders, 0));
        book.setText(0, 11, u"BalNetVol");
        book.setText(0, 12, u"BalGroWei");
        // Written as decimals: 0.521 reads back through getInt64E9 as 521000000, and 201.99
        // through getMm as 201990. This is the master-data scaling the order reader must match.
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
    // With both profile flags on, the read must store the same scaled figures on the article and
    // set their presence flags.
    readOrderRows(ExlRef(orders, 0), 0, false, nullptr);
    const Art& art = theArtMaster.at(f);
    unitTestCheck(art.qVolOwn != 0 && art.volOwn == volume && art.qWtOwn != 0 && art.wtOwn == 201990,
                  "order-file volume and weight must equal the same figures read from masterdata");
}

namespace {

// The first row of the sheet with the order number; throws when none has it.
int32_t rowOfOrder(const OrderSheet& sheet, uint64_t orderNo) {
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        if (sheet.rows[i].orderNo == orderNo) return static_cast<int32_t>(i);
    throw std::runtime_error("loaded-order fixture lost an input order");
}

// Passes when value lies within 0.00051 of expected in either direction, e.g. 1.2345 against
// 1.2349.
bool near(double value, double expected) { return std::fabs(value - expected) <= 0.00051; }

}  // namespace

namespace {

void runOrderLoadedReport(bool unmatchedOnly) {
    const SavedOrderScratch scratch("order_loaded_test");
    const BTopologyFixture world = makeSmallFloorTestWorld();
    for (Art& art : theArtMaster.arts) art.nArtNo += 1000000;
    setArticleTextsToNumbers();
    useTestAccountDataPaths(scratch.path(), 0);
    // The report settings start from an empty JSON object with 3D drawing off; qOrderLoaded is set
    // before each save below.
    theSettings.zxtEmf.readJson(nlohmann::json::object());
    theSettings.zxtEmf.qEmf3d.value = false;

    const int32_t a = BTopologyFixture::jaByJe(world.jeTop);
    const int32_t b = BTopologyFixture::jaByJe(world.jeTiny);
    const int32_t n = gArtNcp(theArtMaster.at(a));
    const RcvUnitKey r = RcvUnitKeys::make(u"UT-ORDER-LOADED", false);
    const int32_t day = today();
    const WStr orders = pathText(scratch.path() / "orders.xlsx");
    // Five orders of A for one receiver, one day apart: 2n, n, 2n, 3n and n pieces.
    writePhase2OrderWorkbook(orders, {{a, 2 * n, r, u"123456789010", 1, day, 10, 0},
                                      {a, n, r, u"123456789011", 2, day + 1, 20, 0},
                                      {a, 2 * n, r, u"123456789012", 3, day + 2, 30, 0},
                                      {a, 3 * n, r, u"123456789013", 4, day + 3, 40, 0},
                                      {a, n, r, u"123456789014", 5, day + 4, 50, 0}});
    std::vector<WStr> headers;
    {
        Exl book(ExlRef::fromSheetName(orders, u"orders"));
        // Column 11 becomes a customer column. Its text sits on sheet rows 2 and 4, the orders
        // ...011 and ...013 that blocks 0 and 1 load.
        book.setText(0, 11, u"CustomerReference");
        book.setText(2, 11, u"fully loaded reference");
        book.setText(4, 11, u"partly loaded reference");
        // The header texts with trailing empty cells removed; the OrderLoaded sheet must keep this
        // column order.
        headers = book.getTexts(0, 0);
        while (!headers.empty() && headers.back().empty()) headers.pop_back();
        book.save();
    }

    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(orders, u"orders"), 0, false, nullptr);
    unitTestCheck(sheet != nullptr && sheet->rows.size() == 5, "loaded-order fixture must keep all five input orders");
    const int32_t row1 = rowOfOrder(*sheet, 123456789011ULL);
    const int32_t row3 = rowOfOrder(*sheet, 123456789013ULL);
    const int32_t row4 = rowOfOrder(*sheet, 123456789014ULL);
    // Order ...014 is marked synthetic. Block 2 still loads it, but the report must leave it out.
    sheet->rows[static_cast<size_t>(row4)].qSynthetic = 1;
    OrderCut& cut = OrderCut::make(*sheet);

    Shipment shipment(Ctr(0, 26000000, 0));
    // With unmatchedOnly, no order is loaded and only B's unbound block remains.
    if (!unmatchedOnly) {
        // One pallet each, bound to order ...011 (n pieces, fully loaded), order ...013 (3n
        // pieces, partly loaded) and the synthetic ...014.
        makeTestBaForUa(shipment.load, 0, static_cast<uint32_t>(world.jueTop), a, 0, sheet, row1, 0, 0, 0);
        makeTestBaForUa(shipment.load, 1, static_cast<uint32_t>(world.jueTop), a, 0, sheet, row3, 200, 0, 0);
        makeTestBaForUa(shipment.load, 2, static_cast<uint32_t>(world.jueTop), a, 0, sheet, row4, 400, 0, 0);
    }
    // B's block is unbound but stamped with receiver r, so it appears as unmatched cargo in the
    // report footer.
    makeTestBaForUa(shipment.load, 3, static_cast<uint32_t>(world.jueTiny), b, 0, nullptr, -1, 600, 0, 0, r);
    setupPhase2SyntheticShipment(shipment, cut, {{r}});
    // m is the piece count of B's unit, which the footer prints.
    const int32_t m = shipment.load.baMap.at(3).cUaAtIndex(0).ncp();
    const int32_t d = shipment.dayShipment;

    {
        // The disk file is edited and then deleted, so the report can only use the input kept in
        // memory.
        Exl book(ExlRef::fromSheetName(orders, u"orders"));
        book.setInt(2, 1, 99999);
        book.setText(2, 11, u"later disk edit");
        book.save();
    }
    std::filesystem::remove(pathFromText(orders));

    if (!unmatchedOnly) {
        // Saved once with the setting off, to show that no OrderLoaded sheet appears; this book is
        // scoped to the if.
        theSettings.zxtEmf.qOrderLoaded.value = false;
        const WStr disabled = saveFileTo(shipment, pathText(scratch.path() / "disabled.mrwd.xlsx"));
        Exl book(ExlRef(disabled, 0));
        unitTestCheck(book.isOpen() && book.sheetsNamed(u"OrderLoaded").empty(),
                      "an off setting must not add OrderLoaded to the standard template");
    }
    theSettings.zxtEmf.qOrderLoaded.value = true;
    const WStr loaded = saveFileTo(shipment, pathText(scratch.path() / "loaded.mrwd.xlsx"));
    Exl book(ExlRef(loaded, 0));
    unitTestCheck(book.isOpen() && book.sheetsNamed(u"OrderLoaded").size() == 1,
                  "enabling the setting must create OrderLoaded without a template sheet");
    book.selectSheet(u"OrderLoaded");
    for (size_t i = 0; i < headers.size(); ++i)
        unitTestCheck(book.getText(0, static_cast<int32_t>(i)) == headers[i],
                      "OrderLoaded must preserve the imported column order and customer headers");
    // Both columns are found by header; p is the column where the per-order metrics start.
    const std::optional<int32_t> qCol = book.findColumn(u"Qty_Loaded");
    const std::optional<int32_t> pCol = book.findColumn(u"Planned Shipment Date");
    unitTestCheck(qCol && pCol && *qCol > *pCol + 9,
                  "loaded pieces must occupy their own column beyond the existing metrics and totals");
    const int32_t q = *qCol;
    const int32_t p = *pCol;

    double sum = 0;
    double total = 0;
    if (!unmatchedOnly) {
        // Compact rows start at sheet row 1 and follow the loaded orders in sheet order: row1,
        // then row3.
        int32_t sheetRow = 1;
        for (const int32_t jo : {row1, row3}) {
            const OrderRow& o = sheet->rows[static_cast<size_t>(jo)];
            // Column 8 holds the order number and column 1 the order quantity, while column q
            // holds n, the one pallet actually loaded.
            unitTestCheck(static_cast<uint64_t>(book.getInt64(sheetRow, 8)) == o.orderNo &&
                              book.getInt64(sheetRow, 1) == o.qty && book.getInt(sheetRow, q) == n,
                          "compact rows must keep effective order quantities distinct from actual loaded pieces");
            const float otd = o.otdOnDay(d);
            // The absolute day distance between shipment day and original date, e.g. d 10 against
            // origDate 13 gives 3.
            const int32_t deviation = d > o.origDate ? d - o.origDate : o.origDate - d;
            unitTestCheck(book.getDate(sheetRow, p) == d && book.getInt(sheetRow, p + 1) == o.leadTime &&
                              book.getInt(sheetRow, p + 2) == d - o.rcvDate &&
                              book.getInt(sheetRow, p + 3) == deviation &&
                              book.getInt(sheetRow, p + 4) == o.leadTimeCap && near(book.getNumber(sheetRow, p + 5), otd),
                          "compaction must keep the original shipment-date and delivery metrics with each order");
            // value(n) is divided by 100 for the sheet figure; column p+8 holds it weighted by
            // otd.
            const float v = static_cast<float>(o.value(n)) / 100.0f;
            unitTestCheck(near(book.getNumber(sheetRow, p + 7), v) && near(book.getNumber(sheetRow, p + 8), v * otd),
                          "each compact row must retain its loaded value and delivery-weighted value");
            // sum and total accumulate the same figures the totals rows must show.
            sum += v;
            total += static_cast<double>(v) * otd;
            ++sheetRow;
        }
        unitTestCheck(book.getText(1, 11) == u"fully loaded reference" &&
                          book.getText(2, 11) == u"partly loaded reference",
                      "customer columns must come from the retained input after its disk file changes and disappears");
    }

    // k is the number of compact rows: 2 when orders are loaded, 0 when none are.
    const int32_t k = unmatchedOnly ? 0 : 2;
    // Row k+1 carries the sum label and the totals, with column 0 empty. Row k+2 carries the otd
    // label and total divided by sum, or 0 when sum is 0.
    unitTestCheck(!book.hasData(k + 1, 0) && book.getText(k + 1, p + 9) == u"<= Sum" &&
                      near(book.getNumber(k + 1, p + 7), sum) && near(book.getNumber(k + 1, p + 8), total) &&
                      book.getText(k + 2, p + 9) == u"<= otd" &&
                      near(book.getNumber(k + 2, p + 8), sum > 0 ? total / sum : 0.0),
                  "unloaded and synthetic rows must disappear while the existing totals follow the compact table");
    // The unmatched footer starts at row k+4, one empty row after the otd row. Row k+5 gives B's
    // fullNameCn and m as piece text.
    unitTestCheck(book.getText(k + 4, 0) == u"待增补订单：" && book.getText(k + 5, 0) == theArtMaster.at(b).fullNameCn &&
                      book.getText(k + 5, 1) == intText(m, false, 1) + u"件",
                  "the unmatched article and piece quantity must survive even with no loaded real order");

    if (unmatchedOnly) {
        // An empty report is written onto sheet EmptyReport with no loaded orders. It must have
        // headers and zero totals at rows 1 and 2, and nothing at row 4.
        book.selectSheet(u"EmptyReport");
        writeLoadedOrdersReport(*sheet, book, {}, {}, d, true);
        unitTestCheck(book.findColumn(u"Qty_Loaded").has_value() && book.getText(1, p + 9) == u"<= Sum" &&
                          book.getNumber(1, p + 7) == 0 && book.getText(2, p + 9) == u"<= otd" && !book.hasData(4, 0),
                      "an empty report must retain its headers and zero totals without an unmatched footer");
    }

    // The orders sheet stays the full snapshot: row 5 still holds A's number, and row 4 the
    // quantity of order ...013.
    Exl saved(ExlRef::fromSheetName(loaded, u"orders"));
    unitTestCheck(saved.getInt(5, 0) == theArtMaster.at(a).nArtNo &&
                      saved.getInt(4, 1) == sheet->rows[static_cast<size_t>(row3)].qty,
                  "the added report must not compact or change the full orders snapshot");
}

}  // namespace

void testOrderLoadedReport() { runOrderLoadedReport(false); }
void testOrderLoadedUnmatchedOnly() { runOrderLoadedReport(true); }

namespace {

// The first unit of the block with the smallest id; callers use it only on loads whose first block
// holds a unit.
Ua& firstUnit(Shipment& s) { return *s.load.baMap.begin()->second.uaPtrs().front(); }

// Block 1 of the load: one unit of the copy's unit entry and article in
// section 0, bound to row jo of the sheet (unbound when there is no sheet
// or row), at x0 700; then the light requests follow the layout.
void addPartlyUsedOrderBlock(Shipment& shipment, const Ua& copy, OrderSheet* sheet, int32_t jo) {
    // A block is bound only when both a sheet and a row are given.
    const bool bound = sheet != nullptr && jo != -1;
    makeTestBaForUa(shipment.load, 1, copy.jue, copy.ja, 0, bound ? sheet : nullptr, bound ? jo : -1, 700, 0, 0);
    std::vector<JnMap> requests;
    // requestsFromLayout gives per-section article pieces. They are copied into JnMaps keyed by
    // unsigned index and set as the light requests, so the requests include the new block.
    for (const auto& section : shipment.load.requestsFromLayout()) {
        JnMap map;
        for (const auto& [ja, pieces] : section) map[static_cast<uint32_t>(ja)] = pieces;
        requests.push_back(map);
    }
    shipment.load.ctrLit.setRequests(requests);
}

// Pairs rows across sheets by order number and sequence, independent of row index.
bool sameIdentity(const OrderRow& a, const OrderRow& b) { return a.orderNo == b.orderNo && a.orderSeq == b.orderSeq; }

void runSavedOrderSnapshot(int32_t accountId, bool remaining) {
    const SavedOrderScratch scratch("saved_order_snapshot_test");
    const std::filesystem::path& folder = scratch.path();
    const BTopologyFixture world = makeSmallFloorTestWorld();
    useNumberedTestArticles(folder, accountId);
    // The remaining case loads a split part, so the loaded pieces are not a whole pallet.
    const uint32_t unit = static_cast<uint32_t>(remaining ? world.jueTopSplit1 : world.jueTop);
    const int32_t a = BTopologyFixture::jaByJe(static_cast<int32_t>(ueKeyJe(theUeMaster.at(unit).key)));
    const int32_t b = BTopologyFixture::jaByJe(world.jeBase);
    const int32_t artNoA = theArtMaster.at(a).nArtNo;
    const int32_t artNoB = theArtMaster.at(b).nArtNo;
    const int32_t n = gArtNcp(theArtMaster.at(a));

    // isForp accounts work on a copy of the resolved template in the scratch folder, saved once
    // with OrderUsage selected; the profile then points at that copy.
    if (theAccountProfile.isForp) {
        const std::filesystem::path copy = folder / "template.xlsx";
        std::filesystem::copy_file(pathFromText(resolveWorkbookTemplate(theAccountProfile.masterdataPath)), copy);
        Exl book(ExlRef(pathText(copy), 0));
        book.selectSheet(u"OrderUsage");
        book.save();
        theAccountProfile.masterdataPath = pathText(copy);
    }

    {
        // A gets order-system figures and flags before the save. After the save they are flipped,
        // and the reopen must bring back these values.
        Art& art = theArtMaster.arts[static_cast<size_t>(a)];
        art.volOwn = 1234560000;
        art.qVolOwn = 1;
        art.wtOwn = 345670;
        art.qWtOwn = 1;
        art.qSetA = 1;  // "50155"
        art.qSetB = 0;  // "22737"
    }
    const RcvUnitKey r = RcvUnitKeys::make(u"UT-SAVED-ORDERS", false);
    const int32_t day = today();
    const WStr original = pathText(folder / "original.xlsx");
    // Remaining input: one order of 2n pieces of A. Full input: orders of 6n and 8n pieces of A
    // and three pallets of B, all due in two days.
    std::vector<Phase2Order> rows = {{a, (remaining ? 2 : 6) * n, r, u"123456789012", 7, day + 2, 123, 0}};
    if (!remaining) {
        rows.push_back({a, 8 * n, r, u"123456789013", 9, day + 2, 456, 0});
        rows.push_back({b, 3 * gArtNcp(theArtMaster.at(b)), r, u"123456789014", 11, day + 2, 789, 0});
    }
    writePhase2OrderWorkbook(original, rows);
    {
        Exl book(ExlRef::fromSheetName(original, u"orders"));
        // Column 8 gets exact order numbers from 123456789012 upward, which sameIdentity later
        // pairs by.
        for (size_t i = 0; i < rows.size(); ++i)
            book.setUInt64(static_cast<int32_t>(i) + 1, 8, 123456789012ULL + i);
        book.setText(0, 11, u"CustomerReference");
        book.setText(1, 11, u"keep the imported reference");
        book.save();
    }

    OrderSheet* imported = OrderSheet::fromOrderFile(ExlRef::fromSheetName(original, u"orders"), 0, false, nullptr);
    int32_t jo0 = -1;
    for (size_t i = 0; imported != nullptr && i < imported->rows.size(); ++i)
        if (imported->rows[i].orderNo == 123456789012ULL) {
            jo0 = static_cast<int32_t>(i);
            break;
        }
    unitTestCheck(jo0 != -1, "snapshot fixture lost its first order");
    OrderSheet* sheet = imported;
    // A previous shipment's unit of A is bound to the first order. registerRemainder then gives a
    // sheet whose first row keeps 2n minus that unit's pieces. With a split unit this is no
    // multiple of n, and that row becomes row 0.
    if (remaining) {
        Ua previous(unit);
        previous.ja = a;
        previous.bindOrderRow(imported, jo0);
        sheet = imported->registerRemainder();
        unitTestCheck(!sheet->rows.empty() && sheet->rows[0].qty == 2 * n - previous.ncp(),
                      "remaining input must subtract the previous shipment exactly once");
        unitTestCheck(sheet->rows[0].qty % n != 0, "remaining-input regression must contain a partial pallet");
        jo0 = 0;
    }
    // Rows copied before any load; they are the reference for every check on the reopened sheet.
    const std::vector<OrderRow> baseline = sheet->rows;

    OrderCut& cut = OrderCut::make(*sheet);
    Shipment shipment(Ctr(0, 26000000, 0));
    makeTestBaForUa(shipment.load, 0, unit, a, 0, sheet, jo0, 350, 0, 0);
    setupPhase2SyntheticShipment(shipment, cut, {{r}});
    const int32_t loadedPieces = firstUnit(shipment).ncp();

    {
        // The file is edited and removed before saving, so the snapshot must come from the
        // imported sheet.
        Exl book(ExlRef::fromSheetName(original, u"orders"));
        book.setInt(1, 1, 99999);
        book.setText(1, 11, u"later disk edit");
        book.save();
    }
    std::filesystem::remove(pathFromText(original));

    const WStr saved = saveFileTo(shipment, pathText(folder / "shipment.mrwd.xlsx"));
    unitTestCheck(readWorkbookMetaValue(saved, u"ShipmentDataFormatVersion") == u"4",
                  "snapshots without Ua jo must require the rematching reader");
    {
        Exl book(ExlRef::fromSheetName(saved, u"orders"));
        unitTestCheck(!book.findColumn(u"SavedOrderIndex") && !book.findColumn(u"SavedReceiverState") &&
                          readWorkbookMetaValue(saved, u"SavedOrderCount").empty(),
                      "new snapshots must not save derived order identity metadata");
        const std::optional<int32_t> customer = book.findColumn(u"CustomerReference");
        unitTestCheck(customer && book.getText(jo0 + 1, *customer) == u"keep the imported reference",
                      "saved customer columns must come from the imported source, not a later disk edit");
    }

    {
        // After the save, the master flags differ from the saved ones. For full input, the master
        // is replaced by a single changed copy of A on jeBase, so B has no article left and must
        // be restored from the file.
        Art& art = theArtMaster.arts[static_cast<size_t>(a)];
        art.qVolOwn = 0;
        art.qWtOwn = 0;
        art.qSetA = 0;
        art.qSetB = 1;
        if (!remaining) {
            Art changed = art;
            changed.ja = 0;
            changed.je = world.jeBase;
            theArtMaster.clear();
            theArtMaster.append(changed);
        }
        theArtMaster.refresh();
    }

    Shipment k;
    unitTestCheck(openShipment(k, saved, ShipmentOpenOptions()), "saved effective order input did not reopen");
    unitTestCheck(k.load.qOrderCut(), "reopened snapshot lost its order context");
    OrderSheet* reopened = k.load.orderCut->sheet;
    // Unused rows must come back too, so the row count must equal the baseline's.
    unitTestCheck(reopened->rows.size() == baseline.size(), "reopen omitted unused order rows");
    {
        const Ua& u = firstUnit(k);
        unitTestCheck(!u.qUnbound() && sameIdentity(u.orderRow(), baseline[static_cast<size_t>(jo0)]),
                      "this fixture must freshly match the first eligible same-article order");
    }
    // jo is the row the reopen matched the loaded unit to.
    const int32_t jo = firstUnit(k).jo();
    for (size_t i = 0; i < reopened->rows.size(); ++i) {
        const OrderRow& row = reopened->rows[i];
        const OrderRow* before = nullptr;
        for (const OrderRow& b0 : baseline)
            if (sameIdentity(b0, row)) before = &b0;
        unitTestCheck(before != nullptr, "reopen changed a business order identity");
        unitTestCheck(row.artNo == before->artNo, "reopen changed an order's article");
        unitTestCheck(row.qty == before->qty && row.origDate == before->origDate &&
                          row.unitPrice == before->unitPrice && row.rcvKey == before->rcvKey,
                      "reopen changed effective input quantities or order fields");
        // Only the matched row loses the loaded pieces. A row jo of 6n pieces ends at 6n -
        // loadedPieces, and every other row keeps its quantity.
        unitTestCheck(reopened->bal[i] == row.qty - (static_cast<int32_t>(i) == jo ? loadedPieces : 0),
                      "reopen must subtract this shipment's load once from the saved baseline");
    }
    {
        const Ua& u = firstUnit(k);
        const Art& art = theArtMaster.at(u.ja);
        unitTestCheck(art.qVolOwn != 0 && art.volOwn == 1234560000 && art.qWtOwn != 0 && art.wtOwn == 345670,
                      "reopen must keep saved order-system volume and weight");
        if (theAccountProfile.isForp)
            unitTestCheck(art.qSetA != 0 && art.qSetB == 0,
                          "reopen must keep saved FORP article flags instead of changed catalog flags");
        unitTestCheck(u.ncp() == loadedPieces && k.load.baMap.begin()->second.cPos().x0 == 350,
                      "reopening the full order input changed loaded quantity or layout");
        if (!remaining) {
            const int32_t found = theArtMaster.findByNameIdInTab(artNoB, k.tabId);
            unitTestCheck(found >= 0 && theArtMaster.at(found).nArtNo == artNoB,
                          "an unloaded order's missing article specifications must restore from the file");
            // 14n is the sum of the two A orders, 6n + 8n, although only one unit is loaded.
            unitTestCheck(reopened->orderedByJa.at(static_cast<size_t>(u.ja)) == 14 * n,
                          "ordered article total must include both loaded and unused order rows");
        }
    }
    // Opening alone uses nothing beyond the saved baseline, yet the saved remainder means any
    // later use must be confirmed.
    unitTestCheck(!k.qUsesMoreOfBaseline(), "opening alone must not require confirmation");
    unitTestCheck(k.qBaselineHasRemainder(), "using a reopened file's saved remainder must require confirmation");
    unitTestCheck(k.historyPos >= 1 && !k.canUndo(),
                  "each opened file must own one accepted snapshot before any UI refresh");

    if (!remaining) {
        // other is the last A row other than jo. Rebinding the unit to it keeps the per-article
        // totals but changes which order is used.
        int32_t other = -1;
        for (size_t i = 0; i < reopened->rows.size(); ++i)
            if (reopened->rows[i].artNo == artNoA && static_cast<int32_t>(i) != jo) other = static_cast<int32_t>(i);
        Ua& u = firstUnit(k);
        u.unbindOrderRow();
        u.bindOrderRow(reopened, other);
        unitTestCheck(k.qUsesMoreOfBaseline(), "same article total must not conceal use of a different saved order");
        // Holding and then resolving with false cancels, which must bring back the binding to jo.
        k.holdForConfirmation();
        k.resolveConfirmation(false);
        unitTestCheck(firstUnit(k).jo() == jo, "cancelling must restore the original order identity");
    }

    // copy is taken before any block is added, so each added block repeats the first unit's entry
    // and article.
    const Ua copy = firstUnit(k);
    addPartlyUsedOrderBlock(k, copy, reopened, jo);
    unitTestCheck(k.qUsesMoreOfBaseline(), "using more of a partly loaded order must ask");
    // While the edit is held, the display must still show the accepted single block and the old
    // balance.
    k.holdForConfirmation();
    unitTestCheck(k.load.baMap.size() == 1 &&
                      reopened->bal[static_cast<size_t>(jo)] ==
                          reopened->rows[static_cast<size_t>(jo)].qty - loadedPieces,
                  "the accepted layout and quantities must remain displayed while confirmation is pending");
    // Cancel drops the added block and adds no undo step.
    k.resolveConfirmation(false);
    unitTestCheck(!k.canUndo() && k.load.baMap.size() == 1,
                  "cancelling must leave the shipment and undo history unchanged");
    addPartlyUsedOrderBlock(k, copy, reopened, jo);
    k.holdForConfirmation();
    // Accept keeps the second block, and no second confirmation is asked in this opening.
    k.resolveConfirmation(true);
    unitTestCheck(k.load.baMap.size() == 2 && !k.qUsesMoreOfBaseline(),
                  "accepting must apply the pending edit and confirm this opening");
    unitTestCheck(!k.qBaselineHasRemainder(), "do not ask twice in one opening");
    // pushHistory records the accepted two-block plan, so undo and redo move between the one-block
    // and two-block states.
    k.pushHistory();
    k.undo();
    unitTestCheck(k.load.baMap.size() == 1, "Undo after confirmation must restore the accepted plan");
    k.redo();
    unitTestCheck(k.load.baMap.size() == 2 && !k.qUsesMoreOfBaseline(),
                  "Redo must restore the confirmed candidate without asking again");

    // The confirmation is not written to the file: a reopen of the resave must ask again.
    const WStr resaved = saveFileTo(k, pathText(folder / "resaved.mrwd.xlsx"));
    {
        Shipment again;
        unitTestCheck(openShipment(again, resaved, ShipmentOpenOptions()), "repeated save/open failed");
        unitTestCheck(again.load.orderCut != nullptr && again.load.orderCut->sheet->rows.size() == baseline.size(),
                      "resave reduced the order input");
        unitTestCheck(again.qBaselineHasRemainder(), "confirmation must not survive a later reopening");
    }

    {
        Exl book(ExlRef::fromSheetName(saved, u"orders"));
        const std::optional<int32_t> qty = book.findColumn(u"Bal_Qty");
        // The first order row's Bal_Qty is set to 0 in the saved file; reading those saved orders
        // must fail.
        if (qty) book.setInt(1, *qty, 0);
        book.save();
    }
    OrderSheet rejected;
    unitTestCheck(!readSavedOrders(rejected, ExlRef::fromSheetName(saved, u"orders"), k.tabId),
                  "invalid external order quantities must still be rejected");
}

}  // namespace

void testSavedOrderSnapshotFullInput() { runSavedOrderSnapshot(0, false); }
void testSavedOrderSnapshotForpFullInput() { runSavedOrderSnapshot(8, false); }
void testSavedOrderSnapshotRemainingInput() { runSavedOrderSnapshot(0, true); }

namespace {

// Per block in id order: its rectangle and, per unit in stack order, the
// article number, the pieces and the unit's section as the load sees it.
struct BoardBlock {
    int32_t x0, z0, x1, z1;
    std::vector<std::array<int64_t, 3>> units;
    bool operator==(const BoardBlock&) const = default;
};

std::vector<BoardBlock> boardCargoSnapshot(const Shipment& s) {
    std::vector<BoardBlock> blocks;
    for (const auto& [id, ba] : s.load.baMap) {
        const BlockPos& p = ba.cPos();
        BoardBlock b{p.x0, p.z0, p.x1, p.z1, {}};
        // The section comes from sectionOfUa, the load's computed one, and passes through
        // uint32_t, so a negative section is stored as a large positive number.
        for (const Ua* u : ba.uaPtrs())
            b.units.push_back({theArtMaster.at(u->ja).nArtNo, u->ncp(),
                               static_cast<int64_t>(static_cast<uint32_t>(s.load.sectionOfUa(*u)))});
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// The light of the article in the section; a missing one throws as a
// checked map lookup does.
int8_t lightOf(const CtrLoad& load, size_t section, int32_t ja) {
    return mapAt(vectorAt(load.ctrLit.sections, section).lights, static_cast<uint32_t>(ja));
}

void runReopenBoardOrderSections(int32_t accountId) {
    const SavedOrderScratch scratch("reopen_board_sections_test");
    const std::filesystem::path& folder = scratch.path();
    const BTopologyFixture world = makeSmallFloorTestWorld();
    useNumberedTestArticles(folder, accountId);
    theSettings.ui.qAnbSourceSelector = theAccountProfile.isForp ? 1 : 0;

    const int32_t top = BTopologyFixture::jaByJe(static_cast<int32_t>(ueKeyJe(theUeMaster.at(
        static_cast<uint32_t>(world.jueTop)).key)));
    const int32_t split = BTopologyFixture::jaByJe(world.jeTopSplit);
    const RcvUnitKey keyA = RcvUnitKeys::make(u"UT-BOARD", false);
    const RcvUnitKey keyB = RcvUnitKeys::make(u"UT-BOARD", true);
    const int32_t day = today() + 1;
    const WStr orders = pathText(folder / "orders.xlsx");
    // Orders: two pallets of top for keyA, and one pallet of top and one of split for keyB.
    writePhase2OrderWorkbook(orders, {{top, 2 * gArtNcp(theArtMaster.at(top)), keyA, u"100001", 0, day, 100, 0},
                                      {top, gArtNcp(theArtMaster.at(top)), keyB, u"100002", 0, day, 100, 0},
                                      {split, gArtNcp(theArtMaster.at(split)), keyB, u"100003", 0, day, 100, 0}});
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef(orders, 0), 0, false, nullptr);
    int32_t rowA = -1;
    // rowA is the keyA row, the one the loaded block binds to.
    for (size_t i = 0; i < sheet->rows.size(); ++i)
        if (sheet->rows[i].rcvKey == keyA) rowA = static_cast<int32_t>(i);

    Shipment shipment(Ctr(0, 26000000, 0));
    makeTestBaForUa(shipment.load, 0, static_cast<uint32_t>(world.jueTop), top, 0, sheet, rowA, 350, 0, 0);
    // Section 0 serves keyA and section 1 serves keyB, so section 1 has orders but no cargo.
    setupPhase2SyntheticShipment(shipment, OrderCut::make(*sheet), {{keyA}, {keyB}});
    const WStr saved = saveFileTo(shipment, pathText(folder / "shipment.mrwd.xlsx"));
    const std::vector<BoardBlock> baseline = boardCargoSnapshot(shipment);

    // Two choices: the saved orders confirmed, and the same orders file given as replacement.
    ShipmentOpenOptions savedChoice;
    savedChoice.savedChoice = 1;
    ShipmentOpenOptions replacement;
    replacement.orderChoice = 1;
    replacement.newOrders = ExlRef(orders, 0);
    replacement.savedChoice = 1;
    for (const ShipmentOpenOptions& choice : {savedChoice, replacement}) {
        Shipment reopened;
        unitTestCheck(
            openShipment(reopened, saved, choice) && reopened.load.qOrderCut() && reopened.load.rpLists.size() == 2,
            "the plan must reopen with both saved sections");
        unitTestCheck(boardCargoSnapshot(reopened) == baseline, "reopening must keep the saved cargo where it was");
        // A section without an entry yields an empty map, which fails the count check.
        const auto set = reopened.load.sectionSets.find(Rp{keyB});
        const std::map<int32_t, int32_t> articles =
            set == reopened.load.sectionSets.end() ? std::map<int32_t, int32_t>() : set->second;
        unitTestCheck(articles.size() == 2, "section II must keep both of its orders");
        // Each article ordered in section 1 needs a light entry in section 1 of the board.
        for (const auto& [ja, count] : articles)
            unitTestCheck(reopened.load.ctrLit.sections.size() > 1 &&
                              reopened.load.ctrLit.sections[1].lights.count(static_cast<uint32_t>(ja)) == 1,
                          "section II must list every article it orders, or the board shows 0 ordered pallets");
        // Section 0 asks for two pallets and holds one, so A's light must be 2, the value the
        // messages call green.
        unitTestCheck(lightOf(reopened.load, 0, firstUnit(reopened).ja) == 2,
                      "a loaded article with room for one more pallet must show green, as after the order load");
    }
}

}  // namespace

void testReopenBoardOrderSections() { runReopenBoardOrderSections(0); }
void testReopenBoardOrderSectionsForp() { runReopenBoardOrderSections(8); }

namespace {

// Container row 0 and spec 0 of the small-floor world cut to a floor of 100
// wide and 200 long, 100 high: exactly two UTTOP pallets, at z0 0 and 100.
void setTwoPalletContainer() {
    CtrRow& row = theCtrMaster.rows[0];
    row.lz = 200;
    row.lx = 100;
    row.ly = 100;
    // The volume is recomputed from the new sizes, and spec.derive runs after the spec fields
    // change so the values derived from them follow.
    row.vol = xzyVolume(100, 200, 100);
    row.lxb = 100;
    row.lyb = 100;
    setTestCtrSpecHeights(100, 100);
    CtrSpec& spec = theCtrSpecMaster.specs[0];
    spec.lx = 100;
    spec.lz = 200;
    spec.lxDoor = 100;
    spec.derive();
}

// The second block of a full-container case: one unit at (x0 0, z0 100),
// unbound, with the receiver it remembers.
struct FullExtra {
    uint32_t jue;
    int32_t ja;
    int32_t section;
    RcvUnitKey stamp;
};

// The two-pallet plans of the full-container board, saved to the folder
// and reopened with an open choice.
class FullContainerBoard {
public:
    FullContainerBoard(const std::filesystem::path& folder, const WStr& orders, RcvUnitKey key, uint32_t unit,
                       int32_t article)
        : folder_(folder), orders_(orders), key_(key), unit_(unit), article_(article) {}

    // Saves the plan of the case (block 0 and the extra block), reopens it
    // with the choice and presses "+" on every lit row; answers the light of
    // the article in section 0 of the reopened plan.
    int8_t run(const ShipmentOpenOptions& choice, const char* name, const std::optional<FullExtra>& extra,
               std::optional<int32_t> limit) const {
        // The order sheet is read afresh on each run, and block 0 is unbound at the origin.
        OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef(orders_, 0), 0, false, nullptr);
        Shipment shipment(Ctr(0, 26000000, 0));
        makeTestBaForUa(shipment.load, 0, unit_, article_, 0, nullptr, -1, 0, 0, 0);
        // The extra block sits at z0 100, the second spot, with its own section and remembered
        // receiver.
        if (extra)
            makeTestBaForUa(shipment.load, 1, extra->jue, extra->ja, extra->section, nullptr, -1, 0, 100, 0,
                            extra->stamp);
        // Only section 0 gets a receiver, so a unit in section 1 falls in the extras column.
        setupPhase2SyntheticShipment(shipment, OrderCut::make(*sheet), {{key_}});
        const WStr saved = saveFileTo(shipment, pathText(folder_ / (std::string(name) + ".mrwd.xlsx")));

        Shipment reopened;
        unitTestCheck(
            openShipment(reopened, saved, choice) && boardCargoSnapshot(reopened) == boardCargoSnapshot(shipment),
            "the full container must reopen with its cargo where it was");
        CtrLoad& load = reopened.load;
        // Under a weight limit, the lights are recomputed for that limit before they are read.
        if (limit) {
            load.ctr.setWeightOverride(*limit);
            load.syncLightsToScope();
        }
        // Sections above 0 form the extras column, whose lights must all read 255 as unsigned.
        for (int32_t s = 1; s < load.ctrLit.sectionCount(); ++s)
            for (const auto& [ja, light] : load.ctrLit.sections[static_cast<size_t>(s)].lights)
                unitTestCheck(static_cast<uint8_t>(light) == 255, "the extras column has no light");
        unitTestCheck(load.ctrLit.sectionCount() > 0 &&
                          load.ctrLit.sections[0].lights.count(static_cast<uint32_t>(article_)) == 1,
                      "the loaded article must be on the board");
        // Each row whose light is below 128 is pressed. pressPlus reopens the saved plan each
        // time, so presses do not add up.
        for (size_t s = 0; s < load.ctrLit.sections.size(); ++s)
            for (const auto& [ja, light] : load.ctrLit.sections[s].lights)
                if (static_cast<uint8_t>(light) < 128) pressPlus(saved, choice, limit, s, ja, light);
        // The presses worked on other shipments, so this is the light of the reopened plan itself.
        return lightOf(load, 0, article_);
    }

private:
    // "+" on the row (section s, article ja): the next whole pallet above its
    // request must load exactly when the row is green.
    void pressPlus(const WStr& saved, const ShipmentOpenOptions& choice, std::optional<int32_t> limit, size_t s,
                   uint32_t ja, int8_t light) const {
        Shipment plus;
        unitTestCheck(openShipment(plus, saved, choice), "setup: the plan must reopen for +");
        if (limit) plus.load.ctr.setWeightOverride(*limit);
        // The lights are copied, and the row's request is stepped one whole pallet up from its
        // current value (0 when absent). CookCtrLit then plans the copy.
        CtrLit lit = plus.load.ctrLit;
        JnMap& requests = lit.sections[s].requests;
        const auto it = requests.find(ja);
        const int32_t perUnit = gArtNcp(theArtMaster.at(static_cast<int32_t>(ja)));
        requests[ja] = stepPieces(it == requests.end() ? 0 : it->second, perUnit, true);
        const bool loaded = plus.load.CookCtrLit(lit);
        // A green row must load; a row with any other light must not.
        if (light == 2)
            unitTestCheck(loaded, "+ on a row with a green light must load");
        else
            unitTestCheck(!loaded, "+ on a row with a red light must not load");
    }

    std::filesystem::path folder_;
    WStr orders_;
    RcvUnitKey key_;
    uint32_t unit_;
    int32_t article_;
};

}  // namespace

void testReopenBoardFullContainerLights() {
    const SavedOrderScratch scratch("reopen_board_full_test");
    const std::filesystem::path& folder = scratch.path();
    const BTopologyFixture world = makeSmallFloorTestWorld();
    useNumberedTestArticles(folder, 0);
    setTwoPalletContainer();

    const int32_t top = BTopologyFixture::jaByJe(world.jeTop);
    const int32_t split = BTopologyFixture::jaByJe(world.jeTopSplit);
    // Twice the weight of one top pallet, so the limit allows exactly the two spots.
    const int32_t limit = 2 * theArtMaster.at(top).gWeight(theAccountProfile.artWeightMode);
    const RcvUnitKey key = RcvUnitKeys::make(u"UT-FULL", false);
    const int32_t day = today() + 1;
    const WStr orders = pathText(folder / "orders.xlsx");
    writePhase2OrderWorkbook(orders, {{top, 3 * gArtNcp(theArtMaster.at(top)), key, u"500001", 0, day, 100, 0},
                                      {split, gArtNcp(theArtMaster.at(split)), key, u"500002", 0, day, 100, 0}});
    const uint32_t unitTop = static_cast<uint32_t>(world.jueTop);
    const FullContainerBoard board(folder, orders, key, unitTop, top);

    ShipmentOpenOptions saved;
    saved.savedChoice = 1;
    ShipmentOpenOptions ignore;
    ignore.orderChoice = 2;
    const RcvUnitKey elsewhere = RcvUnitKeys::make(u"UT-ELSEWHERE", false);
    // Cases: no extra block; a second top pallet filling the container; a split part pallet; a top
    // pallet of another receiver in section 1. The last two run under the weight limit.
    const struct {
        const char* name;
        std::optional<FullExtra> extra;
        std::optional<int32_t> limit;
        int8_t expected;
        const char* message;
    } kCases[] = {
        {"free", std::nullopt, std::nullopt, 2, "a free spot for one more pallet must show green"},
        {"whole", FullExtra{unitTop, top, 0, kNoRcvUnitKey}, std::nullopt, 0,
         "whole pallets filling the container must show red"},
        {"part", FullExtra{static_cast<uint32_t>(world.jueTopSplit1), split, 0, kNoRcvUnitKey}, limit, 2,
         "+ plans afresh without the part pallet, so one more pallet loads: green, not grey"},
        {"extras", FullExtra{unitTop, top, 1, elsewhere}, limit, 2,
         "+ plans afresh without another receiver's pallet (extras column, or no section after 忽略订单): green, not "
         "grey"},
    };
    // Each case is saved and checked under both choices; the second choice rewrites the case's
    // file.
    for (const ShipmentOpenOptions& choice : {saved, ignore})
        for (const auto& c : kCases)
            unitTestCheck(board.run(choice, c.name, c.extra, c.limit) == c.expected, c.message);

    // whole.mrwd.xlsx holds the two top pallets of the "whole" case.
    Shipment reopened;
    unitTestCheck(openShipment(reopened, pathText(folder / "whole.mrwd.xlsx"), saved),
                  "setup: the full container must reopen");
    CtrLoad& load = reopened.load;
    CtrLoadEdit remove;
    // The pallet at z0 100 is selected and deleted through an edit, as a hand delete would be.
    for (const auto& [id, ba] : load.baMap)
        if (ba.cPos().z0 == 100) remove.iibsSelect.insert(static_cast<int32_t>(id));
    remove.deleteMark = 1;
    load.doCtrLoadEdit(remove);
    unitTestCheck(load.baMap.size() == 1, "setup: the hand delete must leave one pallet");
    unitTestCheck(lightOf(load, 0, top) == 2, "deleting a pallet by hand must work the lights out again, not grey them");

    // A request for three pallets cannot fit; the failed cook leaves the load with no block.
    CtrLit three = load.ctrLit;
    three.sections.at(0).requests[static_cast<uint32_t>(top)] = 3 * gArtNcp(theArtMaster.at(top));
    const bool cooked = load.CookCtrLit(three);
    unitTestCheck(!cooked && load.baMap.empty(), "setup: three pallets must not fit two spots");

    // A one-pallet block is built in a scratch load to supply the unit and position for the hand
    // add at placement point 0.
    CtrLoad made;
    makeTestBaForUa(made, 0, unitTop, top, 0, nullptr, -1, 0, 0, 0);
    CtrLoadEdit add;
    add.placementPoint = 0;
    add.uaToInsert = *made.baMap.at(0).uaPtrs().front();
    add.blockPosCreated = made.baMap.at(0).cPos();
    load.doCtrLoadEdit(add);
    unitTestCheck(load.baMap.size() == 1, "setup: the hand add must leave one pallet");
    unitTestCheck(lightOf(load, 0, top) == 2,
                  "a pallet added by hand after a failed request must light the free spot green, not red");
}

namespace {

void checkFreshMatchedShipment(const Shipment& k) {
    unitTestCheck(k.load.qOrderCut() && k.load.baMap.size() == 2,
                  "fresh matching must keep both split pallets and the order context");
    // Both split parts must bind to order ...001, the earlier date, whatever row the file named,
    // in section 0 and without the E flag.
    for (const auto& [id, ba] : k.load.baMap)
        for (const Ua* u : ba.uaPtrs())
            unitTestCheck(!u->qUnbound() && u->orderRow().orderNo == 100000000001ULL && !RcvUnitKeys::qE(u->rqe()) &&
                              k.load.sectionOfUa(*u) == 0,
                          "fresh matching must use current article/receiver/date priority, ignoring old jo");
    const OrderSheet& sheet = *k.load.orderCut->sheet;
    // The two parts must use all of row 0, and row 1 must keep its full quantity.
    unitTestCheck(sheet.bal.size() >= 2 && sheet.bal[0] == 0 && sheet.bal[1] == sheet.rows[1].qty,
                  "unused orders must be calculated from the fresh matching");
    unitTestCheck(!k.qUsesMoreOfBaseline() && k.qBaselineHasRemainder(),
                  "the fresh allocation must be accepted before recording the unused-order baseline");
}

// Every unit text of the block payloads in rows 2 and 3 of the data sheet,
// passed through the edit; the payloads are written back compact when the
// edit is given.
void forEachSavedUnitText(Exl& book, const std::function<void(std::string&)>& edit) {
    book.selectSheet(u"data");
    for (int32_t row = 2; row <= 3; ++row) {
        // Each row holds one JSON payload whose "uas" array lists unit texts; parse throws on text
        // that is not JSON.
        nlohmann::json payload = nlohmann::json::parse(wstrToUtf8(book.getText(row, 0)));
        for (nlohmann::json& text : payload.at("uas")) {
            std::string value = text.get<std::string>();
            edit(value);
            text = value;
        }
        book.setText(row, 0, utf8ToWStr(payload.dump()));
    }
}

}  // namespace

void testSavedOrderSnapshotFreshMatching() {
    const SavedOrderScratch scratch("saved_order_fresh_matching_test");
    const std::filesystem::path& folder = scratch.path();
    const BTopologyFixture world = makeSmallFloorTestWorld();
    numberTestArticles();
    useTestAccountDataPaths(folder, 0);
    const int32_t s = BTopologyFixture::jaByJe(world.jeTopSplit);
    const int32_t n = gArtNcp(theArtMaster.at(s));
    const RcvUnitKey r = RcvUnitKeys::make(u"UT-REMATCH", false);
    const int32_t day = today();
    const WStr orders = pathText(folder / "orders.xlsx");
    // Two orders of one pallet of s, due in one and in five days.
    writePhase2OrderWorkbook(orders, {{s, n, r, u"100000000001", 0, day + 1, 100, 0},
                                      {s, n, r, u"100000000002", 0, day + 5, 100, 0}});
    {
        Exl book(ExlRef::fromSheetName(orders, u"orders"));
        book.setUInt64(1, 8, 100000000001ULL);
        book.setUInt64(2, 8, 100000000002ULL);
        book.save();
    }
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(orders, u"orders"), 0, false, nullptr);
    OrderCut& cut = OrderCut::make(*sheet);
    Shipment shipment(Ctr(0, 26000000, 0));
    // Both split parts are saved bound to row 1, the later order, so a reopen that kept the saved
    // binding would fail checkFreshMatchedShipment.
    makeTestBaForUa(shipment.load, 0, static_cast<uint32_t>(world.jueTopSplit1), s, 0, sheet, 1, 350, 0, 0);
    makeTestBaForUa(shipment.load, 1, static_cast<uint32_t>(world.jueTopSplit2), s, 0, sheet, 1, 700, 0, 0);
    setupPhase2SyntheticShipment(shipment, cut, {{r}});
    const WStr saved = saveFileTo(shipment, pathText(folder / "shipment.mrwd.xlsx"));

    {
        Exl book(ExlRef::fromSheetName(saved, u"data"));
        bool twoParts = true;
        // Each unit text must split on ';' into exactly two parts.
        forEachSavedUnitText(book, [&](std::string& text) {
            size_t parts = 1;
            for (const char c : text) parts += c == ';' ? 1 : 0;
            twoParts = twoParts && parts == 2;
        });
        unitTestCheck(twoParts, "new VAMO Ua payload must contain only section/article and quantity");
    }
    {
        Shipment k;
        unitTestCheck(openShipment(k, saved, ShipmentOpenOptions()), "new file without Ua jo must reopen");
        checkFreshMatchedShipment(k);
        // A resave of the rematched shipment must rematch the same way.
        const WStr resaved = saveFileTo(k, pathText(folder / "resaved.mrwd.xlsx"));
        Shipment again;
        unitTestCheck(openShipment(again, resaved, ShipmentOpenOptions()),
                      "rematched shipment must support another save/open");
        checkFreshMatchedShipment(again);
    }

    {
        Exl book(ExlRef::fromSheetName(saved, u"orders"));
        // Old-style rows replace the sheet: stale row indexes of 999999, receiver states, and the
        // later order first. Unit texts get an extra ";999999", the version becomes 3 and
        // SavedOrderCount 999. The reopen must still match afresh.
        book.clearRange(0, 3, 0, 99);
        const std::vector<WStr> header = {u"Art_No", u"Bal_Qty", u"Rcv", u"ERcv", u"Orig_Date", u"Order",
                                          u"SavedOrderIndex", u"SavedReceiverState"};
        for (size_t c = 0; c < header.size(); ++c) book.setText(0, static_cast<int32_t>(c), header[c]);
        const struct {
            int32_t day;
            uint64_t order;
        } staleRows[] = {{day + 5, 100000000002ULL}, {day + 1, 100000000001ULL}};
        int32_t row = 1;
        for (const auto& stale : staleRows) {
            book.setInt(row, 0, theArtMaster.at(s).nArtNo);
            book.setInt(row, 1, n);
            book.setText(row, 2, RcvUnitKeys::rcvName(r));
            book.setInt(row, 3, 0);
            book.setDateSerial(row, 4, stale.day);
            book.setUInt64(row, 5, stale.order);
            book.setInt(row, 6, 999999);
            book.setInt(row, 7, 1);
            ++row;
        }
        forEachSavedUnitText(book, [](std::string& text) { text += ";999999"; });
        WorkbookManifest manifest = WorkbookManifest::read(book);
        for (auto& [key, value] : manifest.pairs)
            if (key == u"ShipmentDataFormatVersion") value = u"3";
        manifest.pairs.emplace_back(u"SavedOrderCount", u"999");
        writeFileManifest(book, manifest.pairs);
    }
    {
        Shipment k;
        unitTestCheck(openShipment(k, saved, ShipmentOpenOptions()),
                      "old jo and row metadata must not block rematching");
        checkFreshMatchedShipment(k);
    }

    {
        Exl book(ExlRef::fromSheetName(saved, u"orders"));
        // Row 2 and the two metadata columns are cleared, leaving one order, ...002, at n/2
        // pieces.
        book.clearRange(2, 2, 0, 99);
        book.clearRange(0, 2, 6, 7);
        book.setInt(1, 1, n / 2);
        book.save();
    }
    Shipment k;
    unitTestCheck(openShipment(k, saved, ShipmentOpenOptions()) && k.load.qOrderCut(),
                  "replacement raw orders without saved metadata must reopen");
    const OrderSheet& partial = *k.load.orderCut->sheet;
    // For example, with n 10: row 0 asks 5 pieces and its balance reaches 0, while 10 pieces stay
    // loaded and 5 of them are unbound.
    unitTestCheck(partial.rows.size() == 1 && partial.rows[0].qty == n / 2 && partial.bal.at(0) == 0,
                  "partial input must be consumed exactly without whole-pallet rounding");
    const JnMap loaded = ncpByJa(k.load);
    const std::map<int32_t, int32_t> unbound = k.load.unboundNcpByJa();
    const auto loadedS = loaded.find(static_cast<uint32_t>(s));
    const auto unboundS = unbound.find(s);
    unitTestCheck(loadedS != loaded.end() && loadedS->second == n && unboundS != unbound.end() &&
                      unboundS->second == n / 2 && k.load.baMap.size() == 2,
                  "insufficient replacement orders must leave the extra cargo loaded but unmatched");
    // Both blocks must keep section 0 and their saved x0 of 350 and 700.
    std::set<int32_t> x0s;
    for (const auto& [id, ba] : k.load.baMap) {
        for (const Ua* u : ba.uaPtrs())
            unitTestCheck(k.load.sectionOfUa(*u) == 0, "unmatched cargo must keep its saved receiver section");
        x0s.insert(ba.cPos().x0);
    }
    unitTestCheck(x0s == std::set<int32_t>{350, 700}, "rematching must not move the saved pallets");
}
