#pragma once
// The search-more run: an order computed the quick way, the order cut's
// search-more step called with its reserved arguments and timed, then the
// pack of the largest loaded volume applied; the pack before and after is
// summarised, and the run written as one JSON report. Nothing is saved or
// drawn.
//
// Console lines (theConsoleLog): "\n[zOrderSearchMore] Start: <order>\n",
// "[zOrderSearchMore] initSolver: OK|FAIL\n",
// "[zOrderSearchMore] quick CsmMake...\n",
// "[zOrderSearchMore] SearchMore API placeholder...\n",
// "[zOrderSearchMore] done: quick=<m3> m3, after=<m3> m3, searchMoreMs=<n>\n";
// the debug log gets "zOrderSearchMore Start" and "zOrderSearchMore End".
// Main thread only.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "orders/order_cut.h"
#include "runs/order_pack_summary.h"

struct SearchMoreRun {
    bool qBootOk = false;
    bool qQuickHasCtrLoad = false;   // after the quick compute
    bool qAfterHasCtrLoad = false;   // after the selected pack was applied
    WStr account;
    WStr accountVersion;
    WStr orderFile;
    WStr outputArg;
    WStr dataRoot;
    WStr setting;                    // dataRoot joined with "setting.json"
    WStr masterdata;
    WStr articleMaster;
    WStr containerMaster;
    WStr receiverMaster;
    std::vector<int32_t> anchorPercents;  // reserved, handed to the step
    int32_t beamSize = 8;                 // reserved
    int32_t maxCandidates = 24;           // reserved
    int32_t maxProbes = 400;              // reserved
    // Whole milliseconds, steady clock, truncated.
    int64_t initSolverMs = 0, quickComputeMs = 0, searchMoreMs = 0, realizeSelectedMs = 0, totalMs = 0;
    OrderPackSummary quick;
    OrderPackSummary after;
    SearchMoreResult searchMore;
    WStr importWarning;              // the quick compute's order import summary (empty: none)
};

// The run (see the header comment). A failed boot is recorded and the run
// goes on (no output folder then). Throws std::runtime_error "Order
// SearchMore benchmark requires a valid OrderCut." when the quick compute
// leaves no valid cut and "Order SearchMore benchmark produced no selectable
// OrderPack." when the cut has no pack; the compute's own exceptions pass.
SearchMoreRun zOrderSearchMore(int32_t accountId, const WStr& orderFile, const WStr& outputFolder,
                               const std::vector<int32_t>& anchorPercents, int32_t beamSize, int32_t maxCandidates,
                               int32_t maxProbes);

// The step's block: active, bestM3After, bestM3Before (m3 text, 3
// decimals), bestVfrAfter, bestVfrBefore, the four candidate counters
// (unsigned 32-bit) and status.
nlohmann::json searchMoreStatsJson(const SearchMoreResult& result);

// The report of a run: account, accountVersion, after, delta (after minus
// quick: loadedQty, netVolumeOms, otd in float32, selectedPackVfr), inputs,
// ok (booted and a load both times), orderFile, outputArg, quick,
// reservedSearchMoreArgs, schemaVersion 1, searchMore, timingMs. Pure.
nlohmann::json buildSearchMoreSummaryJson(const SearchMoreRun& run);

// zOrderSearchMore, the report written to reportPath (writeJsonFile), then
// "[OrderSearchMoreSummaryJson] <reportPath>\n" on the console, then the
// quick compute's order import warning on standard error
// (reportOrderImportWarning). Throws what the run or the writer throws;
// nothing is written or printed then.
void OrderSearchMoreSummaryJson(int32_t accountId, const WStr& orderFile, const WStr& outputFolder,
                                const WStr& reportPath, const std::vector<int32_t>& anchorPercents,
                                int32_t beamSize, int32_t maxCandidates, int32_t maxProbes);
