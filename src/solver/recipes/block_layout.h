#pragma once
// Block layouts of one box type in a space: the uniform blocks that realise a
// count of the direct search (T::countInSpace and its depths), chosen among
// all ways that reach the count by their bounding extent along the request's
// priority axes, and pushed against the request's anchor faces.
//
// Every layout function re-runs the enumeration of the matching count and
// checks the thread's time budget through those counts, so a spent budget
// throws G7SearchTimeLimitExpired out of them.
#include <array>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/orientation.h"
#include "core/solver_records.h"
#include "solver/recipes/space_fill.h"

struct T;

// A uniform block of boxes in one orientation; its extents are whole
// multiples of the oriented size.
struct PlacedBlock {
    Cuboid box;
    uint8_t orientation = 0;
    bool operator==(const PlacedBlock&) const = default;
};

struct BlockLayout {
    std::vector<PlacedBlock> blocks;
    Xzy extent;                       // size of the union of the blocks' boxes
    bool filled = false;              // a candidate has been taken
    std::array<int8_t, 3> axes{};     // priority axes (0 x, 1 z, 2 y)

    BlockLayout() = default;
    explicit BlockLayout(const SpaceFillReq& req);

    // Takes the candidate when nothing is taken yet or when its extent is
    // smaller along the first priority axis, then the second, then the
    // third; ties keep the earlier candidate.
    void keepBetter(const BlockLayout& candidate);
    static BlockLayout ofTwo(const PlacedBlock& first, const PlacedBlock& second);
    // Other's blocks after these; the extent recomputed over all.
    void append(const BlockLayout& other);
    // The union of the blocks' boxes (all zero when there is none).
    Cuboid bounds() const;
};

// The best uniform block of the type in the request's space, pushed against
// the anchor's high faces (low faces keep it at lo). A box that fits nowhere
// gives a block with a zero extent.
PlacedBlock placeOneBlock(const SpaceFillReq& req, const T& t);

BlockLayout layoutDepth1(const SpaceFillReq& req, const T& t);
BlockLayout layoutSplit(const SpaceFillReq& req, int axis, const T& t);
BlockLayout layoutDeep(const SpaceFillReq& req, const T& t);
BlockLayout layoutRecursiveSplit(const SpaceFillReq& req, int axis, const T& t);
// layoutDepth1 at depth 1, else layoutDeep.
BlockLayout layoutByDepth(const SpaceFillReq& req, const T& t);
// The layout of the request's depth (depth 0: one block, none when no box
// fits), moved against the anchor: along an axis named by a high side the
// union of the blocks ends at the space's high face; along others it stays
// where it was built.
std::vector<PlacedBlock> layoutAnchored(const SpaceFillReq& req, const T& t);

// Slot placements for the stack generators: a block of Nlwh counts, or one
// box, in a floor slot at base height y; x against x0 when ax is 0, else
// against x1; z against z0 when az is 2, else against z1.
PlacedBlock placeNlwh(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az);
PlacedBlock placeNlwhAt(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az,
                        uint8_t orientation);
PlacedBlock placeOneBox(const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az);
PlacedBlock placeOneBoxAt(const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az, uint8_t orientation);
