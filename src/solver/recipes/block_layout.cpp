/*
 * Builds the block layouts of one box type in a request's space. layoutByDepth sends depth 1 to
 * layoutDepth1, which weighs a single block against the best two-block split of each axis. Every
 * other depth goes to layoutDeep, which weighs the one-shallower layout against recursive splits
 * whose parts go back through layoutByDepth one depth lower, until they reach depth 1. A candidate
 * is only built when its count equals the count the matching T search reports, and keepBetter
 * keeps the one with the smallest extent along the request's priority axes. layoutAnchored shifts
 * the winner against the anchor, and the placeNlwh and placeOneBox helpers put one block in a
 * floor slot.
 */
#include "solver/recipes/block_layout.h"

#include "core/time_budget.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/type_fill_counts.h"

namespace {

// Side s lies on axis s / 2: sides 0 and 1 give x, 2 and 3 give z, 4 and 5 give y, and the even
// side of each pair is the low one.
int axisOfSide(int8_t side) { return side / 2; }

// Lexicographic over the priority axes: the first axis on which the extents differ decides. Equal
// extents are not less, so keepBetter keeps the earlier candidate on a tie. Example: with axes {2,
// 0, 1}, a (500, 400, 300) against b (600, 400, 300), read as x, z, y: y is equal and x 500 < 600,
// so a is less.
bool extentLess(Xzy a, Xzy b, const std::array<int8_t, 3>& axes) {
    for (int8_t axis : axes) {
        const int16_t va = a.component(axis), vb = b.component(axis);
        if (va != vb) return va < vb;
    }
    return false;
}

// Per axis: whether the anchor names the axis by its low side.
std::array<bool, 3> lowAnchored(const SideTriple& anchor) {
    // Odd (high) sides and values outside 0 to 5 leave their axis false, so placeOneBlock and
    // layoutAnchored push such axes to the high face.
    std::array<bool, 3> low{};
    for (int8_t side : anchor.sides)
        if (side >= 0 && side <= 5 && (side & 1) == 0) low[static_cast<size_t>(side / 2)] = true;
    return low;
}

// Every other field is copied, including the anchor and mode, so sub-layouts keep the same
// priority axes and anchoring. The depth is truncated to 8 bits.
SpaceFillReq subRequest(const SpaceFillReq& req, Xzy lo, Xzy size, int depth) {
    SpaceFillReq r = req;
    r.lo = lo;
    r.size = size;
    r.depth = static_cast<uint8_t>(depth);
    return r;
}

// The depth byte is read as signed, so a stored value above 127 counts as negative and falls
// through to layoutDeep.
int depthOf(const SpaceFillReq& req) { return static_cast<int8_t>(req.depth); }

}  // namespace

BlockLayout::BlockLayout(const SpaceFillReq& req) {
    // The priority order follows the anchor's side order: axes[i] is the axis of the anchor's i-th
    // side.
    for (size_t i = 0; i < 3; ++i) axes[i] = static_cast<int8_t>(axisOfSide(req.anchor.sides[i]));
}

Cuboid BlockLayout::bounds() const {
    if (blocks.empty()) return Cuboid();
    Cuboid u = blocks.front().box;
    for (const PlacedBlock& b : blocks) u.grow(b.box);
    return u;
}

void BlockLayout::keepBetter(const BlockLayout& candidate) {
    if (!filled || extentLess(candidate.extent, extent, axes)) {
        // The candidate's axes are discarded. Layouts from ofTwo carry zero axes, and restoring
        // keep preserves this layout's priority order for later comparisons.
        const std::array<int8_t, 3> keep = axes;
        *this = candidate;
        axes = keep;
        filled = true;
    }
}

// The result's axes stay zero. It is meant for keepBetter, which keeps the receiver's axes.
BlockLayout BlockLayout::ofTwo(const PlacedBlock& first, const PlacedBlock& second) {
    BlockLayout l;
    l.blocks = {first, second};
    l.extent = l.bounds().size();
    l.filled = true;
    return l;
}

void BlockLayout::append(const BlockLayout& other) {
    blocks.insert(blocks.end(), other.blocks.begin(), other.blocks.end());
    extent = bounds().size();
}

// The largest count decides first; the priority axes only break ties between orientations that
// reach it.
PlacedBlock placeOneBlock(const SpaceFillReq& req, const T& t) {
    // The space is passed as x, z, y and the box as l, w, h. best is the largest count over the
    // allowed orientations.
    typeFillCounts counts(req.size.x, req.size.z, req.size.y, t.l, t.w, t.h);
    const int32_t best = counts.bestFor(t.orientSet);
    std::array<int8_t, 3> axes{};
    for (size_t i = 0; i < 3; ++i) axes[i] = static_cast<int8_t>(axisOfSide(req.anchor.sides[i]));
    bool taken = false;
    PlacedBlock block;
    Xzy extent;
    // The block extent is the oriented size times the per-axis counts; for example, size 300 x 200
    // x 100 with counts 3, 5, 2 gives 900 x 1000 x 200. Among the orientations reaching best, the
    // smallest extent along the priority axes wins, and the first one wins a tie.
    for (uint8_t o : t.orientSet.list()) {
        if (counts.countIn(o) != best) continue;
        const Xzy e = Xzy::mul(t.sizes[o], counts.countsPerAxis(o));
        if (!taken || extentLess(e, extent, axes)) {
            taken = true;
            extent = e;
            block.orientation = o;
        }
    }
    const std::array<bool, 3> low = lowAnchored(req.anchor);
    // Slack is kept only on axes that are not low-anchored, which pushes the block to their high
    // face. Example: lo.x 0, size 1000, extent 900 gives lo.x 100, so the block spans 100 to 1000.
    Xzy slack = Xzy::minus(req.size, extent);
    for (int a = 0; a < 3; ++a)
        if (low[static_cast<size_t>(a)]) slack.component(a) = 0;
    const Xzy lo = Xzy::plus(req.lo, slack);
    block.box = Cuboid::fromCorners(lo, Xzy::plus(lo, extent));
    return block;
}

BlockLayout layoutSplit(const SpaceFillReq& req, int axis, const T& t) {
    BlockLayout layout(req);
    // Only splits whose count equals the axis's best split count become candidates.
    const int32_t target = t.splitCount(req.key(), axis);
    const Cuboid space = req.box();
    const int extent = req.size.component(axis);
    const uint8_t lowSide = static_cast<uint8_t>(2 * axis), highSide = static_cast<uint8_t>(2 * axis + 1);
    // Splits along y in mode 0 keep the boxes above a layer on that layer's footprint, so both
    // slabs are cut from the footprint the visit reports.
    const bool layers = axis == 2 && req.mode == 0;
    t.forEachSplit(req.key(), axis, [&](uint8_t q, int k, uint8_t r, int32_t c, Xzy footprint) {
        if (c != target) return false;
        // The first slab is k boxes of orientation q thick at the low face, and the second takes
        // the rest at the high face. Example: extent 1000, oriented size 300, k = 2 gives a 600
        // slab low and a 400 slab high.
        const int thick = k * t.sizes[q].component(axis);
        Cuboid base = space;
        if (layers) base.setFloorSize(footprint.x, footprint.z);
        PlacedBlock first{base.slab(lowSide, thick), q};
        // Trimming keeps each slab a whole multiple of its oriented size, so it holds whole boxes
        // only.
        first.box.trimToMultiple(t.sizes[q]);
        PlacedBlock second{base.slab(highSide, extent - thick), r};
        second.box.trimToMultiple(t.sizes[r]);
        layout.keepBetter(BlockLayout::ofTwo(first, second));
        // Returning false keeps the enumeration going, so every matching split is compared.
        return false;
    });
    // filled stays false when no split matched; callers check it before keepBetter.
    return layout;
}

BlockLayout layoutDepth1(const SpaceFillReq& req, const T& t) {
    // c is the depth-1 count. The single block is offered only when the best plain grid already
    // reaches it.
    const int32_t c = t.gnDepth1(req.key());
    typeFillCounts counts(req.size.x, req.size.z, req.size.y, t.l, t.w, t.h);
    const int32_t b = counts.bestFor(t.orientSet);
    BlockLayout layout(req);
    if (c == b) {
        BlockLayout one(req);
        one.blocks = {placeOneBlock(req, t)};
        one.extent = one.bounds().size();
        one.filled = true;
        // The single block is offered first, so a split of equal extent does not replace it.
        layout.keepBetter(one);
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Upright-only types get no y split. y is the last axis, so the break skips only that
        // axis.
        if (axis == 2 && t.gUprightOnly()) break;
        if (c == t.splitCount(req.key(), axis)) {
            const BlockLayout split = layoutSplit(req, axis, t);
            if (split.filled) layout.keepBetter(split);
        }
    }
    return layout;
}

BlockLayout layoutRecursiveSplit(const SpaceFillReq& req, int axis, const T& t) {
    BlockLayout layout(req);
    const int32_t target = t.recursiveSplitCount(req.key(), axis);
    // The parts are laid out one depth lower than this request.
    const int depth = depthOf(req) - 1;
    const bool layers = axis == 2 && req.mode == 0;
    const int extent = req.size.component(axis);
    t.forEachRecursiveSplit(req.key(), axis, [&](uint8_t d, int at, int32_t c, Xzy footprint) {
        if (c != target) return false;
        BlockLayout candidate(req);
        if (!layers) {
            // The space is cut at offset at along the axis, and each part is laid out by
            // layoutByDepth. Example: lo 0, extent 1000, at 400 gives a low part 0 to 400 and a
            // high part 400 to 1000.
            Xzy lowSize = req.size, highSize = req.size, highLo = req.lo;
            lowSize.component(axis) = static_cast<int16_t>(at);
            highSize.component(axis) = static_cast<int16_t>(extent - at);
            highLo.component(axis) = static_cast<int16_t>(req.lo.component(axis) + at);
            candidate = layoutByDepth(subRequest(req, req.lo, lowSize, depth), t);
            candidate.append(layoutByDepth(subRequest(req, highLo, highSize, depth), t));
        } else {
            (void)d;
            // The bottom layer is a single block of height at on the footprint, starting at lo.
            // The part above keeps that footprint and takes the remaining height.
            const Xzy bottomSize(footprint.x, footprint.z, at);
            const Xzy upperLo(req.lo.x, req.lo.z, req.lo.y + at);
            const Xzy upperSize(footprint.x, footprint.z, req.size.y - at);
            // placeOneBlock reads no depth, so the depth passed here has no effect.
            candidate.blocks = {placeOneBlock(subRequest(req, req.lo, bottomSize, depthOf(req)), t)};
            candidate.append(layoutByDepth(subRequest(req, upperLo, upperSize, depth), t));
        }
        // Recomputed because the layer branch starts from a layout with no extent. filled is set
        // even when the parts are empty.
        candidate.extent = candidate.bounds().size();
        candidate.filled = true;
        layout.keepBetter(candidate);
        return false;
    });
    return layout;
}

BlockLayout layoutDeep(const SpaceFillReq& req, const T& t) {
    BlockLayout layout(req);
    const int32_t b = t.countInSpace(req.key());
    // A zero count means no box fits, so the result is an empty, unfilled layout.
    if (b == 0) return layout;
    // When one depth lower already reaches b, that layout is offered first and so wins ties. It is
    // marked filled so keepBetter takes it even if its own search left it unfilled.
    if (b == t.countOneShallower(req.key())) {
        BlockLayout shallower = layoutByDepth(subRequest(req, req.lo, req.size, depthOf(req) - 1), t);
        shallower.filled = true;
        layout.keepBetter(shallower);
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == 2 && t.gUprightOnly()) break;
        // The budget is checked once per axis, before the recursive enumeration of that axis.
        checkTimeBudget();
        if (b == t.recursiveSplitCount(req.key(), axis)) {
            const BlockLayout split = layoutRecursiveSplit(req, axis, t);
            if (split.filled) layout.keepBetter(split);
        }
    }
    return layout;
}

BlockLayout layoutByDepth(const SpaceFillReq& req, const T& t) {
    return depthOf(req) == 1 ? layoutDepth1(req, t) : layoutDeep(req, t);
}

std::vector<PlacedBlock> layoutAnchored(const SpaceFillReq& req, const T& t) {
    if (depthOf(req) == 0) {
        if (t.bestGridCount(req.size) == 0) return {};
        return {placeOneBlock(req, t)};
    }
    BlockLayout layout = layoutByDepth(req, t);
    if (layout.blocks.empty()) return {};
    // Move the whole layout so that it ends at the high face of every axis
    // the anchor does not name by its low side. Measured from the union's own
    // high corner, so blocks already pushed inside their parts never leave
    // the space.
    const std::array<bool, 3> low = lowAnchored(req.anchor);
    const Cuboid u = layout.bounds();
    const Xzy hi = Xzy::plus(req.lo, req.size);
    Xzy shift;
    for (int a = 0; a < 3; ++a)
        if (!low[static_cast<size_t>(a)]) shift.component(a) = static_cast<int16_t>(hi.component(a) - u.hiOn(a));
    for (PlacedBlock& b : layout.blocks) b.box.shift(shift);
    return layout.blocks;
}

namespace {

// ax and az are side numbers: 0 is the low x side and 2 the low z side, and any other value puts
// the block against the slot's high edge. y is the base, and the block rises by its oriented
// height.
PlacedBlock placeCountsAt(Xzy counts, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az, uint8_t o) {
    const Xzy e = Xzy::mul(counts, t.sizes[o]);
    const int x0 = ax == 0 ? slot.x0 : slot.x1 - e.x;
    const int z0 = az == 2 ? slot.z0 : slot.z1 - e.z;
    return PlacedBlock{Cuboid(x0, z0, y, x0 + e.x, z0 + e.z, y + e.y), o};
}

// Picks the first allowed orientation whose block floor fits inside the slot; the height is not
// tested. When none fits, the first allowed orientation is used, or 0 for an empty set.
uint8_t firstFitting(Nlwh nlwh, const Rect4& slot, const T& t) {
    for (uint8_t o : t.orientSet.list()) {
        const Xzy e = Xzy::mul(nlwh.countsIn(o), t.sizes[o]);
        if (e.x <= slot.dx() && e.z <= slot.dz()) return o;
    }
    const auto& list = t.orientSet.list();
    return list.empty() ? 0 : list.front();
}

}  // namespace

PlacedBlock placeNlwhAt(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az, uint8_t o) {
    return placeCountsAt(nlwh.countsIn(o), slot, y, t, ax, az, o);
}

PlacedBlock placeNlwh(Nlwh nlwh, const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az) {
    return placeNlwhAt(nlwh, slot, y, t, ax, az, firstFitting(nlwh, slot, t));
}

PlacedBlock placeOneBoxAt(const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az, uint8_t o) {
    // Counts of 1 on every axis make the block a single box.
    return placeCountsAt(Xzy(1, 1, 1), slot, y, t, ax, az, o);
}

PlacedBlock placeOneBox(const Rect4& slot, int16_t y, const T& t, uint8_t ax, uint8_t az) {
    return placeOneBoxAt(slot, y, t, ax, az, firstFitting(Nlwh(1, 1, 1), slot, t));
}
