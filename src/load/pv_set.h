#pragma once
// Placement levels of a container load. A level (PvSet) is one height at
// which things can be put by hand: the floor (y = 0) or the flat tops of
// blocks that end at the same height. It keeps what stands at that height
// (supports to stand on, obstacles to keep clear of, the weight that may
// still be added) and the placement points found on it, each with the number
// of units of every article in scope that would fit there.
//
// A placement point is a free grid point of the level with the one or two
// free quadrants around it (an inner corner, or a point on an edge). The grid
// is the level's candidate coordinates xs x zs: support, obstacle and
// container edges.
//
// Frame as everywhere: x across the width, z from the nose (0) to the door,
// y up; 16-bit millimetres. Weights in grams.
//
// Lifetime: a level's points live until the next buildPvGrid or rebuild of
// that level; point ids come from the block counter (nextIib), so they
// increase over the run and are never reused, but are not consecutive: every
// probed corner takes one serial and every stored point one more. A selection
// that holds an old id finds no point after a rebuild: callers re-find points
// by signature (PlacementPoint::sig).
//
// The article scope is held by reference: the three interned lists of
// artJeListOf (articles, their E entries, the distinct D entries of those),
// valid until the global reset. Main thread only; nothing here takes a lock.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "load/ctr.h"
#include "masters/art_quantities.h"
#include "solver/recipes/placement_point.h"
#include "solver/skeleton/ba_map.h"

// One stored point of a level.
struct PvRecord {
    PlacementPoint pv;
    uint32_t iipv = 0;
    // The free corners of the grid point it came from, in probe order:
    // (+x,+z), (+x,-z), (-x,+z), (-x,-z).
    std::vector<Corner> freeCorners;
    // Units of each article of the scope that fit here (0 none); every
    // article of the scope has an entry.
    std::map<int32_t, uint8_t> ncpByJa;

    bool usable() const;
};

struct PvSet {
    Ctr ctr;                                  // copy of the load's container
    int16_t y = 0;                            // level height; 0 the floor
    std::vector<Rect4> supports;              // what things can stand on (above the floor)
    int32_t weightBudget = 0;                 // grams that may still be added here
    std::vector<uint32_t> levelBlocks;        // blocks that occupy this level
    std::map<uint32_t, Rect4> obstacles;      // block id or obstacle serial -> occupied rectangle
    std::vector<int16_t> xs;                  // candidate coordinates, ascending, distinct
    std::vector<int16_t> zs;
    ArtJeList scope;                          // articles, their Es, their distinct Ds
    std::map<uint32_t, PvRecord> pvs;         // by iipv
    std::map<int32_t, uint8_t> maxNcp;        // ja -> largest count over the points

    // ---- Level tests --------------------------------------------------------
    // On the floor the tests read the container's specification (a level of a
    // container without one throws std::out_of_range from Ctr::spec).
    //
    // On the floor: inside (0, 0, usable width, usable length) and, in the
    // door zone, inside the door opening; above it: inside some support.
    // Edges inclusive.
    bool pointSupported(Xz p) const;
    // Supported and strictly inside no obstacle.
    bool pointFree(Xz p) const;
    // The four corners of r and the four points one millimetre diagonally
    // inside them are supported (the interior is not tested for coverage).
    bool rectSupported(const Rect4& r) const;
    // rectSupported, and r overlaps no obstacle (shared edges do not count).
    bool rectFree(const Rect4& r) const;
    // On the floor the specification's box test; above it the four points
    // one millimetre inside the footprint's corners each lie strictly inside
    // some support, y0 is at least the level's y and the usable height where
    // the footprint stands is at least y1.
    bool boxPlaceable(const Cuboid& b) const;

    // The footprint, tagged with the level's y, of the first allowed
    // orientation of unit jue (its D and height from theUeMaster) whose box
    // at point iipv is placeable and clear of every obstacle; empty when none
    // is. An iipv not of this level throws std::out_of_range
    // "invalid map<K, T> key".
    std::optional<RectTag> unitFootprintAt(uint32_t iipv, uint32_t jue) const;
    // Ids of the points with at least one non-zero count, ascending.
    std::vector<uint32_t> usablePvIds() const;
    // The point of an id; std::out_of_range "invalid map<K, T> key" when the
    // level has none.
    const PvRecord& pvAt(uint32_t iipv) const;
};

// Finds the points of a level for an article scope: takes the scope, empties
// the points, probes every grid point (xs ascending, then zs ascending) and
// recomputes maxNcp. Each probed corner takes a serial from nextIib for its
// id; a stored point takes one more. A grid point whose first free corner
// admits no article of the scope stores nothing (its second corner is not
// probed), so stored signatures keep finding the same points.
// Cost: |xs| x |zs| point tests, and per free point |Ds| x orientations
// rectangle tests against the obstacles.
void buildPvGrid(PvSet& level, const ArtJeList& scope);

// Builds the state of the level at height h from the container and the
// blocks (whose above and below lists must be current: baMapRelink): the
// container copy, height, supports, weight budget, level blocks, obstacles
// (the container's nose-obstacle rectangles under fresh serials, then the
// blocks of the level) and the candidate coordinates; the scope, points and
// maxima are emptied. The budget is summed in 64 bits and held to the int32
// range. Throws std::out_of_range when a block's lists name an absent id,
// and what Ctr::spec throws for a container without a specification.
void rebuildPlacementState(PvSet& level, const Ctr& ctr, const BaMap& blocks, int16_t h);

// Replaces every level of a load: the floor and every distinct flat-top
// height of the blocks, ascending; relinks the blocks' stacking lists
// (baMapRelink), then builds each level's state and grid. This is the body
// of the load's rebuild of its placement points.
void rebuildPvsOf(std::map<int16_t, PvSet>& levels, const Ctr& ctr, BaMap& blocks, const ArtJeList& scope);

// The ids of the usable points of every level, the levels by ascending height.
std::vector<uint32_t> usablePvIdsOf(const std::map<int16_t, PvSet>& levels);

// A block's top is flat (its base stack stands on one footprint throughout)
// and at this height (y + the block type's base height).
bool qFlatTop(const Ba& ba);
int16_t topHeightOf(const Ba& ba);
