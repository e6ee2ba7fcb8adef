#pragma once
// theBMemo interns block types: each distinct base stack (jep) is stored
// once, as a cooked B, under a dense id jb that blocks of a load, candidate
// lists and searches carry. jb 0 is the block without base after a reset;
// interning a B without base answers 0 and stores nothing. Records live in
// pages of 4096 and never change until the next reset.
//
// Beside the blocks the memo keeps the core-stack lists of the candidate
// search, keyed by (container specification, article, unit count). No lock.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <map>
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

    // The block of one whole unit of article je.
    uint32_t internUnit(int32_t je);
    // The sum of B::enul over the blocks.
    JnMap enulOf(const std::vector<uint32_t>& jbs) const;

    // Estimate for the memory report: 8 x (5 x records + pages + index
    // buckets + 4 x core-stack entries + core-stack capacity), 8 per index
    // entry, 40 per stored core-stack block, and 40 per slot of every block.
    int32_t memBytes() const;

private:
    PagedRecords<B> records_;
    absl::flat_hash_map<uint32_t, uint32_t> jepIndex_;
    // Every field of the key is kept whole, so no two keys share an entry.
    absl::flat_hash_map<std::tuple<uint32_t, uint32_t, int32_t>, std::vector<B>> coreStacks_;
};

extern BMemo theBMemo;

// The memory estimates of the block-sequence memos.
int32_t bseqMemBytes(const std::vector<std::map<uint16_t, std::set<uint32_t>>>& memo);
int32_t idSetMemBytes(const std::set<uint32_t>& set);
int32_t bseqBeamValueMemBytes(const std::vector<std::set<uint32_t>>& value);
