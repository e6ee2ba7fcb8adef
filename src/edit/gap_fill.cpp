/*
 * Builds the load's floor and space views from the block map and runs the gap fill. gapFill reads
 * the GapFill settings, may first push door-end blocks to the usable length, places air bags on a
 * GapView of the block footprints, then plans honeycomb panels on a space model that holds those
 * bags, trimming panels at the door-end blocks when the back-door row is off. The honeycomb
 * summary and the space loss run the same space model with no air bags. computeWallMarks refreshes
 * the wall edge and mark lists that wallMarkCount reads.
 */
#include "edit/gap_fill.h"

#include <set>
#include <utility>

#include "config/settings.h"
#include "core/debug_log.h"
#include "masterdata/gap_fill_masters.h"
#include "masters/ctr_spec.h"

bool CtrLoad::clearToDoor(const Ba& ba) const { return qDoorEndBlock(ba); }

FloorGapModel CtrLoad::floorGapModel() const {
    const CtrSpec& spec = ctrSpec();
    FloorGapModel model(spec.lx, spec.lz, spec.dxDoor, spec.dzDoor);
    for (const auto& [id, ba] : baMap) model.footprints.emplace(id, ba.cPos().rect());
    return model;
}

SpaceModel CtrLoad::spaceModel(const AirBagMap& fills) const {
    SpaceModel model;
    model.spec = ctrSpec();
    for (const auto& [id, ba] : baMap) {
        std::vector<SpaceUnitBox>& list = model.boxes[id];
        for (const UnitView& view : ba.unitViews(blockSideFlags(ba), this))
            list.push_back(SpaceUnitBox{view.box.box, view.ja});
    }
    // Flat-list items carry ja -1 and go under kFlatListsKey, an entry added only when there is at
    // least one item.
    std::vector<SpaceUnitBox> flat;
    for (const FlatItems& items : flatLists)
        for (const FlatItem& item : items) flat.push_back(SpaceUnitBox{item.box.box, -1});
    if (!flat.empty()) model.boxes[kFlatListsKey] = std::move(flat);
    model.fills = fills;
    return model;
}

SpaceLoss CtrLoad::spaceLoss() const { return spaceModel({}).lossTotals(); }

std::vector<Rect4> CtrLoad::spaceLossMarks() const {
    return lossMarksOfMode(floorGapModel(), uiState.markMode, theSettings.gapMark.xGap.value, theSettings.gapMark.zGap.value);
}

// ---- Gap fill ------------------------------------------------------------------

GapView CtrLoad::gapView() const {
    const CtrSpec& spec = ctrSpec();
    GapView view;
    view.outline = GapOutline(spec.lx, spec.lz, spec.dxDoor, spec.dzDoor);
    for (const auto& [id, ba] : baMap) view.footprints.emplace(id, ba.cPos().rect());
    return view;
}

void CtrLoad::pushDoorEndBlocks() {
    const int32_t length = ctr.usableLength;
    std::vector<uint32_t> ids;
    // Ids are collected first; each block's door-end test sees the positions left by the moves
    // made earlier in this loop.
    for (const auto& [id, ba] : baMap) ids.push_back(id);
    for (uint32_t id : ids) {
        const Ba& ba = baMap.at(id);
        if (!qDoorEndBlock(ba)) continue;
        // Example: usable length 12000 and a block ending at z1 11400 give a shift of 600 toward
        // the door; a block already ending there is skipped.
        const int32_t shift = length - ba.cPos().z1;
        if (shift == 0) continue;
        // The block carries every block resting on it, directly or not: a
        // shorter block on top is no door-end block itself and would
        // otherwise be left standing on nothing.
        std::set<uint32_t> group{id};
        std::vector<uint32_t> todo{id};
        while (!todo.empty()) {
            const Ba& low = baMap.at(todo.back());
            todo.pop_back();
            for (const auto& [other, up] : baMap)
                if (group.count(other) == 0 && Ba::restsOn(up, low)) {
                    group.insert(other);
                    todo.push_back(other);
                }
        }
        // A carried block that also rests on a block staying behind would
        // lose that support: such a row stays where it is.
        bool torn = false;
        // Only the carried blocks are tested here, not the door-end block itself.
        for (uint32_t g : group) {
            if (g == id) continue;
            for (const auto& [other, below] : baMap)
                if (group.count(other) == 0 && Ba::restsOn(baMap.at(g), below)) torn = true;
        }
        if (torn) {
            debugLog(u"Warning: gap fill left a door-end block in place: a block on it also rests on another");
            continue;
        }
        // The whole group moves by the same z shift, so the carried blocks keep their places
        // relative to it.
        for (uint32_t g : group) baMap.at(g).moveBy(Xz(0, shift));
    }
}

void CtrLoad::trimDoorEndFills(HoneycombMap& honeycombs) const {
    for (auto& [id, lists] : honeycombs) {
        const auto it = baMap.find(id);
        // Lists of blocks not in the map, or not at the door end, are kept whole.
        if (it == baMap.end() || !qDoorEndBlock(it->second)) continue;
        const int16_t z1 = it->second.cPos().z1;
        // Drops every panel starting at or beyond the block's face z1: with z1 11400 a panel from
        // z0 11400 goes, one from 11000 stays.
        for (std::vector<HoneycombPlacement>& list : lists)
            std::erase_if(list, [&](const HoneycombPlacement& h) { return h.box.z0 >= z1; });
    }
}

HoneycombMap CtrLoad::honeycombPlan(const AirBagMap& airBags) const {
    return spaceModel(airBags).honeycombSideFill();
}

std::map<int32_t, int32_t> CtrLoad::honeycombSummary() const {
    std::map<int32_t, int32_t> panels;
    // The plan here has no air bags, so its counts can differ from those of the plan gapFill
    // makes.
    for (const auto& [id, lists] : honeycombPlan({}))
        for (const auto& list : lists)
            for (const HoneycombPlacement& h : list) panels[h.panel] += h.count;
    return panels;
}

GapFillResult CtrLoad::gapFill() {
    GapFillResult result;
    const GapFillSettings& s = theSettings.gapFill;
    // Disabled or without masters the result is empty and no block moves.
    if (!s.enabled || !hasGapFillMasters()) return result;
    // The push comes before gapView so the bags are placed against the moved footprints.
    if (s.qBackdoorRow.value) pushDoorEndBlocks();
    GapView view = gapView();
    result.airBags = view.fillAll();
    // The new air bags go into the space model as fills the honeycomb plan has to respect.
    result.honeycombs = honeycombPlan(result.airBags);
    if (!s.qBackdoorRow.value) trimDoorEndFills(result.honeycombs);
    return result;
}

// ---- Side-wall marks -------------------------------------------------------------

void CtrLoad::computeWallMarks() {
    const int32_t width = ctrSpec().lx;
    // A block counts for a wall when it reaches within a fifth of the width of it: with width
    // 2350, x0 <= 470 for side 0 and x1 >= 1880 for side 1.
    const int32_t fifth = width / 5;
    std::set<int16_t> edges0;
    std::set<int16_t> edges1;
    std::set<std::pair<int16_t, int16_t>> ranges;
    for (const auto& [id, ba] : baMap) {
        const BlockPos& p = ba.cPos();
        // ranges holds the z span of every block, near a wall or not.
        ranges.emplace(p.z0, p.z1);
        // The braced insert puts both z0 and z1 into the edge set.
        if (p.x0 <= fifth) edges0.insert({p.z0, p.z1});
        if (p.x1 >= width - fifth) edges1.insert({p.z0, p.z1});
    }
    wallEdges0.assign(edges0.begin(), edges0.end());
    wallEdges1.assign(edges1.begin(), edges1.end());
    auto marksOf = [&](const std::vector<int16_t>& edges, std::vector<LRange>& marks) {
        marks.clear();
        // A mark is a pair of neighbouring edges that is exactly the z span of some block: edges
        // 0, 1200, 2400 with a block from 0 to 1200 and none from 1200 to 2400 give the single
        // mark 0 to 1200.
        for (size_t i = 0; i + 1 < edges.size(); ++i)
            if (ranges.count({edges[i], edges[i + 1]}) != 0) marks.push_back(LRange{edges[i], edges[i + 1]});
    };
    marksOf(wallEdges0, wallMarks0);
    marksOf(wallEdges1, wallMarks1);
}

// Counts the edges of both sides, not the marks.
int32_t CtrLoad::wallMarkCount() const { return static_cast<int32_t>(wallEdges0.size() + wallEdges1.size()); }
