#pragma once
// The DPP memo: for every (base floor state, id list, count vector) ever
// cooked, the beam of best floor profiles reached by laying all those units
// in rows on the base, with what is needed to rebuild the rows (the last row
// of each solution and the solution it extended).
//
// Three levels, each a paged slot pool with dense slot numbers:
//   base   DppBaseSlot  pages of 256, keyed by the base jjk7
//   list   DppListSlot  pages of 16,  keyed by the interned id list's address
//   entry  DppEntry     pages of 4,   keyed by the packed count vector
// Records never move (pages), so a reference to an entry or its vectors stays
// valid while a pool grows; every slot lives until DppMemo::reset.
//
// Threads: outside a cook-pool batch everything runs on the solver's thread.
// In a batch the base level is only read; tail tasks that cook in one base
// slot hold its mutex around every lookup, addition and cook in it.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "solver/k7dpp/k7_table.h"
#include "solver/rows/profile.h"

struct JnList;

// Count i in byte i. A count above 255 is held to 255 (no wrap into the next
// byte); at most eight counts are packed, later ones are ignored.
uint64_t packCounts(std::span<const int32_t> counts);
inline constexpr int32_t kMaxPackedCount = 255;

// Adds an annotation byte (door-zone units + 64 x nose-corner units) to
// position w of a memo key. Each part saturates (door at 63, nose at 3), so a
// sum never carries into the nose bits or the next position.
uint64_t addMemoKeyByte(uint64_t key, int w, uint8_t annotation);

// Names one entry; any part -1 names the shared empty entry.
struct DppRef {
    int32_t base = -1;
    int32_t list = -1;
    int32_t entry = -1;

    bool none() const { return base < 0 || list < 0 || entry < 0; }
    bool operator==(const DppRef&) const = default;
};

// One cooked DPP state.
struct DppEntry {
    int32_t base = -1;  // the jjk7 the rows stand on, as a signed word
    const std::vector<uint32_t>* ids = nullptr;
    uint64_t packedCounts = 0;
    int32_t itemCount = 0;  // 0: not cooked yet
    std::vector<Profile> solutions;
    std::vector<uint64_t> keys;   // memo key per solution
    std::vector<uint64_t> steps;  // DV word of the last row per solution
    std::vector<uint8_t> preds;   // predecessor solution (low nibble), anchor (high nibble in mode 3)
    int16_t lzMin = 30000;
    int32_t lzMinIndex = -1;

    void setHeader(Jjk7 base, const std::vector<uint32_t>* ids, std::span<const int32_t> counts);
    void reset();
    void computeLzMin();
    // The memo key of a solution as bytes, interned (gcc).
    const std::vector<uint8_t>* keyList(size_t index) const;
    struct Decoded {
        uint32_t jCtrSpec = 0;
        const JnList* list = nullptr;
        const std::vector<uint8_t>* key = nullptr;
    };
    Decoded decode(size_t index) const;
    int64_t byteSize() const;
    // The count of position w (byte w of packedCounts).
    int32_t countAt(int w) const { return static_cast<int32_t>((packedCounts >> (8 * w)) & 0xFF); }
};

// A DV (jd, floor orientation, count) as the memo stores it, and back.
uint64_t dvWord(uint32_t jd, uint8_t orient, uint8_t count);
uint32_t dvWordJd(uint64_t w);
uint8_t dvWordOrient(uint64_t w);
uint8_t dvWordCount(uint64_t w);

// Dense slots handed out in order 0, 1, 2, ... and found again by key.
template <class T, size_t PageSize, class Hash = absl::Hash<uint64_t>>
class SlotPool {
public:
    int32_t find(uint64_t key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<int32_t>(it->second);
    }
    // Adds key (absent) to a fresh slot and returns its number.
    uint32_t add(uint64_t key, const char* censusName, const WStr& censusText);
    T& at(uint32_t n) { return pages_[n / PageSize][n % PageSize]; }
    const T& at(uint32_t n) const { return pages_[n / PageSize][n % PageSize]; }
    uint64_t used() const { return used_; }
    // Slots constructed (whole pages), and whether slot n is in use.
    uint64_t capacity() const { return capacity_; }
    bool isLive(uint32_t n) const { return n < live_.size() && live_[n]; }
    // Empties the pool: every slot destroyed, the index emptied (buckets kept).
    void clear();

private:
    std::vector<std::unique_ptr<T[]>> pages_;
    uint64_t used_ = 0;
    uint64_t capacity_ = 0;
    std::vector<bool> live_;
    absl::flat_hash_map<uint64_t, uint32_t, Hash> index_;
    int32_t freeHint_ = -1;
    int32_t liveCount_ = 0;
};

// The list level hashes an id list's address with 64-bit FNV-1a first.
struct AddressHash {
    size_t operator()(uint64_t address) const;
};

class DppListSlot {
public:
    int32_t find(std::span<const int32_t> counts) const { return entries_.find(packCounts(counts)); }
    int32_t findPacked(uint64_t packed) const { return entries_.find(packed); }
    int32_t findOrAdd(std::span<const int32_t> counts);
    // Throws std::out_of_range "phmap at(): lookup non-existent key" when absent.
    DppEntry& at(std::span<const int32_t> counts);
    bool isCooked(std::span<const int32_t> counts) const;
    DppEntry& entry(uint32_t n) { return entries_.at(n); }
    const DppEntry& entry(uint32_t n) const { return entries_.at(n); }
    uint64_t entryCount() const { return entries_.used(); }
    const SlotPool<DppEntry, 4>& entryPool() const { return entries_; }
    void clear() { entries_.clear(); }
    void reset() { clear(); }

private:
    SlotPool<DppEntry, 4> entries_;
};

// The sub-list table of one cook: per subset mask of the list's positions,
// the interned id list of the subset (element 0 null).
using DppSubLists = std::vector<const std::vector<uint32_t>*>;  // per mask; element 0 null

class DppBaseSlot {
public:
    int32_t findList(const std::vector<uint32_t>* ids) const;
    int32_t findOrAddList(const std::vector<uint32_t>* ids);
    DppListSlot& listSlot(uint32_t n) { return lists_.at(n); }
    const DppListSlot& listSlot(uint32_t n) const { return lists_.at(n); }
    // Finds or adds the list slot and cooks the list with the given sub-list
    // table unless cooked; no area check. Used by tail tasks, which hold
    // mutex() around it.
    DppRef cookList(int32_t ownSlot, Jjk7 base, const JnList* list, const DppSubLists* subsets);
    uint64_t listCount() const { return lists_.used(); }
    const SlotPool<DppListSlot, 16, AddressHash>& listPool() const { return lists_; }
    std::mutex& mutex() { return mutex_; }
    void clear() { lists_.clear(); }
    void reset() { clear(); }

private:
    SlotPool<DppListSlot, 16, AddressHash> lists_;
    std::mutex mutex_;
};

class DppMemo {
public:
    // The entry for (base, list), cooked on demand; -1 parts when the base has
    // no solution, the list's area exceeds areaBudget less the base's first
    // solution's area, or the list holds eight or more ids.
    DppRef slotFor(Jjk7 base, const JnList* list, int32_t areaBudget);
    const DppEntry& entry(const DppRef& ref) const;
    size_t solutionCount(const DppRef& ref) const { return entry(ref).solutions.size(); }
    bool isEmpty(const DppRef& ref) const { return ref.none() || entry(ref).solutions.empty(); }
    const Profile& solution(const DppRef& ref, size_t i) const { return entry(ref).solutions[i]; }
    uint64_t step(const DppRef& ref, size_t i) const { return entry(ref).steps[i]; }
    int32_t findOrAddBase(Jjk7 base);
    int32_t findBase(Jjk7 base) const { return bases_.find(base); }
    DppBaseSlot& baseSlot(uint32_t n) { return bases_.at(n); }
    // Without cooking; -1 parts for a base, list or count vector never added.
    DppRef find(Jjk7 base, const JnList* list) const;
    // Empties the D and E tables and destroys every slot.
    void reset();

    // Cooks every state of the list over base in base slot b: subsets by
    // increasing mask, each through its count vectors like an odometer (last
    // position fastest), so every predecessor is cooked before its
    // successors. subsets null: sub-lists are interned here (one thread
    // only). A list of eight or more ids cooks nothing.
    void cookSubsets(DppBaseSlot& b, const std::vector<uint32_t>* ids, std::span<const int32_t> counts, Jjk7 base,
                     const DppSubLists* subsets);

    uint64_t baseCount() const { return bases_.used(); }
    const SlotPool<DppBaseSlot, 256>& basePool() const { return bases_; }

private:
    SlotPool<DppBaseSlot, 256> bases_;
};

extern DppMemo theDppMemo;
