#pragma once
// How well a load uses its container: the loss totals (usable, occupied,
// horizontal and vertical loss volumes) and the loss marks (free floor
// rectangles at least as large as the marker gaps), both worked on a grid of
// cut lines on the floor.
//
// Frame: x across the usable width W (0 to W), z along the usable length L
// from the nose (z = 0) to the door end, y up. Lengths are 16-bit mm, areas
// 32-bit mm², volumes 64-bit mm³ (a 40' cell area times a height passes
// 2^31, so every product is taken in 64 bits).
//
// Overlap means a positive overlap along both axes; "inside" includes the
// edges. Pure computations on models the caller owns: no shared state, any
// thread (lossTotals and honeycombSideFill read the settings and masters of
// the main thread).
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "drawing/honeycomb_fill.h"
#include "masters/ctr_spec.h"
#include "solver/blocks/floor_region.h"

// One placed unit box of a block: its cuboid, then the unit's article
// (-1 for an entry of a flat list), which the geometry does not read.
struct SpaceUnitBox {
    Cuboid box;
    int32_t ja = -1;

    bool operator==(const SpaceUnitBox&) const = default;
};

// One air bag (dunnage) placed by the gap fill: its entry in the dunnage
// master, its kind (5 for an air bag) and the space it takes.
struct DunnagePlacement {
    uint32_t entry = 0;
    uint8_t kind = 5;
    Cuboid box;

    bool operator==(const DunnagePlacement&) const = default;
};

// The loss totals, mm³. usableVolume = occupiedVolume + horizontalLoss +
// verticalLoss for every model.
struct SpaceLoss {
    int64_t usableVolume = 0;
    int64_t occupiedVolume = 0;
    int64_t horizontalLoss = 0;  // empty floor columns and floor gaps under bridging cargo
    int64_t verticalLoss = 0;    // gaps between stacked cargo and the space above the top

    bool operator==(const SpaceLoss&) const = default;
};

using HoneycombMap = std::map<uint32_t, std::vector<std::vector<HoneycombPlacement>>>;
using AirBagMap = std::map<uint32_t, std::vector<DunnagePlacement>>;

// The key under which the placed boxes of a load's flat lists (the G7
// edition) stand in a space model and its honeycomb map: -2 as unsigned.
inline constexpr uint32_t kFlatListsKey = 0xFFFFFFFEu;

struct SpaceModel {
    CtrSpec spec;
    std::map<uint32_t, std::vector<SpaceUnitBox>> boxes;       // block id -> unit boxes, box order
    AirBagMap fills;                                           // block id -> dunnage placements
    HoneycombMap honeycombs;                                   // block id -> per unit box, its stacks

    // The loss totals. Cells of the cut grid that lie inside the door
    // outline and have a positive height limit (CtrSpec::sideValueAt, which
    // reads theCtrSpecMaster's heights) count; unit boxes occupy, fills do
    // not. Never fails; a grid of fewer than two cut lines on an axis gives
    // all zeros.
    SpaceLoss lossTotals() const;

    // ---- Honeycomb side fill (drawing/honeycomb_fill.cpp) ----------------

    // The free distance from unit box `box` of block `block` on `side` (0
    // toward x0, 1 x1, 2 the nose, 3 the door) to the nearest obstacle: the
    // inner box's wall, every other unit box, every honeycomb and dunnage
    // placement; 32767 for another side value. A block or box the model
    // does not hold raises std::out_of_range.
    int16_t sideGap(uint32_t block, size_t box, int side) const;
    // Fills the nose and door sides of every unit box (blocks by id, boxes in
    // order, side 2 before 3) with a stack of the thinnest panel of
    // theHoneycombMaster where the gap is at least GapFill "zGap" and the box
    // has no stack on that side yet; earlier stacks are obstacles of later
    // gaps. Every block gets one list per unit box. Returns a copy of the map.
    HoneycombMap honeycombSideFill();
};

// The input of the loss marks: the floor (bounds (0, 0, W, L), the door-frame
// recesses as blocked rectangles when both door values are positive) and the
// floor footprint of every block by id.
struct FloorGapModel {
    FloorRegion region;
    int16_t doorOffset = 0;  // b: width of a door-frame recess
    int16_t doorDepth = 0;   // c: depth of the door zone
    std::map<uint32_t, Rect4> footprints;

    FloorGapModel() = default;
    FloorGapModel(int16_t width, int16_t length, int16_t b, int16_t c)
        : region(width, length, b, c), doorOffset(b), doorDepth(c) {}

    int16_t width() const { return region.bounds.x1; }
    int16_t length() const { return region.bounds.z1; }
    // The x cuts (0, b, W - b, W and every footprint's x0 and x1) and the z
    // cuts (0, L - c, L and every footprint's z0 and z1), each ascending
    // without duplicates.
    std::pair<std::vector<int16_t>, std::vector<int16_t>> cutLines() const;
};

// The four ways of choosing loss marks; each keeps only rectangles at least
// xGap wide and zGap deep (the GapMark settings passed in).
// Mode 0: every free rectangle on the cut lines that lies inside no other,
// ascending by (x0, z0, x1, z1).
std::vector<Rect4> lossMarksMaximal(const FloorGapModel& model, int16_t xGap, int16_t zGap);
// Mode 1: the largest free rectangle first, its cells taken, repeated.
std::vector<Rect4> lossMarksLargestFirst(const FloorGapModel& model, int16_t xGap, int16_t zGap);
// Mode 2: runs of free cells along x per z band, merged along z when equal.
std::vector<Rect4> lossMarksRowStrips(const FloorGapModel& model, int16_t xGap, int16_t zGap);
// Mode 3: the same with the axes exchanged.
std::vector<Rect4> lossMarksColumnStrips(const FloorGapModel& model, int16_t xGap, int16_t zGap);
// The marks of a mark mode: 1, 2, 3 as above, any other value mode 0.
std::vector<Rect4> lossMarksOfMode(const FloorGapModel& model, uint8_t mode, int16_t xGap, int16_t zGap);
