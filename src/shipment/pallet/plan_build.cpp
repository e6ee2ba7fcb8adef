// Building a pallet load plan from a SKU demand: height groups, flat and
// top layers, SKU matching and the assembly of pallets.
//
// Heights and weights of a pallet under construction are added and compared
// in 32 and 64 bits, so that two tall layers or heavy cartons cannot wrap
// past hMax or the weight cap.
#include <algorithm>
#include <limits>
#include <map>
#include <numeric>

#include "shipfiles/sku_master.h"
#include "shipment/pallet/pallet.h"
#include "solver/recipes/box_type.h"

namespace {

// Checked in 64 bits, so negative and too-large indices are both rejected before at() is reached.
bool validT(int64_t jT) { return jT >= 0 && static_cast<uint64_t>(jT) < theTMaster.size(); }
bool validSku(int64_t jSku) { return jSku >= 0 && static_cast<uint64_t>(jSku) < theSkuMaster.skus.size(); }

// Dense enough to carry more layers: the layer's carton footprint covers at
// least 60 % of the pallet's.
bool isFlat(const PltLayer& layer, const PltSpec& spec) {
    // The area is taken in 64 bits, and a non-positive pallet area makes no layer flat. Example: a
    // 1200 x 1000 pallet gives a = 1 200 000, so a layer needs at least 720 000 of carton
    // footprint.
    const int64_t a = int64_t{spec.x} * spec.z;
    return a > 0 && 1000 * layer.cartonFootprint() >= 600 * a;
}

// Adds in 64 bits and clamps to int32, so a count stops at INT32_MAX instead of wrapping; for
// example, INT32_MAX plus 5 stays INT32_MAX.
int32_t saturatingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void subtractCounts(GeomCounts& from, const GeomCounts& taken) {
    // A key of taken that from lacks is inserted at 0 and ends at minus n.
    for (const auto& [key, n] : taken) from[key] = saturatingAdd(from[key], -int64_t{n});
}

bool anyPositive(const GeomCounts& m) {
    // Zero or negative counts left by subtractCounts do not keep a build loop running.
    return std::any_of(m.begin(), m.end(), [](const auto& e) { return e.second > 0; });
}

// A layer's weight for the score: its own weight, or where that is not
// positive (no SKU matched) the weight of its boxes' types.
int64_t scoreWeight(const PltLayer& layer) {
    const int64_t w = layer.weight();
    if (w > 0) return w;
    // Each TBox adds its unit count times its type's weight; boxes of invalid types add nothing.
    int64_t sum = 0;
    for (const TBox& b : layer.boxes)
        if (validT(b.placement.jt)) sum += b.unitCount() * theTMaster.at(b.placement.jt).weight;
    return sum;
}

int64_t extentArea(const PltLayer& layer) {
    if (layer.isEmpty()) return 0;
    // The x-z area of the bounding box of all cartons, so gaps between cartons count toward it.
    const Cuboid b = layer.bounds();
    return int64_t{b.dx()} * b.dz();
}

// A pallet under construction.
struct OpenPallet {
    std::vector<PltLayer> layers;
    // True when the last layer is a top layer; flat layers are then inserted before it.
    bool hasTop = false;
    // The sum of the layer heights, checked against hMax before each addition.
    int32_t height = 0;
    int64_t weight = 0;
};

}  // namespace

// Hands each key's cartons to SKUs of the demand in ascending jSku, taking from every SKU of the
// same geometry key until the key's units are covered. Example: a key holds 10 units, SKU 3 has 4
// and SKU 7 has 9; SKU 3 gives 4 and SKU 7 gives 6, keeping 3. Units without matching demand stay
// unassigned, which fails the layer's isValid later.
void matchLayerSkus(PltLayer& layer, JnMap& demand) {
    layer.count = static_cast<int32_t>(layer.unitCount());
    layer.skuQty.clear();
    for (const auto& [key, units] : layer.countsByKey()) {
        int64_t n = units;
        for (auto& [jSku, c] : demand) {
            if (n <= 0) break;
            if (c <= 0 || skuGeomKey(static_cast<int32_t>(jSku)) != key) continue;
            const int32_t moved = static_cast<int32_t>(std::min<int64_t>(c, n));
            layer.skuQty[jSku] += moved;
            c -= moved;
            n -= moved;
        }
    }
    // Entries used up by the matching are removed, so later layers scan only SKUs that still have
    // cartons.
    JnMap::dropZeros(demand);
    int32_t only = -1;
    int positives = 0;
    for (const auto& [jSku, c] : layer.skuQty)
        if (c > 0) {
            ++positives;
            only = static_cast<int32_t>(jSku);
        }
    // jSku names a SKU only when exactly one SKU received cartons; otherwise it is -1.
    layer.jSku = positives == 1 ? only : -1;
    layer.jT = commonBoxType(layer.boxes);
}

// Each score adds ratios to the largest value over all layers: mean carton footprint times 0.25,
// weight times 0.40 and extent area times 0.35. A maximum of 0 drops its term. Example: A has mean
// 100 000, weight 500 and extent 10^6, and B has 50 000, 1000 and 10^6; A scores 0.25 + 0.20 +
// 0.35 = 0.80, and B scores 0.125 + 0.40 + 0.35 = 0.875.
std::vector<double> flatLayerScores(const std::vector<PltLayer>& flat) {
    int64_t maxMean = 0;
    int64_t maxExtent = 0;
    int64_t maxWeight = 0;
    for (const PltLayer& l : flat) {
        // The mean uses integer division, and a layer with count 0 has mean 0.
        maxMean = std::max(maxMean, l.count > 0 ? l.cartonFootprint() / l.count : 0);
        maxExtent = std::max(maxExtent, extentArea(l));
        maxWeight = std::max(maxWeight, scoreWeight(l));
    }
    std::vector<double> scores;
    scores.reserve(flat.size());
    for (const PltLayer& l : flat) {
        const int64_t mean = l.count > 0 ? l.cartonFootprint() / l.count : 0;
        double s = 0.0;
        if (maxMean > 0) s += 0.25 * (static_cast<double>(mean) / static_cast<double>(maxMean));
        if (maxWeight > 0) s += 0.40 * (static_cast<double>(scoreWeight(l)) / static_cast<double>(maxWeight));
        if (maxExtent > 0) s += 0.35 * (static_cast<double>(extentArea(l)) / static_cast<double>(maxExtent));
        scores.push_back(s);
    }
    return scores;
}

std::vector<PltLayerSeq> assemblePallets(const PltSpec& spec, std::vector<PltLayer> flat,
                                         std::vector<PltLayer> top) {
    const int32_t hMax = spec.hMax;
    // Top layers are taken tallest first, then by larger footprint, and the stable sort keeps
    // input order on ties. This fixes the order of the pallets they open.
    std::stable_sort(top.begin(), top.end(), [](const PltLayer& a, const PltLayer& b) {
        if (a.height() != b.height()) return a.height() > b.height();
        return a.cartonFootprint() > b.cartonFootprint();
    });
    std::vector<OpenPallet> pallets;
    for (PltLayer& t : top) {
        // A top layer taller than hMax opens no pallet, and its cartons leave the plan.
        if (t.height() > hMax) continue;
        OpenPallet p;
        p.hasTop = true;
        p.height = t.height();
        p.weight = t.weight();
        p.layers.push_back(std::move(t));
        pallets.push_back(std::move(p));
    }

    const std::vector<double> scores = flatLayerScores(flat);
    std::vector<size_t> order(flat.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Flat layers go by descending score, then the taller layer first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (scores[a] != scores[b]) return scores[a] > scores[b];
        return flat[a].height() > flat[b].height();
    });

    for (size_t idx : order) {
        PltLayer& layer = flat[idx];
        const int32_t h = layer.height();
        const int64_t w = layer.weight();
        // Best fit: among the pallets with or without a top as asked, it takes the one left with
        // the least height after adding h. A tie keeps the earlier pallet. Example: with hMax
        // 1500, pallets at 1000 and 600 and h 400, the slacks are 100 and 500, so the first wins.
        // A weightCap of 0 or less sets no weight limit.
        auto pick = [&](bool withTop) -> OpenPallet* {
            OpenPallet* best = nullptr;
            int32_t bestSlack = 0;
            for (OpenPallet& p : pallets) {
                if (p.hasTop != withTop) continue;
                if (p.height + h > hMax) continue;
                if (spec.weightCap > 0 && p.weight + w > spec.weightCap) continue;
                const int32_t slack = hMax - p.height - h;
                if (best == nullptr || slack < bestSlack) {
                    best = &p;
                    bestSlack = slack;
                }
            }
            return best;
        };
        OpenPallet* chosen = pick(true);
        // Pallets crowned by a top layer are filled first, and only then open pallets without one.
        if (chosen == nullptr) chosen = pick(false);
        if (chosen != nullptr) {
            if (chosen->hasTop)
                chosen->layers.insert(chosen->layers.end() - 1, std::move(layer));
            else
                chosen->layers.push_back(std::move(layer));
            chosen->height += h;
            chosen->weight += w;
        } else if (h <= hMax) {
            OpenPallet p;
            p.height = h;
            p.weight = w;
            p.layers.push_back(std::move(layer));
            pallets.push_back(std::move(p));
        }
    }

    std::vector<PltLayerSeq> seqs;
    for (OpenPallet& p : pallets) {
        // Layers are made at bottom 0, so each layer's lowest box is moved to the running height,
        // stacking the layers in list order from y = 0.
        int32_t running = 0;
        for (PltLayer& l : p.layers) {
            if (l.isEmpty()) continue;
            l.shiftY(running - l.bounds().y0);
            running += l.height();
        }
        PltLayerSeq seq;
        seq.spec = spec;
        seq.layers = std::move(p.layers);
        // A pallet is kept only if the sequence validates, which also requires every carton of
        // every layer to be matched to a SKU.
        if (seq.isValid()) seqs.push_back(std::move(seq));
    }
    return seqs;
}

PltLoadPlan PltLoadPlan::buildLayerSeqs(const PltSpec& spec, const JnMap& demand) {
    PltLoadPlan plan(spec);
    JnMap work = demand;
    JnMap::dropZeros(work);

    // Height groups: carton height -> geometry key -> cartons.
    std::map<int16_t, GeomCounts> groups;
    RepTypes types;
    // SKUs with a non-positive count, an invalid index or an invalid box type are skipped.
    for (const auto& [jSku, n] : work) {
        if (n <= 0 || !validSku(jSku)) continue;
        const int32_t jT = theSkuMaster.at(static_cast<int32_t>(jSku)).jT;
        if (!validT(jT)) continue;
        const uint64_t key = tGeomKey(jT);
        GeomCounts& group = groups[theTMaster.at(static_cast<uint32_t>(jT)).h];
        group[key] = saturatingAdd(group[key], n);
        // emplace keeps the first type seen per key. Since work runs in ascending jSku, the lowest
        // jSku's type represents the key.
        types.emplace(key, jT);
    }

    std::vector<PltLayer> flat;
    std::vector<PltLayer> top;
    GeomCounts residual;
    // Groups run in ascending carton height.
    for (auto& [height, group] : groups) {
        while (anyPositive(group)) {
            PltLayer layer = makeSameHeightLayer(spec, group, types, 0);
            // When no layer can be made, the cartons still in the group are carried neither to the
            // residual nor into the plan.
            if (layer.isEmpty() || layer.unitCount() <= 0) break;
            const GeomCounts taken = layer.countsByKey();
            subtractCounts(group, taken);
            if (isFlat(layer, spec)) {
                flat.push_back(std::move(layer));
            } else {
                // A layer that is not flat is discarded, and its cartons join the residual for the
                // top layers.
                for (const auto& [key, n] : taken) residual[key] = saturatingAdd(residual[key], n);
            }
        }
    }
    while (anyPositive(residual)) {
        PltLayer layer = makeTopLayer(spec, residual, types);
        if (layer.isEmpty() || layer.unitCount() <= 0) break;
        subtractCounts(residual, layer.countsByKey());
        top.push_back(std::move(layer));
    }

    // Flat layers take SKUs first and top layers next, all from one shared work demand.
    for (PltLayer& layer : flat) matchLayerSkus(layer, work);
    for (PltLayer& layer : top) matchLayerSkus(layer, work);

    // Each kept sequence gets a PltLoad of the same spec, so pltLoads and layerSeqs correspond by
    // index.
    for (PltLayerSeq& seq : assemblePallets(spec, flat, top)) {
        plan.pltLoads.emplace_back(spec);
        plan.layerSeqs.push_back(std::move(seq));
    }
    return plan;
}

PltLoadPlan PltLoadPlan::buildForSku(const PltSpec& spec, int32_t jSku, int32_t count) {
    JnMap demand;
    // A non-positive count or a negative jSku leaves the demand empty, and so the plan empty.
    if (count > 0 && jSku >= 0) demand[static_cast<uint32_t>(jSku)] = count;
    return buildLayerSeqs(spec, demand);
}

// Stacks flat layers of the SKU's type from bottom 0 until count is covered or no layer can be
// made, for example when the next one would pass hMax. The sequence may hold fewer than count
// cartons, and it is not validated.
PltLayerSeq PltLayerSeq::buildSameSku(const PltSpec& spec, int32_t jSku, int32_t count) {
    PltLayerSeq seq;
    seq.spec = spec;
    int64_t remaining = count;
    int32_t bottom = 0;
    while (remaining > 0) {
        PltLayer layer;
        if (spec.isValid() && validSku(jSku) && theSkuMaster.at(jSku).isValid()) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(remaining, std::numeric_limits<int32_t>::max()));
            layer = makeFlatLayer(spec, theSkuMaster.at(jSku).jT, n, bottom);
            if (!layer.isEmpty()) {
                layer.jSku = jSku;
                layer.skuQty[static_cast<uint32_t>(jSku)] = layer.count;
            }
        }
        if (layer.isEmpty()) break;
        // Each layer records its own count and height, so the next layer starts on top of it.
        remaining -= layer.count;
        bottom += layer.height();
        seq.layers.push_back(std::move(layer));
    }
    return seq;
}
