/*
 * Applies one layer edit to a single block of the load and, when deleting an Eq-only bottom layer,
 * can break the block into one block per Eq member. doBaEdit first writes the replay record (block
 * position, signatures and the flat indices of the selected paths), then either places a unit at a
 * resolved slot or erases the selected layer. After an erase, the bottom-layer cases remove the
 * block, split it through splitEqOnlyBlock, or refit its footprint inside the old rectangle. Every
 * path that is not refused ends with postEdit(false).
 */
#include "edit/layer_edits.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "session/edit_log.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/path_edits.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// The bottom element of the base stack: {kind 2, index 0}.
SlotPath basePath() {
    SlotPath p;
    p.push(kSegEpElement, 0);
    return p;
}

// True only when the path is the first entry of the block's layer flat paths; a block with no
// flats has no bottom layer.
bool qBottomLayer(const B& b, const SlotPath& path) {
    const std::vector<SlotPath> flats = B::layerFlatJpaths(b);
    return !flats.empty() && flats.front() == path;
}

}  // namespace

EqMemberWord decodeEqMemberWord(uint32_t word) {
    EqMemberWord m;
    // Worked number: low bits 0x3FFF give low = 16383, which is at least 0x2000, so dx = 16383 -
    // 16384 = -1; low bits 0x1FFF stay 8191.
    const int32_t low = static_cast<int32_t>(word & 0x3FFFu);
    m.dx = static_cast<int16_t>(low >= 0x2000 ? low - 0x4000 : low);
    m.dz = static_cast<int16_t>(static_cast<uint16_t>((word >> 14) & 0xFFFFu));
    m.orient = static_cast<uint8_t>(word >> 30);
    return m;
}

int32_t CtrLoad::splitEqOnlyBlock(uint32_t iib, int16_t x0, int16_t z0, int16_t y) {
    const auto it = baMap.find(iib);
    if (it == baMap.end()) return 0;
    const Ba& ba = it->second;
    const B& b = ba.b();
    // Only a block with a base whose base stack holds exactly one element, topped by an Eq, is
    // split; anything else returns 0 and the caller keeps the block.
    if (!b.hasBase() || !B::qTopEq(b) || B::baseEp(b).size() != 1) return 0;
    const Jje top = B::jjeAtJpath(b, basePath());
    if (jjeKind(top) != kJjeEq) return 0;
    const std::vector<EqMember> members = theEqMemo.at(jjeIndex(top)).members;
    const std::vector<BLayout> parts = ba.layout.splitEqMembers(basePath());
    // Member flats and Eq members must pair up one to one by index, since parts[i] takes the
    // position of members[i].
    if (parts.size() != members.size()) {
        debugLog(u"Warning: DeleteLayer Eq-only split expected " + intText(static_cast<int32_t>(members.size()), false, 1) +
                 u" member flats but got " + intText(static_cast<int32_t>(parts.size()), false, 1));
        return 0;
    }
    // A single-member Eq is left as it is, so 0 also means "nothing split".
    if (members.size() <= 1) return 0;

    // Every member is read and checked before any block is built, so that a
    // bad word leaves the block whole.
    std::vector<Ba> built;
    built.reserve(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const EqMemberWord w = decodeEqMemberWord(members[i].pos);
        if (w.orient > 1) {
            debugLog(u"Warning: DeleteLayer Eq-only split member orientation out of range");
            return 0;
        }
        const D& d = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(members[i].jje)));
        const Xz size = d.fp[w.orient];
        const int32_t ax = static_cast<int32_t>(x0) + w.dx;
        const int32_t az = static_cast<int32_t>(z0) + w.dz;
        const int32_t bx = ax + size.x;
        const int32_t bz = az + size.z;
        // The corners are summed in 32 bits and checked before narrowing to int16_t, so an offset
        // near the edge is refused rather than wrapped.
        if (std::min({ax, az, bx, bz}) < -32768 || std::max({ax, az, bx, bz}) > 32767) {
            debugLog(u"Warning: DeleteLayer Eq-only split member position out of range");
            return 0;
        }
        const Rect4 rect = Rect4::fromSigned(Xz(static_cast<int16_t>(ax), static_cast<int16_t>(az)), size.x, size.z);
        const B& mb = theBMemo.at(parts[i].jb);
        built.emplace_back(parts[i], DvFootprint::fromRect(B::dBase(mb).jd, rect, y));
    }
    // The new blocks go in before the original key is erased; after a nonzero return the caller's
    // reference to the old block no longer names a block in the map.
    for (const Ba& nb : built) baMapInsert(baMap, nb);
    baMap.erase(iib);
    return static_cast<int32_t>(built.size());
}

void CtrLoad::doBaEdit(const BaEdit& edit) {
    debugLog(u"CtrLoad::doBaEdit");
    // The record is built and logged before any check below, so a refused edit still leaves its
    // replay entry.
    BaEdit record = edit;
    const WStr textEn = baEditTextEn(edit);
    const WStr textZh = baEditTextZh(edit);
    const uint32_t iib = static_cast<uint32_t>(edit.iibSelect);
    Ba& ba = baMap.at(iib);

    record.blockPos = ba.cPos();
    record.blockSig = BlockSig(ba);
    record.iLayerFlatsSelect.clear();
    for (const SlotPath& p : edit.jpathsSelect)
        if (const std::optional<int32_t> i = flatLayerIndexOf(ba.b(), p)) record.iLayerFlatsSelect.push_back(*i);
    if (!edit.jpathsSelect.empty()) record.layerSigSelect = LayerSig(ba, edit.jpathsSelect.front());
    logBaEdit(record, textEn, textZh);

    const std::optional<SlotPath> ref =
        edit.jpathsSelect.empty() ? std::nullopt : std::optional<SlotPath>(edit.jpathsSelect.front());

    // iAddU 0 and 1 are above/below the selected layer and need an editable reference; 2 and up
    // name top slot m - 2 and must be below slotCount, and the reference is passed only for 0 and
    // 1.
    if (edit.uaToInsert && edit.iAddU) {
        const int32_t m = *edit.iAddU;
        const Ua& u = *edit.uaToInsert;
        const B& b = ba.b();
        if (m == 0 || m == 1) {
            if (!ref) {
                debugLog(u"Error: AddUa Above/Below requires selected layer");
                return;
            }
            if (!B::qJpathEditable(b, *ref)) {
                debugLog(u"Error: AddUa reference layer is not editable");
                return;
            }
        }
        SlotView target;
        bool resolved = m >= 0 && m <= 255;
        if (resolved && m >= 2 && static_cast<size_t>(m - 2) >= B::slotCount(b)) resolved = false;
        if (resolved) {
            target = B::slotView(b, static_cast<uint8_t>(m), m >= 2 ? std::nullopt : ref);
            resolved = target.valid != 0;
        }
        if (!resolved) {
            debugLog(u"Error: AddUa target resolution failed");
            return;
        }
        const std::optional<SlotPath> placed = ba.placeUa(u, target);
        if (!placed) {
            debugLog(u"Error: AddUa aborted due to unresolved canonical insert mapping");
            uiState.qAddUnit = 0;
            refreshAddChoices();
            return;
        }
        // Only a unit that lands in the bottom layer changes the block's footprint; when no refit
        // fits, the footprint is kept.
        if (qBottomLayer(ba.b(), *placed)) {
            if (const std::optional<DvFootprint> fit = refitBlockFootprint(static_cast<uint32_t>(u.ue().u.jd), iib))
                ba.footprint = *fit;
        }
        selectBlocksWithPath({iib}, *placed);
    } else if (ref && !edit.uaToInsert) {
        const B& b = ba.b();
        if (!B::qJpathEditable(b, *ref)) {
            debugLog(u"Error: DeleteLayer blocked on non-editable layer");
            return;
        }
        const bool bottom = qBottomLayer(b, *ref);
        const BlockPos old = ba.cPos();
        std::vector<Ua> removed;
        // The removed units are copied before eraseAtPath, because erasing changes the layout the
        // flat indices point into.
        for (int32_t i : gJpathLayerFlats(ba.layout, *ref))
            if (static_cast<size_t>(i) < ba.layout.uas.size()) removed.push_back(ba.layout.uas[static_cast<size_t>(i)]);
        const uint8_t code = ba.eraseAtPath(*ref);
        // The deleted units leave the load: their rows get their pieces back.
        if (code == 0 || code == 1)
            for (Ua& gone : removed) gone.unbindOrderRow();
        bool split = false;
        // Code 0 on the bottom layer takes the whole block out of the map; code 1 leaves a block
        // that is either split or refitted within its old rectangle, using the position saved
        // before the erase.
        if (bottom && code == 0) {
            baMap.erase(iib);
        } else if (bottom && code == 1) {
            split = splitEqOnlyBlock(iib, old.x0, old.z0, old.y) > 0;
            if (!split) {
                const D& d = B::dBase(ba.b());
                const Rect4 fp = fitFootprintInRect(old.rect(), d);
                ba.footprint = DvFootprint::fromRect(d.jd, fp, old.y);
            }
        }
        // A kept block stays selected with its paths cleared; after a removal or a split the whole
        // selection is cleared, because the old id may be gone.
        if (code == 1 && !split) {
            uiState.selectedPaths.clear();
            uiState.qAddUnit = 0;
            uiState.qPvSelected = 0;
            refreshAddChoices();
        } else {
            uiState.clear();
        }
    }
    postEdit(false);
}
