#pragma once
// The cross-order audit: whether computing one order changes the plan a later
// computation of another order gets in the same process. After one boot it
// computes the target order with cold caches, then the other order, then the
// target again on whatever the two runs left behind, and compares the two
// plans of the target. It writes one JSON report and prints
//   [CrossOrderAudit] target=<target> after=<other> plansMatch=yes|NO
// on standard output. Times are whole milliseconds (steady clock, truncated).
//
// A plan snapshot is the load structure dump of the computed load without the
// block ids ("iib") and the block relations ("relations") of its blocks, which
// come from a process-wide counter and differ from run to run for one plan.
//
// Fails: a boot that throws prints "[CrossOrderAudit] initSolver failed" and
// "[VuziCli] " with its text on the error stream and returns false, with no
// report. Exceptions of the computes and of the writer pass to the caller
// (the command line ends them with 5); no report is written before them.
// Process state left changed: the boot, and every cache the three computes
// filled. Main thread only.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

// Removes "iib" and "relations" from every element of the dump's "bas" array
// (a missing member is no error; a dump without "bas" stays as it is). An
// element that is not an object throws the JSON library's type error
// "cannot use erase() with " + its type name.
void stripPlanIdentities(nlohmann::json& dump);

// Computes the order (sheet 0) on a fresh shipment and returns the stripped
// load structure dump of its load.
nlohmann::json planSnapshot(const WStr& orderPath);

// What one audit measured.
struct CrossOrderFigures {
    WStr account, orderFirst, orderTarget;
    int64_t nsColdTarget = 0, nsOther = 0, nsWarmTarget = 0;
    nlohmann::json planCold, planWarm;
};

// The report: schemaVersion 1, account, both paths, plansMatch, the three
// times, nBaCold, nBaWarm, qPlanSnapshotCoversCargo (nBaCold > 0), and
// planCold and planWarm only when the snapshots differ.
nlohmann::json crossOrderReport(const CrossOrderFigures& f);

// "[CrossOrderAudit] target=... after=... plansMatch=yes|NO" without a line end.
std::string crossOrderLine(const WStr& orderTarget, const WStr& orderFirst, bool plansMatch);

// The audit (see the top of this file); false only when the boot failed.
bool CrossOrderAudit(int32_t accountId, const WStr& orderFirst, const WStr& orderTarget, const WStr& reportPath);
