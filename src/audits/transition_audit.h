#pragma once
// The transition audit: one order through a whole-order run, and a report of
// every transition solve of the run. Each solve leaves an observation in
// theTransitionObservations (emptied before the run and left filled after
// it); the audit writes one solve report per observation, with one
// evaluation object per fork candidate, and aggregates over the run.
//
//   schemaVersion 1, order, account, qTransitionSectionCheck (read after the
//   boot), qTransitionSectionReverseFallback (read after the run), qSolveOk
//   (the run made a load and saved it), solveReports, aggregates {nSolves,
//   nForksTotal, deaths (per reason name but "None"), nWinners, nRealized,
//   winnerDeltas (normal minus winner floor length, mm), msTotal,
//   msForksTotal}
//
// The run goes to the account's tmp folder, "transition_audit" below it.
// Console line (standard output):
//   [TransitionAudit] <order> solves=<n> forks=<n> winners=<n>
//
// Main thread only.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

struct TransitionForkEval;
struct TransitionObservation;

// One evaluated candidate: fork {iSection, jeBase, jeTopper, jeTop (-1 as
// 4294967295), topKind, direction}, death, the floor figures with and
// without the fork, spc2dPlaceholder, qRemainderEmpty, z1FaceRemainder,
// nPlus1Delta, msElapsed.
nlohmann::json transitionForkEvalJson(const TransitionForkEval& eval);
// One observation; iForkWinner null without a winner.
nlohmann::json transitionSolveReportJson(const TransitionObservation& obs);

// What the report says besides the observations.
struct TransitionAuditContext {
    WStr order;
    WStr account;
    bool qTransitionSectionCheck = false;
    bool qTransitionSectionReverseFallback = false;
    bool qSolveOk = false;
};
// The report over the observations, in list order.
nlohmann::json transitionAuditReport(const TransitionAuditContext& context,
                                     const std::vector<TransitionObservation>& observations);

// Boots ("[TransitionAudit] initSolver failed" on a failed boot: false, no
// report), runs the order, writes the report and prints the line; returns
// qSolveOk. The run's exceptions and a failed write pass to the caller.
bool TransitionAudit(int32_t accountId, const WStr& orderPath, const WStr& reportPath);
