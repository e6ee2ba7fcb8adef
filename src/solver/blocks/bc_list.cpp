/*
 * Stores each distinct block-id list once in a sharded pool and hands out the address of the
 * stored vector as the Bc handle. gbc hashes the list, and the pool either finds an equal node or
 * builds one from the serial it supplies. The vector is the first member of BcNode, so bcSerial
 * can turn a handle back into its node. gbcOf sorts by bcOrder first, so the same blocks in any
 * order share one Bc. Order keys come from theBMemo. The empty list is a constant outside the
 * pool, and gStored counts insertions for bcPoolSize.
 */
#include "solver/blocks/bc_list.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "core/intern.h"
#include "core/intern_set.h"
#include "solver/blocks/b_memo.h"

namespace {

constexpr uint64_t kMul = 0xC6A4A7935BD1E995ULL;

// Mixes the ids one after another into a running value seeded with the length; the empty list
// hashes to 0, matching gEmptyBc.
uint64_t bcHash(const std::vector<uint32_t>& ids) {
    uint64_t h = ids.size();
    for (uint32_t id : ids) {
        uint64_t k = uint64_t{id} * kMul;
        k ^= k >> 47;
        k *= kMul;
        h ^= k;
        h *= kMul;
        h += 0xE6546B64;
    }
    return h;
}

// A stored list and its serial; the list comes first, so that the address
// handed out is also the node's.
struct BcNode {
    std::vector<uint32_t> ids;
    uint64_t serial;
    size_t hash;
};
// Standard layout with ids as the first member is what lets bcSerial cast a vector pointer to its
// node.
static_assert(std::is_standard_layout_v<BcNode>);

// is_transparent lets the pool look up a plain vector without building a node; both overloads
// agree because gbc stores the same bcHash value.
struct BcNodeHash {
    using is_transparent = void;
    size_t operator()(const BcNode& n) const { return n.hash; }
    size_t operator()(const std::vector<uint32_t>& ids) const { return bcHash(ids); }
};

struct BcNodeEq {
    using is_transparent = void;
    bool operator()(const BcNode& a, const BcNode& b) const { return a.ids == b.ids; }
    bool operator()(const std::vector<uint32_t>& a, const BcNode& b) const { return a == b.ids; }
    bool operator()(const BcNode& a, const std::vector<uint32_t>& b) const { return a.ids == b; }
};

using BcPool = ShardedNodeSet<BcNode, BcNodeHash, BcNodeEq>;

BcPool& theBcPool() {
    static BcPool pool;
    return pool;
}

// Relaxed ordering is enough: it is a counter and orders nothing else.
std::atomic<size_t> gStored{0};

// Serial 0 and hash 0; constinit makes it ready before any dynamic initialisation can call
// bcEmpty.
constinit const BcNode gEmptyBc{{}, 0, 0};

struct BlockKey {
    int16_t height;
    int32_t weight;
};

BlockKey keyOf(uint32_t jb) {
    // jb 0 is answered without reading the memo.
    if (jb == 0) return {0, 0};
    const B& b = theBMemo.at(jb);
    // A block without base keeps its baseHeight but gets weight 0.
    return {b.baseHeight, b.hasBase() ? B::baseWeight(b) : 0};
}

bool keyLess(const BlockKey& ka, uint32_t a, const BlockKey& kb, uint32_t b) {
    // Example: (height 200, weight 50, jb 9) comes before (200, 30, jb 2), which comes before
    // (100, 90, jb 1).
    if (ka.height != kb.height) return ka.height > kb.height;
    if (ka.weight != kb.weight) return ka.weight > kb.weight;
    return a < b;
}

}  // namespace

Bc bcEmpty() { return &gEmptyBc.ids; }

Bc gbc(const std::vector<uint32_t>& list) {
    const size_t hash = bcHash(list);
    // The lambda runs only when no equal node exists; it copies the list and the hash computed
    // above.
    const auto [node, stored] =
        theBcPool().findOrInsert(list, hash, [&](uint64_t serial) { return BcNode{list, serial, hash}; });
    if (stored) {
        gStored.fetch_add(1, std::memory_order_relaxed);
        if (theCacheFamilies.enabled) theCacheFamilies.note("gbc", gicKeyText(list));
    }
    return &node->ids;
}

bool bcOrder(uint32_t a, uint32_t b) { return keyLess(keyOf(a), a, keyOf(b), b); }

void sortByBcOrder(std::vector<uint32_t>& list) {
    const size_t n = list.size();
    if (n < 2) return;
    // Longer lists read each key once and sort pairs, so the comparator never goes back to the
    // memo.
    if (n > 4) {
        std::vector<std::pair<BlockKey, uint32_t>> keyed;
        keyed.reserve(n);
        for (uint32_t jb : list) keyed.push_back({keyOf(jb), jb});
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& x, const auto& y) { return keyLess(x.first, x.second, y.first, y.second); });
        for (size_t i = 0; i < n; ++i) list[i] = keyed[i].second;
        return;
    }
    // Keys move with their ids, so each key stays paired with its id.
    BlockKey keys[4];
    for (size_t i = 0; i < n; ++i) keys[i] = keyOf(list[i]);
    auto swapIf = [&](size_t i, size_t j) {
        if (keyLess(keys[j], list[j], keys[i], list[i])) {
            std::swap(keys[i], keys[j]);
            std::swap(list[i], list[j]);
        }
    };
    // Sorting networks of two, three and four elements.
    if (n == 2) {
        swapIf(0, 1);
    } else if (n == 3) {
        swapIf(0, 1);
        swapIf(1, 2);
        swapIf(0, 1);
    } else {
        swapIf(0, 1);
        swapIf(2, 3);
        swapIf(0, 2);
        swapIf(1, 3);
        swapIf(1, 2);
    }
}

Bc gbcOf(std::vector<uint32_t>& list) {
    if (list.empty()) return bcEmpty();
    sortByBcOrder(list);
    return gbc(list);
}

Bc gbcOne(uint32_t jb) { return gbc(std::vector<uint32_t>{jb}); }

// Valid only for pointers that come from gbc or bcEmpty, since it reads the enclosing BcNode.
uint64_t bcSerial(Bc bc) { return reinterpret_cast<const BcNode*>(bc)->serial; }

size_t bcPoolSize() { return gStored.load(std::memory_order_relaxed); }
