#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/date.h"
#include "masters/art_master.h"
#include "orders/order_sheet.h"

namespace {

int32_t ncpOfJa(int32_t ja) {
    const auto& t = theArtMaster.ncpOfJa;
    if (ja < 0 || static_cast<size_t>(ja) >= t.size() || t[static_cast<size_t>(ja)] <= 0) return 1;
    return t[static_cast<size_t>(ja)];
}

template <class M>
const auto& lookup(const M& m, const typename M::key_type& k) {
    auto it = m.find(k);
    if (it == m.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

// The days on which the on-time score of a list of rows may change. A row's
// score is constant but for its window edges (it enters its window on
// onTimeFrom and leaves it the day after onTimeTo) and the days around its
// planned date where the score falls with the distance (at most 10 either
// side, and the first day past them): between two such days every day scores
// alike, so a search over days needs to score only the first working day of
// each stretch.
class OtdSteps {
public:
    void addRow(const OrderRow& row) {
        if (row.rcvDate == 0) return;  // scores 0 on every day
        points_.push_back(row.onTimeFrom);
        points_.push_back(int64_t{row.onTimeTo} + 1);
        dense_.emplace_back(int64_t{row.origDate} - 10, int64_t{row.origDate} + 11);
    }
    void close() {
        std::sort(points_.begin(), points_.end());
        std::sort(dense_.begin(), dense_.end());
        std::vector<std::pair<int64_t, int64_t>> merged;
        for (const auto& range : dense_) {
            if (!merged.empty() && range.first <= merged.back().second + 1)
                merged.back().second = std::max(merged.back().second, range.second);
            else
                merged.push_back(range);
        }
        dense_ = std::move(merged);
    }
    // The first day after day whose score may differ from day's; INT64_MAX
    // when every later day scores as day does.
    int64_t next(int64_t day) const {
        const int64_t after = day + 1;
        auto range = std::upper_bound(dense_.begin(), dense_.end(), after,
                                      [](int64_t d, const std::pair<int64_t, int64_t>& r) { return d < r.first; });
        if (range != dense_.begin() && std::prev(range)->second >= after) return after;
        int64_t found = range == dense_.end() ? INT64_MAX : range->first;
        const auto point = std::upper_bound(points_.begin(), points_.end(), day);
        if (point != points_.end()) found = std::min(found, *point);
        return found;
    }

private:
    std::vector<int64_t> points_;
    std::vector<std::pair<int64_t, int64_t>> dense_;  // [first, last] day ranges, merged
};

}  // namespace

RpQtyMap OrderSheet::rpManulQty(const std::vector<Rp>& rps, int32_t mode) const {
    RpQtyMap out;
    for (const Rp& rp : rps) {
        // (day, article) -> units added over the RP's keys, each key floored
        // on its own.
        std::map<std::pair<int32_t, int32_t>, int32_t> dayTotals;
        for (RcvUnitKey k : rp)
            for (const auto& [day, jaRows] : lookup(byRcvDateJa, k))
                for (const auto& [ja, u] : unitsByJa(jaRows, mode)) dayTotals[{day, ja}] += u;
        for (const auto& [dj, u] : dayTotals)
            if (u > 0) out[rp][static_cast<uint32_t>(dj.second)] += u;
    }
    return out;
}

RpQtyMap OrderSheet::rpQtyWithSynthetic(const std::vector<Rp>& rps, int32_t mode) const {
    RpQtyMap out = rpManulQty(rps, mode);
    for (const Rp& rp : rps)
        for (RcvUnitKey k : rp) {
            auto g = byRcvJa.find(k);
            if (g == byRcvJa.end()) continue;
            for (const auto& [ja, rl] : g->second) {
                int32_t q = 0;
                for (uint32_t i : rl)
                    if (i < rows.size() && rows[i].qSynthetic) q += rows[i].qty;
                const int32_t u = q / ncpOfJa(ja);
                if (u > 0) out[rp][static_cast<uint32_t>(ja)] += u;
            }
        }
    return out;
}

RpQtyByDay OrderSheet::rpManulByDay(const std::vector<Rp>& rps, int32_t mode) const {
    RpQtyByDay out;
    for (const auto& [day, byKey] : byDateRcvJa)
        for (const Rp& rp : rps)
            for (RcvUnitKey k : rp) {
                auto g = byKey.find(k);
                if (g == byKey.end()) continue;
                for (const auto& [ja, rl] : g->second) {
                    const int32_t u = sumBal(rl, mode) / ncpOfJa(ja);
                    if (u > 0) out[day][rp][static_cast<uint32_t>(ja)] += u;
                }
            }
    return out;
}

OrderPairList OrderSheet::orderList(const RpQtyMap& rpUnits, int32_t mode) const {
    std::vector<int32_t> g = balColumn(mode);  // pieces still available
    std::map<uint32_t, int32_t> merged;
    for (const auto& [rp, units] : rpUnits)
        for (const auto& [jaU, want] : units) {
            const auto ja = static_cast<int32_t>(jaU);
            const int32_t n = ncpOfJa(ja);
            int32_t u = want;
            for (auto d = byDateRcvJa.begin(); u > 0 && d != byDateRcvJa.end(); ++d)
                for (size_t ik = 0; u > 0 && ik < rp.size(); ++ik) {
                    auto g1 = d->second.find(rp[ik]);
                    if (g1 == d->second.end()) continue;
                    auto g2 = g1->second.find(ja);
                    if (g2 == g1->second.end()) continue;
                    for (uint32_t r : g2->second) {
                        if (r >= g.size() || g[r] < 1) continue;
                        const int32_t t = std::min(u, g[r] / n);
                        merged[r] += t * n;  // a row that gives nothing stays with 0
                        g[r] -= t * n;
                        u -= t;
                        if (u == 0) break;
                    }
                }
        }
    return {merged.begin(), merged.end()};
}
float OrderSheet::otdByValue(const OrderPairList& pairs, int32_t day) const {
    float s = 0.0f;
    float w = 0.0f;
    for (const auto& [r, q] : pairs) {
        if (r >= rows.size() || r >= nRow || rows[r].qSynthetic) continue;
        const auto v = static_cast<float>(rows[r].value(q));
        s += v;
        w += v * rows[r].otdOnDay(day);
    }
    return s == 0.0f ? 0.0f : w / s;
}

std::pair<int32_t, float> OrderSheet::bestShipDay(const OrderPairList& pairs, int32_t startDay) const {
    int32_t last = today();
    OtdSteps steps;
    for (const auto& p : pairs)
        if (p.first < rows.size() && !rows[p.first].qSynthetic) {
            last = std::max(last, rows[p.first].lastDay());
            if (p.first < nRow) steps.addRow(rows[p.first]);
        }
    steps.close();
    int32_t d = startDay;
    while (!isWorkdayAt(d, 0)) ++d;
    float s = otdByValue(pairs, d);
    // A later working day of the same stretch scores the same and never
    // wins, so the walk goes on at the next day that may score otherwise.
    for (int64_t x = int64_t{startDay} + 1; x <= last;) {
        const auto day = static_cast<int32_t>(x);
        if (!isWorkdayAt(day, 0)) {
            ++x;
            continue;
        }
        const float sx = otdByValue(pairs, day);
        if (sx > s) {
            d = day;
            s = sx;
        }
        x = steps.next(x);
    }
    if (theAccountProfile.isQuav)
        while (static_cast<double>(s) > 0.93) {
            ++d;
            if (isWorkdayAt(d, 0)) {
                s = otdByValue(pairs, d);
                // The days up to the next change score s as well: the walk
                // would pass them all.
                const int64_t next = steps.next(d);
                if (static_cast<double>(s) > 0.93 && next != INT64_MAX) d = static_cast<int32_t>(next - 1);
            }
        }
    return {d, s};
}
