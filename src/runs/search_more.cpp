/*
 * Runs an order through the quick compute, calls its order cut's search-more step, applies the
 * pack the cut gives for packIndex(1), and turns the whole run into one JSON report.
 * zOrderSearchMore fills a SearchMoreRun phase by phase: boot, quick compute, cut check and quick
 * summary, the step, the pack applied, and the after summary. Steady-clock stamps m0 to m4, taken
 * between the phases, become the timings. buildSearchMoreSummaryJson reads only that record, with
 * the anonymous helpers building its sub-objects. OrderSearchMoreSummaryJson chains the run and
 * the report and writes the file.
 */
#include "runs/search_more.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "platform/console_log.h"
#include "runs/json_file.h"
#include "runs/run_order.h"
#include "shipment/shipment.h"
#include "workbook/exl_ref.h"

namespace {

using Json = nlohmann::json;

// Steady clock, so a wall-clock change cannot distort a timing; only differences of these values
// mean anything, as their epoch is unspecified.
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The paths recordBootedInputs stored on the run, passed in the order runInputsJson takes them.
Json inputsJson(const SearchMoreRun& run) {
    return runInputsJson({run.articleMaster, run.containerMaster, run.dataRoot, run.masterdata, run.receiverMaster,
                          run.setting});
}

// The reserved arguments as the run kept them; each count is written as unsigned 32-bit, so a
// value of -1 would appear as 4294967295.
Json reservedArgsJson(const SearchMoreRun& run) {
    Json percents = Json::array();
    for (int32_t p : run.anchorPercents) percents.push_back(p);
    Json j = Json::object();
    j["anchorPercents"] = std::move(percents);
    j["beamSize"] = static_cast<uint32_t>(run.beamSize);
    j["maxCandidates"] = static_cast<uint32_t>(run.maxCandidates);
    j["maxProbes"] = static_cast<uint32_t>(run.maxProbes);
    return j;
}

Json timingJson(const SearchMoreRun& run) {
    Json j = Json::object();
    j["initSolver"] = run.initSolverMs;
    j["quickCompute"] = run.quickComputeMs;
    j["realizeSelected"] = run.realizeSelectedMs;
    j["searchMore"] = run.searchMoreMs;
    j["total"] = run.totalMs;
    return j;
}

// After minus quick; the score difference is taken in float32 and widened.
Json deltaJson(const OrderPackSummary& quick, const OrderPackSummary& after) {
    Json j = Json::object();
    // Widened to int64_t before subtracting so a smaller after gives a negative delta, e.g. 40
    // after 50 gives -10.
    j["loadedQty"] = static_cast<int64_t>(after.loadedQty) - quick.loadedQty;
    j["netVolumeOms"] = after.netVolumeOms - quick.netVolumeOms;
    const float otd = after.otd - quick.otd;
    j["otd"] = static_cast<double>(otd);
    j["selectedPackVfr"] = after.selectedPackVfr - quick.selectedPackVfr;
    return j;
}

}  // namespace

SearchMoreRun zOrderSearchMore(int32_t accountId, const WStr& orderFile, const WStr& outputFolder,
                               const std::vector<int32_t>& anchorPercents, int32_t beamSize, int32_t maxCandidates,
                               int32_t maxProbes) {
    // The record, the start.
    SearchMoreRun run;
    run.orderFile = orderFile;
    run.outputArg = outputFolder;
    run.anchorPercents = anchorPercents;
    run.beamSize = beamSize;
    run.maxCandidates = maxCandidates;
    run.maxProbes = maxProbes;
    // m0 is taken before the boot, so totalMs covers every phase including initSolver.
    const int64_t m0 = nowNs();
    theConsoleLog << u"\n[zOrderSearchMore] Start: " << orderFile << u"\n";
    debugLog(u"zOrderSearchMore Start");

    // The boot (a failed one is recorded, the run goes on), what it found.
    run.qBootOk = initSolver(static_cast<uint32_t>(accountId));
    const int64_t m1 = nowNs();
    recordBootedInputs(run);
    theConsoleLog.freshLine() << u"[zOrderSearchMore] initSolver: " << (run.qBootOk ? u"OK" : u"FAIL") << u"\n";
    // The output folder is set only after a successful boot.
    if (run.qBootOk) useOutputFolder(outputFolder);

    // The quick compute.
    const ExlRef order(orderFile, 0);
    Shipment shipment;
    theConsoleLog.freshLine() << u"[zOrderSearchMore] quick CsmMake...\n";
    shipment.compute(order);
    const int64_t m2 = nowNs();
    run.qQuickHasCtrLoad = shipment.qHasCtrLoad;
    run.importWarning = shipment.importWarning;

    // The cut, the quick selection, the search-more step.
    OrderCut* cut = shipment.load.orderCut;
    if (cut == nullptr || !cut->qValid())
        throw std::runtime_error("Order SearchMore benchmark requires a valid OrderCut.");
    // The quick summary must be taken before the step and UseOrderPackIndex, which both act on
    // this cut and shipment; it uses the load's current pack index.
    run.quick = summarizeOrderPack(shipment, shipment.load.orderPackIndex);
    theConsoleLog.freshLine() << u"[zOrderSearchMore] SearchMore API placeholder...\n";
    // The step gets the arguments as stored on the run, so the report's reservedSearchMoreArgs
    // match what was passed.
    run.searchMore = cut->SearchMore(run.anchorPercents, run.beamSize, run.maxCandidates, run.maxProbes);
    const int64_t m3 = nowNs();

    // The pack of the largest loaded volume, applied.
    const int32_t index = cut->packIndex(1);
    if (index == -1) throw std::runtime_error("Order SearchMore benchmark produced no selectable OrderPack.");
    // Applying the pack recomputes the load, so qHasCtrLoad is read again for the after state.
    shipment.UseOrderPackIndex(index);
    const int64_t m4 = nowNs();
    run.qAfterHasCtrLoad = shipment.qHasCtrLoad;
    run.after = summarizeOrderPack(shipment, index);

    // The durations, the end.
    run.initSolverMs = wholeMs(m1 - m0);
    run.quickComputeMs = wholeMs(m2 - m1);
    run.searchMoreMs = wholeMs(m3 - m2);
    run.realizeSelectedMs = wholeMs(m4 - m3);
    run.totalMs = wholeMs(m4 - m0);
    debugLog(u"zOrderSearchMore End");
    // Only the step's duration is printed; the volumes use two decimals here, while the report's
    // m3 texts use three.
    theConsoleLog.freshLine() << u"[zOrderSearchMore] done: quick=" << m3Text(run.quick.netVolumeOms, 2)
                              << u" m3, after=" << m3Text(run.after.netVolumeOms, 2) << u" m3, searchMoreMs="
                              << utf8ToWStr(std::to_string(run.searchMoreMs)) << u"\n";
    theConsoleLog.flush();
    return run;
}

// The counters countA, countB and countC map to accepted, rejected-dominated and
// rejected-equal-metric; active is nonzero-as-true.
Json searchMoreStatsJson(const SearchMoreResult& r) {
    Json j = Json::object();
    j["active"] = r.active != 0;
    j["bestM3After"] = toUtf8Text(m3Text(r.bestVfrAfter, 3));
    j["bestM3Before"] = toUtf8Text(m3Text(r.bestVfrBefore, 3));
    j["bestVfrAfter"] = r.bestVfrAfter;
    j["bestVfrBefore"] = r.bestVfrBefore;
    j["candidatesAccepted"] = r.countA;
    j["candidatesComputed"] = r.candidatesComputed;
    j["candidatesRejectedDominated"] = r.countB;
    j["candidatesRejectedEqualMetric"] = r.countC;
    j["status"] = toUtf8Text(r.note);
    return j;
}

// Keys are set in byte order, which nlohmann::json's sorted objects keep in any case.
Json buildSearchMoreSummaryJson(const SearchMoreRun& run) {
    Json doc = Json::object();
    doc["account"] = toUtf8Text(run.account);
    doc["accountVersion"] = toUtf8Text(run.accountVersion);
    doc["after"] = selectedPackJson(run.after);
    doc["delta"] = deltaJson(run.quick, run.after);
    doc["inputs"] = inputsJson(run);
    // ok needs all three flags; a booted run whose quick or applied load produced no container
    // load reports false.
    doc["ok"] = run.qBootOk && run.qQuickHasCtrLoad && run.qAfterHasCtrLoad;
    doc["orderFile"] = toUtf8Text(run.orderFile);
    doc["outputArg"] = toUtf8Text(run.outputArg);
    doc["quick"] = selectedPackJson(run.quick);
    doc["reservedSearchMoreArgs"] = reservedArgsJson(run);
    doc["schemaVersion"] = 1;
    doc["searchMore"] = searchMoreStatsJson(run.searchMore);
    doc["timingMs"] = timingJson(run);
    return doc;
}

void OrderSearchMoreSummaryJson(int32_t accountId, const WStr& orderFile, const WStr& outputFolder,
                                const WStr& reportPath, const std::vector<int32_t>& anchorPercents, int32_t beamSize,
                                int32_t maxCandidates, int32_t maxProbes) {
    // The run completes before anything is written, so a throw from it leaves no report and no
    // console line.
    const SearchMoreRun run =
        zOrderSearchMore(accountId, orderFile, outputFolder, anchorPercents, beamSize, maxCandidates, maxProbes);
    writeJsonFile(reportPath, buildSearchMoreSummaryJson(run));
    theConsoleLog.freshLine() << u"[OrderSearchMoreSummaryJson] " << reportPath << u"\n";
    theConsoleLog.flush();
    // The import warning is reported last, after the report path is printed.
    reportOrderImportWarning(run.importWarning);
}
