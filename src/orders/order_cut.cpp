/*
 * Builds order cuts from an order sheet and keeps them in a process-wide map under counter ids. At
 * construction, init reads the sheet's origin days for the cut's keys and gives the container the
 * route points' spec index and weight cap. Cook resets the counters and runs cookDaySequences and
 * then cookReorders for each RP sequence. Each candidate those produce goes through addPack into
 * the pack set, which Cook then cuts to five packs. The query methods hand the cut's keys and
 * balance mode to the sheet.
 */
#include "orders/order_cut.h"

#include <atomic>

#include "config/settings.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "orders/order_sheet.h"
#include "platform/console_log.h"
#include "shipment/compute_telemetry.h"

std::unordered_map<int32_t, OrderCut> theOrderCutMaster;

namespace {

std::atomic<int32_t> gOrderCutIds{0};

WStr num(int64_t v) { return intText64(v, false, 1); }

}  // namespace

int32_t nextOrderCutId() { return ++gOrderCutIds; }

OrderCut& registerOrderCut(OrderCut&& cut) {
    const int32_t id = nextOrderCutId();
    // The id is new, so this always inserts. The cut is moved into the map and the reference
    // points at the map's copy, not at the moved-from argument.
    return theOrderCutMaster.insert_or_assign(id, std::move(cut)).first->second;
}

OrderCut::OrderCut(OrderSheet* s, const std::vector<RcvUnitKey>& keys, int32_t mode, int32_t day)
    : sheet(s), routePoints(keys), balMode(mode), shipDay(day) {
    init();
}

OrderCut::OrderCut(OrderSheet* s, const std::vector<RcvUnitKey>& keys, int32_t mode, uint8_t seqMode, int32_t day)
    : sheet(s), routePoints(keys), balMode(mode), shipDay(day) {
    routePoints.setMode(seqMode);
    // init runs after setMode, so the spec index and weight cap it reads from the route points
    // already see the mode.
    init();
}

void OrderCut::init() {
    // Without a sheet, origDays stays empty while the container is still set up.
    if (sheet != nullptr) origDays = sheet->origDaysOpen(routePoints.rps, balMode);
    ctr.setSpec(routePoints.ctrSpecIndex());
    ctr.setWeightCap(routePoints.weightCap());
}

OrderCut& OrderCut::make(OrderSheet& s) {
    // All of the sheet's receiver keys are copied into a vector, and the cut reads balance column
    // 0.
    return registerOrderCut(OrderCut(&s, std::vector<RcvUnitKey>(s.rcvKeys.begin(), s.rcvKeys.end()), 0, today() + 2));
}

OrderCut& OrderCut::makeForKeys(OrderSheet& s, const std::vector<RcvUnitKey>& keys) {
    return registerOrderCut(OrderCut(&s, keys, 0, today() + 2));
}

OrderCut& OrderCut::makeForReceiver(OrderSheet& s, uint32_t rcvIndex, int32_t mode, int32_t day) {
    const std::vector<RcvUnitKey> keys =
        RcvUnitKeys::keysOfReceiver(std::vector<RcvUnitKey>(s.rcvKeys.begin(), s.rcvKeys.end()), rcvIndex);
    OrderCut& cut = registerOrderCut(OrderCut(&s, keys, mode, day));
    // The targets are set on the registered cut, so they land on the map entry rather than on the
    // temporary that was moved away.
    cut.ctr.setTargets(theRcvMaster.targets(theSettings.shipmentReq, static_cast<int32_t>(rcvIndex)));
    return cut;
}

void OrderCut::Cook() {
    // Resetting the mark makes the first progress line time the span from the start of Cook.
    progressMark = steadyNow();
    orderPacksComputed = accepted = rejectedDominated = rejectedEqualMetric = dominatedRemoved = 0;
    startTests = 0;
    // The loop walks a copy taken here, so changes to routePoints.sequences made while cooking do
    // not affect which sequences run.
    const std::vector<RpSequence> seqs = routePoints.sequences;
    ComputeTelemetry t;
    t.begin(u"OrderCut::Cook", u"rqeCount=" + num(static_cast<int64_t>(routePoints.rps.size())) + u", rpSeqCount=" +
                                   num(static_cast<int64_t>(seqs.size())) + u", dayOrigCount=" +
                                   num(static_cast<int64_t>(origDays.size())) + u", jCtrSpec=" + num(ctr.jCtrSpec));
    // A cut without a receiver unit key (a receiver with no row on the sheet)
    // has no order list to draw from: it gets no candidate and so no pack.
    if (qValid()) {
        for (const RpSequence& s : seqs) {
            cookDaySequences(s);
            cookReorders(s);
        }
    }
    // This runs even when no candidate was made, and it also thins packs left from earlier cooks.
    packSet.reduceTo(5);
    t.endOk(u"orderPacksComputed=" + num(orderPacksComputed) + u", accepted=" + num(accepted) +
            u", rejectedDominated=" + num(rejectedDominated) + u", rejectedEqualMetric=" + num(rejectedEqualMetric) +
            u", dominatedRemoved=" + num(dominatedRemoved) + u", paretoCount=" +
            num(static_cast<int64_t>(packSet.size())));
    t.close();
}

OrderPackCheckIn OrderCut::addPack(const OrderPack& p, const WStr& label) {
    // The candidate number is taken before the increment below, so the label and the progress line
    // agree: the third candidate is logged as "candidate=3" and "OrderPack #3".
    const OrderPackCheckIn r = packSet.checkIn(p, label + u", candidate=" + num(orderPacksComputed + 1));
    accepted += r.accepted;
    rejectedDominated += r.dominated;
    rejectedEqualMetric += r.equalMetric;
    dominatedRemoved += r.dominatedRemoved;
    ++orderPacksComputed;
    theConsoleLog << u"\n  OrderPack #" << num(orderPacksComputed) << u" found at "
                  << secondsText(static_cast<int32_t>(msSince(progressMark)));
    theConsoleLog.flush();
    // Moving the mark after each line makes every progress time cover one candidate only.
    progressMark = steadyNow();
    return r;
}

SearchMoreResult OrderCut::SearchMore() {
    const std::vector<OrderPack>& ps = packSet.sorted();
    int64_t best = 0;
    // best starts at 0, so an empty set, or one whose vfr values are all negative, reports 0.
    for (const OrderPack& p : ps) best = std::max(best, p.vfr());
    SearchMoreResult r;
    r.bestVfrBefore = r.bestVfrAfter = best;
    r.note = u"inactive: anchor-tail experiment removed";
    ComputeTelemetry t;
    t.begin(u"OrderCut::SearchMore",
            u"rqeCount=" + num(static_cast<int64_t>(routePoints.rps.size())) + u", bestVfrBefore=" + m3Text(best, 2));
    t.endOk(u"active=0, candidatesComputed=0, bestVfrAfter=" + m3Text(best, 2));
    t.close();
    return r;
}

SearchMoreResult OrderCut::SearchMore(const std::vector<int32_t>&, int32_t, int32_t, int32_t) { return SearchMore(); }

// Only the first RP sequence is used, and at throws std::out_of_range when there is none.
RpQtyMap OrderCut::rpManulToLoad() const { return sheet->rpManulQty(routePoints.sequences.at(0), balMode); }

RpQtyMap OrderCut::rpManulToLoadWithSynthetic() const {
    return sheet->rpQtyWithSynthetic(routePoints.sequences.at(0), balMode);
}

// This is a reference into the sheet, so writes through it change the sheet's balances.
std::vector<int32_t>& OrderCut::balances() { return sheet->balColumn(balMode); }

std::vector<std::pair<uint32_t, int32_t>> OrderCut::orderRowQtys() const {
    std::vector<std::pair<uint32_t, int32_t>> out;
    const std::vector<int32_t>& bal = sheet->balColumn(balMode);
    for (RcvUnitKey k : routePoints.rps) {
        const auto it = sheet->rowsByRcv.find(k);
        // Keys that have no row group add nothing. Pairs come out in key order and then in the
        // group's row order.
        if (it == sheet->rowsByRcv.end()) continue;
        for (uint32_t row : it->second) out.emplace_back(row, bal.at(row));
    }
    return out;
}

// The three pick forms differ only in which keys are searched: every key of the cut, one RP, or a
// single key.
int32_t OrderCut::pickRowInCut(const std::pair<int32_t, int32_t>& jp) const {
    return sheet->pickRowInRp(jp.first, jp.second, routePoints.rps, balMode);
}

int32_t OrderCut::pickRow(const std::pair<int32_t, int32_t>& jp, const Rp& rp) const {
    return sheet->pickRowInRp(jp.first, jp.second, rp, balMode);
}

int32_t OrderCut::pickRowForKey(const std::pair<int32_t, int32_t>& jp, RcvUnitKey key) const {
    return sheet->pickRowInRp(jp.first, jp.second, std::vector<RcvUnitKey>{key}, balMode);
}
