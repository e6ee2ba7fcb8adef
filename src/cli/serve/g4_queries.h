#pragma once
// Queries over an exact layout, answered from trial edits on copies: what a
// selection of cartons could do (capabilities), where one more carton of a
// type could be set (placement guidance and anchor points), and the fill of
// the free room with one type. The caller's document is never changed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/serve/g4_edit.h"
#include "config/settings.h"
#include "core/num_max.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/dr_memo.h"

// --- edit commands on one block ---

// A command of the kind on block i, which is expected to equal sig.
inline G4EditCmd commandOn(uint8_t kind, Idx i, const G4EditBlock& sig) {
    G4EditCmd cmd;
    cmd.kind = kind;
    cmd.i = i;
    cmd.sig = sig;
    return cmd;
}

// Grows (steps > 0) or shrinks block i by steps cartons on one side of an axis.
inline G4EditCmd growCommand(Idx i, const G4EditBlock& sig, uint8_t axis, uint32_t side, int32_t steps) {
    G4EditCmd cmd = commandOn(kG4Grow, i, sig);
    cmd.axis = axis;
    cmd.side = side;
    cmd.steps = steps;
    return cmd;
}

// --- capabilities of a selection ---

struct G4Face {
    uint8_t axis = 0;   // 0 x, 1 z, 2 y
    uint32_t side = 0;  // 0 the low face, 1 the high face
    bool outer = false;  // the selection's face lies on its block's face
    G4FaceRows grow;
    G4FaceRows shrink;
};

struct G4OrientRow {
    uint8_t orient = 0;
    Xzy unit;
    Xzy n;
    uint8_t status = kG4Refused;
};

struct G4Capabilities {
    std::array<G4Face, 6> faces;  // x low, x high, z low, z high, y low, y high
    std::vector<G4OrientRow> orientations;
    uint8_t deleteStatus = kG4Refused;
    std::string error;  // set when the selection itself is rejected
};

// The capabilities of cartons `range` of block i (expected to equal sig), as
// an edit command addresses a block.
G4Capabilities g4EditCapabilitiesOf(const G4EditDoc& doc, Idx i, const G4EditBlock& sig, const BlockRange& range);

// --- placement guidance and anchor points ---

struct G4Anchor {
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;
    bool operator==(const G4Anchor&) const = default;
};

// One placement vertex on a free support surface.
struct G4Guidance {
    Xzy pos;
    Xz open;               // each -1 or +1
    bool edge = false;     // on a straight edge rather than at a corner
    uint8_t edgeAxis = 0;  // 0 x, 1 z
    int32_t support = -1;  // the block whose top holds the vertex; -1 the floor
    uint8_t status = kG4Refused;  // of adding one carton there
    uint8_t orient = 0;
    Cuboid spc;  // the added carton, before any merge
    Xzy rows;    // 1 + the rows one grow could add along x, z, y; 0 when refused
};

// The origin, then the free corners the blocks leave, inside the space and
// without repeats.
std::vector<G4Anchor> extremePoints(const G4EditDoc& doc);
// The placement vertices for type jt, in the order found; jt must name a type.
std::vector<G4Guidance> g4EditGuidance(const G4EditDoc& doc, Idx jt);

// --- fill ---

struct G4FillResult : G4EditResult {
    int32_t added_count = 0;
};

// The largest add limit a request may give, and the default.
inline constexpr int32_t kG4FillNoLimit = kNumMax;
// The time one fill may take; past it the fill answers the error
// "time_limit" and the document is left as it was. The budget covers the
// whole fill (assessments, level scans and space fills), each checked where
// its time goes.
inline constexpr int32_t kG4FillBudgetMs = 5000;
// The time the serve loop gives one assess, anchors or capabilities request.
// The engine's queries take no budget of their own: they poll the thread's
// (pollTimeBudget) in their loops and in every placement check, so a
// caller's budget stops them with G7SearchTimeLimitExpired.
inline constexpr int32_t kG4QueryBudgetMs = 5000;

// The process-wide state a fill replaces while it runs: the box-type master
// (the caller's entries are moved aside whole, so they keep their
// addresses), the footprint-table memo its upright types build their tables
// in, the settings' T section and the space-fill mode and depth bytes.
// Taking it installs an empty master, the fills' own table memo, direct
// compute mode, mode 0 and depth 2; leaving it, on every path, destroys the
// fill's own entries, puts its tables aside for the next fill and puts the
// caller's state back. The fills keep at most kFillTableCache tables (each
// up to about a megabyte), so a resident loop does not grow with every
// carton size it is asked to fill.
inline constexpr size_t kFillTableCache = 16;

class FillSolverScope {
public:
    FillSolverScope();
    ~FillSolverScope();
    FillSolverScope(const FillSolverScope&) = delete;
    FillSolverScope& operator=(const FillSolverScope&) = delete;

private:
    TMaster callerMaster_;
    DrMemo callerDrMemo_;
    TSettings callerT_;
    uint8_t callerMode_;
    uint8_t callerDepth_;
};

// Fills the free, fully supported room of the layout with cartons of type jt,
// at most `limit` of them, appended as new blocks after the caller's. Request
// errors ("bad_type", "bad_space", "dimension_limit", "count_limit",
// "fill_solver_invalid", "time_limit", or the document's own) come back in
// `error` with status refused and nothing added.
G4FillResult g4FillSolve(const G4EditDoc& doc, Idx jt, int32_t limit);
// One flag per block: its footprint rests wholly on the floor or on the tops
// of supported blocks.
std::vector<uint8_t> safeSupportFlags(const G4EditDoc& doc);
// The free boxes standing on supported surfaces at height level, each
// reaching up to the lowest obstacle above it.
std::vector<Cuboid> fillFreeBoxes(const G4EditDoc& doc, int16_t level, const std::vector<uint8_t>& flags);
