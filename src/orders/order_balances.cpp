/*
 * Implements the OrderSheet members that read and change the balance columns (bal, bal1, bal2) and
 * pick rows by balance. Reads go through the local at(), which treats a row past a column's end as
 * balance 0, and through lookup(), which throws std::out_of_range for an unknown receiver key or
 * index. ensureRcvKeys must therefore have created a key's entries before its lists are asked for.
 * Unit counts divide pieces by ncpOfJa, which never returns less than 1. addToBal and subFromBal
 * are how shipment movements change bal and bal2.
 */
#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/date.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "orders/order_sheet.h"
#include "solver/recipes/box_type.h"

namespace {

// Pieces per unit of an article; 1 where the master has no entry (or a
// degenerate 0), so that no division is by zero.
int32_t ncpOfJa(int32_t ja) {
    const auto& t = theArtMaster.ncpOfJa;
    if (ja < 0 || static_cast<size_t>(ja) >= t.size() || t[static_cast<size_t>(ja)] <= 0) return 1;
    return t[static_cast<size_t>(ja)];
}

// Net volume of one whole unit of the article's E (its box type without one).
int64_t unitVolumeOfJa(int32_t ja) {
    if (ja < 0 || ja >= static_cast<int32_t>(theArtMaster.arts.size())) return 0;
    const Art& a = theArtMaster.at(ja);
    if (a.je == -1) return gArtT(a).volume;
    return gArtE(a).volNet;
}

// Balance of row i, 0 when i is past the column's end.
int32_t at(const std::vector<int32_t>& col, uint32_t i) { return i < col.size() ? col[i] : 0; }

// Value under k; an absent key throws std::out_of_range instead of being inserted as operator[]
// would.
template <class M>
const auto& lookup(const M& m, const typename M::key_type& k) {
    auto it = m.find(k);
    if (it == m.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

}  // namespace

// Synthetic rows start at 0 open pieces and the others at their ordered qty. Entries at or past
// rows.size() keep their value (new ones are 0), and bal1 and bal2 are left alone.
void OrderSheet::resetBal() {
    bal.resize(nRow);
    for (uint32_t i = 0; i < nRow && i < rows.size(); ++i) bal[i] = rows[i].qSynthetic ? 0 : rows[i].qty;
}

// try_emplace adds an empty entry only where a key has none, so existing lists stay untouched and
// later lookups of these keys do not throw.
void OrderSheet::ensureRcvKeys(const std::vector<RcvUnitKey>& keys) {
    for (RcvUnitKey k : keys) {
        rowsByRcv.try_emplace(k);
        byRcvDateJa.try_emplace(k);
        byRcvJa.try_emplace(k);
    }
}

std::vector<int32_t>& OrderSheet::balColumn(int32_t mode) {
    if (mode == BalMode::kBal1) return bal1;
    if (mode == BalMode::kBal2) return bal2;
    return bal;
}

const std::vector<int32_t>& OrderSheet::balColumn(int32_t mode) const {
    // Reuses the non-const overload; nothing is written through the cast.
    return const_cast<OrderSheet*>(this)->balColumn(mode);
}

// Rows past the column count 0; the sum is int32.
int32_t OrderSheet::sumBal(const OrderRowList& rowList, int32_t mode) const {
    const auto& col = balColumn(mode);
    int32_t s = 0;
    for (uint32_t i : rowList) s += at(col, i);
    return s;
}

// Always reads bal, whatever mode the caller uses elsewhere.
int32_t OrderSheet::countOpenRows(const OrderRowList& rowList) const {
    int32_t n = 0;
    for (uint32_t i : rowList)
        if (at(bal, i) > 0) ++n;
    return n;
}

// Changes bal and bal2, never bal1. A row key past a column's size, such as 0xFFFFFFFF, is skipped
// for that column.
void OrderSheet::addToBal(const std::map<uint32_t, int32_t>& rowQty) {
    for (const auto& [r, q] : rowQty) {
        const size_t i = r;
        if (i < bal.size()) bal[i] += q;
        if (i < bal2.size()) bal2[i] += q;
    }
}

void OrderSheet::subFromBal(const std::map<uint32_t, int32_t>& rowQty) {
    for (const auto& [r, q] : rowQty) {
        const size_t i = r;
        if (i < bal.size()) bal[i] -= q;
        if (i < bal2.size()) bal2[i] -= q;
    }
}

// An unknown receiver index throws from lookup; keys past qRcvKeyOn are skipped.
void OrderSheet::disableRcv(uint32_t rcvIndex) {
    for (RcvUnitKey k : lookup(rcvKeysByRcv, rcvIndex))
        if (k < qRcvKeyOn.size()) qRcvKeyOn[k] = 0;
}

// True as soon as one of the receiver's keys is on.
bool OrderSheet::qRcvOn(uint32_t rcvIndex) const {
    for (RcvUnitKey k : lookup(rcvKeysByRcv, rcvIndex))
        if (k < qRcvKeyOn.size() && qRcvKeyOn[k]) return true;
    return false;
}

const std::map<int32_t, OrderRowList>& OrderSheet::rowsOfRcvKey(RcvUnitKey key) const { return lookup(byRcvJa, key); }

const std::map<int32_t, std::map<int32_t, OrderRowList>>& OrderSheet::datesOfRcvKey(RcvUnitKey key) const {
    return lookup(byRcvDateJa, key);
}

// rows.at throws for a row past rows.size().
int32_t OrderSheet::ncpOfRow(uint32_t i) const { return ncpOfJa(rows.at(i).ja); }

// Only rows below both nRow and rows.size() count, so negative rows are dropped; the set sorts the
// keys and removes duplicates.
std::vector<RcvUnitKey> OrderSheet::rcvKeysOfRows(const std::map<int32_t, int32_t>& rowQty) const {
    std::set<RcvUnitKey> keys;
    for (const auto& kv : rowQty) {
        const int32_t r = kv.first;
        if (r >= 0 && static_cast<uint32_t>(r) < nRow && static_cast<size_t>(r) < rows.size())
            keys.insert(rows[static_cast<size_t>(r)].rcvKey);
    }
    return {keys.begin(), keys.end()};
}

WStr OrderSheet::rcvKeysText(const std::vector<RcvUnitKey>& keys) {
    WStr out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += u", ";
        out += RcvUnitKeys::shortText(keys[i]);
    }
    return out;
}

// 0 when no listed row is real; synthetic rows and rows past rows.size() are skipped.
int32_t OrderSheet::latestOrigDate(const OrderRowList& rowList) const {
    int32_t d = 0;
    for (uint32_t i : rowList)
        if (i < rows.size() && !rows[i].qSynthetic) d = std::max(d, rows[i].origDate);
    return d;
}

// today() + 1000 when no real row is listed.
int32_t OrderSheet::earliestOrigDate(const OrderRowList& rowList) const {
    int32_t d = today() + 1000;
    for (uint32_t i : rowList)
        if (i < rows.size() && !rows[i].qSynthetic) d = std::min(d, rows[i].origDate);
    return d;
}

// With no real row the pair stays (today() + 1000, 1000).
std::pair<int32_t, int32_t> OrderSheet::origDateSpan(const OrderPairList& pairs) const {
    int32_t lo = today() + 1000;
    int32_t hi = 1000;
    for (const auto& [i, q] : pairs) {
        if (i >= rows.size() || rows[i].qSynthetic) continue;
        lo = std::min(lo, rows[i].origDate);
        hi = std::max(hi, rows[i].origDate);
    }
    return {lo, hi};
}

// Distinct origDates, ascending, of rows with a positive balance in the mode; an unknown key
// throws.
std::vector<int32_t> OrderSheet::origDaysOpen(const std::vector<RcvUnitKey>& keys, int32_t mode) const {
    const auto& col = balColumn(mode);
    std::set<int32_t> days;
    for (RcvUnitKey k : keys)
        for (uint32_t i : lookup(rowsByRcv, k))
            if (at(col, i) > 0 && i < rows.size()) days.insert(rows[i].origDate);
    return {days.begin(), days.end()};
}

std::map<int32_t, int32_t> OrderSheet::balByJa(const std::map<int32_t, OrderRowList>& jaRows, int32_t mode) const {
    std::map<int32_t, int32_t> out;
    for (const auto& [ja, rl] : jaRows) out[ja] = sumBal(rl, mode);
    return out;
}

std::map<int32_t, int32_t> OrderSheet::openByJa() const {
    std::map<int32_t, int32_t> out;
    for (size_t i = 0; i < rows.size() && i < nRow; ++i)
        if (!rows[i].qSynthetic) out[rows[i].ja] += at(bal, static_cast<uint32_t>(i));
    return out;
}

// Whole units by integer division of the summed pieces: 25 pieces at 12 per unit give 2. A
// negative sum truncates toward zero (-25 gives -2), and articles with 0 units are left out.
std::map<int32_t, int32_t> OrderSheet::unitsByJa(const std::map<int32_t, OrderRowList>& jaRows, int32_t mode) const {
    std::map<int32_t, int32_t> out;
    for (const auto& [ja, rl] : jaRows) {
        const int32_t u = sumBal(rl, mode) / ncpOfJa(ja);
        if (u != 0) out[ja] = u;
    }
    return out;
}

// Every article of jaRows gets an entry, empty when its row list is empty.
std::map<int32_t, OrderPairList> OrderSheet::rowBalsByJa(const std::map<int32_t, OrderRowList>& jaRows,
                                                        int32_t mode) const {
    const auto& col = balColumn(mode);
    std::map<int32_t, OrderPairList> out;
    for (const auto& [ja, rl] : jaRows) {
        auto& l = out[ja];
        for (uint32_t i : rl) l.emplace_back(i, at(col, i));
    }
    return out;
}

// Keeps pairs whose row exists and whose receiver key is among keys, grouped by the row's article
// in input order.
std::map<int32_t, OrderPairList> OrderSheet::pairsByJa(const OrderPairList& pairs,
                                                      const std::vector<RcvUnitKey>& keys) const {
    std::map<int32_t, OrderPairList> out;
    for (const auto& p : pairs) {
        if (p.first >= rows.size()) continue;
        const OrderRow& r = rows[p.first];
        if (std::find(keys.begin(), keys.end(), r.rcvKey) == keys.end()) continue;
        out[r.ja].push_back(p);
    }
    return out;
}

// Units are floored per row, and the row's own article wins over the map key: rows of 30 and 7
// pieces at 12 per unit count 2 + 0 units.
int64_t OrderSheet::wholeUnitVolume(const std::vector<RcvUnitKey>& keys, int32_t mode) const {
    const auto& col = balColumn(mode);
    int64_t v = 0;
    for (RcvUnitKey k : keys)
        for (const auto& [ja, rl] : lookup(byRcvJa, k))
            for (uint32_t i : rl) {
                const int32_t rja = i < rows.size() ? rows[i].ja : ja;
                v += int64_t{at(col, i) / ncpOfJa(rja)} * unitVolumeOfJa(rja);
            }
    return v;
}

// Pieces are summed per article before the division, so rows of 7 and 7 pieces at 12 per unit
// count 1 unit here. Articles outside the master are skipped.
VolWt OrderSheet::wholeUnitVolWt(const std::vector<RcvUnitKey>& keys, int32_t mode) const {
    VolWt total;
    for (RcvUnitKey k : keys)
        for (const auto& [ja, rl] : lookup(byRcvJa, k)) {
            if (ja < 0 || ja >= static_cast<int32_t>(theArtMaster.arts.size())) continue;
            const int32_t units = sumBal(rl, mode) / ncpOfJa(ja);
            total.add(VolWt::scaled(theArtMaster.at(ja).gVolWt(), units));
        }
    return total;
}

// Searches bal only. A partial request (q < n) first wants a row whose balance leaves exactly q
// over whole units; with n 12 and q 5, a row of 29 beats an earlier row of 40. After that, any row
// holding at least q is taken. In each stage rows of the given key come first, and key -1 skips
// the keyed passes. With q 0 the first stage takes a row whose balance is a multiple of n, 0
// included. Returns -1 when nothing qualifies.
int32_t OrderSheet::pickRowForUnit(int32_t ja, int32_t q, int32_t key) const {
    auto it = rowsByJa.find(ja);
    if (it == rowsByJa.end()) return -1;
    const int32_t n = ncpOfJa(ja);
    const OrderRowList& l = it->second;
    const bool keyed = key != -1;
    const auto keyOf = [&](uint32_t i) { return i < rows.size() ? rows[i].rcvKey : kNoRcvUnitKey; };
    const auto k = static_cast<RcvUnitKey>(key);
    if (q < n) {
        if (keyed)
            for (uint32_t i : l)
                if (at(bal, i) % n == q && keyOf(i) == k) return static_cast<int32_t>(i);
        for (uint32_t i : l)
            if (at(bal, i) % n == q) return static_cast<int32_t>(i);
    }
    if (keyed)
        for (uint32_t i : l)
            if (at(bal, i) >= q && keyOf(i) == k) return static_cast<int32_t>(i);
    for (uint32_t i : l)
        if (at(bal, i) >= q) return static_cast<int32_t>(i);
    return -1;
}

// Rows are searched day by day, earliest first, in three passes over the mode's column: remainder
// q (only for q < n), then at least q in whole units only, then at least q. With n 12 and q 12, a
// later-day row of 24 beats an earlier row of 30, since 30 leaves 6 over.
int32_t OrderSheet::pickRowInRp(int32_t ja, int32_t q, const std::vector<RcvUnitKey>& keys, int32_t mode) const {
    // day -> rows of the article, later keys' rows after earlier ones.
    std::map<int32_t, OrderRowList> byDay;
    for (RcvUnitKey k : keys)
        for (const auto& [day, jaRows] : lookup(byRcvDateJa, k)) {
            auto it = jaRows.find(ja);
            if (it == jaRows.end()) continue;
            auto& l = byDay[day];
            l.insert(l.end(), it->second.begin(), it->second.end());
        }
    const auto& col = balColumn(mode);
    const int32_t n = ncpOfJa(ja);
    if (q < n)
        for (const auto& d : byDay)
            for (uint32_t i : d.second)
                if (at(col, i) % n == q) return static_cast<int32_t>(i);
    for (const auto& d : byDay)
        for (uint32_t i : d.second)
            if (at(col, i) >= q && at(col, i) % n == 0) return static_cast<int32_t>(i);
    for (const auto& d : byDay)
        for (uint32_t i : d.second)
            if (at(col, i) >= q) return static_cast<int32_t>(i);
    return -1;
}
