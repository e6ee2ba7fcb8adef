#pragma once
// The freeze audit: whether the process-wide caches are frozen after one
// computation of an order. It computes the order twice in one process and,
// during the second run only, lets every interning table count the keys it
// still has to add (theCacheFamilies), and watches the K7 reset count across
// that run. The report goes to <outputFolder>/freeze_audit.json (ASCII, keys
// sorted) and, the same document with text outside ASCII kept as UTF-8, to
// standard output:
//   {"account", "audit": {"ms", "summary"}, "families": [{"count", "name",
//    "samples"}], "k7ResetDelta", "orderFile", "schemaVersion": 1,
//    "summariesMatch", "valid", "warm": {"ms", "summary"}}
// valid: no K7 reset during the audited run. Times are whole milliseconds
// (steady clock, truncated).
//
// Fails: a boot that throws ends the audit with its exception, before any
// run and with no report. Exceptions of the computes and of the writer pass
// to the caller too. Process state left changed: the census is switched off
// on every way out and keeps the families of the audited run; the boot and
// the caches of both runs stay. Main thread only (while the census is on,
// the frontier cook runs on the calling thread).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/intern.h"
#include "core/wstr.h"

struct Shipment;

// {"dayShipment": the day the load's applied pack ships, "m3": the loaded net
// volume as m3Text with two decimals, "orderPackIndex": the applied pack as
// an unsigned 32-bit number (none, -1, shows as 4294967295)}.
nlohmann::json freezeRunSummary(const Shipment& shipment);

// The census families as the report lists them: by count descending, equal
// counts by name in byte order; samples as UTF-8 strings.
nlohmann::json freezeFamiliesJson(const std::map<std::string, CacheFamily>& families);

// One run of the audit: computes the order and returns its run summary.
using FreezeRunFn = std::function<nlohmann::json()>;

// Both runs and the report, without a boot: the first run, then the K7 count,
// the census on for the second run and off after it (also when it throws),
// then the K7 count again. The report's account is the profile's code.
nlohmann::json freezeAuditRuns(const WStr& orderPath, const FreezeRunFn& run);

// What the report is on standard output: indent 2, text outside ASCII as
// UTF-8, one line end.
std::string freezeConsoleText(const nlohmann::json& report);

// The audit (see the top of this file): census reset, boot, both runs, the
// file, the console (the report beginning a line of its own). Always 0.
int freezeAudit(int32_t accountId, const WStr& orderPath, const WStr& outputFolder);
