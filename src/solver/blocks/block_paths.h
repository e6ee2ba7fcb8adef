#pragma once
// The unit layers of a block type and the paths (jpaths) that address them.
// Inside a shallow B every unit layer and every member of an Eq has a path
// of at most three segments:
//   (2, i)             element i of the base stack
//   (2, i)(3, j)       member j of the Eq at level i
//   (2, i)(3, j)(2, k) element k of that member's stack (k = 0 also names a
//                      member that is a single unit layer)
// Flat layers list the unit layers (Ue or E8) in walk order: the base stack
// bottom-up, an Eq's members in member order, a stack's elements bottom-up.
// Unit numbering (iUa0) and support indices follow that order. Nothing here
// raises: a path that does not resolve answers "not found".
#include <cstdint>
#include <vector>

#include "load/slot_path.h"
#include "solver/blocks/block_type.h"

struct FlatLayer {
    SlotPath jpath;
    Jje jje = 0;                    // a Ue or an E8
    int16_t y = 0;                  // bottom above the block's bottom, mm
    int32_t iUa0 = 0;               // units of the layers before it
    int32_t nUa = 0;                // its unit count
    std::vector<uint32_t> support;  // indices of the layers it rests on; empty: the floor

    bool operator==(const FlatLayer&) const = default;
};

struct JpathHit {
    bool found = false;
    Jje jje = 0;
    int32_t unitsBefore = 0;  // units of the flat layers before the element
    int16_t yBottom = 0;
};

struct JpathUnits {
    bool found = false;
    int32_t unitsBefore = 0;
    int32_t nUnits = 0;
};

struct JpathHeight {
    bool found = false;
    int16_t height = 0;  // the element's top above the block's bottom
};

// The element a path reaches in a B.
JpathHit resolveJpathHit(const B& b, const SlotPath& path);

// The path is (2, a)(3, b)(2, 0): the base layer of a member's stack.
inline bool qEqMemberBasePath(const SlotPath& p) {
    return p.count == 3 && p.segs[0].kind == kSegEpElement && p.segs[1].kind == kSegEqMember &&
           p.segs[2].kind == kSegEpElement && p.segs[2].index == 0;
}
// The same in the first element of the base stack: (2, 0)(3, b)(2, 0).
inline bool qRootEqMemberBasePath(const SlotPath& p) { return qEqMemberBasePath(p) && p.segs[0].index == 0; }
