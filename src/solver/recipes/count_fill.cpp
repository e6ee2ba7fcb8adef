// Count-limited fill: the shortest part of a space that holds a quantity,
// filled and trimmed to exactly that quantity.
#include <algorithm>

#include "solver/recipes/single_type_fill.h"
#include "solver/recipes/box_type.h"

namespace {

// Side codes pair by axis (side / 2), so xor with 1 gives the opposite side on the same axis:
// trimming works from the sides opposite the anchor.
SideCodes flipped(const SideTriple& anchor) {
    SideCodes s{};
    for (size_t i = 0; i < 3; ++i) s[i] = static_cast<uint8_t>(static_cast<uint8_t>(anchor.sides[i]) ^ 1u);
    return s;
}

// Upper's bottom must sit exactly on lower's top with x and z ranges overlapping by a positive
// width; blocks touching only at an edge do not count.
bool restsOnBlock(const TBox& upper, const TBox& lower) {
    const Cuboid& a = upper.box;
    const Cuboid& b = lower.box;
    return a.y0 == b.y1 && a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1;
}

// Units of one slice across the side's axis.
int64_t sliceUnits(const TPlacement& p, int axis) {
    switch (axis) {
        case 0: return int64_t{p.nz} * p.ny;
        case 1: return int64_t{p.nx} * p.ny;
        default: return int64_t{p.nx} * p.nz;
    }
}

// Axis 0 is x, 1 is z and 2 is y, as side / 2 gives for sides 0-1, 2-3 and 4-5 in shrinkTo.
int16_t& countOn(TPlacement& p, int axis) { return axis == 0 ? p.nx : axis == 1 ? p.nz : p.ny; }

}  // namespace

// Counts t in the slab of the space at the anchor's first side, length long on its axis: recipe
// types by size alone, others by a sub-request placed at the slab.
int32_t countAtLength(const SpaceFillReq& req, T& t, int length) {
    const uint8_t side = static_cast<uint8_t>(req.anchor.sides[0]);
    const Cuboid part = req.box().slab(side, length);
    if (t.usesRecipes()) return t.count(part.size());
    SpaceFillReq sub = req;
    sub.lo = part.lo();
    sub.size = part.size();
    return t.countInSpace(sub.key());
}

TBoxes fillAndTrimT(const SpaceFillReq& req, TCount want) {
    T& t = theTMaster.at(want.first);
    TBoxes layout = fillSpaceWithT(req, t);
    if (want.second < tboxUnitCount(layout)) trimTBoxes(layout, want.second, flipped(req.anchor));
    return layout;
}

TBoxes fillCountWithT(const SpaceFillReq& req, TCount want) {
    T& t = theTMaster.at(want.first);
    const uint8_t side = static_cast<uint8_t>(req.anchor.sides[0]);
    const int axis = side / 2;
    const int extent = req.size.component(axis);
    // When even the full extent holds too few, the whole space is filled and nothing is trimmed.
    if (countAtLength(req, t, extent) < want.second) return fillAndTrimT(req, want);
    int length = extent;
    if (extent > 1) {
        // Finds the shortest length holding want.second, taking counts not to fall as length
        // grows; hi always holds enough and length 0 is never counted. Example: extent 10, want 7,
        // counts 6 at 5, 8 at 7, 7 at 6 end at length 6.
        int lo = 0, hi = extent;
        while (lo + 1 < hi) {
            const int mid = (lo + hi) / 2;
            if (countAtLength(req, t, mid) < want.second)
                lo = mid;
            else
                hi = mid;
        }
        length = hi;
    }
    SpaceFillReq part = req;
    const Cuboid box = req.box().slab(side, length);
    part.lo = box.lo();
    part.size = box.size();
    return fillAndTrimT(part, want);
}

// Selection sort: a later unused block replaces the candidate only if it precedes it, so ties keep
// input order; quadratic in the list's size.
void orderBySides(TBoxes& list, const SideCodes& sides) {
    std::vector<bool> used(list.size(), false);
    TBoxes out;
    out.reserve(list.size());
    for (size_t round = 0; round < list.size(); ++round) {
        size_t cand = list.size();
        for (size_t k = 0; k < list.size(); ++k) {
            if (used[k]) continue;
            if (cand == list.size())
                cand = k;
            else if (list[k].box.precedes(list[cand].box, sides))
                cand = k;
        }
        used[cand] = true;
        out.push_back(list[cand]);
    }
    list = std::move(out);
}

void TBox::shrinkTo(int64_t k, uint8_t side) {
    TBox& block = *this;
    // Keeps whole slices only, so the block may hold fewer than k and partialTBox adds the rest.
    // Example: nx 4, nz 2, ny 3 on axis 0 gives 6 per slice, so k 14 keeps 2 slices, 12 units.
    // Even sides keep the box's high end, odd sides the low end.
    if (k >= block.unitCount()) return;
    const int axis = side / 2;
    const Xzy unit = gTOrientedSize(block.placement);
    const int64_t per = sliceUnits(block.placement, axis);
    const int16_t keep = static_cast<int16_t>(per == 0 ? 0 : k / per);
    countOn(block.placement, axis) = keep;
    const int16_t len = static_cast<int16_t>(keep * unit.component(axis));
    Cuboid& b = block.box;
    switch (side) {
        case 0: b.x0 = static_cast<int16_t>(b.x1 - len); break;
        case 1: b.x1 = static_cast<int16_t>(b.x0 + len); break;
        case 2: b.z0 = static_cast<int16_t>(b.z1 - len); break;
        case 3: b.z1 = static_cast<int16_t>(b.z0 + len); break;
        case 4: b.y0 = static_cast<int16_t>(b.y1 - len); break;
        default: b.y1 = static_cast<int16_t>(b.y0 + len); break;
    }
}

// A one-unit-thick copy just outside the face on side, with count 1 on that axis; after shrinkTo
// on the same side it lies against the kept slices.
TBox TBox::nextSlab(uint8_t side) const {
    const TBox& block = *this;
    TBox s = block;
    const int axis = side / 2;
    const int16_t u = gTOrientedSize(block.placement).component(axis);
    Cuboid& b = s.box;
    switch (side) {
        case 0: b.x1 = b.x0; b.x0 = static_cast<int16_t>(b.x0 - u); break;
        case 1: b.x0 = b.x1; b.x1 = static_cast<int16_t>(b.x1 + u); break;
        case 2: b.z1 = b.z0; b.z0 = static_cast<int16_t>(b.z0 - u); break;
        case 3: b.z0 = b.z1; b.z1 = static_cast<int16_t>(b.z1 + u); break;
        case 4: b.y1 = b.y0; b.y0 = static_cast<int16_t>(b.y0 - u); break;
        default: b.y0 = b.y1; b.y1 = static_cast<int16_t>(b.y1 + u); break;
    }
    countOn(s.placement, axis) = 1;
    return s;
}

// Up to three blocks make k units: whole slices along sides[0], one slice beside them cut to whole
// rows along sides[1], one row beside that cut along sides[2]; blocks left empty are dropped.
// Example: 4 x 2 x 3, k 14, sides on x, z, y: 12, then 0, then 2.
TBoxes partialTBox(const TBox& block, int64_t k, const SideCodes& sides) {
    TBox r = block;
    r.shrinkTo(k, sides[0]);
    const int64_t d = r.unitCount();
    if (d == k) return {r};
    TBox s = r.nextSlab(sides[0]);
    s.shrinkTo(k - d, sides[1]);
    const int64_t e = s.unitCount();
    if (d + e == k) return d == 0 ? TBoxes{s} : TBoxes{r, s};
    TBox u = s.nextSlab(sides[1]);
    u.shrinkTo(k - d - e, sides[2]);
    TBoxes out;
    if (d > 0) out.push_back(r);
    if (e > 0) out.push_back(s);
    out.push_back(u);
    return out;
}

// Removes blocks from the end of the ordered list, preferring the last one no block rests on,
// until at most n remain; a removal that falls below n appends a part of the removed block holding
// the shortfall. Example: n 10, blocks of 6 and 8: the 8 goes and a 4-unit part of it returns.
void trimTBoxes(TBoxes& list, int64_t n, const SideCodes& sides) {
    orderBySides(list, sides);
    int64_t sum = tboxUnitCount(list);
    while (sum > n && !list.empty()) {
        size_t i = list.size() - 1;
        // The last block that carries nothing; when every block carries
        // another, the last block goes.
        for (size_t k = list.size(); k-- > 0;) {
            bool carries = false;
            for (const TBox& other : list)
                if (&other != &list[k] && restsOnBlock(other, list[k])) {
                    carries = true;
                    break;
                }
            if (!carries) {
                i = k;
                break;
            }
        }
        const TBox removed = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        sum -= removed.unitCount();
        if (sum >= n) continue;
        appendTBoxes(list, partialTBox(removed, n - sum, sides));
        return;
    }
}
