#include <algorithm>
#include <stdexcept>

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
    for (const auto& p : pairs)
        if (p.first < rows.size() && !rows[p.first].qSynthetic) last = std::max(last, rows[p.first].lastDay());
    int32_t d = startDay;
    while (!isWorkdayAt(d, 0)) ++d;
    float s = otdByValue(pairs, d);
    for (int32_t x = startDay + 1; x <= last; ++x) {
        if (!isWorkdayAt(x, 0)) continue;
        const float sx = otdByValue(pairs, x);
        if (sx > s) {
            d = x;
            s = sx;
        }
    }
    if (theAccountProfile.isQuav)
        while (static_cast<double>(s) > 0.93) {
            ++d;
            if (isWorkdayAt(d, 0)) s = otdByValue(pairs, d);
        }
    return {d, s};
}
