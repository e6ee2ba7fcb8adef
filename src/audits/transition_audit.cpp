/*
 * Renders the transition observations of a whole-order run as one report. transitionForkEvalJson
 * renders one candidate's evaluation, transitionSolveReportJson one observation with its
 * evaluations, and transitionAuditReport the list plus aggregates over it. TransitionAudit boots,
 * clears the global observations, runs the order into the tmp folder and fills the context around
 * the run. It then builds the report from theTransitionObservations, writes it and prints a line
 * from the aggregates.
 */
#include "audits/transition_audit.h"

#include <string>

#include "audits/audit_shipment.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "orders/transitions/transition_fork.h"
#include "platform/console.h"
#include "runs/json_file.h"
#include "runs/run_order.h"

using nlohmann::json;

json transitionForkEvalJson(const TransitionForkEval& e) {
    const TransitionForkCand& c = e.cand;
    json o = json::object();
    // The fork's indices are written as unsigned, so a je of -1 appears as 4294967295.
    o["fork"] = json{{"iSection", static_cast<uint32_t>(c.border)},
                     {"jeBase", static_cast<uint32_t>(c.jeBase)},
                     {"jeTopper", static_cast<uint32_t>(c.jeTopper)},
                     {"jeTop", static_cast<uint32_t>(c.jeTop)},
                     {"topKind", static_cast<int32_t>(c.topKind)},
                     {"direction", c.isQianYaHou() ? "QianYaHou" : "HouYaQian"}};
    // Every evaluation gets a death name, including reason 0, which the aggregates leave out.
    o["death"] = transitionEvalReasonName(e.reason);
    o["hStack"] = e.hStack;
    o["lzFork"] = e.lzFork;
    o["lzNormal"] = e.lzNormal;
    o["areaFork"] = e.areaFork;
    o["areaNormal"] = e.areaNormal;
    o["nBaFork"] = e.nBaFork;
    o["nBaNormal"] = e.nBaNormal;
    o["lzSectionIFork"] = e.lzSectionIFork;
    o["lzSectionINormal"] = e.lzSectionINormal;
    o["spc2dPlaceholder"] = json{{"x0", e.placeholder.x0},
                                 {"z0", e.placeholder.z0},
                                 {"x1", e.placeholder.x1},
                                 {"z1", e.placeholder.z1}};
    o["qRemainderEmpty"] = e.noFace;
    o["z1FaceRemainder"] = e.frontFace;
    o["nPlus1Delta"] = e.plus1;
    o["msElapsed"] = e.ms;
    return o;
}

json transitionSolveReportJson(const TransitionObservation& obs) {
    json evals = json::array();
    for (const TransitionForkEval& e : obs.evals) evals.push_back(transitionForkEvalJson(e));
    json o = json::object();
    o["nSections"] = obs.sections;
    o["nForksEnumerated"] = obs.forks;
    o["nDeepCompatible"] = obs.viable;
    o["nDeepEvaluated"] = obs.nThreeLevel;
    o["qCapHit"] = obs.capHit;
    o["lzNormal"] = obs.lzNormal;
    o["areaNormal"] = obs.areaNormal;
    o["nBaNormal"] = obs.nBaNormal;
    o["evals"] = std::move(evals);
    o["qRealizationAttempted"] = obs.realizeTried;
    o["qWinnerRealized"] = obs.realized;
    o["realizationFailure"] = obs.realizeReason;
    o["msTotal"] = obs.msTotal;
    if (obs.winner < 0)
        o["iForkWinner"] = nullptr;
    else
        o["iForkWinner"] = static_cast<uint32_t>(obs.winner);
    return o;
}

json transitionAuditReport(const TransitionAuditContext& context,
                           const std::vector<TransitionObservation>& observations) {
    json reports = json::array();
    json deaths = json::object();
    json deltas = json::array();
    int32_t nForksTotal = 0, nWinners = 0, nRealized = 0;
    // Kept in int64_t: msTotal sums each observation's own total, while msForksTotal sums the
    // per-candidate times.
    int64_t msTotal = 0, msForksTotal = 0;
    for (const TransitionObservation& obs : observations) {
        reports.push_back(transitionSolveReportJson(obs));
        nForksTotal += obs.forks;
        msTotal += obs.msTotal;
        if (obs.realized) ++nRealized;
        for (const TransitionForkEval& e : obs.evals) {
            msForksTotal += e.ms;
            // Reason 0 is not a death and adds no key to deaths.
            if (e.reason == 0) continue;
            const char* name = transitionEvalReasonName(e.reason);
            // Counted per reason name: the first evaluation with a name sets it to 1 and each
            // later one adds 1, so two evaluations with the same reason give 2.
            deaths[name] = deaths.contains(name) ? deaths[name].get<int32_t>() + 1 : 1;
        }
        // A winner counts only when its index points into evals; an index past the end adds
        // neither a winner nor a delta.
        if (obs.winner >= 0 && static_cast<size_t>(obs.winner) < obs.evals.size()) {
            ++nWinners;
            // Normal minus winner floor length; for example, lzNormal 12000 and lzFork 11400 give
            // 600.
            deltas.push_back(static_cast<int32_t>(obs.lzNormal) -
                             static_cast<int32_t>(obs.evals[static_cast<size_t>(obs.winner)].lzFork));
        }
    }
    json report = json::object();
    report["schemaVersion"] = 1;
    report["order"] = toUtf8Text(context.order);
    report["account"] = toUtf8Text(context.account);
    report["qTransitionSectionCheck"] = context.qTransitionSectionCheck;
    report["qTransitionSectionReverseFallback"] = context.qTransitionSectionReverseFallback;
    report["qSolveOk"] = context.qSolveOk;
    report["solveReports"] = std::move(reports);
    report["aggregates"] = json{{"nSolves", static_cast<int32_t>(observations.size())},
                                {"nForksTotal", nForksTotal},
                                {"deaths", std::move(deaths)},
                                {"nWinners", nWinners},
                                {"nRealized", nRealized},
                                {"winnerDeltas", std::move(deltas)},
                                {"msTotal", msTotal},
                                {"msForksTotal", msForksTotal}};
    return report;
}

bool TransitionAudit(int32_t accountId, const WStr& orderPath, const WStr& reportPath) {
    if (!bootAuditAccount(accountId, "[TransitionAudit]")) return false;
    TransitionAuditContext context;
    context.order = orderPath;
    context.qTransitionSectionCheck = theSettings.qTransitionSectionCheck;
    // Cleared before the run, so the report holds only the solves of this run.
    TransitionFork::clearObservations();
    OrderFileRun run;
    WStr folder = theAccountProfile.tmpDir;
    while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
    zOrderFile(run, accountId, orderPath, folder + u"/transition_audit", 1);
    // Ok only when the run booted, made a load and saved it.
    context.qSolveOk = run.qBootOk && run.qHasCtrLoad && run.qSaved;
    context.account = theAccountProfile.code;
    context.qTransitionSectionReverseFallback = theSettings.qTransitionSectionReverseFallback;
    // The report is built even when the solve failed; the return value alone carries qSolveOk.
    const json report = transitionAuditReport(context, theTransitionObservations);
    writeJsonFile(reportPath, report);
    const json& agg = report["aggregates"];
    console::outLine(u"[TransitionAudit] " + orderPath + u" solves=" +
                     utf8ToWStr(std::to_string(agg["nSolves"].get<int32_t>())) + u" forks=" +
                     utf8ToWStr(std::to_string(agg["nForksTotal"].get<int32_t>())) + u" winners=" +
                     utf8ToWStr(std::to_string(agg["nWinners"].get<int32_t>())));
    console::flush();
    return context.qSolveOk;
}
