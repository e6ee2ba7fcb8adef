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
#include "shipment/shipment.h"
#include "solver/k7dpp/cache_telemetry.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "workbook/exl_ref.h"

namespace {

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WStr num(int64_t value) { return utf8ToWStr(std::to_string(value)); }

// Bytes of a /proc/self/status field given in kB; 0 when missing.
int64_t statusBytes(const std::string& status, const char* key) {
    const int64_t kb = procKbField(status, key);
    return kb < 0 ? 0 : kb * 1024;
}

// The usable x and z size of the load's container spec; 0 when the load's
// container names no spec of the master (a boot that loaded none).
void copyContainerSize(const CtrLoad& load, OrderFileRun& run) {
    const int32_t j = load.ctr.jCtrSpec;
    if (j < 0 || static_cast<size_t>(j) >= theCtrSpecMaster.specs.size()) return;
    const CtrSpec& spec = theCtrSpecMaster.at(j);
    run.ctrLx = spec.lx;
    run.ctrLz = spec.lz;
}

void copySolverCounters(OrderFileRun& run) {
    const GeometryTotals& g = tlsSolverState.geometryTotals;
    run.solverCounters = {g.foldEvents, g.foldAreaLost, g.equalityHits, g.equalityDifferentNoseDoor,
                          g.anchorSteps, g.anchorsTried, g.pinRescues,  g.dppSlots,
                          g.dppCapacity, g.djSlots,      g.djCapacity,  g.ejSlots,
                          g.ejCapacity};
}

}  // namespace

bool cacheDiagOn(const char* value) { return value != nullptr && value[0] != '\0' && value[0] != '0'; }

int64_t wholeMs(int64_t nanoseconds) { return nanoseconds / 1000000; }

WStr settingPathOf(const WStr& dataRoot) {
    if (dataRoot.empty()) return u"setting.json";
    const char16_t last = dataRoot.back();
    if (last == u'/' || last == u'\\') return dataRoot + u"setting.json";
    return dataRoot + u"/setting.json";
}

void useOutputFolder(const WStr& folder) {
    if (folder.empty()) return;
    const std::filesystem::path path(wstrToUtf8(folder));
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw std::filesystem::filesystem_error("create_directories", path, ec);
    const char16_t last = folder.back();
    theAccountProfile.outputDir = (last == u'/' || last == u'\\') ? folder : folder + u"/";
}

void CacheTrack(const WStr& phase) {
    const std::string status = readProcText("/proc/self/status");
    const int64_t ws = statusBytes(status, "VmRSS");
    const int64_t priv = statusBytes(status, "RssAnon") + statusBytes(status, "VmSwap");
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
    // 1-2: the switch, the arguments, the start.
    const bool cacheDiag = cacheDiagOn(std::getenv("QX5_CACHE_DIAG"));
    run.orderFile = orderFile;
    run.outputArg = outputFolder;
    const int64_t s0 = nowNs();
    theConsoleLog << u"\n[zOrderFile] Start: " << orderFile << u"\n";
    debugLog(u"zOrderFile Start");

    // 3-4: the boot, then the run's counters start from zero.
    run.qBootOk = skipBoot == 1 ? true : initSolver(static_cast<uint32_t>(accountId));
    restartCachePeak();
    tlsSolverState.geometryTotals = GeometryTotals{};
    tlsSolverState.oracleTotals = OracleTotals{};
    const int32_t k7ResetsAtStart = k7ResetCount();
    const int64_t s1 = nowNs();

    // 5-7: what the boot found, the output folder.
    recordBootedInputs(run);
    theConsoleLog.freshLine() << u"[zOrderFile] initSolver: " << (run.qBootOk ? u"OK" : u"FAIL") << u"\n";
    if (run.qBootOk) useOutputFolder(outputFolder);
    if (cacheDiag) CacheTrack(u"after initSolver");

    // 8-9: the compute.
    const ExlRef order(orderFile, 0);
    Shipment shipment;
    theSideAvoidStats.clear();
    theConsoleLog.freshLine() << u"[zOrderFile] CsmMake...\n";
    shipment.compute(order);
    const int64_t s2 = nowNs();

    // 10-11: what the compute left.
    const CtrLoad& load = shipment.load;
    copyContainerSize(load, run);
    const SideAvoidStats& sa = theSideAvoidStats;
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
    run.rcvIterationsMs = nlohmann::json::array();
    for (int64_t ms : m.rcvIterationMs) run.rcvIterationsMs.push_back(ms);
    run.lightsMs = microsToWholeMs(load.usRelight);
    run.lightProbesMs = microsToWholeMs(load.usLightSlow);
    run.runStats = buildRunStatsJson(shipment);

    // 12-15: the load's figures and structure.
    theConsoleLog.freshLine() << u"[zOrderFile] CsmMake done\n";
    if (cacheDiag) CacheTrack(u"after CsmMake");
    run.summaryRows.clear();
    for (const SummaryRow& row : load.summaryRows()) run.summaryRows.emplace_back(row.label, row.value);
    run.mdotdBeforeSave = shipment.gxxsMdotd();
    run.baCount = static_cast<int32_t>(load.baMap.size());
    run.s8Count = static_cast<int32_t>(load.flatLists.size());
    int64_t loaded = 0;
    for (const auto& [ja, n] : load.ncpByJa()) loaded += n;
    run.loadedQty = static_cast<int32_t>(loaded);
    run.cutRemainingNul = shipment.orderQtyToLoad();
    run.netVolumePms = load.loadedVolume(0);
    run.netVolumeOms = load.loadedVolume(1);
    run.weightPms = load.loadedWeight(0);
    run.weightOms = load.loadedWeight(1);
    run.frvPms = load.volumeFillRate(false);
    run.frvOms = load.volumeFillRate(true);
    run.frwtPms = load.weightFillRate(0);
    run.frwtOms = load.weightFillRate(1);
    run.bModel = ctrLoadStructureJson(load);

    // 16: gap fill and gap marks under their switches; the results are only
    // timed. The fill may push door-end blocks, so it works on a copy and the
    // saved load stays the computed one.
    if (theSettings.gapFill.enabled) {
        CtrLoad scratch = load;
        scratch.gapFill();
    }
    if (theSettings.gapMark.enabled) load.spaceLossMarks();
    const int64_t s3 = nowNs();

    // 17-18: drawings and the workbook.
    if (cacheDiag) CacheTrack(u"after gap fill");
    shipment.makeEmfs();
    const int64_t s4 = nowNs();
    if (cacheDiag) CacheTrack(u"after makeEmfs");
    run.savedPath = shipment.saveFile();
    const int64_t s5 = nowNs();

    // 19-22: what the run counted, the save line, the timing.
    run.memoPeakBytes = cachePeakBytes();
    copySolverCounters(run);
    run.oracleChecks = buildOracleChecksJson();
    run.memoResets = k7ResetCount() - k7ResetsAtStart;
    run.qSaved = !run.savedPath.empty();
    theConsoleLog.freshLine() << u"[zOrderFile] saveFile() -> " << run.savedPath << u"\n";
    run.initSolverMs = wholeMs(s1 - s0);
    run.csmMakeMs = wholeMs(s2 - s1);
    run.gapFillMs = wholeMs(s3 - s2);
    run.makeEmfsMs = wholeMs(s4 - s3);
    run.saveFileMs = wholeMs(s5 - s4);
    run.totalMs = wholeMs(s5 - s0);
    if (cacheDiag) {
        CacheTrack(u"after saveFile");
        theConsoleLog << zOrderFileTimingLine(run);
    }
    run.mdotdAfterSave = shipment.gxxsMdotd();

    // 24.
    debugLog(u"zOrderFile End");
    theConsoleLog.flush();
    return run;
}

void reportOrderImportWarning(const WStr& warning) {
    if (warning.empty()) return;
    theConsoleLog.flush();
    console::errLine(warning);
    console::flush();
}

void runDefaultOrder(int32_t accountId, const WStr& orderFile, const WStr& outputFolder) {
    OrderFileRun run;
    zOrderFile(run, accountId, orderFile, outputFolder, 0);
    reportOrderImportWarning(run.importWarning);
}

void runDebugOrder() {
    setToday(kDebugOrderDate);
    OrderFileRun run;
    zOrderFile(run, 7, kDebugOrderFile, u"", 0);
    reportOrderImportWarning(run.importWarning);
}
