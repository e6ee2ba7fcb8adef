/*
 * Round-trips small hand-built shipments through save and reopen, and checks that receiver
 * sections, route-section (RP) lists, unbound extra units and order metrics come back as built.
 * Each test runs in inV2Folder, writes its order rows to a workbook and reads them back as an
 * OrderSheet, places blocks with buildV2Load, saves with saveV2 and reopens into a fresh Shipment
 * with reopenV2. Units of the reopened load are found by article number with
 * findSingleUaOfArticle, and saved workbooks are inspected directly through their meta values and
 * countSyntheticOrderRows. The last test skips the files and calls restoreOrderContextByOrderCut
 * on a load built in memory around a placeholder order row.
 */
#include "selftest/vamo_shipment_v2_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/date.h"
#include "load/ctr_load.h"
#include "load/order_pack.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "load/ua.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/edit_fixtures.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

using RouteSections = std::vector<std::vector<RcvUnitKey>>;

// The articles and default units of the block-model world the tests load.
struct V2World {
    // Article indices found from the fixture's entries with BTopologyFixture::jaByJe.
    int32_t base, top, tiny, alt;        // ja
    // The fixture's default unit ids for the top, tiny and alternative tiny articles, cast to
    // unsigned for the block builders.
    uint32_t unitTop, unitTiny, unitAlt;  // default jue
    explicit V2World(const BTopologyFixture& f)
        : base(BTopologyFixture::jaByJe(f.jeBase)), top(BTopologyFixture::jaByJe(f.jeTop)),
          tiny(BTopologyFixture::jaByJe(f.jeTiny)), alt(BTopologyFixture::jaByJe(f.jeTinyAlt)),
          unitTop(static_cast<uint32_t>(f.jueTop)), unitTiny(static_cast<uint32_t>(f.jueTiny)),
          unitAlt(static_cast<uint32_t>(f.jueTinyAlt)) {}
};

// Pieces in one whole unit of the article, taken from the article master. Order quantities, the
// OTD input and value expectations all use it.
int32_t unitPieces(int32_t ja) { return gArtNcp(theArtMaster.at(ja)); }
int32_t artNo(int32_t ja) { return theArtMaster.at(ja).nArtNo; }

// One order row of a test: one whole unit of the article.
Phase2Order unitOrder(int32_t ja, RcvUnitKey key, const char16_t* order, int32_t day, int32_t price,
                      int32_t pmCode = 0) {
    // The fifth field is always 0 here. The last field is the pm code, which only the QUAV test
    // sets (to 2 and 1).
    return {ja, unitPieces(ja), key, order, 0, day, price, pmCode};
}

// One block of a test: its unit bound to the order row of table row `row`
// (-1: unbound with the stamp), at x along the container.
struct V2Block {
    // Block id in the load's block map.
    uint32_t iib;
    uint32_t jue;
    int32_t ja;
    // The receiver section the block is placed in when it is built.
    int32_t section;
    // Zero-based index into the rows written by writeAndReadOrders; it is turned into a sheet row
    // index with one-based numbering.
    int32_t row;
    // Receiver stamp passed for the unit; kNoRcvUnitKey leaves it without one.
    RcvUnitKey stamp;
    // Position along the container; tests space blocks 200 apart.
    int16_t x;
};

// The frame of every VamoShipmentV2 test: the folder made fresh, the world
// with articles named by their numbers and the account's profile pointed at
// the folder; afterwards, also on failure, the receivers, profile and
// settings are put back and the folder removed.
void inV2Folder(const char* folder, int32_t accountId,
                const std::function<void(const fs::path&, const V2World&)>& body) {
    // The scratch folder is declared first, so it is destroyed after the fixture, once the body
    // has returned or thrown.
    const SavedOrderScratch scratch(folder);
    const BTopologyFixture fixture = makeBModelTestWorld();
    setArticleTextsToNumbers();
    useTestAccountDataPaths(scratch.path(), accountId);
    // The V2World is built from the fixture and read only while body runs, during which the
    // fixture is still alive.
    body(scratch.path(), V2World(fixture));
}

// Writes the rows into the folder's "orders.xlsx" and reads its sheet
// "orders" back as an order sheet.
OrderSheet& writeAndReadOrders(const fs::path& folder, const std::vector<Phase2Order>& rows) {
    // Each test writes to the same file name in its own folder.
    const WStr path = pathText(folder / "orders.xlsx");
    writePhase2OrderWorkbook(path, rows);
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef::fromSheetName(path, u"orders"), 0, false, nullptr);
    // The check on the row count lets callers address order rows by their position in the input
    // list.
    if (sheet == nullptr || sheet->rows.size() != rows.size())
        throw std::runtime_error("VAMO v2 order fixture did not read back");
    return *sheet;
}

// The blocks in the shipment's load, then the order context of the cut of
// the sheet with the RP lists (setupPhase2SyntheticShipment).
void buildV2Load(Shipment& shipment, OrderSheet& sheet, const std::vector<V2Block>& blocks, const RouteSections& rps) {
    // The cut is made from the sheet before any block is placed, and it is handed to
    // setupPhase2SyntheticShipment only after every block exists.
    OrderCut& cut = OrderCut::make(sheet);
    for (const V2Block& b : blocks) {
        // Example: row 0 becomes orderFixtureRowIndex(sheet, 1). Row -1 gives jo -1, and the sheet
        // pointer below is null, so the unit is built unbound with only its stamp.
        const int32_t jo = b.row < 0 ? -1 : orderFixtureRowIndex(sheet, b.row + 1);
        makeTestBaForUa(shipment.load, b.iib, b.jue, b.ja, b.section, b.row < 0 ? nullptr : &sheet, jo, b.x, 0, 0,
                        b.stamp);
    }
    setupPhase2SyntheticShipment(shipment, cut, rps);
}

WStr saveV2(Shipment& shipment, const fs::path& file, const char* emptyMessage) {
    // saveFileTo returns the path it saved to, and an empty result counts as failure. The returned
    // path, not the requested one, is what later reopens and meta reads use.
    const WStr saved = saveFileTo(shipment, pathText(file));
    unitTestCheck(!saved.empty(), emptyMessage);
    return saved;
}

void reopenV2(Shipment& into, const WStr& path, const char* failMessage) {
    // Options are left at their defaults, so every test reopens the same way.
    unitTestCheck(openShipment(into, path, ShipmentOpenOptions()), failMessage);
}

// The one unit of the load whose article has the number, blocks in id order;
// none or several throw the message.
const Ua& findSingleUaOfArticle(const CtrLoad& load, int32_t number, const char* message) {
    // Units with a negative ja are skipped before any article lookup. The count runs over every
    // block of the load, so two matching units in different blocks also throw.
    const Ua* found = nullptr;
    int32_t count = 0;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua* ua : ba.uaPtrs())
            if (ua->ja >= 0 && theArtMaster.at(ua->ja).nArtNo == number) {
                found = ua;
                ++count;
            }
    if (count != 1) throw std::runtime_error(message);
    // Dereferencing is reached only when exactly one unit matched, so found is set.
    return *found;
}

// The order rows of the workbook's sheet "orders" that are marked synthetic:
// by the order reader's flag (an order number 0 with a "Synthetic Order
// Note") or by the saved-orders table's "SavedOrderSynthetic" column.
int32_t countSyntheticOrderRows(const WStr& path) {
    const ExlRef ref = ExlRef::fromSheetName(path, u"orders");
    // Rows are read with the same reader arguments used elsewhere in these tests.
    const std::vector<OrderRow> rows = readOrderRows(ref, 0, false, nullptr);
    Exl book(ref);
    // If the workbook does not open or has no such column, savedFlag stays empty and only the
    // reader's own flag counts.
    const std::optional<int32_t> savedFlag = book.isOpen() ? book.findColumn(u"SavedOrderSynthetic") : std::nullopt;
    int32_t n = 0;
    for (const OrderRow& row : rows)
        if (row.qSynthetic != 0 || (savedFlag && book.getInt(row.sheetRow, *savedFlag) != 0)) ++n;
    return n;
}

}  // namespace

void testVamoShipmentV2AllUnmatchedKeepsPlannedEmptySection() {
    inV2Folder("vamo_shipment_v2_all_unmatched_test", 0, [](const fs::path& folder, const V2World& w) {
        const RcvUnitKey p0 = RcvUnitKeys::make(u"UT-V2-EMPTY", false);
        const RcvUnitKey p1 = RcvUnitKeys::make(u"UT-V2-EMPTY", true);
        const int32_t t = today();
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.top, p0, u"100000000051", t + 2, 100),
                                                        unitOrder(w.tiny, p1, u"100000000052", t + 3, 100)});
        Shipment shipment(Ctr(0, 26000000, 0));
        buildV2Load(shipment, sheet, {{0, w.unitAlt, w.alt, 1, -1, p1, 0}}, {{p0}, {p1}});

        const WStr saved = saveV2(shipment, folder / "shipment.mrwd.xlsx",
                                  "VAMO v2 all-unmatched saveFileTo returned empty path");
        // Exactly the two written rows must be read back, so a synthetic row added alongside them
        // would fail the check.
        unitTestCheck(readOrderRows(ExlRef::fromSheetName(saved, u"orders"), 0, false, nullptr).size() == 2 &&
                          countSyntheticOrderRows(saved) == 0,
                      "full snapshots keep both unused real orders without a fake anchor order");
        Shipment reopened;
        reopenV2(reopened, saved, "VAMO v2 all-unmatched shipment reopen failed");
        const CtrLoad& load = reopened.load;
        unitTestCheck(load.qOrderCut(), "VAMO v2 all-unmatched reopen should restore order context from saved RPs");
        unitTestCheck(load.rpLists == RouteSections{{p0}, {p1}}, "VAMO v2 all-unmatched reopen should keep both planned sections");
        unitTestCheck(load.ctrLit.sectionCount() == 2, "VAMO v2 all-unmatched reopen should keep the empty section I in ANB");
        unitTestCheck(load.ctrLit.sections[0].requests.empty(),
                      "VAMO v2 all-unmatched reopen should leave planned section I empty");
        const Ua& extra =
            findSingleUaOfArticle(load, artNo(w.alt), "VAMO v2 all-unmatched reopened extra lookup failed");
        unitTestCheck(extra.qUnbound() && load.sectionOfUa(extra) == 1,
                      "VAMO v2 all-unmatched extra should remain unmatched in section II");
    });
}

// A single RP section holds both a and b, but only a has an order. The tiny unit is unbound with
// no receiver stamp, and after reopen it must still have no receiver and sit in section 0.
void testVamoShipmentV2CpExtraStaysSectionZeroNoReceiver() {
    inV2Folder("vamo_shipment_v2_cp_test", 0, [](const fs::path& folder, const V2World& w) {
        const RcvUnitKey a = RcvUnitKeys::make(u"UT-P2-CP-A", false);
        const RcvUnitKey b = RcvUnitKeys::make(u"UT-P2-CP-B", false);
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.top, a, u"100000000011", today() + 2, 100)});
        Shipment shipment(Ctr(0, 26000000, 0));
        buildV2Load(shipment, sheet,
                    {{0, w.unitTop, w.top, 0, 0, kNoRcvUnitKey, 0}, {1, w.unitTiny, w.tiny, 0, -1, kNoRcvUnitKey, 200}},
                    {{a, b}});

        const WStr saved = saveV2(shipment, folder / "shipment.mrwd.xlsx", "VAMO v2 CP saveFileTo returned empty path");
        unitTestCheck(countSyntheticOrderRows(saved) == 0, "VAMO v2 CP save should not append synthetic rows");
        Shipment reopened;
        reopenV2(reopened, saved, "VAMO v2 CP shipment reopen failed");
        const CtrLoad& load = reopened.load;
        unitTestCheck(load.qOrderCut(), "VAMO v2 CP reopen should restore order context");
        unitTestCheck(load.rpLists.size() == 1, "VAMO v2 CP reopen should keep one receiver section");
        const Ua& extra = findSingleUaOfArticle(load, artNo(w.tiny), "Phase2 CP reopened extra article lookup failed");
        unitTestCheck(extra.qUnbound(), "Phase2 CP extra should remain order-less after reopen");
        unitTestCheck(extra.mSectionRqe == kNoRcvUnitKey, "Phase2 CP extra should not get a forced receiver");
        unitTestCheck(load.sectionOfUa(extra) == 0, "Phase2 CP no-receiver extra should stay in section zero");
    });
}

void testVamoShipmentV2KeepsChosenMilkRunOrderAndLiveSections() {
    inV2Folder("vamo_shipment_v2_milkrun_test", 0, [](const fs::path& folder, const V2World& w) {
        const RcvUnitKey a = RcvUnitKeys::make(u"UT-P2-MR", false);
        const RcvUnitKey b = RcvUnitKeys::make(u"UT-P2-MR", true);
        // Sets a weight cap on receiver a's record before saving. The reopened container's
        // effective limit must equal this value.
        theRcvMaster.weightCaps.at(RcvUnitKeys::rcvIndex(a)) = 22000000;
        const int32_t t = today();
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.top, a, u"100000000001", t + 2, 100),
                                                        unitOrder(w.tiny, b, u"100000000002", t + 3, 200)});
        Shipment shipment(Ctr(0, 26000000, 0));
        // Top is bound to row 0 in section 0, tiny to row 1 in section 1, and the alternative unit
        // is unbound and stamped b in section 1. The RP order {{b},{a}} puts b first, so the
        // reopen must place the extra in section 0 and the bound unit of a in section 1, not in
        // the sections it was built in.
        buildV2Load(shipment, sheet,
                    {{0, w.unitTop, w.top, 0, 0, kNoRcvUnitKey, 0},
                     {1, w.unitTiny, w.tiny, 1, 1, kNoRcvUnitKey, 200},
                     {2, w.unitAlt, w.alt, 1, -1, b, 400}},
                    {{b}, {a}});

        const WStr saved = saveV2(shipment, folder / "shipment.mrwd.xlsx",
                                  "VAMO v2 multi-section saveFileTo returned empty path");
        // Meta values are compared as exact strings.
        unitTestCheck(readWorkbookMetaValue(saved, u"ShipmentDataFormatVersion") == u"4",
                      "VAMO save should label the full-order snapshot data format");
        unitTestCheck(readWorkbookMetaValue(saved, u"OrderRPsFormatVersion") == u"1",
                      "VAMO v2 save should label the RP payload format");
        unitTestCheck(readWorkbookMetaValue(saved, u"SavedOrderContext") == u"1",
                      "VAMO v2 save should mark the saved order context");
        unitTestCheck(countSyntheticOrderRows(saved) == 0, "VAMO v2 save should not append a synthetic order row");

        Shipment reopened;
        reopenV2(reopened, saved, "VAMO v2 multi-section shipment reopen failed");
        const CtrLoad& load = reopened.load;
        unitTestCheck(load.qOrderCut(), "VAMO v2 multi-section reopen should restore order context");
        unitTestCheck(load.ctr.effectiveWeightLimit() == 22000000,
                      "VAMO v2 reopen should restore the receiver weight limit without replacing the container cap");
        unitTestCheck(load.rpLists == RouteSections{{b}, {a}}, "VAMO v2 reopen should keep the chosen swappable MilkRun RP order");
        const Ua& extra =
            findSingleUaOfArticle(load, artNo(w.alt), "VAMO v2 multi-section reopened extra article lookup failed");
        unitTestCheck(load.sectionOfUa(extra) == 0,
                      "VAMO v2 should save the unmatched unit's live receiver-B section, not its stale stored section");
        const Ua& boundA =
            findSingleUaOfArticle(load, artNo(w.top), "VAMO v2 multi-section reopened bound-A article lookup failed");
        unitTestCheck(load.sectionOfUa(boundA) == 1, "VAMO v2 should map the bound receiver-A unit through the chosen RP order");
    });
}

// One order for a. The unbound tiny unit is stamped b, whose receiver has no order row, yet the RP
// list names both. After the round trip the RP for b must survive, the sections must follow the
// stamps, and OTD and loaded value must equal what the original sheet gives.
void testVamoShipmentV2KeepsEmptySourceRpAndOrderMetrics() {
    inV2Folder("vamo_shipment_v2_order_metrics_test", 0, [](const fs::path& folder, const V2World& w) {
        const RcvUnitKey a = RcvUnitKeys::make(u"UT-P2-COL", false);
        const RcvUnitKey b = RcvUnitKeys::make(u"UT-P2-COL", true);
        const int32_t t = today();
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.top, a, u"100000000021", t + 2, 123)});
        // The shipment day is two days after the order's day t + 2, and the expected OTD is
        // computed for that day.
        const int32_t day = t + 4;
        const int32_t row0 = orderFixtureRowIndex(sheet, 1);
        // Both expectations come from the freshly read sheet before any block exists, for one
        // whole top unit on row 0.
        const float expectedOtd = sheet.otdByValue({{static_cast<uint32_t>(row0), unitPieces(w.top)}}, day);
        const int64_t expectedValue = sheet.rows[static_cast<size_t>(row0)].value(unitPieces(w.top));

        Shipment shipment(Ctr(0, 26000000, 0));
        buildV2Load(shipment, sheet,
                    {{0, w.unitTop, w.top, 0, 0, kNoRcvUnitKey, 0}, {1, w.unitTiny, w.tiny, 1, -1, b, 200}}, {{a}, {b}});
        // Set after buildV2Load and before saving, so the saved shipment carries the evaluation
        // day.
        shipment.dayShipment = day;

        const WStr saved = saveV2(shipment, folder / "shipment.mrwd.xlsx",
                                  "VAMO v2 order-metrics saveFileTo returned empty path");
        unitTestCheck(countSyntheticOrderRows(saved) == 0,
                      "VAMO v2 order-metrics save should not append a synthetic order row");
        Shipment reopened;
        reopenV2(reopened, saved, "VAMO v2 order-metrics shipment reopen failed");
        const CtrLoad& load = reopened.load;
        unitTestCheck(load.qOrderCut(), "VAMO v2 order-metrics reopen should restore order context");
        unitTestCheck(load.rpLists.size() == 2, "VAMO v2 reopen should keep the RP absent from saved real-order rows");
        const Ua& extra =
            findSingleUaOfArticle(load, artNo(w.tiny), "Phase2 collapse reopened extra article lookup failed");
        const Ua& bound = findSingleUaOfArticle(load, artNo(w.top), "Phase2 collapse reopened bound article lookup failed");
        unitTestCheck(load.sectionOfUa(extra) == 1, "Phase2 collapse extra should derive to receiver B section after reopen");
        unitTestCheck(load.sectionOfUa(bound) == 0, "Phase2 collapse bound cargo should stay in receiver A section");

        const std::map<int32_t, float> otd = load.otdByDay({day});
        const auto it = otd.find(day);
        // A day missing from the result counts as 0, which fails against a nonzero expectation.
        // The tolerance is 0.0001.
        const float score = it == otd.end() ? 0.0f : it->second;
        unitTestCheck(std::fabs(score - expectedOtd) < 0.0001f,
                      "VAMO v2 unmatched section persistence should not change OTD");
        const std::optional<OrderSheet*> restored = load.orderSheet();
        unitTestCheck(restored.has_value() && *restored != nullptr, "Phase2 value check needs restored order sheet");
        const OrderSheet& kept = **restored;
        int64_t value = 0;
        // Sums the value of the loaded rows and skips synthetic ones, so a placeholder row could
        // not make up a value that was lost.
        for (const auto& [row, qty] : load.loadedJos()) {
            const OrderRow& r = kept.rows.at(static_cast<size_t>(row));
            if (r.qSynthetic == 0) value += r.value(qty);
        }
        unitTestCheck(value == expectedValue, "VAMO v2 unmatched section persistence should not change loaded real-order value");
    });
}

void testVamoShipmentV2KeepsMultipleUnmatchedSectionsAcrossReopen() {
    inV2Folder("vamo_shipment_v2_multiextra_test", 0, [](const fs::path& folder, const V2World& w) {
        unitTestCheck(w.tiny != w.alt, "Phase2 multi-extra fixture needs two distinct extra articles");
        // The extra for receiver A carries the larger article index: a
        // restore that handed out receivers in article order would swap them.
        const int32_t hi = std::max(w.tiny, w.alt);
        const int32_t lo = std::min(w.tiny, w.alt);
        const RcvUnitKey a = RcvUnitKeys::make(u"UT-P2-MX", false);
        const RcvUnitKey b = RcvUnitKeys::make(u"UT-P2-MX", true);
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.top, a, u"100000000031", today() + 2, 100)});
        Shipment shipment(Ctr(0, 26000000, 0));
        // hi is stamped a and placed in section 0, and lo is stamped b and placed in section 1.
        // Both are unbound.
        buildV2Load(shipment, sheet,
                    {{0, w.unitTop, w.top, 0, 0, kNoRcvUnitKey, 0},
                     {1, w.unitTiny, hi, 0, -1, a, 200},
                     {2, w.unitAlt, lo, 1, -1, b, 400}},
                    {{a}, {b}});

        const WStr saved =
            saveV2(shipment, folder / "shipment.mrwd.xlsx", "VAMO v2 multi-extra saveFileTo returned empty path");
        unitTestCheck(countSyntheticOrderRows(saved) == 0, "VAMO v2 multi-extra save should not append synthetic order rows");
        Shipment reopened;
        reopenV2(reopened, saved, "Phase2 multi-extra shipment reopen failed");
        const CtrLoad& load = reopened.load;
        unitTestCheck(load.qOrderCut(), "Phase2 multi-extra reopen should restore order context");
        unitTestCheck(load.rpLists.size() == 2, "Phase2 multi-extra reopen should keep two receiver sections");
        const Ua& toA = findSingleUaOfArticle(load, artNo(hi), "Phase2 multi-extra reopened extra-to-A article lookup failed");
        const Ua& toB = findSingleUaOfArticle(load, artNo(lo), "Phase2 multi-extra reopened extra-to-B article lookup failed");
        unitTestCheck(load.sectionOfUa(toA) == 0,
                      "Phase2 multi-extra extra-to-A should derive to receiver A section (not mis-bound by ja sort)");
        unitTestCheck(load.sectionOfUa(toB) == 1, "Phase2 multi-extra extra-to-B should derive to receiver B section");
    });
}

void testVamoShipmentV2QuavPm2UnmatchedRoundTrip() {
    // The only test run with a nonzero account id.
    inV2Folder("vamo_shipment_v2_quav_pm_test", 7, [](const fs::path& folder, const V2World& w) {
        const RcvUnitKey pm2 = RcvUnitKeys::make(u"384-STO", false);
        const RcvUnitKey pm1 = RcvUnitKeys::make(u"384-STO", true);
        const int32_t t = today();
        // The base-article order for pm2 has no block. The tiny block is bound to row 1, the pm1
        // order, and the unbound top unit is stamped pm2.
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.base, pm2, u"100000000061", t + 2, 100, 2),
                                                        unitOrder(w.tiny, pm1, u"100000000062", t + 3, 100, 1)});
        Shipment shipment(Ctr(0, 26000000, 0));
        buildV2Load(shipment, sheet,
                    {{0, w.unitTiny, w.tiny, 1, 1, kNoRcvUnitKey, 0}, {1, w.unitTop, w.top, 1, -1, pm2, 200}},
                    {{pm2}, {pm1}});

        const WStr saved = saveV2(shipment, folder / "shipment.mrwd.xlsx", "VAMO v2 QUAV PM saveFileTo returned empty path");
        unitTestCheck(countSyntheticOrderRows(saved) == 0, "VAMO v2 QUAV PM save should not write a lossy synthetic order row");
        Shipment reopened;
        reopenV2(reopened, saved, "VAMO v2 QUAV PM shipment reopen failed");
        const CtrLoad& load = reopened.load;
        unitTestCheck(load.rpLists == RouteSections{{pm2}, {pm1}}, "VAMO v2 QUAV reopen should keep PM2 then PM1 RP semantics");
        const Ua& extra = findSingleUaOfArticle(load, artNo(w.top), "VAMO v2 QUAV reopened PM2 extra lookup failed");
        unitTestCheck(extra.qUnbound(), "VAMO v2 QUAV PM2 extra should remain unmatched");
        // The restored stamp must exist and have qE false.
        unitTestCheck(extra.mSectionRqe != kNoRcvUnitKey && !RcvUnitKeys::qE(extra.mSectionRqe),
                      "VAMO v2 QUAV PM2 extra should restore the PM2 state, not default to PM1");
        unitTestCheck(load.sectionOfUa(extra) == 0, "VAMO v2 QUAV PM2 extra should reopen in section I");
    });
}

// Saves, reopens, then saves the reopened shipment to a second file. The OrderRPs meta string must
// be equal across both files, and the extra must keep section 1 after each reopen.
void testVamoShipmentV2ReSaveIdempotentKeepsSectionAndRPs() {
    inV2Folder("vamo_shipment_v2_resave_test", 0, [](const fs::path& folder, const V2World& w) {
        const RcvUnitKey a = RcvUnitKeys::make(u"UT-P2-RS", false);
        const RcvUnitKey b = RcvUnitKeys::make(u"UT-P2-RS", true);
        OrderSheet& sheet = writeAndReadOrders(folder, {unitOrder(w.top, a, u"100000000041", today() + 2, 100)});
        Shipment shipment(Ctr(0, 26000000, 0));
        buildV2Load(shipment, sheet,
                    {{0, w.unitTop, w.top, 0, 0, kNoRcvUnitKey, 0}, {1, w.unitTiny, w.tiny, 1, -1, b, 200}}, {{a}, {b}});

        const WStr first = saveV2(shipment, folder / "shipment1.mrwd.xlsx",
                                  "VAMO v2 re-save first saveFileTo returned empty path");
        // The first file's OrderRPs value is kept to compare with the second file's.
        const WStr firstPayload = readWorkbookMetaValue(first, u"OrderRPs");

        Shipment r1;
        reopenV2(r1, first, "Phase2 re-save first reopen failed");
        unitTestCheck(r1.load.qOrderCut(), "Phase2 re-save first reopen should restore order context");
        const Ua& extra1 = findSingleUaOfArticle(r1.load, artNo(w.tiny), "Phase2 re-save first reopened extra lookup failed");
        unitTestCheck(r1.load.sectionOfUa(extra1) == 1, "Phase2 re-save extra should derive to receiver B on first reopen");

        // The second save starts from r1, the reopened shipment, not from the original.
        const WStr second = saveV2(r1, folder / "shipment2.mrwd.xlsx",
                                   "VAMO v2 re-save second saveFileTo returned empty path");
        unitTestCheck(countSyntheticOrderRows(second) == 0, "VAMO v2 re-save should not emit a synthetic order row");
        unitTestCheck(readWorkbookMetaValue(second, u"OrderRPs") == firstPayload,
                      "VAMO v2 re-save should keep the ordered RP payload byte-stable");

        Shipment r2;
        reopenV2(r2, second, "Phase2 re-save second reopen failed");
        unitTestCheck(r2.load.qOrderCut(), "Phase2 re-save second reopen should restore order context");
        unitTestCheck(r2.load.rpLists.size() == 2, "Phase2 re-save second reopen should keep two receiver sections");
        const Ua& extra2 =
            findSingleUaOfArticle(r2.load, artNo(w.tiny), "Phase2 re-save second reopened extra lookup failed");
        unitTestCheck(r2.load.sectionOfUa(extra2) == 1,
                      "Phase2 re-save extra should still derive to receiver B after a second save/reopen");
    });
}

// Uses no scratch folder and no files. Only the receiver master is guarded, the sheet is built in
// memory, and the restore is called directly with std::nullopt.
void testLegacySyntheticOrderRestoreStillDetachesPlaceholder() {
    const RcvMasterGuard receivers;
    const V2World w(makeBModelTestWorld());
    setArticleTextsToNumbers();
    const RcvUnitKey a = RcvUnitKeys::make(u"UT-LEGACY-SYN", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"UT-LEGACY-SYN", true);
    const int32_t t = today();

    OrderSheet sheet;
    sheet.rows.push_back(makeDatedTestOrderRow(0, w.top, unitPieces(w.top), a, t + 2));
    OrderRow placeholder = makeDatedTestOrderRow(1, w.tiny, unitPieces(w.tiny), b, t + 3);
    // Order number 0, sequence 0 and the synthetic flag together make this row the placeholder.
    placeholder.orderNo = 0;
    placeholder.orderSeq = 0;
    placeholder.qSynthetic = 1;
    sheet.rows.push_back(placeholder);
    sheet.refresh();

    CtrLoad load;
    // Both blocks are built without a sheet and then bound by row index alone with
    // setRowIndexUnbound, to rows 1 and 2 of the fixture.
    makeTestBaForUa(load, 0, w.unitTop, w.top, 0, nullptr, -1, 0, 0, 0);
    makeTestBaForUa(load, 1, w.unitTiny, w.tiny, 1, nullptr, -1, 200, 0, 0);
    load.baMap.at(0).uaPtrs().front()->setRowIndexUnbound(orderFixtureRowIndex(sheet, 1));
    load.baMap.at(1).uaPtrs().front()->setRowIndexUnbound(orderFixtureRowIndex(sheet, 2));
    std::vector<JnMap> requests;
    // Builds one request map per section from the load's pieces per article, converting article
    // keys to unsigned.
    for (const std::map<int32_t, int32_t>& section : load.ncpByJaPerSection()) {
        JnMap& map = requests.emplace_back();
        for (const auto& [ja, pieces] : section) map[static_cast<uint32_t>(ja)] = pieces;
    }
    load.ctrLit.setRequests(requests);
    // The cut covers receivers a and b, and starts from the first order's day. It lives on the
    // stack and must stay alive while restoreOrderContextByOrderCut reads it through the load.
    OrderCut cut(&sheet, {a, b}, 0, t + 2);
    load.setOrderCut(&cut);

    unitTestCheck(restoreOrderContextByOrderCut(load, std::nullopt),
                  "Legacy v1 synthetic order context should remain restorable");
    const Ua& extra = findSingleUaOfArticle(load, artNo(w.tiny), "Legacy v1 restored synthetic extra lookup failed");
    unitTestCheck(extra.qUnbound(), "Legacy v1 synthetic placeholder should detach after restore");
    // After the restore the extra must be unbound, carry exactly b as its receiver key, and sit in
    // section 1.
    unitTestCheck(equalU32(extra.mSectionRqe, b) && load.sectionOfUa(extra) == 1,
                  "Legacy v1 synthetic placeholder should still recover its receiver section");
}
