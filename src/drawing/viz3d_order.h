#pragma once
// The paint order of the 3-D views: boxes painted whole, back to front, for
// a view direction. Pairs of boxes are ordered by occlusion along the
// direction; a topological sort breaks ties by a fixed key and, where the
// occlusion has cycles, paints each cycle's boxes together (farthest key
// first). Cost: one pair test per pair of boxes whose shadows across the
// direction overlap (found through a grid), so a scene of many boxes side by
// side sorts in about n log n; boxes all behind one another stay quadratic.
// Main thread or any one thread; nothing is shared.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"

// The direction from the scene toward the viewer, in (x, z, y) order with
// y up: (cos pitch sin yaw, cos pitch cos yaw, sin pitch).
struct ViewDir3d {
    double dx = 0;
    double dz = 0;
    double dy = 0;
    static ViewDir3d fromAngles(float yawDegrees, float pitchDegrees);
};

struct Viz3dItem {
    Cuboid spc;
    int32_t kind = 0;  // 0 cargo, 1 dunnage, 2 honeycomb, 3 corner piece
    uint32_t id = 0;   // unique within a list
    WStr label;        // only printed
};

// Compared field by field, each ascending: depth of the far corner along
// the direction, the kind's rank (honeycomb 0, cargo 1, dunnage 2, corner 3,
// others 1), y0, z0, x0, id. The smallest key is painted first.
struct Viz3dSortKey {
    double depth = 0;
    int32_t rank = 0;
    double y0 = 0, z0 = 0, x0 = 0;
    uint32_t id = 0;
    static Viz3dSortKey of(const Viz3dItem& item, const ViewDir3d& dir);
    bool operator<(const Viz3dSortKey& o) const;
};

// 0: a lies behind b; 1: a lies in front of b; 2: apart; 3: they
// interpenetrate.
int viz3dPairOrder(const Viz3dItem& a, const Viz3dItem& b, const ViewDir3d& dir);

// Every pair (i < j, each once, in no particular order) whose pair order
// may be other than apart (2): the pairs whose shadows on a plane across the
// direction overlap, with a millimetre to spare. A pair left out is apart.
std::vector<std::pair<uint32_t, uint32_t>> viz3dFacingPairs(const std::vector<Viz3dItem>& items,
                                                             const ViewDir3d& dir);

// Every index once, back to front.
std::vector<uint32_t> gViz3dSortedIs(const std::vector<Viz3dItem>& items, const ViewDir3d& dir);

// Kahn's sort with a min-heap of ready items by key; fewer than n indexes
// when the relation has a cycle. inDegree is consumed.
std::vector<uint32_t> topoSortKahnStable(uint32_t n, const std::vector<std::vector<uint32_t>>& succ,
                                         std::vector<uint32_t> inDegree, const std::vector<Viz3dSortKey>& keys);
// Strongly connected components (Tarjan, with an explicit stack: no depth
// limit), each painted whole in key order, components in Kahn order by
// their smallest key. Every index once.
std::vector<uint32_t> topoSortBySccStable(uint32_t n, const std::vector<std::vector<uint32_t>>& succ,
                                          const std::vector<Viz3dSortKey>& keys);

// The item list on the standard output: an optional "=== title ===" line,
// "Items (n):" and one line per item.
void printViz3dItems(const std::vector<Viz3dItem>& items, const WStr& title);
