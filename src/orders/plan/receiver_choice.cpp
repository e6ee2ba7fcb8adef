// Which receiver the multi-day plan serves next on a day: the open flags of
// the plan order sheet's unit keys, the share of the day's stock each open
// row gets (bal1), and the open receiver of largest volume.
#include <algorithm>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "core/vol_wt.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "orders/plan/plan.h"

namespace {

// A row is due soon when its Orig_Date lies at most this many days after
// today (earlier dates included).
constexpr int32_t kDueWithinDays = 13;

// The weight-rate level at and below which only the volume decides.
constexpr float kPairTestAbove = 0.1f;

void setKeyFlags(OrderSheet& s, const std::vector<RcvUnitKey>& keys, uint8_t on) {
    for (RcvUnitKey k : keys)
        if (k < s.qRcvKeyOn.size()) s.qRcvKeyOn[k] = on;
}

// Whether the receiver's order on the balance column is worth a container:
// with a weight rate above 0.1 its volume and weight must not fall below
// the receiver's target pair; otherwise its volume must reach the target.
bool qBigEnough(const OrderSheet& s, uint32_t rcvIndex, const ShipmentReqSettings& req, int32_t type) {
    const std::vector<RcvUnitKey>& keys = mapAt(s.rcvKeysByRcv, rcvIndex);
    if (req.groWtRate.value > kPairTestAbove) {
        const VolWt have = s.wholeUnitVolWt(keys, type);
        const VolWt want = theRcvMaster.targets(req, static_cast<int32_t>(rcvIndex));
        return !VolWt::dominatedBy(have, want);
    }
    return s.wholeUnitVolume(keys, type) >= req.targetNetVolume();
}

// One of the receiver's unit keys has a row due within 13 days with pieces
// in the column.
bool qHasDueRow(const OrderSheet& s, uint32_t rcvIndex, int32_t type) {
    const std::vector<int32_t>& col = s.balColumn(type);
    const int32_t t = today();
    for (RcvUnitKey k : mapAt(s.rcvKeysByRcv, rcvIndex))
        for (uint32_t i : mapAt(s.rowsByRcv, k)) {
            const OrderRow& r = s.row(i);
            if (r.origDate - t <= kDueWithinDays && vectorAt(col, i) > 0) return true;
        }
    return false;
}

}  // namespace

void OrderSheet::allocateStock(const std::vector<int32_t>& stock) {
    const int32_t nArt = static_cast<int32_t>(theArtMaster.arts.size());
    // The rows of the open unit keys per article, keys in list order.
    std::vector<OrderRowList> rowsOfJa(static_cast<size_t>(nArt));
    for (RcvUnitKey k : rcvKeys) {
        if (k >= qRcvKeyOn.size() || !qRcvKeyOn[k]) continue;
        for (const auto& [ja, rl] : mapAt(byRcvJa, k)) {
            if (ja < 0 || ja >= nArt) continue;
            OrderRowList& dst = rowsOfJa[static_cast<size_t>(ja)];
            dst.insert(dst.end(), rl.begin(), rl.end());
        }
    }
    std::vector<int32_t> covered(nRow, 0);
    for (int32_t ja = 0; ja < nArt; ++ja) {
        OrderRowList& rl = rowsOfJa[static_cast<size_t>(ja)];
        int64_t demand = 0;
        for (uint32_t i : rl) demand += vectorAt(bal, i);
        if (demand <= 0) continue;
        const int32_t s = static_cast<size_t>(ja) < stock.size() ? stock[static_cast<size_t>(ja)] : 0;
        if (s <= 0) continue;
        if (s >= demand) {
            for (uint32_t i : rl) vectorAt(covered, i) = bal[i];
            continue;
        }
        // Earliest Orig_Date first; rows of one date in the sheet's row order
        // (whichever unit key they belong to).
        std::sort(rl.begin(), rl.end(), [this](uint32_t a, uint32_t b) {
            const int32_t da = row(a).origDate, db = row(b).origDate;
            return da != db ? da < db : a < b;
        });
        int32_t left = s;
        for (uint32_t i : rl) {
            const int32_t take = std::max(0, std::min(bal[i], left));
            vectorAt(covered, i) = take;
            left -= take;
        }
    }
    bal1 = std::move(covered);
}

int32_t OrderSheet::bestOpenReceiver(int32_t type) const {
    int32_t best = -1;
    int64_t bestVolume = 0;
    for (uint32_t r : rcvIndexes) {
        if (!qRcvOn(r)) continue;
        const int64_t v = wholeUnitVolume(mapAt(rcvKeysByRcv, r), type);
        const int32_t ri = static_cast<int32_t>(r);
        if (best == -1 || v > bestVolume || (v == bestVolume && ri > best)) {
            best = ri;
            bestVolume = v;
        }
    }
    return best;
}

void OrderSheet::openPlanReceivers(const std::vector<int32_t>& stock, const ShipmentReqSettings& req, int32_t type) {
    // Big enough on the open balance.
    for (uint32_t r : rcvIndexes)
        if (qRcvOn(r)) setKeyFlags(*this, mapAt(rcvKeysByRcv, r), qBigEnough(*this, r, req, 0) ? 1 : 0);
    allocateStock(stock);
    // Something of the type due soon.
    for (uint32_t r : rcvIndexes)
        if (qRcvOn(r) && !qHasDueRow(*this, r, type)) disableRcv(r);
    allocateStock(stock);
    // Big enough on the type.
    bool qClosed = false;
    for (uint32_t r : rcvIndexes)
        if (qRcvOn(r) && !qBigEnough(*this, r, req, type)) {
            disableRcv(r);
            qClosed = true;
        }
    if (qClosed) allocateStock(stock);
}

int32_t OrderSheet::pickPlanReceiver(const std::vector<int32_t>& stock, const ShipmentReqSettings& req, int32_t type) {
    openPlanReceivers(stock, req, type);
    return bestOpenReceiver(type);
}

int32_t OrderSheet::nextPlanReceiver(const std::vector<int32_t>& stock, int32_t rcvIndex, int32_t type) {
    disableRcv(static_cast<uint32_t>(rcvIndex));
    allocateStock(stock);
    return bestOpenReceiver(type);
}
