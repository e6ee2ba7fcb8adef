/*
 * Enumerates and samples index sets over positions 0 .. n-1 using value vectors only, with no
 * shared state. nextCombination steps a sorted index vector in colexicographic order, and
 * splitByPick maps it to the chosen items and the rest. combinations and allPartitions are built
 * by stepping and splitting. partitionAt instead unranks one combination per level directly, so
 * samplePartitions can draw cap partitions from a space too large to list.
 */
#include "solver/k7dpp/is_permutator.h"

#include <algorithm>
#include <numeric>

uint64_t IsPermutator::binomial(uint32_t k, uint32_t n) {
    if (n < k) return 0;
    const uint64_t m = std::min<uint64_t>(k, n - k);
    uint64_t result = 1;
    for (uint64_t i = 1; i <= m; ++i) {
        // After step i, result is C(n - m + i, i); dividing by r = gcd(e, i) first makes the
        // division exact. C(5, 2): 1 * 4 = 4, then (4 / 2) * 5 = 10.
        const uint64_t e = n - m + i;
        const uint64_t r = std::gcd(e, i);
        result = (result / (i / r)) * (e / r);
    }
    return result;
}

Positions IsPermutator::iota(uint32_t n) {
    Positions out(n);
    std::iota(out.begin(), out.end(), 0u);
    return out;
}

bool IsPermutator::nextCombination(Positions& comb, uint32_t n) {
    const size_t k = comb.size();
    for (size_t j = 0; j < k; ++j) {
        // Raises the lowest element that has room below its neighbour (or below n for the top one)
        // and resets the elements under it: n = 4, k = 2 gives {0,1} {0,2} {1,2} {0,3}. With k = 0
        // there is no element, so it returns false at once.
        const bool room = j + 1 < k ? comb[j] + 1 < comb[j + 1] : comb[j] + 1 < n;
        if (!room) continue;
        comb[j] += 1;
        for (size_t i = 0; i < j; ++i) comb[i] = static_cast<uint32_t>(i);
        return true;
    }
    return false;
}

void IsPermutator::splitByPick(const Positions& items, const Positions& pick, Positions& chosen, Positions& rest) {
    chosen.clear();
    rest.clear();
    size_t p = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Relies on pick being increasing; one cursor walks it alongside items.
        if (p < pick.size() && pick[p] == i) {
            chosen.push_back(items[i]);
            ++p;
        } else {
            rest.push_back(items[i]);
        }
    }
}

std::vector<Positions> IsPermutator::combinations(uint32_t k, uint32_t n) {
    k = std::min(k, n);
    std::vector<Positions> out;
    out.reserve(binomial(k, n));
    Positions comb = iota(k);
    do out.push_back(comb);
    while (nextCombination(comb, n));
    return out;
}

std::vector<Positions> IsPermutator::combinationRemainders(uint32_t k, uint32_t n) {
    std::vector<Positions> out;
    const Positions all = iota(n);
    for (const Positions& comb : combinations(std::min(k, n), n)) {
        Positions chosen, rest;
        splitByPick(all, comb, chosen, rest);
        out.push_back(rest);
    }
    return out;
}

bool IsPermutator::partitionCountWithin(uint32_t k, uint32_t n, uint64_t limit) {
    if (k >= n) return limit >= 1;
    uint64_t total = 1;
    for (uint32_t m = n; m > k; m -= k) {
        const uint64_t g = binomial(k, m);
        if (limit / total < g) return false;
        total *= g;
    }
    return limit >= total;
}

namespace {

void extend(uint32_t k, Partition& partial, const Positions& items, std::vector<Partition>& out) {
    if (k >= items.size()) {
        partial.push_back(items);
        out.push_back(partial);
        partial.pop_back();
        return;
    }
    Positions comb = IsPermutator::iota(k);
    Positions chosen, rest;
    do {
        IsPermutator::splitByPick(items, comb, chosen, rest);
        partial.push_back(chosen);
        extend(k, partial, rest, out);
        partial.pop_back();
    } while (IsPermutator::nextCombination(comb, static_cast<uint32_t>(items.size())));
}

}  // namespace

std::vector<Partition> IsPermutator::allPartitions(uint32_t k, uint32_t n) {
    std::vector<Partition> out;
    if (k == 0 || n == 0) return out;
    Partition partial;
    extend(std::min(k, n), partial, iota(n), out);
    return out;
}

Partition IsPermutator::partitionAt(uint32_t k, uint32_t n, uint32_t i, uint32_t d) {
    Partition out;
    Positions items = iota(n);
    uint64_t c = i;
    while (k < items.size()) {
        const uint32_t m = static_cast<uint32_t>(items.size());
        const uint64_t C = binomial(k, m);
        // Computes floor(c * C / d) and the carried c * C mod d without forming c * C, since c < d
        // keeps c * (C % d) below d squared.
        uint64_t rank = c * (C / d) + (c * (C % d)) / d;
        c = (c * (C % d)) % d;
        Positions pick(k);
        uint32_t bound = m;
        // Unranks in the combinatorial number system: for each j from k down, the largest x below
        // the previous pick with C(x, j) <= rank. For m = 4, k = 2, rank 3 picks x = 3 (C = 3),
        // then x = 0, giving {0,3}.
        for (uint32_t j = k; j >= 1; --j) {
            uint32_t x = bound - 1;
            while (binomial(j, x) > rank) --x;
            pick[j - 1] = x;
            rank -= binomial(j, x);
            bound = x;
        }
        Positions chosen, rest;
        splitByPick(items, pick, chosen, rest);
        out.push_back(chosen);
        items = rest;
    }
    out.push_back(items);
    return out;
}

std::vector<Partition> IsPermutator::samplePartitions(uint32_t k, uint32_t n, uint32_t cap) {
    std::vector<Partition> out;
    if (k == 0 || n == 0 || cap == 0) return out;
    k = std::min(k, n);
    // With few enough partitions the exact list is returned; otherwise sample i = 0 has rank 0 at
    // every level, which is the first partition.
    if (partitionCountWithin(k, n, cap)) return allPartitions(k, n);
    for (uint32_t i = 0; i < cap; ++i) out.push_back(partitionAt(k, n, i, cap));
    return out;
}
