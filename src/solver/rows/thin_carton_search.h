#pragma once
// The thin-carton search: plans the requests of a G7 single-container space
// with the KX floor plan, one request after another, first in the order
// given and then in a sample of other orders, every order from the same
// starting plans, keeping the best plans of all orders in one beam.
//
// It runs under the calling thread's time budget, or under one of its own of
// 1000 ms when the thread has none (removed again on every way out). When
// the budget runs out during the given order it logs why and returns no
// plan; during a later order it logs why and returns the best plans so far.
// Only G7SearchTimeLimitExpired is caught.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/single_container.h"
#include "solver/rows/border_rows.h"

// Beam width by request count: up to 10: 5; 11-15: 4; 16-20: 3; more: 2.
size_t thinCartonBeam(size_t n);
// How many other orders are tried, by request count.
size_t thinCartonOrderCap(size_t n);
// n! in 64 bits, capped at 10^15.
int64_t thinCartonOrderTotal(size_t n);
// The other orders tried for n requests: the stride-th, 2 * stride-th, ...
// permutations after the given one in lexicographic order (stride = total /
// cap when total passes cap, else 1), at most cap of them.
std::vector<std::vector<uint32_t>> thinCartonOrders(size_t n);
// The permutation of 0..n-1 of lexicographic rank `rank` (rank < n!).
std::vector<uint32_t> permutationOfRank(size_t n, int64_t rank);

// The list whose i-th request is requests[order[i]].
TRequests reorderRequests(const TRequests& requests, const std::vector<uint32_t>& order);
// The plans after every request in the given order, the blocks moved by the
// space's low corner.
std::vector<BorderRows> kxSearchOrder(const Cuboid& space, const std::vector<BorderRows>& plans,
                                      const TRequests& requests, size_t beam);
// The blocks of one planned block: its cuboid filled with its count of
// boxes of its type (the single-type fill trimmed to the count) under the
// anchor, count mode and fill depth given, with the size of their bounding
// box (0 when nothing was placed). A spent time budget throws
// G7SearchTimeLimitExpired.
FillSection fillKxBox(const KxBox& block, SideTriple anchor, uint8_t countMode, uint8_t depth);

// The best plans, best first; empty when none was found.
std::vector<BorderRows> thinCartonSearch(const Cuboid& space, const std::vector<BorderRows>& plans,
                                         const TRequests& requests);

