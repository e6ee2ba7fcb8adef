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
    const auto apply = [&]() -> Ending {
        // 1 Delete.
        if (edit.deleteMark) {
            for (uint32_t iib : s) {
                const auto it = baMap.find(iib);
                if (it == baMap.end()) continue;
                if (qOrderCut()) sectionAndUnbind(*this, it->second);
                baMap.erase(it);
            }
            uiState.clear();
            return Ending::kPostEdit;
        }
        // 2 Copy to a side.
        if (edit.copyToSide) {
            if (s.empty()) return Ending::kAtOnce;
            const int side = *edit.copyToSide;
            if (qOrderCut())
                for (uint32_t iib : s)
                    for (Ua* ua : baMap.at(iib).uaPtrs()) ua->iSection = sectionOfUa(*ua);
            const Rect4 b = selectionBounds(s);
            const int32_t ex = int32_t{b.x1} - b.x0;
            const int32_t ez = int32_t{b.z1} - b.z0;
            const int32_t dx = side == 0 ? -ex : side == 1 ? ex : 0;
            const int32_t dz = side == 2 ? -ez : side == 3 ? ez : 0;
            const BaIdSet copies = baMapCloneUnder(baMap, s);
            int moved = kSideMoved;
            if (!tryMoveNoCollision(copies, dx, dz)) moved = stepToSide(copies, side);
            if (moved != kSideMoved) {
                // A copy left on its source would fill the same space twice.
                for (uint32_t iib : copies) baMap.erase(iib);
                rebuildPvs();  // the jump search built the levels with the copies in place
                debugLog(moved == kSideMoveOutOfRange ? WStr(kOutOfRange)
                                                      : WStr(u"CtrLoadEdit CopyToSide failed: no free position"));
                return Ending::kAtOnce;
            }
            for (uint32_t iib : copies) sectionAndUnbind(*this, baMap.at(iib));
            uiState.selectedIibs = copies;
            return Ending::kPostEdit;
        }
        // 3 Create a block of one unit.
        if (edit.placementPoint && edit.uaToInsert) {
            const Ua& ua = *edit.uaToInsert;
            uint32_t id = 0;
            if (edit.blockPosCreated) {
                const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(ua.jue).u.jd);
                id = baMapInsert(baMap, Ba::fromUa(ua, DvFootprint::fromTaggedRect(jd, *edit.blockPosCreated)));
            } else {
                const int32_t p = *edit.placementPoint;
                if (p < 0 || !uiState.findPvSet(static_cast<uint32_t>(p))) {
                    debugLog(u"CtrLoadEdit CreateBa failed: placement point not found");
                    return Ending::kAtOnce;
                }
                const int32_t made = createBaAtPv(static_cast<uint32_t>(p), ua);
                if (made < 0) {
                    debugLog(u"CtrLoadEdit CreateBa failed: unit does not fit at placement point");
                    return Ending::kAtOnce;
                }
                id = static_cast<uint32_t>(made);
            }
            selectBlocks({id});
            created = id;
            return Ending::kPostEdit;
        }
        // 4 Move to a side.
        if (edit.moveToSide) {
            if (s.empty()) return Ending::kAtOnce;
            const int side = *edit.moveToSide;
            if (canNudgeToSide(s, side)) {
                slideToSide(s, side);
            } else if (stepToSide(s, side) == kSideMoveOutOfRange) {
                debugLog(kOutOfRange);
                return Ending::kAtOnce;
            }
            rebuildPvs();
            return Ending::kPostEdit;
        }
        // 5 Move to a distance from a wall.
        if (edit.moveDistance) {
            if (s.empty()) return Ending::kAtOnce;
            const Rect4 b = selectionBounds(s);
            const CtrSpec& spec = ctrSpec();
            const int32_t d = edit.moveDistance->distance;
            int32_t dx = 0, dz = 0;
            switch (edit.moveDistance->side) {
                case 0: dx = d - b.x0; break;
                case 1: dx = int32_t{spec.lx} - b.x1 - d; break;
                case 2: dz = d - b.z0; break;
                case 3: dz = int32_t{spec.lz} - b.z1 - d; break;
                default: break;
            }
            if (!qShiftInRange(s, dx, dz)) {
                debugLog(kOutOfRange);
                return Ending::kAtOnce;
            }
            moveBlocks(s, Xz(dx, dz));
            rebuildPvs();
            return Ending::kPostEdit;
        }
        // 6 Move to a position.
        if (edit.moveToPosition) {
            if (s.size() != 1) return Ending::kPostEdit;
            baMap.at(*s.begin()).setPos(*edit.moveToPosition);
            rebuildPvs();
            selectBlocks(s);
            return Ending::kPostEdit;
        }
        // 7 Turn by a corner.
        if (edit.rotateCorner) {
            if (s.empty()) return Ending::kAtOnce;
            const int32_t k = *edit.rotateCorner;
            if (k < 0 || k > 3) {
                debugLog(u"CtrLoadEdit rotate failed: corner code out of range");
                return Ending::kAtOnce;
            }
            const std::optional<std::vector<BlockPos>> turned = rotatedPositions(s, k);
            if (!turned) {
                debugLog(kOutOfRange);
                return Ending::kAtOnce;
            }
            size_t i = 0;
            for (uint32_t iib : s) baMap.at(iib).setPos((*turned)[i++]);
            rebuildPvs();
            selectBlocks(s);
            return Ending::kPostEdit;
        }
        // 8 Place at a placement point.
        if (edit.placementPoint) {
            const int32_t p = *edit.placementPoint;
            if (p < 0 || !uiState.findPvSet(static_cast<uint32_t>(p))) {
                debugLog(u"CtrLoadEdit PlacePv failed: placement point not found");
                return Ending::kAtOnce;
            }
            const uint32_t iipv = static_cast<uint32_t>(p);
            const PlacementPoint pv = uiState.pv(iipv).pv;
            if (s.size() != 1) {
                // The bounds of the selected blocks go onto the point; every
                // block of S shifts by the same offset.
                std::vector<Rect4> rects;
                for (uint32_t iib : uiState.selectedIibs) {
                    const auto it = baMap.find(iib);
                    if (it != baMap.end()) rects.push_back(it->second.cPos().rect());
                }
                if (rects.empty()) return Ending::kPostEdit;
                const Rect4 bounds = Rect4::bounds(rects);
                const int32_t sx = int32_t{bounds.x1} - bounds.x0;
                const int32_t sz = int32_t{bounds.z1} - bounds.z0;
                const int32_t tx = pv.xSide == 1 ? int32_t{pv.x} : int32_t{pv.x} - sx;
                const int32_t tz = pv.zSide == 3 ? int32_t{pv.z} : int32_t{pv.z} - sz;
                const int32_t dx = tx - bounds.x0;
                const int32_t dz = tz - bounds.z0;
                if (!qShiftInRange(s, dx, dz)) {
                    debugLog(kOutOfRange);
                    return Ending::kAtOnce;
                }
                for (uint32_t iib : s) {
                    Ba& ba = baMap.at(iib);
                    Rect4 r = ba.cPos().rect();
                    r.shiftBy(Xz(dx, dz));
                    ba.pos() = BlockPos::fromRect(r, ba.cPos().y);
                }
                rebuildPvs();
                return Ending::kPostEdit;
            }
            const uint32_t iib = *s.begin();
            std::vector<SlotPath> paths;
            if (qWholeBlockSelected(baMap.at(iib).b(), paths)) {
                placeBlockAtPv(iib, iipv);
                rebuildPvs();
                return Ending::kPostEdit;
            }
            const auto [rest, moved] = baMap.at(iib).layout.splitByPaths(paths);
            if (moved.empty()) {
                debugLog(u"CtrLoadEdit PlacePv split skipped: selected layer set is not splittable in current strike");
                return Ending::kAtOnce;
            }
            const std::vector<PartBoxOption> restOptions = restPartBoxOptions(iib, rest);
            const auto pair = splitPlacementAtPv(restOptions, moved, iib, iipv);
            // Every part's block is built before the source goes, so that a
            // part that fits no box keeps the block whole.
            std::vector<Ba> restBlocks, movedBlocks;
            if (pair) {
                if (!rest.empty()) restBlocks = buildSplitBlocks(rest, pair->first);
                movedBlocks = buildSplitBlocks(moved, pair->second);
            }
            if (!pair || (!rest.empty() && restBlocks.empty()) || movedBlocks.empty()) {
                debugLog(u"CtrLoadEdit PlacePv split failed: no fit");
                return Ending::kAtOnce;
            }
            baMap.erase(iib);
            for (const Ba& ba : restBlocks) baMapInsert(baMap, ba);
            BaIdSet movedIds;
            for (const Ba& ba : movedBlocks) movedIds.insert(baMapInsert(baMap, ba));
            uiState.selectedIibs = movedIds;
            uiState.selectedPaths.clear();
            rebuildPvs();
            return Ending::kPostEdit;
        }
        return Ending::kPostEdit;
    };

    if (apply() == Ending::kAtOnce) return;
    postEdit(false);

    if (edit.uaToInsert) {
        if (created) {
            const auto it = baMap.find(*created);
            if (it != baMap.end()) record.blockPosCreated = it->second.cPos();
        }
        logCtrLoadEdit(record, textEn, textZh);
    }
}
