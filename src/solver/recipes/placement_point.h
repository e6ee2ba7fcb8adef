#pragma once
// Placement points: a corner of a level of a load at which a box can be put,
// with the directions in which a footprint placed there extends (toward +x
// when xSide is 1, else -x; toward +z when zSide is 3, else -z) and the
// height of the level. Plain 16-bit geometry in millimetres.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/geometry.h"
#include "core/wstr.h"

// A level rectangle: a floor rectangle at a height.
struct LevelRect {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;
    int16_t y = 0;
};

// The rectangle (x0, z0, x1, z1) of a slot given with its height third, as
// slots keep it, tagged with that height.
RectTag rectTagFromLevelRect(int16_t x0, int16_t z0, int16_t y, int16_t x1, int16_t z1);

// A footprint (floor extent) with the height of what stands on it.
struct FootprintHeight {
    Xz footprint;
    int16_t height = 0;
};

struct PlacementPoint {
    int16_t x = 0;
    int16_t z = 0;
    uint8_t xSide = 1;
    uint8_t zSide = 3;
    int16_t y = 0;

    PlacementPoint() = default;
    PlacementPoint(const Anchor& anchor, int16_t y_)
        : x(anchor.x), z(anchor.z), xSide(anchor.dir.xSide), zSide(anchor.dir.zSide), y(y_) {}

    Anchor anchor() const { return Anchor(x, z, Corner{xSide, zSide}); }
    Xz gXz() const { return Xz(x, z); }
    Corner gCorner() const { return Corner{xSide, zSide}; }
    // One millimetre inside the corner, at the level's height.
    Xzy innerPoint() const;
    // A footprint placed here.
    Rect4 rectOf(Xz footprint) const { return anchor().rectOf(footprint); }
    RectTag heightProfile(Xz footprint) const { return RectTag(rectOf(footprint), y); }
    // The placed footprint of an extent (dx, dz): x over [x, x + dx] when
    // xSide is 1, else [x - dx, x]; z over [z, z + dz] when zSide is 3, else
    // [z - dz, z]; tagged with the level height y (the five values of a
    // BlockPos).
    RectTag placedFootprint(Xz extent) const { return heightProfile(extent); }
    // The placed footprint of (dx, dz) with the height range [y, y + dy].
    Cuboid placedBox(Xzy extent) const { return Cuboid::fromRect(rectOf(Xz(extent.x, extent.z)), y, y + extent.y); }
    // The signature that finds the point again after its level is rebuilt
    // (ids change, the signature does not): {"x", "z", "y", "jSide2"}, the
    // last the corner's 2-bit code.
    nlohmann::json sig() const;
    // The point a signature names; empty when a key is missing or is not an
    // integer in range (16-bit coordinates, a corner code 0..3).
    static std::optional<PlacementPoint> fromSig(const nlohmann::json& sig);
    // Same place, corner and level.
    bool sameSig(const PlacementPoint& o) const { return x == o.x && z == o.z && y == o.y && gCorner() == o.gCorner(); }
    // Each footprint placed here, from the level up by its height.
    std::vector<Cuboid> boxesOf(const std::vector<FootprintHeight>& list) const;
    // For each a of as: a placed here, paired with each b of bs placed at the
    // two corners that continue a (beyond it along z, then along x).
    std::vector<std::pair<Cuboid, Cuboid>> pairBoxes(const std::vector<FootprintHeight>& as,
                                                     const std::vector<FootprintHeight>& bs) const;
    // pairBoxes(as, bs), then pairBoxes(bs, as).
    std::vector<std::pair<Cuboid, Cuboid>> pairBoxesBothWays(const std::vector<FootprintHeight>& as,
                                                             const std::vector<FootprintHeight>& bs) const;
    // "(x, z, y)".
    WStr text() const;
};

// The four corners of a level, each pointing inward: (x1, z1), (x1, z0),
// (x0, z1), (x0, z0), in that order.
std::vector<PlacementPoint> cornerPoints(const LevelRect& level);

// A box with a signed 32-bit tag.
struct TaggedCuboid {
    Cuboid box;
    int32_t value = 0;

    TaggedCuboid() = default;
    TaggedCuboid(const Cuboid& box_, int32_t value_) : box(box_), value(value_) {}
    bool operator==(const TaggedCuboid&) const = default;
};
