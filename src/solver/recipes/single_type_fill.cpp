/*
 * Builds the blocks that fill a space with one box type. fillSpaceWithT picks the route: types
 * that use recipes are split recursively by the type's cut table until each piece is one block.
 * Otherwise, depths 1 and 2 compare counts at shallower depths and try two-block slab splits whose
 * predicted count equals the searched one, falling back to the anchored layout at that depth.
 * Placed blocks become TBoxes through fromPlaced, which derives per-axis unit counts from the
 * block size and the orientation's unit size.
 */
#include "solver/recipes/single_type_fill.h"

#include <algorithm>

#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/placements.h"
#include "solver/recipes/type_fill_counts.h"

namespace {

constexpr SideTriple kFillAnchor{{2, 0, 4}};

SpaceFillReq fillRequest(const Cuboid& space, uint8_t mode, uint8_t depth) {
    return SpaceFillReq(space, kFillAnchor, mode, depth);
}

// One block over the whole space, under the settings' mode and depth rather than any caller's.
TBox oneBlock(const Cuboid& space, const T& t) {
    return TBox::fromPlaced(
        placeOneBlock(fillRequest(space, theSettings.spaceFillMode, theSettings.spaceFillDepth), t), t.jt);
}

TBoxes blocksOf(const Cuboid& a, const Cuboid& b, const T& t) { return {oneBlock(a, t), oneBlock(b, t)}; }

// The two-block splits of the depth-1 fill, tried in a fixed order; the first
// whose count formula reaches the target wins. Empty when none does.
TBoxes depth1Split(const Cuboid& space, const T& t, int32_t c1) {
    // For upright types, L and s are the long and short footprint sides, and each of the dy / h
    // layers must hold c1 / layers boxes. In the x split, the side-1 slab of width L·j holds j
    // columns with L across x, and the side-0 rest holds columns with s across x. For example, dx
    // 10, dz 12, L 4, s 3 and j 1 give (6/3)·(12/4) + 1·(12/3) = 10.
    const int dx = space.dx(), dz = space.dz(), dy = space.dy();
    if (t.orientSet.isUpright()) {
        const int L = std::max(t.l, t.w), s = std::min(t.l, t.w);
        const int layers = dy / t.h;
        if (layers == 0) return {};
        const int64_t target = c1 / layers;
        const int n = dx / L, P = dx / s;
        for (int j = 1; j <= n; ++j)
            if (int64_t{(dx - L * j) / s} * (dz / L) + int64_t{j} * (dz / s) == target)
                return blocksOf(space.slab(0, dx - L * j), space.slab(1, L * j), t);
        // In the z split, the z-high rest holds n columns with L across x, and the z-low slab of
        // length L·i holds P boxes across x per step.
        for (int i = 1; i <= dz / L; ++i)
            if (int64_t{n} * ((dz - L * i) / s) + int64_t{P} * i == target)
                return blocksOf(space.slab(3, dz - L * i), space.slab(2, L * i), t);
        return {};
    }
    // Other types sort their sides to s ≤ m ≤ g. Each F is the better of two orientations of the
    // named pair on the zy or xy face, with the third side along the remaining axis.
    int sz[3] = {t.l, t.w, t.h};
    std::sort(sz, sz + 3);
    const int64_t s = sz[0], m = sz[1], g = sz[2];
    auto best2 = [](int64_t a, int64_t b) { return std::max(a, b); };
    const int64_t Fzy_mg = best2((dz / g) * (dy / m), (dz / m) * (dy / g));
    const int64_t Fzy_sg = best2((dz / s) * (dy / g), (dz / g) * (dy / s));
    const int64_t Fzy_sm = best2((dz / m) * (dy / s), (dy / m) * (dz / s));
    const int64_t Fxy_mg = best2((dy / m) * (dx / g), (dy / g) * (dx / m));
    const int64_t Fxy_sm = best2((dy / m) * (dx / s), (dy / s) * (dx / m));
    const int64_t Fxy_sg = best2((dx / s) * (dy / g), (dy / s) * (dx / g));
    const int64_t target = c1;
    // In the x splits, j layers with g across x on side 1 hold j·Fzy_sm, and the rest on side 0
    // takes s or m across x. A split wins only on exact equality with c1.
    for (int64_t j = 1; j <= dx / g; ++j) {
        const int64_t c = dx - g * j;
        if (best2((c / s) * Fzy_mg, (c / m) * Fzy_sg) + j * Fzy_sm == target)
            return blocksOf(space.slab(0, static_cast<int>(c)), space.slab(1, static_cast<int>(g * j)), t);
    }
    for (int64_t j = 1; j <= dx / m; ++j)
        if (((dx - m * j) / s) * Fzy_mg + j * Fzy_sg == target)
            return blocksOf(space.slab(1, static_cast<int>(m * j)), space.slab(0, static_cast<int>(dx - m * j)), t);
    // The z splits mirror the x splits with xy-face counts: the rest goes on side 3 and the slab
    // of g or m steps on side 2.
    for (int64_t j = 1; j <= dz / g; ++j) {
        const int64_t b = dz - g * j;
        if (best2((b / s) * Fxy_mg, (b / m) * Fxy_sg) + j * Fxy_sm == target)
            return blocksOf(space.slab(3, static_cast<int>(b)), space.slab(2, static_cast<int>(g * j)), t);
    }
    for (int64_t j = 1; j <= dz / m; ++j)
        if (((dz - m * j) / s) * Fxy_mg + j * Fxy_sg == target)
            return blocksOf(space.slab(3, static_cast<int>(dz - m * j)), space.slab(2, static_cast<int>(m * j)), t);
    return {};
}

// Mode 0 is forced, while the depth stays the settings'; the callers' counts either ignore the
// depth or set their own.
SpaceFillKey modeZeroKey(const Cuboid& space) {
    SpaceFillKey key = SpaceFillKey::fromSize(space.size());
    key.mode = 0;
    return key;
}

TBoxes deepLayout(const Cuboid& space, const T& t, uint8_t depth) {
    return toTBoxes(layoutAnchored(fillRequest(space, 0, depth), t), t.jt);
}

}  // namespace

// Counts are size over unit size per axis, with 0 for a zero unit side. A 120 × 80 × 100 block of
// 40 × 40 × 50 units gives n = (3, 2, 2).
TBox TBox::fromPlaced(const PlacedBlock& block, uint32_t jt) {
    const T& t = theTMaster.at(jt);
    const Xzy unit = t.sizes[block.orientation];
    const Xzy size = block.box.size();
    const Xzy n(unit.x ? size.x / unit.x : 0, unit.z ? size.z / unit.z : 0, unit.y ? size.y / unit.y : 0);
    return makeTBox(block.box, makeTPlacement(jt, block.orientation, n));
}

TBoxes toTBoxes(const std::vector<PlacedBlock>& blocks, uint32_t jt) {
    TBoxes out;
    out.reserve(blocks.size());
    for (const PlacedBlock& b : blocks) out.push_back(TBox::fromPlaced(b, jt));
    return out;
}

// Recipe types ignore the request's anchor, mode and depth. The depth is read as signed, so only 1
// and 2 get the split routines; 0, 3 and the rest go to the anchored layout.
TBoxes fillSpaceWithT(const SpaceFillReq& req, T& t) {
    const Cuboid space = req.box();
    if (t.usesRecipes()) return fillByRecipes(space, t.jt);
    switch (static_cast<int8_t>(req.depth)) {
        case 1: return fillDepth1(space, t);
        case 2: return fillDepth2(space, t);
        default: return toTBoxes(layoutAnchored(req, t), t.jt);
    }
}

TBoxes fillByRecipes(const Cuboid& space, uint32_t jt) {
    T& t = theTMaster.at(jt);
    const uint8_t pieces = t.piecesAt(space.size());
    if (pieces == 0) return {};
    // A one-piece space is one block, shrunk to the placement that the bottom box's carrying limit
    // allows, anchored at the space's low corner.
    if (pieces == 1) {
        // The recipes count columns only as high as the bottom box carries;
        // where that limit binds, the block follows it.
        TBox block = oneBlock(space, t);
        const TPlacement carried = bestPlacement(space.size(), jt);
        if (carried.count() < block.unitCount())
            block = makeTBox(Cuboid::fromCorners(space.lo(), Xzy::plus(space.lo(), carried.extent())), carried);
        return {block};
    }
    // The type's cut for this size gives the two parts; the low part's blocks come first.
    const auto [kind, cut] = t.cutAt(space.size());
    const auto [low, high] = space.splitAt(AxisCut(kind, cut));
    return concatTBoxes(fillByRecipes(low, jt), fillByRecipes(high, jt));
}

TBoxes fillDepth1(const Cuboid& space, const T& t) {
    const SpaceFillKey key = modeZeroKey(space);
    const int32_t c0 = t.countPlain(key);
    const int32_t c1 = t.gnDepth1(key);
    if (c0 == 0) return {};
    // Equal plain and depth-1 counts mean the plain grid is already best, so one block does.
    if (c0 == c1) return {oneBlock(space, t)};
    TBoxes split = depth1Split(space, t, c1);
    if (!split.empty()) return split;
    return deepLayout(space, t, 1);
}

TBoxes fillDepth2(const Cuboid& space, const T& t) {
    const SpaceFillKey key = modeZeroKey(space);
    const int32_t c0 = t.countPlain(key);
    if (c0 == 0) return {};
    const int32_t c1 = t.gnDepth1(key);
    const int32_t c2 = t.gnDepth2(key);
    // One block suffices when depth 2 gains nothing over the plain grid; when it gains nothing
    // over depth 1, the depth-1 fill is used.
    if (c2 == c0) return {oneBlock(space, t)};
    if (c1 == c2) return fillDepth1(space, t);
    if (!t.orientSet.isUpright()) {
        typeFillCounts counts(space.dx(), space.dz(), space.dy(), t.l, t.w, t.h);
        // A cut of 0 means none was found. On axis 1 the z-low slab of length cut and the z-high
        // rest are each filled at depth 1; otherwise the same is done along x, with the cut slab
        // listed first.
        const auto [axis, cut] = counts.findCut(c2);
        if (cut != 0) {
            TBoxes u, v;
            if (axis == 1) {
                u = fillDepth1(space.slab(3, space.dz() - cut), t);
                v = fillDepth1(space.slab(2, cut), t);
            } else {
                u = fillDepth1(space.slab(1, space.dx() - cut), t);
                v = fillDepth1(space.slab(0, cut), t);
            }
            TBoxes r = concatTBoxes(v, u);
            // The two halves are kept only if together they reach c2; otherwise the deep layout
            // follows.
            if (tboxUnitCount(r) >= c2) return r;
        }
    }
    return deepLayout(space, t, 2);
}

// Same as nlwhTBox but with the orientation given by o; the unit counts come from the group for
// the placed orientation.
TBox nlwhTBoxAt(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az, uint8_t o) {
    const PlacedBlock b = placeNlwhAt(nlwh, slot, y, t, ax, az, o);
    return makeTBox(b.box, makeTPlacement(t.jt, b.orientation, nlwh.countsIn(b.orientation)));
}

TBox nlwhTBox(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az) {
    const PlacedBlock b = placeNlwh(nlwh, slot, y, t, ax, az);
    return makeTBox(b.box, makeTPlacement(t.jt, b.orientation, nlwh.countsIn(b.orientation)));
}
