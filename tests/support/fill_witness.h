#pragma once
// An independent packer for the tests of the one-size counts: it builds real
// layouts of the families those counts describe (plain grids, two runs of
// slices along one axis, guillotine cuts whose parts are filled that way), so
// that a count can be shown to be a packing the layout checker accepts.
#include <absl/container/flat_hash_map.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "support/layout_checker.h"

namespace fillwitness {

// The best layout of each family for one box, memoised by space size.
class Witness {
public:
    explicit Witness(Xzy lwh) : lwh_(lwh) {}

    // The most boxes of the family of `cuts` guillotine cuts, and a layout.
    std::vector<Cuboid> layout(const Cuboid& space, int cuts) {
        std::vector<Cuboid> boxes;
        build(space, cuts, boxes);
        return boxes;
    }

private:
    struct Choice {
        int64_t count = 0;
        int kind = 0;  // 0 grid, 1 runs, 2 cut
        int axis = 0, o1 = 0, o2 = 0, d = 0;
    };

    static int64_t grid(Xzy space, Xzy unit) {
        return int64_t{space.x / unit.x} * (space.z / unit.z) * (space.y / unit.y);
    }
    static Xzy withAxis(Xzy s, int axis, int v) {
        s.component(axis) = static_cast<int16_t>(v);
        return s;
    }

    Choice best(Xzy space, int cuts) {
        const uint64_t key = uint64_t(uint16_t(space.x)) << 48 | uint64_t(uint16_t(space.z)) << 32 |
                             uint64_t(uint16_t(space.y)) << 16 | uint64_t(cuts);
        if (auto it = memo_.find(key); it != memo_.end()) return it->second;
        Choice c;
        for (int o = 0; o < 6; ++o) {
            const int64_t n = grid(space, layout::orientedSize(lwh_, o));
            if (n > c.count) c = Choice{n, 0, 0, o, 0, 0};
        }
        for (int axis = 0; axis < 3; ++axis) {
            const int e = space.component(axis);
            for (int o1 = 0; o1 < 6; ++o1) {
                const Xzy u1 = layout::orientedSize(lwh_, o1);
                for (int d = u1.component(axis); d <= e; d += u1.component(axis)) {
                    const int64_t first = grid(withAxis(space, axis, d), u1);
                    for (int o2 = 0; o2 < 6; ++o2) {
                        const int64_t n = first + grid(withAxis(space, axis, e - d), layout::orientedSize(lwh_, o2));
                        if (n > c.count) c = Choice{n, 1, axis, o1, o2, d};
                    }
                }
            }
        }
        if (cuts > 0) {
            for (int axis = 0; axis < 3; ++axis) {
                const int e = space.component(axis);
                for (int size : {lwh_.x, lwh_.z, lwh_.y}) {
                    for (int d = size; d <= e; d += size) {
                        const int64_t n = best(withAxis(space, axis, d), cuts - 1).count +
                                          best(withAxis(space, axis, e - d), cuts - 1).count;
                        if (n > c.count) c = Choice{n, 2, axis, 0, 0, d};
                    }
                }
            }
        }
        memo_[key] = c;
        return c;
    }

    void build(const Cuboid& space, int cuts, std::vector<Cuboid>& out) {
        const Choice c = best(space.size(), cuts);
        if (c.count == 0) return;
        const auto append = [&out](const std::vector<Cuboid>& more) { out.insert(out.end(), more.begin(), more.end()); };
        if (c.kind == 0) {
            append(layout::gridOfUnits(space, layout::orientedSize(lwh_, c.o1)));
            return;
        }
        const auto [low, high] = space.splitAt(AxisCut(static_cast<uint8_t>(c.axis), c.d));
        if (c.kind == 1) {
            append(layout::gridOfUnits(low, layout::orientedSize(lwh_, c.o1)));
            append(layout::gridOfUnits(high, layout::orientedSize(lwh_, c.o2)));
            return;
        }
        build(low, cuts - 1, out);
        build(high, cuts - 1, out);
    }

    Xzy lwh_;
    absl::flat_hash_map<uint64_t, Choice> memo_;
};

// The count is a real packing: a layout of exactly that many boxes, each an
// orientation of the box, inside the space and free of overlaps.
// The witness tries layouts with no cut first, then one, up to maxCuts.
inline testing::AssertionResult isPacking(Xzy space, Xzy lwh, int32_t count, int maxCuts) {
    Witness w(lwh);
    const Cuboid room = Cuboid::fromSize(space);
    std::vector<Cuboid> boxes;
    for (int cuts = 0; cuts <= maxCuts && static_cast<int64_t>(boxes.size()) < count; ++cuts) boxes = w.layout(room, cuts);
    if (static_cast<int64_t>(boxes.size()) < count)
        return testing::AssertionFailure() << "no layout of " << count << " boxes found (best " << boxes.size() << ")";
    boxes.resize(static_cast<size_t>(count));
    layout::Expectation e;
    e.space = room;
    e.kinds = {layout::Kind{lwh, OrientSet(63), count}};
    return layout::check(e, boxes);
}

}  // namespace fillwitness
