#pragma once
// Container specifications: the usable space of a container type as the
// solver plans against it, one record per distinct geometry, and the
// geometry questions the solvers ask of it.
//
// Frame: x runs across the usable width from the left wall (x = 0, side 0)
// to the right wall (x = lx, side 1); z along the usable length from the nose
// (z = 0) to the door end (z = lz); y up from the floor to ly. A spec is a
// row's inner space less its margins (the length margin taken at the door
// end), with two corner fittings hanging from the roof at the nose corners
// and a door frame that narrows the opening at the door end:
//
//        x=0                                  x=lx
//   z=0  +--------+--------------------+--------+
//        | corner |                    | corner |   nose zone: z < dzCorner,
//        +--------+                    +--------+   stacks under a corner
//        |                                      |   fitting at most lyNose high
//        |               middle (ly)            |
//        +----+                            +----+   door zone: z >= zDoorZone,
//        |rec.|       door opening         |rec.|   the recesses (dxDoor wide)
//   z=lz +----+----------------------------+----+   are not floor; lyDoor high
//
// Floor rectangles are Rect4 and boxes Cuboid; two overlap only when their
// interiors do, and "inside" includes the edges. All differences are taken
// in 16-bit arithmetic. The rectangle tests, sideCodeAt, sideValueAt,
// reachesDoorZone and qOffFloor read only precomputed fields (and the
// master's height list): no allocation, no search.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/length.h"
#include "masters/n3.h"
#include "solver/blocks/floor_region.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_plan.h"

struct CtrRow;
struct JnList;
struct NoseHeightSlots;

// Nose and door hits per id of a J list: an interned list holding, for the
// i-th id, the nose count at 2 i and the door count at 2 i + 1. Equal results
// share one object.
using NoseDoorCounts = const std::vector<uint32_t>*;

// The usable space as a size with the weight it may carry.
struct CtrInnerSize {
    Len lx = 0;
    Len lz = 0;
    Len ly = 0;
    int32_t weight = 30000000;  // grams; not limited

    bool operator==(const CtrInnerSize&) const = default;
};

struct CtrSpec {
    int32_t jRow = -1;      // the container row it was first made from; -1 for a plain spec
    int32_t jCtrSpec = -1;  // its own index
    uint8_t hcMiddle = 0;   // height-class codes: indexes into the master's heights
    uint8_t hcNose = 0;
    uint8_t hcDoor = 0;
    Len lx = 0;              // usable width
    Len ly = 0;              // usable height
    Len lz = 0;              // usable length
    Len dxCorner = 0;        // corner fitting width
    Len dyCorner = 0;        // corner fitting height
    Len dzCorner = 0;        // corner fitting length
    Len lxInner = 0;         // width between the corner fittings
    Len lyNose = 0;          // height limit under the corner fittings
    Len dzNoseZone = 0;      // depth of the nose zone (dzCorner)
    Len dxDoor = 0;          // width of each door-frame recess
    Len dzDoor = 0;          // door zone depth inside the usable length
    Len dzPastDoor = 0;      // the part of the length margin beyond the door frame
    Len lxDoor = 0;          // door opening width
    Len lyDoor = 0;          // door opening height
    uint8_t qDoorNarrow = 0;  // dxDoor > 0
    Len xDoorRight = 0;      // x where the right recess begins
    Len xCornerRight = 0;    // x where the right corner fitting begins
    Len zDoorFrame = 0;      // z of the door frame's inner face
    Len lzMiddle = 0;        // length between the nose zone and the door zone
    Len zDoorZone = 0;       // z where the door zone starts
    Len lzPastNose = 0;      // lz - dzCorner
    Len dzNoseDoor = 0;      // dzDoor + dzCorner
    Cuboid innerBox;         // (0, 0, 0, lx, lz, ly)
    int32_t floorArea = 0;   // mm²; the door zone counts with the opening's width
    int64_t volume = 0;      // mm³

    // The container geometry of row r of theCtrMaster.
    static CtrSpec fromRow(int32_t r);
    // The container geometry of a row that stands at position r.
    static CtrSpec ofRow(const CtrRow& row, int32_t r);
    // Recomputes every derived field from lx, ly, lz, the corner fittings,
    // dzDoor, dzPastDoor, lxDoor and lyDoor.
    void derive();
    // The usable volume between two z positions (z1 - z0 taken as unsigned
    // 16-bit): the corner fittings taken off in the nose zone, and only the
    // door opening's cross-section counted in the door zone.
    int64_t volumeOfZRange(Len z0, Len z1) const;
    // Every field the geometry depends on is equal (all but the indexes and
    // height-class codes).
    bool sameGeometry(const CtrSpec& other) const;

    // ---- Zone shapes (side 0 the left wall, 1 the right; other sides give
    // all zero) ----------------------------------------------------------
    Rect4 noseRect(int side) const;
    Rect4 doorRecessRect(int side) const;
    Cuboid topCornerBox(int side) const;
    FloorRegion floorRegion() const { return FloorRegion(lx, lz, dxDoor, dzDoor); }
    CtrInnerSize innerBoxSize() const { return CtrInnerSize{lx, lz, ly, 30000000}; }
    // dxCorner, xCornerRight, dxDoor, xDoorRight.
    std::array<Len, 4> xEdges() const { return {dxCorner, xCornerRight, dxDoor, xDoorRight}; }
    // dzCorner, zDoorZone.
    std::array<Len, 2> zEdges() const { return {dzCorner, zDoorZone}; }
    Xz floorCentre() const { return Xz(lx / 2, lz / 2); }
    // lyNose, ly, lyDoor.
    std::array<Len, 3> heightLimits() const { return {lyNose, ly, lyDoor}; }

    // ---- Tests on a floor rectangle --------------------------------------
    bool overlapsNose(const Rect4& r, int side) const { return r.overlaps(noseRect(side)); }
    bool overlapsAnyNose(const Rect4& r) const { return overlapsNose(r, 0) || overlapsNose(r, 1); }
    bool overlapsDoorRecess(const Rect4& r, int side) const { return r.overlaps(doorRecessRect(side)); }
    // One more footprint of the same depth right behind r would pass the door
    // frame's inner face: z1 + (z1 - z0) > zDoorFrame. Every door-zone test
    // uses this rule.
    bool reachesDoorZone(const Rect4& r) const {
        return static_cast<int16_t>(r.z1 + static_cast<int16_t>(r.z1 - r.z0)) > zDoorFrame;
    }
    // Inside (0, 0, lx, lz) and clear of both door-frame recesses.
    bool insideDoorOutline(const Rect4& r) const;
    // The sides (0 first) whose corner fitting r overlaps.
    std::vector<int> noseSidesHit(const Rect4& r) const;

    // ---- Height classes and limits ----------------------------------------
    // The height-class code where r stands: the one code when all three are
    // equal; behind the nose zone the door code when r reaches the door zone,
    // else the middle; starting in the nose zone the nose code when r reaches
    // under a corner fitting, else the middle.
    uint8_t sideCodeAt(const Rect4& r) const;
    // The height limit where r stands: the master's heights[sideCodeAt(r)].
    uint16_t sideValueAt(const Rect4& r) const;
    // door when h <= lyDoor; otherwise middle when h > lyNose; otherwise nose.
    // The class as an N3 of one stack: exactly one count is 1.
    N3 heightClassOf(Len h) const;
    // The footprint is inside the door outline, y0 >= 0 and y1 is within the
    // height limit where it stands.
    bool qFits(const Cuboid& box) const;

    // ---- Points and shifts --------------------------------------------------
    // Outside (0, 0, lx, lz), or beyond zDoorZone inside a recess; edges are
    // floor.
    bool qOffFloor(int16_t x, int16_t z) const;
    // The shift that puts r at the gap from a wall: 0 left, 1 right, 2 nose,
    // 3 door end; other walls (0, 0).
    Xz wallShift(const Rect4& r, int wall, int16_t gap) const;
    // lx × (z1 - z0), the difference taken as unsigned 16-bit.
    int32_t stripArea(Len z0, Len z1) const;
    // What remains of the band z0..z1 across the full width after the piece:
    // anchored at the band end the piece is not anchored at, flags inverted;
    // flat (lx, 0) when the piece's second step fills the band, else (the
    // piece's second-step width, n - its second-step depth, lx - that width,
    // n - its first-step depth) with n = z1 - z0.
    AnchoredL2k l2kRemainder(Len z0, Len z1, const AnchoredL2k& piece) const;

    // ---- Counting and column limits ---------------------------------------
    // For each footprint, its id's position in the list's ascending ids (the
    // first not less than it): a nose hit when it overlaps a corner fitting,
    // else a door hit when it reaches the door zone. Counts are 32-bit, so
    // no number of hits overflows.
    NoseDoorCounts noseAndDoorCounts(const JnList* list, const std::vector<DvFootprint>& footprints) const;
    // Zone of a floor rectangle: 0 under a corner fitting, else 2 reaching
    // the door zone, else 1.
    int32_t zoneOf(const Rect4& r) const;
    // Each item with the zone of its floor rectangle (rectOf(item)).
    template <class Item, class RectOf>
    std::vector<std::pair<Item, int32_t>> zonesOf(const std::vector<Item>& items, RectOf rectOf) const {
        std::vector<std::pair<Item, int32_t>> out;
        out.reserve(items.size());
        for (const Item& item : items) out.emplace_back(item, zoneOf(rectOf(item)));
        return out;
    }
    // The height limits of n columns of which `nose` stand under a corner
    // fitting and `door` reach the door zone: the plain columns get ly, then,
    // the lower zone last, lyNose and lyDoor (the list never rises). Callers
    // guarantee nose + door <= n.
    void columnHeights(int32_t n, uint32_t nose, uint32_t door, std::vector<Len>& out) const;
    // The same positions filled with hcMiddle, hcNose and hcDoor.
    void columnHeightCodes(int32_t n, uint32_t nose, uint32_t door, std::vector<uint8_t>& out) const;
    // columnHeights for each id of the list with its count and its hits.
    std::vector<std::vector<Len>> columnHeightsOf(const JnList* list, NoseDoorCounts counts) const;
    std::pair<const JnList*, std::vector<std::vector<Len>>> columnHeightsWithList(const JnList* list,
                                                                               NoseDoorCounts counts) const {
        return {list, columnHeightsOf(list, counts)};
    }
    // The height capacity of a cooked floor: for each id of the list one
    // slot height per unit of its count, as columnHeights gives them for the
    // nose count (bits 6-7) and door count (bits 0-5) of the id's annotation
    // byte (byte i for the i-th id; a missing byte counts neither). Status 1.
    NoseHeightSlots noseHeightSlots(const JnList* list, const std::vector<uint8_t>& annotations) const;
    // Each id's footprint indexes from the highest limit where they stand to
    // the lowest, equal limits with the later index first (the order of
    // columnHeights).
    std::map<uint32_t, std::vector<int32_t>> columnOrder(const std::vector<DvFootprint>& footprints) const;
};

// The nose count of the i-th id and its door count.
inline uint32_t noseHits(NoseDoorCounts counts, size_t i) { return (*counts)[2 * i]; }
inline uint32_t doorHits(NoseDoorCounts counts, size_t i) { return (*counts)[2 * i + 1]; }
