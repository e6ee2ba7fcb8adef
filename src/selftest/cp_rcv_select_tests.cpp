#include "selftest/cp_rcv_select_tests.h"

#include <cstdint>
#include <vector>

#include "config/settings.h"
#include "core/date.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "load/route_points.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/edit_fixtures.h"
#include "selftest/master_guards.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/rcv_select.h"
#include "shipment/shipment.h"

namespace {

constexpr int64_t kM3 = 1000000000;  // mm3 in one m3
constexpr int32_t kPallet = 10;      // pieces of one pallet of either article

// The block-model world (its 12000 x 24000 x 4000 container is container
// type 0, the one a CP route loads) with two pallet articles of 1000 x 1000
// x 1000 mm, 1 m3 net each: a heavy one of 5 t, of which the 26 t weight cap
// of a CP route takes five, and a light one of 100 kg.
struct CpWorld {
    int32_t heavy = -1;
    int32_t light = -1;
};

CpWorld makeCpWorld() {
    makeBModelTestWorld();
    CpWorld w;
    w.heavy = static_cast<int32_t>(addTestPallet(u"CP-HEAVY", 1000, 1000, 1000, 5000000, 1000000, kPallet));
    w.light = static_cast<int32_t>(addTestPallet(u"CP-LIGHT", 1000, 1000, 1000, 100000, 1000000, kPallet));
    theArtMaster.refresh();
    return w;
}

// An empty receiver master (the caller's RcvMasterGuard puts the old one
// back): receivers get their indices in the order the test names them.
void freshReceivers() { theRcvMaster = RcvMaster(); }

// One order line: pieces of the article for the receiver unit key.
struct Line {
    RcvUnitKey key;
    int32_t ja;
    int32_t pieces;
};

// A sheet of the order-sheet registry (the panel and the registered cuts
// point to it for the rest of the run) holding one row per line; line i
// falls due on today + 2 + i. Every row has an order number and a price, so
// that the on-time scores of the packs mean something.
OrderSheet& cpSheet(const std::vector<Line>& lines) {
    OrderSheet* sheet = OrderSheet::create();
    for (size_t i = 0; i < lines.size(); ++i) {
        OrderRow row = makeTestOrderRow(static_cast<int32_t>(i), lines[i].ja, lines[i].pieces, lines[i].key);
        row.orderNo = 570000 + i;
        row.unitPrice = 100;
        sheet->rows.push_back(row);
    }
    sheet->refresh();
    return *sheet;
}

std::vector<WStr> codesOf(const CpRcvPanel& panel) {
    std::vector<WStr> out;
    for (const CpRcvUnit& u : panel.units) out.push_back(u.code);
    return out;
}

std::vector<bool> marksOf(const CpRcvPanel& panel) {
    std::vector<bool> out;
    for (const CpRcvUnit& u : panel.units) out.push_back(u.selected);
    return out;
}

std::vector<int64_t> loadedOf(const CpRcvPanel& panel) {
    std::vector<int64_t> out;
    for (const CpRcvUnit& u : panel.units) out.push_back(u.loadedVolume);
    return out;
}

std::vector<RcvUnitKey> sheetKeys(const OrderSheet& sheet) {
    return std::vector<RcvUnitKey>(sheet.rcvKeys.begin(), sheet.rcvKeys.end());
}

// Whether the cut is one of the registered cuts.
bool registered(const OrderCut& cut) {
    for (const auto& entry : theOrderCutMaster)
        if (&entry.second == &cut) return true;
    return false;
}

// Every row of the key still has its whole quantity open.
bool rowsOpen(const OrderSheet& sheet, RcvUnitKey key) {
    for (uint32_t r : sheet.rowsByRcv.at(key))
        if (sheet.bal.at(r) != sheet.rows.at(r).qty) return false;
    return true;
}

}  // namespace

void testRcvSelectFoldsErcvIntoOneReceiverUnit() {
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    const RcvUnitKey south = RcvUnitKeys::make(u"CPF-SOUTH", false);
    const RcvUnitKey north = RcvUnitKeys::make(u"CPF-NORTH", false);
    const RcvUnitKey northE = RcvUnitKeys::make(u"CPF-NORTH", true);
    // North orders 3 pallets on its E key (due today + 2) and 15 + 15 pieces
    // on its normal key (due today + 3 and today + 5), which make 3 whole
    // pallets together: 6 m3 and 600 kg. South orders 4 pallets, 4 m3.
    OrderSheet& sheet = cpSheet({{northE, w.light, 30}, {north, w.light, 15}, {south, w.light, 40}, {north, w.light, 15}});
    CpRcvPanel panel;
    orderRcvUnits(panel, sheet, 0);

    unitTestCheck(panel.orderSheet == &sheet && panel.balanceKind == 0 && panel.qActive(),
                  "the receiver panel must point to its order sheet and count as active with two receivers");
    unitTestCheck(panel.units.size() == 2,
                  "a receiver with a normal and an E key must make one receiver unit, not one per key");
    const CpRcvUnit& n = panel.units[0];
    const CpRcvUnit& s = panel.units[1];
    unitTestCheck(n.code == u"CPF-NORTH" && n.rcvIndex == static_cast<int32_t>(RcvUnitKeys::rcvIndex(north)) &&
                      s.code == u"CPF-SOUTH",
                  "the receiver of 6 m3 must come before the receiver of 4 m3, each under its own name and index");
    unitTestCheck(n.keys == std::vector<RcvUnitKey>{north, northE},
                  "the unit of a receiver with its E twin must list the normal key before the E key");
    unitTestCheck(s.keys == std::vector<RcvUnitKey>{south}, "a receiver without an E twin must hold its one key");
    unitTestCheck(n.prelimVolume == 6 * kM3 && n.prelimWeight == 600000,
                  "the preliminary volume and weight of a unit must sum the whole pallets of both of its keys");
    unitTestCheck(s.prelimVolume == 4 * kM3 && s.prelimWeight == 400000,
                  "the preliminary volume and weight of a one-key unit must be those of its whole pallets");
    unitTestCheck(n.firstOrigDate == today() + 2 && n.lastOrigDate == today() + 5,
                  "the date span of a unit must run from the earliest to the latest row of both of its keys");
    unitTestCheck(s.firstOrigDate == today() + 4 && s.lastOrigDate == today() + 4,
                  "the date span of a unit with one row must begin and end on that row's day");
    unitTestCheck(marksOf(panel) == std::vector<bool>{false, false} &&
                      loadedOf(panel) == std::vector<int64_t>{0, 0} && !panel.missingVfrSource,
                  "freshly built receiver units must be unmarked and unloaded");
}

void testRcvSelectMissingOmsDisablesAutoSkip() {
    const ShipmentReqGuard req;
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    theSettings.shipmentReq.netVolRate.value = 0.001f;  // 0.076 m3: the largest receiver alone reaches it
    const GortArtGuard gort(w.light, w.heavy);
    const RcvUnitKey a = RcvUnitKeys::make(u"CPO-ALPHA", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPO-BRAVO", false);
    const RcvUnitKey c = RcvUnitKeys::make(u"CPO-CHARLIE", false);
    // Alpha 3 and Bravo 2 light pallets, Charlie 1 heavy pallet.
    OrderSheet& sheet = cpSheet({{a, w.light, 30}, {b, w.light, 20}, {c, w.heavy, 10}});
    // The light article's OMS net volume is 2 m3 a pallet.
    Art& light = theArtMaster.arts.at(static_cast<size_t>(w.light));
    light.volOwn = 2 * kM3;
    light.qVolOwn = 1;
    Art& heavy = theArtMaster.arts.at(static_cast<size_t>(w.heavy));

    // The heavy article has no OMS net volume: every receiver is taken.
    heavy.volOwn = 0;
    heavy.qVolOwn = 0;
    CpRcvPanel panel;
    orderRcvUnits(panel, sheet, 0);
    unitTestCheck(panel.units.size() == 3 && panel.units[0].code == u"CPO-ALPHA" &&
                      panel.units[0].prelimVolume == 6 * kM3 && panel.units[1].prelimVolume == 4 * kM3,
                  "an account that takes article volumes from the OMS net volume must give the units those volumes");
    unitTestCheck(panel.missingVfrSource,
                  "an ordered article without an OMS net volume must set missingVfrSource on the panel");
    ShipmentMetrics missing;
    const OrderCut& all = Shipment::CpRcvSelect(panel, sheet, missing);
    unitTestCheck(marksOf(panel) == std::vector<bool>{true, true, true} && missing.rcvIterations == 1,
                  "a panel with missingVfrSource must mark every receiver before the first cook");
    unitTestCheck(all.routePoints.rps == sheetKeys(sheet),
                  "the one cook of a panel with missingVfrSource must cut the order over every receiver");

    // With both OMS volumes (the heavy pallet 3 m3) the prefix rule marks.
    heavy.volOwn = 3 * kM3;
    heavy.qVolOwn = 1;
    orderRcvUnits(panel, sheet, 0);
    unitTestCheck(!panel.missingVfrSource, "complete OMS net volumes must leave missingVfrSource clear");
    unitTestCheck(codesOf(panel) == std::vector<WStr>{u"CPO-ALPHA", u"CPO-BRAVO", u"CPO-CHARLIE"} &&
                      panel.units[2].prelimVolume == 3 * kM3,
                  "the OMS net volume of the heavy pallet must count for its receiver");
    ShipmentMetrics complete;
    const OrderCut& first = Shipment::CpRcvSelect(panel, sheet, complete);
    unitTestCheck(marksOf(panel) == std::vector<bool>{true, false, false} && complete.rcvIterations == 1,
                  "with complete OMS volumes a tiny target must mark the largest receiver alone");
    unitTestCheck(first.routePoints.rps == std::vector<RcvUnitKey>{a},
                  "with complete OMS volumes the cut must hold the largest receiver's key alone");
}

void testRcvSelectPrefixBounds() {
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    const RcvUnitKey ten = RcvUnitKeys::make(u"CPB-TEN", false);
    const RcvUnitKey thirty = RcvUnitKeys::make(u"CPB-THIRTY", false);
    const RcvUnitKey twenty = RcvUnitKeys::make(u"CPB-TWENTY", false);
    OrderSheet& sheet = cpSheet({{ten, w.light, 10 * kPallet}, {thirty, w.light, 30 * kPallet}, {twenty, w.light, 20 * kPallet}});
    CpRcvPanel panel;
    orderRcvUnits(panel, sheet, 0);
    unitTestCheck(codesOf(panel) == std::vector<WStr>{u"CPB-THIRTY", u"CPB-TWENTY", u"CPB-TEN"} &&
                      panel.units[0].prelimVolume == 30 * kM3 && panel.units[1].prelimVolume == 20 * kM3 &&
                      panel.units[2].prelimVolume == 10 * kM3,
                  "receivers needing 30, 20 and 10 m3 must be ordered largest first");

    struct Case {
        int64_t target;
        int32_t count;
        std::vector<bool> marks;
        const char* sentence;
    };
    const Case cases[] = {
        {45 * kM3, 2, {true, true, false}, "a target of 45 m3 must mark the receivers of 30 and 20 m3"},
        {50 * kM3, 2, {true, true, false}, "a target of 50 m3, reached exactly by 30 + 20, must stop there"},
        {51 * kM3, 3, {true, true, true}, "a target of 51 m3 must mark all three receivers"},
        {0, 1, {true, false, false}, "a target of 0 must still mark the first receiver"},
        {30 * kM3, 1, {true, false, false}, "a target equal to the first receiver's volume must mark it alone"},
        {30 * kM3 + 1, 2, {true, true, false}, "a target one mm3 above the first receiver's volume must take two"},
        {61 * kM3, 3, {true, true, true}, "a target above the total of 60 m3 must mark every receiver"},
    };
    for (const Case& c : cases) {
        // Marks and loaded volumes of an earlier selection must go first.
        panel.units[2].selected = true;
        panel.units[0].loadedVolume = 7;
        const int32_t count = selectRcvUnitsByVolume(panel, c.target);
        unitTestCheck(count == c.count && marksOf(panel) == c.marks && panel.selectedCount() == c.count,
                      c.sentence);
        unitTestCheck(loadedOf(panel) == std::vector<int64_t>{0, 0, 0},
                      "selection by volume must clear the loaded volumes of an earlier selection");
    }
}

void testRcvSelectDeterministicTiesAndNext() {
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    // Named (and indexed) in an order that is not the order of their codes.
    const RcvUnitKey delta = RcvUnitKeys::make(u"CPT-DELTA", false);
    const RcvUnitKey bravo = RcvUnitKeys::make(u"CPT-BRAVO", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPT-B", false);
    const RcvUnitKey zulu = RcvUnitKeys::make(u"CPT-ZULU", false);
    OrderSheet& sheet = cpSheet(
        {{delta, w.light, 30}, {bravo, w.light, 30}, {b, w.light, 30}, {zulu, w.light, 50}});
    // Zulu needs 5 m3, the three others 3 m3 each: by code, the proper
    // prefix "CPT-B" before "CPT-BRAVO", then "CPT-DELTA".
    const std::vector<WStr> expected = {u"CPT-ZULU", u"CPT-B", u"CPT-BRAVO", u"CPT-DELTA"};
    CpRcvPanel panel;
    orderRcvUnits(panel, sheet, 0);
    unitTestCheck(codesOf(panel) == expected,
                  "receivers of equal preliminary volume must be ordered by their codes, a proper prefix first");

    panel.units[1].selected = true;
    panel.units[3].loadedVolume = 5;
    orderRcvUnits(panel, sheet, 0);
    unitTestCheck(codesOf(panel) == expected, "a second build from the same sheet must give the same unit order");
    unitTestCheck(panel.selectedCount() == 0 && loadedOf(panel) == std::vector<int64_t>{0, 0, 0, 0},
                  "a second build must leave every unit unmarked and unloaded");

    for (size_t i = 0; i < expected.size(); ++i) {
        unitTestCheck(panel.selectNext(), "selectNext must mark a unit while one is unmarked");
        for (size_t j = 0; j < expected.size(); ++j)
            unitTestCheck(panel.units[j].selected == (j <= i), "selectNext must mark the units in unit order");
    }
    unitTestCheck(!panel.selectNext(), "selectNext must answer false once every unit is marked");
    unitTestCheck(panel.qAllSelected() && panel.selectedCount() == 4 && codesOf(panel) == expected,
                  "selectNext on a fully marked panel must change nothing");
}

void testRcvSelectManualOverrideAndLoaded() {
    const ShipmentReqGuard req;
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    theSettings.shipmentReq.cpRcvAutoSelect.value = true;
    theSettings.shipmentReq.netVolRate.value = 0.1f;  // 7.6 m3
    const RcvUnitKey a = RcvUnitKeys::make(u"CPM-ALPHA", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPM-BRAVO", false);
    const RcvUnitKey c = RcvUnitKeys::make(u"CPM-CHARLIE", false);
    // Alpha 5, Bravo 3, Charlie 2 light pallets; the container takes all ten.
    OrderSheet& sheet = cpSheet({{a, w.light, 30}, {b, w.light, 30}, {a, w.light, 20}, {c, w.light, 20}});
    Shipment s;
    s.chooseOrderCut(sheet);
    CpRcvPanel& panel = s.rcvPanel;
    // 5 m3 falls short of 7.6, 5 + 3 reaches it, and the cook loads all 8.
    unitTestCheck(codesOf(panel) == std::vector<WStr>{u"CPM-ALPHA", u"CPM-BRAVO", u"CPM-CHARLIE"} &&
                      marksOf(panel) == std::vector<bool>{true, true, false} && s.metrics.rcvIterations == 1,
                  "a target of 7.6 m3 must mark the receivers of 5 and 3 m3 and cook once");
    unitTestCheck(loadedOf(panel) == std::vector<int64_t>{5 * kM3, 3 * kM3, 0},
                  "the selection must credit each marked receiver with what the best pack loads of it");

    unitTestCheck(!panel.setSelectedByCode(u"CPM-NOBODY", true) &&
                      marksOf(panel) == std::vector<bool>{true, true, false},
                  "marking a receiver code that no unit has must answer false and change no mark");
    unitTestCheck(s.CsmRecomputeCpRcvs() && s.load.boundReceivers() == std::vector<RcvUnitKey>{a, b} &&
                      !rowsOpen(sheet, a),
                  "a recompute over the chosen marks must load the rows of the receivers of 5 and 3 m3");

    unitTestCheck(panel.setSelectedByCode(u"CPM-ALPHA", false) && panel.setSelectedByCode(u"CPM-CHARLIE", true),
                  "toggling a receiver by its code must answer true");
    unitTestCheck(s.CsmRecomputeCpRcvs(), "a recompute over two marked receivers must give the shipment a load");
    unitTestCheck(s.load.orderCut != nullptr && registered(*s.load.orderCut) &&
                      s.load.orderCut->routePoints.rps == std::vector<RcvUnitKey>{b, c},
                  "the recompute must bind the load to a registered cut over the marked receivers' keys");
    unitTestCheck(s.load.boundReceivers() == std::vector<RcvUnitKey>{b, c},
                  "the recompute must load exactly the marked receivers");
    unitTestCheck(loadedOf(panel) == std::vector<int64_t>{0, 3 * kM3, 2 * kM3},
                  "after the recompute the unmarked receiver must show no loaded volume and the marked ones theirs");
    unitTestCheck(rowsOpen(sheet, a), "the rows of the unmarked receiver must keep their whole balances");
    unitTestCheck(marksOf(panel) == std::vector<bool>{false, true, true}, "the recompute must not change the marks");

    // No mark left: nothing is done.
    panel.setSelectedByCode(u"CPM-BRAVO", false);
    panel.setSelectedByCode(u"CPM-CHARLIE", false);
    const OrderCut* cut = s.load.orderCut;
    const size_t cuts = theOrderCutMaster.size();
    unitTestCheck(!s.CsmRecomputeCpRcvs(), "a recompute without a marked receiver must answer false");
    unitTestCheck(s.qHasCtrLoad && s.load.orderCut == cut && theOrderCutMaster.size() == cuts &&
                      s.load.boundReceivers() == std::vector<RcvUnitKey>{b, c} &&
                      loadedOf(panel) == std::vector<int64_t>{0, 3 * kM3, 2 * kM3},
                  "a recompute without a marked receiver must leave the shipment, its load and the panel as they were");
}

void testCpRcvForcedRouteKeepsCpContract() {
    const ShipmentReqGuard req;
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    theSettings.shipmentReq.cpRcvAutoSelect.value = true;
    theSettings.shipmentReq.netVolRate.value = 0.001f;  // 0.076 m3
    const RcvUnitKey a = RcvUnitKeys::make(u"CPR-ALPHA", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPR-BRAVO", false);
    const RcvUnitKey bE = RcvUnitKeys::make(u"CPR-BRAVO", true);
    const RcvUnitKey c = RcvUnitKeys::make(u"CPR-CHARLIE", false);
    // Alpha 4 pallets on its one key, Bravo 2 + 1 on its two keys, Charlie 2.
    OrderSheet& sheet = cpSheet({{a, w.light, 40}, {b, w.light, 20}, {bE, w.light, 10}, {c, w.light, 20}});
    unitTestCheck(RoutePoints(std::vector<RcvUnitKey>{a}).mode == 0,
                  "the test needs a largest receiver whose one key alone is no CP route");
    Shipment s;
    const size_t cuts = theOrderCutMaster.size();
    const OrderCut& cut = s.chooseOrderCut(sheet);
    unitTestCheck(marksOf(s.rcvPanel) == std::vector<bool>{true, false, false} && s.metrics.rcvIterations == 1,
                  "a tiny target must select the largest receiver alone");
    unitTestCheck(cut.routePoints.rps == std::vector<RcvUnitKey>{a},
                  "the cut of a tiny target must hold only the largest receiver's key");
    unitTestCheck(cut.routePoints.mode == 3 && cut.routePoints.sequences == std::vector<RpSequence>{RpSequence{Rp{a}}},
                  "the cut over one selected receiver must keep the CP route-point mode");
    unitTestCheck(loadedOf(s.rcvPanel) == std::vector<int64_t>{4 * kM3, 0, 0},
                  "the receivers left unmarked must stay on the panel with no loaded volume");
    unitTestCheck(theOrderCutMaster.size() == cuts + 1 && registered(cut),
                  "the selection must register its final cut and no other");
}

void testCpRcvLoopSkipsReceiverAndRecomputes() {
    const ShipmentReqGuard req;
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    theSettings.shipmentReq.cpRcvAutoSelect.value = true;
    theSettings.shipmentReq.netVolRate.value = 0.08f;  // 6.08 m3
    unitTestCheck(theSettings.shipmentReq.targetNetVolume() > 6 * kM3 &&
                      theSettings.shipmentReq.targetNetVolume() < 7 * kM3,
                  "the test needs a target between 6 and 7 m3");
    const RcvUnitKey a = RcvUnitKeys::make(u"CPL-ALPHA", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPL-BRAVO", false);
    const RcvUnitKey c = RcvUnitKeys::make(u"CPL-CHARLIE", false);
    const RcvUnitKey d = RcvUnitKeys::make(u"CPL-DELTA", false);
    // Alpha 6 and Bravo 3 heavy pallets, Charlie 3 and Delta 1 light ones,
    // due in that order. A fill offered more heavy pallets than the 26 t cap
    // takes tests its count steps from the second largest on: four of
    // Alpha's pallets, the heavy ones falling due first.
    OrderSheet& sheet = cpSheet({{a, w.heavy, 60}, {b, w.heavy, 30}, {c, w.light, 30}, {d, w.light, 10}});
    Shipment s;
    const size_t cuts = theOrderCutMaster.size();
    OrderCut& cut = s.chooseOrderCut(sheet);
    CpRcvPanel& panel = s.rcvPanel;
    // Alpha's 6 m3 fall short of the target, Alpha + Bravo reach it on
    // paper; their cut loads 4 m3, so Charlie is added, and the cut of the
    // three loads 7 m3, four or five heavy pallets and the rest light ones.
    unitTestCheck(codesOf(panel) == std::vector<WStr>{u"CPL-ALPHA", u"CPL-BRAVO", u"CPL-CHARLIE", u"CPL-DELTA"} &&
                      s.metrics.rcvUnits == 4,
                  "the four receivers must be ordered largest first, equal volumes by code");
    unitTestCheck(s.metrics.rcvIterations == 2 && s.metrics.rcvIterationMs.size() == 2 &&
                      marksOf(panel) == std::vector<bool>{true, true, true, false},
                  "a cook that falls short of the target must add the next receiver and cook again, one per cook");
    const int32_t best = cut.packIndex(1);
    unitTestCheck(cut.routePoints.rps == std::vector<RcvUnitKey>{a, b, c} && best >= 0 &&
                      cut.pack(best).vfr() == 7 * kM3,
                  "the kept cut must cover the three marked receivers with a best pack of 7 m3");
    unitTestCheck(theOrderCutMaster.size() == cuts + 1 && registered(cut),
                  "a selection of two cooks must register only its final cut");
    unitTestCheck(panel.units[1].loadedVolume == 0 && panel.units[3].loadedVolume == 0 &&
                      panel.units[0].loadedVolume + panel.units[2].loadedVolume == 7 * kM3 &&
                      panel.units[2].loadedVolume >= 2 * kM3,
                  "the loaded volumes must be those of the best pack's rows, receiver by receiver");

    unitTestCheck(s.CsmRecomputeCpRcvs() && s.load.boundReceivers() == std::vector<RcvUnitKey>{a, c},
                  "a recompute over the selection's marks must load the rows of Alpha and Charlie");
    // Skip the receiver the loop added and compute again: Alpha and Bravo
    // alone load four heavy pallets, all of them Alpha's.
    unitTestCheck(panel.setSelectedByCode(u"CPL-CHARLIE", false) && s.CsmRecomputeCpRcvs(),
                  "a recompute after skipping a marked receiver must give the shipment a load");
    unitTestCheck(s.load.orderCut != nullptr && s.load.orderCut->routePoints.rps == std::vector<RcvUnitKey>{a, b},
                  "the recompute must cut the order over the receivers still marked");
    unitTestCheck(s.load.boundReceivers() == std::vector<RcvUnitKey>{a} && rowsOpen(sheet, c),
                  "a skipped receiver must have none of its rows loaded after the recompute");
    unitTestCheck(loadedOf(panel) == std::vector<int64_t>{4 * kM3, 0, 0, 0},
                  "after the recompute the skipped receiver must show no loaded volume");
}

void testCpRcvLoopFullSetMatchesLegacy() {
    const ShipmentReqGuard req;
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    theSettings.shipmentReq.cpRcvAutoSelect.value = true;
    theSettings.shipmentReq.netVolRate.value = 1.0f;  // 76 m3, above the order's 14 m3
    const RcvUnitKey a = RcvUnitKeys::make(u"CPS-ALPHA", false);
    const RcvUnitKey aE = RcvUnitKeys::make(u"CPS-ALPHA", true);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPS-BRAVO", false);
    const RcvUnitKey c = RcvUnitKeys::make(u"CPS-CHARLIE", false);
    // Ten heavy pallets (the cap takes five) and four light ones over four
    // keys and five days; Charlie, named last, is the largest receiver
    // (6 m3), so the unit order is not the order of the sheet's keys.
    OrderSheet& sheet = cpSheet(
        {{a, w.heavy, 30}, {b, w.heavy, 30}, {aE, w.light, 20}, {c, w.heavy, 40}, {c, w.light, 20}});
    Shipment s;
    OrderCut& cut = s.chooseOrderCut(sheet);
    unitTestCheck(codesOf(s.rcvPanel) == std::vector<WStr>{u"CPS-CHARLIE", u"CPS-ALPHA", u"CPS-BRAVO"},
                  "the receivers of 6, 5 and 3 m3 must be ordered largest first");
    unitTestCheck(marksOf(s.rcvPanel) == std::vector<bool>{true, true, true} && s.metrics.rcvIterations == 1,
                  "a target above the order's total must mark every receiver and cook once");
    unitTestCheck(selectedRcvKeys(s.rcvPanel) == sheetKeys(sheet) && cut.routePoints.rps == sheetKeys(sheet),
                  "with every receiver marked the selected keys must be the sheet's own key list");

    OrderCut& plain = OrderCut::make(sheet);
    plain.Cook();
    const std::vector<OrderPack>& mine = cut.packs();
    const std::vector<OrderPack>& legacy = plain.packs();
    unitTestCheck(!legacy.empty() && mine.size() == legacy.size(),
                  "the full selection must keep as many packs as the plain cut of the same sheet");
    for (size_t i = 0; i < mine.size(); ++i)
        unitTestCheck(mine[i].vfr() == legacy[i].vfr() && mine[i].otd == legacy[i].otd,
                      "each pack of the full selection must equal the plain cut's in volume and on-time score");
}

void testCpRcvSettingOffAndNonCpUseLegacyPath() {
    const ShipmentReqGuard req;
    const RcvMasterGuard receivers;
    freshReceivers();
    const CpWorld w = makeCpWorld();
    theSettings.shipmentReq.netVolRate.value = 0.001f;
    const RcvUnitKey a = RcvUnitKeys::make(u"CPX-ALPHA", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"CPX-BRAVO", false);
    const RcvUnitKey c = RcvUnitKeys::make(u"CPX-CHARLIE", false);
    const RcvUnitKey d = RcvUnitKeys::make(u"CPX-DELTA", false);
    const RcvUnitKey dE = RcvUnitKeys::make(u"CPX-DELTA", true);
    OrderSheet& cpOrder = cpSheet({{a, w.light, 30}, {b, w.light, 20}, {c, w.light, 10}});
    OrderSheet& twinOrder = cpSheet({{d, w.light, 20}, {dE, w.light, 10}});

    struct Case {
        bool autoSelect;
        OrderSheet* sheet;
        uint8_t mode;
        const char* sentence;
    };
    const Case cases[] = {
        {false, &cpOrder, 3, "with cpRcvAutoSelect off a CP order must take the plain order cut"},
        {true, &twinOrder, 1, "an order of one receiver and its E twin must take the plain order cut"},
    };
    for (const Case& k : cases) {
        theSettings.shipmentReq.cpRcvAutoSelect.value = k.autoSelect;
        Shipment s;
        orderRcvUnits(s.rcvPanel, cpOrder, 0);  // a panel left from an earlier order
        const size_t cuts = theOrderCutMaster.size();
        const OrderCut& cut = s.chooseOrderCut(*k.sheet);
        unitTestCheck(s.rcvPanel.orderSheet == nullptr && s.rcvPanel.units.empty() && !s.rcvPanel.qActive() &&
                          s.metrics.rcvUnits == 0 && s.metrics.rcvIterations == 0,
                      k.sentence);
        unitTestCheck(cut.routePoints.rps == sheetKeys(*k.sheet) && cut.routePoints.mode == k.mode &&
                          cut.balMode == 0 && cut.shipDay == today() + 2 && cut.packSet.size() == 0,
                      "the plain order cut must cover all of the sheet's keys, uncooked, shipping in two days");
        unitTestCheck(theOrderCutMaster.size() == cuts + 1 && registered(cut),
                      "the plain order cut must be registered");
    }
}
