/*
 * Decides where the selection may be placed at placement points and computes the boxes for those
 * placements. A single whole block tries each footprint extent at the point. A partly selected
 * block is split: the rest part gets options anchored at the block's own footprint corners, the
 * moved part gets options at the point, and a pair is accepted only when the two do not overlap. A
 * group of blocks is shifted as one rectangle. Every test goes through boxesPlaceable or the same
 * level and collision checks against the current pvSets, ignoring the blocks being moved.
 */
#include "edit/placement.h"

#include <algorithm>

#include "core/std_errors.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/flat_items.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/stack_element.h"

namespace {

const Ba& blockAt(const BaMap& map, uint32_t iib) { return mapAt(map, iib); }

// The box collides with the box of a block outside `ignored`.
bool hitsOtherBlock(const BaMap& map, const Cuboid& box, const BaIdSet& ignored) {
    // A linear scan over every block of the map; touching boxes count only when Cuboid::overlaps
    // says so.
    for (const auto& [iib, ba] : map)
        if (!ignored.count(iib) && box.overlaps(ba.box())) return true;
    return false;
}

// The point on the block's own top: at its top height, inside its footprint
// (edges included).
bool pointOnTopOf(const PlacementPoint& pv, const Ba& ba) {
    const BlockPos& p = ba.cPos();
    // A point exactly on the block's own top is refused in blockBoxAtPv, so a block is never
    // offered a place on itself.
    if (pv.y != p.y + ba.b().baseHeight) return false;
    return p.x0 <= pv.x && pv.x <= p.x1 && p.z0 <= pv.z && pv.z <= p.z1;
}

// The far edge of a box from a point in the corner's direction, and the
// point's own edge.
int16_t farX(const Cuboid& box, Corner c) { return c.xSide == 1 ? box.x1 : box.x0; }
// Example: for a box with x from 10 to 14 and xSide 1, farX is 14 and nearX is 10; with another
// xSide they swap.
int16_t nearX(const Cuboid& box, Corner c) { return c.xSide == 1 ? box.x0 : box.x1; }
int16_t farZ(const Cuboid& box, Corner c) { return c.zSide == 3 ? box.z1 : box.z0; }
int16_t nearZ(const Cuboid& box, Corner c) { return c.zSide == 3 ? box.z0 : box.z1; }

// First part P at the point, second part Q beside it.
void appendPairOptions(std::vector<PartBoxOption>& out, const PlacementPoint& pv, const std::vector<Xzy>& ps,
                       const std::vector<Xzy>& qs) {
    const Corner c = pv.gCorner();
    for (const Xzy& p : ps) {
        const Cuboid boxP = pv.placedBox(p);
        PlacementPoint alongZ = pv;
        // alongZ keeps the first box's near x edge and steps past its far z edge; alongX steps
        // past the far x edge and keeps the near z edge, so the second box starts flush against
        // the first.
        alongZ.x = nearX(boxP, c);
        alongZ.z = farZ(boxP, c);
        PlacementPoint alongX = pv;
        alongX.x = farX(boxP, c);
        alongX.z = nearZ(boxP, c);
        for (const PlacementPoint& next : {alongZ, alongX})
            for (const Xzy& q : qs) out.push_back({boxP, next.placedBox(q)});
    }
}

// The footprint corner point whose corner points into the footprint.
PlacementPoint innerCornerPoint(const BlockPos& p, int code) {
    PlacementPoint pv;
    const Corner c = Corner::fromCode(static_cast<uint8_t>(code));
    pv.xSide = c.xSide;
    pv.zSide = c.zSide;
    // For xSide 1 the point sits on the footprint's low x edge, so its corner faces into the
    // footprint; z is chosen the same way.
    pv.x = c.xSide == 1 ? p.x0 : p.x1;
    pv.z = c.zSide == 3 ? p.z0 : p.z1;
    pv.y = p.y;
    return pv;
}

}  // namespace

std::vector<Xzy> blockExtents(const B& b) {
    std::vector<Xzy> out;
    if (!b.hasBase()) return out;
    // One entry per footprint item, in the D's list order, with the block's base height as the
    // height.
    for (const FootprintItem& item : B::dBase(b).fpList) out.emplace_back(item.extent.x, item.extent.z, b.baseHeight);
    return out;
}

std::vector<Xzy> partExtents(const BLayout& part) {
    // A part with no block type yields no extents and so no options for it.
    if (part.jb == kNoJb) return {};
    return blockExtents(theBMemo.at(part.jb));
}

std::vector<PartBoxOption> partBoxOptionsAt(const PlacementPoint& pv, const std::vector<BLayout>& parts) {
    std::vector<PartBoxOption> out;
    if (parts.size() == 1) {
        for (const Xzy& e : partExtents(parts[0])) out.push_back({pv.placedBox(e)});
    } else if (parts.size() == 2) {
        const std::vector<Xzy> a = partExtents(parts[0]);
        const std::vector<Xzy> b = partExtents(parts[1]);
        // Both orders are added, first A at the point and then B at the point, so the result has
        // up to 2 × |a| × 2 × |b| options.
        appendPairOptions(out, pv, a, b);
        appendPairOptions(out, pv, b, a);
    }
    return out;
}

std::vector<uint32_t> CtrLoad::pvsForSelection() {
    const std::set<uint32_t> selected = uiState.selectedIibs;
    // With nothing selected, every usable point is offered without a test.
    if (selected.empty()) return uiState.usablePvIds();
    std::vector<uint32_t> out;
    const auto eachPoint = [&](auto&& accept) {
        for (const auto& [y, level] : uiState.pvSets)
            for (const auto& [iipv, rec] : level.pvs)
                if (accept(iipv, rec)) out.push_back(iipv);
    };
    if (selected.size() == 1) {
        const uint32_t iib = *selected.begin();
        const auto it = baMap.find(iib);
        if (it == baMap.end()) return out;
        std::vector<SlotPath> paths;
        // The whole block counts as selected when no valid path remains or the paths cover every
        // layer flat.
        if (qWholeBlockSelected(it->second.b(), paths)) {
            eachPoint([&](uint32_t iipv, const PvRecord&) { return blockBoxAtPv(iib, iipv).has_value(); });
            return out;
        }
        const auto [rest, moved] = it->second.layout.splitByPaths(paths);
        // A split that moves nothing offers no point.
        if (moved.empty()) return out;
        // The rest options depend only on the block, so they are computed once instead of once per
        // point.
        const std::vector<PartBoxOption> restOptions = restPartBoxOptions(iib, rest);
        eachPoint([&](uint32_t iipv, const PvRecord&) {
            return splitPlacementAtPv(restOptions, moved, iib, iipv).has_value();
        });
        return out;
    }
    eachPoint([&](uint32_t, const PvRecord& rec) { return canMoveSelectionToPv(rec.pv); });
    return out;
}

std::optional<Cuboid> CtrLoad::blockBoxAtPv(uint32_t iib, uint32_t iipv) const {
    const Ba& ba = blockAt(baMap, iib);
    const PvSet* level = uiState.findPvSet(iipv);
    if (!level) throwInvalidMapKey();
    const PlacementPoint& pv = level->pvAt(iipv).pv;
    if (pointOnTopOf(pv, ba)) return std::nullopt;
    for (const Xzy& e : blockExtents(ba.b())) {
        const Cuboid box = pv.placedBox(e);
        // The first extent in list order that fits wins; the block itself is ignored so its
        // present box does not block it.
        if (boxesPlaceable({box}, {iib})) return box;
    }
    return std::nullopt;
}

bool CtrLoad::placeBlockAtPv(uint32_t iib, uint32_t iipv) {
    const std::optional<Cuboid> box = blockBoxAtPv(iib, iipv);
    if (!box) return false;
    baMap.at(iib).setPos(BlockPos::fromRect(box->footprint(), box->y0));
    return true;
}

bool CtrLoad::qWholeBlockSelected(const B& b, std::vector<SlotPath>& paths) {
    uiState.normalizeSlotPaths(b);
    paths = uiState.validPaths(b);
    return paths.empty() || static_cast<int32_t>(paths.size()) == B::layerFlatCount(b);
}

std::vector<PartBoxOption> CtrLoad::restPartBoxOptions(uint32_t iib, const std::vector<BLayout>& rest) const {
    const Ba& ba = blockAt(baMap, iib);
    std::vector<PartBoxOption> out;
    // The four inner corner points of the block's current footprint anchor the rest part, so it
    // stays at one of the block's old corners.
    for (int code = 0; code < 4; ++code)
        for (PartBoxOption& option : partBoxOptionsAt(innerCornerPoint(ba.cPos(), code), rest))
            if (boxesPlaceable(option, {iib})) out.push_back(std::move(option));
    return out;
}

std::optional<std::pair<PartBoxOption, PartBoxOption>> CtrLoad::splitPlacementAtPv(
    const std::vector<PartBoxOption>& restOptions, const std::vector<BLayout>& moved, uint32_t iib,
    uint32_t iipv) const {
    const PvSet* level = uiState.findPvSet(iipv);
    if (!level) throwInvalidMapKey();
    const PlacementPoint& pv = level->pvAt(iipv).pv;
    for (const PartBoxOption& option : partBoxOptionsAt(pv, moved)) {
        // A rest option is usable only if none of its boxes overlaps any box of the moved option.
        const auto clear = std::find_if(restOptions.begin(), restOptions.end(), [&](const PartBoxOption& r) {
            for (const Cuboid& a : r)
                for (const Cuboid& b : option)
                    if (a.overlaps(b)) return false;
            return true;
        });
        // The pair is returned as (rest option, moved option); the rest options were already
        // checked against other blocks when they were built.
        if (clear != restOptions.end() && boxesPlaceable(option, {iib})) return std::make_pair(*clear, option);
    }
    return std::nullopt;
}

bool CtrLoad::boxesPlaceable(const std::vector<Cuboid>& boxes, const BaIdSet& ignored) const {
    for (const Cuboid& box : boxes) {
        const auto level = uiState.pvSets.find(box.y0);
        // A box needs a placement level at exactly its bottom height y0, and that level must
        // accept it.
        if (level == uiState.pvSets.end() || !level->second.boxPlaceable(box)) return false;
        if (hitsOtherBlock(baMap, box, ignored)) return false;
    }
    return true;
}

std::vector<Ba> CtrLoad::buildSplitBlocks(const std::vector<BLayout>& parts, const std::vector<Cuboid>& boxes) {
    if (boxes.size() == 1 && !parts.empty()) {
        // With one box only parts[0] is fitted; with two boxes parts[0] tries box 0 then box 1,
        // and parts[1] takes the other box. Any other count gives no blocks.
        std::optional<Ba> a = Ba::fitInBox(parts[0], boxes[0]);
        if (a) return {std::move(*a)};
        return {};
    }
    if (boxes.size() == 2 && parts.size() >= 2) {
        for (const auto& [i, j] : {std::pair<size_t, size_t>{0, 1}, std::pair<size_t, size_t>{1, 0}}) {
            std::optional<Ba> a = Ba::fitInBox(parts[0], boxes[i]);
            std::optional<Ba> b = a ? Ba::fitInBox(parts[1], boxes[j]) : std::nullopt;
            if (a && b) return {std::move(*a), std::move(*b)};
        }
    }
    return {};
}

Xz CtrLoad::offsetToPv(const PlacementPoint& pv) const {
    std::vector<Rect4> rects;
    for (uint32_t iib : uiState.selectedIibs) {
        const auto it = baMap.find(iib);
        if (it != baMap.end()) rects.push_back(it->second.cPos().rect());
    }
    if (rects.empty()) return Xz();
    const Rect4 bounds = Rect4::bounds(rects);
    // Example: selection bounds x 10..20 and a point whose 10-wide target rectangle spans 30..40
    // give an x offset of 20.
    const Rect4 target = pv.rectOf(Xz(bounds.x1 - bounds.x0, bounds.z1 - bounds.z0));
    return Xz(target.x0 - bounds.x0, target.z0 - bounds.z0);
}

bool CtrLoad::canMoveSelectionToPv(const PlacementPoint& pv) const {
    const Xz d = offsetToPv(pv);
    // A zero offset means the selection is already there, so that point is not offered.
    if (d == Xz()) return false;
    const BaIdSet& selected = uiState.selectedIibs;
    for (uint32_t iib : selected) {
        const auto it = baMap.find(iib);
        if (it == baMap.end()) continue;
        const Cuboid box = it->second.box().shifted(Xzy(d.x, d.z, 0));
        const auto level = uiState.pvSets.find(box.y0);
        if (level == uiState.pvSets.end() || !level->second.boxPlaceable(box)) return false;
        // The selected blocks are ignored as obstacles because they all move together.
        if (hitsOtherBlock(baMap, box, selected)) return false;
    }
    return true;
}

std::optional<DvFootprint> CtrLoad::refitBlockFootprint(uint32_t jd, uint32_t iib) const {
    const Ba& ba = blockAt(baMap, iib);
    const BlockPos& p = ba.cPos();
    // No level at the block's height (moved there, or its support gone):
    // no placement, so the caller keeps the block where it stands.
    const auto level = uiState.pvSets.find(p.y);
    if (level == uiState.pvSets.end()) return std::nullopt;
    const D& d = theDMaster.get(jd);
    const BaIdSet self{iib};
    // Tried anchorings are (low x, low z), (low x, high z), (high x, low z), (high x, high z), and
    // for each every footprint item in list order; the first supported rectangle wins.
    for (const auto& [highX, highZ] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
        for (const FootprintItem& item : d.fpList) {
            const int16_t dx = item.extent.x;
            const int16_t dz = item.extent.z;
            const Rect4 r(highX ? p.x1 - dx : p.x0, highZ ? p.z1 - dz : p.z0, highX ? p.x1 : p.x0 + dx,
                          highZ ? p.z1 : p.z0 + dz);
            if (!level->second.rectSupported(r)) continue;
            // Collision is tested on a one-unit-high slab at the base height, ignoring the block
            // itself.
            if (hitsOtherBlock(baMap, Cuboid::fromRect(r, p.y, p.y + 1), self)) continue;
            return DvFootprint::fromRect(jd, r, p.y);
        }
    }
    return std::nullopt;
}

void CtrLoad::selectBlocks(const std::set<uint32_t>& iibs) { selectBlocksWithPath(iibs, std::nullopt); }

void CtrLoad::selectBlocksWithPath(const std::set<uint32_t>& iibs, const std::optional<SlotPath>& path) {
    std::vector<SlotPath> paths;
    // A path is kept only for a single-block selection and only when it is valid.
    if (path && path->qValid() && iibs.size() == 1) paths.push_back(*path);
    uiState.select(iibs, paths);
    if (iibs.size() == 1) {
        const auto it = baMap.find(*iibs.begin());
        if (it != baMap.end())
            uiState.normalizeSlotPaths(it->second.b());
        else
            uiState.selectedPaths.clear();
    }
    refreshAddChoices();
}

std::optional<std::pair<uint32_t, SlotPath>> CtrLoad::selectedSlotPath() const {
    const std::optional<uint32_t> iib = uiState.singleBlock();
    // A result needs exactly one existing block with exactly one selected path.
    if (!iib || !baMap.count(*iib) || uiState.selectedPaths.size() != 1) return std::nullopt;
    return std::make_pair(*iib, uiState.selectedPaths.front());
}

const Ua* CtrLoad::selectedUa() const {
    const auto sel = selectedSlotPath();
    if (!sel) return nullptr;
    const Ba& ba = baMap.at(sel->first);
    const JpathHit hit = resolveJpathHit(ba.b(), sel->second);
    if (!hit.found || jjeKind(hit.jje) != kJjeUe) return nullptr;
    const auto [flat, found] = qJpathSingleLayer(ba.layout, sel->second);
    // The path must resolve to a Ue element and to one layer flat inside the layout's unit list,
    // or no unit is returned.
    if (!found || flat < 0 || static_cast<size_t>(flat) >= ba.layout.uas.size()) return nullptr;
    return &ba.layout.uas[static_cast<size_t>(flat)];
}

int64_t CtrLoad::weightWithoutBlock(uint32_t iib) const {
    // The flat lists' weight plus the base weight of every block except iib, in grams.
    int64_t grams = flatListsWeight(flatLists);
    for (const auto& [id, ba] : baMap)
        if (id != iib) grams += B::baseWeight(ba.b());
    return grams;
}
