// The top layers of a pallet plan: as much of the sparse residual as one
// layer takes, laid out by the process-wide DPP memo.
#include <algorithm>
#include <map>
#include <set>

#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "shipment/pallet/layer_makers.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/recipes/box_type.h"

namespace {

// A selection holds at most this many footprint types.
constexpr size_t kMaxTopLayerJds = 4;

// Higher first, then larger footprint first; ties keep their order.
bool tallerThenLarger(const LayerCand& a, const LayerCand& b) {
    // The comparator is strict, so candidates of equal height and area are neither less than the
    // other, and stable_sort keeps their order.
    if (a.height != b.height) return a.height > b.height;
    return a.area > b.area;
}

// The candidates of one footprint type.
struct JdGroup {
    // total is the sum of the group's candidate quantities, the demand the DPP sees for this
    // footprint type.
    int32_t total = 0;
    std::vector<LayerCand> cands;  // tallest first, then largest
    // left runs parallel to cands and counts down as grid cells are given to box types.
    std::vector<int32_t> left;     // cartons still to place, per candidate
};

}  // namespace

PltLayer makeTopLayer(const PltSpec& spec, const GeomCounts& residual, const RepTypes& types) {
    std::vector<LayerCand> cands = layerCandidates(residual, types);
    // geomKey as the last key makes the order total, so equal inputs always sort alike.
    std::stable_sort(cands.begin(), cands.end(), [](const LayerCand& a, const LayerCand& b) {
        if (a.height != b.height) return a.height > b.height;
        if (a.area != b.area) return a.area > b.area;
        return a.geomKey < b.geomKey;
    });
    if (cands.empty()) return {};

    const int64_t p = spec.footprintArea();
    int64_t used = 0;
    GeomCounts selected;
    std::vector<uint64_t> order;
    std::set<int32_t> jds;
    for (const LayerCand& c : cands) {
        for (int32_t k = 0; k < c.qty; ++k) {
            // With a footprint area of 0 or below no area limit applies. The break ends only the
            // current candidate; later, smaller candidates are still tried.
            if (p > 0 && used + c.area > p) break;
            // A new footprint type is refused once four are held, while cartons of types already
            // held still pass.
            if (!jds.contains(c.jd) && jds.size() >= kMaxTopLayerJds) break;
            ++selected[c.geomKey];
            // order records the cartons in the order they were taken, so the loop below can drop
            // the last one first.
            order.push_back(c.geomKey);
            jds.insert(c.jd);
            used += c.area;
        }
    }
    // When the DPP cannot lay out the whole selection, the last-taken carton is dropped and the
    // layout is tried again. For example, with order A, A, A, B a failure on {A:3, B:1} retries
    // {A:3}.
    while (!order.empty()) {
        PltLayer layer = makeDppLayer(spec, selected, types);
        if (!layer.isEmpty()) return layer;
        const uint64_t last = order.back();
        order.pop_back();
        if (--selected[last] <= 0) selected.erase(last);
    }
    return {};
}

PltLayer makeDppLayer(const PltSpec& spec, const GeomCounts& selected, const RepTypes& types) {
    int64_t wanted = 0;
    for (const auto& [key, n] : selected)
        if (n > 0) wanted += n;
    if (wanted <= 0 || !spec.isValid() || spec.overhangX != 0 || spec.overhangZ != 0) return {};
    // The DPP works on container specs, so the envelope is found or added as a plain spec. A
    // negative index gives the empty layer.
    const int32_t s = theCtrSpecMaster.findOrAddPlain(spec.x, spec.z, spec.hMax);
    if (s < 0) return {};

    // The DPP sees only footprint types jd and their totals. Box types are given back to the
    // cartons within each group afterwards.
    std::map<int32_t, JdGroup> groups;
    for (const LayerCand& c : layerCandidates(selected, types)) {
        JdGroup& g = groups[c.jd];
        g.total += c.qty;
        g.cands.push_back(c);
    }
    if (groups.empty()) return {};
    std::vector<uint32_t> ids;
    std::vector<int32_t> totals;
    for (auto& [jd, g] : groups) {
        std::stable_sort(g.cands.begin(), g.cands.end(), tallerThenLarger);
        for (const LayerCand& c : g.cands) g.left.push_back(c.qty);
        ids.push_back(static_cast<uint32_t>(jd));
        totals.push_back(g.total);
    }

    // ids and totals follow ascending jd, the map's order.
    const JnList* list = JnList::fromVectors(ids, totals);
    const Jjk7 root = k7Root(static_cast<uint32_t>(s), false);
    const DppRef slot = theDppMemo.slotFor(root, list, theCtrSpecMaster.at(s).floorArea);
    if (theDppMemo.isEmpty(slot)) return {};
    const DppEntry& entry = theDppMemo.entry(slot);
    // The solution at lzMinIndex is the one traced; an index outside the solutions gives the empty
    // layer.
    const int32_t best = entry.lzMinIndex;
    if (best < 0 || static_cast<size_t>(best) >= entry.solutions.size()) return {};
    DppTrace trace(slot, best);
    Extraction placed;
    uint8_t flipped = 0;
    trace.extract(placed, flipped);
    if (!trace.ok) return {};

    PltLayer layer;
    for (const DvFootprint& f : placed.footprints) {
        const auto git = groups.find(static_cast<int32_t>(f.jd));
        if (git == groups.end()) return {};
        JdGroup& g = git->second;
        // The group's first candidate sets the unit size of every cell in the footprint's rect.
        const T& lead = theTMaster.at(static_cast<uint32_t>(g.cands.front().jT));
        if (f.orient > 5 || !lead.orientSet.has(f.orient)) return {};
        const Xzy unit = lead.sizes[f.orient];
        if (unit.x <= 0 || unit.z <= 0) return {};
        const Rect4 rect = f.rect();
        // The rect is cut into whole units. A 1200 by 800 rect with a 400 by 300 unit gives nx 3
        // and nz 2, and the 200 mm left over along z holds no carton.
        const int32_t nx = rect.dx() / unit.x;
        const int32_t nz = rect.dz() / unit.z;
        for (int32_t iz = 0; iz < nz; ++iz) {
            for (int32_t ix = 0; ix < nx; ++ix) {
                size_t k = 0;
                while (k < g.cands.size() && g.left[k] <= 0) ++k;
                if (k == g.cands.size()) return {};
                --g.left[k];
                const int32_t jT = g.cands[k].jT;
                const int32_t x0 = rect.x0 + ix * unit.x;
                const int32_t z0 = rect.z0 + iz * unit.z;
                const Cuboid floorBox(x0, z0, 0, x0 + unit.x, z0 + unit.z, 1);
                uint8_t o = f.orient;
                // When the chosen type does not fit the cell in the footprint's orientation but
                // fits with x and z swapped, the swapped orientation is used, and its height sets
                // the box's y size.
                if (!orientFits(jT, o, floorBox) && orientFits(jT, orientSwapXz(o), floorBox)) o = orientSwapXz(o);
                const T& t = theTMaster.at(static_cast<uint32_t>(jT));
                const Cuboid box(x0, z0, 0, x0 + unit.x, z0 + unit.z, t.sizes[o].y);
                layer.boxes.push_back(makeTBox(box, makeTPlacement(static_cast<uint32_t>(jT), o, Xzy(1, 1, 1))));
            }
        }
    }
    const int64_t units = layer.unitCount();
    // A partial layout gives the empty layer, which makes makeTopLayer drop a carton and retry.
    if (units < 1 || units != wanted) return {};
    layer.count = static_cast<int32_t>(units);
    layer.jT = commonBoxType(layer.boxes);
    const std::vector<Cuboid> cuboids = layer.boxCuboids();
    // The layer must pass a last check: the boxes must not overlap and must fit the pallet's
    // SpcSpec.
    if (Cuboid::anyOverlap(cuboids) || !spec.toSpcSpec().fits(cuboids)) return {};
    layer.recomputeExtent();
    return layer;
}
