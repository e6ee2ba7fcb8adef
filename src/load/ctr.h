#pragma once
// The container of one load: its specification, weight limits, nose
// obstacle and the capacities derived from them.
#include <cstdint>
#include <map>
#include <optional>

#include "core/geometry.h"

#include "core/vol_wt.h"
#include "load/ctr_dent.h"

struct Ctr {
    static constexpr int32_t kDefaultWeight = 26000000;  // grams (26 t)

    int32_t jCtrSpec = -1;  // index in the container specifications; -1 none
    uint8_t qDent = 0;      // 1: the nose obstacle applies
    CtrDent dent;
    int32_t weightLimit = kDefaultWeight;   // the container's own limit, grams
    int32_t weightCap = kDefaultWeight;     // the route's weight cap, grams
    std::optional<int32_t> weightOverride;  // replaces the limit rule when present
    std::optional<int16_t> heightOverride;  // replaces the specification's usable height
    // Derived from the specification and the obstacle.
    uint32_t k7Seed = 0;       // K7 handle of the empty-floor seed
    uint8_t profileSide = 0;   // side byte of the floor profile key
    int16_t usableLength = 0;  // mm
    int32_t floorArea = 0;     // usable floor less the obstacle, mm²
    int64_t volume = 0;        // floorArea × usable height, mm³
    VolWt targets;             // shipment request targets of the container
    int64_t ratedVolume = 0;   // nominal volume scaled for the obstacle, mm³

    // The blank container: no specification, no obstacle, both weight
    // limits 26 t, nothing derived.
    Ctr() = default;

    // Makes this the container the K7 caches serve: after latching the K7
    // mode, a new spec index, nose obstacle shape or weight limit resets the
    // K7 caches; the container is then kept as theCtrTemplate.
    void use_CtrCap_k7();

    // The floor rectangles the nose obstacle's two bands occupy, side by
    // side from x = 0 (the deeper band first), each under a fresh block id;
    // empty without an obstacle. Bands of no width or depth are left out.
    std::map<uint32_t, Rect4> dentRects() const;
};

// The container the K7 caches were last used for; blank at start-up.
extern Ctr theCtrTemplate;
