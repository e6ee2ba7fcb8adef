/*
 * Interns block types by their base stack (jep): intern gives each distinct jep a dense id in a
 * paged record store, and the jep index makes a repeat jep answer its stored id. Two
 * first-entry-wins caches sit beside the records: unit-addition transitions under a packed 64-bit
 * key, and core-stack lists under a (spec, article, count) tuple. Each cache notes its first
 * insert of a key to the cache census. internTwoArticles builds blocks step by step through
 * intern, so every intermediate block is stored too. The memory estimates add fixed per-entry
 * costs in 64 bits and clamp the total to INT32_MAX.
 */
#include "solver/blocks/b_memo.h"

#include <algorithm>

#include "core/intern.h"
#include "core/text.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/ue_master.h"

BMemo theBMemo;

namespace {

// Formats an id or count for census notes, passing it to intText64 as a signed 64-bit value.
WStr num(uint64_t v) { return intText64(static_cast<int64_t>(v), false, 1); }

// Slots are estimated at a flat 40 bytes each, so a block with 3 slots counts 120.
int64_t slotBytes(const B& b) { return 40 * static_cast<int64_t>(b.slots.size()); }

}  // namespace

// A repeated jep returns its first id even if b differs in other fields, so the first B stored for
// a jep is the one at() reads back from then on.
uint32_t BMemo::intern(const B& b) {
    if (!b.hasBase()) return 0;
    if (auto it = jepIndex_.find(b.jep); it != jepIndex_.end()) return it->second;
    // append's result becomes the id, and the index entry is added only after the record is
    // stored.
    const auto jb = static_cast<uint32_t>(records_.append(b));
    jepIndex_.emplace(b.jep, jb);
    // The census sees only new entries; a repeated jep returned above.
    if (theCacheFamilies.enabled) theCacheFamilies.note("theBMemo", u"jep=" + num(b.jep) + u" jb=" + num(jb));
    return jb;
}

// The steps run in this order so that the blank block lands first in the emptied store, and the
// caches are emptied with it.
void BMemo::reset() {
    records_.clear();
    records_.reserve(100000);
    // Stored first so it takes jb 0, the id intern answers for every block without base.
    records_.append(B());
    jepIndex_.clear();
    transitions_.clear();
    coreStacks_.clear();
}

void BMemo::storeCoreStacks(uint32_t jCtrSpec, uint32_t je, int32_t nul, const std::vector<B>& list) {
    // try_emplace copies list only for a new key; for a known key the new list is dropped and no
    // census note is made.
    const auto [it, inserted] = coreStacks_.try_emplace({jCtrSpec, je, nul}, list);
    if (inserted && theCacheFamilies.enabled)
        theCacheFamilies.note("theBMemo.coreStacks", u"jCtrSpec=" + num(jCtrSpec) + u" je=" + num(je) + u" nul=" +
                                                         num(static_cast<uint32_t>(nul)));
}

bool BMemo::findCoreStacks(uint32_t jCtrSpec, uint32_t je, int32_t nul, std::vector<B>& out) const {
    const auto it = coreStacks_.find({jCtrSpec, je, nul});
    if (it == coreStacks_.end()) return false;
    // Assignment is skipped when out is the stored vector itself.
    if (&it->second != &out) out = it->second;
    return true;
}

uint64_t BMemo::transitionKey(uint32_t jep, uint8_t iv, uint32_t jue, uint8_t q1up) {
    // Example: jep 5, iv 3, jue 10, q1up 2 gives 5<<32 | 10<<9 | 3<<1 | 1 = 21474836480 + 5120 + 6
    // + 1 = 21474841607.
    return uint64_t{jep} << 32 | uint64_t{jue & 0x7FFFFFu} << 9 | uint64_t{iv} << 1 | uint64_t{q1up != 0};
}

std::optional<int32_t> BMemo::findTransition(uint32_t jep, uint8_t iv, uint32_t jue, uint8_t q1up) const {
    const auto it = transitions_.find(transitionKey(jep, iv, jue, q1up));
    // An absent key gives nullopt, which is distinct from a stored -1.
    if (it == transitions_.end()) return std::nullopt;
    return it->second;
}

void BMemo::addTransition(uint32_t jep, uint8_t iv, uint32_t jue, uint8_t q1up, int32_t jepAfter) {
    // An existing key keeps its value, so a later jepAfter for the same addition is ignored.
    const auto [it, inserted] = transitions_.try_emplace(transitionKey(jep, iv, jue, q1up), jepAfter);
    if (inserted && theCacheFamilies.enabled)
        theCacheFamilies.note("theBMemo.addTransition", u"jep=" + num(jep) + u" iv=" + num(iv) + u" jue=" + num(jue) +
                                                            u" q1up=" + num(q1up) + u" jepAfter=" +
                                                            num(static_cast<uint32_t>(jepAfter)));
}

uint32_t BMemo::internUnit(int32_t je) { return intern(B::fromE(je)); }

uint32_t BMemo::internUnits(int32_t je, int32_t n) { return intern(B::fromE(je, n)); }

// Example: countA 2, countB 3 interns the block of 2 jeA units, then three times copies the
// current block, adds one jeB unit on slot 0 and interns the result, returning the last id.
uint32_t BMemo::internTwoArticles(int32_t jeA, int32_t jeB, int32_t countA, int32_t countB) {
    if (countA <= 0) return internUnits(jeB, countB);
    uint32_t jb = internUnits(jeA, countA);
    // The unit is chosen once, so every added jeB unit is the same default unit.
    const auto jue = static_cast<uint32_t>(gDefaultJue(jeB));
    for (int32_t i = 0; i < countB; ++i) {
        // A copy, because at() returns a reference into the stored records.
        B b = at(jb);
        B::addUnit(b, 0, jue, 0);
        jb = intern(b);
    }
    return jb;
}

// Counts for the same article add up across blocks: blocks with {7:2} and {7:1, 9:4} give {7:3,
// 9:4}.
JnMap BMemo::enulOf(const std::vector<uint32_t>& jbs) const {
    JnMap out;
    for (uint32_t jb : jbs)
        for (const auto& [je, n] : B::enul(at(jb))) out[je] += n;
    return out;
}

// Example: 3 records of 2 slots, 1 page, 8 index buckets holding 2 entries and nothing else give 8
// x (15 + 1 + 8) = 192, plus 16 for the entries, plus 3 x 80 = 240 for slots, 448 in all.
int32_t BMemo::memBytes() const {
    int64_t bytes = 8 * (5 * static_cast<int64_t>(records_.count()) + static_cast<int64_t>(records_.pageCount()) +
                         static_cast<int64_t>(jepIndex_.bucket_count()) +
                         static_cast<int64_t>(transitions_.capacity()) +
                         4 * static_cast<int64_t>(coreStacks_.size()) + static_cast<int64_t>(coreStacks_.capacity()));
    bytes += 8 * static_cast<int64_t>(jepIndex_.size());
    bytes += 12 * static_cast<int64_t>(transitions_.size());
    for (const auto& [key, list] : coreStacks_)
        for (const B& b : list) bytes += 40 + slotBytes(b);
    // Every record counts, the blank block at jb 0 included.
    for (uint64_t i = 0; i < records_.count(); ++i) bytes += slotBytes(records_[i]);
    // Counted in 64 bits; a figure past the 32-bit range is held at its top, never wrapped negative.
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

// 26 bytes per map key plus 12 per id in its set; one map with keys holding 3 and 1 ids gives 52 +
// 48 = 100.
int32_t bseqMemBytes(const std::vector<std::map<uint16_t, std::set<uint32_t>>>& memo) {
    int64_t bytes = 0;
    for (const auto& map : memo)
        for (const auto& [key, ids] : map) bytes += 26 + 12 * static_cast<int64_t>(ids.size());
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

// 24 bytes for the set itself plus 12 per id; 5 ids give 84.
int32_t idSetMemBytes(const std::set<uint32_t>& set) {
    const int64_t bytes = 24 + 12 * static_cast<int64_t>(set.size());
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

// 40 bytes for the vector plus each set's idSetMemBytes; each part is already clamped, and the
// total is clamped again.
int32_t bseqBeamValueMemBytes(const std::vector<std::set<uint32_t>>& value) {
    int64_t bytes = 40;
    for (const auto& set : value) bytes += idSetMemBytes(set);
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}
