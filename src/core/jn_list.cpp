/*
 * Interns JnList records in a process-wide sharded pool keyed by the addresses of their two
 * canonical sequences, and builds, reads, writes, compares and converts them. Most constructors
 * collect pairs into a per-thread scratch buffer, turn the columns into canonical sequences with
 * gic and gnc, and hand the record to gjnc. gjnc returns the shared empty list when there are no
 * ids; otherwise it finds or inserts the pooled node, stamping a serial and the ascending flag
 * only when it inserts. Queries then work on the shared sequences: equality compares pointers,
 * while inclusion and subtraction walk the ids or map them.
 */
#include "core/jn_list.h"

#include <algorithm>

#include "core/binary_io.h"
#include "core/id_list_ops.h"
#include "core/intern.h"
#include "core/intern_set.h"
#include "core/list_text.h"
#include "core/text.h"

namespace {

// Hashes the eight bytes of the pointer value, lowest byte first, with the FNV-1a offset basis and
// prime, so two records hash alike exactly when they share a sequence address.
uint64_t fnv1aOfPointer(const void* p) {
    const uint64_t v = reinterpret_cast<uintptr_t>(p);
    uint64_t h = 0xcbf29ce484222325ULL;
    for (int k = 0; k < 8; ++k) {
        h ^= (v >> (8 * k)) & 0xFF;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Both sequences are canonical, so the two pointers stand for the contents.
struct JnHash {
    size_t operator()(const JnList& r) const {
        const uint64_t h1 = fnv1aOfPointer(r.idSeq);
        const uint64_t h2 = fnv1aOfPointer(r.countSeq);
        // Mixes the second hash into the first with a multiply, an add and shifts of h1, so
        // swapping the two pointers gives a different hash.
        return h1 ^ (h2 * 0x9e3779b97f4a7c15ULL + 0x9e3779b9ULL + (h1 << 6) + (h1 >> 2));
    }
};

struct JnEq {
    bool operator()(const JnList& a, const JnList& b) const {
        // Pointer equality is enough because equal contents share one canonical sequence.
        return a.idSeq == b.idSeq && a.countSeq == b.countSeq;
    }
};

using JnPool = ShardedNodeSet<JnList, JnHash, JnEq>;

// A function-local static, so the pool is built on first use and lives until the process ends.
JnPool& theJnPool() {
    static JnPool pool;
    return pool;
}

// True for an empty or one-element vector; any equal or falling neighbour pair gives false, e.g.
// {2, 5, 5} fails at the pair 5, 5.
bool strictlyAscending(const std::vector<uint32_t>& ids) {
    return std::adjacent_find(ids.begin(), ids.end(),
                              [](uint32_t a, uint32_t b) { return a >= b; }) == ids.end();
}

// Per-thread buffers of the constructors, so that interning a list that is
// already pooled allocates nothing.
struct Scratch {
    std::vector<uint32_t> ids;
    std::vector<int32_t> counts;

    // Every call to scratch returns this same per-thread object emptied, so a caller must finish
    // with one batch of ids and counts before asking again.
    Scratch& cleared(size_t capacity) {
        ids.clear();
        counts.clear();
        ids.reserve(capacity);
        counts.reserve(capacity);
        return *this;
    }
    // Returns the empty list when no pair was collected, since gjnc maps an empty id sequence to
    // it.
    const JnList* intern() const { return gjnc(JnList(gic(ids), gnc(counts))); }
};

Scratch& scratch(size_t capacity) {
    thread_local Scratch s;
    return s.cleared(capacity);
}

}  // namespace

// Serials are given once per pooled record, so this order repeats from run to run; the empty list
// has serial 0 and sorts first.
bool JnListBySerial::operator()(const JnList* a, const JnList* b) const { return a->serial < b->serial; }

const JnList* JnList::empty() {
    static const JnList emptyList = [] {
        // Built directly and never passed through the pool, so its serial stays 0 and gjnc can
        // return it for any record without ids.
        JnList r(gic({}), gnc({}));
        r.ascending = true;
        return r;
    }();
    return &emptyList;
}

const JnList* gjnc(JnList record) {
    if (record.idSeq == nullptr || record.idSeq->empty()) return JnList::empty();
    const size_t hash = JnHash{}(record);
    // The lambda runs only when no equal record is pooled; it copies the two pointers and records
    // the new serial and whether the ids rise strictly.
    const auto [node, stored] = theJnPool().findOrInsert(record, hash, [&](uint64_t serial) {
        JnList r(record.idSeq, record.countSeq);
        r.serial = serial;
        r.ascending = strictlyAscending(*record.idSeq);
        return r;
    });
    // Only a newly stored record is noted, and only while cache-family logging is on, so repeated
    // lookups add no log entries.
    if (stored && theCacheFamilies.enabled) {
        theCacheFamilies.note("gjnc", u"j=" + gicKeyText(*record.idSeq) + u" n=" + gncKeyText(*record.countSeq));
    }
    return node;
}

// ---- Constructors ---------------------------------------------------------

const JnList* JnList::fromMap(const JnMap& m) {
    Scratch& s = scratch(m.size());
    for (const auto& [id, n] : m) {
        // Zero counts are dropped, e.g. {5:2, 7:0, 9:1} gives ids {5, 9} and counts {2, 1}.
        if (n == 0) continue;
        s.ids.push_back(id);
        s.counts.push_back(n);
    }
    return s.intern();
}

const JnList* JnList::fromVec(const JnVec& v) {
    Scratch& s = scratch(v.size());
    for (const JnPair& p : v) {
        if (p.count == 0) continue;
        s.ids.push_back(p.id);
        s.counts.push_back(p.count);
    }
    return s.intern();
}

const JnList* JnList::fromVectors(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) {
    // Unlike fromColumns, passes both vectors whole, so zero counts and duplicates stay in the
    // record.
    return gjnc(JnList(gic(ids), gnc(counts)));
}

const JnList* JnList::fromCols(const JnCols& c) { return fromVectors(c.ids, c.counts); }

const JnList* JnList::fromColumns(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts) {
    Scratch& s = scratch(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        s.ids.push_back(ids[i]);
        s.counts.push_back(counts[i]);
    }
    return s.intern();
}

const JnList* JnList::fromCanonical(const std::vector<uint32_t>* ids, const std::vector<int32_t>* counts) {
    // Takes the pointers as they are; the caller must pass sequences already returned by gic and
    // gnc.
    return gjnc(JnList(ids, counts));
}

const JnList* JnList::one(uint32_t id, int32_t count) {
    if (count == 0) return empty();
    Scratch& s = scratch(1);
    s.ids.push_back(id);
    s.counts.push_back(count);
    return s.intern();
}

const JnList* JnList::one(JnPair p) { return one(p.id, p.count); }

const JnList* JnList::two(uint32_t a, int32_t na, uint32_t b, int32_t nb) {
    Scratch& s = scratch(2);
    // Orders the pairs by id; equal ids take the else branch and both pairs are kept.
    if (a < b) {
        s.ids = {a, b};
        s.counts = {na, nb};
    } else {
        s.ids = {b, a};
        s.counts = {nb, na};
    }
    return s.intern();
}

std::vector<const JnList*> JnList::gather(const std::vector<int32_t>& idsTable,
                                          const std::vector<int32_t>& countsTable,
                                          const std::vector<std::vector<uint32_t>>& indexLists) {
    std::vector<const JnList*> out;
    out.reserve(indexLists.size());
    for (const std::vector<uint32_t>& r : indexLists) {
        Scratch& s = scratch(r.size());
        for (uint32_t k : r) s.counts.push_back(countsTable[k]);
        // Ids come from gicGather on the id table, and counts are looked up by the same indices,
        // so position k of both columns comes from r[k].
        out.push_back(gjnc(JnList(gicGather(idsTable, r), gnc(s.counts))));
    }
    return out;
}

JnListSet JnList::plusOneSet(const JnList* list) {
    JnListSet out;
    const std::vector<int32_t>& counts = *list->countSeq;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Scratch is refilled from the original counts on each pass, so each result differs from
        // the input at exactly one position.
        Scratch& s = scratch(counts.size());
        s.counts.assign(counts.begin(), counts.end());
        ++s.counts[i];
        // Ids are shared with the input; the set orders the results by serial.
        out.insert(gjnc(JnList(list->idSeq, gnc(s.counts))));
    }
    return out;
}

// ---- Binary form ----------------------------------------------------------

const JnList* JnList::read(std::istream& in) {
    const std::vector<uint32_t>* ids = readIdSeq(in);
    uint32_t m = 0;
    // Checking the stream before the count means a failed id read never reaches the size
    // comparison with ids.
    if (!in || !binio::readLE(in, m)) return empty();
    if (m != ids->size()) {
        in.setstate(std::ios::failbit);
        return empty();
    }
    Scratch& s = scratch(0);
    // A short stream makes readLEValues fail, and the empty list is returned.
    if (!binio::readLEValues(in, m, s.counts)) return empty();
    return gjnc(JnList(ids, gnc(s.counts)));
}

void JnList::write(std::ostream& out, const JnList* list) {
    writeIdSeq(*list->idSeq, out);
    // Writes the count length again after the ids, so read can check it against n.
    binio::writeLE(out, static_cast<uint32_t>(list->countSeq->size()));
    binio::writeLEValues(out, *list->countSeq);
}

// ---- Queries --------------------------------------------------------------

bool JnList::isEmpty(const JnList* list) { return list->idSeq->empty(); }

int64_t JnList::distinctCount(const JnList* list) { return static_cast<int64_t>(list->idSeq->size()); }

bool JnList::equals(const JnList* a, const JnList* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    // Pooled records are unique per pair of sequences, so this agrees with comparing the handles.
    return a->idSeq == b->idSeq && a->countSeq == b->countSeq;
}

bool JnList::contains(const JnList* a, const JnList* b) {
    if (b == nullptr || b->idSeq == nullptr) return true;
    if (a == nullptr || a->idSeq == nullptr) return false;
    const std::vector<uint32_t>& bIds = *b->idSeq;
    const std::vector<int32_t>& bCounts = *b->countSeq;
    // When both id lists rise strictly, a single forward walk suffices, e.g. a {2,5,9}/{1,3,1} and
    // b {5}/{2}: k stops at 1, 5 matches and 3 >= 2, so true.
    if (a->ascending && b->ascending) {
        const std::vector<uint32_t>& aIds = *a->idSeq;
        const std::vector<int32_t>& aCounts = *a->countSeq;
        size_t k = 0;
        for (size_t l = 0; l < bIds.size(); ++l) {
            while (k < aIds.size() && aIds[k] < bIds[l]) ++k;
            if (k == aIds.size() || aIds[k] != bIds[l] || aCounts[k] < bCounts[l]) return false;
        }
        return true;
    }
    // Otherwise a's ids go into a map; if a holds an id twice, the later count wins.
    const JnMap m = JnMap::fromJnList(a);
    for (size_t l = 0; l < bIds.size(); ++l) {
        const auto it = m.find(bIds[l]);
        if (it == m.end() || it->second < bCounts[l]) return false;
    }
    return true;
}

const JnList* JnList::minus(const JnList* a, const JnList* b) {
    JnMap m = JnMap::fromJnList(a);
    const std::vector<uint32_t>& bIds = *b->idSeq;
    const std::vector<int32_t>& bCounts = *b->countSeq;
    bool available = true;
    // Checks every id of b before changing anything, so the subtraction is all or nothing;
    // operator[] inserts a 0 for ids missing from a, which fromMap later drops.
    for (size_t l = 0; l < bIds.size() && available; ++l) available = m[bIds[l]] >= bCounts[l];
    if (available) {
        for (size_t l = 0; l < bIds.size(); ++l) m[bIds[l]] -= bCounts[l];
    }
    // E.g. a {1:3, 4:1} minus b {1:2} gives {1:1, 4:1}; b {4:2} fails the check and a's content
    // comes back.
    return fromMap(m);
}

WStr JnList::text(const JnList* list) { return listTextU32(*list->idSeq) + listTextI32(*list->countSeq); }

WStr listTextI32(std::span<const int32_t> values) {
    WStr out = u"{ ";
    for (size_t k = 0; k < values.size(); ++k) {
        if (k > 0) out += u", ";
        out += intText(values[k], true, 1);
    }
    out += u" }";
    return out;
}

// ---- Conversions to the editable forms ------------------------------------

JnMap JnMap::fromJnList(const JnList* list) {
    JnMap m;
    const std::vector<uint32_t>& ids = *list->idSeq;
    const std::vector<int32_t>& counts = *list->countSeq;
    // Duplicate ids overwrite, so the map keeps the last count for each id.
    for (size_t i = 0; i < ids.size(); ++i) m[ids[i]] = counts[i];
    return m;
}

// Converts through the columns, so the vector holds every pair in the list's order.
JnVec JnVec::fromJnList(const JnList* list) { return fromColumns(*list->idSeq, *list->countSeq); }

JnCols JnCols::fromJnList(const JnList* list) { return JnCols{*list->idSeq, *list->countSeq}; }

std::vector<JnVec> JnList::toJnVecs(const std::vector<JnMap>& maps) {
    std::vector<JnVec> out;
    out.reserve(maps.size());
    for (const JnMap& m : maps) out.push_back(JnVec::fromJnMap(m));
    return out;
}
