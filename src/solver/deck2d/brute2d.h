#pragma once
// Brute2d: the exact 2-D deck search. It looks for the placement of whole
// footprints that covers the largest area, and among those the one whose
// bounding rectangle is largest (pieces pushed apart to opposite corners).
// It seeds itself with a corner-first greedy placement and with one- and
// two-cut block patterns, then runs a depth-first branch and bound over
// anchor points, limited by a node budget.
//
// The depth-first search keeps its path on an explicit stack, so a budget of
// hundreds of thousands of nodes never deepens the call stack; it visits the
// nodes in the order of the plain recursion (place each fitting footprint at
// the anchor in turn, then try the floor with the anchor left empty).
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/deck2d/two_d_algo.h"

struct Brute2dOptions {
    uint8_t mode = 0;  // 0 free-corner anchors with the pinning rule; 1 the grid of reachable positions
    int32_t nodeCap = kDefaultTwoDBudget;
    uint8_t order = 0;  // 0 largest footprint area first, 2 smallest first, else the given order
};

struct Brute2dPlacement {
    uint32_t type = 0;       // into the DeckType list
    uint32_t footprint = 0;  // into that type's footprints
    Rect4 rect;

    bool operator==(const Brute2dPlacement&) const = default;
};

struct Brute2dResult {
    std::vector<Brute2dPlacement> placements;
    int32_t area = 0;  // sum of the placed rectangles' areas
    int32_t env = 0;   // area of their bounding rectangle; 0 when none
    uint32_t nodes = 0;
    uint8_t complete = 0;
};

// The free and taken floor of a search.
struct DeckRegion {
    std::vector<Rect4> regions;  // the search holds only the deck rectangle
    std::vector<Rect4> placed;
    std::vector<int16_t> xs;  // candidate coordinates, ascending, unique
    std::vector<int16_t> zs;

    // All eight probe points near the corners lie in a region rectangle
    // (edges included) and rect overlaps no placed rectangle.
    bool canPlace(const Rect4& rect) const;
    // The corners (+x+z, +x-z, -x+z, -x-z, in this order) whose diagonal
    // probe one millimetre from p lies in the region and strictly inside no
    // placed rectangle.
    std::vector<Corner> freeQuadrants(Xz p) const;
    // The same without allocating.
    struct Quadrants {
        Corner corners[4];
        uint8_t count = 0;
        bool contains(Corner c) const;
    };
    Quadrants quadrantsAt(Xz p) const;
    // xs and zs from every region and placed rectangle.
    void refreshCoordinates();
    // p lies in a region rectangle (edges included) and strictly inside no
    // placed rectangle.
    bool isFree(Xz p) const;
};

// x * 2^32 + z * 4 + 2 (toward -x) + 1 (toward -z).
uint64_t anchorKey(int16_t x, int16_t z, Corner corner);

class Brute2d {
public:
    Brute2d(Xz deck, const std::vector<DeckType>& types, const Brute2dOptions& options);

    static Brute2dResult solve(Xz deck, const std::vector<DeckType>& types, const Brute2dOptions& options);
    // The corner-first greedy alone (nodes 0, complete 0).
    static Brute2dResult greedy(Xz deck, const std::vector<DeckType>& types, uint8_t mode, uint8_t order);
    // Positions below length reachable as sums of the extents along one axis
    // (each footprint of a type used up to the type's count), ascending.
    static std::vector<int16_t> reachablePositions(int16_t length, const std::vector<DeckType>& types, bool alongX);

private:
    struct Best {
        std::vector<Brute2dPlacement> placements;
        int32_t area = 0;
        int32_t env = 0;
    };
    struct AnchorPick {
        Anchor anchor;
        uint64_t key = 0;
    };

    std::optional<AnchorPick> nextAnchor();
    bool fitsAt(const Anchor& a, const Rect4& r) const;
    void place(uint32_t type, uint32_t footprint, const Rect4& r);
    void undo();
    void greedyFill();
    // Offers the pattern to the best by the better rule.
    void offer(const std::vector<Brute2dPlacement>& pattern);
    void fillBlock(const Rect4& block, uint32_t type, uint32_t footprint, Xz fp, int32_t& count,
                   std::vector<Brute2dPlacement>& out) const;
    void tryThreeBlocks();
    void tryTwoBlocks();
    void search();
    // The entry of a node: counts it, updates the best, bounds and finds its
    // anchor; nothing when the node ends there.
    std::optional<AnchorPick> enterNode();
    int32_t envOfStack() const;

    Xz deck_;
    const std::vector<DeckType>& types_;
    uint8_t mode_;
    int32_t nodeCap_;
    DeckRegion region_;
    std::vector<int32_t> remaining_;
    std::vector<Brute2dPlacement> stack_;
    int32_t placedArea_ = 0;
    std::vector<int16_t> reachableX_;
    std::vector<int16_t> reachableZ_;
    std::set<uint64_t> tried_;
    std::vector<uint32_t> typeOrder_;
    std::vector<int32_t> maxArea_;
    int64_t nodes_ = 0;
    uint8_t aborted_ = 0;
    Best best_;
};

TwoDResult runBrute2d(Xz deck, const JnList* request, const TwoDOptions& options);
