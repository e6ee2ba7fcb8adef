/*
 * Works out which articles, and how many of each, can be inserted into or can replace units of the
 * single selected block. Each selection handler changes uiState and then calls refreshAddChoices.
 * That fills insertChoices, keyed by insert mode (0 and 1 around the selected layer, i + 2 for top
 * slot i), and replaceChoices. layerChoices and topSlotChoices bound the count of each E by the
 * remaining weight and the container height at the block. The counts are then mapped to articles
 * and limited to articleScope.
 */
#include "edit/add_choices.h"

#include <algorithm>
#include <limits>

#include "core/std_errors.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"

namespace {

// A missing scope list reads as an empty one, so nothing passes a filter built on it.
const std::vector<uint32_t>& listOr(const std::vector<uint32_t>* list) {
    static const std::vector<uint32_t> kEmpty;
    return list ? *list : kEmpty;
}

int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t clampToInt16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Another block stands directly on b: its floor overlaps b's strictly and its
// bottom is b's top.
bool qCovered(const BaMap& map, const Ba& b) {
    // Every other block is checked, so the cost grows with the map, and the heights must match
    // exactly.
    const Cuboid box = b.box();
    for (const auto& [iib, other] : map) {
        if (iib == b.iib) continue;
        const Cuboid o = other.box();
        if (o.y0 == box.y1 && o.footprint().overlaps(box.footprint())) return true;
    }
    return false;
}

// The base-layer path: a unit there sets the block's footprint.
bool qBaseLayerPath(const SlotPath& p) { return p.count == 1 && p.segs[0].kind == kSegEpElement && p.segs[0].index == 0; }

}  // namespace

// Runs a merge walk over two ascending lists: the map is ordered, and scope must be ascending for
// matches to be found. Example: choices 3,5,8 and scope 1,5,8,9 keep 5 and 8.
ArtChoices filterChoicesToScope(const std::map<uint32_t, uint8_t>& choices, const std::vector<uint32_t>& scope) {
    ArtChoices out;
    size_t pos = 0;
    for (const auto& [ja, n] : choices) {
        while (pos < scope.size() && scope[pos] < ja) ++pos;
        if (pos >= scope.size()) break;
        if (scope[pos] == ja) {
            out[static_cast<int32_t>(ja)] = n;
            ++pos;
        }
    }
    return out;
}

void CtrLoad::selectBlock(uint32_t iib) {
    uiState.selectBlock(iib);
    refreshAddChoices();
}

void CtrLoad::clickLayer(const SlotPath& path) {
    const std::optional<uint32_t> iib = uiState.singleBlock();
    if (!iib || !path.qValid()) return;
    const auto it = baMap.find(*iib);
    if (it == baMap.end() || !B::qJpathResolves(it->second.b(), path)) return;
    uiState.setSinglePath(path);
    refreshAddChoices();
}

void CtrLoad::toggleBlock(uint32_t iib) {
    uiState.toggleBlock(iib);
    // Choices are rebuilt only when the toggle leaves exactly one block selected.
    if (uiState.selectedIibs.size() == 1) refreshAddChoices();
}

void CtrLoad::ctrlClickLayer(const SlotPath& path) {
    const std::optional<uint32_t> iib = uiState.singleBlock();
    if (!iib || !path.qValid()) return;
    const auto it = baMap.find(*iib);
    if (it == baMap.end() || !B::qJpathResolves(it->second.b(), path)) return;
    uiState.togglePath(path);
    refreshAddChoices();
}

void CtrLoad::refreshAddChoices() {
    const std::optional<uint32_t> single = uiState.singleBlock();
    const auto it = single ? baMap.find(*single) : baMap.end();
    if (it != baMap.end()) {
        const uint32_t iib = it->first;
        const Ba& ba = it->second;
        const B& b = ba.b();
        // Paths are normalized against the block before the single valid path is read.
        uiState.normalizeSlotPaths(b);
        const std::optional<SlotPath> layer = uiState.singleValidPath(b);
        const bool editable = layer && B::qJpathUnitOrE8(b, *layer);
        auto& inserts = uiState.insertChoices;
        inserts.clear();
        // A block with another standing on it gets no insert choices at all, only replacements.
        if (qCovered(baMap, ba)) {
            uiState.replaceChoices.clear();
            if (editable) {
                // Only units of exactly the replaced element's height keep
                // what stands on the block in place.
                const int16_t height = gJjeHeight(B::jjeAtJpath(b, *layer));
                for (const auto& [ja, n] : layerChoices(iib, *layer, true)) {
                    const uint8_t c = gArtEy(theArtMaster.at(ja)).countForHeight(n, height);
                    // Articles whose count for that height is 0 are dropped.
                    if (c > 0) uiState.replaceChoices[ja] = c;
                }
            }
        } else {
            const size_t nSlot = B::slotCount(b);
            // Top slot i is stored under key i + 2. The cap of 253 keeps the keys at 254 or below,
            // within the 255 that insertTarget accepts.
            for (size_t i = 0; i < nSlot && i < 253; ++i) {
                const SlotView view = B::topSlotView(b, static_cast<uint8_t>(i));
                // A slot whose view names an add path takes the layer choices there; otherwise it
                // uses the slot's own capacity.
                ArtChoices c = view.qAdd ? layerChoices(iib, view.add, false)
                                         : topSlotChoices(iib, static_cast<uint8_t>(i));
                if (!c.empty()) inserts[static_cast<uint32_t>(i + 2)] = std::move(c);
            }
            if (editable) {
                uiState.replaceChoices = layerChoices(iib, *layer, true);
                // Keys 0 and 1 are recomputed from the selected layer, and an empty result removes
                // its key so no empty mode is offered.
                for (uint8_t key : {uint8_t{0}, uint8_t{1}}) {
                    const SlotView view = B::slotView(b, key, layer);
                    ArtChoices c;
                    if (view.valid) {
                        if (view.qAdd)
                            c = layerChoices(iib, view.add, false);
                        else if (view.iv < nSlot)
                            c = topSlotChoices(iib, view.iv);
                    }
                    if (c.empty())
                        inserts.erase(key);
                    else
                        inserts[key] = std::move(c);
                }
            } else {
                // Without an editable layer there is nothing to replace or to insert around.
                uiState.replaceChoices.clear();
                inserts.erase(0);
                inserts.erase(1);
            }
        }
    }
    // Placement-point choices are refreshed even when no single block is selected.
    uiState.refreshPvChoices();
}

ArtChoices CtrLoad::layerChoices(uint32_t iib, const SlotPath& p, bool strict) const {
    const Ba& ba = mapAt(baMap, iib);
    const B& b = ba.b();
    const std::vector<uint32_t>& scopeArts = listOr(articleScope.arts);
    std::map<uint32_t, uint8_t> jeCounts;

    const JpathHit hit = resolveJpathHit(b, p);
    // The branch needs strict, a path accepted by qSupportingEqMemberBase, and a found element of
    // kind at most kJjeE8. A unit with negative ja then gives no choices.
    if (strict && B::qSupportingEqMemberBase(b, p) && hit.found && jjeKind(hit.jje) <= kJjeE8) {
        // A member's base carries what stands above the Eq: only its own
        // article's E, in the count it has now.
        const Ua& ua = ba.layout.uas.at(static_cast<size_t>(hit.unitsBefore));
        if (ua.ja >= 0) jeCounts[static_cast<uint32_t>(theArtMaster.jeOf(ua.ja))] = ua.variant();
    } else {
        const std::vector<uint32_t>& jes = listOr(articleScope.jes);
        const BlockPos& pos = ba.cPos();
        const CtrSpec& spec = ctrSpec();
        std::map<uint32_t, int16_t> heights;
        // Above the base layer, one height budget applies to every E's jd: the container side
        // value at the block's rectangle minus the block's y.
        if (!qBaseLayerPath(p)) {
            const int16_t h = clampToInt16(int32_t{spec.sideValueAt(pos.rect())} - pos.y);
            for (uint32_t je : jes) heights[static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(je)).jd)] = h;
        } else {
            // In the base layer each jd may change the footprint, so its height comes from its
            // refit rectangle; a jd with no fit gets no height.
            for (uint32_t jd : listOr(articleScope.jds)) {
                const std::optional<DvFootprint> fit = refitBlockFootprint(jd, iib);
                if (fit) heights[jd] = clampToInt16(int32_t{spec.sideValueAt(fit->rect())} - pos.y);
            }
        }
        // The budget is the container limit less the weight without this block, taken in 64 bits
        // and clamped into int32.
        const int32_t weightBudget = clampToInt32(int64_t{ctr.weightLimit} - weightWithoutBlock(iib));
        jeCounts = B::pathChoices(b, p, jes, weightBudget, heights, strict);
        // Strict choices also drop every E that has no default Jue or whose Jue may not replace at
        // p.
        if (strict)
            std::erase_if(jeCounts, [&](const auto& entry) {
                const int32_t jue = gDefaultJue(static_cast<int32_t>(entry.first));
                return jue < 0 || !B::qReplaceValid(b, p, static_cast<uint32_t>(jue));
            });
    }
    return filterChoicesToScope(artMapOfJeMap(jeCounts), scopeArts);
}

ArtChoices CtrLoad::topSlotChoices(uint32_t iib, uint8_t slot) const {
    const Ba& ba = mapAt(baMap, iib);
    const B& b = ba.b();
    const BlockPos& pos = ba.cPos();
    const CtrSpec& spec = ctrSpec();
    const int32_t weightBudget = clampToInt32(int64_t{ctr.weightLimit} - weightWithoutBlock(iib));
    const uint8_t side = spec.sideCodeAt(pos.rect());
    // The slot's surface stands at the block's base height plus its own
    // height in the block.
    const int16_t heightBudget =
        clampToInt16(int32_t{spec.sideValueAt(pos.rect())} - pos.y - B::slot(b, slot).y);
    std::map<uint32_t, uint8_t> jeCounts;
    for (uint32_t je : listOr(articleScope.jes)) {
        const Ey& ey = gEEy(theEMaster.get(static_cast<int32_t>(je)));
        // Example: weight and height allow 4 but the slot holds only 2, so 2 is offered; a result
        // of 0 drops the E.
        const uint8_t m = ey.ncpWithin(weightBudget, heightBudget);
        const uint8_t l = B::slotCapacityFor(b, slot, side, static_cast<int32_t>(je));
        const uint8_t n = std::min(m, l);
        if (n > 0) jeCounts[je] = n;
    }
    return filterChoicesToScope(artMapOfJeMap(jeCounts), listOr(articleScope.arts));
}
