#pragma once
// The whole-order run: one order workbook of one account from the boot to the
// saved shipment workbook with its drawings, recorded field by field in an
// OrderFileRun as the steps finish.
//
// zOrderFile is the run. Its console lines (theConsoleLog) are, with the
// called steps' own lines between them:
//   "\n[zOrderFile] Start: <order>\n", "[zOrderFile] initSolver: OK|FAIL\n",
//   "[zOrderFile] CsmMake...\n", "[zOrderFile] CsmMake done\n",
//   "[zOrderFile] saveFile() -> <saved path>\n";
// each of them begins a line of its own (freshLine: after a progress line
// that left the line open, a line end goes first).
// with the diagnostics switch (QX5_CACHE_DIAG set to a value whose first
// character is not '0') five CacheTrack blocks (after initSolver, after
// CsmMake, after gap fill, after makeEmfs, after saveFile) and the timing
// line follow. The debug log gets "zOrderFile Start" and "zOrderFile End".
//
// Callers: the default command line (runDefaultOrder), the report commands
// that turn the record into JSON, and the argument-less debug run. Main
// thread only. A run changes process state that outlives it (the boot, the
// profile's output folder, the side-avoid counters, the thread's solver
// counters, the memo peak and every memo the compute filled); nothing is put
// back.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/wstr.h"
#include "shipment/compute_telemetry.h"

// One pass of the shipment's compute as the run record keeps it.
using ComputeAttempt = FloorPlanAttempt;

// The record of one whole-order run, owned by the caller of zOrderFile. It
// holds no pointer into the shipment: the shipment, its load and the order
// workbook are locals of the run.
struct OrderFileRun {
    bool qBootOk = false;     // the boot's result; true when the boot was skipped
    bool qHasCtrLoad = false; // the shipment's flag after the compute
    bool qSaved = false;      // the save returned a path

    WStr account;         // the profile's account code after the boot
    WStr accountVersion;  // the profile's account version
    WStr orderFile;       // the order workbook argument, as given
    WStr outputArg;       // the output folder argument, as given
    WStr savedPath;       // what the save returned (empty: nothing saved)
    WStr dataRoot;        // the profile's data folder
    WStr setting;         // dataRoot joined with "setting.json"
    WStr masterdata;      // the profile's masterdata workbook
    WStr articleMaster;   // workbook of the article sheet
    WStr containerMaster; // workbook of the container sheet
    WStr receiverMaster;  // workbook of the receiver sheet

    // Whole milliseconds between the run's marks (steady clock, truncated).
    int64_t initSolverMs = 0, csmMakeMs = 0, gapFillMs = 0, makeEmfsMs = 0, saveFileMs = 0, totalMs = 0;
    // From the shipment's compute telemetry.
    int64_t orderSheetMs = 0, orderCutMakeMs = 0, orderCutCookMs = 0;
    double floorPlanMs = 0.0, floorPlanTailWorkerMs = 0.0;

    int16_t ctrLx = 0, ctrLz = 0;  // usable size of the load's container spec, mm
    int64_t memoPeakBytes = 0;     // peak of the memo family during the run
    // The thread's 13 solver counters: foldEvents, foldAreaLost, equalityHits,
    // equalityDifferentNoseDoor, anchorSteps, anchorsTried, pinRescues,
    // dppSlots, dppCapacity, djSlots, djCapacity, ejSlots, ejCapacity.
    std::array<uint64_t, 13> solverCounters{};
    nlohmann::json oracleChecks = nlohmann::json::object();  // buildOracleChecksJson
    int32_t memoResets = 0;        // K7 resets between the boot and the save
    int32_t cutRemainingNul = 0;   // Shipment::orderQtyToLoad after the compute
    std::vector<ComputeAttempt> secondAttempts;  // empty without a second pass
    int8_t keptMode = 2;           // 2 first result kept, 3 the second pass's
    int64_t realizeSelectedMs = 0;
    int64_t lightsMs = 0, lightProbesMs = 0;     // microseconds / 1000, truncated
    nlohmann::json rcvIterationsMs = nlohmann::json::array();  // integers, in order
    nlohmann::json runStats;       // buildRunStatsJson (null until filled)

    int32_t baCount = 0;           // blocks of the load
    int32_t s8Count = 0;           // entries of the load's flat-list vector
    int32_t loadedQty = 0;         // pieces of ncpByJa of the load, summed
    int64_t netVolumePms = 0, netVolumeOms = 0;  // mm3, loadedVolume mode 0 and 1
    int64_t weightPms = 0, weightOms = 0;        // g, loadedWeight mode 0 and 1
    float frvPms = 0, frvOms = 0;                // volume fill rate, mode 0 and 1
    float frwtPms = 0, frwtOms = 0;              // weight fill rate, mode 0 and 1
    // qBrFailNone, qBrFailPoolProbe, qBrFailE8PostUse, qBrFailBhrFill,
    // plus1Rounds, attempts, passes after the compute.
    std::array<int32_t, 7> sideAvoidStats{};
    std::vector<std::pair<WStr, WStr>> summaryRows;  // the load's summary rows after the compute
    std::vector<WStr> mdotdBeforeSave;
    std::vector<WStr> mdotdAfterSave;
    nlohmann::json bModel;         // ctrLoadStructureJson after the compute (null until filled)
    WStr importWarning;            // the shipment's order import summary after the compute (empty: none)
};

// Runs the order: see the header comment. skipBoot 1: the account is booted
// already (qBootOk true, no boot); any other value boots accountId. Returns
// run, filled. Exceptions of the steps pass to the caller; the record then
// keeps the fields filled so far.
OrderFileRun& zOrderFile(OrderFileRun& run, int32_t accountId, const WStr& orderFile, const WStr& outputFolder,
                         int32_t skipBoot);

// The default command line's run: zOrderFile with skipBoot 0 on a record of
// its own, then the run's order import warning (reportOrderImportWarning),
// then the record is dropped.
void runDefaultOrder(int32_t accountId, const WStr& orderFile, const WStr& outputFolder);

// Tells the user of a command-line run what the order import changed: the
// order import warning of the run's shipment (orderImportSummary, in the
// profile's language: rows skipped, quantities that were not whole pallets
// and became one whole pallet each), each of its lines as a line of its own
// on standard error, after standard output is pushed out, so that it follows
// the run's own output. An empty warning prints nothing. The order runs and
// their reports call it last; the audits that run orders do not.
void reportOrderImportWarning(const WStr& warning);

// Makes the folder (with missing parents) the profile's output folder, with
// a "/" appended unless it ends in "/" or "\". An empty text does nothing.
// A folder that cannot be made throws std::filesystem::filesystem_error for
// "create_directories" with the folder as its path, the profile unchanged.
void useOutputFolder(const WStr& folder);

// "\n[CacheTrack] phase=<phase> ws=<W> MB private=<P> MB" (the process's
// resident and private bytes / 1,000,000, truncated), then MTrackPct and
// CacheSnap.
void CacheTrack(const WStr& phase);

// The run's diagnostics switch for a value of QX5_CACHE_DIAG (null: unset):
// on when the value is not empty and does not begin with '0'.
bool cacheDiagOn(const char* value);

// The timing line, no line end: "\n[zOrderFile][Timing] initSolver=<n> ms
// CsmMake=<n> ms gapFill=<n> ms makeEmfs=<n> ms saveFile=<n> ms total=<n> ms".
WStr zOrderFileTimingLine(const OrderFileRun& run);

// The data folder joined with "setting.json": a "/" between them unless the
// folder is empty or ends in a separator.
WStr settingPathOf(const WStr& dataRoot);

// What the boot found, copied into a run record (OrderFileRun,
// SearchMoreRun): the profile's account code and version, its data folder
// with the setting file there, and the masterdata, article, container and
// receiver workbooks.
template <class Run>
void recordBootedInputs(Run& run) {
    const AccountProfile& p = theAccountProfile;
    run.account = p.code;
    run.accountVersion = p.version;
    run.dataRoot = p.dataDir;
    run.setting = settingPathOf(p.dataDir);
    run.masterdata = p.masterdataPath;
    run.articleMaster = p.articleSheet.path;
    run.containerMaster = p.containerSheet.path;
    run.receiverMaster = p.receiverSheet.path;
}

// Whole milliseconds of a steady-clock nanosecond difference, truncated
// toward zero.
int64_t wholeMs(int64_t nanoseconds);
// Whole milliseconds of microseconds, truncated toward zero (1999 gives 1).
inline int64_t microsToWholeMs(int64_t microseconds) { return microseconds / 1000; }

// The debug run's fixed date and order workbook (relative to the working
// folder).
inline constexpr const char16_t* kDebugOrderDate = u"2025-09-10";
inline constexpr const char16_t* kDebugOrderFile = u"debug/quav/debug-order.xlsx";

// The argument-less run: today becomes kDebugOrderDate, then zOrderFile for
// quav (id 7) on kDebugOrderFile with no output folder and a boot.
void runDebugOrder();
