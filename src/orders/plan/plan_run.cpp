// The multi-day plan runs: the day report (day by day, receiver after
// receiver on the day's stock), the plan dump (receiver by receiver on the
// open balances) and the choice between them and the unit-key plan.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "core/vol_wt.h"
#include "drawing/load_figures.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "orders/plan/plan.h"
#include "orders/plan/plan_workbook.h"
#include "orders/stock_view.h"
#include "platform/console_log.h"
#include "shipfiles/otd_texts.h"
#include "solver/blocks/b_memo.h"

namespace {

// Page kind 2 is the day shipment that every planned container is registered as.
constexpr int32_t kPlanPageKind = 2;     // a day's shipment
constexpr int32_t kFirstPlanDay = 2;     // days after today
constexpr int32_t kLastPlanDay = 7;
constexpr int32_t kCoveredType = 1;      // stock-covered quantities
constexpr int32_t kDayReportPolicy = 2;  // pack policy of the day report
constexpr int32_t kDayReportCutMode = 1;

// Looks up the receiver's unit-key list by the receiver's index.
const std::vector<RcvUnitKey>& keysOf(const OrderSheet& sheet, int32_t rcvIndex) {
    return mapAt(sheet.rcvKeysByRcv, static_cast<uint32_t>(rcvIndex));
}

WStr dayText(int32_t day) { return dayTextDMY(day, u"/"); }

void logStop(const char16_t* loop, int32_t rcvIndex, const WStr& why) {
    debugLog(WStr(loop) + u": receiver " + theRcvMaster.name(rcvIndex) + u" " + why);
}

}  // namespace

void planDayReport() {
    OrderSheet& sheet = thePlanOrderSheet;
    const ShipmentReqSettings& req = theSettings.shipmentReq;
    // This is a copy, so the loop walks a fixed day list; the first day after today + 7 breaks it,
    // so any later day in the list is never reached.
    const std::vector<int32_t> days = theWMS.days;
    const int32_t t = today();
    int32_t n = 0;
    for (int32_t b : days) {
        if (b < t + kFirstPlanDay) continue;
        if (b > t + kLastPlanDay) break;
        theConsoleLog << u"\n\n dayWcap:" << dayText(b);
        // Every unit key is reopened at the start of each day, because picking and skipping
        // receivers closes keys and those closures would otherwise carry over to the next day.
        std::fill(sheet.qRcvKeyOn.begin(), sheet.qRcvKeyOn.end(), uint8_t{1});
        // Per receiver on this day: containers planned and its stock-covered
        // volume before the last of them.
        std::map<int32_t, std::pair<int32_t, int64_t>> plannedOf;
        // Runs the three-stage open filter on this day's stock and returns the open receiver of
        // largest covered volume, or -1 when none is left.
        int32_t g = sheet.pickPlanReceiver(theWMS.stockOfDay(b), req, kCoveredType);
        while (g != -1) {
            // A receiver that comes back after a container is closed for the day when it has
            // reached the loop bound or its covered volume has not dropped below the value stored
            // after its last container; without this guard the picking loop could plan forever.
            if (auto it = plannedOf.find(g); it != plannedOf.end()) {
                const auto [planned, coveredBefore] = it->second;
                WStr why;
                if (planned >= kPlanContainersPerLoop)
                    why = u"reached " + intText(planned, false, 1) + u" containers on " + dayText(b);
                else if (sheet.wholeUnitVolume(keysOf(sheet, g), kCoveredType) >= coveredBefore)
                    why = u"kept its stock-covered volume after a container on " + dayText(b);
                if (!why.empty()) {
                    logStop(u"planDayReport", g, why);
                    g = sheet.nextPlanReceiver(theWMS.stockOfDay(b), g, kCoveredType);
                    continue;
                }
            }
            const WStr name = theRcvMaster.name(g);
            theConsoleLog << u"\n\n rcv: " << name;
            // The shipment caches are cleared before each builder call.
            resetShipmentCaches();
            Shipment s = zPlanShipment(sheet, g, b, kDayReportCutMode, kDayReportPolicy);
            // The index is set before the failure check, so a failed receiver does not use up a
            // number; n counts registered containers only.
            s.planIndex = n;
            // A receiver with no pack is closed for the rest of the day and leaves plannedOf
            // untouched.
            if (!s.qHasCtrLoad) {
                theConsoleLog << u"\n" << g << u" " << name << u" failed";
                g = sheet.nextPlanReceiver(theWMS.stockOfDay(b), g, kCoveredType);
                continue;
            }
            theConsoleLog << u"\n netVolume:" << loadedVolume(s.load, 1) << u" otd:"
                          << static_cast<double>(otdOnShipDay(s)) << u" dayDisp:" << dayText(s.dayShipment)
                          << u" dayOrigRange:" << orderDateRangeText(s);
            // The covered volume is stored after the container is built, for the next guard check
            // against this receiver.
            auto& [planned, coveredBefore] = plannedOf[g];
            ++planned;
            coveredBefore = sheet.wholeUnitVolume(keysOf(sheet, g), kCoveredType);
            publishToNewPage(Shipment(s), kPlanPageKind);
            ++n;
            theConsoleLog << u" count:" << n;
            // After a success the full filter runs again instead of nextPlanReceiver, so the same
            // receiver may be picked again on this day.
            g = sheet.pickPlanReceiver(theWMS.stockOfDay(b), req, kCoveredType);
        }
    }
}

void planDump(int32_t packPolicy) {
    OrderSheet& sheet = thePlanOrderSheet;
    const int64_t target = theSettings.shipmentReq.targetNetVolume();
    // Receivers are taken in the order of this copy of the sheet's receiver list.
    const std::vector<uint32_t> receivers = sheet.rcvIndexes;
    uint32_t n = 0;
    for (uint32_t r : receivers) {
        const int32_t c = static_cast<int32_t>(r);
        const WStr name = theRcvMaster.name(c);
        int64_t lastVolume = 0;
        // j counts the containers registered for this receiver.
        for (int32_t j = 0;;) {
            const VolWt w = sheet.wholeUnitVolWt(keysOf(sheet, c), 0);
            if (w.volume < target) break;
            // From the second container on, a balance volume that has not fallen since the last
            // container ends this receiver.
            if (j > 0 && w.volume >= lastVolume) {
                logStop(u"planDump", c, u"kept its open volume after a container");
                break;
            }
            if (j == kPlanContainersPerLoop) {
                logStop(u"planDump", c, u"reached " + intText(j, false, 1) + u" containers");
                break;
            }
            // The volume is recorded before the builder runs, so the next pass compares against
            // the balance before this container.
            lastVolume = w.volume;
            theConsoleLog << u"\n" << name << u" " << m3Text(w.volume, 1) << u" " << tonText(w.weight) << u"\n";
            theConsoleLog.flush();
            Shipment s = zPlanShipment(sheet, c, today(), 0, packPolicy);
            // A shipment with an empty block map ends this receiver's loop; nothing is registered
            // and j stays as it is.
            if (s.load.baMap.empty()) break;
            ++j;
            // The name is the first three characters of the receiver name, a dash and the
            // receiver's own count; a receiver named "Abcdef" gets "Abc-1", "Abc-2" and so on, and
            // a shorter name is used whole.
            s.setName(name.substr(0, 3) + u"-" + intText(j, false, 1));
            s.planIndex = static_cast<int32_t>(n);
            publishToNewPage(Shipment(s), kPlanPageKind);
            // The count logged here is zero-based because n is raised after the log, unlike the
            // day report, which logs after its increment.
            theConsoleLog << u"\n shipment:" << s.rcvListText() << u" count:" << n
                          << u" theShipmentPlan.count():" << static_cast<uint32_t>(theShipmentPlan.count()) << u"\n";
            ++n;
        }
    }
    theConsoleLog << u"\n theBMemo.size: " << theBMemo.size() << u"\n";
}

// The elapsed time covers only the chosen plan; the workbook writer receives it in milliseconds.
void zPlanRun(int32_t packPolicy, void*) {
    const uint64_t start = steadyNow();
    if (theAccountProfile.isQuav)
        planDayReport();
    else if (theAccountProfile.isDape)
        planUnitShipments();
    else
        planDump(packPolicy);
    writeDayShipmentPlan(msSince(start));
}
