// The flat, same-height, deck and two-type layer makers.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/jn_list.h"
#include "core/std_errors.h"
#include "shipment/pallet/layer_makers.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/recipes/space_fill.h"
#include "solver/stacks/d_master.h"

namespace {

// The fill anchor of a flat layer: pushed against the low z side, then the
// low x side, then the floor.
constexpr SideTriple kFlatLayerAnchor{{2, 0, 4}};

// Each type's count in a two-type combo is capped at kMaxComboCount; above kComboListLimit grid
// points, only the kComboTailCounts largest second counts per first count are tried.
constexpr int32_t kMaxComboCount = 255;
constexpr int64_t kComboListLimit = 5000;
constexpr int32_t kComboTailCounts = 5;

// Valid only as an index into theTMaster; negative values are rejected before the unsigned
// compare.
bool validT(int64_t jT) { return jT >= 0 && static_cast<uint64_t>(jT) < theTMaster.size(); }

// The answers of the brute2d deck, by deck, request and options, for as
// long as theDMaster is not reset (its reset epoch is part of the memo):
// brute2d reads nothing but the deck, the footprints of the request and the
// options, so a plan asked again (a warm plan) finds its mixed layers here
// instead of searching 50000 nodes a layer once more. Main thread only.
class DeckMemo {
public:
    // The returned reference points into the memo and stays valid only until the next clear, epoch
    // change or the limit being reached.
    const TwoDResult& run(Xz deck, const JnList* list, const TwoDOptions& o) {
        // At the limit the whole memo is emptied, not just its oldest entries.
        if (epoch_ != theDMaster.resetEpoch() || answers_.size() >= kLimit) {
            answers_.clear();
            epoch_ = theDMaster.resetEpoch();
        }
        const Key key{deck.x, deck.z, list->serial, o.algo, o.nodeCap,
                      o.comboCap, o.twoDentBeamWidth, o.twoDentDepthParentCap, o.order, o.keepPartial};
        const auto it = answers_.find(key);
        if (it != answers_.end()) return it->second;
        // A miss runs the search once and stores its answer under the key.
        return answers_.emplace(key, run2dAlgo(deck, list, o)).first->second;
    }

    void clear() { answers_.clear(); }

private:
    // The list's creation serial names it: interned lists live as long as
    // the process, one serial each.
    using Key = std::tuple<int16_t, int16_t, uint64_t, uint8_t, int32_t, int32_t, int32_t, int32_t, uint8_t, uint8_t>;
    static constexpr size_t kLimit = 4096;
    std::map<Key, TwoDResult> answers_;
    uint32_t epoch_ = 0;
};

DeckMemo& deckMemo() {
    // One memo for the whole process, created on first use.
    static DeckMemo memo;
    return memo;
}

}  // namespace

void clearPalletDeckMemo() { deckMemo().clear(); }

// Brute search with partial results kept; makeDeckLayer memoises only this algorithm.
TwoDOptions mixedDeckOptions() {
    TwoDOptions o;
    o.algo = kTwoDBrute;
    o.nodeCap = 50000;
    o.comboCap = 200000;
    o.twoDentBeamWidth = 0;
    o.twoDentDepthParentCap = 0;
    o.order = 0;
    o.keepPartial = 1;
    return o;
}

// DPP search with no partial results; never memoised.
TwoDOptions twoTypeDeckOptions() {
    TwoDOptions o;
    o.algo = kTwoDDpp;
    o.nodeCap = 200000;
    o.comboCap = 200000;
    o.twoDentBeamWidth = 0;
    o.twoDentDepthParentCap = 0;
    o.order = 0;
    o.keepPartial = 0;
    return o;
}

// Skips entries with no quantity, an invalid type, a type that is not upright-only, or no deck
// index.
std::vector<LayerCand> layerCandidates(const GeomCounts& demand, const RepTypes& types) {
    std::vector<LayerCand> out;
    for (const auto& [key, qty] : demand) {
        if (qty <= 0) continue;
        const int32_t jT = mapAt(types, key);
        if (!validT(jT)) continue;
        const T& t = theTMaster.at(static_cast<uint32_t>(jT));
        if (!t.gUprightOnly() || t.jd < 0) continue;
        LayerCand c;
        c.geomKey = key;
        c.jT = jT;
        c.jd = t.jd;
        c.qty = qty;
        c.height = t.h;
        c.area = theDMaster.get(static_cast<uint32_t>(t.jd)).area;
        out.push_back(c);
    }
    return out;
}

PltLayer makeFlatLayer(const PltSpec& spec, int32_t jT, int32_t n, int bottom) {
    // Returns an empty layer on an invalid spec, no count, an invalid type or a negative bottom.
    if (!spec.isValid() || n <= 0 || !validT(jT) || bottom < 0) return {};
    T& t = theTMaster.at(static_cast<uint32_t>(jT));
    if (!t.gUprightOnly()) return {};
    const int32_t h = t.h;
    // Computed in 64 bits, so a large bottom plus height cannot wrap.
    if (int64_t{bottom} + h > spec.hMax) return {};
    L3v cap = spec.maxL3v();
    // The fill space is the pallet's full cap cut to one layer's height.
    cap.y = static_cast<int16_t>(h);
    SpaceFillKey key = SpaceFillKey::fromSize(Xzy(cap.x, cap.z, cap.y)).withWeight(cap.v);
    key.mode = 0;
    key.depth = 1;
    const int32_t f = t.countInSpace(key);
    if (f <= 0) return {};
    // For example, 12 fit and 30 are wanted, so the layer holds 12.
    const int32_t m = std::min(f, n);
    const SpaceFillReq req(Cuboid(0, 0, bottom, spec.x, spec.z, bottom + h), kFlatLayerAnchor, 0, 1);
    TBoxes boxes = fillAndTrimT(req, {static_cast<uint32_t>(jT), m});
    // The layer is rejected unless the fill placed exactly m units.
    if (tboxUnitCount(boxes) != m) return {};
    PltLayer layer;
    layer.jT = jT;
    layer.count = m;
    layer.boxes = std::move(boxes);
    layer.recomputeExtent();
    return layer;
}

PltLayer makeSameHeightLayer(const PltSpec& spec, const GeomCounts& group, const RepTypes& types, int bottom) {
    std::vector<LayerCand> cands = layerCandidates(group, types);
    // Sorted by covered area, qty times area, largest first, then by larger footprint; for
    // example, 4 at 300 (1200) goes before 10 at 100 (1000).
    std::stable_sort(cands.begin(), cands.end(), [](const LayerCand& a, const LayerCand& b) {
        const int64_t wa = int64_t{a.qty} * a.area;
        const int64_t wb = int64_t{b.qty} * b.area;
        if (wa != wb) return wa > wb;
        return a.area > b.area;
    });
    if (cands.empty() || bottom < 0) return {};
    const LayerCand& first = cands.front();
    if (spec.hMax < int64_t{bottom} + first.height) return {};
    // Any candidate of another height than the first makes the layer empty.
    for (const LayerCand& c : cands)
        if (c.height != first.height) return {};
    // Mixing is tried only when the top two differ in deck index: the deck first, then each
    // two-type combo in sorted order, and otherwise a flat layer of the top candidate.
    if (cands.size() >= 2 && cands[0].jd != cands[1].jd) {
        PltLayer deck = makeDeckLayer(spec, cands, bottom, mixedDeckOptions());
        if (!deck.isEmpty()) return deck;
        for (const TwoTypeCombo& combo : twoTypeCombos(spec, cands[0], cands[1])) {
            PltLayer two = makeTwoTypeLayer(spec, cands[0], cands[1], combo, bottom);
            if (!two.isEmpty()) return two;
        }
    }
    return makeFlatLayer(spec, first.jT, first.qty, bottom);
}

PltLayer makeDeckLayer(const PltSpec& spec, const std::vector<LayerCand>& cands, int bottom,
                       const TwoDOptions& request) {
    JnMap wanted;
    // Candidates with the same deck index add into one wanted count.
    for (const LayerCand& c : cands)
        if (c.jd != -1 && c.qty > 0) wanted[static_cast<uint32_t>(c.jd)] += c.qty;
    if (wanted.empty()) return {};
    const JnList* list = JnList::fromMap(wanted);
    const TwoDResult& r = request.algo == kTwoDBrute ? deckMemo().run(Xz(spec.x, spec.z), list, request)
                                                     : run2dAlgo(Xz(spec.x, spec.z), list, request);
    const std::vector<DvFootprint>& placements = r.extraction.footprints;
    // Rejected when the search found no fit, placed nothing, or placed more than was wanted.
    if (!r.fit || placements.empty() || !JnList::isWithin(r.placed, list)) return {};

    std::vector<int32_t> left;
    left.reserve(cands.size());
    for (const LayerCand& c : cands) left.push_back(c.qty);
    PltLayer layer;
    for (const DvFootprint& p : placements) {
        size_t k = 0;
        while (k < cands.size() && !(cands[k].jd == static_cast<int32_t>(p.jd) && left[k] > 0)) ++k;
        if (k == cands.size()) return {};
        --left[k];
        const T& t = theTMaster.at(static_cast<uint32_t>(cands[k].jT));
        const Rect4 rect = p.rect();
        const Cuboid box = Cuboid::fromRect(rect, bottom, bottom + t.h);
        uint8_t o = p.orient;
        // The orientation is swapped in x and z only when the given one does not match the
        // footprint and the swapped one does.
        if (!orientFits(cands[k].jT, o, box) && orientFits(cands[k].jT, orientSwapXz(o), box)) o = orientSwapXz(o);
        // An orientation above 5 falls back to size 0.
        const Xzy unit = t.sizes[o < 6 ? o : 0];
        if (unit.x <= 0 || unit.z <= 0 || unit.y <= 0) return {};
        // Units per box come from integer division of the footprint and height by the unit size.
        const Xzy counts(rect.dx() / unit.x, rect.dz() / unit.z, box.dy() / unit.y);
        layer.boxes.push_back(makeTBox(box, makeTPlacement(static_cast<uint32_t>(cands[k].jT), o, counts)));
    }
    const int64_t units = layer.unitCount();
    // The units in the boxes must equal the search's count.
    if (units != r.n) return {};
    layer.count = static_cast<int32_t>(units);
    layer.jT = commonBoxType(layer.boxes);
    const std::vector<Cuboid> cuboids = layer.boxCuboids();
    // Overlapping boxes, or boxes the pallet spec does not fit, reject the layer.
    if (Cuboid::anyOverlap(cuboids) || !spec.toSpcSpec().fits(cuboids)) return {};
    layer.recomputeExtent();
    return layer;
}

std::vector<TwoTypeCombo> twoTypeCombos(const PltSpec& spec, const LayerCand& a, const LayerCand& b) {
    std::vector<TwoTypeCombo> out;
    // A footprint without area would divide by zero: no combination.
    if (a.area <= 0 || b.area <= 0) return out;
    const int64_t p = spec.footprintArea();
    if (p <= 0) return out;
    // For example, a pallet area of 1,000,000 and a footprint of 90,000 give 11, then the cap and
    // qty 8 make it 8.
    const int64_t maxA = std::min<int64_t>({p / a.area, kMaxComboCount, a.qty});
    const int64_t maxB = std::min<int64_t>({p / b.area, kMaxComboCount, b.qty});
    // For example, 100 by 100 counts gives 10201 grid points, which is large.
    const bool large = (maxA + 1) * (maxB + 1) > kComboListLimit;
    std::set<std::pair<int64_t, int64_t>> seen;
    auto keep = [&](int64_t i, int64_t j) {
        const int64_t area = i * a.area + j * b.area;
        // Combos over the pallet area are dropped; seen removes repeats, as keep(i, 0) can repeat
        // a tail point.
        if (area > p || !seen.emplace(i, j).second) return;
        TwoTypeCombo c;
        c.i = static_cast<int32_t>(i);
        c.j = static_cast<int32_t>(j);
        c.total = c.i + c.j;
        c.kinds = (i > 0 ? 1 : 0) + (j > 0 ? 1 : 0);
        c.areaUsed = static_cast<int32_t>(area);
        out.push_back(c);
    };
    for (int64_t i = 0; i <= maxA; ++i) {
        // r is the most b footprints that fit next to i of a, capped at maxB.
        const int64_t r = std::min((p - i * a.area) / b.area, maxB);
        if (large) {
            // Only j from r down to r - 4 is tried; with i = 0 only this tail is kept.
            for (int64_t j = r; j > r - kComboTailCounts; --j)
                if (j >= 0 && (i > 0 || j > 0)) keep(i, j);
            // Each nonzero count of a alone is kept as well.
            if (i > 0) keep(i, 0);
        } else {
            for (int64_t j = 0; j <= r; ++j)
                if (i > 0 || j > 0) keep(i, j);
        }
    }
    // Most area used first, then two kinds over one, then more units.
    std::stable_sort(out.begin(), out.end(), [](const TwoTypeCombo& x, const TwoTypeCombo& y) {
        if (x.areaUsed != y.areaUsed) return x.areaUsed > y.areaUsed;
        if (x.kinds != y.kinds) return x.kinds > y.kinds;
        return x.total > y.total;
    });
    return out;
}

PltLayer makeTwoTypeLayer(const PltSpec& spec, const LayerCand& a, const LayerCand& b, const TwoTypeCombo& combo,
                          int bottom) {
    std::vector<LayerCand> cands;
    if (combo.i > 0) {
        cands.push_back(a);
        cands.back().qty = combo.i;
    }
    if (combo.j > 0) {
        cands.push_back(b);
        cands.back().qty = combo.j;
    }
    PltLayer layer = makeDeckLayer(spec, cands, bottom, twoTypeDeckOptions());
    // The layer must hold exactly the combo's total units.
    if (layer.count != combo.total) return {};
    return layer;
}

bool orientFits(int32_t jT, uint8_t orientation, const Cuboid& box) {
    if (!validT(jT) || orientation > 5) return false;
    const T& t = theTMaster.at(static_cast<uint32_t>(jT));
    if (!t.orientSet.has(orientation)) return false;
    const Xzy s = t.sizes[orientation];
    // Only x and z are compared with the box; height is not checked.
    return s.x == box.dx() && s.z == box.dz();
}
