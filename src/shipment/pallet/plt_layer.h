#pragma once
// The layer model of a J7 pallet plan: a layer of cartons (PltLayer), the
// stack of layers on one pallet (PltLayerSeq), and the weight-free geometry
// key that lets cartons of equal shape but different weight share a layer.
//
// Cartons are named three ways: a SKU by its index jSku in theSkuMaster, a
// box type by jT in theTMaster, an upright footprint by jd in theDMaster.
// Lengths in millimetres, weights in grams and volumes in cubic millimetres,
// the sums of weights and volumes 64-bit.
//
// Geometry key (64-bit) of box type jT:
//   bits  0-15  length          bits 32-47  height
//   bits 16-31  width           bits 48-55  allowed-orientation bits
// An invalid jT (-1, or not below the size of theTMaster) has the key 0, and
// so has a SKU index that is -1 or not below the size of theSkuMaster.
//
// A layer owns its SKU map and its boxes. After assembly the layers of a
// sequence are stacked: each layer's boxes start where the layer below ends.
// The queries read theTMaster and theSkuMaster as they are when called, so
// records stay meaningful until those masters are cleared. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "core/wstr.h"
#include "shipment/pallet/plt_spec.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/display_s8.h"

// Geometry key of a box type; 0 for an invalid jT.
uint64_t tGeomKey(int32_t jT);
// Geometry key of a SKU's box type; 0 for an index outside theSkuMaster.
uint64_t skuGeomKey(int32_t jSku);
// The box type of the first box when every box shares its geometry key,
// else -1 (also without boxes): what a layer keeps as its jT.
int32_t commonBoxType(const TBoxes& boxes);

// Carton counts per geometry key, ascending keys.
using GeomCounts = std::map<uint64_t, int32_t>;

// One horizontal layer of cartons. The default layer (no boxes) is the empty
// layer, the answer of every layer maker that cannot make one.
struct PltLayer {
    int32_t jSku = -1;  // the one SKU with a positive count, else -1
    int32_t jT = -1;    // box type of the first box when all boxes share one geometry key, else -1
    int32_t count = 0;  // cartons in the layer
    JnMap skuQty;       // jSku -> cartons matched to the layer
    TBoxes boxes;       // placed cartons; one entry may be a grid of equal cartons
    Xzy extent;         // size of the bounding box of boxes (recomputeExtent)

    bool isEmpty() const { return boxes.empty(); }
    // extent.y, or 0 without boxes.
    int16_t height() const;
    // Without SKU quantities: the unit weight of jT times count (0 for an
    // invalid jT). Otherwise the sum over skuQty of each SKU's unit weight
    // times its count (entries of an invalid SKU or box type add nothing).
    int64_t weight() const;
    // Sum over boxes of the type's unit volume times the box's unit count.
    int64_t volume() const;
    // The bounding Cuboid of the boxes; a cleared Cuboid without boxes.
    Cuboid bounds() const;
    // One Cuboid per TBox (a grid block counts as one box).
    std::vector<Cuboid> boxCuboids() const;
    // Units over all boxes.
    int64_t unitCount() const;
    // Carton footprint: the sum over boxes of the oriented x size times the
    // oriented z size of the box type times the unit count (64-bit).
    int64_t cartonFootprint() const;
    // Units per geometry key of the boxes' types.
    GeomCounts countsByKey() const;
    // The check, first failing test false: the layer has boxes; the units
    // number count and the SKU quantities' sum (and are above 0); the counts
    // per geometry key of skuQty and of boxes agree; no two boxes overlap;
    // the pallet's SpcSpec fits the boxes and, with a positive cap, weight()
    // does not exceed it.
    bool isValid(const PltSpec& spec) const;
    // One record per carton of the boxes, in box order and each box's grid
    // order, matched to the first SKU of (a copy of) skuQty, ascending jSku,
    // with cartons left and the box type's geometry key; labelled with the
    // SKU's short name, else its full name, else empty; ja -1, no second text.
    std::vector<DisplayS8> displayS8s() const;

    // extent from the bounding box of the boxes (zero without boxes).
    void recomputeExtent();
    // Moves every box by dy along y.
    void shiftY(int dy);
};

// The stack of layers on one pallet, bottom layer first.
struct PltLayerSeq {
    PltSpec spec;
    std::vector<PltLayer> layers;

    // Sum of the layers' weight (grams).
    int64_t weight() const;
    // Sum of the layers' count.
    int32_t count() const;
    // That SKU's cartons over the layers (0 where absent).
    int32_t qtyOfSku(int32_t jSku) const;
    // boxCuboids of every layer, bottom layer first.
    std::vector<Cuboid> boxes() const;
    // 0 without layers, else y1 - y0 of the bounding box of boxes().
    int16_t height() const;
    // At least one layer and a valid envelope; every layer valid against the
    // envelope; the boxes of all layers without overlap, fitting the envelope's
    // SpcSpec, and with a positive cap the weight within it (reaching the cap
    // is allowed).
    bool isValid() const;

    // The skuQty maps of every layer added up (jSku -> cartons).
    JnMap qtyBySku() const;
    // The pallet's 3-D view as a metafile at path: every carton of the
    // layers on the pallet's space, yaw 45 and pitch 25, the window title as
    // caption (shipfiles/pallet_file.cpp). Writes no file when the page
    // cannot be made.
    void drawViewEmf(const WStr& path) const;

    // One sequence of flat layers of a single SKU stacked from the floor
    // until the count is used up or the next layer would not fit; no weight
    // cap applies. A count not above 0, a jSku outside theSkuMaster, an
    // invalid Sku or an invalid spec gives a sequence without layers.
    static PltLayerSeq buildSameSku(const PltSpec& spec, int32_t jSku, int32_t count);
};
