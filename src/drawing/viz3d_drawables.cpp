/*
 * Builds the unsorted list of things a 3-D view paints. Outside the G7 profile, makeViz3dDrawables
 * refreshes the LoadViewCache and walks the blocks in loading order. For each block it appends the
 * unit views as cargo and, when 3-D gap filling is on, each unit's honeycomb panels and the
 * block's air-bag dunnage. The two top corner pieces go in before the block at the step the cache
 * computed, or at the end. In G7 the placement groups' items are appended instead. A step limit
 * from the cache cuts the walk by blocks (mode 1) or units (mode 2), and steps records each
 * drawable's block step.
 */
#include "drawing/viz3d_drawables.h"

#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/std_errors.h"
#include "drawing/block_order.h"
#include "drawing/cargo_colours.h"
#include "drawing/finish_family.h"
#include "drawing/honeycomb_fill.h"
#include "drawing/space_loss.h"
#include "edit/gap_view.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/flat_items.h"

namespace {

Viz3dDrawable cornerDrawable(const Cuboid& box) {
    Viz3dDrawable d;
    d.box = box;
    d.kind = kViz3dCorner;
    return d;
}

Viz3dDrawable plainDrawable(const Cuboid& box, int32_t kind) {
    Viz3dDrawable d;
    d.box = box;
    d.kind = kind;
    return d;
}

// G7: the placement groups' items as cargo, within the step limit.
void appendG7(std::vector<Viz3dDrawable>& out, const CtrLoad& load, int32_t mode, uint32_t limit) {
    // units counts items across all groups, so mode 2's limit spans groups. Both limits are
    // checked before appending, so a limit of 0 appends nothing.
    uint32_t units = 0;
    for (size_t g = 0; g < load.flatLists.size(); ++g) {
        if (mode == 1 && g >= limit) return;
        for (const FlatItem& item : load.flatLists[g]) {
            if (mode == 2 && units >= limit) return;
            const int32_t ja = static_cast<int32_t>(item.ja());
            WStr label = ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size() ? theArtMaster.at(ja).name
                                                                                         : WStr();
            Viz3dDrawable d;
            d.box = item.box.box;
            d.kind = kViz3dS8;
            d.cargo = Viz3dCargo::fromBox(item.box, std::move(label));
            d.cargo.applyAutoColour(ja);
            d.groupIndex = static_cast<int32_t>(g);
            out.push_back(std::move(d));
            ++units;
        }
    }
}

}  // namespace

// unit is the size of one unit as oriented by the placement; count holds the unit counts as
// Xzy(nx, nz, ny).
Viz3dCargo Viz3dCargo::fromBox(const TBox& block, WStr label) {
    Viz3dCargo c;
    c.box = block.box;
    c.orientation = block.placement.orientation;
    c.unit = gTOrientedSize(block.placement);
    c.count = Xzy(block.placement.nx, block.placement.nz, block.placement.ny);
    c.label = std::move(label);
    return c;
}

Viz3dCargo Viz3dCargo::fromUnitItem(const UnitView& item, WStr label) { return fromBox(item.box, std::move(label)); }

void Viz3dCargo::applyAutoColour(int32_t ja) {
    // Returns without touching the colours unless automatic colouring is on and ja indexes the
    // article master; the painters then fall back to palette colours.
    if (!theSettings.ui.qAutoColor.value) return;
    if (ja < 0 || static_cast<size_t>(ja) >= theArtMaster.arts.size()) return;
    const Art& art = theArtMaster.at(ja);
    const uint32_t family = finishFamilyOf(art.fullNameEn);
    // The colour key is the alt name, or the name when the alt name is empty, within the finish
    // family found from the English full name; the edge colour is derived from the fill.
    fill = autoColor(family, art.altName.empty() ? art.name : art.altName);
    edge = strokeColour(fill);
    hasColour = true;
}

WStr viz3dLabel(const CtrLoad& load, const UnitView& item) {
    // The section prefix appears only when the load has more than one section, e.g. section "A"
    // and label "12" give "A_12".
    if (!item.sectionLabel.empty() && load.sectionCount() > 1) return item.sectionLabel + u"_" + item.label;
    return item.label;
}

void LoadViewCache::refresh(CtrLoad& load) {
    baOrder.clear();
    cornerAAt = 0;
    cornerBAt = 0;
    // With no blocks, baOrder stays empty and both corner steps stay 0.
    if (load.baMap.empty()) return;
    baOrder = blockLoadingOrder(load.baMap);
    const Ba& first = mapAt(load.baMap, baOrder[0]);
    // Corner A comes after the first block when that block's footprint starts at the origin, else
    // before all blocks.
    cornerAAt = first.cPos().rect().lo().equals(Xz(0, 0)) ? 1 : 0;
    const Cuboid corner = load.ctrSpec().topCornerBox(1);
    for (size_t i = 0; i < baOrder.size(); ++i) {
        const Ba& ba = mapAt(load.baMap, baOrder[i]);
        // cornerBAt ends one past the last block, in loading order, whose box precedes corner B.
        // With four blocks where only those at 0 and 2 do, it is 3.
        if (ba.box().precedes(corner, {3, 1, 5})) cornerBAt = static_cast<int32_t>(i + 1);
    }
}

Viz3dDrawables makeViz3dDrawables(LoadViewCache& cache, CtrLoad& load, bool all, const Cuboid& cornerA,
                                  const Cuboid& cornerB) {
    Viz3dDrawables result;
    std::vector<Viz3dDrawable>& out = result.list;
    const int32_t mode = all ? 0 : cache.stepMode;
    const uint32_t limit = cache.stepCount;

    if (theAccountProfile.isG7) {
        appendG7(out, load, mode, limit);
        // In G7 the count only tells whether anything was appended; no corner pieces or steps are
        // added.
        result.count = out.empty() ? 0 : 1;
        return result;
    }

    const bool withGapFill = load.uiState.qGapFill3d != 0;
    GapFillResult gapFill;
    if (withGapFill) gapFill = load.gapFill();

    // Refreshed on every call, so baOrder and the corner steps follow the load's current blocks.
    cache.refresh(load);
    const int32_t count = static_cast<int32_t>(cache.baOrder.size());
    result.count = count;
    // An empty load returns no drawables, not even the corners; drawViz3dEmf then paints the
    // corners itself.
    if (count == 0) return result;

    uint32_t units = 0;
    bool stopped = false;
    for (int32_t k = 0; k < count && !stopped; ++k) {
        if (mode == 1 && static_cast<uint32_t>(k) >= limit) break;
        if (k == cache.cornerAAt) out.push_back(cornerDrawable(cornerA));
        if (k == cache.cornerBAt) out.push_back(cornerDrawable(cornerB));
        // Entries added since the last resize, here the corner pieces, get step k.
        result.steps.resize(out.size(), k);
        const uint32_t id = cache.baOrder[static_cast<size_t>(k)];
        const Ba& ba = mapAt(load.baMap, id);
        std::vector<UnitView> items = ba.unitViews(load.blockSideFlags(ba), &load);
        const auto honeycombs = withGapFill ? gapFill.honeycombs.find(id) : gapFill.honeycombs.end();
        for (size_t u = 0; u < items.size(); ++u) {
            if (mode == 2 && units >= limit) {
                stopped = true;
                break;
            }
            UnitView& item = items[u];
            Viz3dDrawable d;
            d.box = item.box.box;
            d.kind = kViz3dS8;
            d.cargo = Viz3dCargo::fromUnitItem(item, viz3dLabel(load, item));
            d.cargo.applyAutoColour(item.ja);
            d.groupIndex = k;
            out.push_back(std::move(d));
            // Honeycomb lists are kept per unit, by index; units beyond the list get none.
            if (honeycombs != gapFill.honeycombs.end() && honeycombs->second.size() > u)
                for (const HoneycombPlacement& h : honeycombs->second[u])
                    for (const Cuboid& panel : h.panelBoxes()) out.push_back(plainDrawable(panel, kViz3dHoneycomb));
            ++units;
        }
        if (stopped) {
            result.steps.resize(out.size(), k);
            break;
        }
        if (withGapFill) {
            const auto bags = gapFill.airBags.find(id);
            if (bags != gapFill.airBags.end())
                for (const DunnagePlacement& p : bags->second) out.push_back(plainDrawable(p.box, kViz3dDunnage));
        }
        result.steps.resize(out.size(), k);
        // A block that exactly reaches the limit ends the walk without starting the next one.
        if (mode == 2 && units >= limit) break;
    }
    // These also run after an early stop, so a corner whose step equals the block count still
    // appears, while corners at skipped steps do not.
    if (cache.cornerAAt == count) out.push_back(cornerDrawable(cornerA));
    if (cache.cornerBAt == count) out.push_back(cornerDrawable(cornerB));
    // The corners appended after the last block get step -1.
    result.steps.resize(out.size(), -1);
    return result;
}
