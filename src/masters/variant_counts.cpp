/*
 * Keeps a VariantCounts list sorted by variant. findPair scans for a variant or its insertion
 * point, and insertPair shifts the later pairs up one slot. add, merge and set are built on these
 * two, so each change keeps the ascending order that less compares by.
 */
#include "masters/variant_counts.h"

int8_t VariantCounts::countOf(uint8_t variant) const {
    for (int i = 0; i < size; ++i)
        if (variants[i] == variant) return counts[i];
    return 0;
}

bool VariantCounts::less(const VariantCounts& a, const VariantCounts& b) {
    // All variants of the common prefix are compared before any count. Example: {1:5, 2:1} against
    // {1:3, 3:1} differ in variant at index 1, where 2 < 3, so the first list is less even though
    // 5 > 3.
    const int n = a.size < b.size ? a.size : b.size;
    for (int i = 0; i < n; ++i)
        if (a.variants[i] != b.variants[i]) return a.variants[i] < b.variants[i];
    for (int i = 0; i < n; ++i)
        if (a.counts[i] != b.counts[i]) return a.counts[i] < b.counts[i];
    return a.size < b.size;
}

namespace {

// Index of the variant's pair, or the place where it would be inserted
// (negative: -(place + 1)).
int findPair(const VariantCounts& list, uint8_t variant) {
    // The scan stops at the first variant not below the one sought, which relies on the ascending
    // order.
    int i = 0;
    while (i < list.size && list.variants[i] < variant) ++i;
    if (i < list.size && list.variants[i] == variant) return i;
    // Encoding the place as -(place + 1) keeps place 0 apart from a hit at index 0. Example:
    // variant 2 in {1, 3} returns -2, which is place 1.
    return -(i + 1);
}

void insertPair(VariantCounts& list, int place, uint8_t variant, int8_t count) {
    if (list.size >= VariantCounts::kMaxPairs) return;  // callers stay within five variants
    // Shifting from the end down to place moves each later pair up one slot before the new pair is
    // written.
    for (int j = list.size; j > place; --j) {
        list.variants[j] = list.variants[j - 1];
        list.counts[j] = list.counts[j - 1];
    }
    list.variants[place] = variant;
    list.counts[place] = count;
    ++list.size;
}

}  // namespace

void VariantCounts::add(VariantCounts& list, uint8_t variant, int8_t count) {
    const int at = findPair(list, variant);
    if (at >= 0) {
        // The sum goes through uint8_t, so it wraps modulo 256: 127 plus 1 gives -128. A pair
        // whose count reaches 0 stays in the list.
        list.counts[at] = static_cast<int8_t>(static_cast<uint8_t>(list.counts[at]) + static_cast<uint8_t>(count));
        return;
    }
    insertPair(list, -at - 1, variant, count);
}

void VariantCounts::merge(VariantCounts& list, const VariantCounts& other) {
    for (int i = 0; i < other.size; ++i) add(list, other.variants[i], other.counts[i]);
}

void VariantCounts::set(VariantCounts& list, uint8_t variant, int32_t count) {
    const int at = findPair(list, variant);
    if (count > 0) {
        // Only the low byte is kept, so 300 is stored as 44.
        const auto low = static_cast<int8_t>(static_cast<uint8_t>(count & 0xFF));
        if (at >= 0)
            list.counts[at] = low;
        else
            insertPair(list, -at - 1, variant, low);
        return;
    }
    if (at < 0) return;
    // The later pairs shift down and the vacated slot is zeroed, so lists with equal pairs also
    // compare equal under the defaulted ==, which compares the whole arrays.
    for (int j = at; j + 1 < list.size; ++j) {
        list.variants[j] = list.variants[j + 1];
        list.counts[j] = list.counts[j + 1];
    }
    --list.size;
    list.variants[list.size] = 0;
    list.counts[list.size] = 0;
}
