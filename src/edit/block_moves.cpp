/*
 * Moves selected blocks of the load's block map and tests whether blocks stand validly where they
 * are. A block stands validly when it rests on its level's supports (inside the door outline on
 * the floor), passes the height check, and its box overlaps no block outside the tested set.
 * canNudgeToSide shifts the selection one step, runs that test and shifts it back, so the map ends
 * as it began.
 */
#include "edit/block_moves.h"

#include "core/std_errors.h"
#include "masters/ctr_spec.h"

namespace {

// Throws through throwInvalidMapKey when the id has no block, instead of handing back a missing
// entry.
const Ba& blockAt(const BaMap& map, uint32_t iib) {
    const auto it = map.find(iib);
    if (it == map.end()) throwInvalidMapKey();
    return it->second;
}

// The block's box collides with the box of a block outside `skip`.
template <typename Skip>
bool collidesWithOthers(const BaMap& map, const Ba& ba, Skip skip) {
    const Cuboid box = ba.box();
    // Ids accepted by `skip` are never tested, so when the block's own id is in the skipped set
    // its own box cannot count as a collision.
    for (const auto& [iib, other] : map)
        if (!skip(iib) && box.overlaps(other.box())) return true;
    return false;
}

}  // namespace

// Ids with no block in the map are passed over without error.
void CtrLoad::moveBlocks(const BaIdSet& selection, Xz offset) {
    for (uint32_t iib : selection) {
        const auto it = baMap.find(iib);
        if (it != baMap.end()) it->second.moveBy(offset);
    }
}

// Selected blocks may overlap one another freely; only an overlap with an unselected block counts,
// and ids missing from the map are skipped.
bool CtrLoad::selectionCollides(const BaIdSet& selection) const {
    const auto selected = [&](uint32_t iib) { return selection.count(iib) != 0; };
    for (uint32_t iib : selection) {
        const auto it = baMap.find(iib);
        if (it != baMap.end() && collidesWithOthers(baMap, it->second, selected)) return true;
    }
    return false;
}

bool CtrLoad::blockSupported(const Ba& ba) const {
    const BlockPos& p = ba.cPos();
    if (p.y < 0) return false;
    // The block's level y must be a key of the placement levels; a negative level or one with no
    // placement set is unsupported.
    const auto level = uiState.pvSets.find(p.y);
    if (level == uiState.pvSets.end()) return false;
    const Rect4 r = p.rect();
    // The floor checks the footprint against the container's door outline; higher levels need the
    // footprint covered by that level's support rectangles.
    if (p.y == 0) {
        if (!ctrSpec().insideDoorOutline(r)) return false;
    } else if (!Rect4::coveredBy(r, level->second.supports)) {
        return false;
    }
    return qBaHeightOk(ba);
}

bool CtrLoad::selectionPlacementValid(const BaIdSet& selection) const {
    const auto selected = [&](uint32_t iib) { return selection.count(iib) != 0; };
    for (uint32_t iib : selection) {
        // Unlike selectionCollides, an id with no block throws here.
        const Ba& ba = blockAt(baMap, iib);
        if (!blockSupported(ba) || collidesWithOthers(baMap, ba, selected)) return false;
    }
    return true;
}

bool CtrLoad::qBlockPlacementValid(uint32_t iib) const {
    const Ba& ba = blockAt(baMap, iib);
    // A single block is tested against every other block of the map.
    return blockSupported(ba) && !collidesWithOthers(baMap, ba, [iib](uint32_t other) { return other == iib; });
}

bool CtrLoad::canNudgeToSide(const BaIdSet& selection, int side) {
    static constexpr Xz kSteps[4] = {Xz(-1, 0), Xz(1, 0), Xz(0, -1), Xz(0, 1)};
    // A side outside 0..3 returns false before anything is moved.
    if (side < 0 || side > 3) return false;
    const Xz step = kSteps[side];
    // Put the blocks back whichever way the test ends.
    struct MoveBack {
        CtrLoad& load;
        const BaIdSet& selection;
        Xz back;
        ~MoveBack() { load.moveBlocks(selection, back); }
    } guard{*this, selection, Xz(static_cast<int16_t>(-step.x), static_cast<int16_t>(-step.z))};
    moveBlocks(selection, step);
    return selectionPlacementValid(selection);
}
