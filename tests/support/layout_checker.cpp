#include "support/layout_checker.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "solver/blocks/block_type.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/ba_map.h"

namespace layout {

namespace {

constexpr int kMaxReported = 8;

std::string text(const Cuboid& c) {
    std::ostringstream s;
    s << "(" << c.x0 << ", " << c.z0 << ", " << c.y0 << ")-(" << c.x1 << ", " << c.z1 << ", " << c.y1 << ")";
    return s.str();
}

class Problems {
public:
    void add(const std::string& line) {
        if (count_ < kMaxReported) out_ << "\n  " << line;
        ++count_;
    }
    testing::AssertionResult result(size_t boxes) const {
        if (count_ == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure() << count_ << " layout problem(s) among " << boxes << " boxes:" << out_.str()
                                           << (count_ > kMaxReported ? "\n  ..." : "");
    }

private:
    std::ostringstream out_;
    int64_t count_ = 0;
};

// Buckets of a uniform grid over the space; a box is compared with the boxes
// already put in the buckets it covers.
void findOverlaps(const Cuboid& space, const std::vector<Box>& boxes, Problems& problems) {
    if (boxes.size() < 2) return;
    int64_t sx = 0, sz = 0, sy = 0;
    for (const Box& b : boxes) {
        sx += std::max<int>(b.box.dx(), 1);
        sz += std::max<int>(b.box.dz(), 1);
        sy += std::max<int>(b.box.dy(), 1);
    }
    const int64_t n = static_cast<int64_t>(boxes.size());
    const int cx = static_cast<int>(std::max<int64_t>(sx / n, 1));
    const int cz = static_cast<int>(std::max<int64_t>(sz / n, 1));
    const int cy = static_cast<int>(std::max<int64_t>(sy / n, 1));
    const auto cellOf = [](int v, int lo, int size) { return (v - lo) / size; };
    absl::flat_hash_map<uint64_t, std::vector<int>> buckets;
    absl::flat_hash_map<uint64_t, bool> reported;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const Cuboid& b = boxes[static_cast<size_t>(i)].box;
        if (!b.isNonEmpty() || !b.within(space)) continue;  // reported elsewhere
        const int ix0 = cellOf(b.x0, space.x0, cx), ix1 = cellOf(b.x1 - 1, space.x0, cx);
        const int iz0 = cellOf(b.z0, space.z0, cz), iz1 = cellOf(b.z1 - 1, space.z0, cz);
        const int iy0 = cellOf(b.y0, space.y0, cy), iy1 = cellOf(b.y1 - 1, space.y0, cy);
        for (int ix = ix0; ix <= ix1; ++ix) {
            for (int iz = iz0; iz <= iz1; ++iz) {
                for (int iy = iy0; iy <= iy1; ++iy) {
                    const uint64_t key = uint64_t(uint32_t(ix)) << 42 | uint64_t(uint32_t(iz)) << 21 | uint32_t(iy);
                    std::vector<int>& bucket = buckets[key];
                    for (int j : bucket) {
                        if (!b.overlaps(boxes[static_cast<size_t>(j)].box)) continue;
                        const uint64_t pair = uint64_t(uint32_t(j)) << 32 | uint32_t(i);
                        if (reported.emplace(pair, true).second)
                            problems.add("box " + std::to_string(j) + " " + text(boxes[static_cast<size_t>(j)].box) +
                                         " overlaps box " + std::to_string(i) + " " + text(b));
                    }
                    bucket.push_back(i);
                }
            }
        }
    }
}

}  // namespace

Xzy orientedSize(Xzy lwh, int o) { return Nlwh::permute(lwh.x, lwh.z, lwh.y, static_cast<uint8_t>(o)); }

testing::AssertionResult check(const Expectation& expected, const std::vector<Box>& boxes) {
    Problems problems;
    const Cuboid& space = expected.space;
    if (!space.isNonEmpty() && !boxes.empty()) problems.add("the space " + text(space) + " is empty");
    std::vector<int64_t> perKind(expected.kinds.size(), 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const std::string name = "box " + std::to_string(i) + " " + text(b.box);
        if (!b.box.isNonEmpty()) {
            problems.add(name + " is empty or inverted");
            continue;
        }
        if (!b.box.within(space)) problems.add(name + " is not inside the space " + text(space));
        if (expected.kinds.empty()) continue;
        if (b.kind < 0 || static_cast<size_t>(b.kind) >= expected.kinds.size()) {
            problems.add(name + " names kind " + std::to_string(b.kind) + ", which is not given");
            continue;
        }
        ++perKind[static_cast<size_t>(b.kind)];
        const Kind& k = expected.kinds[static_cast<size_t>(b.kind)];
        const Xzy size = b.box.size();
        if (b.orientation != kAnyOrientation) {
            if (b.orientation < 0 || b.orientation > 5 || !k.allowed.has(static_cast<uint8_t>(b.orientation)))
                problems.add(name + " claims orientation " + std::to_string(b.orientation) + ", which is not allowed");
            else if (orientedSize(k.lwh, b.orientation) != size)
                problems.add(name + " does not have the extents of its orientation " + std::to_string(b.orientation));
            continue;
        }
        bool matches = false;
        for (int o = 0; o < 6 && !matches; ++o)
            matches = k.allowed.has(static_cast<uint8_t>(o)) && orientedSize(k.lwh, o) == size;
        if (!matches) problems.add(name + " is no allowed orientation of its kind " + std::to_string(b.kind));
    }
    findOverlaps(space, boxes, problems);
    for (size_t k = 0; k < expected.kinds.size(); ++k) {
        const int64_t want = expected.kinds[k].expectedCount;
        if (want >= 0 && perKind[k] != want)
            problems.add("kind " + std::to_string(k) + " has " + std::to_string(perKind[k]) + " boxes, expected " +
                         std::to_string(want));
    }
    if (expected.expectedTotal >= 0 && static_cast<int64_t>(boxes.size()) != expected.expectedTotal)
        problems.add("the layout has " + std::to_string(boxes.size()) + " boxes, expected " +
                     std::to_string(expected.expectedTotal));
    return problems.result(boxes.size());
}

testing::AssertionResult check(const Expectation& expected, const std::vector<Cuboid>& boxes) {
    return check(expected, asBoxes(boxes));
}

std::vector<Cuboid> unitsOfBlock(const Cuboid& block, Xzy counts) {
    std::vector<Cuboid> units;
    if (counts.x <= 0 || counts.z <= 0 || counts.y <= 0) return units;
    const Xzy size = block.size();
    if (size.x % counts.x != 0 || size.z % counts.z != 0 || size.y % counts.y != 0) return units;
    const Xzy unit(size.x / counts.x, size.z / counts.z, size.y / counts.y);
    units.reserve(static_cast<size_t>(counts.x) * counts.z * counts.y);
    for (int iy = 0; iy < counts.y; ++iy)
        for (int iz = 0; iz < counts.z; ++iz)
            for (int ix = 0; ix < counts.x; ++ix) {
                const Xzy lo(block.x0 + ix * unit.x, block.z0 + iz * unit.z, block.y0 + iy * unit.y);
                units.push_back(Cuboid::fromCorners(lo, Xzy::plus(lo, unit)));
            }
    return units;
}

std::vector<Cuboid> gridOfUnits(const Cuboid& space, Xzy unit) {
    if (unit.x <= 0 || unit.z <= 0 || unit.y <= 0) return {};
    const Xzy n(space.dx() / unit.x, space.dz() / unit.z, space.dy() / unit.y);
    return unitsOfBlock(Cuboid::fromCorners(space.lo(), Xzy::plus(space.lo(), Xzy::mul(n, unit))), n);
}

std::vector<Box> asBoxes(const std::vector<Cuboid>& cuboids, int kind, int orientation) {
    std::vector<Box> boxes;
    boxes.reserve(cuboids.size());
    for (const Cuboid& c : cuboids) boxes.push_back(Box{c, kind, orientation});
    return boxes;
}

Box floorBox(const Rect4& r, int kind, int orientation) {
    return Box{Cuboid::fromCorners(Xzy(r.x0, r.z0, 0), Xzy(r.x1, r.z1, 1)), kind, orientation};
}

Kind floorKind(int16_t l, int16_t w, OrientSet allowed, int64_t expectedCount) {
    return Kind{Xzy(l, w, 1), OrientSet(static_cast<uint8_t>(allowed.bits & 3)), expectedCount};
}

testing::AssertionResult checkFloor(Xz deck, const std::vector<Box>& boxes, int64_t expectedTotal,
                                    const std::vector<Kind>& kinds) {
    Expectation e;
    e.space = Cuboid::fromCorners(Xzy(0, 0, 0), Xzy(deck.x, deck.z, 1));
    e.kinds = kinds;
    e.expectedTotal = expectedTotal;
    return check(e, boxes);
}

namespace {

// The unit boxes of one block; the problems of the block go to out.
std::vector<Cuboid> unitBoxesOfBlock(const Ba& ba, std::ostringstream* out) {
    std::vector<Cuboid> units;
    if (ba.layout.uas.empty()) return units;
    const B& b = ba.b();
    if (!b.hasBase()) {
        if (out) *out << "\n  block " << ba.iib << " holds units but has no base";
        return units;
    }
    const BlockPos& p = ba.cPos();
    for (const TBox& t : B::placeUnits(b, RectTag(p.rect(), p.y), Corner{0, 2}))
        for (int64_t i = 0; i < t.unitCount(); ++i) units.push_back(TBox::boxAt(t, static_cast<int32_t>(i)));
    if (!out) return units;
    if (units.size() != ba.layout.uas.size())
        *out << "\n  block " << ba.iib << " places " << units.size() << " units for " << ba.layout.uas.size();
    const Cuboid box = ba.box();
    for (const Cuboid& u : units)
        if (u.x0 < box.x0 || u.z0 < box.z0 || u.y0 < box.y0 || u.x1 > box.x1 || u.z1 > box.z1 || u.y1 > box.y1)
            *out << "\n  block " << ba.iib << ": unit " << text(u) << " outside the block " << text(box);
    return units;
}

}  // namespace

std::vector<Cuboid> baMapUnitBoxes(const std::map<uint32_t, Ba>& blocks) {
    std::vector<Cuboid> all;
    for (const auto& [id, ba] : blocks) {
        const std::vector<Cuboid> units = unitBoxesOfBlock(ba, nullptr);
        all.insert(all.end(), units.begin(), units.end());
    }
    return all;
}

testing::AssertionResult checkBaMap(const Cuboid& space, const std::map<uint32_t, Ba>& blocks) {
    std::ostringstream blockProblems;
    std::vector<Cuboid> all;
    int64_t expected = 0;
    for (const auto& [id, ba] : blocks) {
        const std::vector<Cuboid> units = unitBoxesOfBlock(ba, &blockProblems);
        all.insert(all.end(), units.begin(), units.end());
        expected += static_cast<int64_t>(ba.layout.uas.size());
    }
    if (!blockProblems.str().empty()) return testing::AssertionFailure() << "Ba map problems:" << blockProblems.str();
    return check(Expectation{space, {}, expected}, all);
}

}  // namespace layout
