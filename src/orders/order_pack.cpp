/*
 * Summarizes what an order pack loads per article, as totals, a hash and text, and keeps a set of
 * packs in which no pack is dominated on vfr and otd. checkIn rejects a candidate that an existing
 * pack dominates or matches, and otherwise drops the packs the candidate dominates and appends it.
 * The set sorts lazily: qSorted is cleared on every accepted check-in and set by sort, so sorted,
 * reduceTo and indexFor sort only when needed. reduceTo thins the sorted set while keeping both
 * ends and the middle. at turns index -1 into a shared empty pack.
 */
#include "orders/order_pack.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/debug_log.h"
#include "core/text.h"
#include "orders/order_sheet.h"

namespace {

WStr num(int64_t v) { return intText64(v, false, 1); }
WStr unum(uint64_t v) {
    WStr out;
    do {
        // Digits are prepended lowest first. The do-while makes 0 print as "0".
        out.insert(out.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v != 0);
    return out;
}

constexpr int64_t kPolicy2Vfr = 54000000000LL;

}  // namespace

// Articles come out ascending, with each one's positive quantities summed over all RPs. A zero or
// negative entry adds nothing.
std::map<int32_t, int32_t> OrderPack::articleTotals() const {
    std::map<int32_t, int32_t> out;
    for (const auto& [rp, m] : rpQty)
        for (const auto& [ja, q] : m)
            if (q > 0) out[static_cast<int32_t>(ja)] += q;
    return out;
}

// Each article and its total are folded in, in ascending article order, so packs that load the
// same totals hash alike however the units are split among RPs.
uint64_t OrderPack::mixHash() const {
    constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t h = 0x14650FB0739D0383ull;
    for (const auto& [ja, q] : articleTotals()) {
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(ja));
        h *= kPrime;
        h ^= static_cast<uint64_t>(static_cast<int64_t>(q));
        h *= kPrime;
    }
    return h;
}

WStr OrderPack::jasText() const {
    WStr out = u"[";
    int n = 0;
    for (const auto& [ja, q] : articleTotals()) {
        // At most eight "article:qty" entries are written, for example "[3:10;7:2]", and ";..."
        // marks any that were left out.
        if (n == 8) {
            out += u";...";
            break;
        }
        if (n > 0) out += u";";
        out += num(ja) + u":" + num(q);
        ++n;
    }
    return out + u"]";
}

std::pair<int32_t, float> OrderPack::bestShipDay() const {
    // text calls this too, so text, and with it check-in logging, needs the pack to have a sheet.
    if (sheet == nullptr) throw std::logic_error("OrderPack::bestShipDay needs the pack's order sheet");
    return sheet->bestShipDay(orderList, day);
}

WStr OrderPack::text() const {
    const std::map<int32_t, int32_t> totals = articleTotals();
    int32_t loaded = 0;
    for (const auto& [ja, q] : totals) loaded += q;
    return u"vfr=" + m3Text(vfr_, 2) + u", otd=" + pctText(otd, 2, 1) + u", dayShipment=" + num(bestShipDay().first) +
           u", nJa=" + num(static_cast<int64_t>(totals.size())) + u", loadedNul=" + num(loaded) + u", nOrder=" +
           num(static_cast<int64_t>(orderList.size())) + u", mixHash=" + unum(mixHash()) + u", jas=" + jasText();
}

WStr OrderPack::shortText() const { return pctText(otd, 2, 0) + u" | " + m3Text(vfr_, 2) + u" m3"; }

const OrderPack& emptyOrderPack() {
    static const OrderPack empty;
    return empty;
}

bool orderPackBefore(const OrderPack& a, const OrderPack& b) {
    // Sorts by vfr ascending; among equal vfr, the higher otd comes first.
    return a.vfr() < b.vfr() || (a.vfr() == b.vfr() && a.otd > b.otd);
}

bool orderPackDominates(const OrderPack& a, const OrderPack& b) {
    // a must be at least as good on both vfr and otd and strictly better on one, so two packs with
    // equal metrics never dominate each other.
    return a.vfr() >= b.vfr() && a.otd >= b.otd && (a.vfr() > b.vfr() || a.otd > b.otd);
}

bool orderPackEqualMetric(const OrderPack& a, const OrderPack& b) { return a.vfr() == b.vfr() && a.otd == b.otd; }

OrderPackCheckIn OrderPackSet::checkIn(const OrderPack& c, const WStr& source) {
    OrderPackCheckIn r;
    r.countBefore = static_cast<uint32_t>(packs.size());
    // An empty source turns off the debug log lines but not the check itself.
    const bool log = !source.empty();
    for (const OrderPack& q : packs) {
        // A pack with lower vfr can neither dominate the candidate nor equal it, so it is skipped.
        if (q.vfr() < c.vfr()) continue;
        if (orderPackDominates(q, c)) {
            r.dominated = 1;
            r.reason = u"dominated";
            r.countAfter = static_cast<uint32_t>(packs.size());
            if (log)
                debugLog(u"OrderPackTelemetry CheckIn: source=" + source + u", accepted=0, reason=dominated, candidate={" +
                         c.text() + u"}, by={" + q.text() + u"}, countBefore=" + num(r.countBefore) + u", countAfter=" +
                         num(r.countAfter));
            return r;
        }
        if (orderPackEqualMetric(q, c)) {
            r.equalMetric = 1;
            r.reason = u"equalMetric";
            r.countAfter = static_cast<uint32_t>(packs.size());
            if (log)
                debugLog(u"OrderPackTelemetry CheckIn: source=" + source +
                         u", accepted=0, reason=equalMetric, qSameMixHash=" +
                         (c.mixHash() == q.mixHash() ? u"YES" : u"NO") + u", candidate={" + c.text() + u"}, existing={" +
                         q.text() + u"}, countBefore=" + num(r.countBefore) + u", countAfter=" + num(r.countAfter));
            return r;
        }
    }
    const auto kept = std::stable_partition(packs.begin(), packs.end(),
                                            [&](const OrderPack& q) { return !orderPackDominates(c, q); });
    r.dominatedRemoved = static_cast<int32_t>(packs.end() - kept);
    packs.erase(kept, packs.end());
    packs.push_back(c);
    qSorted = false;
    r.accepted = 1;
    r.reason = u"accepted";
    r.countAfter = static_cast<uint32_t>(packs.size());
    if (log)
        debugLog(u"OrderPackTelemetry CheckIn: source=" + source + u", accepted=1, dominatedRemoved=" +
                 num(r.dominatedRemoved) + u", candidate={" + c.text() + u"}, countBefore=" + num(r.countBefore) +
                 u", countAfter=" + num(r.countAfter));
    return r;
}

void OrderPackSet::sort() {
    std::stable_sort(packs.begin(), packs.end(), orderPackBefore);
    qSorted = true;
}

const std::vector<OrderPack>& OrderPackSet::sorted() {
    if (!qSorted) sort();
    return packs;
}

void OrderPackSet::reduceTo(int32_t max) {
    if (!qSorted) sort();
    const int64_t before = static_cast<int64_t>(packs.size());
    const WStr beforeText = packsText();
    if (packs.empty() || max >= before) {
        debugLog(u"OrderPackTelemetry ReduceTo: max=" + num(max) + u", before=" + num(before) + u", after=" +
                 num(static_cast<int64_t>(packs.size())) + u", reduced=0, packs=" + beforeText);
        return;
    }
    // Keeps the first, last and middle of the sorted packs. For example, with 8 packs and max 5
    // the anchors are {0,3,7}; the others are {1,2,4,5,6}, with k=2 and w=2.5, so j=0 picks
    // others[0]=1 and j=1 picks others[round(2.5)=3]=5, which keeps indexes {0,1,3,5,7}.
    std::vector<int64_t> anchors{0, before - 1, (before - 1) / 2};
    std::sort(anchors.begin(), anchors.end());
    // For two packs the anchors collapse to {0,1}, so unique stops an index from being kept twice.
    anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
    std::vector<int64_t> keptIdx;
    for (int64_t i : anchors)
        if (static_cast<int64_t>(keptIdx.size()) < max) keptIdx.push_back(i);
    if (static_cast<int64_t>(keptIdx.size()) < max && static_cast<int64_t>(anchors.size()) < before) {
        std::vector<int64_t> others;
        for (int64_t i = 0; i < before; ++i)
            if (std::find(anchors.begin(), anchors.end(), i) == anchors.end()) others.push_back(i);
        const int64_t k = max - static_cast<int64_t>(keptIdx.size());
        // Spacing w spreads the k remaining picks evenly over the non-anchor indexes, from the
        // first of them onward.
        const double w = static_cast<double>(others.size()) / static_cast<double>(k);
        for (int64_t j = 0; j < k && static_cast<int64_t>(keptIdx.size()) < max; ++j) {
            const int64_t o = static_cast<int64_t>(std::round(static_cast<double>(j) * w));
            if (o < static_cast<int64_t>(others.size())) keptIdx.push_back(others[static_cast<size_t>(o)]);
        }
    }
    std::sort(keptIdx.begin(), keptIdx.end());  // the packs are sorted: index order is pack order
    std::vector<OrderPack> kept;
    kept.reserve(keptIdx.size());
    for (int64_t i : keptIdx) kept.push_back(std::move(packs[static_cast<size_t>(i)]));
    packs = std::move(kept);
    std::stable_sort(packs.begin(), packs.end(), orderPackBefore);
    qSorted = true;
    debugLog(u"OrderPackTelemetry ReduceTo: max=" + num(max) + u", before=" + num(before) + u", after=" +
             num(static_cast<int64_t>(packs.size())) + u", reduced=1, removed=" +
             num(before - static_cast<int64_t>(packs.size())) + u", beforePacks=" + beforeText + u", afterPacks=" +
             packsText());
}

// Packs are in orderPackBefore order. Policy 0 gives the lowest vfr, 1 the highest, and 2 the
// first pack whose vfr reaches kPolicy2Vfr, falling back to the highest. An empty set or an
// unknown policy gives -1, which at maps to the empty pack.
int32_t OrderPackSet::indexFor(int32_t policy) {
    if (packs.empty()) return -1;
    if (!qSorted) sort();
    const int32_t n = static_cast<int32_t>(packs.size());
    switch (policy) {
    case 0:
        return 0;
    case 1:
        return n - 1;
    case 2:
        for (int32_t i = 0; i < n; ++i)
            if (packs[static_cast<size_t>(i)].vfr() >= kPolicy2Vfr) return i;
        return n - 1;
    default:
        return -1;
    }
}

const OrderPack& OrderPackSet::at(int32_t index) const {
    // -1 is the only negative index that gets no exception; every other out-of-range index throws.
    if (index == -1) return emptyOrderPack();
    if (index < 0 || static_cast<size_t>(index) >= packs.size()) throw std::out_of_range("invalid vector subscript");
    return packs[static_cast<size_t>(index)];
}

WStr OrderPackSet::packsText() const {
    WStr out = u"[";
    // Logs at most ten packs and adds the total when there are more.
    const size_t n = std::min<size_t>(packs.size(), 10);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += u"; ";
        out += u"pack[" + num(static_cast<int64_t>(i)) + u"]{" + packs[i].text() + u"}";
    }
    if (packs.size() > 10) out += u"; ... total=" + num(static_cast<int64_t>(packs.size()));
    return out + u"]";
}
