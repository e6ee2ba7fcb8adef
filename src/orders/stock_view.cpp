/*
 * Turns a starting stock and the inventory ledger into per-day warehouse stock vectors, and hands
 * one day's free stock to the plan's order rows. WMS::setSource chooses the base stock and always
 * ends in cook. cook runs a forward pass for start and end stock and a backward pass for what
 * later days need; stockOfDay reads the result. OWR::allocate groups the sheet's rows per article
 * and origDate, takes stockOfDay and lets the local Allocator write bal2. cookXgr sums bal and
 * positive bal2 per key, so it reflects an allocation only when called after it.
 */
#include "orders/stock_view.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "masters/art_master.h"
#include "orders/inventory_ledger.h"

WMS theWMS;
OWR theOWR;

namespace {

// A function-local static, so the hook is constructed on first use, whichever file calls it first
// during static initialization.
StockImportHook& stockImportHook() {
    static StockImportHook hook;
    return hook;
}

// Saturates instead of wrapping: kUnlimitedStock 1610612733 plus 600000000 incoming gives
// 2210612733, stored as 2147483647.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

using Wide = std::vector<int64_t>;

// The day's pieces of a per-day map added into v (articles past its end are
// left out).
void addDay(Wide& v, const std::map<int32_t, JnMap>& byDay, int32_t day, int64_t sign) {
    auto it = byDay.find(day);
    if (it == byDay.end()) return;
    for (const auto& [ja, q] : it->second)
        if (ja < v.size()) v[ja] += sign * q;
}

ArticleVector narrow(const Wide& v) {
    ArticleVector out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = clamp32(v[i]);
    return out;
}

}  // namespace

void setStockImportHook(StockImportHook hook) { stockImportHook() = std::move(hook); }

void WMS::setSource(const ExlRef& ref) {
    source = ref;
    const AccountProfile& p = theAccountProfile;
    if (!p.qInventoryConstraint)
        baseStock.assign(static_cast<size_t>(std::max(0, theArtMaster.nArt)), kUnlimitedStock);
    else if (p.isQuav && stockImportHook())
        stockImportHook()(*this, ref);
    else if (p.isQuav)
        importWorkbook(ref);
    // Runs in every branch, so the per-day vectors are rebuilt even when baseStock stays as it
    // was.
    cook();
}

void WMS::cook() {
    debugLog(u"WMS::cook");
    const InventoryLedger& led = theInventoryLedger;
    // A copy, so ownOut merges in without touching the ledger; ledger and warehouse pieces of the
    // same day and article add up.
    std::map<int32_t, JnMap> out = led.stockOut;
    for (const auto& [day, m] : ownOut) {
        JnMap& o = out[day];
        for (const auto& [ja, q] : m) o[ja] += q;
    }
    const std::map<int32_t, JnMap>& in = led.stockIn;

    // lastDay is the latest movement day, at least 0; with no movement it stays 0, and any
    // positive start day then gives an empty range.
    lastDay = 0;
    if (!in.empty()) lastDay = std::max(lastDay, in.rbegin()->first);
    if (!out.empty()) lastDay = std::max(lastDay, out.rbegin()->first);
    // A nonzero firstDay fixes the start even when ledger movements lie earlier; those earlier
    // movements are never added, as the loop only visits days from the start on.
    int32_t from = firstDay;
    if (from == 0) {
        from = today();
        if (!in.empty()) from = std::min(from, in.begin()->first);
        if (!out.empty()) from = std::min(from, out.begin()->first);
    }

    startStock.clear();
    endStock.clear();
    keepStock.clear();
    freeStock.clear();
    days.clear();
    if (lastDay < from) return;
    const auto n = static_cast<size_t>(lastDay - from + 1);
    const size_t nArt = baseStock.size();

    // Forward pass: each day starts from the previous day's end, and end = start + in - out, e.g.
    // start 10, in 5, out 8 gives end 7.
    Wide start(baseStock.begin(), baseStock.end());
    std::vector<Wide> ends(n);
    for (size_t k = 0; k < n; ++k) {
        const int32_t day = from + static_cast<int32_t>(k);
        if (k > 0) start = ends[k - 1];
        Wide end = start;
        addDay(end, in, day, +1);
        addDay(end, out, day, -1);
        startStock.push_back(narrow(start));
        ends[k] = std::move(end);
        days.push_back(day);
    }
    // Backward pass: the last day keeps nothing, and keeps[k-1] = keeps[k] + out(day k) - in(day
    // k), e.g. keep 0, out 6, in 4 on day k holds back 2 on day k-1.
    std::vector<Wide> keeps(n, Wide(nArt, 0));
    for (size_t k = n - 1; k >= 1; --k) {
        const int32_t day = from + static_cast<int32_t>(k);
        Wide keep = keeps[k];
        addDay(keep, out, day, +1);
        addDay(keep, in, day, -1);
        // Only articles listed in the day's incoming are raised back to 0: in 10 against out 6
        // gives -4, held as 0, so a surplus arrival frees nothing on earlier days.
        auto it = in.find(day);
        if (it != in.end())
            for (const auto& [ja, q] : it->second)
                if (ja < nArt && keep[ja] < 0) keep[ja] = 0;
        keeps[k - 1] = std::move(keep);
    }
    for (size_t k = 0; k < n; ++k) {
        // free = end - keep, e.g. end 7, keep 2 gives 5; it goes below 0 when a day ends with less
        // than later days need.
        Wide free = ends[k];
        for (size_t a = 0; a < nArt; ++a) free[a] -= keeps[k][a];
        endStock.push_back(narrow(ends[k]));
        keepStock.push_back(narrow(keeps[k]));
        freeStock.push_back(narrow(free));
    }
}

const ArticleVector& WMS::stockOfDay(int32_t day) const {
    if (!theAccountProfile.qInventoryConstraint || days.empty() || day < firstDay || day < days.front())
        return baseStock;
    if (day > days.back()) return freeStock.back();
    return freeStock[static_cast<size_t>(day - days.front())];
}

void OWR::cookXgr() {
    debugLog(u"OWR::cookXgr");
    const OrderSheet& s = thePlanOrderSheet;
    // Keys no longer in rcvKeys keep their earlier entries, as neither map is cleared; each listed
    // key's maps are replaced whole.
    for (uint32_t key : s.rcvKeys) {
        const auto& groups = s.datesOfRcvKey(key);
        JnMap open;
        for (const auto& [ja, q] : s.balByJaOver(groups, BalMode::kBal)) open[static_cast<uint32_t>(ja)] = q;
        JnMap covered;
        for (const auto& [ja, q] : s.positiveBal2ByJa(groups)) covered[static_cast<uint32_t>(ja)] = q;
        balByKey[key] = std::move(open);
        coveredByKey[key] = std::move(covered);
    }
}

JnMap OWR::remainingByArticle(const std::vector<RcvUnitKey>& keys) {
    JnMap out;
    // Amounts add per article, e.g. 3 and 4 pieces of one article under two keys give 7.
    for (RcvUnitKey k : keys)
        for (const auto& [ja, q] : coveredByKey[k]) out[ja] += q;
    return out;
}

namespace {

// Writes per-row results into the sheet's bal2 and an OwrDay's state; a row index past bal reads
// as 0, and one past bal2 drops its write.
struct Allocator {
    OrderSheet& s;

    int32_t bal(uint32_t i) const { return i < s.bal.size() ? s.bal[i] : 0; }
    void setBal2(uint32_t i, int32_t v) {
        if (i < s.bal2.size()) s.bal2[i] = v;
    }
    void cover(OwrDay& d) {
        for (const auto& [k, rl] : d.rowsByKey)
            for (uint32_t i : rl) setBal2(i, bal(i));
        d.state = 1;
    }
    void notCover(OwrDay& d) {
        for (const auto& [k, rl] : d.rowsByKey)
            for (uint32_t i : rl) setBal2(i, 0);
        d.state = 0;
    }
    void undecide(OwrDay& d) {
        for (const auto& [k, rl] : d.rowsByKey)
            for (uint32_t i : rl) setBal2(i, -1);
        d.state = 3;
    }
    // Only the first row with positive bal gets min(bal, x) and the state 2; with no such row
    // nothing changes, the state included.
    void partly(OwrDay& d, int32_t x) {
        for (const auto& [k, rl] : d.rowsByKey)
            for (uint32_t i : rl)
                if (bal(i) > 0) {
                    setBal2(i, std::min(bal(i), x));
                    d.state = 2;
                    return;
                }
    }
    int32_t openRows(const OwrDay& d) const {
        int32_t n = 0;
        for (const auto& [k, rl] : d.rowsByKey) n += s.countOpenRows(rl);
        return n;
    }

    void decide(OwrArticle& a, int32_t D) {
        if (a.stock == 0) {
            a.pending = a.leftover = 0;
            for (auto& [date, d] : a.daysByOrig) notCover(d);
            return;
        }
        if (a.stock >= a.demand) {
            a.pending = 0;
            a.leftover = a.stock - a.demand;
            for (auto& [date, d] : a.daysByOrig) cover(d);
            return;
        }
        int64_t due = 0;
        for (const auto& [date, d] : a.daysByOrig)
            if (date <= D) due += d.total;
        if (a.stock >= due) {
            int32_t later = 0;
            for (auto& [date, d] : a.daysByOrig) {
                if (date <= D)
                    cover(d);
                else
                    later += openRows(d);
            }
            a.leftover = clamp32(a.stock - due);
            a.pending = clamp32(a.demand - due);
            // Several open later rows are not split here, so every later day becomes -1 and
            // leftover and pending stay for settling them. A single open row takes min(bal,
            // leftover) and both counters reset. Example: stock 10, demand 15, due 6 gives
            // leftover 4 and pending 9.
            if (later > 1) {
                for (auto& [date, d] : a.daysByOrig)
                    if (date > D) undecide(d);
            } else if (later == 1) {
                for (auto& [date, d] : a.daysByOrig)
                    if (date > D && openRows(d) == 1) partly(d, a.leftover);
                a.pending = a.leftover = 0;
            }
            return;
        }
        // Stock short of the due days: origDates are walked ascending in map order, whole days
        // covered while b lasts. E.g. stock 5 with totals 3, 4, 2: the first is covered (b 2), the
        // second undecided or partly covered, the third not covered. A day with no open row leaves
        // b for the next day.
        int32_t b = a.stock;
        for (auto& [date, d] : a.daysByOrig) {
            if (b >= d.total) {
                cover(d);
                b -= d.total;
            } else if (b <= 0) {
                notCover(d);
            } else {
                const int32_t open = openRows(d);
                if (open > 1) {
                    a.leftover = b;
                    a.pending = d.total;
                    undecide(d);
                    b = 0;
                } else if (open == 1) {
                    partly(d, b);
                    a.pending = a.leftover = 0;
                    b = 0;
                }
            }
        }
    }
};

}  // namespace

void OWR::allocate(int32_t d, const std::vector<RcvUnitKey>& keys) {
    OrderSheet& s = thePlanOrderSheet;
    day = d;
    const auto nArt = static_cast<size_t>(std::max(0, theArtMaster.nArt));
    articles.resize(nArt);
    for (size_t ja = 0; ja < nArt; ++ja) {
        articles[ja] = OwrArticle{};
        articles[ja].ja = static_cast<int32_t>(ja);
    }
    // Groups the keys' rows per article, origDate and key; each row list's bal sum goes into both
    // the day's total and the article's demand.
    for (RcvUnitKey key : keys)
        for (const auto& [orig, jaRows] : s.datesOfRcvKey(key))
            for (const auto& [ja, rl] : jaRows) {
                if (ja < 0 || static_cast<size_t>(ja) >= nArt) continue;
                OwrArticle& a = articles[static_cast<size_t>(ja)];
                OwrDay& e = a.daysByOrig[orig];
                auto& l = e.rowsByKey[key];
                l.insert(l.end(), rl.begin(), rl.end());
                const int32_t sum = s.sumBal(rl, BalMode::kBal);
                e.total += sum;
                a.demand += sum;
            }
    const ArticleVector& stock = theWMS.stockOfDay(d);
    for (size_t ja = 0; ja < nArt; ++ja) articles[ja].stock = ja < stock.size() ? stock[ja] : 0;
    // assign puts 0 into every entry, growing to at least nRow but never shrinking, so rows
    // outside the keys end at 0 too.
    s.bal2.assign(std::max<size_t>(s.bal2.size(), s.nRow), 0);
    Allocator al{s};
    for (OwrArticle& a : articles) al.decide(a, d);
}

ArticleVector perArticleDiff(const ArticleVector& a, const ArticleVector& b) {
    ArticleVector out = a;
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) out[i] -= b[i];
    return out;
}

void exportStockView(const WMS&, const std::vector<WStr>&) {}
