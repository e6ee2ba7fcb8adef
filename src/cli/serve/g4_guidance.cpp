// Anchor points of a layout and the placement vertices for one more carton.
#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <algorithm>

#include "cli/serve/g4_queries.h"
#include "core/time_budget.h"

namespace {

// A support surface: its height, its rectangles and the block under each
// (-1 for the floor).
struct SupportLevel {
    int16_t y = 0;
    std::vector<Rect4> rects;
    // Each entry is the block whose top forms the rectangle at the same position in rects, or -1
    // for the floor, so the two vectors always have the same length.
    std::vector<int32_t> support;
};

// The floor comes first, as the whole footprint of the space; each other level is made the first
// time a block's top reaches that height, so levels after the floor follow block order, not
// height.
std::vector<SupportLevel> supportLevels(const G4EditDoc& doc) {
    std::vector<SupportLevel> levels;
    levels.push_back(SupportLevel{doc.space.y0, {doc.space.footprint()}, {-1}});
    absl::flat_hash_map<int16_t, size_t> levelAt;  // the levels above the floor by height
    for (size_t k = 0; k < doc.blocks.size(); ++k) {
        const Cuboid& c = doc.blocks[k].spc;
        // A block whose top is at or above the space's ceiling leaves no room to stand on, so it
        // gives no surface.
        if (c.y1 >= doc.space.y1) continue;
        const auto [it, added] = levelAt.try_emplace(c.y1, levels.size());
        if (added) levels.push_back(SupportLevel{c.y1, {}, {}});
        SupportLevel& level = levels[it->second];
        level.rects.push_back(c.footprint());
        level.support.push_back(static_cast<int32_t>(k));
    }
    return levels;
}

// Edges are excluded, so a probe one unit off a vertex counts only when it falls in a rectangle's
// interior.
bool strictlyInside(const Rect4& r, int32_t px, int32_t pz) { return r.x0 < px && px < r.x1 && r.z0 < pz && pz < r.z1; }

// Rectangles in ascending z0, so that a point or rectangle is compared only
// with those whose z range can reach it.
class RectIndex {
public:
    // The index keeps a reference to rects, so that vector must outlive it; maxDz_ is the largest
    // z extent, which bounds how far below z a holding rectangle's z0 can start.
    explicit RectIndex(const std::vector<Rect4>& rects) : rects_(rects), order_(rects.size()) {
        for (size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<uint32_t>(k);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](uint32_t a, uint32_t b) { return rects_[a].z0 < rects_[b].z0; });
        for (const Rect4& r : rects_) maxDz_ = std::max(maxDz_, int32_t{r.z1} - r.z0);
    }
    // The first rectangle in list order that holds (x, z), edges included; -1 when none.
    int64_t firstHolding(int32_t x, int32_t z) const {
        int64_t best = -1;
        // With to = z + 1 every rectangle with z - maxDz_ <= z0 <= z is tried; keeping the
        // smallest index makes the answer independent of the z0 sort.
        forEachFrom(z - maxDz_, z + 1, [&](uint32_t k) {
            if (Xz(x, z).inRect(rects_[k]) && (best < 0 || k < best)) best = k;
            return false;
        });
        return best;
    }
    bool anyStrictlyHolding(int32_t x, int32_t z) const {
        // The bound is z, not z + 1, because a strict hold needs z0 < z.
        return forEachFrom(z - maxDz_, z, [&](uint32_t k) { return strictlyInside(rects_[k], x, z); });
    }
    bool anyOverlapping(const Rect4& r) const {
        // A rectangle overlapping r has z0 < r.z1 and z1 > r.z0, which puts its z0 above r.z0 -
        // maxDz_.
        return forEachFrom(int32_t{r.z0} - maxDz_, r.z1, [&](uint32_t k) { return rects_[k].overlaps(r); });
    }

private:
    // f(k) for the rectangles with from <= z0 < to, until f answers true.
    template <class F>
    bool forEachFrom(int32_t from, int32_t to, F f) const {
        auto p = std::lower_bound(order_.begin(), order_.end(), from,
                                  [&](uint32_t k, int32_t v) { return rects_[k].z0 < v; });
        for (; p != order_.end() && rects_[*p].z0 < to; ++p)
            if (f(*p)) return true;
        return false;
    }

    const std::vector<Rect4>& rects_;
    std::vector<uint32_t> order_;
    int32_t maxDz_ = 0;
};

// The rows of the new carton's grow toward its opening along each axis.
Xzy rowsOf(const G4EditDoc& trial, Idx b, Xz open) {
    // Each count is one plus what growLimit reports toward the opening's side; the y count always
    // grows upward.
    const int32_t rx = 1 + trial.growLimit(b, 0, open.x > 0 ? 1 : 0).rows;
    const int32_t rz = 1 + trial.growLimit(b, 1, open.z > 0 ? 1 : 0).rows;
    const int32_t ry = 1 + trial.growLimit(b, 2, 1).rows;
    return Xzy(rx, rz, ry);
}

}  // namespace

// The origin plus, for each block, three corners at its base and its start corner on top, with
// duplicates and points outside the space dropped; a block at x 0..600, z 0..400, y 0..350 offers
// (600,0,0), (0,400,0), (600,400,0) and (0,0,350).
std::vector<G4Anchor> extremePoints(const G4EditDoc& doc) {
    const int32_t X = doc.space.x1, Z = doc.space.z1, Y = doc.space.y1;
    std::vector<G4Anchor> points;
    absl::flat_hash_set<uint64_t> seen;
    auto offer = [&](int16_t x, int16_t z, int16_t y) {
        if (x < 0 || z < 0 || y < 0 || x > X || z > Z || y > Y) return;
        // Coordinates are range-checked to be non-negative int16 values, so each fits 16 bits and
        // the packed key is unique per point.
        const uint64_t key = uint64_t{static_cast<uint16_t>(x)} << 32 | uint64_t{static_cast<uint16_t>(z)} << 16 |
                             static_cast<uint16_t>(y);
        if (seen.insert(key).second) points.push_back(G4Anchor{x, z, y});
    };
    if (X >= 0 && Z >= 0 && Y >= 0) offer(0, 0, 0);
    for (const G4EditBlock& b : doc.blocks) {
        pollTimeBudget();
        const Cuboid& c = b.spc;
        offer(c.x1, c.z0, c.y0);
        offer(c.x0, c.z1, c.y0);
        offer(c.x1, c.z1, c.y0);
        offer(c.x0, c.z0, c.y1);
    }
    return points;
}

// For each support level, the grid of all surface and obstacle edges gives candidate vertices;
// four diagonal probes one unit away mark which quadrants are free surface, and only corners (one
// free quadrant) and straight edges (two adjacent ones) are tried as an add.
std::vector<G4Guidance> g4EditGuidance(const G4EditDoc& doc, Idx jt) {
    std::vector<G4Guidance> out;
    for (const SupportLevel& level : supportLevels(doc)) {
        const RectIndex surface(level.rects);
        std::vector<Rect4> obstacles;
        for (const G4EditBlock& b : doc.blocks) {
            pollTimeBudget();
            if (b.spc.y0 != level.y) continue;
            const Rect4 f = b.spc.footprint();
            // Only blocks standing at the level's height and over its surface block it; blocks
            // beside the surface do not matter.
            if (surface.anyOverlapping(f)) obstacles.push_back(f);
        }
        const RectIndex blocked(obstacles);
        std::vector<int16_t> xs, zs;
        for (const std::vector<Rect4>* list : {&level.rects, static_cast<const std::vector<Rect4>*>(&obstacles)}) {
            for (const Rect4& r : *list) {
                xs.push_back(r.x0);
                xs.push_back(r.x1);
                zs.push_back(r.z0);
                zs.push_back(r.z1);
            }
        }
        xs = sortedUnique(std::move(xs));
        zs = sortedUnique(std::move(zs));

        for (int16_t x : xs) {
            for (int16_t z : zs) {
                pollTimeBudget();
                const int64_t holder = surface.firstHolding(x, z);
                if (holder < 0) continue;
                // The support is taken from the first rectangle in level order that holds the
                // vertex, edges included.
                const int32_t support = level.support[static_cast<size_t>(holder)];

                // Quadrant order: 0 is (-x,-z), 1 (+x,-z), 2 (-x,+z), 3 (+x,+z).
                static constexpr int kProbe[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
                bool free[4];
                int nFree = 0;
                for (int q = 0; q < 4; ++q) {
                    const int32_t px = int32_t{x} + kProbe[q][0], pz = int32_t{z} + kProbe[q][1];
                    free[q] = surface.anyStrictlyHolding(px, pz) && !blocked.anyStrictlyHolding(px, pz);
                    nFree += free[q] ? 1 : 0;
                }

                G4Guidance g;
                g.pos = Xzy(x, z, level.y);
                g.support = support;
                if (nFree == 1) {
                    for (int q = 0; q < 4; ++q)
                        if (free[q]) g.open = Xz(kProbe[q][0], kProbe[q][1]);
                } else if (nFree == 2) {
                    g.edge = true;
                    // Both -z quadrants free: an edge running along x that opens toward -z; the x
                    // sign is set to +1.
                    if (free[0] && free[1]) {
                        g.open = Xz(1, -1);
                    } else if (free[2] && free[3]) {
                        g.open = Xz(1, 1);
                    } else if (free[0] && free[2]) {
                        // Both -x quadrants free: an edge along z, marked with edgeAxis 1, opening
                        // toward -x with z set to +1.
                        g.open = Xz(-1, 1);
                        g.edgeAxis = 1;
                    } else if (free[1] && free[3]) {
                        g.open = Xz(1, 1);
                        g.edgeAxis = 1;
                    } else {
                        continue;  // a diagonal pair
                    }
                } else {
                    // No, three or four free quadrants: the vertex is off the surface, inside it,
                    // or at an inner corner, and gives no guidance.
                    continue;
                }

                G4EditCmd add;
                add.kind = kG4Add;
                add.jt = jt;
                add.pos = g.pos;
                add.open = g.open;
                // -1 leaves the orientation to g4EditValidate; the one it chose is read back from
                // the added block.
                add.orient = -1;
                const G4EditResult trial = g4EditValidate(doc, add);
                // An error string counts as refused whatever status came with it.
                g.status = trial.error.empty() ? trial.status : kG4Refused;
                if (g.status != kG4Refused && trial.i_result != kNoIdx) {
                    const G4EditBlock& added = trial.doc.blocks[trial.i_result];
                    g.orient = added.orient;
                    g.spc = added.spc;
                    g.rows = rowsOf(trial.doc, trial.i_result, g.open);
                }
                // Refused vertices are still listed, with their status and without orientation,
                // box or rows.
                out.push_back(g);
            }
        }
    }
    return out;
}
