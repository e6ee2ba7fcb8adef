#pragma once
// The ZPlan benchmark: one multi-day plan of the account quav on a fixed
// order workbook and planning date, timed and measured. It is how the plan
// runs from the command line:
//   --zplan-quav-bench [outputFolder]          the inventory constraint forced on
//   --zplan-quav-bench-shipped [outputFolder]  the account's own setting (off),
//                                              unlimited stock, one typed stock day
//
// Fixed inputs: account quav (id 7), today 2025-05-30, the workbook
// "input/WO0530.xlsx" relative to the working folder (orders on sheet 0, the
// warehouse's pre-plan stock on sheet 1), the typed stock day 2025-06-01 of
// the shipped form, pack policy 2. The plan writes its day report to the
// console progress stream and its shipment plan workbook to the output
// folder (the boot's own output folder when none is given), then
//   "\n\n tms.zplan() spent <s.ss> sec"
// and, last,
//   "\n[ZPlanQUAVBench] outputPath=<folder> forceInventoryConstraint=0|1
//    solveMs=.. totalMs=.. beforePrivateMb=.. afterSolvePrivateMb=..
//    afterPrivateMb=.. afterWorkingSetMb=.. peakWorkingSetMb=..\n"
// Times are whole milliseconds (steady clock), memory whole megabytes of
// 1,000,000 bytes; divisions truncate. With QX5_ZPLAN_MTRACK set (any value,
// the empty one too) the cache snapshot and the memory report stand between
// the plan and the bench line.
//
// Fails: a boot that throws is reported as "[VuziCli] " and its text on the
// error stream; the run then skips the output folder and goes on. A missing
// or unreadable workbook is no error: it reads as no orders and no stock
// sheet, and the plan plans nothing. Other exceptions pass to the caller.
//
// Process state left changed: the boot; a forced run leaves the account's
// inventory constraint on; the stock view, the plan order sheet, the ledger
// and the shipment plan keep the benchmark's data. Today is put back to the
// clock's date on every way out. Main thread only.
#include <cstdint>
#include <string>

#include "core/wstr.h"

// The order workbook, relative to the working folder.
inline constexpr const char16_t* kZPlanWorkbook = u"input/WO0530.xlsx";

// The figures of one bench line.
struct ZPlanBenchFigures {
    WStr outputPath;
    bool force = false;
    int64_t solveNs = 0, totalNs = 0;
    int64_t beforePrivateBytes = 0, afterSolvePrivateBytes = 0, afterPrivateBytes = 0;
    int64_t afterWorkingSetBytes = 0, peakWorkingSetBytes = 0;
};

// "\n[ZPlanQUAVBench] outputPath=... peakWorkingSetMb=...\n".
std::string zplanBenchLine(const ZPlanBenchFigures& f);

// "\n\n tms.zplan() spent <s.ss> sec": whole milliseconds / 1000 in float,
// two decimals.
std::string zplanSpentText(int64_t ms);

// Whether QX5_ZPLAN_MTRACK is set (any value).
bool zplanMTrackOn();

// Sets up and runs the plan (see the top of this file).
void ZPlanQUAV(const WStr& outputFolder, bool forceInventoryConstraint);

// ZPlanQUAV with force = !shipped, measured, then the reports and the line.
void ZPlanQUAVBench(const WStr& outputFolder, bool shipped);
