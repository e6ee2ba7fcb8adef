/*
 * Drives one order workbook from the boot to the saved workbook and fills the caller's
 * OrderFileRun as each step finishes. zOrderFile calls the steps in a fixed order and takes a
 * steady-clock mark after each one; the helpers in the anonymous namespace each copy one step's
 * results into the record. The steps share process state: the boot and the account profile,
 * theSideAvoidStats, the thread's tlsSolverState counters, the memo peak and theConsoleLog.
 * Counters are zeroed right after the boot and read after the save, so they cover compute, gap
 * switches, drawings and save but not the boot.
 */
#include "runs/run_order.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "drawing/summary_texts.h"
#include "edit/gap_view.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec_master.h"
#include "orders/side_avoid_stats.h"
#include "platform/console.h"
#include "platform/console_log.h"
#include "platform/process_memory.h"
#include "runs/load_structure.h"
#include "runs/memory_report.h"
#include "runs/run_stats.h"
#include "shipfiles/otd_texts.h"
#include "shipfiles/plan_files.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/cache_telemetry.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "workbook/exl_ref.h"

namespace {

// The steady clock never goes back, so a difference between two marks stays non-negative even if
// the wall clock is changed during a run.
int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Decimal text of a count, used by the timing line.
WStr num(int64_t value) { return utf8ToWStr(std::to_string(value)); }

// Bytes of a /proc/self/status field given in kB; 0 when missing.
int64_t statusBytes(const std::string& status, const char* key) {
    // A missing field gives a negative value, read here as 0; a field of 2048 kB gives 2097152
    // bytes.
    const int64_t kb = procKbField(status, key);
    return kb < 0 ? 0 : kb * 1024;
}

// The usable x and z size of the load's container spec; 0 when the load's
// container names no spec of the master (a boot that loaded none).
void copyContainerSize(const CtrLoad& load, OrderFileRun& run) {
    const int32_t j = load.ctr.jCtrSpec;
    // The index is checked before at(), so a negative or out-of-range spec index leaves ctrLx and
    // ctrLz as they were, which is 0 on a fresh record.
    if (j < 0 || static_cast<size_t>(j) >= theCtrSpecMaster.specs.size()) return;
    const CtrSpec& spec = theCtrSpecMaster.at(j);
    run.ctrLx = spec.lx;
    run.ctrLz = spec.lz;
}

void copySolverCounters(OrderFileRun& run) {
    const GeometryTotals& g = tlsSolverState.geometryTotals;
    // The order here must match the order named in OrderFileRun::solverCounters, since the array
    // keeps positions and no names.
    run.solverCounters = {g.foldEvents, g.foldAreaLost, g.equalityHits, g.equalityDifferentNoseDoor,
                          g.anchorSteps, g.anchorsTried, g.pinRescues,  g.dppSlots,
                          g.dppCapacity, g.djSlots,      g.djCapacity,  g.ejSlots,
                          g.ejCapacity};
}

// The boot (skipped when the caller booted already), then the run's memo
// peak and the thread's solver counters start from zero. Returns the K7
// reset count at that point.
int32_t bootAndRestartCounters(OrderFileRun& run, int32_t accountId, int32_t skipBoot) {
    // Only the value 1 skips the boot; 0, 2 or any other value boots accountId.
    run.qBootOk = skipBoot == 1 ? true : initSolver(static_cast<uint32_t>(accountId));
    // These resets come after the boot, so whatever the boot did to the peak and the thread's
    // counters is dropped.
    restartCachePeak();
    tlsSolverState.geometryTotals = GeometryTotals{};
    tlsSolverState.oracleTotals = OracleTotals{};
    // The baseline for recordCounters, which subtracts it: 5 resets here and 8 after the save give
    // memoResets 3.
    return k7ResetCount();
}

// What the boot found, and the output folder once the boot succeeded.
void recordBoot(OrderFileRun& run, const WStr& outputFolder, bool cacheDiag) {
    // This runs even when the boot failed, so the record then holds whatever the profile held.
    recordBootedInputs(run);
    theConsoleLog.freshLine() << u"[zOrderFile] initSolver: " << (run.qBootOk ? u"OK" : u"FAIL") << u"\n";
    // The output folder is set only after a good boot; useOutputFolder can throw, which leaves
    // zOrderFile with the record filled up to this point.
    if (run.qBootOk) useOutputFolder(outputFolder);
    if (cacheDiag) CacheTrack(u"after initSolver");
}

// The shipment's compute of the order, side-avoid counters from zero.
void computeOrder(Shipment& shipment, const ExlRef& order) {
    // Cleared before the compute so the counters recordCompute copies come from this compute
    // alone.
    theSideAvoidStats.clear();
    theConsoleLog.freshLine() << u"[zOrderFile] CsmMake...\n";
    shipment.compute(order);
}

// What the compute left: the container's size, the side-avoid counters,
// the import warning, the compute's telemetry and the run statistics.
void recordCompute(OrderFileRun& run, const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    copyContainerSize(load, run);
    const SideAvoidStats& sa = theSideAvoidStats;
    // The order here must match the order named in OrderFileRun::sideAvoidStats.
    run.sideAvoidStats = {sa.qBr(SideAvoidStats::None), sa.qBr(SideAvoidStats::PoolProbe),
                          sa.qBr(SideAvoidStats::E8PostUse), sa.qBr(SideAvoidStats::BhrFill),
                          sa.plus1, sa.attempt, sa.pass};
    run.qHasCtrLoad = shipment.qHasCtrLoad;
    run.importWarning = shipment.importWarning;
    const ShipmentMetrics& m = shipment.metrics;
    run.orderSheetMs = m.orderSheet;
    run.orderCutMakeMs = m.orderCutMake;
    run.orderCutCookMs = m.orderCutCook;
    run.floorPlanMs = m.floorPlan;
    run.secondAttempts = shipment.attempts;
    run.keptMode = static_cast<int8_t>(shipment.keptMode);
    run.floorPlanTailWorkerMs = m.floorPlanTailWorker;
    run.realizeSelectedMs = m.realizeSelected;
    // Reset before filling, so a record used for a second run does not keep the first run's
    // iteration times.
    run.rcvIterationsMs = nlohmann::json::array();
    for (int64_t ms : m.rcvIterationMs) run.rcvIterationsMs.push_back(ms);
    run.lightsMs = microsToWholeMs(load.usRelight);
    run.lightProbesMs = microsToWholeMs(load.usLightSlow);
    run.runStats = buildRunStatsJson(shipment);
}

// The load's summary rows, counts, volumes, weights, fill rates and block
// structure, and the shipment's sheet texts before the save.
void recordLoadFigures(OrderFileRun& run, const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    // Cleared for the same reason, so a reused record holds only this load's rows.
    run.summaryRows.clear();
    for (const SummaryRow& row : summaryRows(load)) run.summaryRows.emplace_back(row.label, row.value);
    // Read again after the save (mdotdAfterSave), so the report holds both.
    run.mdotdBeforeSave = gxxsMdotd(shipment);
    run.baCount = static_cast<int32_t>(load.baMap.size());
    run.s8Count = static_cast<int32_t>(load.flatLists.size());
    int64_t loaded = 0;
    // Summed in 64 bits over every article index, then narrowed to 32 bits for the record.
    for (const auto& [ja, n] : ncpByJa(load)) loaded += n;
    run.loadedQty = static_cast<int32_t>(loaded);
    run.cutRemainingNul = shipment.orderQtyToLoad();
    run.netVolumePms = loadedVolume(load, 0);
    run.netVolumeOms = loadedVolume(load, 1);
    run.weightPms = loadedWeight(load, 0);
    run.weightOms = loadedWeight(load, 1);
    // Volume fill rate takes a bool and weight fill rate takes 0 or 1; the Pms fields use false or
    // 0 and the Oms fields use true or 1.
    run.frvPms = load.volumeFillRate(false);
    run.frvOms = load.volumeFillRate(true);
    run.frwtPms = load.weightFillRate(0);
    run.frwtOms = load.weightFillRate(1);
    run.bModel = ctrLoadStructureJson(load);
}

// Gap fill and gap marks under their switches; the results are only timed.
// The fill may push door-end blocks, so it works on a copy and the saved
// load stays the computed one.
void timeGapSwitches(const CtrLoad& load) {
    if (theSettings.gapFill.enabled) {
        CtrLoad scratch = load;
        scratch.gapFill();
    }
    // Unlike the fill, the marks run on the computed load itself, not on a copy.
    if (theSettings.gapMark.enabled) load.spaceLossMarks();
}

// What the run counted from the boot to the save.
void recordCounters(OrderFileRun& run, int32_t k7ResetsAtStart) {
    // Read after the save, so the peak and the counters include the gap switches, the drawings and
    // the save.
    run.memoPeakBytes = cachePeakBytes();
    copySolverCounters(run);
    run.oracleChecks = buildOracleChecksJson();
    run.memoResets = k7ResetCount() - k7ResetsAtStart;
}

// The run's marks on the steady clock, in nanoseconds: start, booted,
// computed, gap switches done, drawings made, saved.
struct RunMarks {
    int64_t start = 0, booted = 0, computed = 0, gapDone = 0, drawn = 0, saved = 0;
};

void recordTimes(OrderFileRun& run, const RunMarks& t) {
    // Each phase is the difference of two consecutive marks, truncated on its own, so the five
    // phases can sum up to 4 ms below totalMs. The gapFill phase also covers recordCompute,
    // recordLoadFigures and the "after CsmMake" CacheTrack, which all run between the computed and
    // gapDone marks.
    run.initSolverMs = wholeMs(t.booted - t.start);
    run.csmMakeMs = wholeMs(t.computed - t.booted);
    run.gapFillMs = wholeMs(t.gapDone - t.computed);
    run.makeEmfsMs = wholeMs(t.drawn - t.gapDone);
    run.saveFileMs = wholeMs(t.saved - t.drawn);
    run.totalMs = wholeMs(t.saved - t.start);
}

}  // namespace

// "1" and "yes" turn it on; "", "0" and "0x1" leave it off; "off" turns it on, since only a
// leading '0' counts.
bool cacheDiagOn(const char* value) { return value != nullptr && value[0] != '\0' && value[0] != '0'; }

// Integer division truncates: 1999999 ns gives 1 ms.
int64_t wholeMs(int64_t nanoseconds) { return nanoseconds / 1000000; }

WStr settingPathOf(const WStr& dataRoot) {
    // With no data folder the bare name stays relative to the working folder. "/data" gives
    // "/data/setting.json", and a folder ending in "\" gets no extra separator.
    if (dataRoot.empty()) return u"setting.json";
    const char16_t last = dataRoot.back();
    if (last == u'/' || last == u'\\') return dataRoot + u"setting.json";
    return dataRoot + u"/setting.json";
}

void useOutputFolder(const WStr& folder) {
    if (folder.empty()) return;
    const std::filesystem::path path(wstrToUtf8(folder));
    std::error_code ec;
    // The error_code form is used and the error is thrown here, so the profile's output folder is
    // assigned only after the folder exists.
    std::filesystem::create_directories(path, ec);
    if (ec) throw std::filesystem::filesystem_error("create_directories", path, ec);
    const char16_t last = folder.back();
    // A trailing "/" or "\" is kept as given; otherwise "/" is appended.
    theAccountProfile.outputDir = (last == u'/' || last == u'\\') ? folder : folder + u"/";
}

void CacheTrack(const WStr& phase) {
    const std::string status = readProcText("/proc/self/status");
    const int64_t ws = statusBytes(status, "VmRSS");
    // Private bytes are anonymous resident memory plus swap; any missing field counts as 0.
    const int64_t priv = statusBytes(status, "RssAnon") + statusBytes(status, "VmSwap");
    // Megabytes here are 1000000 bytes, truncated, not 1048576.
    theConsoleLog << u"\n[CacheTrack] phase=" << phase << u" ws=" << ws / 1000000 << u" MB" << u" private="
                  << priv / 1000000 << u" MB";
    MTrackPct();
    CacheSnap();
}

WStr zOrderFileTimingLine(const OrderFileRun& run) {
    return u"\n[zOrderFile][Timing]" + (u" initSolver=" + num(run.initSolverMs) + u" ms") +
           (u" CsmMake=" + num(run.csmMakeMs) + u" ms") + (u" gapFill=" + num(run.gapFillMs) + u" ms") +
           (u" makeEmfs=" + num(run.makeEmfsMs) + u" ms") + (u" saveFile=" + num(run.saveFileMs) + u" ms") +
           (u" total=" + num(run.totalMs) + u" ms");
}

OrderFileRun& zOrderFile(OrderFileRun& run, int32_t accountId, const WStr& orderFile, const WStr& outputFolder,
                         int32_t skipBoot) {
    // The switch is read once at the start of each run and holds for all five CacheTrack points
    // and the timing line.
    const bool cacheDiag = cacheDiagOn(std::getenv("QX5_CACHE_DIAG"));
    run.orderFile = orderFile;
    run.outputArg = outputFolder;
    RunMarks t;
    t.start = nowNs();
    theConsoleLog << u"\n[zOrderFile] Start: " << orderFile << u"\n";
    debugLog(u"zOrderFile Start");

    const int32_t k7ResetsAtStart = bootAndRestartCounters(run, accountId, skipBoot);
    // The boot phase also covers the counter resets done with the boot.
    t.booted = nowNs();
    recordBoot(run, outputFolder, cacheDiag);

    const ExlRef order(orderFile, 0);
    Shipment shipment;
    computeOrder(shipment, order);
    t.computed = nowNs();
    recordCompute(run, shipment);
    theConsoleLog.freshLine() << u"[zOrderFile] CsmMake done\n";
    if (cacheDiag) CacheTrack(u"after CsmMake");
    recordLoadFigures(run, shipment);

    timeGapSwitches(shipment.load);
    t.gapDone = nowNs();
    if (cacheDiag) CacheTrack(u"after gap fill");
    // The drawings are made from the computed load, which the gap fill left unchanged because it
    // worked on a copy.
    makeEmfs(shipment);
    t.drawn = nowNs();
    if (cacheDiag) CacheTrack(u"after makeEmfs");
    // An empty path means nothing was saved; qSaved is derived from it below.
    run.savedPath = saveFile(shipment);
    t.saved = nowNs();

    recordCounters(run, k7ResetsAtStart);
    run.qSaved = !run.savedPath.empty();
    theConsoleLog.freshLine() << u"[zOrderFile] saveFile() -> " << run.savedPath << u"\n";
    recordTimes(run, t);
    if (cacheDiag) {
        CacheTrack(u"after saveFile");
        theConsoleLog << zOrderFileTimingLine(run);
    }
    // Read after the last mark, so it falls outside every timed phase.
    run.mdotdAfterSave = gxxsMdotd(shipment);
    debugLog(u"zOrderFile End");
    // Flushed so the run's console output is out before a caller writes the import warning to
    // standard error.
    theConsoleLog.flush();
    return run;
}

void reportOrderImportWarning(const WStr& warning) {
    if (warning.empty()) return;
    // Flushed first so the warning lands after everything the run printed.
    theConsoleLog.flush();
    console::errLine(warning);
    console::flush();
}

void runDefaultOrder(int32_t accountId, const WStr& orderFile, const WStr& outputFolder) {
    OrderFileRun run;
    // skipBoot 0 always boots the account.
    zOrderFile(run, accountId, orderFile, outputFolder, 0);
    reportOrderImportWarning(run.importWarning);
}

void runDebugOrder() {
    setToday(kDebugOrderDate);
    OrderFileRun run;
    // With an empty output folder useOutputFolder does nothing, so the profile's output folder
    // stays as the boot left it.
    zOrderFile(run, 7, kDebugOrderFile, u"", 0);
    reportOrderImportWarning(run.importWarning);
}
