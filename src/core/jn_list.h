#pragma once
// Interned id lists. A JnList is an immutable list of ids with a count for
// each id; equal lists share one pooled record, so users hold a const pointer
// (the handle) and compare and hash lists by it. The ids are a canonical gic
// sequence and the counts a canonical gnc sequence of the same length. Lists
// built from a JnMap have strictly ascending ids and no zero count; the other
// constructors keep order, duplicates and zero counts as given. Handles stay
// valid, with their contents, until the process ends, and every operation is
// safe from several threads at once.
#include <cstdint>
#include <istream>
#include <ostream>
#include <set>
#include <span>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"

struct JnList;

// Orders handles by creation serial: a repeatable order (addresses are not).
struct JnListBySerial {
    bool operator()(const JnList* a, const JnList* b) const;
};
using JnListSet = std::set<const JnList*, JnListBySerial>;

struct JnList {
    const std::vector<uint32_t>* idSeq;
    const std::vector<int32_t>* countSeq;
    // Creation order in the pool (1, 2, ...); 0 for the empty list and for a
    // record that is not pooled.
    uint64_t serial = 0;
    // The ids rise strictly; known for pooled records, false otherwise.
    bool ascending = false;

    JnList(const std::vector<uint32_t>* idPtr, const std::vector<int32_t>* countPtr)
        : idSeq(idPtr), countSeq(countPtr) {}

    // The one shared list without pairs.
    static const JnList* empty();

    // Constructors: each returns a pooled handle, or the empty list when no
    // pair is collected.
    static const JnList* fromMap(const JnMap& m);  // ascending, zero counts left out
    static const JnList* fromVec(const JnVec& v);  // in order, zero counts left out
    static const JnList* fromVectors(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts);
    static const JnList* fromCols(const JnCols& c);
    // The pairs (ids[i], counts[i]) for every i whose count is not 0.
    static const JnList* fromColumns(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts);
    static const JnList* fromCanonical(const std::vector<uint32_t>* ids, const std::vector<int32_t>* counts);
    static const JnList* one(uint32_t id, int32_t count);  // a count of 0 gives the empty list
    static const JnList* one(JnPair p);
    // Both pairs, the smaller id first; zero counts and equal ids are kept.
    static const JnList* two(uint32_t a, int32_t na, uint32_t b, int32_t nb);
    // For each index list r, the list (idsTable[r[k]], countsTable[r[k]]).
    static std::vector<const JnList*> gather(const std::vector<int32_t>& idsTable,
                                             const std::vector<int32_t>& countsTable,
                                             const std::vector<std::vector<uint32_t>>& indexLists);
    // For each position, the list with that count raised by one.
    static JnListSet plusOneSet(const JnList* list);

    // Binary form: n (uint32), n ids (uint32), m (uint32), m counts (int32),
    // little-endian. read refuses m != n and counts larger than the stream
    // holds: it then leaves the stream failed and returns the empty list.
    static const JnList* read(std::istream& in);
    static void write(std::ostream& out, const JnList* list);

    // Queries. A null handle is accepted only where said.
    static bool isEmpty(const JnList* list);
    static int64_t distinctCount(const JnList* list);
    static const std::vector<uint32_t>* ids(const JnList* list) { return list->idSeq; }
    static const std::vector<int32_t>* counts(const JnList* list) { return list->countSeq; }
    // Same handle (also both null); false when just one is null.
    static bool equals(const JnList* a, const JnList* b);
    // Multiset inclusion of b in a: a null b is contained in anything, a null
    // a contains nothing else.
    static bool contains(const JnList* a, const JnList* b);
    static bool isWithin(const JnList* b, const JnList* a) { return contains(a, b); }
    // a - b when a holds every count of b; otherwise a's content (ascending,
    // without zero counts).
    static const JnList* minus(const JnList* a, const JnList* b);
    // «{ 1, 2 }{ 3, 4 }»: the list text of the ids, then of the counts.
    static WStr text(const JnList* list);

    static std::vector<JnVec> toJnVecs(const std::vector<JnMap>& maps);
};

// The pooled record equal to the given one, whose two sequences must already
// be canonical; a record without ids gives the empty list.
const JnList* gjnc(JnList record);

// «{ 3, 1 }»: each value grouped in threes, ", " between them; «{  }» when empty.
WStr listTextI32(std::span<const int32_t> values);
