#pragma once
// Generators over item positions 0 .. n-1: k-combinations in colexicographic
// order (increasing bit mask), their remainders, and ordered partitions of
// the positions into consecutive groups of k (the last group smaller). Large
// partition spaces are sampled by jump picks computed directly, the same for
// every call with the same arguments. Pure functions; nothing survives a call.
#include <cstdint>
#include <vector>

using Positions = std::vector<uint32_t>;
using Partition = std::vector<Positions>;

struct IsPermutator {
    // C(n, k): 0 when n < k; exact whenever it fits in 64 bits.
    static uint64_t binomial(uint32_t k, uint32_t n);
    static Positions iota(uint32_t n);
    // The next combination in mask order; false (comb unchanged) after the last.
    static bool nextCombination(Positions& comb, uint32_t n);
    // chosen = items at the picked indices, rest = the others, both in order.
    static void splitByPick(const Positions& items, const Positions& pick, Positions& chosen, Positions& rest);
    // Every min(k, n)-combination in mask order; k = 0 gives one empty one.
    static std::vector<Positions> combinations(uint32_t k, uint32_t n);
    static std::vector<Positions> combinationRemainders(uint32_t k, uint32_t n);
    // Whether the number of ordered partitions into groups of k is at most limit.
    static bool partitionCountWithin(uint32_t k, uint32_t n, uint64_t limit);
    // Every ordered partition, first group slowest (depth first); empty when
    // k or n is 0.
    static std::vector<Partition> allPartitions(uint32_t k, uint32_t n);
    // The i-th of d jump samples: at every level the combination of rank
    // floor(c * C / d), the fraction carried to the next level.
    static Partition partitionAt(uint32_t k, uint32_t n, uint32_t i, uint32_t d);
    // All partitions when at most cap exist, else cap jump samples; empty
    // when k, n or cap is 0.
    static std::vector<Partition> samplePartitions(uint32_t k, uint32_t n, uint32_t cap);
};
