#pragma once
// The exact-layout edit engine: a container space holding blocks, each an
// exact grid of equal cartons of one type in one orientation, and the edits
// that move, turn, tip, split, delete, grow or add them.
//
// Frame: x across the width (left wall at 0), z along the length (front wall
// at 0, door at the space's z extent), y up from the floor. Lengths are whole
// millimetres in signed 16 bits; boxes are Cuboids (x0, z0, y0, x1, z1, y1).
//
// Every operation works on its own copy of the document: callers may run many
// trial edits without restoring anything, and nothing is cached between calls.
// An edit is graded, never thrown: a request that cannot be evaluated at all
// carries an error code in G4EditResult::error, an evaluated one its status
// and violations.
//
// Error codes (request rejected): "bad_type", "block_not_grid",
// "block_not_found", "bad_range", "bad_steps". Violation codes (request
// evaluated): "outside_space", "overlap" and "orientation_not_allowed" refuse;
// "unsupported" warns.
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/orientation.h"

// A dense index of a type or a block; all ones names none.
using Idx = uint32_t;
inline constexpr Idx kNoIdx = 0xFFFFFFFFu;

// Grades of an edit: 0 legal, 1 legal with warnings, 2 refused.
enum G4Status : uint8_t { kG4Legal = 0, kG4Warnings = 1, kG4Refused = 2 };

// Edit kinds, in the order of their codes.
enum G4EditKind : uint8_t {
    kG4Assess = 0,
    kG4Move = 1,
    kG4Rotate90 = 2,
    kG4Tip = 3,
    kG4Split = 4,
    kG4Delete = 5,
    kG4Grow = 6,
    kG4Add = 7,
};

// A cargo type: carton dimensions and the orientations it may take.
struct G4EditType {
    int16_t l = 0;
    int16_t w = 0;
    int16_t h = 0;
    OrientSet orients = kAllOrients;

    bool operator==(const G4EditType&) const = default;
    // Every dimension at least 1 mm.
    bool hasSize() const { return l >= 1 && w >= 1 && h >= 1; }
    // Whether some allowed orientation of the type fits the box's extents.
    bool fitsIn(const Cuboid& box) const;
};

// The extent along (x, z, y) of one carton in orientation 0..5:
//   0 LWH   1 WLH   2 LHW   3 HLW   4 WHL   5 HWL
// any other code gives (0, 0, 0).
Xzy orientedSize(const G4EditType& type, unsigned orient);

// A block: nx * nz * ny cartons of type jt in one orientation.
struct G4EditBlock {
    Cuboid spc;
    Idx jt = 0;
    uint8_t orient = 0;
    Xzy n{1, 1, 1};

    bool operator==(const G4EditBlock&) const = default;
    bool equals(const G4EditBlock& other) const { return *this == other; }
    // "x0,z0,y0,x1,z1,y1,jt,orient,nx,nz,ny" in decimal.
    std::string text() const;
};

// Carton indices inside one block: lo and hi (inclusive) per axis.
struct BlockRange {
    Xzy lo;
    Xzy hi;

    bool operator==(const BlockRange&) const = default;
    static BlockRange whole(const G4EditBlock& b);
    // 0 <= lo <= hi < n on every axis.
    bool fits(const G4EditBlock& b) const;
    bool isWhole(const G4EditBlock& b) const { return *this == whole(b); }
};

struct G4Violation {
    std::string code;
    Idx i = kNoIdx;
    Idx j = kNoIdx;
    double fraction = 1.0;  // the supported share for "unsupported", else 1.0

    bool operator==(const G4Violation&) const = default;
};

// Rows that one command can add or remove on a face (0..1000), and the
// grade of the first of them.
struct G4FaceRows {
    int32_t rows = 0;
    uint8_t status = kG4Refused;

    bool operator==(const G4FaceRows&) const = default;
};

struct G4EditDoc {
    Cuboid space;  // from the origin: (0, 0, 0, sx, sz, sy)
    std::vector<G4EditType> types;
    std::vector<G4EditBlock> blocks;

    bool operator==(const G4EditDoc&) const = default;

    // Replaces block b by the pieces of a split along range r: the range
    // first (it keeps index b), then below, above, in front, behind, left and
    // right, each only when not empty. The range must fit the block.
    void splitBlock(Idx b, const BlockRange& r);
    // 32-bit FNV-1a over the sorted block texts joined by ";": independent of
    // the block order; the space and the types do not enter it.
    uint32_t fingerprint() const;
    // Growing block b's face (axis 0 x, 1 z, 2 y; side 0 low, 1 high) by one
    // row: its grade, and when not refused the rows that fit before the
    // nearest obstacle (maxGrowSteps).
    G4FaceRows growLimit(Idx b, uint8_t axis, uint32_t side) const;
    // Whole rows of block b's cartons, 0..1000, between its face and the
    // space's wall or the nearest block beyond that face that overlaps it
    // strictly on the other two axes.
    int32_t maxGrowSteps(Idx b, uint8_t axis, uint32_t side) const;
};

struct G4EditCmd {
    uint8_t kind = kG4Assess;
    Idx i = kNoIdx;
    G4EditBlock sig;
    BlockRange range;
    bool hasRange = false;
    Xz dxz;
    uint8_t orient_to = 0;
    uint8_t axis = 0;  // 0 x, 1 z, 2 y
    uint32_t side = 1;  // 0 the low face, 1 the high face
    int32_t steps = 0;  // -1000..1000
    Idx jt = 0;
    Xzy pos;
    int32_t orient = -1;  // -1 lets the engine choose
    Xz open;              // each -1 or +1; (0, 0) means not given
};

struct G4EditResult {
    G4Status status = kG4Legal;
    std::vector<G4Violation> violations;
    G4EditDoc doc;
    Idx i_result = kNoIdx;
    std::string error;  // empty for an evaluated request
    // How many pairs of blocks overlap in all, as the last placement check
    // found them; its violations list at most kG4MaxListedOverlaps of them
    // (the pairs first in (i, j) order).
    uint64_t overlapTotal = 0;

    // Joins the block at i_result with flush neighbours of the same type and
    // orientation, repeatedly; i_result keeps naming it. Nothing happens for
    // a refused result, an error or no block.
    void mergeBlocks();
};

// The edit on a copy of doc, graded; doc is not changed. No block merge.
G4EditResult g4EditValidate(const G4EditDoc& doc, const G4EditCmd& cmd);
// g4EditValidate, then for move, rotate90, tip, grow and add the block merge,
// and a fresh placement check when the merge changed the number of blocks.
G4EditResult g4EditEvaluate(const G4EditDoc& doc, const G4EditCmd& cmd);
// Appends the violations of the result's document and sets its status. Of
// the overlapping pairs, the first kG4MaxListedOverlaps in (i, j) order are
// listed and overlapTotal counts them all, so that a document of many
// stacked twins costs time in the number of pairs but memory only in the
// cap. The scans poll the thread's time budget (pollTimeBudget), so a query
// under a budget throws G7SearchTimeLimitExpired out of them once it is
// spent; without a budget nothing is thrown.
void g4PlacementCheck(G4EditResult& result);
inline constexpr size_t kG4MaxListedOverlaps = 1000;
// The largest y1 among the blocks (but the one at skip) whose footprint
// overlaps the footprint strictly; 0 when none does.
int16_t supportHeight(const Rect4& footprint, const std::vector<G4EditBlock>& blocks, Idx skip);

// The area (mm2, 64-bit) in which the footprints of two boxes meet; 0 unless
// they overlap by a positive length along both x and z.
int64_t footprintMeetArea(const Cuboid& a, const Cuboid& b);

// The blocks of a document in ascending z0 (ties in index order), so that a
// scan meets only the blocks whose z range can reach a given box.
class BlocksByZ {
public:
    explicit BlocksByZ(const std::vector<G4EditBlock>& blocks);
    size_t size() const { return order_.size(); }
    // The block index at sorted position p, and its z0.
    uint32_t at(size_t p) const { return order_[p]; }
    int16_t z0At(size_t p) const { return z0s_[p]; }
    // Calls f(index) for every block whose z range may overlap box's
    // (a superset of those that do), in ascending z0.
    template <class F>
    void forEachNearZ(const Cuboid& box, F f) const {
        const int32_t from = int32_t{box.z0} - maxDz_ + 1;
        size_t p = firstAtOrAbove(from);
        for (; p < z0s_.size() && z0s_[p] < box.z1; ++p) f(order_[p]);
    }

private:
    size_t firstAtOrAbove(int32_t z) const;
    std::vector<uint32_t> order_;
    std::vector<int16_t> z0s_;
    int32_t maxDz_ = 0;
};

// Text of the engine's error and status words.
const char* g4StatusWord(uint8_t status);
