#pragma once
// Where a row may be tried on a floor profile (its anchors), and what placing
// it there does: the depth it rests at, the floor it leaves behind, the floor
// it claims beyond its own footprint, and how many of its units touch a nose
// corner casting or stand in the door zone. Fixed storage, no allocation.
#include <cstdint>

#include "solver/rows/dv_row.h"
#include "solver/rows/profile.h"

struct CtrSpec;

struct RowExtent {
    int16_t rowWidth = 0;   // along x
    int16_t rowDepth = 0;   // along z
    int16_t unitWidth = 0;  // one unit along x
    int16_t pitch = 0;      // unitWidth + the gap between units
    uint8_t count = 0;
};

RowExtent dvRowExtent(const DV& dv);

// The floor a row is placed on. Without a spec every door and corner rule is
// off. doorFirst: depths are measured from the door (z = L - depth).
struct LkNFloor {
    int16_t W = 0;
    int16_t L = 0;
    int16_t clearance = 0;  // width of the strip kept beside a row
    const CtrSpec* spec = nullptr;
    uint8_t doorFirst = 0;
};

enum RowAnchorKind : uint8_t { kBaseAnchor = 0, kDoorFrameAnchor = 1, kCornerAnchor = 2 };

struct RowAnchor {
    int16_t x = 0;      // the row's low x edge
    uint8_t right = 0;  // 1: the row extends from x towards +x; 0: it ends at a boundary
    uint8_t kind = kBaseAnchor;

    RowAnchor() = default;
    RowAnchor(int16_t x_, uint8_t right_, uint8_t kind_) : x(x_), right(right_), kind(kind_) {}
    bool operator==(const RowAnchor&) const = default;
};

// A row anchor with the border it was found on.
struct AnchoredBorder {
    RowAnchor anchor;
    L2kBorder border;

    AnchoredBorder() = default;
    AnchoredBorder(const RowAnchor& a, const L2kBorder& b) : anchor(a), border(b) {}
    bool operator==(const AnchoredBorder&) const = default;
};

inline constexpr int kMaxRowAnchors = 10;

// The anchors of a row on a profile (empty, or exactly W wide), lowest rest
// first; out holds at least kMaxRowAnchors. Returns how many were written.
int rowAnchors(const Profile& p, const RowExtent& row, const LkNFloor& floor, RowAnchor* out);

// Fills out with the (not yet normalised) bands of the floor after a row at x:
// the row's own span rests on the deepest band under it (at least minRest),
// and the clearance strip beside it rises to the row's end. Returns the rest.
int16_t raiseUnderRow(const Profile& p, int16_t W, int16_t x, int16_t rowWidth, int16_t rowDepth,
                      int16_t clearance, BandList& out, int16_t minRest);

struct RowPlacement {
    Profile child;          // normalised frontier after the row
    int16_t x = 0;
    int16_t rest = 0;       // the depth the row starts at
    uint8_t flipped = 0;    // child stored mirrored against the parent's frame
    int32_t claimedGap = 0; // area(child) - row area - area(parent)
    int32_t foldLoss = 0;
    uint8_t annotation = 0; // 64 * nose-corner units + door-zone units

    bool operator==(const RowPlacement&) const = default;
};

// The door-zone count of an annotation byte is held to 63 so that it never
// reaches the nose bits.
inline constexpr int kMaxAnnotatedDoorUnits = 63;
uint8_t rowAnnotation(int noseUnits, int doorUnits);

// Whether the row fits at x; out is written only when it does.
bool profileAccepts(const Profile& p, const RowExtent& row, int16_t x, const LkNFloor& floor, RowPlacement& out);
