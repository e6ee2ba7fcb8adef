/*
 * Sums a plan's contents. Cartons per SKU add up both loads and layer sequences. Weight comes from
 * the sequences when there are any, else from the loads. Net volume counts layers only. Space
 * volume comes from the load specs when there are any, else from the sequence specs.
 */
#include "shipment/pallet/plt_load_plan.h"

JnMap PltLoadPlan::qtyBySku() const {
    JnMap out;
    for (const PltLoad& load : pltLoads) JnMap::add(out, load.qtyByArticle());
    for (const PltLayerSeq& seq : layerSeqs)
        for (const PltLayer& layer : seq.layers) JnMap::add(out, layer.skuQty);
    return out;
}

int64_t PltLoadPlan::weight() const {
    int64_t sum = 0;
    if (layerSeqs.empty()) {
        for (const PltLoad& load : pltLoads) sum += load.weight();
    } else {
        for (const PltLayerSeq& seq : layerSeqs) sum += seq.weight();
    }
    return sum;
}

int64_t PltLoadPlan::netVolume() const {
    int64_t sum = 0;
    for (const PltLayerSeq& seq : layerSeqs)
        for (const PltLayer& layer : seq.layers) sum += layer.volume();
    return sum;
}

int64_t PltLoadPlan::spaceVolume() const {
    int64_t sum = 0;
    // A layer plan holds one envelope load per sequence, so the load specs count each pallet once.
    if (!pltLoads.empty()) {
        for (const PltLoad& load : pltLoads) sum += load.spec.spaceVolume();
    } else {
        for (const PltLayerSeq& seq : layerSeqs) sum += seq.spec.spaceVolume();
    }
    return sum;
}
