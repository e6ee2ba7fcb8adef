// Moves and turns of the selected blocks of a load: the tried moves, the jump
// and the slide towards a side, the selection's footprints and bounds, and
// the turn by a corner (CtrLoad, "Moves and turns of the selection"). The
// moves build on moveBlocks and the validity tests of edit/block_moves.cpp.
//
// Offsets and turned corners are computed in 32 bits and a footprint that
// would leave the 16-bit coordinate range is never written, so a move can
// never wrap a block around to the far side of the plane. Main thread only.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/std_errors.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"

namespace {

constexpr int32_t kMinCoord = std::numeric_limits<int16_t>::min();
constexpr int32_t kMaxCoord = std::numeric_limits<int16_t>::max();

bool inRange(int32_t v) { return v >= kMinCoord && v <= kMaxCoord; }

// The candidate coordinates of the levels standing at the selected blocks'
// base heights on the side's axis (x for sides 0 and 1, z for 2 and 3),
// ascending and distinct.
std::vector<int32_t> candidatesOf(const CtrLoad& load, const BaIdSet& selection, int side) {
    std::vector<int32_t> out;
    for (uint32_t iib : selection) {
        const auto it = load.baMap.find(iib);
        if (it == load.baMap.end()) continue;
        const auto level = load.uiState.pvSets.find(it->second.cPos().y);
        if (level == load.uiState.pvSets.end()) continue;
        const std::vector<int16_t>& cs = side < 2 ? level->second.xs : level->second.zs;
        out.insert(out.end(), cs.begin(), cs.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The bounds of the selected blocks that exist (an empty rectangle when none
// does).
Rect4 existingBounds(const CtrLoad& load, const BaIdSet& selection) {
    std::vector<Rect4> rects;
    for (uint32_t iib : selection) {
        const auto it = load.baMap.find(iib);
        if (it != load.baMap.end()) rects.push_back(it->second.cPos().rect());
    }
    return rects.empty() ? Rect4() : Rect4::bounds(rects);
}

}  // namespace

bool CtrLoad::qShiftInRange(const BaIdSet& selection, int32_t dx, int32_t dz) const {
    for (uint32_t iib : selection) {
        const auto it = baMap.find(iib);
        if (it == baMap.end()) continue;
        const BlockPos& p = it->second.cPos();
        if (!inRange(p.x0 + dx) || !inRange(p.x1 + dx) || !inRange(p.z0 + dz) || !inRange(p.z1 + dz)) return false;
    }
    return true;
}

bool CtrLoad::tryMoveNoCollision(const BaIdSet& selection, int32_t dx, int32_t dz) {
    if (!qShiftInRange(selection, dx, dz)) return false;
    moveBlocks(selection, Xz(dx, dz));
    if (selectionCollides(selection)) {
        moveBlocks(selection, Xz(-dx, -dz));
        return false;
    }
    return true;
}

bool CtrLoad::tryMoveValid(const BaIdSet& selection, int32_t dx, int32_t dz) {
    if (!qShiftInRange(selection, dx, dz)) return false;
    moveBlocks(selection, Xz(dx, dz));
    bool valid = false;
    try {
        valid = selectionPlacementValid(selection);
    } catch (...) {
        moveBlocks(selection, Xz(-dx, -dz));
        throw;
    }
    if (!valid) moveBlocks(selection, Xz(-dx, -dz));
    return valid;
}

int CtrLoad::stepToSide(const BaIdSet& selection, int side) {
    if (side < 0 || side > 3) return kSideMoveStayed;
    const Rect4 b = selectionBounds(selection);
    const CtrSpec& spec = ctrSpec();
    const int32_t w = spec.lx;
    const int32_t l = spec.lz;
    const bool inside = b.x0 >= 0 && b.z0 >= 0 && b.x1 <= w && b.z1 <= l;
    bool outBehind = false;  // sticks out on the side away from the move
    switch (side) {
        case 0: outBehind = b.x1 > w; break;
        case 1: outBehind = b.x0 < 0; break;
        case 2: outBehind = b.z1 > l; break;
        default: outBehind = b.z0 < 0; break;
    }
    if (inside || outBehind) {
        rebuildPvs();
        const std::vector<int32_t> cs = candidatesOf(*this, selection, side);
        switch (side) {
            case 0:
                for (auto c = cs.rbegin(); c != cs.rend(); ++c)
                    if (*c < b.x1 && tryMoveNoCollision(selection, *c - b.x1, 0)) return kSideMoved;
                break;
            case 1:
                for (int32_t c : cs)
                    if (c > b.x0 && tryMoveNoCollision(selection, c - b.x0, 0)) return kSideMoved;
                break;
            case 2:
                for (auto c = cs.rbegin(); c != cs.rend(); ++c)
                    if (*c < b.z1 && tryMoveNoCollision(selection, 0, *c - b.z1)) return kSideMoved;
                break;
            default:
                for (int32_t c : cs)
                    if (c > b.z0 && tryMoveNoCollision(selection, 0, c - b.z0)) return kSideMoved;
                break;
        }
        return kSideMoveStayed;
    }
    // Wholly off the floor on the way there: a plain move by its own extent.
    const int32_t ex = int32_t{b.x1} - b.x0;
    const int32_t ez = int32_t{b.z1} - b.z0;
    const int32_t dx = side == 0 ? -ex : side == 1 ? ex : 0;
    const int32_t dz = side == 2 ? -ez : side == 3 ? ez : 0;
    if (!qShiftInRange(selection, dx, dz)) return kSideMoveOutOfRange;
    moveBlocks(selection, Xz(dx, dz));
    return kSideMoved;
}

bool CtrLoad::slideToSide(const BaIdSet& selection, int side) {
    if (side < 0 || side > 3) return false;
    rebuildPvs();
    std::vector<int32_t> cs = candidatesOf(*this, selection, side);
    if (side == 3) {
        const CtrSpec& spec = ctrSpec();
        if (spec.lyDoor < spec.ly) {
            // The stop that ends one selection depth before the door frame.
            const Rect4 b = existingBounds(*this, selection);
            cs.push_back(int32_t{spec.zDoorFrame} - (int32_t{b.z1} - b.z0));
            std::sort(cs.begin(), cs.end());
            cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
        }
    }
    bool moved = false;
    if (side == 0 || side == 2) {
        for (auto c = cs.rbegin(); c != cs.rend(); ++c) {
            const Rect4 b = existingBounds(*this, selection);
            const int32_t edge = side == 0 ? b.x0 : b.z0;
            if (*c >= edge) continue;
            const bool ok = side == 0 ? tryMoveValid(selection, *c - edge, 0) : tryMoveValid(selection, 0, *c - edge);
            if (!ok) break;
            moved = true;
        }
    } else {
        for (int32_t c : cs) {
            const Rect4 b = existingBounds(*this, selection);
            const int32_t edge = side == 1 ? b.x1 : b.z1;
            if (c <= edge) continue;
            const bool ok = side == 1 ? tryMoveValid(selection, c - edge, 0) : tryMoveValid(selection, 0, c - edge);
            if (!ok) break;
            moved = true;
        }
    }
    return moved;
}

std::vector<Rect4> CtrLoad::selectionFootprints(const BaIdSet& selection) const {
    std::vector<Rect4> out;
    out.reserve(selection.size());
    for (uint32_t iib : selection) {
        const auto it = baMap.find(iib);
        if (it == baMap.end()) throwInvalidMapKey();
        out.push_back(it->second.cPos().rect());
    }
    return out;
}

Rect4 CtrLoad::selectionBounds(const BaIdSet& selection) const {
    if (selection.empty()) throw std::invalid_argument("selectionBounds of an empty selection");
    return Rect4::bounds(selectionFootprints(selection));
}

std::optional<std::vector<BlockPos>> CtrLoad::rotatedPositions(const BaIdSet& selection, int corner) const {
    const Rect4 b = selectionBounds(selection);
    const Corner k = Corner::fromCode(static_cast<unsigned>(corner) & 3u);
    const int32_t px = k.xSide == 1 ? b.x1 : b.x0;
    const int32_t pz = k.zSide == 3 ? b.z1 : b.z0;
    // Codes 0 and 3 mirror across the rising diagonal through the pivot,
    // codes 1 and 2 across the falling one.
    const bool rising = Corner::code(k) == 0 || Corner::code(k) == 3;
    const auto turn = [&](int32_t x, int32_t z, int32_t& tx, int32_t& tz) {
        if (rising) {
            tx = px + (z - pz);
            tz = pz + (x - px);
        } else {
            tx = px + pz - z;
            tz = px + pz - x;
        }
    };
    std::vector<BlockPos> out;
    out.reserve(selection.size());
    for (uint32_t iib : selection) {
        const auto it = baMap.find(iib);
        if (it == baMap.end()) throwInvalidMapKey();
        const BlockPos& p = it->second.cPos();
        int32_t ax = 0, az = 0, bx = 0, bz = 0;
        turn(p.x0, p.z0, ax, az);
        turn(p.x1, p.z1, bx, bz);
        const int32_t x0 = std::min(ax, bx), x1 = std::max(ax, bx);
        const int32_t z0 = std::min(az, bz), z1 = std::max(az, bz);
        if (!inRange(x0) || !inRange(x1) || !inRange(z0) || !inRange(z1)) return std::nullopt;
        out.push_back(BlockPos{static_cast<int16_t>(x0), static_cast<int16_t>(z0), static_cast<int16_t>(x1),
                               static_cast<int16_t>(z1), p.y});
    }
    return out;
}
