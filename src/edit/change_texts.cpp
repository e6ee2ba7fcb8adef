/*
 * Builds the English and Chinese one-line texts of a block edit (CtrLoadEdit) and a layer edit
 * (BaEdit) from the request and the load's current block map and floor placement points. A
 * block-edit text takes the first action field that is set, in a fixed order: delete, copy to
 * side, move to side, move by distance, move to position, rotate, placement point; with none set
 * the text is empty. Block positions are read from the load as it stands, so a text built after
 * the change names the new positions.
 */
#include "edit/change_texts.h"

#include "core/geometry.h"
#include "core/std_errors.h"
#include "core/text.h"

namespace {

WStr num(int32_t v) { return intText(v, false, 1); }

// Codes outside 0..5 read "?" and are never passed to sideLabel.
WStr side(int32_t code) {
    return code < 0 || code > 5 ? WStr(u"?") : sideLabel(static_cast<uint8_t>(code));
}

// "(x,z,y)".
WStr triple(int32_t x, int32_t z, int32_t y) { return u"(" + num(x) + u"," + num(z) + u"," + num(y) + u")"; }

WStr posText(const BlockPos& p) { return triple(p.x0, p.z0, p.y); }

// The corner's X side ("X1" for a code of 2 or more) and Z side ("Z1" for an
// odd code).
WStr cornerXSide(int32_t code) { return code >= 2 ? u"X1" : u"X0"; }
WStr cornerZSide(int32_t code) { return (code & 1) != 0 ? u"Z1" : u"Z0"; }

// The placement point's position on the floor level; none without a floor
// level or when the id is not among its points.
std::optional<PlacementPoint> floorPoint(const UIState& ui, int32_t iipv) {
    // Only level 0 is consulted; a negative id returns none before the cast, so it never becomes a
    // large unsigned id.
    const auto level = ui.pvSets.find(0);
    if (level == ui.pvSets.end() || iipv < 0) return std::nullopt;
    const auto it = level->second.pvs.find(static_cast<uint32_t>(iipv));
    if (it == level->second.pvs.end()) return std::nullopt;
    return it->second.pv;
}

const Ba& editedBlock(const BaMap& baMap, int32_t iib) {
    // A negative id counts as missing, so it also ends in throwInvalidMapKey.
    const auto it = iib < 0 ? baMap.end() : baMap.find(static_cast<uint32_t>(iib));
    if (it == baMap.end()) throwInvalidMapKey();
    return it->second;
}

// The layer is named only for the above and below modes; the top-slot modes (2 and up) leave it
// out. iAddU is dereferenced, so callers must have checked it is set.
bool layerTextShown(const BaEdit& e) { return !e.jpathsSelect.empty() && (*e.iAddU == 0 || *e.iAddU == 1); }

}  // namespace

WStr insertModeTextEn(int32_t iAddU) {
    if (iAddU == 0) return u"above";
    if (iAddU == 1) return u"below";
    // E.g. mode 4 reads "on top slot-2".
    if (iAddU >= 2) return u"on top slot-" + num(iAddU - 2);
    return WStr();
}

WStr insertModeTextZh(int32_t iAddU) {
    if (iAddU == 0) return u"之上";
    if (iAddU == 1) return u"之下";
    if (iAddU >= 2) return u"在顶位" + num(iAddU - 2) + u"顶端";
    return WStr();
}

// Ids with no block, negatives included, print as their bare number, e.g. "[(100,200,0),-3]".
WStr CtrLoad::blockListText(const BaMap& baMap, const CtrLoadEdit& edit) {
    WStr out = u"[";
    bool first = true;
    for (int32_t iib : edit.iibsSelect) {
        if (!first) out += u",";
        first = false;
        const auto it = iib < 0 ? baMap.end() : baMap.find(static_cast<uint32_t>(iib));
        out += it == baMap.end() ? num(iib) : posText(it->second.cPos());
    }
    return out + u"]";
}

WStr CtrLoad::ctrLoadEditTextEn(const CtrLoadEdit& e) const {
    // Singular only for exactly one id; an empty selection reads "blocks".
    const WStr w = e.iibsSelect.size() == 1 ? u"block" : u"blocks";
    const WStr at = w + u" at " + blockListText(baMap, e);
    if (e.deleteMark) return u"Delete " + at;
    if (e.copyToSide) return u"Copy " + at + u" to side " + side(*e.copyToSide);
    if (e.moveToSide) return u"Move " + at + u" to side " + side(*e.moveToSide);
    if (e.moveDistance)
        return u"Move " + at + u" by " + side(e.moveDistance->side) + u" " + num(e.moveDistance->distance) + u"mm";
    if (e.moveToPosition)
        return u"Move " + at + u" to " + triple(e.moveToPosition->x0, e.moveToPosition->z0, e.moveToPosition->y);
    if (e.rotateCorner)
        return u"Rotate " + at + u" by the (" + cornerXSide(*e.rotateCorner) + u", " + cornerZSide(*e.rotateCorner) +
               u") corner";
    if (e.placementPoint) {
        // The point's coordinates come from the floor level only; a point not found there falls
        // back to its number as "pv#n".
        const std::optional<PlacementPoint> pv = floorPoint(uiState, *e.placementPoint);
        if (pv) {
            const WStr where = triple(pv->x, pv->z, pv->y);
            // A creation names the unit's article and its pieces instead of the selected blocks.
            if (e.uaToInsert)
                return u"Create block artno " + e.uaToInsert->articleName() + u" x" + num(e.uaToInsert->ncp()) +
                       u" at " + where;
            return u"Move " + at + u" to " + where;
        }
        if (e.uaToInsert) return u"Create block at pv#" + num(*e.placementPoint);
        return u"Move " + at + u" to pv#" + num(*e.placementPoint);
    }
    return WStr();
}

WStr CtrLoad::ctrLoadEditTextZh(const CtrLoadEdit& e) const {
    // The Chinese text has no singular or plural form.
    const WStr w = u"托栋 " + blockListText(baMap, e);
    if (e.deleteMark) return u"删除" + w;
    if (e.copyToSide) return u"复制" + w + u" 到 " + side(*e.copyToSide) + u" 侧";
    if (e.moveToSide) return u"移动" + w + u" 到 " + side(*e.moveToSide) + u" 侧";
    if (e.moveDistance)
        return u"移动" + w + u" 沿 " + side(e.moveDistance->side) + u" 偏移 " + num(e.moveDistance->distance) + u"mm";
    if (e.moveToPosition)
        return u"移动" + w + u" 到 " + triple(e.moveToPosition->x0, e.moveToPosition->z0, e.moveToPosition->y);
    if (e.rotateCorner)
        return u"旋转" + w + u" 按 (" + cornerXSide(*e.rotateCorner) + u", " + cornerZSide(*e.rotateCorner) + u") 角点";
    if (e.placementPoint) {
        const std::optional<PlacementPoint> pv = floorPoint(uiState, *e.placementPoint);
        if (pv) return u"移动" + w + u" 到 " + triple(pv->x, pv->z, pv->y);
        return u"移动" + w + u" 到 pv#" + num(*e.placementPoint);
    }
    return WStr();
}

WStr CtrLoad::baEditTextEn(const BaEdit& e) const {
    // The block lookup happens first and throws for an unknown block, even when the edit would
    // yield an empty text.
    const WStr a = u"block at " + posText(editedBlock(baMap, e.iibSelect).cPos());
    if (e.uaToInsert && e.iAddU) {
        WStr out = u"Add artno " + e.uaToInsert->articleName() + u" x" + num(e.uaToInsert->ncp()) + u" " +
                   insertModeTextEn(*e.iAddU);
        if (layerTextShown(e)) out += u" " + e.jpathsSelect.front().layerText();
        return out + u" of " + a;
    }
    // A layer deletion is a layer selected with no unit to insert; a unit without an insert mode
    // gives an empty text.
    if (!e.jpathsSelect.empty() && !e.uaToInsert) return u"Delete " + e.jpathsSelect.front().layerText() + u" of " + a;
    return WStr();
}

WStr CtrLoad::baEditTextZh(const BaEdit& e) const {
    const WStr a = u"托栋 " + posText(editedBlock(baMap, e.iibSelect).cPos());
    if (e.uaToInsert && e.iAddU) {
        WStr out = u"添加货号 " + e.uaToInsert->articleName() + u" x" + num(e.uaToInsert->ncp()) + u" " +
                   insertModeTextZh(*e.iAddU);
        if (layerTextShown(e)) out += u" " + e.jpathsSelect.front().layerText();
        return out + u"的" + a;
    }
    // The Chinese word order puts the block before the layer: the layer "of" the block.
    if (!e.jpathsSelect.empty() && !e.uaToInsert) return u"删除" + a + u"的" + e.jpathsSelect.front().layerText();
    return WStr();
}
