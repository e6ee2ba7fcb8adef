/*
 * Tests IsPermutator, which splits n positions into successive groups of k and lists those
 * partitions. samplePartitions returns at most cap of them, taken at evenly spaced ranks, and they
 * must nest when the cap doubles. The other tests pin down the order of combinations and their
 * remainders, allPartitions, binomial and partitionCountWithin. The partition count is the product
 * of binomials over the successive groups, so 8 in groups of 4 gives C(8,4) · C(4,4) = 70.
 */
#include "solver/k7dpp/is_permutator.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using P = Partition;

TEST(IsPermutatorTest, JumpSamplesOfEightInGroupsOfFour) {
    const std::vector<P> s = IsPermutator::samplePartitions(4, 8, 10);
    ASSERT_EQ(s.size(), 10u);
    const std::vector<P> firstFive = {
        {{0, 1, 2, 3}, {4, 5, 6, 7}}, {{0, 2, 3, 5}, {1, 4, 6, 7}}, {{2, 3, 4, 5}, {0, 1, 6, 7}},
        {{1, 2, 4, 6}, {0, 3, 5, 7}}, {{0, 3, 5, 6}, {1, 2, 4, 7}},
    };
    for (size_t i = 0; i < firstFive.size(); ++i) EXPECT_EQ(s[i], firstFive[i]) << "sample " << i;
    // First groups of ranks 0, 7, ..., 63 among the 4-combinations.
    const std::vector<Positions> combos = IsPermutator::combinations(4, 8);
    // With 70 partitions and a cap of 10 the stride is 70 / 10 = 7, so sample i begins with
    // combination 7·i.
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i][0], combos[7 * i]) << "sample " << i;
}

TEST(IsPermutatorTest, Cases) {
    struct Case {
        const char* name;
        uint32_t k, n, cap;
        size_t count;
    };
    // A zero k, n or cap gives no samples. When k >= n, the single group holds all n positions.
    const std::vector<Case> cases = {
        {"5 in groups of 4, cap 10: all 5", 4, 5, 10, 5},
        {"8 in groups of 4, cap 10: 10 of 70", 4, 8, 10, 10},
        {"18 in groups of 4 (beyond 32 bits), cap 10", 4, 18, 10, 10},
        {"k >= n: one group", 9, 4, 10, 1},
        {"k = 0", 0, 4, 10, 0},
        {"n = 0", 4, 0, 10, 0},
        {"cap = 0", 4, 8, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<P> s = IsPermutator::samplePartitions(c.k, c.n, c.cap);
        EXPECT_EQ(s.size(), c.count) << c.name;
        // The set drops repeats, so equal sizes mean no sample was returned twice.
        std::set<P> distinct(s.begin(), s.end());
        EXPECT_EQ(distinct.size(), s.size()) << c.name << ": samples pairwise distinct";
        for (const P& p : s) {
            std::set<uint32_t> seen;
            for (size_t g = 0; g < p.size(); ++g) {
                // Only groups before the last must be full. The last one holds the remainder, for
                // example one position when 5 are split into groups of 4.
                if (g + 1 < p.size()) {
                    EXPECT_EQ(p[g].size(), std::min(c.k, c.n)) << c.name;
                }
                seen.insert(p[g].begin(), p[g].end());
            }
            // Every position is covered exactly once: n distinct values across all groups.
            EXPECT_EQ(seen.size(), c.n) << c.name << ": every position once";
        }
    }
    EXPECT_EQ(IsPermutator::samplePartitions(9, 4, 10), std::vector<P>({{{0, 1, 2, 3}}}));
    // When the partition count (here 5) is within the cap, sampling returns every partition in
    // allPartitions' order.
    EXPECT_EQ(IsPermutator::samplePartitions(4, 5, 10), IsPermutator::allPartitions(4, 5));
}

TEST(IsPermutatorTest, DoublingTheCapKeepsEverySample) {
    for (uint32_t n : {8u, 9u}) {
        const std::vector<P> ten = IsPermutator::samplePartitions(4, n, 10);
        const std::vector<P> twenty = IsPermutator::samplePartitions(4, n, 20);
        // Halving the stride keeps every old sample, which now falls at an even rank.
        for (size_t i = 0; i < ten.size(); ++i) EXPECT_EQ(ten[i], twenty[2 * i]) << n << " sample " << i;
    }
    // 9 in groups of 4 gives C(9,4) · C(5,4) · C(1,1) = 126 · 5 = 630 partitions, so a bound of
    // 629 fails and 630 holds.
    EXPECT_FALSE(IsPermutator::partitionCountWithin(4, 9, 629));
    EXPECT_TRUE(IsPermutator::partitionCountWithin(4, 9, 630));
}

TEST(IsPermutatorTest, CombinationsInMaskOrderWithRemainders) {
    // Mask order sorts by the bitmask with bit i for position i: 3, 5, 6, 9, 10, 12.
    const std::vector<Positions> expected = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
    // An earlier call with other arguments, and a repeated call, must not change the result for
    // (2, 4).
    IsPermutator::combinations(3, 5);
    EXPECT_EQ(IsPermutator::combinations(2, 4), expected);
    EXPECT_EQ(IsPermutator::combinations(2, 4), expected);
    // Each remainder is the complement of the combination at the same rank.
    EXPECT_EQ(IsPermutator::combinationRemainders(2, 4),
              (std::vector<Positions>{{2, 3}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {0, 1}}));
    // Each partition is a combination followed by its remainder.
    EXPECT_EQ(IsPermutator::allPartitions(2, 3), (std::vector<P>{{{0, 1}, {2}}, {{0, 2}, {1}}, {{1, 2}, {0}}}));
    EXPECT_EQ(IsPermutator::binomial(4, 8), 70u);
    // k above n gives zero.
    EXPECT_EQ(IsPermutator::binomial(5, 3), 0u);
    // C(60,30) still fits in 64 bits.
    EXPECT_EQ(IsPermutator::binomial(30, 60), 118264581564861424ull);
}

}  // namespace
