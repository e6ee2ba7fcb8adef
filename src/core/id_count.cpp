/*
 * Implements the arithmetic of four editable forms of id-count data: JnMap (ordered id to count),
 * JnVec (pairs in any order), JnCols (parallel id and count columns) and CountTable (dense,
 * indexed by id). Each copying operation copies its input and then runs the matching in-place one,
 * so both follow the same rule for absent ids, which start at 0. Zero results also stay unless
 * setPair, dropZeros, normalize, keepPositive, compact or JnCols::fromJnMap removes them. Per-id
 * factor operations and the count-table functions index a CountTable with vector operator[], which
 * does no bounds check, so the caller sizes the table to cover every id touched. Sums over many
 * counts are taken in int64.
 */
#include "core/id_count.h"

#include <algorithm>
#include <cassert>

#include "core/jn_list.h"
#include "core/text.h"

// ---- JnMap ----------------------------------------------------------------

JnMap JnMap::fromJnVec(const JnVec& v) {
    JnMap m;
    // Goes through addVec so that a repeated id in v sums its counts, e.g. (4,2),(4,3) gives
    // {4:5}.
    addVec(m, v);
    return m;
}

JnMap JnMap::fromJnCols(const JnCols& c) {
    JnMap m;
    // Reads counts by the positions of ids, so counts must be at least as long as ids; a repeated
    // id overwrites its earlier count.
    for (size_t i = 0; i < c.ids.size(); ++i) m[c.ids[i]] = c.counts[i];
    return m;
}

void JnMap::add(JnMap& m, const JnMap& b) {
    for (const auto& [id, n] : b) m[id] += n;
}

void JnMap::addVec(JnMap& m, const JnVec& v) {
    for (const JnPair& p : v) m[p.id] += p.count;
}

int32_t& JnMap::addPair(JnMap& m, JnPair p) {
    // operator[] inserts an absent id with 0, so the returned reference is the stored total; it
    // stays valid until that entry is erased.
    int32_t& n = m[p.id];
    n += p.count;
    return n;
}

void JnMap::setPair(JnMap& m, JnPair p) {
    // Erasing on zero makes a set count of 0 mean absence, unlike add and the subtract forms,
    // which leave zero entries in place.
    if (p.count == 0) m.erase(p.id);
    else m[p.id] = p.count;
}

void JnMap::subtractMap(JnMap& m, const JnMap& b) {
    // An id only in b becomes a negative entry, e.g. {} minus {3:2} gives {3:-2}.
    for (const auto& [id, n] : b) m[id] -= n;
}

void JnMap::subtractVec(JnMap& m, const JnVec& v) {
    for (const JnPair& p : v) m[p.id] -= p.count;
}

void JnMap::dropZeros(JnMap& m) {
    std::erase_if(m, [](const auto& entry) { return entry.second == 0; });
}

JnMap JnMap::fromJnMaps(const JnMap& a, const JnMap& b) {
    JnMap m = a;
    add(m, b);
    return m;
}

JnMap JnMap::difference(const JnMap& a, const JnMap& b) {
    JnMap m = a;
    subtractMap(m, b);
    return m;
}

JnMap JnMap::plusPair(const JnMap& a, JnPair p) {
    JnMap m = a;
    addPair(m, p);
    return m;
}

bool JnMap::allZero(const JnMap& m) {
    return std::all_of(m.begin(), m.end(), [](const auto& entry) { return entry.second == 0; });
}

bool JnMap::covers(const JnMap& m, const JnMap& b) {
    for (const auto& [id, n] : b) {
        const auto it = m.find(id);
        // Example: covers({1:2}, {1:2, 4:0}) is true because absent id 4 reads as 0 and 0 < 0
        // fails; covers({1:2}, {4:1}) is false.
        if ((it == m.end() ? 0 : it->second) < n) return false;
    }
    return true;
}

int32_t JnMap::lastCount(const JnMap& m) {
    assert(!m.empty());
    // rbegin is the entry with the largest id because the map is ascending; the assert checks for
    // emptiness only when NDEBUG is not defined.
    return m.rbegin()->second;
}

JnMap JnMap::scaled(const JnMap& m, const CountTable& t) {
    JnMap out;
    // The input is ascending, so the end hint keeps each insert cheap; e.g. {2:3, 5:-4} with
    // t[2]=10 and t[5]=3 gives {2:30, 5:-12}.
    for (const auto& [id, n] : m) out.emplace_hint(out.end(), id, n * t[id]);
    return out;
}

JnMap JnMap::divided(const JnMap& m, const CountTable& t) {
    JnMap out;
    for (const auto& [id, n] : m) {
        assert(t[id] != 0);
        // Integer division truncates toward zero: 7 / 2 gives 3 and -7 / 2 gives -3.
        out.emplace_hint(out.end(), id, n / t[id]);
    }
    return out;
}

std::vector<JnMap> JnMap::scaledAll(const std::vector<JnMap>& maps, const CountTable& t) {
    std::vector<JnMap> out;
    out.reserve(maps.size());
    for (const JnMap& m : maps) out.push_back(scaled(m, t));
    return out;
}

std::vector<JnMap> JnMap::dividedAll(const std::vector<JnMap>& maps, const CountTable& t) {
    std::vector<JnMap> out;
    out.reserve(maps.size());
    for (const JnMap& m : maps) out.push_back(divided(m, t));
    return out;
}

JnKeyedMaps JnMap::scaledByKey(const JnKeyedMaps& keyed, const CountTable& t) {
    JnKeyedMaps out;
    // Keys arrive ascending, so the end hint fits here as well.
    for (const auto& [key, m] : keyed) out.emplace_hint(out.end(), key, scaled(m, t));
    return out;
}

void JnMap::addByKey(JnKeyedMaps& keyed, const JnKeyedMaps& other) {
    // keyed[key] creates an empty map for a key found only in other, which add then fills with
    // other's counts.
    for (const auto& [key, m] : other) add(keyed[key], m);
}

JnKeyedMaps JnMap::sumByKey(const JnKeyedMaps& a, const JnKeyedMaps& b) {
    JnKeyedMaps out = a;
    addByKey(out, b);
    return out;
}

// Reuses the pair text form, so the map prints in ascending id order with zero counts included.
WStr JnMap::text(const JnMap& m) { return JnVec::text(JnVec::fromJnMap(m)); }

// ---- JnVec ----------------------------------------------------------------

JnVec JnVec::fromJnMap(const JnMap& m) {
    JnVec v;
    v.reserve(m.size());
    // Keeps zero entries, unlike JnCols::fromJnMap.
    for (const auto& [id, n] : m) v.push_back({id, n});
    return v;
}

JnVec JnVec::fromColumns(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) {
    JnVec v;
    v.reserve(ids.size());
    // Reads counts by the positions of ids; counts must be at least as long as ids.
    for (size_t i = 0; i < ids.size(); ++i) v.push_back({ids[i], counts[i]});
    return v;
}

void JnVec::keepPositive(JnVec& v) {
    // Drops zero and negative counts; erase_if keeps the remaining pairs in their order.
    std::erase_if(v, [](const JnPair& p) { return p.count <= 0; });
}

void JnVec::normalize(JnVec& v) {
    // std::sort is not stable, so equal ids end up adjacent in an unspecified order; merging by
    // addition makes that order irrelevant.
    std::sort(v.begin(), v.end(), [](const JnPair& a, const JnPair& b) { return a.id < b.id; });
    size_t kept = 0;
    for (const JnPair& p : v) {
        if (p.count == 0) continue;
        // Trace: (7,2),(3,1),(7,-2),(3,0) sorts to ids 3,3,7,7. (3,0) is skipped on its own count,
        // while (3,1) and (7,2) are kept. (7,-2) then merges into (7,0), giving (3,1),(7,0).
        if (kept > 0 && v[kept - 1].id == p.id) v[kept - 1].count += p.count;
        else v[kept++] = p;
    }
    // Shrinks to the merged prefix; every pair beyond kept has already been copied forward or
    // dropped.
    v.resize(kept);
}

int32_t& JnVec::find(JnVec& v, uint32_t id) {
    // Linear scan in which the first matching pair wins; the id must be present, and only the
    // assert checks this.
    const auto it = std::find_if(v.begin(), v.end(), [id](const JnPair& p) { return p.id == id; });
    assert(it != v.end());
    return it->count;
}

std::vector<uint32_t> JnVec::idsOf(const JnVec& v) {
    std::vector<uint32_t> ids;
    ids.reserve(v.size());
    for (const JnPair& p : v) ids.push_back(p.id);
    return ids;
}

std::vector<uint32_t> JnVec::nonZeroIds(const JnVec& v) {
    std::vector<uint32_t> ids;
    for (const JnPair& p : v)
        if (p.count != 0) ids.push_back(p.id);
    return ids;
}

std::vector<int32_t> JnVec::countsOf(const JnVec& v) {
    std::vector<int32_t> counts;
    counts.reserve(v.size());
    for (const JnPair& p : v) counts.push_back(p.count);
    return counts;
}

int64_t JnVec::total(const JnVec& v) {
    int64_t sum = 0;
    // An int64 accumulator keeps a sum of many large int32 counts from overflowing.
    for (const JnPair& p : v) sum += p.count;
    return sum;
}

bool JnVec::allZero(const JnVec& v) {
    return std::all_of(v.begin(), v.end(), [](const JnPair& p) { return p.count == 0; });
}

bool JnVec::allZeroAll(const std::vector<JnVec>& vs) {
    return std::all_of(vs.begin(), vs.end(), [](const JnVec& v) { return allZero(v); });
}

std::vector<JnVec> JnVec::dropAllZero(const std::vector<JnVec>& vs) {
    std::vector<JnVec> out;
    for (const JnVec& v : vs)
        if (!allZero(v)) out.push_back(v);
    return out;
}

JnVec JnVec::scaled(const JnVec& v, const CountTable& t) {
    JnVec out;
    out.reserve(v.size());
    // Keeps v's order and any repeated ids, unlike the map form.
    for (const JnPair& p : v) out.push_back({p.id, p.count * t[p.id]});
    return out;
}

void JnVec::selectInto(const JnVec& v, const std::vector<uint32_t>& indexes,
                       std::vector<uint32_t>& ids, std::vector<int32_t>& counts) {
    // Reserves for the appended total because the columns may already hold entries; each index
    // must be below v.size().
    ids.reserve(ids.size() + indexes.size());
    counts.reserve(counts.size() + indexes.size());
    for (uint32_t k : indexes) {
        ids.push_back(v[k].id);
        counts.push_back(v[k].count);
    }
}

WStr JnVec::text(const JnVec& v) {
    WStr out;
    for (const JnPair& p : v) {
        out += intText(static_cast<int32_t>(p.id), false, 1);
        out += u',';
        out += intText(p.count, false, 0);
        out += u' ';
    }
    return out;
}

// ---- JnCols ---------------------------------------------------------------

JnCols JnCols::fromJnMap(const JnMap& m) {
    JnCols c;
    for (const auto& [id, n] : m) {
        // Skipping zeros leaves the columns holding only non-zero counts.
        if (n == 0) continue;
        c.ids.push_back(id);
        c.counts.push_back(n);
    }
    return c;
}

bool JnCols::compact(JnCols& c) {
    // The first scan lets columns that are already compact return false without any writes.
    if (std::find(c.counts.begin(), c.counts.end(), 0) == c.counts.end()) return false;
    size_t kept = 0;
    for (size_t i = 0; i < c.counts.size(); ++i) {
        if (c.counts[i] == 0) continue;
        // Ids and counts move together, which keeps their pairing and order.
        c.ids[kept] = c.ids[i];
        c.counts[kept] = c.counts[i];
        ++kept;
    }
    c.ids.resize(kept);
    c.counts.resize(kept);
    return true;
}

bool JnCols::countsSumZero(const JnCols& c) {
    int64_t sum = 0;
    // Summed in int64; e.g. counts 5, -2, -3 give true, and empty columns also give true.
    for (int32_t n : c.counts) sum += n;
    return sum == 0;
}

// ---- Count tables ---------------------------------------------------------

CountTable countTableFilled(uint32_t size, int32_t value) { return CountTable(size, value); }

CountTable countTablePlusMap(const CountTable& t, const JnMap& m) {
    CountTable out = t;
    countTableAddMap(out, m);
    return out;
}

CountTable countTableMinusMap(const CountTable& t, const JnMap& m) {
    CountTable out = t;
    countTableSubtractMap(out, m);
    return out;
}

CountTable countTableMinusMapClamped(const CountTable& t, const JnMap& m) {
    CountTable out = t;
    // e.g. t[3]=2 minus n=5 gives 0, not -3.
    for (const auto& [id, n] : m) out[id] = std::max(out[id] - n, 0);
    return out;
}

void countTableAddMap(CountTable& t, const JnMap& m) {
    for (const auto& [id, n] : m) t[id] += n;
}

void countTableSubtractMap(CountTable& t, const JnMap& m) {
    for (const auto& [id, n] : m) t[id] -= n;
}

void countTableAddPair(CountTable& t, JnPair p) {
    // Testing the sentinel before indexing keeps a pair without an id from ever reaching the
    // table.
    if (p.id == 0xFFFFFFFFu) return;
    t[p.id] += p.count;
}

int64_t countTableSumOver(const std::vector<uint32_t>& ids, const CountTable& t) {
    int64_t sum = 0;
    // A repeated id is added each time it appears.
    for (uint32_t id : ids) sum += t[id];
    return sum;
}

int64_t countTableTotal(const CountTable& t) {
    int64_t sum = 0;
    for (int32_t n : t) sum += n;
    return sum;
}
