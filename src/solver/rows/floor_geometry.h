#pragma once
// Small value types and routines of the floor geometry that the solvers, the
// load model and the drawings share: the beam of a cooked floor state, the cut
// lines of a placement grid, the drawing order of floor rectangles and a few
// comparisons.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_plan.h"

struct CtrSpec;

// The floor length that stands for "no solution".
inline constexpr int16_t kNoFloorLength = 30000;

// (lzMin, lzMinSlot) of a list of profiles: the smallest greatest depth (a
// profile's floor length) and the first index that has it; (30000, 0) for an
// empty list.
std::pair<int16_t, int32_t> lzMinOf(const std::vector<Profile>& profiles);

// The greatest depth of a profile's bands: its floor length.
int16_t floorLengthOf(const Profile& p);

// The solutions of one cooked floor state, in beam order, each with the handle
// that realises it.
struct ProfileBeam {
    std::vector<Profile> profiles;
    std::vector<uint32_t> handles;
    int16_t lzMin = kNoFloorLength;
    int32_t lzMinSlot = 0;

    // The members of a cooked beam in final order, each with the handle of
    // the source slot it came from (handles are taken over).
    static ProfileBeam fromDppBeam(class PieceSet& beam, std::vector<uint32_t> sourceHandles);
    // Fills lzMin and lzMinSlot from the profiles.
    void updateLzMin();
    // The memory report's estimate.
    size_t memBytes() const { return 12 * profiles.size() + 4 * handles.size(); }
};

// The x and z cut positions of a placement grid, in the order added.
struct CutLines {
    std::vector<int16_t> xs;
    std::vector<int16_t> zs;

    // Appends x0 then x1, and z0 then z1; no sorting, duplicates kept.
    void addRect(const Rect4& r);
};

// The ids of floor rectangles in drawing order: each time the first id (in
// ascending order) whose rectangle no other remaining one lies in front of
// (every other lies wholly at x >= its x1 or wholly at z >= its z1); when the
// rectangles block each other, the one whose low corner lies nearest to the
// common low corner of the rest (ties: the smaller id). A repeated id keeps
// its last rectangle.
std::vector<int32_t> floorDrawOrder(const std::vector<std::pair<Rect4, int32_t>>& items);

// True when the point stands at the block's height on its floor rectangle,
// edges included.
bool liesOn(const Xzy& p, const BlockPos& b);

// Two limits compared together.
struct LimitPair {
    int16_t first = 0;
    int32_t second = 0;

    // True when both of this pair's limits reach the other's.
    bool covers(const LimitPair& o) const { return first >= o.first && second >= o.second; }
};

// A start and an end.
struct Pair16 {
    int16_t start = 0;
    int16_t end = 0;

    Pair16() = default;
    Pair16(int16_t s, int16_t e) : start(s), end(e) {}
    // end - start taken as an unsigned 16-bit value.
    int span() const { return static_cast<uint16_t>(end - start); }
};

// An N0 step in the older step record: the child border, a reserved word, the
// annotation, the route (1: the row went on top of the protruding band) and
// the side (two bands: 1 deeper than the step, else 0; one band: 3 deeper,
// else 2; 2 on the empty floor).
struct LegacyStep {
    L2kBorder child;
    int32_t reserved = 0;
    uint8_t annotation = 0;
    uint8_t route = 0;
    uint8_t side = 2;

    bool operator==(const LegacyStep&) const = default;
};

// The N0 step re-expressed as a LegacyStep; false (out untouched) when the
// step does not fit.
bool legacyStepOf(const L2kBorder& border, const DV& dv, Xz extent, bool doorFirst, const CtrSpec& spec,
                  LegacyStep& out);

// The step from a straight floor at one depth to a straight floor at another
// across the width, both as profile keys with the settings' x clearance as
// margin; frames and area gain 0.
ProfileStep straightProfileStep(int16_t startDepth, int16_t endDepth, int16_t width);
