/*
 * Implements the pallet and case envelopes. PltSpec and CaseSpec each reduce to a SpcSpec, whose
 * fits and accepts compare placed boxes with the envelope, and each hands the space fill an L3v
 * capacity. PltSpec::fromCtr takes a pallet envelope from a container's spec index, height limit
 * and weight limit. A load is checked by turning its spec into a SpcSpec that must accept the
 * load's BaMap. Its weight and per-article counts come from the map's blocks.
 */
#include "shipment/pallet/plt_spec.h"

#include <algorithm>
#include <limits>

#include "load/ctr.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

namespace {

// The pallet rule shared by PltSpec and SpcSpec.
bool envelopeValid(int16_t x, int16_t z, int16_t hMin, int16_t hMax, int32_t weightCap) {
    // hMin may be 0 or equal to hMax, and a weightCap of 0 means no cap, so only a negative cap
    // fails. For example, (1200, 1000, 0, 1500, 0) passes and (1200, 1000, 1600, 1500, 0) fails.
    return x > 0 && z > 0 && hMax > 0 && hMin >= 0 && hMin <= hMax && weightCap >= 0;
}

// A cap of 0 or below becomes WvCtrMax, so the L3v never carries a cap that is not positive.
int32_t l3vWeight(int32_t weightCap) { return weightCap > 0 ? weightCap : WvCtrMax; }

// Clamping before the narrowing cast turns a limit above 32767 into 32767 instead of letting it
// wrap to a negative height.
int16_t clampToI16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

// ---- SpcSpec -------------------------------------------------------------------

bool SpcSpec::isValid() const { return envelopeValid(x, z, hMin, hMax, weightCap) && kind != kSpcUnset; }

L3v SpcSpec::maxL3v() const { return L3v{x, z, hMax, l3vWeight(weightCap)}; }

bool SpcSpec::fits(const std::vector<Cuboid>& boxes) const {
    for (const Cuboid& b : boxes) {
        // The validity test sits inside the loop, so an empty list passes even when the spec is
        // invalid.
        if (!isValid()) return false;
        if (!b.isNonEmpty()) return false;
        if (b.y0 < 0 || b.y1 > hMax) return false;
        // A nonzero overhang flag skips both x bounds; the same holds for z below.
        if (overhangX == 0 && (b.x0 < 0 || b.x1 > x)) return false;
        if (overhangZ == 0 && (b.z0 < 0 || b.z1 > z)) return false;
    }
    return true;
}

bool SpcSpec::accepts(const BaMap& map) const {
    if (!isValid()) return false;
    const std::vector<Cuboid> boxes = baMapBoxes(map);
    // Overlap is tested over the whole list before the per-box fit.
    if (Cuboid::anyOverlap(boxes)) return false;
    if (!fits(boxes)) return false;
    // A weight equal to the cap passes; only a weight above it fails.
    if (weightCap > 0 && baMapBaseWeight(map) > weightCap) return false;
    return true;
}

// ---- PltSpec -------------------------------------------------------------------

PltSpec::PltSpec(int x_, int z_, int hMax_, int32_t weightCap_)
    : x(static_cast<int16_t>(x_)), z(static_cast<int16_t>(z_)), hMax(static_cast<int16_t>(hMax_)),
      weightCap(weightCap_) {}

PltSpec::PltSpec(int x_, int z_, int hMin_, int hMax_, int32_t weightCap_)
    : x(static_cast<int16_t>(x_)), z(static_cast<int16_t>(z_)), hMin(static_cast<int16_t>(hMin_)),
      hMax(static_cast<int16_t>(hMax_)), weightCap(weightCap_) {}

PltSpec PltSpec::fromCtr(const Ctr& ctr) {
    // A blank container (spec index -1) or one whose index is past the
    // master has no envelope: the all-zero spec, which no pallet passes.
    if (ctr.jCtrSpec < 0 || static_cast<size_t>(ctr.jCtrSpec) >= theCtrSpecMaster.specs.size()) return PltSpec();
    const CtrSpec& s = theCtrSpecMaster.at(ctr.jCtrSpec);
    PltSpec p;
    p.x = s.lx;
    p.z = s.lz;
    // The container type's height ly goes to heightLimit as uint16, and the result is clamped into
    // the int16 range.
    p.hMax = clampToI16(ctr.heightLimit(static_cast<uint16_t>(s.ly)));
    p.weightCap = ctr.weightLimit;
    return p;
}

bool PltSpec::isValid() const { return envelopeValid(x, z, hMin, hMax, weightCap); }

SpcSpec PltSpec::toSpcSpec() const {
    SpcSpec s;
    s.x = x;
    s.z = z;
    s.hMax = hMax;
    s.weightCap = weightCap;
    s.overhangX = overhangX;
    s.overhangZ = overhangZ;
    // Any hMin not above 0 becomes MaxHeight with hMin 0. An hMin of 300 gives HeightRange with
    // hMin 300.
    if (hMin <= 0) {
        s.kind = kSpcMaxHeight;
        s.hMin = 0;
    } else {
        s.kind = kSpcHeightRange;
        s.hMin = hMin;
    }
    return s;
}

L3v PltSpec::maxL3v() const { return L3v{x, z, hMax, l3vWeight(weightCap)}; }

// ---- CaseSpec ------------------------------------------------------------------

CaseSpec::CaseSpec(int x_, int z_, int h_, int32_t weightCap_)
    : x(static_cast<int16_t>(x_)), z(static_cast<int16_t>(z_)), h(static_cast<int16_t>(h_)), weightCap(weightCap_) {}

bool CaseSpec::isValid() const { return x > 0 && z > 0 && h > 0 && weightCap >= 0; }

SpcSpec CaseSpec::toSpcSpec() const {
    SpcSpec s;
    s.x = x;
    s.z = z;
    // Equal hMin and hMax fix the height exactly. The overhang flags stay at their default 0.
    s.hMin = h;
    s.hMax = h;
    s.weightCap = weightCap;
    s.kind = kSpcFixed;
    return s;
}

L3v CaseSpec::fixedL3v() const { return L3v{x, z, h, l3vWeight(weightCap)}; }

// ---- Loads -----------------------------------------------------------------------

int64_t baMapBaseWeight(const BaMap& map) {
    int64_t sum = 0;
    // The sum is kept in 64 bits, so many blocks near the 32-bit gram range cannot wrap.
    for (const auto& [iib, ba] : map) sum += B::baseWeight(ba.b());
    return sum;
}

bool PltLoad::isValid() const { return spec.toSpcSpec().accepts(baMap); }

int64_t PltLoad::weight() const { return baMapBaseWeight(baMap); }

JnMap PltLoad::qtyByArticle() const {
    JnMap out;
    // The ja keys are cast to uint32_t, and counts with equal keys add up.
    for (const auto& [ja, n] : baMapNcpByJa(baMap)) out[static_cast<uint32_t>(ja)] += n;
    return out;
}

bool CaseLoad::isValid() const { return spec.toSpcSpec().accepts(baMap); }
