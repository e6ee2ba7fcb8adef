// The key sets of every object of the audit reports, level by level, against
// the reports' tables; the keys present only on condition have rows of
// their own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/floor_plan_json.h"
#include "audits/mixed_ba_audit.h"
#include "audits/mixed_ba_trigger.h"
#include "audits/section_identity_audit.h"
#include "audits/section_warnings.h"
#include "audits/transition_audit.h"
#include "audits/transition_fork_audit.h"
#include "selftest/transition_fork_fixtures.h"
#include "support/world_state_scope.h"

using nlohmann::json;
using Keys = std::set<std::string>;

namespace {

// Returns a copy of keys with the extra names added; a name already present stays in once, because
// Keys is a set.
Keys plus(Keys keys, std::initializer_list<const char*> more) {
    for (const char* k : more) keys.insert(k);
    return keys;
}

// Shared by the cargo article row and the layer article row, which adds iSection through plus().
const Keys kArticle = {"ja", "artId", "nUa", "ncp", "nUWhole", "nSplit"};
const Keys kBucket = {"articles", "nUa", "ncp"};

}  // namespace

using ReportKeys = BModelWorldTest;

TEST_F(ReportKeys, EveryObjectKindHasItsKeys) {
    CtrLoad load;
    load.ctr.qDent = 1;
    // Block 1 spans stops 0 and 1, so the mixed audit finds exactly one mixed block and emits
    // forks. Block 2 gives the reports units with no stop.
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 1});
    Ba& extra = addTestBlock(load, 2, f.doubleBaseB(), 0, 3000, {-1, -1});
    (void)extra;

    // Every report gets the non-empty warning "w", so openWarning is expected in the rows that
    // carry it; the plan is built a second time below without it.
    const json plan = floorPlanDocument(load, u"s", u"w");
    const json warnings = sectionWarningsReport(load, u"s", u"w");
    const json identity = sectionIdentityReport(load, u"s", u"w", 1);
    const json forks = transitionForkAuditReport(load, u"s", u"w");
    const MixedBaOutcome mixed = mixedBaAuditOf(load, u"s", u"w", true);
    const json& m = mixed.report;
    // These ASSERTs stop the test before the rows index mixedBlocks[0] and trigger forks that
    // might not exist.
    ASSERT_EQ(m["nMixedBlocks"], 1);
    ASSERT_FALSE(m["trigger"]["forks"].empty());

    // A minimal observation with one default evaluation and winner 0 is enough to produce
    // solveReports[0].evals[0] and its nested objects.
    TransitionObservation obs;
    obs.evals.resize(1);
    obs.winner = 0;
    const json audit = transitionAuditReport(TransitionAuditContext{}, {obs});

    // The classes' objects, on the fork world's replay.
    ForkComparisonWorld w = makeForkComparisonWorld(0);
    const MixedBaReplay r = replayMixedBaTrigger(w.ctr, w.sections, true);
    // Hand-built to match the fork world's border and pair with every shape flag set, so it
    // classifies against fork 0. It has no footprint.
    MixedBlock block;
    block.qOneBaseOneTopper = block.qTopperWhole = block.qBaseWhole = block.qBaseAtomic = block.qTopperAtomic = true;
    block.iSectionBase = static_cast<uint32_t>(w.key.border);
    block.iSectionTopper = block.iSectionBase + 1;
    block.jeBase = static_cast<uint32_t>(w.key.jeBase);
    block.jeTopper = static_cast<uint32_t>(w.key.jeTopper);
    const json classA = classifyMixedBlock(block, r).object;
    // Pointing firstWinner at another fork leaves fork 0 evaluated but not selected, which is the
    // class b form carrying iFirstWinner.
    MixedBaReplay lost = r;
    lost.firstWinner = 5;
    const json classBLost = classifyMixedBlock(block, lost).object;
    MixedBaReplay died = r;
    // Reason 6 kills fork 0, which is the class b form without iFirstWinner.
    died.evals[0].reason = 6;
    const json classBDied = classifyMixedBlock(block, died).object;
    // An empty block is outside the shape, so its class d object keeps only category, name and
    // reason.
    const json classD = classifyMixedBlock(MixedBlock{}, r).object;

    const json& mb = m["mixedBlocks"][0];
    // The keys that appear only on condition get paired rows: the plan with and without a warning,
    // the shape inside and outside, class b lost and died, and the live and dead fork, where
    // lzDelta is the difference.
    const struct {
        const char* kind;
        json object;
        Keys keys;
    } rows[] = {
        {"floor plan", plan,
         {"schemaVersion", "file", "account", "ctrSpec", "noseSection", "sectionCount", "qOrderCutValid",
          "openWarning", "bas"}},
        {"floor plan without warning", floorPlanDocument(load, u"s", u""),
         {"schemaVersion", "file", "account", "ctrSpec", "noseSection", "sectionCount", "qOrderCutValid", "bas"}},
        {"ctrSpec", plan["ctrSpec"],
         {"jCtrSpec", "lx", "lz", "dxDoor", "dzDoor", "lxDoor", "dxCorner", "xClearanceReq"}},
        {"noseSection", plan["noseSection"], {"protrudeW", "protrudeZ", "dentW", "dentZ", "qDentAtRight"}},
        {"floor block", plan["bas"][0],
         {"iib", "x0", "z0", "x1", "z1", "y0", "jb", "jd", "orient", "nUa", "iSections"}},
        {"section warnings", warnings,
         {"blocks", "nBa", "nBaWarned", "openWarning", "qOrderCutValid", "sectionSource", "shipment"}},
        {"warned block", warnings["blocks"][0],
         {"iBlock", "iSectionsFlat", "iibOpaque", "warnings", "x0", "x1", "z0", "z1"}},
        {"section identity", identity,
         {"account", "afterRecovery", "extrasBucket", "file", "formatVersion", "nUa", "openWarning", "qMultiSection",
          "qOrderCutValid", "schemaVersion", "sectionCount", "stops"}},
        {"afterRecovery", identity["afterRecovery"],
         {"nUaOrderless", "nUaOrderlessStamped", "nUaOrderlessStampless", "nUaStamped", "nUaStampless"}},
        {"extrasBucket", identity["extrasBucket"], {"all", "byCause"}},
        {"byCause", identity["extrasBucket"]["byCause"],
         {"boundOrderReceiverNotInGroups", "stampedReceiverNotInGroups", "storedStopOutOfRange", "trulyUnset"}},
        {"bucket", identity["extrasBucket"]["all"], kBucket},
        {"bucket article", identity["extrasBucket"]["all"]["articles"][0], {"ja", "ncp"}},
        {"stop", identity["stops"][0],
         {"iSection", "nUa", "nUaOrderless", "nUaOrderlessSplit", "nUaOrderlessStamped", "nUaOrderlessStampless",
          "nUaStamped", "nUaStampless", "rpSize"}},
        {"fork audit", forks,
         {"borders", "forks", "menuls", "nBa", "nForks", "nSections", "nUa", "nUaNoSection", "openWarning", "qCapHit",
          "qOrderCutValid", "qPlanCoversCargo", "schemaVersion", "sectionSource", "shipment"}},
        {"fork audit border", forks["borders"][0],
         {"iSection", "nAfterTopperCap", "nBaseCands", "nEmitted", "nPairs", "nTopperCands"}},
        {"fork audit fork", forks["forks"][0], {"hUWholeBase", "iSection", "jeBase", "jeTopper", "netVolumeTopper"}},
        {"menul entry", forks["menuls"][0][0], {"je", "n"}},
        {"transition audit", audit,
         {"schemaVersion", "order", "account", "qTransitionSectionCheck", "qTransitionSectionReverseFallback",
          "qSolveOk", "solveReports", "aggregates"}},
        {"solve report", audit["solveReports"][0],
         {"nSections", "nForksEnumerated", "nDeepCompatible", "nDeepEvaluated", "qCapHit", "lzNormal", "areaNormal",
          "nBaNormal", "evals", "qRealizationAttempted", "qWinnerRealized", "realizationFailure", "msTotal",
          "iForkWinner"}},
        {"fork evaluation", audit["solveReports"][0]["evals"][0],
         {"fork", "death", "hStack", "lzFork", "lzNormal", "areaFork", "areaNormal", "nBaFork", "nBaNormal",
          "lzSectionIFork", "lzSectionINormal", "spc2dPlaceholder", "qRemainderEmpty", "z1FaceRemainder",
          "nPlus1Delta", "msElapsed"}},
        {"evaluated fork", audit["solveReports"][0]["evals"][0]["fork"],
         {"iSection", "jeBase", "jeTopper", "jeTop", "topKind", "direction"}},
        {"placeholder", audit["solveReports"][0]["evals"][0]["spc2dPlaceholder"], {"x0", "z0", "x1", "z1"}},
        {"aggregates", audit["aggregates"],
         {"nSolves", "nForksTotal", "deaths", "nWinners", "nRealized", "winnerDeltas", "msTotal", "msForksTotal"}},
        {"mixed-block audit", m,
         {"schemaVersion", "shipment", "account", "qSwitchIndependent", "qOrderCutValid", "sectionSource",
          "openWarning", "nBa", "nUa", "nUaNoSection", "nSections", "cargoBySection", "nTraversalFailures",
          "traversalFailures", "nMixedBlocks", "mixedBlocks", "classificationCounts", "trigger"}},
        {"cargo section", m["cargoBySection"][0], {"iSection", "specs", "articles"}},
        {"cargo spec", m["cargoBySection"][0]["specs"][0], {"je", "nUa"}},
        {"cargo article", m["cargoBySection"][0]["articles"][0], kArticle},
        {"classificationCounts", m["classificationCounts"],
         {"aTriggerFiredAndWon", "bForkEvaluatedButDiedOrNotSelected", "cTriggerNeverFired",
          "dShapeOutsideOneBaseOneTopper"}},
        {"mixed block", mb,
         {"iBlock", "signature", "position", "iSections", "qDirectionIncreasingUpward", "qDirectionRuleRespected",
          "qMixedStopsWithinLayer", "layers", "shape", "screens", "adjacentBorders", "classification"}},
        {"position", mb["position"], {"x0", "x1", "z0", "z1", "y0", "orient"}},
        {"layer", mb["layers"][0],
         {"iLayer", "iLayersBelow", "iSections", "iSectionMin", "iSectionMax", "iSectionMaxBelow",
          "qMixedStopsWithinLayer", "nUa", "nUaNoSection", "nUWhole", "nSplit", "je", "articles"}},
        {"layer article", mb["layers"][0]["articles"][0], plus(kArticle, {"iSection"})},
        {"one-base-one-topper shape", mb["shape"],
         {"qOneBaseOneTopper", "iLayerBase", "iLayerTopper", "iSectionBase", "iSectionTopper", "jeBase", "jeTopper",
          "qBaseWhole", "qTopperWhole", "qBaseAtomic", "qTopperAtomic", "outsideReasons"}},
        {"other shape", mixedBlockJson(MixedBlock{}, 0)["shape"], {"qOneBaseOneTopper", "outsideReasons"}},
        {"screens", mb["screens"],
         {"loneUnabsorbablePallet", "fullPalletBase", "footprintAtomicity", "borderEligibility", "budget"}},
        {"loneUnabsorbablePallet", mb["screens"]["loneUnabsorbablePallet"], {"usedByCurrentTrigger", "qPass", "reason"}},
        {"fullPalletBase", mb["screens"]["fullPalletBase"], {"usedByCurrentEnumeration", "qHumanBaseWhole"}},
        {"footprintAtomicity", mb["screens"]["footprintAtomicity"],
         {"usedByCurrentEnumeration", "qBaseAtomic", "qTopperAtomic"}},
        {"borderEligibility", mb["screens"]["borderEligibility"], {"qAccountEligible", "qAdjacentIncreasingStops"}},
        {"budget", mb["screens"]["budget"],
         {"qEmittedWithDefaultCaps", "qEmittedWithoutGlobalCap", "qCandidateWithoutCaps"}},
        {"adjacent border", mb["adjacentBorders"][0],
         {"iSection", "qTriggered", "qBlockDirectionIncreasingUpward", "forkIndices", "screenFailures"}},
        {"class a", classA, {"category", "name", "reason", "iFork", "qForkShapeMatches", "qPlaceholderPositionMatches"}},
        {"class b, not selected", classBLost, {"category", "name", "reason", "iFork", "iFirstWinner"}},
        {"class b, died", classBDied, {"category", "name", "reason", "iFork"}},
        {"class d", classD, {"category", "name", "reason"}},
        {"trigger", m["trigger"],
         {"qEvaluated", "qAccountEligible", "qAnyBorderTriggered", "qCapHit", "nForks", "lzNormal", "areaNormal",
          "nBaNormal", "iFirstWinner", "borders", "forks", "screenContract"}},
        {"trigger border", m["trigger"]["borders"][0],
         {"iSection", "nBaseCands", "nTopperCands", "nPairs", "nAfterTopperCap", "nEmitted", "qTriggered",
          "screenFailures"}},
        {"live trigger fork", mixedBaTriggerJson(r)["forks"][0],
         {"iFork", "iSection", "jeBase", "jeTopper", "direction", "death", "outcome", "qWin", "qSelected", "hStack",
          "lzNormal", "lzFork", "areaNormal", "areaFork", "nBaNormal", "nBaFork", "lzSectionINormal",
          "lzSectionIFork", "lzDelta"}},
        {"dead trigger fork", mixedBaTriggerJson(died)["forks"][0],
         {"iFork", "iSection", "jeBase", "jeTopper", "direction", "death", "outcome", "qWin", "qSelected", "hStack",
          "lzNormal", "lzFork", "areaNormal", "areaFork", "nBaNormal", "nBaFork", "lzSectionINormal",
          "lzSectionIFork"}},
        {"screenContract", m["trigger"]["screenContract"],
         {"neighbor", "candidate", "loneUnabsorbablePallet", "fullPallet"}},
    };
    // Each row must be a JSON object whose key set equals the expected set exactly, so any missing
    // or extra key fails with the row's kind in the message.
    for (const auto& row : rows) {
        // ASSERT ends the test at the first non-object row, before its keys are compared.
        ASSERT_TRUE(row.object.is_object()) << row.kind;
        EXPECT_EQ(keysOf(row.object), row.keys) << row.kind;
    }
}
