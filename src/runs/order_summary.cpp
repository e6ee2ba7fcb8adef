/*
 * Runs one order file and writes its summary as a JSON report. OrderSummaryJson fills an
 * OrderFileRun through zOrderFile and builds the document from it with buildOrderSummaryJson. It
 * writes the document with writeJsonFile, then logs the path and reports any import warning. The
 * helpers each turn one part of the run record into an object: inputs, timings, floor-plan
 * counters, loaded totals, side-avoid counters and summary rows. The inserted key order does not
 * matter, since the default json object sorts keys.
 */
#include "runs/order_summary.h"

#include "platform/console_log.h"
#include "runs/json_file.h"
#include "runs/run_order.h"

namespace {

using Json = nlohmann::json;

Json inputsJson(const OrderFileRun& run) {
    return runInputsJson({run.articleMaster, run.containerMaster, run.dataRoot, run.masterdata, run.receiverMaster,
                          run.setting});
}

Json timingJson(const OrderFileRun& run) {
    Json j = Json::object();
    j["CsmMake"] = run.csmMakeMs;
    j["floorPlan"] = run.floorPlanMs;
    j["floorPlanTailWorker"] = run.floorPlanTailWorkerMs;
    j["gapFill"] = run.gapFillMs;
    j["initSolver"] = run.initSolverMs;
    j["lightProbes"] = run.lightProbesMs;
    j["lights"] = run.lightsMs;
    j["makeEmfs"] = run.makeEmfsMs;
    j["orderCutCook"] = run.orderCutCookMs;
    j["orderCutMake"] = run.orderCutMakeMs;
    j["orderSheet"] = run.orderSheetMs;
    j["rcvIterations"] = run.rcvIterationsMs;
    j["realizeSelected"] = run.realizeSelectedMs;
    j["saveFile"] = run.saveFileMs;
    j["total"] = run.totalMs;
    return j;
}

// The eighteen counters, then the oracle's keys over them, then the second
// attempt when the compute made one.
Json floorPlanJson(const OrderFileRun& run) {
    // Counter slots map to names by fixed index: 0 foldEvents, 1 foldAreaLost, 2 equalityHits, 3
    // equalityDifferentNoseDoor, 4 anchorSteps, 5 anchorsTried, 6 pinRescues, 7 and 8 dppSlots and
    // dppCapacity, 9 and 10 djSlots and djCapacity, 11 and 12 ejSlots and ejCapacity.
    const auto& c = run.solverCounters;
    Json j = Json::object();
    j["anchorSteps"] = c[4];
    j["anchorsTried"] = c[5];
    j["ctrLx"] = run.ctrLx;
    j["ctrLz"] = run.ctrLz;
    j["cutRemainingNul"] = run.cutRemainingNul;
    j["djCapacity"] = c[10];
    j["djSlots"] = c[9];
    j["dppCapacity"] = c[8];
    j["dppSlots"] = c[7];
    j["ejCapacity"] = c[12];
    j["ejSlots"] = c[11];
    j["equalityDifferentNoseDoor"] = c[3];
    j["equalityHits"] = c[2];
    j["foldAreaLost"] = c[1];
    j["foldEvents"] = c[0];
    j["memoPeakBytes"] = run.memoPeakBytes;
    j["memoResets"] = run.memoResets;
    j["pinRescues"] = c[6];
    // The oracle's keys are merged into the same object, and a key that shares a counter's name
    // replaces the counter. A non-object value of oracleChecks is ignored.
    if (run.oracleChecks.is_object()) j.update(run.oracleChecks);
    // "secondAttempt" appears only when the compute recorded attempts, listing each attempt in
    // order with the mode that was kept.
    if (!run.secondAttempts.empty()) {
        Json attempts = Json::array();
        for (const ComputeAttempt& a : run.secondAttempts) {
            Json o = Json::object();
            o["cutRemainingNul"] = a.cutRemainingNul;
            o["floorPlanMs"] = a.floorPlanMs;
            o["netVolume"] = a.netVolume;
            o["units"] = a.units;
            attempts.push_back(std::move(o));
        }
        Json second = Json::object();
        second["attempts"] = std::move(attempts);
        second["keptMode"] = run.keptMode;
        j["secondAttempt"] = std::move(second);
    }
    return j;
}

Json loadedJson(const OrderFileRun& run) {
    Json j = Json::object();
    j["baCount"] = run.baCount;
    j["frvOms"] = static_cast<double>(run.frvOms);
    j["frvPms"] = static_cast<double>(run.frvPms);
    j["frwtOms"] = static_cast<double>(run.frwtOms);
    j["frwtPms"] = static_cast<double>(run.frwtPms);
    j["loadedQty"] = run.loadedQty;
    j["netVolumeOms"] = run.netVolumeOms;
    j["netVolumePms"] = run.netVolumePms;
    j["s8Count"] = run.s8Count;
    j["weightOms"] = run.weightOms;
    j["weightPms"] = run.weightPms;
    return j;
}

// The record keeps the counters in the order qBrFailNone, qBrFailPoolProbe,
// qBrFailE8PostUse, qBrFailBhrFill, plus1Rounds, attempts, passes.
Json sideAvoidJson(const OrderFileRun& run) {
    const auto& s = run.sideAvoidStats;
    Json j = Json::object();
    j["attempts"] = s[5];
    j["passes"] = s[6];
    j["plus1Rounds"] = s[4];
    j["qBrFailBhrFill"] = s[3];
    j["qBrFailE8PostUse"] = s[2];
    j["qBrFailNone"] = s[0];
    j["qBrFailPoolProbe"] = s[1];
    return j;
}

Json summaryRowsJson(const OrderFileRun& run) {
    Json a = Json::array();
    // Rows keep the record's order, since they sit in an array rather than as object keys.
    for (const auto& [name, value] : run.summaryRows) {
        Json row = Json::object();
        row["name"] = toUtf8Text(name);
        row["value"] = toUtf8Text(value);
        a.push_back(std::move(row));
    }
    return a;
}

}  // namespace

Json buildOrderSummaryJson(const OrderFileRun& run) {
    Json doc = Json::object();
    doc["schemaVersion"] = 1;
    // ok is true only when the boot succeeded, a load exists and the save happened, and all three
    // flags are also written separately.
    doc["ok"] = run.qBootOk && run.qHasCtrLoad && run.qSaved;
    doc["account"] = toUtf8Text(run.account);
    doc["accountVersion"] = toUtf8Text(run.accountVersion);
    doc["orderFile"] = toUtf8Text(run.orderFile);
    doc["outputArg"] = toUtf8Text(run.outputArg);
    doc["savedPath"] = toUtf8Text(run.savedPath);
    doc["inputs"] = inputsJson(run);
    doc["qBootOk"] = run.qBootOk;
    doc["qHasCtrLoad"] = run.qHasCtrLoad;
    doc["qSaved"] = run.qSaved;
    // runStats is copied in as it stands, with no conversion.
    doc["structure"] = run.runStats;
    doc["timingMs"] = timingJson(run);
    doc["floorPlan"] = floorPlanJson(run);
    doc["loaded"] = loadedJson(run);
    doc["sideAvoidStats"] = sideAvoidJson(run);
    doc["ctrLoadSummary"] = summaryRowsJson(run);
    doc["bModel"] = run.bModel;
    doc["mdotdAfterSave"] = buildTextListJson(run.mdotdAfterSave);
    doc["mdotdBeforeSave"] = buildTextListJson(run.mdotdBeforeSave);
    return doc;
}

Json buildTextListJson(const std::vector<WStr>& texts) {
    Json a = Json::array();
    for (const WStr& t : texts) a.push_back(toUtf8Text(t));
    return a;
}

void OrderSummaryJson(int32_t accountId, const WStr& orderFile, const WStr& outputFolder, const WStr& jsonPath) {
    OrderFileRun run;
    // The final argument 0 is passed straight to zOrderFile. The run record is filled before
    // anything is written.
    zOrderFile(run, accountId, orderFile, outputFolder, 0);
    // writeJsonFile throws on a folder or write failure, so the log line and the import warning
    // appear only after the file is in place.
    writeJsonFile(jsonPath, buildOrderSummaryJson(run));
    theConsoleLog.freshLine() << u"[OrderSummaryJson] " << jsonPath << u"\n";
    reportOrderImportWarning(run.importWarning);
}
