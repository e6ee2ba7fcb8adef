#pragma once
// Count words and JwLists of the row planner.
//
// The floor of a container has three kinds of positions: plain positions in
// the middle, positions against the corner castings at the nose, and
// positions in the door zone. A unit taller than the room under the castings
// may only take a plain position; one that does not pass the door height a
// plain or a nose position; any other unit any position. A count word packs
// the three counts of one D:
//
//   bits 16-31  plain   request: units that may only stand plain
//                       row:     units in plain positions
//   bits  8-15  nose    request: units that may stand plain or at the nose
//                       row:     units against a corner casting
//   bits  0-7   door    request: units that may stand anywhere
//                       row:     units in the door zone
//
// Counts never wrap into a neighbouring part: the plain and nose parts are
// held to 255 and the door part to 63 (the most the annotation of a row
// holds), and a subtraction stops at 0.
//
// A JwList is an interned list of jds with one count word each; equal
// contents give the same address. The interning sets are never emptied, so an
// address stays valid for the life of the process.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "solver/rows/dv_row.h"

struct JnList;
struct Br;

inline constexpr uint32_t kMaxWordPlain = 255;
inline constexpr uint32_t kMaxWordNose = 255;
inline constexpr uint32_t kMaxWordDoor = 63;

// One jd with its count word.
using JwPair = std::pair<uint32_t, uint32_t>;

struct CountWord {
    static constexpr uint32_t plain(uint32_t w) { return w >> 16; }
    static constexpr uint32_t nose(uint32_t w) { return (w >> 8) & 0xFF; }
    static constexpr uint32_t door(uint32_t w) { return w & 0xFF; }
    static constexpr uint32_t total(uint32_t w) { return plain(w) + nose(w) + door(w); }

    // The word of the three counts, each held to its cap (negative counts
    // give 0).
    static uint32_t pack(int64_t plain, int64_t nose, int64_t door);
    // Part by part, each held to its cap.
    static uint32_t add(uint32_t a, uint32_t b) {
        return pack(int64_t{plain(a)} + plain(b), int64_t{nose(a)} + nose(b), int64_t{door(a)} + door(b));
    }
    // total(a) >= total(b), door(a) >= door(b) and nose(a) + door(a) >=
    // nose(b) + door(b).
    static bool covers(uint32_t a, uint32_t b);
    // The request word a less the row word b: door positions take door units;
    // nose positions nose units, a shortfall door units; plain positions
    // plain units, a shortfall nose units and then door units. Callers test
    // covers first; a part that would go below 0 stops at 0.
    static uint32_t minus(uint32_t a, uint32_t b);
};

// (jd, ((n - k) << 16) | (k << 8)): a row of n units of which k stand against
// a casting; no door part. n is held to 255, k to 0..n.
JwPair makeCountWord(uint32_t jd, int n, int k);

std::vector<int32_t> countWordTotals(const std::vector<uint32_t>& words);

// The stable address of the list of words (a canonical copy).
const std::vector<uint32_t>* internCountWords(const std::vector<uint32_t>& words);

// Sorts by jd, adds the words of equal jds and drops pairs whose total is 0.
void normalizeWordPairs(std::vector<JwPair>& pairs);

struct JwList {
    const std::vector<uint32_t>* ids = nullptr;    // canonical (gic)
    const std::vector<uint32_t>* words = nullptr;  // canonical, one per id

    // The one stored list of these two canonical sequences.
    static const JwList* intern(const std::vector<uint32_t>* ids, const std::vector<uint32_t>* words);
    // The list without ids.
    static const JwList* empty();
    // The pairs in their order, interned (callers sort and merge first).
    static const JwList* fromPairs(const std::vector<JwPair>& pairs);
    static const JwList* ofPair(const JwPair& p);
    // Both pairs normalised (normalizeWordPairs), then interned.
    static const JwList* ofTwo(const JwPair& a, const JwPair& b);
    // Per jd, units of kind plain into the plain part, corner units into the
    // nose part and door-zone units into the door part; jds ascending.
    static const JwList* fromRowUnits(const std::vector<RowUnit>& units);
    // The union of the ids, ascending, each word the sum over the inputs.
    static const JwList* sum2(const JwList* x, const JwList* y);
    static const JwList* sumOf(const std::vector<const JwList*>& lists);
    // The request of a candidate's stack groups: per group (bc) the jd of
    // its first block and the word of its blocks by base height in the
    // container type: above the room under the corner castings plain, else above the
    // door opening nose, else door; then normalised and interned. Empty
    // groups add nothing.
    static const JwList* ofStacks(const Br& stacks, int32_t jCtrSpec);

    size_t size() const { return ids->size(); }
    // The ids with the word totals as counts.
    const JnList* totals() const;
    // (jd, plain + nose) where that is not 0, and (jd, door) where that is
    // not 0, each in id order.
    std::pair<const JnList*, const JnList*> split() const;
    // This list stands for a plan; true when, id by id, the plan's plain
    // part is at least the request's and its door part at most the
    // request's (true for a list without words).
    bool coversRequest(const JwList* request) const;
};

// An editable request: the ids of a JwList with a private copy of its words.
struct JwRequest {
    const std::vector<uint32_t>* ids = nullptr;
    std::vector<uint32_t> words;

    explicit JwRequest(const JwList* list) : ids(list->ids), words(*list->words) {}

    // Low byte 1 when every jd of the row is an id of the request whose
    // word covers the row's word, else 0.
    uint32_t fits(const JwList* row) const;
    // The request's ids with the row's words taken off (CountWord::minus);
    // jds the row does not use keep their words, and jds whose word becomes
    // 0 stay. A jd of the row that the request lacks is left out.
    const JwList* minus(const JwList* row) const;

private:
    // The index of jd in ids, or -1.
    int indexOf(uint32_t jd) const;
};

// The height capacity of the nose positions of a cooked floor: per id its
// number of slots (list) and the slot heights (heights, one list per id of
// the list, in the order the floor was read); status 1 when valid.
struct NoseHeightSlots {
    const JnList* list = nullptr;
    std::vector<std::vector<int16_t>> heights;
    uint8_t status = 0;

    // The slots left after every demanded height has taken one; status 0
    // (nothing else set) when some height cannot be served.
    static NoseHeightSlots take(const NoseHeightSlots& slots,
                                const std::map<uint32_t, std::vector<int16_t>>& demand);
};

// The slot heights left after each demanded height has taken the smallest
// sufficient slot (scanning from the back), and whether all were served.
// Fails at once when there are fewer slots than demands or a slot is lower
// than the demand at its own position.
std::pair<std::vector<int16_t>, bool> takeHeights(const std::vector<int16_t>& slots,
                                                  const std::vector<int16_t>& demanded);
