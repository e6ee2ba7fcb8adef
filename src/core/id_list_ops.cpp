/*
 * Small helpers over uint32 id lists: searches, ranges, complements, a union and gathers, a capped
 * factorial and the little-endian stream form. Functions that answer an interned list build it in
 * one per-thread scratch buffer, which is cleared on each fetch, and then hand it to gic. gic
 * keeps its own stored copy, so the buffer is free again for the next call on that thread.
 */
#include "core/id_list_ops.h"

#include <algorithm>
#include <numeric>

#include "core/binary_io.h"
#include "core/intern.h"

namespace {

// A per-thread, emptied buffer for building a list to intern, so that
// interning a list that is already stored allocates nothing.
std::vector<uint32_t>& scratchIds() {
    thread_local std::vector<uint32_t> ids;
    // Clearing keeps the capacity, so repeated calls reuse the same allocation.
    ids.clear();
    return ids;
}

template <class V>
const std::vector<uint32_t>* gathered(const std::vector<V>& table, const std::vector<uint32_t>& positions) {
    std::vector<uint32_t>& picked = scratchIds();
    // Each position must lie inside table; int32 values are cast to uint32, so a negative value
    // wraps modulo 2^32.
    for (uint32_t k : positions) picked.push_back(static_cast<uint32_t>(table[k]));
    return gic(picked);
}

}  // namespace

uint32_t lowerBoundIndex(uint32_t value, const std::vector<uint32_t>& ascending) {
    const auto it = std::lower_bound(ascending.begin(), ascending.end(), value);
    // Answers the size rather than the insertion point when the value is absent: in [2,5,9], 5
    // gives 1 and 6 gives 3.
    if (it == ascending.end() || *it != value) return static_cast<uint32_t>(ascending.size());
    return static_cast<uint32_t>(it - ascending.begin());
}

std::vector<uint32_t> iotaList(uint32_t n) { return rangeList(0, n); }

std::vector<uint32_t> rangeList(uint32_t a, uint32_t b) {
    if (a >= b) return {};
    std::vector<uint32_t> out(b - a);
    std::iota(out.begin(), out.end(), a);
    return out;
}

std::vector<uint32_t> complementList(uint32_t n, const std::vector<uint32_t>& list) {
    std::vector<bool> held(n, false);
    // Values at or above n are ignored and duplicates do no harm; e.g. n=5 with [1,3,7] gives
    // [0,2,4].
    for (uint32_t v : list)
        if (v < n) held[v] = true;
    std::vector<uint32_t> out;
    for (uint32_t v = 0; v < n; ++v)
        if (!held[v]) out.push_back(v);
    return out;
}

const std::vector<uint32_t>* withoutIndex(const std::vector<uint32_t>& list, uint32_t i) {
    std::vector<uint32_t>& rest = scratchIds();
    for (size_t k = 0; k < list.size(); ++k)
        if (k != i) rest.push_back(list[k]);
    return gic(rest);
}

const std::vector<uint32_t>* gatherInterned(const std::vector<uint32_t>& values,
                                            const std::vector<uint32_t>& positions) {
    return gathered(values, positions);
}

const std::vector<uint32_t>* gicGather(const std::vector<int32_t>& table, const std::vector<uint32_t>& indexes) {
    return gathered(table, indexes);
}

const std::vector<uint32_t>* unionInterned(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<uint32_t>& all = scratchIds();
    appendIds(all, a);
    appendIds(all, b);
    // Sorting after concatenation means the inputs need not be sorted themselves.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return gic(all);
}

std::set<uint32_t> setWithout(const std::set<uint32_t>& set, uint32_t value) {
    std::set<uint32_t> out = set;
    out.erase(value);
    return out;
}

void appendIds(std::vector<uint32_t>& list, const std::vector<uint32_t>& more) {
    list.insert(list.end(), more.begin(), more.end());
}

std::vector<uint32_t> concatIds(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<uint32_t> out;
    out.reserve(a.size() + b.size());
    appendIds(out, a);
    appendIds(out, b);
    return out;
}

int64_t factorialCapped(int32_t n) {
    constexpr int64_t kCap = 1000000000000000LL;
    int64_t product = 1;
    for (int32_t k = 2; k <= n; ++k) {
        product *= k;  // the product before this step is at most kCap, and k <= 18 here
        // Traced: 17! stays below 10^15 and is returned exactly; at k=18 the product passes the
        // cap, so every n of 18 or more gives 10^15.
        if (product > kCap) return kCap;
    }
    return product;
}

void writeIdList(std::ostream& out, const std::vector<uint32_t>& list) {
    binio::writeLE(out, static_cast<uint32_t>(list.size()));
    binio::writeLEValues(out, list);
}

std::vector<uint32_t> readIdList(std::istream& in) {
    std::vector<uint32_t> list;
    uint32_t n = 0;
    // When the count cannot be read, the list stays empty.
    if (binio::readLE(in, n)) binio::readLEValues(in, n, list);
    return list;
}

const std::vector<uint32_t>* readIdListInterned(std::istream& in) { return gic(readIdList(in)); }

const std::vector<uint32_t>* readIdSeq(std::istream& in) { return readIdListInterned(in); }

// Takes the list before the stream, the reverse of writeIdList's argument order.
void writeIdSeq(const std::vector<uint32_t>& ids, std::ostream& out) { writeIdList(out, ids); }

bool anyNonZero(const std::vector<uint8_t>& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; });
}
