// The candidate packs of an order cut: one from the day sequence and six
// reorder strategies per RP sequence (more for the account forp), each
// computed from what a fresh day-sequence fill of the cut's container takes.
#include <algorithm>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "orders/day_seq_fill.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "solver/stacks/d_master.h"

namespace {

// Sort keys of one (article, count) entry: the volume of the whole count, the area of the
// article's D, and the height of its E narrowed to int16.
struct Keys {
    int64_t volume;
    int32_t area;
    int16_t height;
};

Keys keysOf(const JnPair& p) {
    const Art& a = theArtMaster.at(static_cast<int32_t>(p.id));
    return {a.volumeForQty(p.count), gArtD(a).area, static_cast<int16_t>(gEHeight(gArtE(a)))};
}

// -1: a first, 1: b first, 0: tie.
template <class T>
int desc(T a, T b) {
    return a > b ? -1 : (a < b ? 1 : 0);
}
template <class T>
int asc(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Last resort of every key order: larger count first, then smaller article id, so only identical
// pairs tie.
int tieBreak(const JnPair& a, const JnPair& b) {
    if (const int c = desc(a.count, b.count)) return c;
    return asc(a.id, b.id);
}

}  // namespace

// A value outside the six named strategies gives "Unknown".
WStr reorderStrategyName(ReorderStrategy s) {
    switch (s) {
    case ReorderStrategy::Original:
        return u"Original";
    case ReorderStrategy::Reverse:
        return u"Reverse";
    case ReorderStrategy::TotalVolumeDesc:
        return u"TotalVolumeDesc";
    case ReorderStrategy::AreaDesc:
        return u"AreaDesc";
    case ReorderStrategy::HeightAsc:
        return u"HeightAsc";
    case ReorderStrategy::CountDesc:
        return u"CountDesc";
    }
    return u"Unknown";
}

// A strict less-than for stable_sort, so an entry is never before itself. TotalVolumeDesc and
// AreaDesc compare volume and area with opposite priority, HeightAsc sorts by height then area
// ascending, and every tie falls to tieBreak. With equal volumes and areas 6 and 9,
// TotalVolumeDesc puts the area-9 entry first. Original, Reverse and unknown strategies order
// nothing.
bool reorderBefore(const JnPair& a, const JnPair& b, ReorderStrategy s) {
    if (a.id == b.id && a.count == b.count) return false;
    int c = 0;
    switch (s) {
    case ReorderStrategy::CountDesc:
        return tieBreak(a, b) < 0;
    case ReorderStrategy::TotalVolumeDesc: {
        const Keys ka = keysOf(a), kb = keysOf(b);
        if (!(c = desc(ka.volume, kb.volume))) c = desc(ka.area, kb.area);
        break;
    }
    case ReorderStrategy::AreaDesc: {
        const Keys ka = keysOf(a), kb = keysOf(b);
        if (!(c = desc(ka.area, kb.area))) c = desc(ka.volume, kb.volume);
        break;
    }
    case ReorderStrategy::HeightAsc: {
        const Keys ka = keysOf(a), kb = keysOf(b);
        if (!(c = asc(ka.height, kb.height))) c = asc(ka.area, kb.area);
        break;
    }
    default:
        return false;
    }
    if (c == 0) c = tieBreak(a, b);
    return c < 0;
}

// Works on a copy; lists of fewer than two entries are left as they are, and stable_sort keeps the
// offered order of entries that compare equal.
RpLists reorderRpLists(const RpLists& lists, ReorderStrategy s) {
    RpLists out = lists;
    if (s == ReorderStrategy::Original) return out;
    for (auto& [rp, v] : out) {
        if (v.size() < 2) continue;
        switch (s) {
        case ReorderStrategy::Reverse:
            std::reverse(v.begin(), v.end());
            break;
        case ReorderStrategy::TotalVolumeDesc:
        case ReorderStrategy::AreaDesc:
        case ReorderStrategy::HeightAsc:
        case ReorderStrategy::CountDesc:
            std::stable_sort(v.begin(), v.end(), [s](const JnPair& a, const JnPair& b) { return reorderBefore(a, b, s); });
            break;
        default:
            break;
        }
    }
    return out;
}

// Every section of seq gets an entry, empty when loaded has none, and loaded's other keys are
// dropped. The order list needs a sheet. otd, the second of bestShipDay's pair, also needs a
// non-empty order list. vfr_ sums the volumes of all sections.
OrderPack OrderCut::computePack(OrderSheet* sheet, const RpSequence& seq, const RpQtyMap& loaded, int32_t balMode,
                                int32_t shipDay) {
    OrderPack p;
    p.sheet = sheet;
    p.rpSeq = seq;
    p.day = shipDay;
    for (const Rp& rp : seq) {
        const auto it = loaded.find(rp);
        p.rpQty[rp] = it != loaded.end() ? it->second : JnMap();
    }
    if (sheet != nullptr) p.orderList = sheet->orderList(p.rpQty, balMode);
    for (const auto& [rp, m] : p.rpQty) p.vfr_ += artListVolWt(JnVec::fromJnMap(m)).volume;
    if (sheet != nullptr && !p.orderList.empty()) p.otd = sheet->bestShipDay(p.orderList, shipDay).second;
    return p;
}

void OrderCut::cookDaySequences(const RpSequence& seq) {
    // One fill serves all origDays in their order, so each day is offered only what the days
    // already accepted leave room for. A day without demand is offered an empty map.
    DaySeqFill fill(ctr, seq, startTest);
    const RpQtyByDay byDay = sheet->rpManulByDay(seq, balMode);
    for (int32_t d : origDays) {
        const auto it = byDay.find(d);
        fill.addDay(it != byDay.end() ? it->second : SectionDemand());
    }
    // The fill's start tests are added to the cut's running total.
    startTests += fill.testCount();
    addPack(computePack(sheet, seq, fill.accepted(), balMode, shipDay), u"dayOrigSequence");
}

void OrderCut::cookReorders(const RpSequence& seq) {
    // Demand is read once; each strategy re-orders its own copy and gets a fresh fill, so no
    // strategy sees what another accepted.
    const RpLists lists = rpQtyLists(sheet->rpManulQty(seq, balMode));
    static constexpr ReorderStrategy kOrder[] = {ReorderStrategy::Original,  ReorderStrategy::TotalVolumeDesc,
                                                 ReorderStrategy::AreaDesc,  ReorderStrategy::CountDesc,
                                                 ReorderStrategy::Reverse,   ReorderStrategy::HeightAsc};
    auto fillAndAdd = [&](const RpLists& l, const WStr& label) {
        uint64_t tests = 0;
        const SectionDemand got = reorderFill(ctr, seq, l, startTest, &tests);
        startTests += tests;
        addPack(computePack(sheet, seq, got, balMode, shipDay), label);
    };
    for (ReorderStrategy s : kOrder) fillAndAdd(reorderRpLists(lists, s), u"reorder:" + reorderStrategyName(s));
    // Account forp only: each section with at least two entries is also tried rotated left by 1 up
    // to min(n - 1, 10), with the other sections as offered. [a, b, c, d] gives [b, c, d, a], [c,
    // d, a, b] and [d, a, b, c].
    if (!theAccountProfile.isForp) return;
    for (const auto& [rp, v] : lists) {
        const size_t n = v.size();
        if (n < 2) continue;
        for (size_t i = 1; i <= std::min<size_t>(n - 1, 10); ++i) {
            RpLists copy = lists;
            JnVec& mine = copy[rp];
            std::rotate(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(i), mine.end());
            fillAndAdd(copy, u"reorder:LegacyShift" + intText64(static_cast<int64_t>(i), false, 1));
        }
    }
}
