#pragma once
// The LkN warm switch: whether switching the K7 step count (the Dpp
// settings' kSteps) from 2 to 3 and back inside one process gives the same
// order result as fresh boots with each value. One order runs five times as
// whole-order runs, each writing its order summary to its own subfolder of
// the output folder:
//
//   step          kSteps  boot first  compared with
//   cold2         2       yes         (reference for 2)
//   cold3         3       yes         (reference for 3)
//   warm2         2       yes         cold2
//   warm3         3       no          cold3
//   warm2_return  2       no          cold2
//
// A warm step passes when its run is ok and its comparable summary equals the
// reference's; its "difference" is the JSON Patch (RFC 6902) from the
// reference to it. The report {"pass", "steps": [{"difference", "kSteps",
// "name", "pass", "seedFrame", "seedHasHuman", "seedLoaded"}]} goes to the
// report path, then "[LkNWarmSwitch] PASS|FAIL 2 -> 3 -> 2 <order>" to the
// error stream.
//
// The seed container (from the "data" sheet of the workbook cold2 saved, row
// 0) only feeds the three seed flags: seedLoaded is "a saved workbook was
// known", seedHasHuman its obstacle flag, seedFrame whether its
// specification has a door frame deeper than its clearance. A workbook
// without such a sheet, or a row that does not read, keeps the default
// container (specification 0, 26 t) and writes a debug-log line.
//
// Fails: a boot (before cold2, cold3 or warm2) that throws prints "[VuziCli] "
// and its text on the error stream and throws std::runtime_error "LkN warm
// switch could not initialize the account"; a whole-order run that throws, and a summary
// without the expected members (see comparableOrderSummary), pass their
// exception on. No report is written then. Process state left changed:
// kSteps 2, and the boot and caches of the last run. Main thread only.
#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

// A copy of an order summary without what differs between equal runs:
// timingMs, outputArg and savedPath; floorPlan's memoResets and
// memoPeakBytes and the floorPlanMs of every second-attempt pass; and the
// block ids of bModel.bas renumbered by position (the first position wins
// for a repeated id), their relations' upon and below ids mapped alike. Ids
// are read as integers from numbers and booleans. Throws the JSON library's
// "type must be number, but is ..." for an id of another type, its "cannot
// use erase() with ..." when a member to trim is no object, and
// std::out_of_range "invalid map<K, T> key" for a relation naming no block.
nlohmann::json comparableOrderSummary(const nlohmann::json& summary);

// What a whole-order run gives the check: its order summary and the path of
// the workbook it saved (empty: none).
struct LkNStepRun {
    nlohmann::json summary;
    WStr savedPath;
};
// Boots the account (throws on failure, see above).
using LkNBootFn = std::function<void()>;
// Runs the order with the boot skipped, writing into the step folder.
using LkNRunFn = std::function<LkNStepRun(const WStr& stepFolder)>;

// The five steps on the given boot and run; writes each summary.json and the
// report, prints the verdict line and returns it.
bool lknWarmSwitchSteps(const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath,
                        const LkNBootFn& boot, const LkNRunFn& run);

// The check on the account with zOrderFile (see the top of this file).
bool LkNWarmSwitch(int32_t accountId, const WStr& orderPath, const WStr& outputFolder, const WStr& reportPath);
