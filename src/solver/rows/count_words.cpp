/*
 * Packs the plain, nose and door counts of one id into a 32-bit word: plain shifted by 16, nose by
 * 8 and door unshifted, each capped. Lists of (id, word) pairs are kept interned. JwList::intern
 * stores each list in one process-wide set under a mutex, ordered by the intern serials of its two
 * sequences, and returns the stored element's address, so the same pair of interned sequences
 * always yields one pointer. JwRequest matches a row's list against its own words by id, and
 * NoseHeightSlots takes demanded heights out of per-id slot lists.
 */
#include "solver/rows/count_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <set>

#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br.h"

namespace {

// Negative values become 0 and anything at or above cap becomes cap, so no part spills into its
// neighbour's bits.
uint32_t capPart(int64_t v, uint32_t cap) {
    if (v <= 0) return 0;
    return v >= cap ? cap : static_cast<uint32_t>(v);
}

// Orders stored lists by the creation serials of their two sequences, so
// that the set's order repeats from run to run.
struct JwListLess {
    // Two lists are equivalent here only when both serials match, so inserting a list made of
    // already stored sequences finds the existing element.
    bool operator()(const JwList& a, const JwList& b) const {
        const uint64_t ia = internSerial(a.ids);
        const uint64_t ib = internSerial(b.ids);
        if (ia != ib) return ia < ib;
        return internSerial(a.words) < internSerial(b.words);
    }
};

struct JwListSet {
    std::mutex mutex;
    std::set<JwList, JwListLess> lists;
};

JwListSet& theJwListSet() {
    static JwListSet* set = new JwListSet();  // lives until process exit
    return *set;
}

}  // namespace

uint32_t CountWord::pack(int64_t p, int64_t n, int64_t d) {
    return capPart(p, kMaxWordPlain) << 16 | capPart(n, kMaxWordNose) << 8 | capPart(d, kMaxWordDoor);
}

// Mirrors minus: door demand is met only from doors, nose demand from nose or door, and plain
// demand from any part. Hence the three tests on the total, on the doors, and on nose plus door.
bool CountWord::covers(uint32_t a, uint32_t b) {
    return total(a) >= total(b) && door(a) >= door(b) && nose(a) + door(a) >= nose(b) + door(b);
}

// Doors are taken exactly, a nose shortfall comes out of doors, and a plain shortfall comes out of
// nose and then doors; pack turns any negative result into 0. Example: a = (0, 2, 1), b = (1, 1,
// 1) gives door 0, nose 1, then the plain shortfall of 1 takes the nose to 0, so the result is (0,
// 0, 0).
uint32_t CountWord::minus(uint32_t a, uint32_t b) {
    int64_t p = plain(a);
    int64_t n = nose(a);
    int64_t d = door(a);
    const int64_t pf = plain(b);
    const int64_t nf = nose(b);
    d -= door(b);
    if (n >= nf) {
        n -= nf;
    } else {
        d -= nf - n;
        n = 0;
    }
    if (pf > p) {
        const int64_t s = pf - p;
        p = 0;
        if (n >= s) {
            n -= s;
        } else {
            d -= s - n;
            n = 0;
        }
    } else {
        p -= pf;
    }
    return pack(p, n, d);
}

JwPair makeCountWord(uint32_t jd, int n, int k) {
    // k is clamped into 0..n, so the word holds n - k plain and k nose, with no doors.
    n = std::clamp(n, 0, kMaxRowCount);
    k = std::clamp(k, 0, n);
    return {jd, CountWord::pack(n - k, k, 0)};
}

std::vector<int32_t> countWordTotals(const std::vector<uint32_t>& words) {
    std::vector<int32_t> out;
    out.reserve(words.size());
    for (uint32_t w : words) out.push_back(static_cast<int32_t>(CountWord::total(w)));
    return out;
}

const std::vector<uint32_t>* internCountWords(const std::vector<uint32_t>& words) { return gic(words); }

void normalizeWordPairs(std::vector<JwPair>& pairs) {
    // The stable sort by id puts equal ids next to each other in input order, so one pass can
    // merge them.
    std::stable_sort(pairs.begin(), pairs.end(), [](const JwPair& a, const JwPair& b) { return a.first < b.first; });
    std::vector<JwPair> out;
    out.reserve(pairs.size());
    for (const JwPair& p : pairs) {
        if (!out.empty() && out.back().first == p.first)
            out.back().second = CountWord::add(out.back().second, p.second);
        else
            out.push_back(p);
    }
    // A pair whose merged total is 0 is dropped.
    std::erase_if(out, [](const JwPair& p) { return CountWord::total(p.second) == 0; });
    pairs = std::move(out);
}

const JwList* JwList::intern(const std::vector<uint32_t>* ids, const std::vector<uint32_t>* words) {
    JwListSet& set = theJwListSet();
    std::lock_guard<std::mutex> lock(set.mutex);
    // std::set nodes do not move when others are inserted, so the returned address stays valid
    // while the set lives.
    return &*set.lists.insert(JwList{ids, words}).first;
}

const JwList* JwList::empty() {
    // Built once on first use; the initialisation of a function-local static is thread-safe.
    static const JwList* list = intern(kEmptyIds, internCountWords({}));
    return list;
}

const JwList* JwList::fromPairs(const std::vector<JwPair>& pairs) {
    std::vector<uint32_t> ids;
    std::vector<uint32_t> words;
    ids.reserve(pairs.size());
    words.reserve(pairs.size());
    for (const JwPair& p : pairs) {
        ids.push_back(p.first);
        words.push_back(p.second);
    }
    // Keeps the pairs' order and duplicates as given. The callers that need ascending, unique ids
    // sort and merge before calling.
    return intern(gic(ids), internCountWords(words));
}

const JwList* JwList::ofPair(const JwPair& p) { return fromPairs({p}); }

const JwList* JwList::ofTwo(const JwPair& a, const JwPair& b) {
    std::vector<JwPair> pairs{a, b};
    normalizeWordPairs(pairs);
    return fromPairs(pairs);
}

const JwList* JwList::fromRowUnits(const std::vector<RowUnit>& units) {
    std::map<uint32_t, std::array<int64_t, 3>> counts;  // plain, nose, door
    for (const RowUnit& u : units) {
        // The map yields ids ascending and unique, so these pairs need no normalizing.
        std::array<int64_t, 3>& c = counts[u.unit.jd];
        // Corner units count as nose, door-zone units as door, and every other kind as plain.
        if (u.kind == kCornerUnit)
            ++c[1];
        else if (u.kind == kDoorZoneUnit)
            ++c[2];
        else
            ++c[0];
    }
    std::vector<JwPair> pairs;
    pairs.reserve(counts.size());
    for (const auto& [jd, c] : counts) pairs.emplace_back(jd, CountWord::pack(c[0], c[1], c[2]));
    return fromPairs(pairs);
}

const JwList* JwList::sum2(const JwList* x, const JwList* y) { return sumOf({x, y}); }

const JwList* JwList::ofStacks(const Br& stacks, int32_t jCtrSpec) {
    const CtrSpec& spec = theCtrSpecMaster.at(jCtrSpec);
    // Each limit is capped at the spec's ly. A block higher than the nose limit is plain, one
    // higher than the door limit is nose, and any other is door.
    const int32_t underNose = std::min<int32_t>(spec.ly, spec.lyNose);
    const int32_t underDoor = std::min<int32_t>(spec.ly, spec.lyDoor);
    std::vector<JwPair> pairs;
    pairs.reserve(stacks.bcs.size());
    for (Bc bc : stacks.bcs) {
        // Null or empty stacks add no pair.
        if (bc == nullptr || bc->empty()) continue;
        int64_t plain = 0, nose = 0, door = 0;
        for (uint32_t jb : *bc) {
            const int32_t h = theBMemo.at(jb).baseHeight;
            if (h > underNose) ++plain;
            else if (h > underDoor) ++nose;
            else ++door;
        }
        // The pair's id is the jdBase of the stack's first block; stacks with the same id are
        // merged by normalizeWordPairs.
        pairs.emplace_back(theBMemo.at((*bc)[0]).jdBase, CountWord::pack(plain, nose, door));
    }
    normalizeWordPairs(pairs);
    return fromPairs(pairs);
}

const JwList* JwList::sumOf(const std::vector<const JwList*>& lists) {
    std::map<uint32_t, uint32_t> sums;
    for (const JwList* list : lists)
        for (size_t i = 0; i < list->size(); ++i) {
            uint32_t& w = sums[(*list->ids)[i]];
            w = CountWord::add(w, (*list->words)[i]);
        }
    // The map gives ascending, unique ids. Unlike normalizeWordPairs, an id whose summed word is 0
    // stays in the list.
    return fromPairs(std::vector<JwPair>(sums.begin(), sums.end()));
}

const JnList* JwList::totals() const {
    return gjnc(JnList(ids, gnc(countWordTotals(*words))));
}

std::pair<const JnList*, const JnList*> JwList::split() const {
    std::vector<uint32_t> middleIds;
    std::vector<int32_t> middleCounts;
    std::vector<uint32_t> doorIds;
    std::vector<int32_t> doorCounts;
    for (size_t i = 0; i < size(); ++i) {
        const uint32_t w = (*words)[i];
        // The middle list holds plain plus nose; an id with nothing on one side is left out of
        // that side's list.
        if (const uint32_t m = CountWord::plain(w) + CountWord::nose(w); m != 0) {
            middleIds.push_back((*ids)[i]);
            middleCounts.push_back(static_cast<int32_t>(m));
        }
        if (const uint32_t d = CountWord::door(w); d != 0) {
            doorIds.push_back((*ids)[i]);
            doorCounts.push_back(static_cast<int32_t>(d));
        }
    }
    return {JnList::fromVectors(middleIds, middleCounts), JnList::fromVectors(doorIds, doorCounts)};
}

bool JwList::coversRequest(const JwList* request) const {
    // Compares words by position, not by id, over the shorter list. The plan must hold at least
    // the request's plain count and at most its door count.
    const size_t n = std::min(words->size(), request->words->size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t plan = (*words)[i];
        const uint32_t req = (*request->words)[i];
        if (CountWord::plain(plan) < CountWord::plain(req) || CountWord::door(plan) > CountWord::door(req))
            return false;
    }
    return true;
}

int JwRequest::indexOf(uint32_t jd) const {
    const auto it = std::lower_bound(ids->begin(), ids->end(), jd);
    if (it != ids->end() && *it == jd) return static_cast<int>(it - ids->begin());
    // Ids built elsewhere may not be ascending.
    const auto any = std::find(ids->begin(), ids->end(), jd);
    return any == ids->end() ? -1 : static_cast<int>(any - ids->begin());
}

// Returns 1 only when every id of the row is in the request and the request's word covers the
// row's. An empty row fits.
uint32_t JwRequest::fits(const JwList* row) const {
    for (size_t i = 0; i < row->size(); ++i) {
        const int k = indexOf((*row->ids)[i]);
        if (k < 0 || !CountWord::covers(words[static_cast<size_t>(k)], (*row->words)[i])) return 0;
    }
    return 1;
}

const JwList* JwRequest::minus(const JwList* row) const {
    std::vector<uint32_t> left = words;
    for (size_t i = 0; i < row->size(); ++i) {
        const int k = indexOf((*row->ids)[i]);
        // Ids of the row that are absent from the request are skipped; the result keeps the
        // request's ids.
        if (k < 0) continue;
        uint32_t& w = left[static_cast<size_t>(k)];
        w = CountWord::minus(w, (*row->words)[i]);
    }
    return JwList::intern(ids, internCountWords(left));
}

std::pair<std::vector<int16_t>, bool> takeHeights(const std::vector<int16_t>& slots,
                                                  const std::vector<int16_t>& demanded) {
    if (slots.size() < demanded.size()) return {{}, false};
    // Quick rejection: each slot must be at least as high as the demanded height at the same
    // position.
    for (size_t i = 0; i < demanded.size(); ++i)
        if (slots[i] < demanded[i]) return {{}, false};
    std::vector<int16_t> left = slots;
    for (int16_t q : demanded) {
        size_t j = left.size();
        while (j > 0 && left[j - 1] < q) --j;
        if (j == 0) return {{}, false};
        const auto it = left.begin() + static_cast<std::ptrdiff_t>(j - 1);
        left.erase(it);
    }
    return {std::move(left), true};
}

NoseHeightSlots NoseHeightSlots::take(const NoseHeightSlots& slots,
                                      const std::map<uint32_t, std::vector<int16_t>>& demand) {
    NoseHeightSlots failed;
    // A missing list satisfies only an empty demand. Every failure returns a default-constructed
    // record.
    if (slots.list == nullptr) return demand.empty() ? slots : failed;
    const std::vector<uint32_t>& ids = *JnList::ids(slots.list);
    std::vector<std::vector<int16_t>> left = slots.heights;
    // Resized so that an id without recorded heights has an empty slot list and fails any demand
    // on it.
    left.resize(ids.size());
    for (const auto& [id, heights] : demand) {
        const auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end()) return failed;
        const size_t k = static_cast<size_t>(it - ids.begin());
        auto [rest, ok] = takeHeights(left[k], heights);
        if (!ok) return failed;
        left[k] = std::move(rest);
    }
    NoseHeightSlots out;
    std::vector<uint32_t> outIds;
    std::vector<int32_t> outCounts;
    for (size_t k = 0; k < ids.size(); ++k) {
        // Ids left with no slots are dropped, so the counts in the returned list are all positive.
        if (left[k].empty()) continue;
        outIds.push_back(ids[k]);
        outCounts.push_back(static_cast<int32_t>(left[k].size()));
        out.heights.push_back(std::move(left[k]));
    }
    out.list = JnList::fromVectors(outIds, outCounts);
    out.status = 1;
    return out;
}
