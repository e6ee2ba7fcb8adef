/*
 * Builds a shipment's container load from an order workbook and, when the settings allow, runs a
 * second, deeper solver pass and keeps the better of the two loads. CsmMake checks the file,
 * resets the shipment, then runs the order pipeline: import the sheet, choose and bind a cut, cook
 * it, and realize its chosen pack. compute calls CsmMake, records the result as an attempt, reruns
 * it under a k7 override, then keeps the second load or rebinds the first cut and realizes its
 * pack index again. Floor-plan times are deltas of the thread's solver counter and the cook pool's
 * busy counter, and the final figure sums every attempt.
 */
#include <stdexcept>

#include "config/settings.h"
#include "config/ui_switches.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/current_page.h"
#include "orders/order_cut.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/cook_pool.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "workbook/exl.h"

namespace {

// Mode and beam passed to setK7Override for the second pass in compute; the override goes back to
// (0, 0) right after that pass and on any exception.
inline constexpr uint8_t kDeepK7Mode = 3;
inline constexpr uint8_t kDeepK7Beam = 8;

WStr yesNo(bool b) { return b ? u"YES" : u"NO"; }

double nsToMs(uint64_t ns) { return static_cast<double>(ns) / 1000000.0; }

// What the load holds when a pass ends.
FloorPlanAttempt attemptOf(const Shipment& s) {
    FloorPlanAttempt a;
    int64_t units = 0;
    // Units are summed over every ncpByJa entry in a 64-bit total before being narrowed to the
    // 32-bit field.
    for (const auto& [ja, n] : ncpByJa(s.load)) units += n;
    a.units = static_cast<int32_t>(units);
    a.netVolume = loadedVolume(s.load, 1);
    a.cutRemainingNul = s.orderQtyToLoad();
    a.floorPlanMs = s.metrics.floorPlan;
    return a;
}

// k7ModeLatch with the thread's solver statistics put back afterwards.
void latchKeepingCounters() {
    // The totals are copied before the latch and written back after it, so whatever the latch does
    // to them is undone.
    const GeometryTotals kept = tlsSolverState.geometryTotals;
    k7ModeLatch();
    tlsSolverState.geometryTotals = kept;
}

// Rekeys each Rp's quantities by article index narrowed to int32_t, the form setSectionSets takes.
std::map<Rp, std::map<int32_t, int32_t>> sectionSetsOf(const RpQtyMap& qty) {
    std::map<Rp, std::map<int32_t, int32_t>> sets;
    for (const auto& [rp, arts] : qty) {
        std::map<int32_t, int32_t>& set = sets[rp];
        for (const auto& [ja, n] : arts) set[static_cast<int32_t>(ja)] = n;
    }
    return sets;
}

// Binds the load to the cut: the cut, its quantities to load, a copy of its
// container, the after-edit refresh.
void bindLoadToCut(CtrLoad& load, OrderCut& cut) {
    load.setOrderCut(&cut);
    load.setSectionSets(sectionSetsOf(cut.rpManulToLoad()));
    load.ctr = cut.ctr;
    // The refresh runs last so it sees the cut, section sets and container set just above.
    load.refreshAfterEdit();
}

}  // namespace

// When positive, counts down calls to shipmentFaultPoint, and the call that brings it to zero
// throws; zero or negative disables it. Example: set to 2, the first call leaves 1, and the second
// drops it to 0 and throws.
int32_t theShipmentFaultCountdown = 0;

void shipmentFaultPoint() {
    if (theShipmentFaultCountdown <= 0) return;
    if (--theShipmentFaultCountdown == 0) throw std::runtime_error(kShipmentFaultText);
}

// The second pass wins only if it loses on neither units nor net volume and gains on at least one.
// Example: first (10, 5.0) against second (10, 5.0) is a tie and rejected; (11, 4.9) is rejected;
// (11, 5.0) is kept.
bool qSecondPassKept(const FloorPlanAttempt& first, const FloorPlanAttempt& second) {
    return second.units >= first.units && second.netVolume >= first.netVolume &&
           (second.units > first.units || second.netVolume > first.netVolume);
}

void Shipment::CsmMake(const WStr& orderFile) { CsmMake(ExlRef(orderFile, 0)); }

void Shipment::CsmMake(const ExlRef& ref) {
    // Counter readings at entry; the floor-plan metrics set at the end are differences from these,
    // so earlier work on this thread is excluded.
    const uint64_t solverStart = tlsSolverState.floorPlanNs;
    const uint64_t workerStart = theCookPoolBusyNs.load();
    const WStr& orderFile = ref.path;

    // On failure nothing in the shipment has been reset yet; the message is logged and thrown.
    const OrderFileCheck check = checkOrderFileAt(ref, 0, false);
    if (!check.failure.empty()) {
        // A sheet that cannot be read is named on a line of its own.
        const WStr text = u"Shipment::CsmMake failed: " + check.failure +
                          (check.qUnreadable ? u"\n" + orderFileWhereLine(ref) : WStr());
        debugLog(text);
        throw std::runtime_error(wstrToUtf8(text));
    }

    Exl book(ref);
    const WStr sheetName = book.currentSheetName();

    ComputeTelemetry scope;
    scope.begin(u"Shipment::CsmMake", u"file=" + orderFile + u", sheetName=" + sheetName);
    debugLog(u"Shipment::CsmMake begin: file=" + orderFile + u", sheetName=" + sheetName);

    // Earlier results are cleared first; with qOrderPipeline off the shipment ends with this empty
    // load, still marked by qHasCtrLoad below.
    setName(sheetName);
    savedPath.clear();
    qSaveAsRequired = 0;
    clearLoad();
    rcvPanel.clear();
    metrics.clear();
    importWarning.clear();

    if (qOrderPipeline()) {
        uint64_t t0 = steadyNowNs();
        OrderImportCounts counts{};
        OrderSheet* sheet = OrderSheet::fromOrderFile(ref, 0, false, &counts);
        importWarning = orderImportSummary(counts);
        if (!importWarning.empty()) debugLog(u"Shipment::CsmMake order import warning: " + importWarning);
        metrics.orderSheet = msSince(t0);

        debugLog(u"Shipment::CsmMake orderSheet: nOrder=" + intText64(static_cast<int64_t>(sheet->rows.size()), false, 1) +
                 u", jag=" + intText64(static_cast<int64_t>(sheet->rowJa.size()), false, 1) +
                 u", daysOrig=" + daysRangeText(sheet->origDates) + u", vfrSum=" +
                 intText64(sheet->totalNetVol, false, 1));

        t0 = steadyNowNs();
        OrderCut& cut = chooseOrderCut(*sheet);
        metrics.orderCutMake = msSince(t0);

        bindLoadToCut(load, cut);
        debugLog(u"Shipment::CsmMake orderCut init: qValid=" + yesNo(cut.qValid()) + u", jCtrSpec=" +
                 intText(load.ctr.jCtrSpec, false, 1) + u", wv=" + intText(load.ctr.effectiveWeightLimit(), false, 0));

        t0 = steadyNowNs();
        // Placed before cooking, so a countdown can make this step throw with the load already
        // bound to the cut.
        shipmentFaultPoint();
        // While rcvPanel is active the cut is not cooked, but its pack index is still read and
        // realized below.
        if (!rcvPanel.qActive()) cut.Cook();
        metrics.orderCutCook = msSince(t0);

        // compute saves this index from load.orderPackIndex to restore the first pass if the
        // second one is not kept.
        const int32_t index = cut.packIndex(1);
        debugLog(u"Shipment::CsmMake orderCut cooked: orderPackIndex=" + intText(index, false, 1) +
                 u", orderPacks=" + intText64(static_cast<int64_t>(cut.packs().size()), false, 1) +
                 u", packMetrics=" + packMetricsText(cut.packSet));

        t0 = steadyNowNs();
        UseOrderPackIndex(index);
        metrics.realizeSelected = msSince(t0);

        debugLog(u"Shipment::CsmMake result: dayShipment=" + intText(dayShipment, false, 0) + u", otd=" +
                 floatText(load.packOtd, 1) + u", baCount=" +
                 intText64(static_cast<int64_t>(load.baMap.size()), false, 1) + u", frontBlocks=" +
                 frontBlocksText(load));
    }

    qHasCtrLoad = true;
    pageId = theCurrentPageId;
    scope.end(u"qHasCtrLoad=" + yesNo(qHasCtrLoad) + u", dayShipment=" + intText(dayShipment, false, 0) +
              u", baCount=" + intText64(static_cast<int64_t>(load.baMap.size()), false, 1));
    metrics.floorPlan = nsToMs(tlsSolverState.floorPlanNs - solverStart);
    metrics.floorPlanTailWorker = nsToMs(theCookPoolBusyNs.load() - workerStart);
}

void Shipment::compute(const WStr& orderFile) { compute(ExlRef(orderFile, 0)); }

void Shipment::compute(const ExlRef& ref) {
    attempts.clear();
    // 2 marks the first pass as the result; only a kept second pass sets 3.
    keptMode = 2;
    CsmMake(ref);

    const DppSettings& dpp = theSettings.dpp;
    // The second pass needs the setting on, kSteps exactly 2, rcvPanel inactive and at least one
    // unit still to load; otherwise attempts stays empty.
    if (!dpp.qLkNSecondAttempt.value || dpp.kSteps.value != 2 || rcvPanel.qActive() || orderQtyToLoad() < 1)
        return;

    attempts.push_back(attemptOf(*this));
    // Saved so the first pass can be restored if the second one is not kept.
    OrderCut* firstCut = load.orderCut;
    const int32_t firstIndex = load.orderPackIndex;
    const ShipmentMetrics firstMetrics = metrics;

    try {
        setK7Override(kDeepK7Mode, kDeepK7Beam);
        CsmMake(ref);
        setK7Override(0, 0);
        attempts.push_back(attemptOf(*this));

        if (qSecondPassKept(attempts[0], attempts[1])) {
            keptMode = 3;
        } else {
            // Restoring: latch the mode, put back the first metrics, clear the load, re-apply the
            // first cut's spec and rebind it, then realize the first pack index again; this
            // re-realization gets its own floor-plan time and a third attempt.
            k7ModeLatch();
            metrics = firstMetrics;
            const uint64_t solverStart = tlsSolverState.floorPlanNs;
            clearLoad();
            if (firstCut != nullptr) {
                firstCut->ctr.setSpec(firstCut->ctr.jCtrSpec);
                bindLoadToCut(load, *firstCut);
            }
            const uint64_t t0 = steadyNowNs();
            UseOrderPackIndex(firstIndex);
            metrics.realizeSelected = msSince(t0);
            qHasCtrLoad = true;
            metrics.floorPlan = nsToMs(tlsSolverState.floorPlanNs - solverStart);
            attempts.push_back(attemptOf(*this));
        }

        // The reported time covers every pass. Example: attempts of 120, 300 and 40 ms give 460.
        double sum = 0;
        for (const FloorPlanAttempt& a : attempts) sum += a.floorPlanMs;
        metrics.floorPlan = sum;
        latchKeepingCounters();
        // Re-applies the container's own spec; skipped when jCtrSpec is negative.
        if (load.ctr.jCtrSpec >= 0) load.ctr.setSpec(load.ctr.jCtrSpec);
    } catch (...) {
        // The override is reset and the mode latched before rethrowing, so a failed pass does not
        // leave the deep setting in force for later calls.
        setK7Override(0, 0);
        k7ModeLatch();
        throw;
    }
}
