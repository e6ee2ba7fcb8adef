#pragma once
// The pallet load plan of the J7 edition (PltLoadPlan): from a carton demand
// per SKU and one pallet spec, a list of pallets, each a stack of flat layers
// with at most one top layer on top; plus its summary rows and the display
// layout that puts every pallet side by side on one plane.
//
// A plan built from layer sequences holds one PltLoad (the pallet envelope, an empty
// BaMap) and one PltLayerSeq per pallet, at equal positions. A plan may also
// hold loads with blocks and no sequences (reopened or hand-built plans).
// The plan owns everything it holds. Building reads theSkuMaster,
// theTMaster and theDMaster and uses the process-wide DPP memo; it reports
// nothing: cartons that cannot be planned are left out, and qtyBySku tells
// what was planned. Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "core/wstr.h"
#include "shipment/pallet/plt_layer.h"
#include "shipment/pallet/plt_spec.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/display_s8.h"

// One display cell: a pallet load laid out on the display plane.
struct PltCell {
    uint32_t loadIndex = 0;  // the load's index in the plan
    PltSpec spec;            // a copy of that load's spec
    Xz offset;               // where the load's origin lies on the display plane (mm)

    // The floor rectangle from the offset over the pallet's x and z sizes.
    Rect4 frame() const;
};

// A displayed block's source: its load and its iib in that load's BaMap.
struct PltBaRef {
    int32_t load = -1;
    int32_t iib = -1;

    bool isValid() const { return load != -1 && iib != -1; }
    bool operator==(const PltBaRef&) const = default;
};

// One summary row: label and value.
using PltSummaryRow = std::pair<WStr, WStr>;

struct PltLoadPlan {
    PltSpec spec;
    std::vector<PltLoad> pltLoads;
    std::vector<PltLayerSeq> layerSeqs;

    PltLoadPlan() = default;
    explicit PltLoadPlan(const PltSpec& spec_) : spec(spec_) {}

    // ---- Queries -----------------------------------------------------------

    // No loads and no sequences.
    bool isEmpty() const { return pltLoads.empty() && layerSeqs.empty(); }
    bool hasLayerSeqs() const { return !layerSeqs.empty(); }
    // qtyByArticle of every load added to the skuQty of every layer of every
    // sequence.
    JnMap qtyBySku() const;
    // Grams: the sequences' weight, or the loads' weight when the plan has no
    // sequences.
    int64_t weight() const;
    // Sum of the volume of every layer of every sequence (mm3).
    int64_t netVolume() const;
    // x times z times hMax summed over the loads' specs, or over the
    // sequences' specs when the plan has no loads (mm3).
    int64_t spaceVolume() const;

    // Grows the sequences to pallet + 1 (new ones with the zero spec and no
    // layers) and that sequence's layers to layer + 1 (new layers empty: no
    // SKU or box type, count 0); the envelope loads grow alongside. Returns
    // the layer (shipfiles/pallet_file.cpp).
    PltLayer& ensureLayer(size_t pallet, size_t layer);

    // ---- Building ----------------------------------------------------------

    // The plan of a demand (jSku -> cartons) on one spec. An invalid spec, an
    // empty demand or one of zero counts only gives a plan without pallets.
    static PltLoadPlan buildLayerSeqs(const PltSpec& spec, const JnMap& demand);
    // buildLayerSeqs of {jSku: count}, or of an empty demand when count < 1.
    static PltLoadPlan buildForSku(const PltSpec& spec, int32_t jSku, int32_t count);

    // ---- Summary -----------------------------------------------------------

    // Four rows in the UI language of theAccountProfile: net volume
    // ("0.50 m3"), net cubic fill rate (net volume over space volume, "0"
    // when there is no space), weight ("0.02T"), and pallets and cartons
    // ("1托-20件", "1 plt-20 pcs").
    std::vector<PltSummaryRow> summary() const;

    // ---- Display -----------------------------------------------------------

    // One cell per load, in load order: rows of six along z, the rows
    // centred on the origin along x and each row along z; pitches of the
    // largest x and z size of the plan's and the loads' specs plus 200 mm.
    // Offsets are held to the 16-bit range.
    std::vector<PltCell> displayCells() const;
    // Every load's blocks moved to their cells, under view ids 0, 1, ... in
    // cell order and key order; each block's own iib is its view id. When
    // refs is given it is emptied first and gets {load, local iib} per block,
    // entry k for view id k.
    BaMap displayBaMap(std::vector<PltBaRef>* refs = nullptr) const;
    // The records of every cell's sequence, moved by the cell's offset.
    std::vector<DisplayS8> displayS8s() const;
    // The records of the sequence at index, every layer in order; empty
    // when there is no such sequence.
    std::vector<DisplayS8> seqS8s(size_t index) const;
    // The rectangle around every cell frame, block footprint and carton
    // footprint, widened by 500 mm on each side (held to the 16-bit range);
    // the zero rectangle without cells.
    Rect4 displayEnvelope() const;
};

// ---- Steps of the builder, open to the tests --------------------------------

// Matches a layer's cartons back to SKUs: count becomes the boxes' units,
// skuQty is rebuilt by taking, per geometry key of the boxes (ascending),
// cartons from the demand's SKUs of that key in ascending jSku; jSku and jT
// are set from the result. Taken cartons leave the demand, and zero entries
// are removed. A layer the demand cannot cover keeps fewer SKU cartons than
// boxes (and fails PltLayer::isValid).
void matchLayerSkus(PltLayer& layer, JnMap& demand);

// Stacks flat layers F and top layers T onto pallets: one pallet per top
// layer (higher and larger first), the flat layers best-fit by height slack
// and weight (highest score first), each sequence restacked bottom-up and
// dropped when it fails validation. Pallets opened for top layers come first.
std::vector<PltLayerSeq> assemblePallets(const PltSpec& spec, std::vector<PltLayer> flat,
                                         std::vector<PltLayer> top);

// The score that orders flat layers in assembly: 0.25 x mean carton
// footprint, 0.40 x weight and 0.35 x extent area, each over its largest
// value among the layers (0 where that is not positive).
std::vector<double> flatLayerScores(const std::vector<PltLayer>& flat);
