/*
 * Runs the cross-order audit. CrossOrderAudit boots once, then takes three plan snapshots in a
 * fixed order (target, other, target) with steady-clock marks between them. crossOrderReport then
 * compares the first and last snapshots of the target. planSnapshot computes on a fresh Shipment
 * each time, so only process-wide state carries over between the runs. stripPlanIdentities drops
 * the per-run block ids so that equal plans compare equal. The report is written before the
 * console line, which reads plansMatch back from it.
 */
#include "audits/cross_order_audit.h"

#include <chrono>
#include <exception>

#include "config/account_profile.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "runs/json_file.h"
#include "runs/load_structure.h"
#include "shipment/shipment.h"
#include "workbook/exl_ref.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

int64_t nanosBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}

// A snapshot without a "bas" member counts as 0 blocks; otherwise the element count of "bas" is
// returned.
int32_t blockCount(const Json& snapshot) {
    const auto it = snapshot.find("bas");
    if (it == snapshot.end()) return 0;
    return static_cast<int32_t>(it->size());
}

}  // namespace

void stripPlanIdentities(Json& dump) {
    const auto bas = dump.find("bas");
    if (bas == dump.end()) return;
    for (Json& ba : *bas) {
        ba.erase("iib");
        ba.erase("relations");
    }
}

Json planSnapshot(const WStr& orderPath) {
    Shipment shipment;
    shipment.compute(ExlRef(orderPath, 0));
    Json snapshot = ctrLoadStructureJson(shipment.load);
    stripPlanIdentities(snapshot);
    return snapshot;
}

Json crossOrderReport(const CrossOrderFigures& f) {
    // The comparison uses the JSON library's equality on the whole stripped dumps, so any
    // difference in a remaining value or in the order of the blocks array makes the plans differ.
    const bool match = f.planCold == f.planWarm;
    const int32_t nBaCold = blockCount(f.planCold);
    Json report = Json::object();
    report["schemaVersion"] = 1;
    report["account"] = toUtf8Text(f.account);
    report["orderFileFirst"] = toUtf8Text(f.orderFirst);
    report["orderFileTarget"] = toUtf8Text(f.orderTarget);
    report["plansMatch"] = match;
    // Truncating to milliseconds: 1,999,999 ns reports 1.
    report["msColdTarget"] = f.nsColdTarget / 1000000;
    report["msOther"] = f.nsOther / 1000000;
    report["msWarmTarget"] = f.nsWarmTarget / 1000000;
    report["nBaCold"] = nBaCold;
    report["nBaWarm"] = blockCount(f.planWarm);
    report["qPlanSnapshotCoversCargo"] = nBaCold > 0;
    if (!match) {
        report["planCold"] = f.planCold;
        report["planWarm"] = f.planWarm;
    }
    return report;
}

std::string crossOrderLine(const WStr& orderTarget, const WStr& orderFirst, bool plansMatch) {
    return "[CrossOrderAudit] target=" + toUtf8Text(orderTarget) + " after=" + toUtf8Text(orderFirst) +
           " plansMatch=" + (plansMatch ? "yes" : "NO");
}

bool CrossOrderAudit(int32_t accountId, const WStr& orderFirst, const WStr& orderTarget, const WStr& reportPath) {
    std::string bootError;
    bool booted = false;
    try {
        booted = initSolver(static_cast<uint32_t>(accountId));
    } catch (const std::exception& e) {
        bootError = e.what();
    }
    if (!booted) {
        console::errLine(std::string("[CrossOrderAudit] initSolver failed"));
        if (!bootError.empty()) console::errLine("[VuziCli] " + bootError);
        console::flush();
        return false;
    }
    CrossOrderFigures f;
    f.orderFirst = orderFirst;
    f.orderTarget = orderTarget;
    const Clock::time_point m0 = Clock::now();
    f.planCold = planSnapshot(orderTarget);
    const Clock::time_point m1 = Clock::now();
    // The other order's snapshot is discarded; it runs only for what it leaves in process-wide
    // state, and its time becomes msOther.
    planSnapshot(orderFirst);
    const Clock::time_point m2 = Clock::now();
    f.planWarm = planSnapshot(orderTarget);
    const Clock::time_point m3 = Clock::now();
    // The three durations are derived only after all marks are taken, so computing them adds
    // nothing to the measured spans.
    f.nsColdTarget = nanosBetween(m0, m1);
    f.nsOther = nanosBetween(m1, m2);
    f.nsWarmTarget = nanosBetween(m2, m3);
    f.account = theAccountProfile.code;
    const Json report = crossOrderReport(f);
    writeJsonFile(reportPath, report);
    console::outLine(crossOrderLine(orderTarget, orderFirst, report["plansMatch"].get<bool>()));
    console::flush();
    return true;
}
