#pragma once
// The envelopes of the pallet edition (J7): one pallet (PltSpec), one case of
// fixed inner height (CaseSpec), the space spec both reduce to before boxes
// are compared with them (SpcSpec) and the capacity they hand to the space
// fill (L3v); and the loads that pair an envelope with placed blocks
// (PltLoad, CaseLoad).
//
// Units: lengths in whole millimetres (int16), weights in grams (int32 in the
// records, summed in 64 bits so that no cap check can wrap). Boxes are
// Cuboids in the (x, z, y) order with y upward and the pallet floor at
// y = 0; x runs along the envelope's x size, z along its z size.
//
// Every record here is a plain value. A load owns its BaMap; the constructors
// that take a map move it in. Nothing here throws for ordinary input. Main
// thread only (the weight of a map reads theBMemo).
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/stack_element.h"

struct Ctr;

// The weight capacity an L3v carries when its spec sets no positive cap (30 t).
inline constexpr int32_t WvCtrMax = 30000000;

// The capacity handed to the space fill is the stack generators' L3v
// (solver/stacks/stack_element.h): x, z, y (the height) in mm and the weight
// capacity v in grams.

// How a SpcSpec bounds heights.
enum SpcKind : uint8_t {
    kSpcUnset = 0,        // a default spec; never valid
    kSpcFixed = 1,        // a case: hMin = hMax = the case height
    kSpcMaxHeight = 2,    // a pallet with a plain maximum height (hMin 0)
    kSpcHeightRange = 3,  // a pallet with a height range (hMin above 0)
};

// The space spec a PltSpec or a CaseSpec becomes before boxes are compared
// with it. `reserved` is always 0.
struct SpcSpec {
    int16_t x = 0;
    int16_t z = 0;
    int16_t hMin = 0;
    int16_t hMax = 0;
    int32_t weightCap = 0;  // 0: no cap
    uint8_t kind = kSpcUnset;
    uint8_t overhangX = 0;
    uint8_t overhangZ = 0;
    uint8_t reserved = 0;

    // x > 0, z > 0, hMax > 0, 0 <= hMin <= hMax, weightCap >= 0, kind not 0.
    bool isValid() const;
    // (x, z, hMax, weightCap when above 0, else WvCtrMax).
    L3v maxL3v() const;
    // True for an empty list. Otherwise every box must pass, in this order:
    // the envelope is valid; the box is proper (x0 < x1, z0 < z1, y0 < y1);
    // y0 >= 0; y1 <= hMax; overhangX or 0 <= x0, x1 <= x; overhangZ or
    // 0 <= z0, z1 <= z. hMin is not compared with the boxes.
    bool fits(const std::vector<Cuboid>& boxes) const;
    // False for an invalid spec; otherwise the blocks' boxes (baMapBoxes)
    // must not overlap, must fit, and with a positive cap the map's weight
    // (baMapBaseWeight) must not exceed it.
    bool accepts(const BaMap& map) const;

    bool operator==(const SpcSpec&) const = default;
};

// The envelope of one pallet load.
struct PltSpec {
    int16_t x = 0;           // usable size along x
    int16_t z = 0;           // usable size along z
    int16_t hMin = 0;        // lower end of a height range; 0 for a plain maximum height
    int16_t hMax = 0;        // highest point a box may reach above the pallet floor
    int32_t weightCap = 0;   // largest load weight; 0 sets no cap; negative is invalid
    uint8_t overhangX = 0;   // boxes may pass beyond 0..x
    uint8_t overhangZ = 0;   // boxes may pass beyond 0..z

    // The all-zero spec (invalid).
    PltSpec() = default;
    // A plain maximum height: hMin 0, no overhang.
    PltSpec(int x_, int z_, int hMax_, int32_t weightCap_);
    // A height range: no overhang.
    PltSpec(int x_, int z_, int hMin_, int hMax_, int32_t weightCap_);

    // The envelope of a pallet plan for the container of a load: x and z the
    // usable width and length of its container spec, hMax its height limit
    // (the height override when set, else the container type's usable height),
    // weightCap its weightLimit, hMin 0, no overhang. A container without a
    // valid spec index (a blank Ctr has -1) gives the all-zero, invalid spec,
    // so a plan built on it has no pallets.
    static PltSpec fromCtr(const Ctr& ctr);

    // x > 0, z > 0, hMax > 0, 0 <= hMin <= hMax, weightCap >= 0.
    bool isValid() const;
    // MaxHeight (hMin 0) when hMin <= 0, else HeightRange keeping hMin;
    // x, z, hMax, weightCap and both overhang flags copied.
    SpcSpec toSpcSpec() const;
    // (x, z, hMax, weightCap when above 0, else WvCtrMax).
    L3v maxL3v() const;
    // x times z in 32 bits (1200 x 1000 does not fit the 16-bit fields).
    int32_t footprintArea() const { return int32_t{x} * z; }
    // x times z times hMax, 64-bit.
    int64_t spaceVolume() const { return int64_t{x} * z * hMax; }

    bool operator==(const PltSpec&) const = default;
};

// A case of fixed inner height.
struct CaseSpec {
    int16_t x = 0;
    int16_t z = 0;
    int16_t h = 0;
    int32_t weightCap = 0;  // 0: no cap

    CaseSpec() = default;
    CaseSpec(int x_, int z_, int h_, int32_t weightCap_);

    // x > 0, z > 0, h > 0, weightCap >= 0.
    bool isValid() const;
    // Kind Fixed, hMin = hMax = h, x, z and weightCap copied, no overhang.
    SpcSpec toSpcSpec() const;
    // (x, z, h, weightCap when above 0, else WvCtrMax).
    L3v fixedL3v() const;

    bool operator==(const CaseSpec&) const = default;
};

// The weight of a block map: the base weight of each block's B summed over
// its blocks, in grams (64-bit).
int64_t baMapBaseWeight(const BaMap& map);

// A pallet spec with the blocks placed on it. In a plan built from layer
// sequences the map stays empty; the layer sequence at the same position of
// the plan describes the cartons.
struct PltLoad {
    PltSpec spec;
    BaMap baMap;

    PltLoad() = default;
    explicit PltLoad(const PltSpec& spec_) : spec(spec_) {}
    // Takes the map over (pass a copy, or move one in).
    PltLoad(const PltSpec& spec_, BaMap map) : spec(spec_), baMap(std::move(map)) {}

    // The envelope's SpcSpec accepts the map.
    bool isValid() const;
    bool isEmpty() const { return baMap.empty(); }
    // baMapBaseWeight of the map (grams).
    int64_t weight() const;
    // Loaded units per article index of the map (baMapNcpByJa).
    JnMap qtyByArticle() const;
};

// A case spec with the blocks placed in it.
struct CaseLoad {
    CaseSpec spec;
    BaMap baMap;

    CaseLoad() = default;
    // Takes the map over (pass a copy, or move one in).
    CaseLoad(const CaseSpec& spec_, BaMap map) : spec(spec_), baMap(std::move(map)) {}

    // The envelope's SpcSpec accepts the map.
    bool isValid() const;
};
