#pragma once
// Editable forms of an id list with counts, and their arithmetic: JnMap (id to
// count, ascending), JnVec (pairs in any order), JnCols (two parallel
// columns) and the dense count table indexed by id. The interned, immutable
// form is JnList (core/jn_list.h). Counts are int32; sums of counts are not
// checked for overflow.
#include <cstdint>
#include <map>
#include <vector>

#include "core/wstr.h"

struct JnList;
struct JnVec;
struct JnCols;
struct JnMap;

struct JnPair {
    uint32_t id;
    int32_t count;
    bool operator==(const JnPair&) const = default;
};

// Element i is the count (or a per-id factor) of id i; the caller sizes it to
// cover every id an operation touches.
using CountTable = std::vector<int32_t>;
// Maps of counts under an int32 key, ascending by key.
using JnKeyedMaps = std::map<int32_t, JnMap>;

struct JnMap : std::map<uint32_t, int32_t> {
    using std::map<uint32_t, int32_t>::map;

    // Conversions. fromJnList and fromJnCols assign, so a later duplicate id
    // replaces the count; fromJnVec adds up the counts of a repeated id.
    static JnMap fromJnList(const JnList* list);
    static JnMap fromJnVec(const JnVec& v);
    static JnMap fromJnCols(const JnCols& c);

    // In place. Absent ids start at 0; entries that reach 0 stay.
    static void add(JnMap& m, const JnMap& b);
    static void addVec(JnMap& m, const JnVec& v);
    static int32_t& addPair(JnMap& m, JnPair p);
    static void setPair(JnMap& m, JnPair p);  // a count of 0 erases the id
    static void subtractMap(JnMap& m, const JnMap& b);
    static void subtractVec(JnMap& m, const JnVec& v);
    static void dropZeros(JnMap& m);

    // Copying forms.
    static JnMap fromJnMaps(const JnMap& a, const JnMap& b);
    static JnMap difference(const JnMap& a, const JnMap& b);
    static JnMap plusPair(const JnMap& a, JnPair p);

    static bool allZero(const JnMap& m);
    // Every entry (id, n) of b has at least n in m (0 when absent).
    static bool covers(const JnMap& m, const JnMap& b);
    // The count of the largest id; m must not be empty.
    static int32_t lastCount(const JnMap& m);

    // Per-id factors: n * t[id], and n / t[id] truncated toward zero (t[id] != 0).
    static JnMap scaled(const JnMap& m, const CountTable& t);
    static JnMap divided(const JnMap& m, const CountTable& t);
    static std::vector<JnMap> scaledAll(const std::vector<JnMap>& maps, const CountTable& t);
    static std::vector<JnMap> dividedAll(const std::vector<JnMap>& maps, const CountTable& t);
    static JnKeyedMaps scaledByKey(const JnKeyedMaps& keyed, const CountTable& t);
    static void addByKey(JnKeyedMaps& keyed, const JnKeyedMaps& other);
    static JnKeyedMaps sumByKey(const JnKeyedMaps& a, const JnKeyedMaps& b);

    static WStr text(const JnMap& m);
};

struct JnVec : std::vector<JnPair> {
    using std::vector<JnPair>::vector;

    static JnVec fromJnMap(const JnMap& m);  // ascending, zero counts included
    static JnVec fromJnList(const JnList* list);
    static JnVec fromColumns(const std::vector<uint32_t>& ids, const std::vector<int32_t>& counts);

    static void keepPositive(JnVec& v);
    // Sorts by id, merges equal ids by adding their counts and drops pairs
    // whose own count is 0 (a merged pair that sums to 0 stays).
    static void normalize(JnVec& v);
    // The count of the first pair with that id; the id must be present.
    static int32_t& find(JnVec& v, uint32_t id);

    static std::vector<uint32_t> idsOf(const JnVec& v);
    static std::vector<uint32_t> nonZeroIds(const JnVec& v);
    static std::vector<int32_t> countsOf(const JnVec& v);
    static int64_t total(const JnVec& v);
    static bool allZero(const JnVec& v);
    static bool allZeroAll(const std::vector<JnVec>& vs);
    static std::vector<JnVec> dropAllZero(const std::vector<JnVec>& vs);
    static JnVec scaled(const JnVec& v, const CountTable& t);
    // Appends the pairs at the given positions to the two columns.
    static void selectInto(const JnVec& v, const std::vector<uint32_t>& indexes,
                           std::vector<uint32_t>& ids, std::vector<int32_t>& counts);
    // «3,2 7, »: id, comma, count (a zero count prints as nothing), blank.
    static WStr text(const JnVec& v);
};

struct JnCols {
    std::vector<uint32_t> ids;
    std::vector<int32_t> counts;

    static JnCols fromJnMap(const JnMap& m);  // entries with a count other than 0
    static JnCols fromJnList(const JnList* list);
    // Removes the positions whose count is 0; false (and no change) when there are none.
    static bool compact(JnCols& c);
    static bool countsSumZero(const JnCols& c);
};

CountTable countTableFilled(uint32_t size, int32_t value);
CountTable countTablePlusMap(const CountTable& t, const JnMap& m);
CountTable countTableMinusMap(const CountTable& t, const JnMap& m);
// t[id] - n, but never below 0.
CountTable countTableMinusMapClamped(const CountTable& t, const JnMap& m);
void countTableAddMap(CountTable& t, const JnMap& m);
void countTableSubtractMap(CountTable& t, const JnMap& m);
// Ignores a pair whose id is 0xFFFFFFFF (no id).
void countTableAddPair(CountTable& t, JnPair p);
int64_t countTableSumOver(const std::vector<uint32_t>& ids, const CountTable& t);
int64_t countTableTotal(const CountTable& t);
