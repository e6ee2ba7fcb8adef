/*
 * Geometry around a placement point: an anchor corner at height y. It turns footprints into boxes
 * standing on y, and pairs each first box with second boxes set at the anchors next to it. A JSON
 * signature saves the point and reads it back.
 */
#include "solver/recipes/placement_point.h"

#include <string>

#include "core/text.h"

RectTag rectTagFromLevelRect(int16_t x0, int16_t z0, int16_t y, int16_t x1, int16_t z1) {
    return RectTag(Rect4(x0, z0, x1, z1), y);
}

// One unit inside the corner: x + 1 when xSide is 1, else x - 1; z + 1 when zSide is 3, else z -
// 1.
Xzy PlacementPoint::innerPoint() const { return Xzy(xSide == 1 ? x + 1 : x - 1, zSide == 3 ? z + 1 : z - 1, y); }

std::vector<Cuboid> PlacementPoint::boxesOf(const std::vector<FootprintHeight>& list) const {
    std::vector<Cuboid> boxes;
    boxes.reserve(list.size());
    for (const FootprintHeight& f : list) boxes.push_back(Cuboid::fromRect(rectOf(f.footprint), y, y + f.height));
    return boxes;
}

// For each a, every anchor nextAnchors gives around a's footprint and every b yields one pair. The
// reserve is only a capacity hint sized for two anchors per a.
std::vector<std::pair<Cuboid, Cuboid>> PlacementPoint::pairBoxes(const std::vector<FootprintHeight>& as,
                                                                 const std::vector<FootprintHeight>& bs) const {
    std::vector<std::pair<Cuboid, Cuboid>> pairs;
    pairs.reserve(2 * as.size() * bs.size());
    for (const FootprintHeight& a : as) {
        const Cuboid boxA = Cuboid::fromRect(rectOf(a.footprint), y, y + a.height);
        for (const Anchor& next : Anchor::nextAnchors(anchor(), a.footprint))
            for (const FootprintHeight& b : bs)
                pairs.emplace_back(boxA, Cuboid::fromRect(next.rectOf(b.footprint), y, y + b.height));
    }
    return pairs;
}

// Pairs with as first come before pairs with bs first.
std::vector<std::pair<Cuboid, Cuboid>> PlacementPoint::pairBoxesBothWays(const std::vector<FootprintHeight>& as,
                                                                         const std::vector<FootprintHeight>& bs) const {
    std::vector<std::pair<Cuboid, Cuboid>> pairs = pairBoxes(as, bs);
    const std::vector<std::pair<Cuboid, Cuboid>> back = pairBoxes(bs, as);
    pairs.insert(pairs.end(), back.begin(), back.end());
    return pairs;
}

WStr PlacementPoint::text() const {
    return utf8ToWStr("(" + std::to_string(x) + ", " + std::to_string(z) + ", " + std::to_string(y) + ")");
}

nlohmann::json PlacementPoint::sig() const {
    return nlohmann::json{{"x", x}, {"z", z}, {"y", y}, {"jSide2", Corner::code(gCorner())}};
}

namespace {

// Nullopt when the key is missing, not an integer, or outside [lo, hi].
std::optional<int64_t> intField(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

// All four fields are needed; x, z and y must fit int16 and jSide2 must be 0 to 3.
std::optional<PlacementPoint> PlacementPoint::fromSig(const nlohmann::json& sig) {
    if (!sig.is_object()) return std::nullopt;
    const auto x = intField(sig, "x", INT16_MIN, INT16_MAX);
    const auto z = intField(sig, "z", INT16_MIN, INT16_MAX);
    const auto y = intField(sig, "y", INT16_MIN, INT16_MAX);
    const auto code = intField(sig, "jSide2", 0, 3);
    if (!x || !z || !y || !code) return std::nullopt;
    return PlacementPoint(Anchor(static_cast<int>(*x), static_cast<int>(*z), Corner::fromCode(static_cast<unsigned>(*code))),
                          static_cast<int16_t>(*y));
}

// The rectangle's four corners at its level, each corner's sides set so innerPoint steps inward:
// (x1, z1) with {0, 2} steps to x1 - 1, z1 - 1.
std::vector<PlacementPoint> cornerPoints(const LevelRect& r) {
    return {PlacementPoint(Anchor(r.x1, r.z1, Corner{0, 2}), r.y), PlacementPoint(Anchor(r.x1, r.z0, Corner{0, 3}), r.y),
            PlacementPoint(Anchor(r.x0, r.z1, Corner{1, 2}), r.y), PlacementPoint(Anchor(r.x0, r.z0, Corner{1, 3}), r.y)};
}
