/*
 * Builds the human-anchor report. zOrderHumanAnchor boots the account, runs the quick order
 * computation and opens the hand-made shipment, then compares the human article map with anchors
 * taken from the quick run's order cut. The helpers each fill one part of a single report object:
 * runRecordJson the run record, quickPackAnchorsJson one entry per kept pack, and sequenceAnchors
 * the order-total and date-order entries of each sequence. The order of steps matters: the balance
 * scope is opened before any anchor reads the sheet, and gainAttributionJson runs only after the
 * quick, human and anchor entries are stored in the report. OrderHumanAnchorAnalysisJson wraps the
 * run and writes the report to a file.
 */
#include "runs/human_anchor.h"

#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_balance_scope.h"
#include "runs/anchor_compare.h"
#include "runs/gain_attribution.h"
#include "runs/human_plan.h"
#include "runs/order_pack_summary.h"
#include "runs/run_order.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "workbook/exl_ref.h"

#include "drawing/load_figures.h"
#include "masters/art_quantities.h"
#include "platform/console_log.h"
#include "runs/json_file.h"

RpQtyMap dateOrigQuantities(const Ctr& ctr, const RpSequence& sequence, const RpQtyByDay& rowsByDate,
                            const std::vector<int32_t>& dates, int64_t target, StartTest test) {
    DaySeqFill fill(ctr, sequence, std::move(test));
    for (int32_t d : dates) {
        // The target is checked before each date, so the day that first reaches the target is
        // still offered and the result can exceed it. For example, with days of volume 60 and 50
        // and a target of 100, the second day is offered because 60 < 100. The accepted volume is
        // recomputed from the fill's accepted map on every pass.
        if (target > 0 && volWtOfLists(rpQtyValueLists(fill.accepted())).volume >= target) break;
        const auto it = rowsByDate.find(d);
        if (it != rowsByDate.end()) fill.addDay(it->second);
    }
    return fill.accepted();
}

namespace {

using Json = nlohmann::json;

// The recorded inputs are the profile's article, container and receiver sheets, its data and
// masterdata paths, and the setting path derived from the data folder.
Json inputsJson() {
    const AccountProfile& p = theAccountProfile;
    return runInputsJson({p.articleSheet.path, p.containerSheet.path, p.dataDir, p.masterdataPath, p.receiverSheet.path,
                          settingPathOf(p.dataDir)});
}

int64_t quantitiesVolume(const RpQtyMap& q) { return volWtOfLists(rpQtyValueLists(q)).volume; }

// The label is the stem followed by the text of n, which gives the "quickPack:", "orderTotal:" and
// "dateOrig:" labels of the report.
WStr labelOf(const char16_t* stem, int64_t n) { return stem + intText64(n, false, 1); }

// What was run: the account, the files, the inputs and the percentages.
Json runRecordJson(const WStr& orderFile, const WStr& humanFile, const WStr& outputFolder,
                   const std::vector<int32_t>& percents) {
    Json report = Json::object();
    report["schemaVersion"] = 1;
    report["account"] = toUtf8Text(theAccountProfile.code);
    report["accountVersion"] = toUtf8Text(theAccountProfile.version);
    report["orderFile"] = toUtf8Text(orderFile);
    report["humanShipmentFile"] = toUtf8Text(humanFile);
    report["outputArg"] = toUtf8Text(outputFolder);
    report["inputs"] = inputsJson();
    Json percentList = Json::array();
    // The percentages are kept in the given order, duplicates included, just as sequenceAnchors
    // walks them.
    for (int32_t p : percents) percentList.push_back(p);
    report["anchorPercents"] = std::move(percentList);
    return report;
}

// One anchor per kept pack of the cut, against the human plan's articles.
Json quickPackAnchorsJson(OrderCut& cut, const JnMap& humanMap, int32_t selected) {
    Json quickPacks = Json::array();
    const std::vector<OrderPack>& packs = cut.packs();
    for (size_t i = 0; i < packs.size(); ++i) {
        const OrderPack& pack = packs[i];
        const auto index = static_cast<int32_t>(i);
        // The pack's pieces are merged by base article, as humanMap is, so both sides of the
        // comparison use the same keys. The -1 marks an entry that has no percentage limit; only
        // the dateOrig entries pass a real percentage.
        Json e = anchorCompareJson(labelOf(u"quickPack:", index), humanMap, mergeByBaseJa(rpQtyPieces(pack.rpQty)),
                                   -1);
        e["packIndex"] = index;
        // This flags the pack the quick run chose. When selected matches no index, no entry is
        // flagged.
        e["qSelected"] = index == selected;
        e["packVfr"] = pack.vfr();
        e["packOtd"] = static_cast<double>(pack.otd);
        e["packText"] = toUtf8Text(pack.shortText());
        e["packTelemetry"] = toUtf8Text(pack.text());
        quickPacks.push_back(std::move(e));
    }
    return quickPacks;
}

// Per route-point sequence the open order (into orderTotals), and its days
// in origin-date order, whole and up to each percentage (into dateOrig).
void sequenceAnchors(OrderSheet& sheet, const OrderCut& cut, const JnMap& humanMap,
                     const std::vector<int32_t>& percents, Json& orderTotals, Json& dateOrig) {
    // The dates are computed once from all route points and shared by every sequence, so each
    // sequence walks the same origin-day order.
    const std::vector<RpSequence> sequences = cut.routePoints.sequences;
    const std::vector<int32_t> dates = sheet.origDaysOpen(cut.routePoints.rps, 0);
    for (size_t r = 0; r < sequences.size(); ++r) {
        const RpSequence& seq = sequences[r];
        const auto rpsIndex = static_cast<int32_t>(r);
        // This is the whole open order of the sequence. Its volume becomes totalVfr, and gain
        // attribution reads these entries as the order-total anchors.
        const RpQtyMap total = sheet.rpManulQty(seq, 0);
        Json t = anchorCompareJson(labelOf(u"orderTotal:", rpsIndex), humanMap, mergeByBaseJa(rpQtyPieces(total)), -1);
        t["rpsIndex"] = rpsIndex;
        t["totalVfr"] = quantitiesVolume(total);
        orderTotals.push_back(std::move(t));

        const RpQtyByDay byDate = sheet.rpManulByDay(seq, 0);
        // Target 0 takes every date. Its volume is the reference from which each percentage target
        // is derived.
        const RpQtyMap all = dateOrigQuantities(cut.ctr, seq, byDate, dates, 0, cut.startTest);
        const int64_t referenceVfr = quantitiesVolume(all);
        Json ref = anchorCompareJson(labelOf(u"dateOrigReference:", rpsIndex), humanMap,
                                     mergeByBaseJa(rpQtyPieces(all)), -1);
        ref["rpsIndex"] = rpsIndex;
        ref["referenceVfr"] = referenceVfr;
        dateOrig.push_back(std::move(ref));
        for (int32_t p : percents) {
            // For example, a reference of 1,000,000 and p 35 give a target of 350,000. A reference
            // of 0 gives target 0, which then takes every date again.
            const int64_t target = anchorTargetVfr(referenceVfr, p);
            // Each percentage starts a new fill from the first date rather than continuing the
            // previous one, so the entries of a sequence are independent prefixes of the same
            // walk.
            const RpQtyMap part = dateOrigQuantities(cut.ctr, seq, byDate, dates, target, cut.startTest);
            Json e = anchorCompareJson(labelOf(u"dateOrig:", p), humanMap, mergeByBaseJa(rpQtyPieces(part)), p);
            e["rpsIndex"] = rpsIndex;
            e["targetVfr"] = target;
            e["referenceVfr"] = referenceVfr;
            dateOrig.push_back(std::move(e));
        }
    }
}

}  // namespace

Json zOrderHumanAnchor(int32_t accountId, const WStr& orderFile, const WStr& humanFile, const WStr& outputFolder,
                       const std::vector<int32_t>& percents, WStr* importWarning) {
    // The start, the boot, the output folder.
    theConsoleLog << u"\n[zOrderHumanAnchor] Start: order=" << orderFile << u", human=" << humanFile << u"\n";
    // The boot comes first: the quick run and the human plan are both computed on the masters it
    // loads.
    if (!initSolver(static_cast<uint32_t>(accountId)))
        throw std::runtime_error("Human anchor analysis failed to boot account.");
    useOutputFolder(outputFolder);

    Json report = runRecordJson(orderFile, humanFile, outputFolder, percents);

    // The quick run, its cut and its selected pack.
    Shipment quick;
    quick.compute(ExlRef(orderFile, 0));
    // Without a container load there is no order cut to compare, so the run stops here before the
    // human plan is opened.
    if (!quick.qHasCtrLoad) throw std::runtime_error("Human anchor analysis quick CsmMake failed.");
    if (importWarning != nullptr) *importWarning = quick.importWarning;
    // The cut is reached through quick's load and is used until the function returns, while quick
    // is still alive.
    OrderCut* cut = quick.load.orderCut;
    if (cut == nullptr || !cut->qValid())
        throw std::runtime_error("Human anchor analysis requires a valid OrderCut.");
    // The same index drives both the quick summary and the qSelected flag on the pack anchors.
    const int32_t selected = quick.load.orderPackIndex;
    report["quick"] = selectedPackJson(summarizeOrderPack(quick, selected));

    // The human plan, its article map and its analysis.
    Shipment human;
    if (!openShipmentNamingFile(human, humanFile))
        throw std::runtime_error("Human anchor analysis could not open human shipment: " +
                                 toUtf8Text(shipmentOpenFailureText(humanFile, human.openError)));
    // The human map is merged by base article, the same as every candidate map, before any
    // comparison.
    const JnMap humanMap = mergeByBaseJa(ncpByJa(human.load));
    Json analysis = humanPlanAnalysisJson(human);
    analysis["openWarning"] = toUtf8Text(human.openWarning);
    analysis["openIssue"] = toUtf8Text(human.openError);
    report["human"] = std::move(analysis);

    // The order's full balances until the run ends.
    OrderSheet& sheet = *cut->sheet;
    // The scope is opened after the human plan and before any anchor reads the sheet. It is
    // destroyed when the function returns or throws, so every anchor is built on the full
    // balances.
    OrderSheetBalanceScope balances(sheet);

    // One anchor per kept pack.
    Json quickPacks = quickPackAnchorsJson(*cut, humanMap, selected);

    // Per route-point sequence, the open order and its days in origin-date
    // order.
    Json orderTotals = Json::array();
    Json dateOrig = Json::array();
    sequenceAnchors(sheet, *cut, humanMap, percents, orderTotals, dateOrig);

    // The arrays, the attribution, the end line.
    report["quickPackAnchors"] = std::move(quickPacks);
    report["orderTotalAnchors"] = std::move(orderTotals);
    report["dateOrigAnchors"] = std::move(dateOrig);
    // Attribution reads report["quick"], report["human"] and the two anchor arrays, so it must
    // follow the assignments above.
    report["attribution"] = gainAttributionJson(report);
    // Indexing the non-const report inserts a null key when it is missing. The is_boolean check
    // then makes a missing or non-boolean flag print "false".
    const Json& projection = report["human"]["qvaK7WholeUnitProjection"];
    theConsoleLog.freshLine() << u"[zOrderHumanAnchor] done: human=" << m3Text(loadedVolume(human.load, 1), 2)
                              << u" m3, qvaK7WholeUnitProjection="
                              << (projection.is_boolean() && projection.get<bool>() ? u"true" : u"false") << u"\n";
    return report;
}

void OrderHumanAnchorAnalysisJson(int32_t accountId, const WStr& orderFile, const WStr& humanFile,
                                  const WStr& outputFolder, const WStr& reportPath,
                                  const std::vector<int32_t>& percents) {
    WStr importWarning;
    const nlohmann::json report =
        zOrderHumanAnchor(accountId, orderFile, humanFile, outputFolder, percents, &importWarning);
    // The file is written only once the run has returned a report. An exception thrown by the run
    // skips both the write and the warning.
    writeJsonFile(reportPath, report);
    theConsoleLog.freshLine() << u"[OrderHumanAnchorAnalysisJson] " << reportPath << u"\n";
    reportOrderImportWarning(importWarning);
}
