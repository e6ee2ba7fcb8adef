#pragma once
// The order summary: one whole-order run written as one JSON report. What
// was run (account, files, the data folder's inputs), whether it worked
// ("ok": booted, a load computed, a file saved), how long each phase took
// ("timingMs", whole ms but for the two floor-plan times), what the solver
// counted ("floorPlan", "structure", "sideAvoidStats"), what was loaded
// ("loaded"), the load's summary rows and mdotd texts, and the load
// structure dump ("bModel"). Keys sort in byte order at every level, so
// "CsmMake" leads "timingMs". schemaVersion 1.
//
// Main thread only: the run boots the account and computes on the process's
// masters.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

struct OrderFileRun;

// The report of a filled run record. Pure: it reads the record only. The
// floor plan carries "oracle" only when the run's oracle checks hold it, and
// "secondAttempt" only when the run made a second compute attempt.
nlohmann::json buildOrderSummaryJson(const OrderFileRun& run);

// The texts as a JSON array of UTF-8 strings (toUtf8Text), in order.
nlohmann::json buildTextListJson(const std::vector<WStr>& texts);

// Runs the order (zOrderFile, booting the account), writes the report to
// jsonPath (writeJsonFile) and prints "[OrderSummaryJson] <jsonPath>" on the
// console, then the run's order import warning on standard error
// (reportOrderImportWarning; the report has no key for it). Throws what the
// run or the writer throws; nothing is printed or written then.
void OrderSummaryJson(int32_t accountId, const WStr& orderFile, const WStr& outputFolder, const WStr& jsonPath);
