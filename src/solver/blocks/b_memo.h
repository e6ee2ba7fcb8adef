#pragma once
// theBMemo interns block types: each distinct base stack (jep) is stored
// once, as a cooked B, under a dense id jb that blocks of a load, candidate
// lists and searches carry. jb 0 is the block without base after a reset;
// interning a B without base answers 0 and stores nothing. Records live in
// pages of 4096 and never change until the next reset.
//
// Beside the blocks the memo keeps the unit-addition transitions (B::addUnit)
// and the core-stack lists of the candidate search, keyed by (container
// specification, article, unit count). No lock.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "core/id_count.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/paged_records.h"

class BMemo {
public:
    uint32_t intern(const B& b);
    const B& at(uint32_t jb) const { return records_[jb]; }
    uint32_t size() const { return static_cast<uint32_t>(records_.count()); }
    uint64_t capacity() const { return records_.capacity(); }

    // Releases everything, reserves 100,000 blocks (25 pages) and stores the
    // blank block as jb 0.
    void reset();
    void reserve(uint64_t n) { records_.reserve(n); }
    void addPage() { records_.addPage(); }

    // Core stacks: the first list stored under a key is kept.
    void storeCoreStacks(uint32_t jCtrSpec, uint32_t je, int32_t nul, const std::vector<B>& list);
    // Copies the stored list into `out` (untouched when absent).
    bool findCoreStacks(uint32_t jCtrSpec, uint32_t je, int32_t nul, std::vector<B>& out) const;

    // Unit-addition transitions: (jep before, iv, jue, q1up) -> jep after,
    // -1 when nothing could be added. The first entry of a key stays.
    std::optional<int32_t> findTransition(uint32_t jep, uint8_t iv, uint32_t jue, uint8_t q1up) const;
    void addTransition(uint32_t jep, uint8_t iv, uint32_t jue, uint8_t q1up, int32_t jepAfter);
    size_t transitionCount() const { return transitions_.size(); }
    // Forgets every transition (the reset does it too); the blocks stay.
    void clearTransitions() { transitions_.clear(); }
    // The key: jep in bits 32-63, jue in 9-31, iv in 1-8, q1up (set or not)
    // in bit 0. Every field is kept whole (a jue stays below 4096), so no
    // two additions share a key.
    static uint64_t transitionKey(uint32_t jep, uint8_t iv, uint32_t jue, uint8_t q1up);

    // The block of one whole unit of article je.
    uint32_t internUnit(int32_t je);
    // The block of n units of article je (B::fromE); n <= 1 gives one unit.
    uint32_t internUnits(int32_t je, int32_t n);
    // countA units of jeA, then countB default units of jeB added one by one
    // on slot 0, every intermediate block interned; countA <= 0 gives the
    // block of countB units of jeB.
    uint32_t internTwoArticles(int32_t jeA, int32_t jeB, int32_t countA, int32_t countB);
    // The sum of B::enul over the blocks.
    JnMap enulOf(const std::vector<uint32_t>& jbs) const;

    // Estimate for the memory report: 8 x (5 x records + pages + index
    // buckets + transition capacity + 4 x core-stack entries + core-stack
    // capacity), 8 per index entry, 12 per transition, 40 per stored
    // core-stack block, and 40 per slot of every block.
    int32_t memBytes() const;

private:
    PagedRecords<B> records_;
    absl::flat_hash_map<uint32_t, uint32_t> jepIndex_;
    absl::flat_hash_map<uint64_t, int32_t> transitions_;
    // Every field of the key is kept whole, so no two keys share an entry.
    absl::flat_hash_map<std::tuple<uint32_t, uint32_t, int32_t>, std::vector<B>> coreStacks_;
};

extern BMemo theBMemo;

// The memory estimates of the block-sequence memos.
int32_t bseqMemBytes(const std::vector<std::map<uint16_t, std::set<uint32_t>>>& memo);
int32_t idSetMemBytes(const std::set<uint32_t>& set);
int32_t bseqBeamValueMemBytes(const std::vector<std::set<uint32_t>>& value);
