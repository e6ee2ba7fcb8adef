// Minimal lengths of one box type (the shortest stop along an axis that holds
// a count) and its memoised footprint frontiers.
#include <algorithm>
#include <optional>

#include "config/settings.h"
#include "core/time_budget.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/dr_memo.h"
#include "solver/recipes/type_fill_counts.h"

namespace {

// For each allowed orientation, takes how many boxes fit in one slab one box thick across the axis
// (the whole fits along the other two axes multiplied), then the number of slabs needed to reach
// need, times the box's size along the axis. The shortest length wins, and 30000 stands for no
// fit. Example along x: space y 1000, z 800 and box y 300, z 400 give 3 * 2 = 6 per slab; need 10
// takes 2 slabs, so a box x of 500 gives 1000.
int16_t slabEstimate(const T& t, Xzy space, int axis, int32_t need) {
    int64_t best = 30000;
    for (uint8_t o : t.orientSet.list()) {
        const Xzy s = t.sizes[o];
        int64_t per = 0;
        if (axis == 0) per = int64_t{space.y / s.y} * (space.z / s.z);
        if (axis == 1) per = int64_t{space.y / s.y} * (space.x / s.x);
        if (axis == 2) per = int64_t{space.z / s.z} * (space.x / s.x);
        const int64_t len = per <= 0 ? 30000 : ((need + per - 1) / per) * s.component(axis);
        best = std::min(best, len);
    }
    return static_cast<int16_t>(std::min<int64_t>(best, 30000));
}

// Returns a reference so a caller can overwrite one axis's class index in place: axis 0 is x, 1 is
// z, any other value is y.
uint32_t& indexOn(QuantIndices& i, int axis) { return axis == 0 ? i.x : axis == 1 ? i.z : i.y; }

}  // namespace

// Binary search over the axis's quant classes for the shortest length whose count still reaches
// need. The result is nullopt only when the whole space falls short. The searched extent is capped
// at the quant's cap.
std::optional<int16_t> gLMinDirect0w(const T& t, Xzy space, int axis, int32_t need) {
    checkTimeBudget();
    const SpaceFillKey whole = SpaceFillKey::fromSize(space);
    if (t.countInSpace(whole) < need) return std::nullopt;
    const Quant& q = t.grid.quant(axis);
    const int extent = std::min<int>(space.component(axis), q.cap);
    const uint32_t top = q.toJ(extent);
    // When the capped extent maps to class 0, length 0 is returned without probing any count.
    if (top == 0) return int16_t{0};
    auto holds = [&](uint32_t j) {
        checkTimeBudget();
        SpaceFillKey k = whole;
        k.size.component(axis) = q.toL(j);
        return t.countInSpace(k) >= need;
    };
    if (holds(0)) return q.toL(0);
    // The whole space holds need but the top class does not, so the uncapped space length is the
    // answer.
    if (!holds(top)) return space.component(axis);
    uint32_t lo = 0, hi = top;
    // Through the loop holds(hi) is true and holds(lo) is false, so hi ends as the first class
    // that holds.
    while (hi - lo > 1) {
        const uint32_t mid = (hi + lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid;
    }
    return q.toL(hi);
}

// Upright-only types ask the DrMemo on the footprint, with need spread over the layers. There the
// height axis (2) always gives nullopt. Other types search the cooked recipe grid of this type.
std::optional<int16_t> T::gLMin(Xzy space, int axis, int32_t need) {
    if (!usesRecipes()) return gLMinDirect0w(*this, space, axis, need);
    if (gUprightOnly()) {
        // As many layers as the height holds and the bottom box carries.
        const int32_t layers = std::min<int32_t>(space.y / h, stackLimit());
        if (layers == 0 || axis == 2) return std::nullopt;
        const auto [len, found] = theDrMemo.at(static_cast<uint32_t>(jdr))
                                      .minLength(Xz(space.x, space.z), axis, (need + layers - 1) / layers);
        if (!found) return std::nullopt;
        return len;
    }
    // Cooking first guarantees recipeOfCell below reads recipes made for this z.
    cook(space.z);
    QuantIndices at = grid.classesOf(space);
    if (recipeOfCell(grid.cellOfClasses(at)).count < need) return std::nullopt;
    const Quant& q = grid.quant(axis);
    const Xzy s = grid.sizeOf(at);
    auto countWith = [&](uint32_t j) {
        QuantIndices i = at;
        indexOn(i, axis) = j;
        return recipeOfCell(grid.cellOfClasses(i)).count;
    };
    // The volume bound gives the lower end of the search.
    int64_t bound = 0;
    // Need times box volume divided by the cell's cross-section is a length below which need
    // cannot fit. Example: need 10, volume 1,000,000 mm3, cross-section 1000 by 1000 gives 10 mm.
    const int64_t v = int64_t{need} * volume;
    if (axis == 0 && s.y > 0 && s.z > 0) bound = v / s.y / s.z;
    if (axis == 1 && s.x > 0 && s.y > 0) bound = v / s.x / s.y;
    if (axis == 2 && s.x > 0 && s.z > 0) bound = v / s.x / s.z;
    uint32_t lo = q.toJ(static_cast<int>(std::min<int64_t>(bound, space.component(axis))));
    if (countWith(lo) == need) return q.toL(lo);
    // The upper end starts at the space's own class and is narrowed to the estimate when one is
    // usable.
    uint32_t hi = indexOn(at, axis);
    int16_t estimate = 30000;
    // Bits value 63 means all six orientations are allowed, so the fill-count table gives the
    // estimate; otherwise the slab estimate does.
    if (orientSet.bits == 63) {
        const auto [len, found] = typeFillCounts(space.x, space.z, space.y, l, w, h).lengthFor(static_cast<uint8_t>(axis), need);
        if (found) estimate = len;
    } else {
        estimate = slabEstimate(*this, space, axis, need);
    }
    if (estimate < 30000 && estimate <= space.component(axis)) hi = std::max<uint32_t>(q.toJ(estimate), lo);
    // The loop keeps counts below need at lo and returns hi.
    while (hi > lo + 1) {
        const uint32_t mid = (hi + lo) / 2;
        if (countWith(mid) < need)
            lo = mid;
        else
            hi = mid;
    }
    return q.toL(hi);
}

// Stable-sorts by area x * z in 32 bits, skips a footprint equal to the one just kept, and stops
// once maxEntries are kept.
std::vector<Xz> sortUniqueByArea(std::vector<Xz> list, size_t maxEntries) {
    std::stable_sort(list.begin(), list.end(),
                     [](Xz a, Xz b) { return int32_t{a.x} * a.z < int32_t{b.x} * b.z; });
    std::vector<Xz> out;
    for (Xz f : list) {
        if (!out.empty() && out.back().x == f.x && out.back().z == f.z) continue;
        if (out.size() == maxEntries) break;
        out.push_back(f);
    }
    return out;
}

// Walks the trade-off between x and z: one end is the shortest z and then the shortest x within
// it, the other end the shortest x and then the shortest z. Each z class between them adds a point
// only when its x is below the last one kept. The value() calls rest on the count check above.
std::vector<Xz> T::footprintFrontier(Xzy space, int32_t need, size_t maxEntries) {
    checkTimeBudget();
    std::vector<Xz> list;
    if (count(space) < need) return list;
    const int16_t z1 = gLMin(space, 1, need).value();
    const int16_t x1 = gLMin(Xzy(space.x, z1, space.y), 0, need).value();
    list.emplace_back(x1, z1);
    const int16_t x2 = gLMin(space, 0, need).value();
    const int16_t z2 = gLMin(Xzy(x2, space.z, space.y), 1, need).value();
    for (uint32_t i = grid.q1.toJ(z1) + 1; i < grid.q1.toJ(z2); ++i) {
        checkTimeBudget();
        const int16_t x = gLMin(Xzy(space.x, grid.q1.toL(i), space.y), 0, need).value();
        if (x < list.back().x) list.emplace_back(x, grid.q1.toL(i));
    }
    if (x2 < list.back().x) list.emplace_back(x2, z2);
    return sortUniqueByArea(std::move(list), maxEntries);
}

// The frontier is memoised per height and need on the full capped footprint, up to 15 entries,
// then filtered to the space and cut to 7. The stamp clears the memo when the settings or recipe
// use change: mode 2, depth 3 with recipes gives 3021. An empty frontier is recomputed on every
// call.
std::vector<Xz> gl2s(T& t, Xzy space, int32_t need) {
    checkTimeBudget();
    if (t.count(space) < need) return {};
    const int32_t stamp =
        theSettings.spaceFillMode * 10 + theSettings.spaceFillDepth * 1000 + (t.usesRecipes() ? 1 : 0);
    if (stamp != t.frontierStamp) {
        t.frontierMemo.clear();
        t.frontierStamp = stamp;
    }
    std::vector<Xz>& memo = t.frontierMemo[space.y][need];
    if (memo.empty()) memo = t.footprintFrontier(Xzy(QuantGrid::kCapX, QuantGrid::kCapZ, space.y), need, 15);
    std::vector<Xz> fits;
    for (Xz f : memo)
        if (f.x <= space.x && f.z <= space.z) fits.push_back(f);
    return sortUniqueByArea(std::move(fits), 7);
}
