#include "runs/order_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "runs/json_file.h"
#include "runs/run_order.h"

namespace {

using Json = nlohmann::json;

// A record with a distinct value in every field, as a finished run leaves
// it: no second attempt, the oracle off.
OrderFileRun filledRun() {
    OrderFileRun run;
    run.qBootOk = true;
    run.qHasCtrLoad = true;
    run.qSaved = true;
    run.account = u"quav";
    run.accountVersion = u"1.2";
    run.orderFile = u"orders/\u00e9t\u00e9.xlsx";
    run.outputArg = u"out";
    run.savedPath = u"out/\u88c5.mrwd.xlsx";
    run.dataRoot = u"data/quav/";
    run.setting = u"data/quav/setting.json";
    run.masterdata = u"data/quav/masterdata.xlsx";
    run.articleMaster = u"a.xlsx";
    run.containerMaster = u"c.xlsx";
    run.receiverMaster = u"r.xlsx";
    run.initSolverMs = 101;
    run.csmMakeMs = 102;
    run.gapFillMs = 103;
    run.makeEmfsMs = 104;
    run.saveFileMs = 105;
    run.totalMs = 515;
    run.orderSheetMs = 106;
    run.orderCutMakeMs = 107;
    run.orderCutCookMs = 108;
    run.floorPlanMs = 12.5;
    run.floorPlanTailWorkerMs = 3.0;
    run.ctrLx = 2352;
    run.ctrLz = 12032;
    run.memoPeakBytes = 5000000000;
    for (size_t i = 0; i < run.solverCounters.size(); ++i) run.solverCounters[i] = i + 1;
    run.memoResets = 2;
    run.cutRemainingNul = 9;
    run.realizeSelectedMs = 109;
    run.lightsMs = 110;
    run.lightProbesMs = 111;
    run.rcvIterationsMs = Json::array({3, 1});
    run.runStats = Json::object({{"lights", 4}});
    run.baCount = 31;
    run.s8Count = 1;
    run.loadedQty = 640;
    run.netVolumePms = 60900000000;
    run.netVolumeOms = 61200000000;
    run.weightPms = 9000000;
    run.weightOms = 8000000;
    run.frvPms = 0.87f;
    run.frvOms = 0.5f;
    run.frwtPms = 0.1f;
    run.frwtOms = 0.25f;
    for (size_t i = 0; i < run.sideAvoidStats.size(); ++i) run.sideAvoidStats[i] = static_cast<int32_t>(21 + i);
    run.summaryRows = {{u"\u4f53\u79ef", u"12.5"}, {u"B", u"x"}};
    run.mdotdBeforeSave = {u"a"};
    run.mdotdAfterSave = {u"b", u"c"};
    run.bModel = Json::object({{"schemaVersion", 1}});
    return run;
}

// The whole document of the filled record, worked out from the field table:
// counters by their names, floats widened to double, texts as UTF-8.
TEST(OrderSummary, WholeDocumentOfAFilledRecord) {
    const Json want = Json::parse(R"({
      "account": "quav", "accountVersion": "1.2",
      "bModel": {"schemaVersion": 1},
      "ctrLoadSummary": [{"name": "\u4f53\u79ef", "value": "12.5"}, {"name": "B", "value": "x"}],
      "floorPlan": {"anchorSteps": 5, "anchorsTried": 6, "ctrLx": 2352, "ctrLz": 12032, "cutRemainingNul": 9,
                    "djCapacity": 11, "djSlots": 10, "dppCapacity": 9, "dppSlots": 8, "ejCapacity": 13,
                    "ejSlots": 12, "equalityDifferentNoseDoor": 4, "equalityHits": 3, "foldAreaLost": 2,
                    "foldEvents": 1, "memoPeakBytes": 5000000000, "memoResets": 2, "pinRescues": 7},
      "inputs": {"articleMaster": "a.xlsx", "containerMaster": "c.xlsx", "dataRoot": "data/quav/",
                 "masterdata": "data/quav/masterdata.xlsx", "receiverMaster": "r.xlsx",
                 "setting": "data/quav/setting.json"},
      "loaded": {"baCount": 31, "frvOms": 0.5, "frvPms": 0.8700000047683716, "frwtOms": 0.25,
                 "frwtPms": 0.10000000149011612, "loadedQty": 640, "netVolumeOms": 61200000000,
                 "netVolumePms": 60900000000, "s8Count": 1, "weightOms": 8000000, "weightPms": 9000000},
      "mdotdAfterSave": ["b", "c"], "mdotdBeforeSave": ["a"],
      "ok": true, "orderFile": "orders/\u00e9t\u00e9.xlsx", "outputArg": "out",
      "qBootOk": true, "qHasCtrLoad": true, "qSaved": true,
      "savedPath": "out/\u88c5.mrwd.xlsx", "schemaVersion": 1,
      "sideAvoidStats": {"attempts": 26, "passes": 27, "plus1Rounds": 25, "qBrFailBhrFill": 24,
                         "qBrFailE8PostUse": 23, "qBrFailNone": 21, "qBrFailPoolProbe": 22},
      "structure": {"lights": 4},
      "timingMs": {"CsmMake": 102, "floorPlan": 12.5, "floorPlanTailWorker": 3.0, "gapFill": 103,
                   "initSolver": 101, "lightProbes": 111, "lights": 110, "makeEmfs": 104, "orderCutCook": 108,
                   "orderCutMake": 107, "orderSheet": 106, "rcvIterations": [3, 1], "realizeSelected": 109,
                   "saveFile": 105, "total": 515}
    })");
    // Text comparison: a float field written as an integer (or the reverse)
    // would compare equal as a JSON value.
    EXPECT_EQ(buildOrderSummaryJson(filledRun()).dump(2), want.dump(2));
}

// In the file: non-ASCII texts as \u escapes, the timing object led by
// CsmMake (upper case sorts first), floats in their widened form.
TEST(OrderSummary, FileFormOfTheReport) {
    const std::string text = jsonFileText(buildOrderSummaryJson(filledRun()));
    EXPECT_NE(text.find("\"orderFile\": \"orders/\\u00e9t\\u00e9.xlsx\""), std::string::npos);
    EXPECT_NE(text.find("\"savedPath\": \"out/\\u88c5.mrwd.xlsx\""), std::string::npos);
    EXPECT_NE(text.find("\"timingMs\": {\n    \"CsmMake\": 102,\n    \"floorPlan\": 12.5,\n"), std::string::npos);
    EXPECT_NE(text.find("\"floorPlanTailWorker\": 3.0,"), std::string::npos);
    EXPECT_NE(text.find("\"frvPms\": 0.8700000047683716,"), std::string::npos);
}

// ok needs all three flags; each flag is written as it stands.
TEST(OrderSummary, OkNeedsBootLoadAndSave) {
    for (int bits = 0; bits < 8; ++bits) {
        OrderFileRun run = filledRun();
        run.qBootOk = (bits & 1) != 0;
        run.qHasCtrLoad = (bits & 2) != 0;
        run.qSaved = (bits & 4) != 0;
        const Json doc = buildOrderSummaryJson(run);
        EXPECT_EQ(doc.at("ok"), bits == 7) << bits;
        EXPECT_EQ(doc.at("qBootOk"), run.qBootOk);
        EXPECT_EQ(doc.at("qHasCtrLoad"), run.qHasCtrLoad);
        EXPECT_EQ(doc.at("qSaved"), run.qSaved);
    }
}

// A fresh record (a run that failed at its boot and went no further) still
// makes a report: null structure and load dump, empty lists, ok false.
TEST(OrderSummary, FreshRecordStillGivesAReport) {
    const Json doc = buildOrderSummaryJson(OrderFileRun());
    EXPECT_EQ(doc.at("ok"), false);
    EXPECT_TRUE(doc.at("structure").is_null());
    EXPECT_TRUE(doc.at("bModel").is_null());
    EXPECT_EQ(doc.at("ctrLoadSummary"), Json::array());
    EXPECT_EQ(doc.at("timingMs").at("rcvIterations"), Json::array());
    EXPECT_EQ(doc.at("timingMs").at("floorPlan").dump(), "0.0");
    EXPECT_FALSE(doc.at("floorPlan").contains("secondAttempt"));
    EXPECT_FALSE(doc.at("floorPlan").contains("oracle"));
    EXPECT_EQ(doc.at("floorPlan").size(), 18u);
}

// The oracle's object is merged over the floor-plan counters (a key of the
// same name is replaced); a second attempt lists every attempt in order
// with the kept mode.
TEST(OrderSummary, OracleAndSecondAttemptJoinTheFloorPlan) {
    OrderFileRun run = filledRun();
    run.oracleChecks = Json::parse(R"({"oracle": {"bounds": 1, "clearance": 0, "frontier": 2, "noseDoor": 0,
        "overlap": 3, "sectionOverlap": 0, "sections": 4}, "pinRescues": 99})");
    run.secondAttempts = {ComputeAttempt{600, 60900000000, 40, 1500.0}, ComputeAttempt{640, 61200000000, 0, 2.25}};
    run.keptMode = 3;
    const Json fp = buildOrderSummaryJson(run).at("floorPlan");
    EXPECT_EQ(fp.at("oracle"), run.oracleChecks.at("oracle"));
    EXPECT_EQ(fp.at("pinRescues"), 99);
    EXPECT_EQ(fp.at("foldEvents"), 1);
    EXPECT_EQ(fp.at("secondAttempt").dump(),
              Json::parse(R"({"attempts": [
                  {"cutRemainingNul": 40, "floorPlanMs": 1500.0, "netVolume": 60900000000, "units": 600},
                  {"cutRemainingNul": 0, "floorPlanMs": 2.25, "netVolume": 61200000000, "units": 640}],
                  "keptMode": 3})")
                  .dump());
}

}  // namespace
