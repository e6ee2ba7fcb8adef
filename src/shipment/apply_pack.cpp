/*
 * Applies a computed result to the shipment's container load and keeps the shipment's own fields
 * in step with it. UseOrderPackIndex realises an order pack. ApplyFk4Inputs cooks the load from
 * light options, falls back to a remembered solution and can make a deeper second attempt. postAlt
 * books the loaded quantities into the inventory ledger, reapplyMasterdata rebuilds the load
 * around its saved options and order context, and capacityRecook recooks the section sets. Every
 * step first clears the load's stop warnings, and qHasCtrLoad always tracks the outcome of the
 * latest step. The first two steps log through a ComputeTelemetry scope, whose destructor writes
 * an aborted end line when an exception leaves the method.
 */
#include <optional>

#include "config/account_profile.h"
#include "config/settings.h"
#include "config/ui_switches.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/current_page.h"
#include "load/load_checks.h"
#include "load/order_pack.h"
#include "masters/ctr_spec_master.h"
#include "orders/inventory_ledger.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"

namespace {

// Mode and beam handed to setK7Override only for the deep second cook in ApplyFk4Inputs; the
// override is set back to 0, 0 on both exits.
inline constexpr uint8_t kDeepK7Mode = 3;
inline constexpr uint8_t kDeepK7Beam = 8;

WStr yesNo(bool b) { return b ? u"YES" : u"NO"; }

// Third argument 1 prints a count of 0 as "0"; with 0, as numOrEmpty uses it, it would print
// empty.
WStr countText(size_t n) { return intText64(static_cast<int64_t>(n), false, 1); }

// The pack text of the telemetry: the pack's own text, "invalid" for an
// index that names no pack, "orderCutInvalid" without an active cut.
WStr packTextOf(const CtrLoad& load, int32_t index) {
    // Without an active cut the index is not examined at all, so any index gives
    // "orderCutInvalid".
    if (!load.qOrderCut()) return u"orderCutInvalid";
    if (index < 0 || static_cast<size_t>(index) >= load.orderCut->packSet.size()) return u"invalid";
    return load.orderCut->pack(index).text();
}

// Logs the load's stop warnings, taking them.
void logStopWarnings(CtrLoad& load) {
    // The warnings are taken, so they are logged once; nothing is written when there are none.
    const std::vector<StopWarning> warnings = load.takeStopWarnings();
    if (!warnings.empty()) debugLog(u"Cook warning: " + formatStopWarnings(warnings));
}

// The order sheet of the cut is a real order's (not the multi-day plan's).
bool qOwnOrderCut(const CtrLoad& load) {
    // Compared by address: a cut whose sheet is the plan sheet object counts as not own.
    return load.qHasOrderCut() && load.orderCut->sheet != &thePlanOrderSheet;
}

}  // namespace

void Shipment::UseOrderPackIndex(int32_t index) {
    // Cleared first so the warnings logged at the end are only those this load raised.
    load.clearStopWarnings();
    // Taken before loading, so the telemetry names the pack as selected even if loading changes
    // the cut.
    const WStr packText = packTextOf(load, index);
    // An index that names no pack realises the empty pack, as -1 does.
    const bool qPack = load.qOrderCut() && index >= 0 && static_cast<size_t>(index) < load.orderCut->packSet.size();
    // For example, index 5 with three packs realises -1, while indexText below still logs "5".
    const int32_t realised = qPack ? index : -1;
    const WStr indexText = intText(index, false, 1);

    // If loadOrderPack throws, the scope's destructor logs this step as aborted.
    ComputeTelemetry scope;
    scope.begin(u"Shipment::UseOrderPackIndex", u"index=" + indexText + u", beforeBaCount=" +
                                                     countText(load.baMap.size()) + u", selectedPack={" + packText +
                                                     u"}");
    debugLog(u"Shipment::UseOrderPackIndex: index=" + indexText);
    debugLog(u"OrderPackTelemetry selected: index=" + indexText + u", pack={" + packText + u"}");

    const bool ok = load.loadOrderPack(realised);
    qHasCtrLoad = ok;
    // Copied even when loading failed, so dayShipment always reflects the load's current pack day.
    dayShipment = load.packShipDay;
    // Remaining pallets are filled only after a successful load, only for unit-load accounts and
    // only over a real order's cut.
    if (ok && theAccountProfile.isUnitLoad && qOwnOrderCut(load)) fillRemainingOrderPallets();

    const WStr otd = floatText(load.packOtd, 1);
    debugLog(u"Shipment::UseOrderPackIndex done: dayShipment=" + intText(dayShipment, false, 0) + u", otd=" + otd +
             u", baCount=" + countText(load.baMap.size()) + u", frontBlocks=" + frontBlocksText(load));
    const WStr metricsText = loadMetricsText(load);
    debugLog(u"OrderPackTelemetry realized: index=" + indexText + u", " + metricsText);
    scope.end(u"dayShipment=" + intText(dayShipment, false, 0) + u", otd=" + otd + u", " + metricsText);
    // Logged after the end line, so the warnings appear after the telemetry of this step.
    logStopWarnings(load);
}

void Shipment::ApplyFk4Inputs(const std::optional<Ctr>& ctr, const CtrLit& inputs, bool qResetAnbSolutionMemory,
                              bool qRecordHistory, bool qAllowSecondAttempt) {
    const CtrLit in = inputs;  // the caller may hand the load's own options
    ComputeTelemetry scope;
    scope.begin(u"Shipment::ApplyFk4Inputs",
                u"qCtrCap=" + yesNo(ctr.has_value()) + u", qResetAnbSolutionMemory=" + yesNo(qResetAnbSolutionMemory) +
                    u", sectionCount=" + intText(in.sectionCount(), false, 1) + u", ctrLitQok=" + yesNo(in.qOk) +
                    u", beforeBaCount=" + countText(load.baMap.size()));
    load.clearStopWarnings();
    // The load's bindings are all dropped before cooking; rows are bound again only at the end,
    // when a cut exists and the options are cooked.
    load.unbindAll();

    // An absent ctr keeps the load's current container and never counts as a change.
    const bool qCtrChanged = ctr.has_value() && !(*ctr == load.ctr);
    // The solution memory goes on an explicit reset or a new container; the history goes only on
    // an explicit reset.
    if (qResetAnbSolutionMemory || qCtrChanged) clearAnbSolutionMemory();
    if (qResetAnbSolutionMemory) clearAnbHistory();
    if (ctr) load.ctr = *ctr;
    if (qCtrChanged) {
        // Blocks and flat lists laid out for another container are dropped before the cook.
        load.baMap.clear();
        load.flatLists.clear();
    }
    const AccountProfile& p = theAccountProfile;
    if (p.isJ7 && qRecordHistory) recordAnbInputs(in);
    // Reset here so a cook that does not fill pltPlan (every non-J7 one) leaves it empty.
    pltPlan = PltLoadPlan();

    const bool qG7J7 = p.isG7 || p.isJ7;
    const DppSettings& dpp = theSettings.dpp;
    // The second attempt needs all four: the caller allows it, the setting is on, kSteps is
    // exactly 2, and the account is neither G7 nor J7.
    const bool qSecond = qAllowSecondAttempt && dpp.qLkNSecondAttempt.value && dpp.kSteps.value == 2 && !qG7J7;
    std::optional<BaMap> keptBlocks;
    std::optional<FlatLists> keptFlat;
    std::optional<UIState> keptUi;
    std::optional<CtrLit> keptLit;
    // The state is snapshotted before the first cook so the second attempt starts from exactly
    // what the first one saw.
    if (qSecond) {
        keptBlocks = load.baMap;
        keptFlat = load.flatLists;
        keptUi = load.uiState;
        keptLit = load.ctrLit;
    }

    bool ok = p.isJ7 ? load.CookCtrLit(in, &pltPlan) : load.CookCtrLit(in);
    qHasCtrLoad = ok;
    // G7 and J7 accounts neither remember nor recall solutions; their result is the first cook
    // alone.
    if (!qG7J7) {
        const std::vector<JnMap> requests = requestsOfCtrLit(in);
        if (ok) {
            rememberAnbSolution(requests);
        } else {
            // On failure a remembered solution for the same rounded requests may stand in; its
            // outcome replaces ok.
            ok = recallAnbSolution(in, requests);
            qHasCtrLoad = ok;
            if (!ok && qSecond) {
                // Restoring undoes what the failed first cook and the recall left in the load, and
                // the optionals are set because qSecond is true.
                load.baMap = *keptBlocks;
                load.flatLists = *keptFlat;
                load.uiState = *keptUi;
                load.ctrLit = *keptLit;
                load.clearStopWarnings();
                // Each latch that changes the mode empties the K7 tables, so
                // the container's seed handle is interned anew after it.
                try {
                    setK7Override(kDeepK7Mode, kDeepK7Beam);
                    k7ModeLatch();
                    load.ctr.refreshK7Seed();
                    shipmentFaultPoint();
                    ok = load.CookCtrLit(in);
                } catch (...) {
                    setK7Override(0, 0);
                    k7ModeLatch();
                    load.ctr.refreshK7Seed();
                    throw;
                }
                setK7Override(0, 0);
                // The deep cook's geometry totals are kept across the latch that restores the
                // normal mode and then written back.
                const GeometryTotals kept = tlsSolverState.geometryTotals;
                k7ModeLatch();
                load.ctr.refreshK7Seed();
                tlsSolverState.geometryTotals = kept;
                qHasCtrLoad = ok;
            }
            // A success by recall or by the second attempt is remembered too, under the same
            // requests.
            if (ok) rememberAnbSolution(requests);
        }
    }

    // Rows are bound from the cut's order row quantities only when a cut exists and the options
    // are cooked.
    if (load.qHasOrderCut() && in.qOk) load.bindUasToRows(load.orderCut->orderRowQtys());
    pageId = theCurrentPageId;
    scope.end(u"qHasCtrLoad=" + yesNo(qHasCtrLoad) + u", baCount=" + countText(load.baMap.size()) +
              u", qOrderContext=" + yesNo(load.qHasOrderCut()));
}

bool Shipment::postAlt() {
    debugLog(u"Shipment::postAlt");
    // Recomputed from the load's contents rather than from the last cook's result.
    qHasCtrLoad = !load.baMap.empty() || !load.flatLists.empty() || !pltPlan.isEmpty();
    // Without the inventory constraint nothing is booked and only the flag is returned.
    if (!theAccountProfile.qInventoryConstraint) return qHasCtrLoad;

    InventoryMovement m;
    m.pageId = pageId;
    m.name = shipmentName;
    m.artQty = ncpByJa(load);
    // Two page flags of the shipment's first row, [0][3] and [0][2], switch the stock and order
    // sides of the movement off.
    m.stockOff = pageFlags[0][3];
    for (const auto& [row, n] : load.ncpByJo()) m.rowQty[static_cast<uint32_t>(row)] = n;  // -1: unbound
    m.orderOff = pageFlags[0][2];
    // The movement is booked first; the WMS and OWR cooks run after it, in that order.
    theInventoryLedger.use(m);
    theWMS.cook();
    theOWR.cookXgr();
    return qHasCtrLoad;
}

void Shipment::reapplyMasterdata() {
    // All of this is saved before load.clear() wipes it; the cut is kept only as a pointer.
    CtrLit lit = load.ctrLit;
    Ctr ctr = load.ctr;
    OrderCut* cut = load.orderCut;
    const int32_t packIndex = load.orderPackIndex;
    const int32_t packDay = load.packShipDay;
    const float packOtd = load.packOtd;
    const std::vector<Rp> rpLists = load.rpLists;
    const bool qCut = load.qOrderCut();

    load.clear();
    // An out-of-range spec index leaves load.ctr as cleared and skips the spec and PV refresh.
    if (ctr.jCtrSpec >= 0 && static_cast<size_t>(ctr.jCtrSpec) < theCtrSpecMaster.specs.size()) {
        ctr.setSpec(ctr.jCtrSpec);
        load.ctr = ctr;
        load.refreshPvs();
    }
    // Without a cut, unit-load UI drops the extra articles here and rebuilds the article scope at
    // the end.
    if (!qCut && qUnitLoadUi()) load.extraArticles.clear();
    pltPlan = PltLoadPlan();
    load.clearStopWarnings();

    if (qCut) {
        std::vector<std::map<int32_t, int32_t>> requests;
        requests.reserve(lit.sections.size());
        // The section requests are copied into plain int maps for sumSectionsFrom.
        for (const CtrLitSection& s : lit.sections) {
            std::map<int32_t, int32_t>& m = requests.emplace_back();
            for (const auto& [ja, n] : s.requests) m[static_cast<int32_t>(ja)] = n;
        }
        // Each pair it returns becomes a stop warning of kind 1; then the sections are trimmed or
        // padded to the saved row-list count.
        for (const auto& [ja, n] : sumSectionsFrom(requests, rpLists.size())) load.addStopWarning(1, ja, n);
        lit.sections.resize(rpLists.size());
    }

    const bool ok = theAccountProfile.isJ7 ? load.CookCtrLit(lit, &pltPlan) : load.CookCtrLit(lit);
    qHasCtrLoad = ok;

    // The saved cut pointer is set back, even when it is null.
    load.setOrderCut(cut);
    // The saved row lists are passed on only when the load had a cut.
    const std::optional<std::vector<Rp>> saved = qCut ? std::optional<std::vector<Rp>>(rpLists) : std::nullopt;
    // Pack index, day and OTD come back only when the order context is restored.
    if (restoreOrderContextByOrderCut(load, saved)) {
        load.orderPackIndex = packIndex;
        load.packShipDay = packDay;
        load.packOtd = packOtd;
    }
    if (!qCut && qUnitLoadUi()) load.refreshArticleScope(tabId);
}

void Shipment::capacityRecook() {
    load.clearStopWarnings();
    load.cookSectionSets();
    // Set true regardless of the section cook's outcome.
    qHasCtrLoad = true;
    pageId = theCurrentPageId;
    logStopWarnings(load);
}
