/*
 * Tests the gain attribution that turns a human-anchor report into JSON: the gain of the human
 * plan over the quick pack, the split of that gain between missing order data and a solver layer,
 * the choice of best anchor, and the JSON readers under it. The helpers build a report from a
 * quick pack, a human plan with five flags, and two anchor arrays. gainAttributionJson is then
 * checked field by field. The data-unavailable part is the best order-total anchor's missing
 * volume capped at the gain. Whatever gain is left goes to the layer that solverGainLayer picks
 * from the flags.
 */
#include "runs/gain_attribution.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// VFR units in one cubic metre, as the M3 strings show: 2 * kM3 prints as "2.000" and 5500000000
// as "5.500".
constexpr int64_t kM3 = 1000000000;

// Defaults of the first three true and the last two false make the solver layer
// orderCutOrderPackSelection.
struct Flags {
    bool f = true, h = true, l = true, m = false, k = false;
};

// A report as the human-anchor run builds it before the attribution: the
// quick pack (c, qn), the human plan (d, hn, flags) and the anchor arrays.
Json report(int64_t c, int64_t qn, int64_t d, int64_t hn, Flags fl, Json quickPacks, Json orderTotals,
            bool withFloor = true) {
    // f, h and l become the human plan's three whole-unit flags, read by the solver layer rules.
    Json human = {{"analysisVfr", d},
                  {"netVolumeOms", hn},
                  {"qWholeUnitRepresentableBySection", fl.f},
                  {"qvaK7WholeUnitProjection", fl.h},
                  {"cookCtrLitWholeUnitProjection", fl.l}};
    // With withFloor false the savedDncFloor object is left out entirely, so m and k must read as
    // false from a missing member.
    if (withFloor) human["savedDncFloor"] = {{"qAvailable", fl.m}, {"qFloorDncK7", fl.k}};
    // The analysis gain is d minus c, and the net gain compares hn with qn.
    return {{"quick", {{"selectedPackVfr", c}, {"netVolumeOms", qn}}},
            {"human", human},
            {"quickPackAnchors", quickPacks},
            {"orderTotalAnchors", orderTotals}};
}

// anchorVfr is derived as overlap + extra to keep the entry consistent; anchorCoverage is fixed
// and takes no part in choosing the best anchor.
Json anchor(const std::string& source, double coverage, int64_t overlap, int64_t missing, int64_t extra = 0) {
    return {{"source", source},         {"humanCoverage", coverage}, {"overlapVfr", overlap},
            {"missingHumanVfr", missing}, {"extraAnchorVfr", extra},   {"anchorVfr", overlap + extra},
            {"anchorCoverage", 0.5}};
}

// Returns the waterfall as (layer, share) pairs in output order, so tests compare the order and
// the shares with one vector.
std::vector<std::pair<std::string, double>> layers(const Json& attribution) {
    std::vector<std::pair<std::string, double>> out;
    for (const Json& l : attribution["actualPairedOrder"]["waterfall"])
        out.emplace_back(l["layer"].get<std::string>(), l["shareOfGain"].get<double>());
    return out;
}

// d of 0, 8 and 10 m³ against a quick pack of 10 m³ never gives a positive gain. The order-total
// anchor's 3 m³ of missing data is therefore never charged, and the waterfall is the single
// noHumanGain entry.
TEST(GainAttribution, NoGainWhenTheHumanPlanLoadsNoMoreThanTheQuickPack) {
    for (int64_t d : {int64_t{0}, 8 * kM3, 10 * kM3}) {
        const Json a = gainAttributionJson(
            report(10 * kM3, 0, d, 0, Flags{true, false, false, true, true}, Json::array(),
                   Json::array({anchor("orderTotal:0", 0.9, kM3, 3 * kM3)})));
        EXPECT_EQ(a["actualPairedOrder"]["primaryLayer"], "noHumanGain");
        EXPECT_EQ(a["gain"]["analysisVfr"], 0);
        EXPECT_EQ(a["gain"]["analysisM3"], "0.000");
        EXPECT_EQ(a["actualPairedOrder"]["dataUnavailableGainVfr"], 0);
        const Json want = Json::array(
            {Json::object({{"gainM3", "0.000"}, {"gainVfr", 0}, {"layer", "noHumanGain"}, {"shareOfGain", 0.0}})});
        EXPECT_EQ(a["actualPairedOrder"]["waterfall"], want);
        // The solver layer still shows what the flags say.
        EXPECT_EQ(a["oraclePayloadIgnoringOrderAvailability"]["layer"], "etobbBrOrCurrentLayoutRepresentation");
    }
}

// Gain e = d - c = 30 - 20 = 10 m³; the anchor's 4 m³ missing is below e, so u = 4 and r = 6,
// shares 0.4 and 0.6.
TEST(GainAttribution, GainSplitsIntoMissingOrderDataAndTheSolverLayer) {
    // e = 10 m³, the best order-total anchor misses 4 m³: u = 4, r = 6.
    const Json a = gainAttributionJson(report(20 * kM3, 0, 30 * kM3, 0, Flags{}, Json::array(),
                                              Json::array({anchor("orderTotal:0", 0.8, 5 * kM3, 4 * kM3)})));
    EXPECT_EQ(a["gain"]["analysisVfr"], 10 * kM3);
    EXPECT_EQ(a["actualPairedOrder"]["dataUnavailableGainVfr"], 4 * kM3);
    EXPECT_EQ(a["actualPairedOrder"]["dataUnavailableGainM3"], "4.000");
    EXPECT_EQ(a["actualPairedOrder"]["solverCandidateGainVfr"], 6 * kM3);
    EXPECT_EQ(a["actualPairedOrder"]["solverCandidateGainM3"], "6.000");
    // A mixed verdict is "mixedOrderDataAnd" followed directly by the solver layer's name.
    EXPECT_EQ(a["actualPairedOrder"]["primaryLayer"], "mixedOrderDataAndorderCutOrderPackSelection");
    EXPECT_EQ(a["actualPairedOrder"]["qSearchMoreRecoverableFromThisOrder"], true);
    EXPECT_EQ(a["actualPairedOrder"]["qHumanFullyAvailableInOrderTotal"], false);
    const auto got = layers(a);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "orderDataUnavailable");
    EXPECT_DOUBLE_EQ(got[0].second, 0.4);
    EXPECT_EQ(got[1].first, "orderCutOrderPackSelection");
    EXPECT_DOUBLE_EQ(got[1].second, 0.6);
    EXPECT_EQ(a["actualPairedOrder"]["waterfall"][1]["gainM3"], "6.000");
}

TEST(GainAttribution, VerdictsOfThePairedOrder) {
    struct Case {
        int64_t d, missing;
        Flags flags;
        std::string verdict;
        std::vector<std::pair<std::string, double>> waterfall;
        bool recoverable;
    };
    // f is false here, which alone sends the solver layer to splitUnitSemantics.
    const Flags split{false, true, true, true, true};
    const std::vector<Case> cases = {
        // e = 10, missing 12: all of it is missing order data.
        {30 * kM3, 12 * kM3, Flags{}, "orderDataUnavailable", {{"orderDataUnavailable", 1.0}}, false},
        // Exactly the gain missing.
        {30 * kM3, 10 * kM3, Flags{}, "orderDataUnavailable", {{"orderDataUnavailable", 1.0}}, false},
        // Nothing missing: the solver layer alone.
        {30 * kM3, 0, Flags{}, "orderCutOrderPackSelection", {{"orderCutOrderPackSelection", 1.0}}, true},
        // The layer's text is appended without a separator.
        {30 * kM3, 5 * kM3, split, "mixedOrderDataAndsplitUnitSemantics",
         {{"orderDataUnavailable", 0.5}, {"splitUnitSemantics", 0.5}}, false},
    };
    // c is 20 m³ and every d is 30 m³, so each case has a gain of 10 m³ and only the missing
    // amount and flags vary.
    for (const Case& c : cases) {
        const Json a = gainAttributionJson(report(20 * kM3, 0, c.d, 0, c.flags, Json::array(),
                                                  Json::array({anchor("orderTotal:0", 0.7, kM3, c.missing)})));
        EXPECT_EQ(a["actualPairedOrder"]["primaryLayer"], c.verdict) << c.verdict;
        EXPECT_EQ(layers(a), c.waterfall) << c.verdict;
        // Recoverable holds only in the case where gain is left for the solver and the flags pick
        // orderCutOrderPackSelection.
        EXPECT_EQ(a["actualPairedOrder"]["qSearchMoreRecoverableFromThisOrder"], c.recoverable) << c.verdict;
    }
}

// The rules are tried in order: f false wins whatever the rest. Next, f, h and l all true gives
// orderCutOrderPackSelection. The remaining combinations of h, l, m and k decide the other layers.
TEST(GainAttribution, SolverLayerTakesTheFirstRuleThatApplies) {
    struct Case {
        Flags flags;
        const char* layer;
    };
    const std::vector<Case> cases = {
        {{false, true, true, true, true}, "splitUnitSemantics"},
        {{false, false, false, false, false}, "splitUnitSemantics"},
        {{true, true, true, true, true}, "orderCutOrderPackSelection"},
        {{true, true, false, true, true}, "etobbBrOrCurrentLayoutRepresentation"},
        {{true, false, true, true, false}, "dppFloorPlanTopology"},
        {{true, false, true, false, true}, "qvaK7CookCtrLitMismatch"},
        {{true, true, false, false, true}, "currentLayoutCookCtrLit"},
        {{true, false, false, false, true}, "lowerLayerK7EtoBBOrCurrentLayoutRepresentation"},
    };
    for (const Case& c : cases) {
        const Flags& fl = c.flags;
        EXPECT_EQ(solverGainLayer(fl.f, fl.h, fl.l, fl.m, fl.k), c.layer);
        // An all-zero report still carries the flag-derived layer in the oracle block, independent
        // of any gain.
        const Json a = gainAttributionJson(report(0, 0, 0, 0, fl, Json::array(), Json::array()));
        const Json& o = a["oraclePayloadIgnoringOrderAvailability"];
        EXPECT_EQ(o["layer"], c.layer);
        // Recoverability by order cut is the conjunction of f, h and l; m alone decides whether
        // the DPP-vs-EtoB isolation is reported.
        EXPECT_EQ(o["qRecoverableByOrderCutIfDemandAvailable"], fl.f && fl.h && fl.l);
        EXPECT_EQ(o["qDppVsEtoBIsolated"], fl.m);
        EXPECT_EQ(o["dppVsEtoBIsolationStatus"], fl.m ? "saved_BaMap_DNC_floor_proxy" : "not_isolated_from_saved_BaMap");
    }
}

// The gain block keeps each figure in VFR and as a three-decimal m³ string; negative values keep
// their sign.
TEST(GainAttribution, GainFiguresIncludingANegativeDelta) {
    // c 2 m³, qn 3 m³, d 4 m³, hn 5.5 m³: d - hn is -1.5 m³, the net gain 2.5 m³.
    const Json a = gainAttributionJson(report(2 * kM3, 3 * kM3, 4 * kM3, 5500000000, Flags{}, Json::array(),
                                              Json::array()));
    const Json want = {{"analysisM3", "2.000"},
                       {"analysisVfr", 2 * kM3},
                       {"humanAnalysisM3", "4.000"},
                       {"humanAnalysisVfr", 4 * kM3},
                       {"humanAnalysisVsSavedNetDeltaM3", "-1.500"},
                       {"humanAnalysisVsSavedNetDeltaVfr", -1500000000},
                       {"humanNetVolumeOmsM3", "5.500"},
                       {"humanNetVolumeOmsVfr", 5500000000},
                       {"netVolumeOmsM3", "2.500"},
                       {"netVolumeOmsVfr", 2500000000},
                       {"quickNetVolumeOmsM3", "3.000"},
                       {"quickNetVolumeOmsVfr", 3 * kM3},
                       {"quickPackM3", "2.000"},
                       {"quickPackVfr", 2 * kM3}};
    EXPECT_EQ(a["gain"], want);
    EXPECT_EQ(a["schemaVersion"], 1);
    // hn below qn gives no net gain; half a cubic metre below shows its sign.
    const Json b = gainAttributionJson(report(0, 3 * kM3, kM3, 1500000000, Flags{}, Json::array(), Json::array()));
    EXPECT_EQ(b["gain"]["netVolumeOmsVfr"], 0);
    EXPECT_EQ(b["gain"]["humanAnalysisVsSavedNetDeltaM3"], "-0.500");
}

TEST(GainAttribution, EmptyAnchorArraysGiveEmptySummaries) {
    // With no anchors, nothing counts as missing, so both subset flags are true and no gain is
    // charged to order data.
    const Json a = gainAttributionJson(report(0, 0, 5 * kM3, 0, Flags{}, Json::array(), Json::array()));
    EXPECT_EQ(a["actualPairedOrder"]["qHumanFullyAvailableInOrderTotal"], true);
    EXPECT_EQ(a["actualPairedOrder"]["qQuickPackSubsetOfHuman"], true);
    EXPECT_EQ(a["actualPairedOrder"]["dataUnavailableGainVfr"], 0);
    const Json empty = {{"anchorCoverage", 0.0}, {"anchorM3", "0.000"},      {"anchorVfr", 0},
                        {"extraAnchorM3", "0.000"}, {"extraAnchorVfr", 0}, {"humanCoverage", 0.0},
                        {"missingHumanM3", "0.000"}, {"missingHumanVfr", 0}, {"overlapM3", "0.000"},
                        {"overlapVfr", 0},          {"source", ""}};
    EXPECT_EQ(a["bestQuickPackAnchor"], empty);
    EXPECT_EQ(a["bestOrderTotalAnchor"], empty);
    // Missing arrays and a missing savedDncFloor read the same way.
    Json r = report(0, 0, 5 * kM3, 0, Flags{true, true, true, true, true}, Json::array(), Json::array(), false);
    // Erasing the arrays must read the same as empty arrays.
    r.erase("quickPackAnchors");
    r.erase("orderTotalAnchors");
    const Json b = gainAttributionJson(r);
    EXPECT_EQ(b["bestQuickPackAnchor"], empty);
    EXPECT_EQ(b["oraclePayloadIgnoringOrderAvailability"]["qSavedDncFloorAvailable"], false);
    EXPECT_EQ(b["oraclePayloadIgnoringOrderAvailability"]["qSavedDncFloorK7"], false);
}

// Walk through the list: b (0.7) beats a (0.5); c ties b's coverage with more overlap (80 > 50)
// and replaces it; d ties c on both and does not; e has more overlap but less coverage and loses.
// The result is c with missing 3.
TEST(GainAttribution, BestAnchorPrefersCoverageThenOverlapThenTheEarlierEntry) {
    const Json list = Json::array({anchor("a", 0.5, 100, 1), anchor("b", 0.7, 50, 2), anchor("c", 0.7, 80, 3),
                                   anchor("d", 0.7, 80, 4), anchor("e", 0.6, 900, 5)});
    const AnchorSummary best = bestAnchor(list);
    EXPECT_EQ(best.source, u"c");
    EXPECT_EQ(best.missingHumanVfr, 3);
    EXPECT_EQ(best.overlapVfr, 80);
    EXPECT_DOUBLE_EQ(best.humanCoverage, 0.7);
    // Entries of coverage 0 and overlap 0 never replace the empty start.
    const AnchorSummary none = bestAnchor(Json::array({anchor("z", 0.0, 0, 7), anchor("y", 0.0, 0, 8)}));
    EXPECT_EQ(none.source, u"");
    EXPECT_EQ(none.missingHumanVfr, 0);
    // Coverage 0 with some overlap does.
    EXPECT_EQ(bestAnchor(Json::array({anchor("z", 0.0, 0, 7), anchor("y", 0.0, 1, 8)})).source, u"y");
    // A JSON object or null in place of an array gives the empty summary.
    EXPECT_EQ(bestAnchor(Json::object()).source, u"");
    EXPECT_EQ(bestAnchor(Json()).source, u"");
}

// The share is gain divided by total only when the total is positive; 1 of 4 gives 0.25, and a
// zero or negative total gives 0.
TEST(GainAttribution, ShareOfGainIsZeroWithoutAPositiveTotal) {
    EXPECT_EQ(waterfallLayerJson("x", 5, 0)["shareOfGain"], 0.0);
    EXPECT_EQ(waterfallLayerJson("x", 5, -3)["shareOfGain"], 0.0);
    EXPECT_DOUBLE_EQ(waterfallLayerJson("x", 1, 4)["shareOfGain"].get<double>(), 0.25);
}

// Missing members and null values give false, 0 or empty text rather than an error.
TEST(GainAttributionReaders, MissingAndNullReadAsDefaults) {
    const Json o = {{"n", nullptr}, {"b", true}, {"i", -2.7}, {"u", 7}, {"t", "ab"}, {"big", 5000000000}};
    EXPECT_FALSE(jsonBoolAt(o, "n"));
    EXPECT_FALSE(jsonBoolAt(o, "missing"));
    EXPECT_TRUE(jsonBoolAt(o, "b"));
    EXPECT_EQ(jsonNumberAt(o, "n"), 0.0);
    EXPECT_EQ(jsonNumberAt(o, "u"), 7.0);
    // -2.7 truncates toward zero to -2, and 5000000000 is kept beyond 32 bits.
    EXPECT_EQ(jsonIntAt(o, "i"), -2);
    EXPECT_EQ(jsonIntAt(o, "big"), 5000000000);
    EXPECT_EQ(jsonIntAt(o, "missing"), 0);
    EXPECT_EQ(jsonTextAt(o, "t"), u"ab");
    EXPECT_EQ(jsonTextAt(o, "n"), u"");
    // Reading a member of something that is no object finds nothing.
    EXPECT_EQ(jsonIntAt(Json::array({1}), "u"), 0);
    // A UTF-8 text is widened byte by byte.
    EXPECT_EQ(jsonTextAt(Json{{"t", "\xc3\xa9"}}, "t"), (WStr{u'\u00c3', u'\u00a9'}));
}

// Any type other than null or the expected one reaches the nlohmann type check, which throws
// type_error 302 with its standard message.
TEST(GainAttributionReaders, OtherTypesRaiseTypeError302) {
    const Json o = {{"s", "x"}, {"b", true}, {"n", 1}, {"a", Json::array()}};
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { jsonBoolAt(o, "s"); }, "type must be boolean, but is string"},
        {[&] { jsonBoolAt(o, "n"); }, "type must be boolean, but is number"},
        {[&] { jsonNumberAt(o, "b"); }, "type must be number, but is boolean"},
        {[&] { jsonIntAt(o, "s"); }, "type must be number, but is string"},
        {[&] { jsonIntAt(o, "a"); }, "type must be number, but is array"},
        {[&] { jsonTextAt(o, "n"); }, "type must be string, but is number"},
    };
    // Each read must throw; ADD_FAILURE is reached only if the call returns normally.
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.message;
        } catch (const Json::type_error& e) {
            EXPECT_EQ(e.id, 302);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
