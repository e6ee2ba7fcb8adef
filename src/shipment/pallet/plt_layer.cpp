/*
 * Answers the layer and layer-sequence queries of pallet plans over the process-wide box-type and
 * SKU masters. Geometry keys group box types of equal size and orientation set. SKU matching,
 * weights and validity checks all compare cartons by these keys. A layer carries a SKU view
 * (count, skuQty, jSku, jT) beside its box view (boxes, extent). isValid checks that the two views
 * agree, and shiftY moves boxes while refreshing extent.
 */
#include "shipment/pallet/plt_layer.h"

#include "shipfiles/sku_master.h"
#include "solver/recipes/box_type.h"

namespace {

bool validT(int64_t jT) { return jT >= 0 && static_cast<uint64_t>(jT) < theTMaster.size(); }
bool validSku(int64_t jSku) { return jSku >= 0 && static_cast<uint64_t>(jSku) < theSkuMaster.skus.size(); }

// The unit weight of a SKU's box type; 0 for an invalid SKU or type.
int64_t skuUnitWeight(int64_t jSku) {
    if (!validSku(jSku)) return 0;
    const int32_t jT = theSkuMaster.at(static_cast<int32_t>(jSku)).jT;
    return validT(jT) ? theTMaster.at(static_cast<uint32_t>(jT)).weight : 0;
}

// Only exact zeros are erased, so a negative count still makes two maps differ.
GeomCounts withoutZeros(GeomCounts m) {
    std::erase_if(m, [](const auto& e) { return e.second == 0; });
    return m;
}

}  // namespace

// Packs l, w and h as 16 bits each, with the orientation set's bits from bit 48. Types of equal
// sizes and orientation set share a key, and an invalid jT gives 0.
uint64_t tGeomKey(int32_t jT) {
    if (!validT(jT)) return 0;
    const T& t = theTMaster.at(static_cast<uint32_t>(jT));
    return uint64_t{static_cast<uint16_t>(t.l)} | uint64_t{static_cast<uint16_t>(t.w)} << 16 |
           uint64_t{static_cast<uint16_t>(t.h)} << 32 | uint64_t{t.orientSet.bits} << 48;
}

uint64_t skuGeomKey(int32_t jSku) {
    if (!validSku(jSku)) return 0;
    return tGeomKey(theSkuMaster.at(jSku).jT);
}

// Returns -1 for no boxes or for boxes of mixed keys. Otherwise it returns the first box's jt,
// even when later boxes use another type of the same key.
int32_t commonBoxType(const TBoxes& boxes) {
    if (boxes.empty()) return -1;
    const uint64_t key = tGeomKey(static_cast<int32_t>(boxes.front().placement.jt));
    for (const TBox& b : boxes)
        if (tGeomKey(static_cast<int32_t>(b.placement.jt)) != key) return -1;
    return static_cast<int32_t>(boxes.front().placement.jt);
}

// ---- PltLayer ------------------------------------------------------------------

int16_t PltLayer::height() const { return boxes.empty() ? int16_t{0} : bounds().dy(); }

int64_t PltLayer::weight() const {
    // A layer without matched SKUs weighs its type's weight times count, or 0 for an invalid jT. A
    // matched layer sums each SKU's unit weight times its quantity.
    if (skuQty.empty()) return validT(jT) ? int64_t{theTMaster.at(static_cast<uint32_t>(jT)).weight} * count : 0;
    int64_t sum = 0;
    for (const auto& [jSku, n] : skuQty) sum += skuUnitWeight(jSku) * n;
    return sum;
}

int64_t PltLayer::volume() const {
    int64_t sum = 0;
    // Boxes of an invalid type add no volume; each TBox contributes its type's volume times its
    // unit count.
    for (const TBox& b : boxes)
        if (validT(b.placement.jt)) sum += theTMaster.at(b.placement.jt).volume * b.unitCount();
    return sum;
}

Cuboid PltLayer::bounds() const { return Cuboid::bounds(boxCuboids()); }

std::vector<Cuboid> PltLayer::boxCuboids() const {
    std::vector<Cuboid> out;
    out.reserve(boxes.size());
    for (const TBox& b : boxes) out.push_back(b.box);
    return out;
}

int64_t PltLayer::unitCount() const { return tboxUnitCount(boxes); }

// Sums each box's oriented x by z size times its units, so a rotated carton counts its laid-down
// footprint. Boxes of invalid types add nothing.
int64_t PltLayer::cartonFootprint() const {
    int64_t sum = 0;
    for (const TBox& b : boxes) {
        if (!validT(b.placement.jt)) continue;
        const Xzy s = gTOrientedSize(b.placement);
        sum += int64_t{s.x} * s.z * b.unitCount();
    }
    return sum;
}

GeomCounts PltLayer::countsByKey() const {
    GeomCounts out;
    // Boxes of an invalid type are counted under key 0, which tGeomKey returns for them.
    for (const TBox& b : boxes) out[tGeomKey(static_cast<int32_t>(b.placement.jt))] += static_cast<int32_t>(b.unitCount());
    return out;
}

// Cartons must equal count and the sum of skuQty, and the SKUs' per-key totals must equal the
// boxes' per-key totals, ignoring zeros. Then the boxes must not overlap, must fit the spec's
// container, and must keep within the weight cap when that cap is positive.
bool PltLayer::isValid(const PltSpec& spec) const {
    if (boxes.empty()) return false;
    const int64_t n = unitCount();
    int64_t matched = 0;
    for (const auto& [jSku, c] : skuQty) matched += c;
    if (n <= 0 || n != count || n != matched) return false;
    GeomCounts bySku;
    for (const auto& [jSku, c] : skuQty) bySku[skuGeomKey(static_cast<int32_t>(jSku))] += c;
    if (withoutZeros(bySku) != withoutZeros(countsByKey())) return false;
    const std::vector<Cuboid> cuboids = boxCuboids();
    if (Cuboid::anyOverlap(cuboids)) return false;
    const SpcSpec s = spec.toSpcSpec();
    if (!s.fits(cuboids)) return false;
    if (s.weightCap > 0 && weight() > s.weightCap) return false;
    return true;
}

// Emits one record per carton. Each record is labelled by the first SKU in ascending jSku that
// still has units of the same key, and uses one of them; id5cn is preferred over id9cn. Cartons
// past the matched quantities keep an empty label.
std::vector<DisplayS8> PltLayer::displayS8s() const {
    std::vector<DisplayS8> out;
    JnMap left = skuQty;
    for (const TBox& b : boxes) {
        const uint64_t key = tGeomKey(static_cast<int32_t>(b.placement.jt));
        const int64_t units = b.unitCount();
        for (int64_t i = 0; i < units; ++i) {
            DisplayS8 rec;
            rec.box.box = TBox::boxAt(b, static_cast<int32_t>(i));
            rec.box.placement = b.placement;
            rec.box.placement.nx = 1;
            rec.box.placement.nz = 1;
            rec.box.placement.ny = 1;
            for (auto it = left.begin(); it != left.end(); ++it) {
                if (it->second <= 0 || !validSku(it->first) || skuGeomKey(static_cast<int32_t>(it->first)) != key)
                    continue;
                const Sku& sku = theSkuMaster.at(static_cast<int32_t>(it->first));
                rec.label = sku.id5cn.empty() ? sku.id9cn : sku.id5cn;
                if (--it->second == 0) left.erase(it);
                break;
            }
            out.push_back(std::move(rec));
        }
    }
    return out;
}

void PltLayer::recomputeExtent() { extent = boxes.empty() ? Xzy() : bounds().size(); }

// Moves every box along y only and refreshes extent from the new bounds.
void PltLayer::shiftY(int dy) {
    for (TBox& b : boxes) b.box.shift(Xzy(0, 0, dy));
    recomputeExtent();
}

// ---- PltLayerSeq ---------------------------------------------------------------

int64_t PltLayerSeq::weight() const {
    int64_t sum = 0;
    for (const PltLayer& l : layers) sum += l.weight();
    return sum;
}

int32_t PltLayerSeq::count() const {
    int64_t sum = 0;
    for (const PltLayer& l : layers) sum += l.count;
    return static_cast<int32_t>(sum);
}

int32_t PltLayerSeq::qtyOfSku(int32_t jSku) const {
    int64_t sum = 0;
    // A negative jSku matches no SKU and gives 0.
    if (jSku < 0) return 0;
    for (const PltLayer& l : layers)
        if (const auto it = l.skuQty.find(static_cast<uint32_t>(jSku)); it != l.skuQty.end()) sum += it->second;
    return static_cast<int32_t>(sum);
}

std::vector<Cuboid> PltLayerSeq::boxes() const {
    std::vector<Cuboid> out;
    for (const PltLayer& l : layers)
        for (const TBox& b : l.boxes) out.push_back(b.box);
    return out;
}

int16_t PltLayerSeq::height() const {
    if (layers.empty()) return 0;
    // Spans from the lowest box bottom to the highest box top of all layers, not the sum of layer
    // heights.
    return Cuboid::bounds(boxes()).dy();
}

bool PltLayerSeq::isValid() const {
    // Every layer must pass its own check. The boxes of all layers together must then not overlap,
    // must fit the container and must keep the total weight within a positive cap.
    if (layers.empty() || !spec.isValid()) return false;
    for (const PltLayer& l : layers)
        if (!l.isValid(spec)) return false;
    const std::vector<Cuboid> all = boxes();
    if (Cuboid::anyOverlap(all)) return false;
    const SpcSpec s = spec.toSpcSpec();
    if (!s.fits(all)) return false;
    if (s.weightCap > 0 && weight() > s.weightCap) return false;
    return true;
}
