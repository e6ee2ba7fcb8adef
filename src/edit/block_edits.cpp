// Block edits of a container load: CtrLoad::doCtrLoadEdit, the one door
// through which whole blocks are deleted, copied beside themselves, moved,
// turned, created at a placement point or placed there (cut in two when some
// of a block's layers are selected).
//
// One call: the debug-log line, the record with its anchors, both change
// texts (of the load before the change), the replay record, exactly one kind
// of change and the after-edit pass. A refused change writes its reason to
// the debug log and ends the call at once: the load and the selection stay as
// they were and no after-edit pass runs. Main thread only.
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "solver/stacks/ue_master.h"
#include "session/edit_log.h"

namespace {

const char16_t* const kOutOfRange = u"CtrLoadEdit move failed: position out of range";

// What one kind of change left for the rest of the call.
enum class Ending {
    kPostEdit,  // run the after-edit pass (and a late record)
    kAtOnce,    // refused or nothing to do: end the call here
};

// The sections of a block's units as the load reads them, then every unit
// unbound (its row gets the pieces back).
void sectionAndUnbind(CtrLoad& load, Ba& ba) {
    ba.setSections([&load](const Ua& ua) { return load.sectionOfUa(ua); });
}

// Deletes the selected blocks; under an order cut their units first take
// their sections and give their rows the pieces back.
Ending deleteBlocks(CtrLoad& load, const BaIdSet& s) {
    for (uint32_t iib : s) {
        const auto it = load.baMap.find(iib);
        if (it == load.baMap.end()) continue;
        if (load.qOrderCut()) sectionAndUnbind(load, it->second);
        load.baMap.erase(it);
    }
    load.uiState.clear();
    return Ending::kPostEdit;
}

// Copies the selection beside itself on the side, one selection extent
// away, else the nearest free step further; the copies become the
// selection.
Ending copyToSide(CtrLoad& load, const BaIdSet& s, int side) {
    if (s.empty()) return Ending::kAtOnce;
    if (load.qOrderCut())
        for (uint32_t iib : s)
            for (Ua* ua : load.baMap.at(iib).uaPtrs()) ua->iSection = load.sectionOfUa(*ua);
    const Rect4 b = load.selectionBounds(s);
    const int32_t ex = int32_t{b.x1} - b.x0;
    const int32_t ez = int32_t{b.z1} - b.z0;
    const int32_t dx = side == 0 ? -ex : side == 1 ? ex : 0;
    const int32_t dz = side == 2 ? -ez : side == 3 ? ez : 0;
    const BaIdSet copies = baMapCloneUnder(load.baMap, s);
    int moved = CtrLoad::kSideMoved;
    if (!load.tryMoveNoCollision(copies, dx, dz)) moved = load.stepToSide(copies, side);
    if (moved != CtrLoad::kSideMoved) {
        // A copy left on its source would fill the same space twice.
        for (uint32_t iib : copies) load.baMap.erase(iib);
        load.rebuildPvs();  // the jump search built the levels with the copies in place
        debugLog(moved == CtrLoad::kSideMoveOutOfRange ? WStr(kOutOfRange)
                                                       : WStr(u"CtrLoadEdit CopyToSide failed: no free position"));
        return Ending::kAtOnce;
    }
    for (uint32_t iib : copies) sectionAndUnbind(load, load.baMap.at(iib));
    load.uiState.selectedIibs = copies;
    return Ending::kPostEdit;
}

// Creates a block of the edit's one unit: at the position the record gives,
// else at the placement point; the new block becomes the selection and
// `created`.
Ending createBlock(CtrLoad& load, const CtrLoadEdit& edit, std::optional<uint32_t>& created) {
    const Ua& ua = *edit.uaToInsert;
    uint32_t id = 0;
    if (edit.blockPosCreated) {
        const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(ua.jue).u.jd);
        id = baMapInsert(load.baMap, Ba::fromUa(ua, DvFootprint::fromTaggedRect(jd, *edit.blockPosCreated)));
    } else {
        const int32_t p = *edit.placementPoint;
        if (p < 0 || !load.uiState.findPvSet(static_cast<uint32_t>(p))) {
            debugLog(u"CtrLoadEdit CreateBa failed: placement point not found");
            return Ending::kAtOnce;
        }
        const int32_t made = load.createBaAtPv(static_cast<uint32_t>(p), ua);
        if (made < 0) {
            debugLog(u"CtrLoadEdit CreateBa failed: unit does not fit at placement point");
            return Ending::kAtOnce;
        }
        id = static_cast<uint32_t>(made);
    }
    load.selectBlocks({id});
    created = id;
    return Ending::kPostEdit;
}

// Moves the selection to the side: slid while nothing is in the way, else
// stepped past what is.
Ending moveToSide(CtrLoad& load, const BaIdSet& s, int side) {
    if (s.empty()) return Ending::kAtOnce;
    if (load.canNudgeToSide(s, side)) {
        load.slideToSide(s, side);
    } else if (load.stepToSide(s, side) == CtrLoad::kSideMoveOutOfRange) {
        debugLog(kOutOfRange);
        return Ending::kAtOnce;
    }
    load.rebuildPvs();
    return Ending::kPostEdit;
}

// Moves the selection so that its bounds lie the distance from the wall.
Ending moveToDistance(CtrLoad& load, const BaIdSet& s, const MoveDistance& move) {
    if (s.empty()) return Ending::kAtOnce;
    const Rect4 b = load.selectionBounds(s);
    const CtrSpec& spec = load.ctrSpec();
    const int32_t d = move.distance;
    int32_t dx = 0, dz = 0;
    switch (move.side) {
        case 0: dx = d - b.x0; break;
        case 1: dx = int32_t{spec.lx} - b.x1 - d; break;
        case 2: dz = d - b.z0; break;
        case 3: dz = int32_t{spec.lz} - b.z1 - d; break;
        default: break;
    }
    if (!load.qShiftInRange(s, dx, dz)) {
        debugLog(kOutOfRange);
        return Ending::kAtOnce;
    }
    load.moveBlocks(s, Xz(dx, dz));
    load.rebuildPvs();
    return Ending::kPostEdit;
}

// Puts the one selected block at the position.
Ending moveToPosition(CtrLoad& load, const BaIdSet& s, const BlockPos& pos) {
    if (s.size() != 1) return Ending::kPostEdit;
    load.baMap.at(*s.begin()).setPos(pos);
    load.rebuildPvs();
    load.selectBlocks(s);
    return Ending::kPostEdit;
}

// Turns the selection by the corner (code 0 to 3).
Ending turnByCorner(CtrLoad& load, const BaIdSet& s, int32_t k) {
    if (s.empty()) return Ending::kAtOnce;
    if (k < 0 || k > 3) {
        debugLog(u"CtrLoadEdit rotate failed: corner code out of range");
        return Ending::kAtOnce;
    }
    const std::optional<std::vector<BlockPos>> turned = load.rotatedPositions(s, k);
    if (!turned) {
        debugLog(kOutOfRange);
        return Ending::kAtOnce;
    }
    size_t i = 0;
    for (uint32_t iib : s) load.baMap.at(iib).setPos((*turned)[i++]);
    load.rebuildPvs();
    load.selectBlocks(s);
    return Ending::kPostEdit;
}

// Several selected blocks at the point: their bounds go onto the point and
// every block shifts by the same offset.
Ending placeSelectionAtPoint(CtrLoad& load, const BaIdSet& s, const PlacementPoint& pv) {
    std::vector<Rect4> rects;
    for (uint32_t iib : load.uiState.selectedIibs) {
        const auto it = load.baMap.find(iib);
        if (it != load.baMap.end()) rects.push_back(it->second.cPos().rect());
    }
    if (rects.empty()) return Ending::kPostEdit;
    const Rect4 bounds = Rect4::bounds(rects);
    const int32_t sx = int32_t{bounds.x1} - bounds.x0;
    const int32_t sz = int32_t{bounds.z1} - bounds.z0;
    const int32_t tx = pv.xSide == 1 ? int32_t{pv.x} : int32_t{pv.x} - sx;
    const int32_t tz = pv.zSide == 3 ? int32_t{pv.z} : int32_t{pv.z} - sz;
    const int32_t dx = tx - bounds.x0;
    const int32_t dz = tz - bounds.z0;
    if (!load.qShiftInRange(s, dx, dz)) {
        debugLog(kOutOfRange);
        return Ending::kAtOnce;
    }
    for (uint32_t iib : s) {
        Ba& ba = load.baMap.at(iib);
        Rect4 r = ba.cPos().rect();
        r.shiftBy(Xz(dx, dz));
        ba.pos() = BlockPos::fromRect(r, ba.cPos().y);
    }
    load.rebuildPvs();
    return Ending::kPostEdit;
}

// The selected layers of one block at the point: the block is cut in two,
// the rest stays, the selected part goes onto the point and becomes the
// selection.
Ending placeLayersAtPoint(CtrLoad& load, uint32_t iib, uint32_t iipv, const std::vector<SlotPath>& paths) {
    const auto [rest, moved] = load.baMap.at(iib).layout.splitByPaths(paths);
    if (moved.empty()) {
        debugLog(u"CtrLoadEdit PlacePv split skipped: selected layer set is not splittable in current strike");
        return Ending::kAtOnce;
    }
    const std::vector<PartBoxOption> restOptions = load.restPartBoxOptions(iib, rest);
    const auto pair = load.splitPlacementAtPv(restOptions, moved, iib, iipv);
    // Every part's block is built before the source goes, so that a
    // part that fits no box keeps the block whole.
    std::vector<Ba> restBlocks, movedBlocks;
    if (pair) {
        if (!rest.empty()) restBlocks = CtrLoad::buildSplitBlocks(rest, pair->first);
        movedBlocks = CtrLoad::buildSplitBlocks(moved, pair->second);
    }
    if (!pair || (!rest.empty() && restBlocks.empty()) || movedBlocks.empty()) {
        debugLog(u"CtrLoadEdit PlacePv split failed: no fit");
        return Ending::kAtOnce;
    }
    load.baMap.erase(iib);
    for (const Ba& ba : restBlocks) baMapInsert(load.baMap, ba);
    BaIdSet movedIds;
    for (const Ba& ba : movedBlocks) movedIds.insert(baMapInsert(load.baMap, ba));
    load.uiState.selectedIibs = movedIds;
    load.uiState.selectedPaths.clear();
    load.rebuildPvs();
    return Ending::kPostEdit;
}

// Places the selection at the placement point: several blocks together, one
// whole block, or the selected layers of one block.
Ending placeAtPoint(CtrLoad& load, const BaIdSet& s, int32_t p) {
    if (p < 0 || !load.uiState.findPvSet(static_cast<uint32_t>(p))) {
        debugLog(u"CtrLoadEdit PlacePv failed: placement point not found");
        return Ending::kAtOnce;
    }
    const uint32_t iipv = static_cast<uint32_t>(p);
    const PlacementPoint pv = load.uiState.pv(iipv).pv;
    if (s.size() != 1) return placeSelectionAtPoint(load, s, pv);
    const uint32_t iib = *s.begin();
    std::vector<SlotPath> paths;
    if (load.qWholeBlockSelected(load.baMap.at(iib).b(), paths)) {
        load.placeBlockAtPv(iib, iipv);
        load.rebuildPvs();
        return Ending::kPostEdit;
    }
    return placeLayersAtPoint(load, iib, iipv, paths);
}

// Exactly one kind of change, the first the edit names in this order.
Ending applyBlockEdit(CtrLoad& load, const CtrLoadEdit& edit, const BaIdSet& s, std::optional<uint32_t>& created) {
    if (edit.deleteMark) return deleteBlocks(load, s);
    if (edit.copyToSide) return copyToSide(load, s, *edit.copyToSide);
    if (edit.placementPoint && edit.uaToInsert) return createBlock(load, edit, created);
    if (edit.moveToSide) return moveToSide(load, s, *edit.moveToSide);
    if (edit.moveDistance) return moveToDistance(load, s, *edit.moveDistance);
    if (edit.moveToPosition) return moveToPosition(load, s, *edit.moveToPosition);
    if (edit.rotateCorner) return turnByCorner(load, s, *edit.rotateCorner);
    if (edit.placementPoint) return placeAtPoint(load, s, *edit.placementPoint);
    return Ending::kPostEdit;
}

}  // namespace

void CtrLoad::doCtrLoadEdit(const CtrLoadEdit& edit) {
    debugLog(u"CtrLoad::doCtrLoadEdit");

    // The record with the anchors of the blocks that exist, the selection S.
    CtrLoadEdit record = edit;
    record.blockPositionsSelect.clear();
    record.blockSigsSelect.clear();
    BaIdSet s;
    for (int32_t id : edit.iibsSelect) {
        if (id < 0) continue;
        const auto it = baMap.find(static_cast<uint32_t>(id));
        if (it == baMap.end()) continue;
        s.insert(it->first);
        record.blockPositionsSelect.push_back(it->second.cPos());
        record.blockSigsSelect.push_back(BlockSig(it->second));
    }
    const WStr textEn = ctrLoadEditTextEn(edit);
    const WStr textZh = ctrLoadEditTextZh(edit);
    if (!edit.uaToInsert) logCtrLoadEdit(record, textEn, textZh);

    if (s.size() < edit.iibsSelect.size()) uiState.selectedIibs = s;
    if (!edit.jpathsSelect.empty() && s.size() == 1) uiState.select(s, edit.jpathsSelect);

    std::optional<uint32_t> created;
    if (applyBlockEdit(*this, edit, s, created) == Ending::kAtOnce) return;
    postEdit(false);

    if (edit.uaToInsert) {
        if (created) {
            const auto it = baMap.find(*created);
            if (it != baMap.end()) record.blockPosCreated = it->second.cPos();
        }
        logCtrLoadEdit(record, textEn, textZh);
    }
}
