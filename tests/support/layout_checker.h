#pragma once
// The one independent checker of solver layouts in the tests. A solver's
// answer is never trusted: every count a test asks for is rebuilt into boxes
// and checked here.
//
// Frame: x across the width, z along the length, y up; every box is a Cuboid
// (x0, z0, y0, x1, z1, y1). A box may name its kind (an index into the kinds
// given to the check) and the orientation it claims (0..5, the codes of
// OrientSet: 0 (l, w, h) 1 (w, l, h) 2 (l, h, w) 3 (h, l, w) 4 (w, h, l)
// 5 (h, w, l) along (x, z, y)).
//
// The check finds: boxes that are empty or inverted, boxes outside the space,
// any two boxes that overlap (strictly: touching faces are fine), boxes whose
// extents are no allowed orientation of their kind (or not the orientation
// they claim), and counts that do not add up. Overlaps are found through a
// uniform grid of buckets, so layouts of many thousands of boxes are checked
// in about linear time.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/geometry.h"
#include "core/orientation.h"

struct Ba;
struct FlatItem;
struct PvSet;
struct PltLayer;
struct PltLayerSeq;
struct PltLoadPlan;
struct PltSpec;

namespace layout {

inline constexpr int kAnyOrientation = -1;

struct Box {
    Cuboid box;
    int kind = 0;                         // index into the kinds; ignored when none are given
    int orientation = kAnyOrientation;    // the orientation the box claims, or any allowed one
};

// A box given by its low corner and its extents.
inline Box boxAt(Xzy lo, Xzy size, int kind = 0, int orientation = kAnyOrientation) {
    return Box{Cuboid::fromCorners(lo, Xzy::plus(lo, size)), kind, orientation};
}

// One kind of box: its own sizes, the orientations it may take and, when not
// negative, how many boxes of it the layout must hold.
struct Kind {
    Xzy lwh;  // l, w, h (as x, z, y of orientation 0)
    OrientSet allowed{63};
    int64_t expectedCount = -1;
};

struct Expectation {
    Cuboid space;
    std::vector<Kind> kinds;     // empty: extents and kinds are not checked
    int64_t expectedTotal = -1;  // not negative: the number of boxes
};

// Success, or a failure that lists the first problems found (each with the
// boxes involved) and how many there were.
testing::AssertionResult check(const Expectation& expected, const std::vector<Box>& boxes);
testing::AssertionResult check(const Expectation& expected, const std::vector<Cuboid>& boxes);

// The extents of a box of size lwh in orientation o (0..5).
Xzy orientedSize(Xzy lwh, int o);

// The units of a uniform block: its box cut into counts.x x counts.z x
// counts.y equal boxes. The block must divide exactly; a block that does not
// yields no box (and the check then finds the count short).
std::vector<Cuboid> unitsOfBlock(const Cuboid& block, Xzy counts);

// A plain grid of boxes of extent unit from the low corner of space: as many
// as fit along each axis (or counts, where given and smaller).
std::vector<Cuboid> gridOfUnits(const Cuboid& space, Xzy unit);

// Boxes of one kind and orientation, for a check with kinds.
std::vector<Box> asBoxes(const std::vector<Cuboid>& cuboids, int kind = 0, int orientation = kAnyOrientation);

// ---- The floor view: 2-D layouts (floor plans, decks) -------------------
// A floor rectangle is checked as a box one millimetre high standing on the
// floor; a floor kind is a footprint (l along x, w along z in orientation 0)
// whose allowed codes are the two upright ones (0: l along x, 1: w along x).

Box floorBox(const Rect4& r, int kind = 0, int orientation = kAnyOrientation);
Kind floorKind(int16_t l, int16_t w, OrientSet allowed = OrientSet(3), int64_t expectedCount = -1);
// The rectangles inside the deck (0, 0, deck.x, deck.z), none overlapping,
// expectedTotal of them when not negative, and of the kinds when given.
testing::AssertionResult checkFloor(Xz deck, const std::vector<Box>& boxes, int64_t expectedTotal = -1,
                                    const std::vector<Kind>& kinds = {});

// ---- The Ba view: placed blocks of a load or a skeleton ---------------
// Every unit of every block as a box, placed from the block's type on its
// floor rectangle and base height (an element grid gives one box per unit).
// The check finds, besides the problems above: a block whose placed units
// are not exactly its units, a unit outside its block, a block with units
// and no base.
std::vector<Cuboid> baMapUnitBoxes(const std::map<uint32_t, Ba>& blocks);
testing::AssertionResult checkBaMap(const Cuboid& space, const std::map<uint32_t, Ba>& blocks);

// ---- The placement-level view: the points of one level of a load ---------
// Checked against the level's own records, not its tests: every stored point
// is keyed by its id, stands at the level's height, is free (on the floor
// inside the usable floor and, past the door frame, inside the door opening;
// above it inside some support; strictly inside no obstacle), and for every
// article it counts (count above 0) some allowed footprint of the article's
// unit, placed into the point's corner, lies wholly on the supports (the
// floor outline on the floor; the union of the support rectangles above it,
// by area) and overlaps no obstacle.
testing::AssertionResult checkPvLevel(const PvSet& level);

// ---- The pallet view: layers and layer sequences of a J7 pallet plan -------
// Every carton of a layer as a box: each placed block cut into its units, the
// block's box type the kind (its l, w, h and allowed orientations read from
// theTMaster) and the block's orientation the one each unit claims. The space
// is the pallet's (0, 0, 0)-(x, z, hMax); an axis whose overhang flag is set
// is not bounded. Besides the problems above, a sequence's layers must stand
// bottom-up: the first on the floor, each next one where the one below ends.
// Counts are checked when not negative: cartons in all, and per box type jt.
std::vector<Box> palletLayerBoxes(const PltLayer& layer);
testing::AssertionResult checkPalletLayer(const PltSpec& spec, const PltLayer& layer, int64_t expectedTotal = -1);
testing::AssertionResult checkPalletSeq(const PltLayerSeq& seq, int64_t expectedTotal = -1,
                                        const std::map<uint32_t, int64_t>& expectedPerType = {});
// Every sequence of the plan, one load per sequence, and the plan's cartons.
testing::AssertionResult checkPalletPlan(const PltLoadPlan& plan, int64_t expectedTotal = -1);

// ---- The flat view: the flat lists of a G7 load --------------------------
// Every carton of every item of every list as a box: the item's block cut
// into its counts, its box type the kind (from theTMaster) and its
// orientation the one each carton claims. Besides the problems above, an
// item's article counts must add up to its cartons.
// (The lists are FlatLists, solver/skeleton/flat_items.h.)
testing::AssertionResult checkFlatLists(const Cuboid& space, const std::vector<std::vector<FlatItem>>& lists,
                                        int64_t expectedTotal = -1);

}  // namespace layout
