/*
 * Interns byte, uint32 and int32 sequences. Each non-empty input is hashed and looked up in one
 * sharded node table per element type; when absent, it is copied into a new node carrying a
 * creation serial and its cached hash. An empty input never reaches a table and answers the
 * constant-initialised shared empty node, whose serial is 0. The address handed out is that of the
 * node's first member, so internSerial can cast it back to the node. While the census is enabled,
 * each newly stored sequence is noted under the name of its entry point.
 */
#include "core/intern.h"

#include <mutex>
#include <type_traits>

#include "core/intern_set.h"

// Starts disabled, so interning notes nothing until a caller switches the census on.
CacheFamilies theCacheFamilies;

namespace {

// Guards the census map: while it is switched on, the cook pool's worker may
// note new keys at the same time as the main thread.
std::mutex gCensusMutex;

constexpr uint64_t kMul = 0xc6a4a7935bd1e995ULL;

template <class T>
uint64_t widened(T e) {
    using Wide = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
    // Signed elements are sign-extended and unsigned ones zero-extended, so each element keeps its
    // value in 64 bits before mixing.
    return static_cast<uint64_t>(static_cast<Wide>(e));
}

template <class T>
uint64_t seqHash(const std::vector<T>& values) {
    // Seeding with the length makes sequences of different lengths start mixing from different
    // states.
    uint64_t h = values.size();
    for (T e : values) {
        uint64_t k = widened(e);
        k *= kMul;
        k ^= k >> 47;
        k *= kMul;
        h ^= k;
        h *= kMul;
        h += 0xe6546b64;
    }
    return h;
}

// A canonical sequence and its serial. The sequence comes first, so that the
// address handed out (of the sequence) is also the address of the node.
template <class T>
struct InternedSeq {
    std::vector<T> seq;
    uint64_t serial;
    // Cached at insertion so the table can rehash a node without rehashing its sequence.
    size_t hash;
};
static_assert(std::is_standard_layout_v<InternedSeq<uint8_t>>);
static_assert(std::is_standard_layout_v<InternedSeq<uint32_t>>);
static_assert(std::is_standard_layout_v<InternedSeq<int32_t>>);

// The transparent overloads let the table look up a plain vector without first building a node
// around it.
template <class T>
struct SeqHash {
    using is_transparent = void;
    size_t operator()(const InternedSeq<T>& node) const { return node.hash; }
    size_t operator()(const std::vector<T>& values) const { return seqHash(values); }
};

template <class T>
struct SeqEq {
    using is_transparent = void;
    bool operator()(const InternedSeq<T>& a, const InternedSeq<T>& b) const { return a.seq == b.seq; }
    bool operator()(const std::vector<T>& a, const InternedSeq<T>& b) const { return a == b.seq; }
    bool operator()(const InternedSeq<T>& a, const std::vector<T>& b) const { return a.seq == b; }
};

template <class T>
using SeqTable = ShardedNodeSet<InternedSeq<T>, SeqHash<T>, SeqEq<T>>;

template <class T>
SeqTable<T>& seqTable() {
    // A function-local static is initialised once on first use, even under concurrent first calls;
    // each element type gets its own table.
    static SeqTable<T> table;
    return table;
}

// The shared empty sequences are constant-initialised, so that their
// addresses are valid before any dynamic initialiser of the program runs.
template <class T>
constinit const InternedSeq<T> gEmptySeq{{}, 0, 0};

template <class T>
const InternedSeq<T>& emptySeq() {
    return gEmptySeq<T>;
}

template <class T>
const InternedSeq<T>* nodeOf(const std::vector<T>* canonical) {
    // Valid only for pointers from gcc, gic, gnc or the empty constants: seq is the first member
    // of a standard-layout node, so its address is the node's address.
    return reinterpret_cast<const InternedSeq<T>*>(canonical);
}

template <class T>
WStr keyText(const std::vector<T>& values) {
    std::string s = std::to_string(values.size());
    // e.g. a sequence of ten values prints "10" followed by its first eight values.
    const size_t shown = std::min<size_t>(values.size(), 8);
    for (size_t k = 0; k < shown; ++k) {
        s += ' ';
        if constexpr (std::is_signed_v<T>) s += std::to_string(static_cast<int64_t>(values[k]));
        else s += std::to_string(static_cast<uint64_t>(values[k]));
    }
    return WStr(s.begin(), s.end());
}

template <class T>
const std::vector<T>* internSeq(const std::vector<T>& values, const char* family) {
    // Answers the shared empty node without touching the table, so an empty sequence takes no lock
    // and uses no serial.
    if (values.empty()) return &emptySeq<T>().seq;
    const size_t hash = seqHash(values);
    const auto [node, stored] = seqTable<T>().findOrInsert(
        values, hash, [&](uint64_t serial) { return InternedSeq<T>{values, serial, hash}; });
    // stored is true only for the call that inserted the node, so each distinct sequence is noted
    // at most once.
    if (stored && theCacheFamilies.enabled) theCacheFamilies.note(family, keyText(values));
    return &node->seq;
}

}  // namespace

// Holds the same address that internSeq answers for an empty input, so comparing a result with
// kEmptyIds detects the empty list.
constinit const std::vector<uint32_t>* const kEmptyIds = &gEmptySeq<uint32_t>.seq;
constinit const std::vector<int32_t>* const kEmptyCounts = &gEmptySeq<int32_t>.seq;

const std::vector<uint8_t>* gcc(const std::vector<uint8_t>& bytes) { return internSeq(bytes, "gcc"); }
const std::vector<uint32_t>* gic(const std::vector<uint32_t>& values) { return internSeq(values, "gic"); }
const std::vector<int32_t>* gnc(const std::vector<int32_t>& values) { return internSeq(values, "gnc"); }

const std::vector<uint32_t>* gicOfSet(const std::set<uint32_t>& values) {
    // A per-thread buffer: a set whose list is stored already costs no allocation.
    thread_local std::vector<uint32_t> ascending;
    // Set iteration is ascending, so the buffer arrives sorted and free of duplicates.
    ascending.assign(values.begin(), values.end());
    return gic(ascending);
}

uint64_t internSerial(const std::vector<uint8_t>* canonical) { return nodeOf(canonical)->serial; }
uint64_t internSerial(const std::vector<uint32_t>* canonical) { return nodeOf(canonical)->serial; }
uint64_t internSerial(const std::vector<int32_t>* canonical) { return nodeOf(canonical)->serial; }

WStr gccKeyText(const std::vector<uint8_t>& bytes) { return keyText(bytes); }
WStr gicKeyText(const std::vector<uint32_t>& values) { return keyText(values); }
WStr gncKeyText(const std::vector<int32_t>& values) { return keyText(values); }

void CacheFamilies::note(const char* family, const WStr& text) {
    std::lock_guard<std::mutex> lock(gCensusMutex);
    // operator[] creates a zero-count entry the first time a family name is seen.
    CacheFamily& f = families[family];
    ++f.count;
    // Samples stop at kMaxSamples while count keeps rising.
    if (f.samples.size() < kMaxSamples) f.samples.push_back(text);
}
