#pragma once
// The two-dent beam search: fills a deck the way a container floor is filled
// from the nose. The front is a skyline across the deck width of at most three
// runs (at most two dents); each step sets one footprint onto the skyline at
// one of a few candidate positions. The search goes level by level (level k:
// states with k pieces), keeps for every vector of per-type counts a small
// beam of non-dominated skylines, expands only the best parents of a level
// and stops at a node budget. A heuristic: it never claims completeness.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/deck2d/two_d_algo.h"
#include "solver/rows/profile.h"

// Runs (width, depth) from x = 0, without the three-run limit.
using RunList = std::vector<std::pair<int16_t, int16_t>>;

struct RunLists {
    // Drops runs of width <= 0 and joins neighbours of equal depth.
    static void normalize(RunList& runs);
};

// The canonical orientation of a skyline: its run count, widths, depths.
struct DentKey {
    uint8_t count = 0;
    int16_t w[3] = {};
    int16_t d[3] = {};

    bool operator==(const DentKey&) const = default;
    // Count, then w0, d0, w1, d1, w2, d2.
    static bool less(const DentKey& a, const DentKey& b);
};

// A skyline of up to three runs; run i covers x from w0 + ... + w(i-1) on,
// its depth measured from z = 0. Runs after the count are zero.
struct DentProfile {
    uint8_t count = 0;
    Profile runs;

    bool operator==(const DentProfile&) const = default;

    RunList runList() const;
    int16_t maxDepth() const;
    static int32_t area(const DentProfile& p) { return Profile::area(p.runs); }
    // The runs or their mirror image, whichever is lexicographically smaller
    // over (w0, d0, w1, d1, w2, d2).
    static DentKey key(const DentProfile& p);
    // Normalised, then neighbours raised to the deeper of the two, the pair
    // that adds the least area first (lowest index on ties), until at most
    // three runs remain. Never mirrored.
    static DentProfile simplify(RunList runs);
    // The skyline after a block from x0 to x1 reaching depth.
    static DentProfile placeBlock(const DentProfile& p, int16_t x0, int16_t x1, int16_t depth);
    // Candidate x positions of a block of width w on a deck of width L:
    // 0, L - w and every run start, end and end - w that keeps the block on
    // the deck; ascending, unique. Only 0 on an empty skyline.
    static std::vector<int16_t> positions(const DentProfile& p, int16_t L, int16_t w);
    // p is nowhere deeper than q, and both are equally wide.
    static bool dominates(const DentProfile& p, const DentProfile& q);
    static bool dominatesEitherWay(const DentProfile& p, const DentProfile& q);
    static DentProfile reversed(const DentProfile& p);
};

struct TwoDentState {
    DentProfile profile;
    int32_t parent = -1;
    uint32_t type = 0xFFFFFFFFu;    // type index of the piece placed last
    uint32_t orient = 0xFFFFFFFFu;  // its footprint index within the type
    Rect4 rect;
    int32_t area = 0;  // footprint area placed so far
    int32_t n = 0;     // pieces placed so far

    // Shallower greatest depth; then smaller skyline area; then smaller key.
    static bool better(const TwoDentState& a, const TwoDentState& b);
};

using TwoDentBucketMap = std::map<std::vector<int32_t>, std::vector<int32_t>>;

struct TwoDentBuckets {
    // Offers child to the bucket of its count vector: it replaces an equal
    // skyline it beats, is dropped when one dominates it, removes those it
    // dominates, and takes a free place or the place of the worst state when
    // it beats that.
    static void insert(std::vector<TwoDentState>& states, std::vector<int32_t>& bucket, const TwoDentState& child,
                       int32_t beamWidth);
};

TwoDResult runBrute2dCtr2Dent(Xz deck, const JnList* request, const TwoDOptions& options);
