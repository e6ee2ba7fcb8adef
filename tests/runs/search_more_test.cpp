#include "runs/search_more.h"

#include <gtest/gtest.h>

#include <string>

#include "orders/order_pack.h"

namespace {

using Json = nlohmann::json;

// The search-more step keeps its arguments out of the answer: with packs of
// 5 m3, 12.3456789 m3 and 7 m3 both best volumes are the largest, nothing is
// active or counted, and the status names the removed experiment; a cut
// without packs reports 0 both times.
TEST(SearchMoreStats, TheInactiveStepReportsTheLargestPackBeforeAndAfter) {
    OrderCut cut;
    for (int64_t vfr : {5000000000LL, 12345678901LL, 7000000000LL}) {
        OrderPack p;
        p.vfr_ = vfr;
        cut.packSet.packs.push_back(p);
    }
    const SearchMoreResult r = cut.SearchMore({75, 60}, 3, 5, 7);
    EXPECT_EQ(cut.packSet.packs.size(), 3u) << "the step changes nothing in the cut";
    const Json want = Json::parse(R"({
      "active": false, "bestM3After": "12.346", "bestM3Before": "12.346",
      "bestVfrAfter": 12345678901, "bestVfrBefore": 12345678901,
      "candidatesAccepted": 0, "candidatesComputed": 0, "candidatesRejectedDominated": 0,
      "candidatesRejectedEqualMetric": 0, "status": "inactive: anchor-tail experiment removed"})");
    EXPECT_EQ(searchMoreStatsJson(r), want);

    OrderCut empty;
    const Json none = searchMoreStatsJson(empty.SearchMore({90, 80, 70}, 8, 24, 400));
    EXPECT_EQ(none["bestVfrBefore"], 0);
    EXPECT_EQ(none["bestVfrAfter"], 0);
    EXPECT_EQ(none["bestM3Before"], "0.000");
}

// Every field of the block from its own counter; the activity flag is its
// low byte; counters are written unsigned; volumes of 1,234 m3 get grouping.
TEST(SearchMoreStats, EachFieldFromItsOwnCounter) {
    SearchMoreResult r;
    r.active = 1;
    r.candidatesComputed = 4000000000u;
    r.countA = 2;
    r.countB = 3;
    r.countC = 4;
    r.bestVfrBefore = 1234567890123;
    r.bestVfrAfter = 1234567890999;
    r.note = u"\u6d3b";
    const Json want = Json::parse(R"({
      "active": true, "bestM3After": "1,234.568", "bestM3Before": "1,234.568",
      "bestVfrAfter": 1234567890999, "bestVfrBefore": 1234567890123,
      "candidatesAccepted": 2, "candidatesComputed": 4000000000, "candidatesRejectedDominated": 3,
      "candidatesRejectedEqualMetric": 4, "status": "\u6d3b"})");
    EXPECT_EQ(searchMoreStatsJson(r), want);
}

SearchMoreRun filledRun() {
    SearchMoreRun run;
    run.qBootOk = true;
    run.qQuickHasCtrLoad = true;
    run.qAfterHasCtrLoad = true;
    run.account = u"quav";
    run.accountVersion = u"1.2";
    run.orderFile = u"orders/\u00e9t\u00e9.xlsx";
    run.outputArg = u"out";
    run.dataRoot = u"data/quav/";
    run.setting = u"data/quav/setting.json";
    run.masterdata = u"data/quav/masterdata.xlsx";
    run.articleMaster = u"a.xlsx";
    run.containerMaster = u"c.xlsx";
    run.receiverMaster = u"r.xlsx";
    run.anchorPercents = {75, 60};
    run.beamSize = 3;
    run.maxCandidates = 5;
    run.maxProbes = 7;
    run.initSolverMs = 11;
    run.quickComputeMs = 12;
    run.searchMoreMs = 13;
    run.realizeSelectedMs = 14;
    run.totalMs = 50;
    run.quick.selectedIndex = 1;
    run.quick.orderPackCount = 3;
    run.quick.loadedQty = 100;
    run.quick.netVolumeOms = 50000000000;
    run.quick.otd = 0.1f;
    run.quick.selectedPackVfr = 49000000000;
    run.after.selectedIndex = 2;
    run.after.orderPackCount = 3;
    run.after.loadedQty = 90;
    run.after.netVolumeOms = 52000000000;
    run.after.otd = 0.3f;
    run.after.selectedPackVfr = 51000000000;
    run.searchMore.bestVfrBefore = run.searchMore.bestVfrAfter = 51000000000;
    run.searchMore.note = u"inactive: anchor-tail experiment removed";
    return run;
}

// The whole report of a filled record, worked out from the key tables. The
// score difference is taken in float32: 0.3f - 0.1f rounds to
// 0.20000001788139343 (the exact difference, 0.20000001043081284, lies half
// way between two float32 values and goes to the even one).
TEST(SearchMoreSummary, WholeReportOfAFilledRecord) {
    const Json want = Json::parse(R"({
      "account": "quav", "accountVersion": "1.2",
      "after": {"baCount": 0, "dayShipment": 0, "frvOms": 0.0, "frvPms": 0.0, "frwtOms": 0.0, "frwtPms": 0.0,
                "loadedQty": 90, "netVolumeOms": 52000000000, "netVolumePms": 0, "orderPackCount": 3,
                "otd": 0.30000001192092896, "s8Count": 0, "selectedIndex": 2, "selectedPackOtd": 0.0,
                "selectedPackTelemetry": "", "selectedPackText": "", "selectedPackVfr": 51000000000,
                "weightOms": 0, "weightPms": 0},
      "delta": {"loadedQty": -10, "netVolumeOms": 2000000000, "otd": 0.20000001788139343,
                "selectedPackVfr": 2000000000},
      "inputs": {"articleMaster": "a.xlsx", "containerMaster": "c.xlsx", "dataRoot": "data/quav/",
                 "masterdata": "data/quav/masterdata.xlsx", "receiverMaster": "r.xlsx",
                 "setting": "data/quav/setting.json"},
      "ok": true, "orderFile": "orders/\u00e9t\u00e9.xlsx", "outputArg": "out",
      "quick": {"baCount": 0, "dayShipment": 0, "frvOms": 0.0, "frvPms": 0.0, "frwtOms": 0.0, "frwtPms": 0.0,
                "loadedQty": 100, "netVolumeOms": 50000000000, "netVolumePms": 0, "orderPackCount": 3,
                "otd": 0.10000000149011612, "s8Count": 0, "selectedIndex": 1, "selectedPackOtd": 0.0,
                "selectedPackTelemetry": "", "selectedPackText": "", "selectedPackVfr": 49000000000,
                "weightOms": 0, "weightPms": 0},
      "reservedSearchMoreArgs": {"anchorPercents": [75, 60], "beamSize": 3, "maxCandidates": 5, "maxProbes": 7},
      "schemaVersion": 1,
      "searchMore": {"active": false, "bestM3After": "51.000", "bestM3Before": "51.000",
                     "bestVfrAfter": 51000000000, "bestVfrBefore": 51000000000, "candidatesAccepted": 0,
                     "candidatesComputed": 0, "candidatesRejectedDominated": 0,
                     "candidatesRejectedEqualMetric": 0, "status": "inactive: anchor-tail experiment removed"},
      "timingMs": {"initSolver": 11, "quickCompute": 12, "realizeSelected": 14, "searchMore": 13, "total": 50}})");
    const Json got = buildSearchMoreSummaryJson(filledRun());
    EXPECT_EQ(got, want) << got.dump(2);
    EXPECT_EQ(got["delta"]["otd"].get<double>(), 0.20000001788139343);
}

// ok needs the boot and a load after both computes.
TEST(SearchMoreSummary, OkNeedsTheBootAndBothLoads) {
    struct Case {
        bool boot, quick, after, ok;
    };
    const Case cases[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false},
    };
    for (const Case& c : cases) {
        SearchMoreRun run = filledRun();
        run.qBootOk = c.boot;
        run.qQuickHasCtrLoad = c.quick;
        run.qAfterHasCtrLoad = c.after;
        EXPECT_EQ(buildSearchMoreSummaryJson(run)["ok"], c.ok) << c.boot << c.quick << c.after;
    }
}

// The same selection before and after gives a delta of zeros, and an index
// of -1 on both sides writes 4294967295.
TEST(SearchMoreSummary, TheSameSelectionGivesZeroDeltas) {
    SearchMoreRun run = filledRun();
    run.after = run.quick;
    const Json j = buildSearchMoreSummaryJson(run);
    EXPECT_EQ(j["delta"], Json::parse(R"({"loadedQty": 0, "netVolumeOms": 0, "otd": 0.0, "selectedPackVfr": 0})"));
    EXPECT_EQ(j["quick"]["selectedIndex"], j["after"]["selectedIndex"]);

    SearchMoreRun none;
    const Json n = buildSearchMoreSummaryJson(none);
    EXPECT_EQ(n["quick"]["selectedIndex"], 4294967295u);
    EXPECT_EQ(n["reservedSearchMoreArgs"],
              Json::parse(R"({"anchorPercents": [], "beamSize": 8, "maxCandidates": 24, "maxProbes": 400})"));
    EXPECT_EQ(n["ok"], false);
    EXPECT_EQ(n["searchMore"]["status"], "");
}

}  // namespace
