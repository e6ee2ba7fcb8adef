#pragma once
// The layer makers of the pallet plans: a flat layer of one box type, a
// same-height layer cut from one height group of the demand (through the 2-D
// deck algorithms, the two-type combinations or a flat layer), and a top
// layer packed from the sparse residual through the process-wide DPP memo.
//
// Every maker answers failure with the empty layer and never throws for
// ordinary input; none matches SKUs (jSku stays -1, skuQty empty) or changes
// the demand it is given. The deck and top-layer makers may add a plain
// container spec of the pallet's footprint to theCtrSpecMaster (at most 32
// specs; that addition resets the DPP memo). Main thread only.
//
// Demands here count cartons per geometry key (plt_layer.h); the
// representative types map each key to the box type its cartons are planned
// as (the type of the lowest jSku that brought the key).
#include <cstdint>
#include <map>
#include <vector>

#include "shipment/pallet/plt_layer.h"
#include "shipment/pallet/plt_spec.h"
#include "solver/deck2d/two_d_algo.h"

// Geometry key -> representative box type jT.
using RepTypes = std::map<uint64_t, int32_t>;

// One layer candidate: a key of the demand with a positive count whose
// representative type stands upright only and has an upright footprint.
struct LayerCand {
    uint64_t geomKey = 0;
    int32_t jT = -1;
    int32_t jd = -1;      // the type's upright footprint in theDMaster
    int32_t qty = 0;      // demanded cartons of the key
    int16_t height = 0;   // the type's height
    int32_t area = 0;     // footprint area of the jd entry (mm2)

    bool operator==(const LayerCand&) const = default;
};

// One split of a layer between two candidates A and B.
struct TwoTypeCombo {
    int32_t i = 0;         // cartons of A
    int32_t j = 0;         // cartons of B
    int32_t total = 0;     // i + j
    int32_t kinds = 0;     // how many of i and j are positive
    int32_t areaUsed = 0;  // i x A.area + j x B.area

    bool operator==(const TwoTypeCombo&) const = default;
};

// The deck requests of the layer makers: brute2d for a mixed layer (nodes
// 50000, combos 200000, order 0, partial layouts kept) and dpp for a
// two-type layer (nodes and combos 200000, order 0, whole layouts only).
TwoDOptions mixedDeckOptions();
TwoDOptions twoTypeDeckOptions();

// The candidates of the keys with a positive count, ascending key. A key
// without a representative type throws std::out_of_range "invalid map<K, T>
// key" (a program error of the caller).
std::vector<LayerCand> layerCandidates(const GeomCounts& demand, const RepTypes& types);

// A layer of up to n cartons of one upright-only box type resting at height
// bottom, as many as one layer of the footprint takes; empty when the pallet envelope is
// invalid, n < 1, bottom < 0, the type is not upright-only, the layer would
// pass hMax or no carton fits.
PltLayer makeFlatLayer(const PltSpec& spec, int32_t jT, int32_t n, int bottom);

// A layer from one height group: the 2-D deck of all candidates, else the
// first two-type combination the dpp deck places exactly, else the flat
// layer of the leading candidate (largest qty x area, then area).
PltLayer makeSameHeightLayer(const PltSpec& spec, const GeomCounts& group, const RepTypes& types, int bottom);

// A layer of the candidates laid out by the 2-D algorithm of the request at
// height bottom; a partial layout is accepted, one placing more than
// requested is not.
PltLayer makeDeckLayer(const PltSpec& spec, const std::vector<LayerCand>& cands, int bottom,
                       const TwoDOptions& request);

// The splits of one layer between A and B whose area fits the footprint,
// largest used area first, then more kinds, then more cartons. At most 255
// cartons of each; above 5000 pairs only the five largest counts of B per
// count of A (and (i, 0)). A candidate without a positive area gives none.
std::vector<TwoTypeCombo> twoTypeCombos(const PltSpec& spec, const LayerCand& a, const LayerCand& b);

// The dpp deck of exactly the combination's cartons; empty unless it places
// all of them.
PltLayer makeTwoTypeLayer(const PltSpec& spec, const LayerCand& a, const LayerCand& b, const TwoTypeCombo& combo,
                          int bottom);

// A top layer at y = 0 from as much of the residual as one layer takes (by
// footprint area, at most four footprint types), shrunk one carton at a time
// until the DPP memo lays out all of it.
PltLayer makeTopLayer(const PltSpec& spec, const GeomCounts& residual, const RepTypes& types);

// The DPP memo's best layout of exactly the selected cartons on a plain
// container spec of (x, z, hMax); empty when it cannot place all of them,
// when the pallet envelope is invalid or allows overhang, or when the container type master is
// full.
PltLayer makeDppLayer(const PltSpec& spec, const GeomCounts& selected, const RepTypes& types);

// The mixed deck's brute2d answers are kept by deck, request and options
// until theDMaster is reset (a plan asked again finds its mixed layers
// there); this forgets them now.
void clearPalletDeckMemo();

// Box type jT exists, allows the orientation, and its oriented x and z sizes
// are the box's x and z sizes.
bool orientFits(int32_t jT, uint8_t orientation, const Cuboid& box);
