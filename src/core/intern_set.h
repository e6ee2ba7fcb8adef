#pragma once
// Storage behind the interning tables: a find-or-insert set of separately
// allocated nodes in sixteen shards, each behind its own mutex. A stored node
// keeps its address until the process ends and carries a creation serial
// (1, 2, ... in order of storing), which callers use where ties need a
// repeatable order.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

#include <absl/container/node_hash_set.h>

// Hash and Eq must be transparent (accept the lookup key as well as Node).
template <class Node, class Hash, class Eq>
class ShardedNodeSet {
public:
    static constexpr size_t kShards = 16;
    static_assert(sizeof(size_t) == 8, "shard choice takes the top bits of a 64-bit hash");

    // The node equal to key, whose hash the caller gives; when there is none,
    // stores make(serial) and returns it. The flag tells whether this call
    // stored the node.
    template <class Key, class Make>
    std::pair<const Node*, bool> findOrInsert(const Key& key, size_t hash, Make&& make) {
        Shard& shard = shards_[hash >> 60];
        std::lock_guard<std::mutex> lock(shard.mu);
        auto it = shard.set.find(key, hash);
        if (it != shard.set.end()) return {&*it, false};
        const uint64_t serial = nextSerial_.fetch_add(1, std::memory_order_relaxed);
        auto stored = shard.set.insert(make(serial));
        return {&*stored.first, true};
    }

private:
    struct alignas(64) Shard {
        std::mutex mu;
        absl::node_hash_set<Node, Hash, Eq> set;
    };
    std::array<Shard, kShards> shards_;
    std::atomic<uint64_t> nextSerial_{1};
};
