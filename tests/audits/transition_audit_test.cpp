// The transition audit's report over observations made by hand: no solve,
// a solve without a winner, deaths by name ("None" never counted, an
// unknown code as "Unknown") and the winner's delta.
#include <gtest/gtest.h>

#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/transition_audit.h"
#include "orders/transitions/transition_fork.h"

using nlohmann::json;

namespace {

// Every eval shares one candidate whose -1 field is what the last test expects written as the
// unsigned 4294967295 under jeTop; only the reason code, the two lz values and the milliseconds
// vary.
TransitionForkEval evalOf(uint8_t reason, int16_t lzFork, int16_t lzNormal, int32_t ms) {
    TransitionForkEval e;
    e.cand = TransitionForkCand{0, 3, 5, TransitionForkCand::kHouYaQian, -1, 0};
    e.reason = reason;
    e.lzFork = lzFork;
    e.lzNormal = lzNormal;
    e.ms = ms;
    return e;
}

// Wraps the evals as one solve of two sections with a fixed msTotal of 7, so two observations sum
// to 14 in the aggregates.
TransitionObservation observationOf(std::vector<TransitionForkEval> evals, int32_t winner, int16_t lzNormal) {
    TransitionObservation obs;
    obs.sections = 2;
    // The fork count is read before the vector is moved into obs; moving first would leave evals
    // in an unspecified state, usually empty, and the count 0.
    obs.forks = static_cast<int32_t>(evals.size());
    obs.evals = std::move(evals);
    obs.winner = winner;
    obs.lzNormal = lzNormal;
    obs.msTotal = 7;
    return obs;
}

}  // namespace

TEST(TransitionAuditReport, NoSolveGivesZeroesAndEmptyLists) {
    const json r = transitionAuditReport(TransitionAuditContext{}, {});
    EXPECT_EQ(r["solveReports"], json::array());
    EXPECT_EQ(r["aggregates"], (json{{"nSolves", 0},
                                     {"nForksTotal", 0},
                                     {"deaths", json::object()},
                                     {"nWinners", 0},
                                     {"nRealized", 0},
                                     {"winnerDeltas", json::array()},
                                     {"msTotal", 0},
                                     {"msForksTotal", 0}}));
}

// A winner of -1 means none: iForkWinner is written as null and no delta is recorded.
TEST(TransitionAuditReport, ASolveWithoutAWinnerWritesNull) {
    const std::vector<TransitionObservation> list = {observationOf({evalOf(6, 9000, 8000, 2)}, -1, 8000)};
    const json r = transitionAuditReport(TransitionAuditContext{}, list);
    EXPECT_TRUE(r["solveReports"][0]["iForkWinner"].is_null());
    EXPECT_EQ(r["aggregates"]["nWinners"], 0);
    EXPECT_EQ(r["aggregates"]["winnerDeltas"], json::array());
}

// Reason 0 is written as None and left out of deaths, 12 as Unknown, and 6 counts twice as
// NoFloorSolution across both solves; the fork milliseconds 1+2+3+4 give 10 and the two fixed
// msTotal of 7 give 14.
TEST(TransitionAuditReport, DeathsCountByNameButNeverNone) {
    const std::vector<TransitionObservation> list = {
        observationOf({evalOf(0, 7000, 8000, 1), evalOf(12, 0, 8000, 2), evalOf(6, 0, 8000, 3)}, -1, 8000),
        observationOf({evalOf(6, 0, 8000, 4)}, -1, 8000)};
    const json r = transitionAuditReport(TransitionAuditContext{}, list);
    const json& evals = r["solveReports"][0]["evals"];
    EXPECT_EQ(evals[0]["death"], "None");
    EXPECT_EQ(evals[1]["death"], "Unknown");
    EXPECT_EQ(r["aggregates"]["deaths"], (json{{"NoFloorSolution", 2}, {"Unknown", 1}}));
    EXPECT_EQ(r["aggregates"]["nForksTotal"], 4);
    EXPECT_EQ(r["aggregates"]["msForksTotal"], 10);
    EXPECT_EQ(r["aggregates"]["msTotal"], 14);
    EXPECT_EQ(r["aggregates"]["nForksTotal"], evals.size() + r["solveReports"][1]["evals"].size());
}

// The winner is eval 1 with lzFork 8000 against lzNormal 8400, so the delta is 8400 - 8000 = 400;
// realizeTried and realized make it count in nRealized.
TEST(TransitionAuditReport, AWinnerFourHundredShorterGivesTheDelta400) {
    TransitionObservation obs = observationOf({evalOf(6, 0, 8400, 1), evalOf(0, 8000, 8400, 1)}, 1, 8400);
    obs.realizeTried = true;
    obs.realized = true;
    const json r = transitionAuditReport(TransitionAuditContext{}, {obs});
    EXPECT_EQ(r["solveReports"][0]["iForkWinner"], 1u);
    EXPECT_TRUE(r["solveReports"][0]["iForkWinner"].is_number_unsigned());
    EXPECT_EQ(r["aggregates"]["winnerDeltas"], json::array({400}));
    EXPECT_EQ(r["aggregates"]["nWinners"], 1);
    EXPECT_EQ(r["aggregates"]["nRealized"], 1);
    EXPECT_EQ(r["solveReports"][0]["realizationFailure"], "None");
}

// The direction constants are written by name, HouYaQian and QianYaHou.
TEST(TransitionAuditReport, AForkWithoutATopWritesItsTopAsTheLargestUnsigned) {
    const json e = transitionForkEvalJson(evalOf(0, 1, 2, 0));
    EXPECT_EQ(e["fork"]["jeTop"], 4294967295u);
    EXPECT_EQ(e["fork"]["direction"], "HouYaQian");
    TransitionForkEval reverse = evalOf(0, 1, 2, 0);
    reverse.cand.direction = TransitionForkCand::kQianYaHou;
    EXPECT_EQ(transitionForkEvalJson(reverse)["fork"]["direction"], "QianYaHou");
}
