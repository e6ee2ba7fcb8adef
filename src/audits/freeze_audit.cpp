/*
 * Runs one order twice under a timer and compares the runs. The first run warms the caches and the
 * second runs with the cache-family census on, while freezeAuditRuns records whether k7ResetCount
 * changed during the audited run. The census state is process-wide (theCacheFamilies), so
 * freezeAudit clears it before the boot and CensusOff switches it off when the audited run ends,
 * even by exception. freezeAudit then writes freeze_audit.json to the output folder and prints the
 * same report as indented JSON.
 */
#include "audits/freeze_audit.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "runs/json_file.h"
#include "runs/order_summary.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "workbook/exl_ref.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The census off on every way out of the audited run.
struct CensusOff {
    ~CensusOff() { theCacheFamilies.enabled = false; }
};

struct TimedRun {
    int64_t ms = 0;
    Json summary;
};

TimedRun timed(const FreezeRunFn& run) {
    const Clock::time_point start = Clock::now();
    TimedRun t;
    t.summary = run();
    // The summary is made inside the timed span, and the nanosecond count is truncated to
    // milliseconds: 2,499,999 ns gives 2.
    t.ms = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count() / 1000000;
    return t;
}

Json runJson(const TimedRun& t) { return Json{{"ms", t.ms}, {"summary", t.summary}}; }

}  // namespace

Json freezeRunSummary(const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    Json summary = Json::object();
    summary["orderPackIndex"] = static_cast<uint32_t>(load.orderPackIndex);
    summary["m3"] = toUtf8Text(m3Text(loadedVolume(load, 1), 2));
    summary["dayShipment"] = load.packShipDay;
    return summary;
}

Json freezeFamiliesJson(const std::map<std::string, CacheFamily>& families) {
    std::vector<std::pair<std::string, const CacheFamily*>> list;
    for (const auto& [name, family] : families) list.emplace_back(name, &family);
    // Families sort by count, descending, then by name; counts a=3, b=5, c=3 give the order b, a,
    // c.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.second->count != b.second->count) return a.second->count > b.second->count;
        return a.first < b.first;
    });
    Json out = Json::array();
    for (const auto& [name, family] : list)
        out.push_back(Json{{"name", name}, {"count", family->count}, {"samples", buildTextListJson(family->samples)}});
    return out;
}

Json freezeAuditRuns(const WStr& orderPath, const FreezeRunFn& run) {
    const TimedRun warm = timed(run);
    const int32_t before = k7ResetCount();
    TimedRun audit;
    {
        // The guard is made before the census is enabled, so the census is switched off even when
        // the run throws.
        const CensusOff off;
        theCacheFamilies.enabled = true;
        audit = timed(run);
    }
    const int32_t after = k7ResetCount();
    Json report = Json::object();
    report["schemaVersion"] = 1;
    report["account"] = toUtf8Text(theAccountProfile.code);
    report["orderFile"] = toUtf8Text(orderPath);
    // valid compares the counts around the audited run only; a reset during the warm run is not
    // seen here.
    report["valid"] = after == before;
    report["k7ResetDelta"] = after - before;
    report["warm"] = runJson(warm);
    report["audit"] = runJson(audit);
    report["summariesMatch"] = warm.summary == audit.summary;
    report["families"] = freezeFamiliesJson(theCacheFamilies.families);
    return report;
}

std::string freezeConsoleText(const Json& report) { return report.dump(2) + "\n"; }

int freezeAudit(int32_t accountId, const WStr& orderPath, const WStr& outputFolder) {
    // Clearing before the boot drops families from any earlier census. Since the census stays off
    // through the boot and the warm run, the report lists only families recorded during the
    // audited run.
    theCacheFamilies.enabled = false;
    theCacheFamilies.families.clear();
    initSolver(static_cast<uint32_t>(accountId));
    const Json report = freezeAuditRuns(orderPath, [&orderPath] {
        Shipment shipment;
        shipment.compute(ExlRef(orderPath, 0));
        return freezeRunSummary(shipment);
    });
    writeJsonFile(pathText(pathFromText(outputFolder) / "freeze_audit.json"), report);
    // The report begins a line of its own: the order packs' progress lines
    // leave theirs open.
    console::freshOutLine();
    console::out(freezeConsoleText(report));
    console::flush();
    return 0;
}
