/*
 * Computes, for a container load, the loss volumes and the free floor rectangles shown as loss
 * marks, both on grids whose lines are the sorted distinct edges of container zones and of boxes
 * or footprints. lossTotals cuts its own grid from the spec and the unit boxes, merges the y
 * extents of the boxes over each cell and splits the cell's usable height into occupied,
 * horizontal and vertical parts. The four mark modes each build a FreeGrid from
 * FloorGapModel::cutLines, so a cell is free or blocked as a whole. They differ only in how they
 * pick rectangles of free cells: all maximal ones, greedy largest-first, or row or column strips.
 */
#include "drawing/space_loss.h"

#include <algorithm>
#include <set>

namespace {

// Sorts ascending and drops repeats, so consecutive entries always bound a cell of positive size.
void sortUnique(std::vector<int16_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// A y range of one box over one floor cell, already clipped to 0..u of that cell's height limit; s
// < e holds for every stored interval.
struct Interval {
    int32_t s;
    int32_t e;
};

// The free-cell grid of a floor model: cell (i, j) spans xs[i]..xs[i + 1]
// and zs[j]..zs[j + 1]. A 2-D prefix count of blocked cells answers "is every
// cell of this block of cells free" in constant time.
struct FreeGrid {
    std::vector<int16_t> xs;
    std::vector<int16_t> zs;
    size_t nx = 0;  // cells along x
    size_t nz = 0;  // cells along z
    std::vector<uint8_t> free;       // nx * nz, index i * nz + j
    // blocked[(i+1)(nz+1)+(j+1)] counts blocked cells with x index ≤ i and z index ≤ j; row 0 and
    // column 0 stay zero, so the sums need no bounds checks.
    std::vector<int32_t> blocked;    // (nx + 1) * (nz + 1) prefix counts

    explicit FreeGrid(const FloorGapModel& m) {
        auto cuts = m.cutLines();
        xs = std::move(cuts.first);
        zs = std::move(cuts.second);
        // Fewer than two cuts on an axis leaves no cells there, and every loop over the grid then
        // does nothing.
        nx = xs.size() >= 2 ? xs.size() - 1 : 0;
        nz = zs.size() >= 2 ? zs.size() - 1 : 0;
        free.assign(nx * nz, 0);
        for (size_t i = 0; i < nx; ++i)
            for (size_t j = 0; j < nz; ++j) free[i * nz + j] = cellFree(m, cell(i, j)) ? 1 : 0;
        blocked.assign((nx + 1) * (nz + 1), 0);
        for (size_t i = 0; i < nx; ++i)
            for (size_t j = 0; j < nz; ++j)
                blocked[(i + 1) * (nz + 1) + j + 1] = blocked[i * (nz + 1) + j + 1] +
                                                      blocked[(i + 1) * (nz + 1) + j] -
                                                      blocked[i * (nz + 1) + j] + (free[i * nz + j] ? 0 : 1);
    }

    Rect4 cell(size_t i, size_t j) const { return Rect4(xs[i], zs[j], xs[i + 1], zs[j + 1]); }
    bool isFree(size_t i, size_t j) const { return free[i * nz + j] != 0; }
    // Cells i0..i1-1 by j0..j1-1 are all free.
    bool allFree(size_t i0, size_t j0, size_t i1, size_t j1) const {
        // Inclusion–exclusion on the prefix counts: cells 1..2 by 0..0 (i0 = 1, j0 = 0, i1 = 3, j1
        // = 1) give P(3,1) − P(1,1) − P(3,0) + P(1,0), the last two being zero.
        const int32_t n = blocked[i1 * (nz + 1) + j1] - blocked[i0 * (nz + 1) + j1] - blocked[i1 * (nz + 1) + j0] +
                          blocked[i0 * (nz + 1) + j0];
        return n == 0;
    }

    // A cell is blocked if it sticks out of the bounds or shares positive area with any occupied
    // rectangle or footprint; merely touching an edge keeps it free.
    static bool cellFree(const FloorGapModel& m, const Rect4& c) {
        if (!c.within(m.region.bounds)) return false;
        for (const Rect4& o : m.region.occupied)
            if (c.overlaps(o)) return false;
        for (const auto& [id, f] : m.footprints)
            if (c.overlaps(f)) return false;
        return true;
    }
};

bool strictlyInside(int16_t x, int16_t z, const Rect4& r) { return r.x0 < x && x < r.x1 && r.z0 < z && z < r.z1; }

// Edges count as free here: a point on the boundary of an obstacle or of the bounds passes; only a
// point outside the bounds or strictly inside an obstacle fails.
bool pointFree(const FloorGapModel& m, int16_t x, int16_t z) {
    const Rect4& b = m.region.bounds;
    if (x < b.x0 || x > b.x1 || z < b.z0 || z > b.z1) return false;
    for (const Rect4& o : m.region.occupied)
        if (strictlyInside(x, z, o)) return false;
    for (const auto& [id, f] : m.footprints)
        if (strictlyInside(x, z, f)) return false;
    return true;
}

bool wideEnough(const Rect4& r, int16_t xGap, int16_t zGap) {
    return int32_t{r.x1} - r.x0 >= xGap && int32_t{r.z1} - r.z0 >= zGap;
}

bool rectLess(const Rect4& a, const Rect4& b) {
    return std::tie(a.x0, a.z0, a.x1, a.z1) < std::tie(b.x0, b.z0, b.x1, b.z1);
}

// Runs of free cells along one axis per band of the other, merged across
// bands when their extents are equal. byRows: bands along z, runs along x.
std::vector<Rect4> stripMarks(const FloorGapModel& model, int16_t xGap, int16_t zGap, bool byRows) {
    const FreeGrid g(model);
    const size_t nBands = byRows ? g.nz : g.nx;
    const size_t nRun = byRows ? g.nx : g.nz;
    const std::vector<int16_t>& runCuts = byRows ? g.xs : g.zs;
    const int16_t runGap = byRows ? xGap : zGap;
    const int16_t bandGap = byRows ? zGap : xGap;
    auto freeAt = [&](size_t band, size_t k) { return byRows ? g.isFree(k, band) : g.isFree(band, k); };

    struct Strip {
        int16_t lo, hi;            // along the run axis
        int16_t bandLo, bandHi;    // along the band axis
        bool merged = false;
    };
    std::vector<std::vector<Strip>> bands(nBands);
    const std::vector<int16_t>& bandCuts = byRows ? g.zs : g.xs;
    // e stops at the first blocked cell or at nRun, so runCuts[e] is a valid index (the cut list
    // has nRun + 1 entries) and each stored run is a maximal stretch of free cells.
    for (size_t b = 0; b < nBands; ++b) {
        size_t k = 0;
        while (k < nRun) {
            if (!freeAt(b, k)) {
                ++k;
                continue;
            }
            size_t e = k;
            while (e < nRun && freeAt(b, e)) ++e;
            // Runs shorter than the run-axis gap are dropped before merging, so they never join a
            // strip.
            if (int32_t{runCuts[e]} - runCuts[k] >= runGap)
                bands[b].push_back(Strip{runCuts[k], runCuts[e], bandCuts[b], bandCuts[b + 1]});
            k = e;
        }
    }
    // A strip absorbs the strip with the same run extent in each following band and stops at the
    // first band without one; x 0..500 in bands z 0..100 and 100..300 becomes one strip z 0..300.
    // Absorbed strips are only flagged, which leaves the vectors and the reference s unchanged
    // during the loop.
    for (size_t b = 0; b < nBands; ++b) {
        for (Strip& s : bands[b]) {
            if (s.merged) continue;
            for (size_t n = b + 1; n < nBands; ++n) {
                Strip* match = nullptr;
                for (Strip& t : bands[n])
                    if (!t.merged && t.lo == s.lo && t.hi == s.hi) {
                        match = &t;
                        break;
                    }
                if (match == nullptr) break;
                s.bandHi = match->bandHi;
                match->merged = true;
            }
        }
    }
    std::vector<Rect4> out;
    for (const auto& band : bands)
        for (const Strip& s : band) {
            // The band-axis gap is checked only after merging, so thin bands that merge into a
            // deep enough strip still give a mark.
            if (s.merged || int32_t{s.bandHi} - s.bandLo < bandGap) continue;
            out.push_back(byRows ? Rect4(s.lo, s.bandLo, s.hi, s.bandHi) : Rect4(s.bandLo, s.lo, s.bandHi, s.hi));
        }
    return out;
}

}  // namespace

// ---- Loss totals -------------------------------------------------------------

SpaceLoss SpaceModel::lossTotals() const {
    // The grid is cut at the inner box edges, at the corner and door zone lines lying strictly
    // inside the inner box, and at every unit box edge, so in plan each cell lies wholly inside or
    // wholly outside every box.
    const Cuboid& inner = spec.innerBox;
    std::vector<int16_t> xs{inner.x0, inner.x1};
    std::vector<int16_t> zs{inner.z0, inner.z1};
    const int16_t xZone[4] = {spec.dxCorner, static_cast<int16_t>(spec.lx - spec.dxCorner), spec.dxDoor,
                              static_cast<int16_t>(spec.lx - spec.dxDoor)};
    for (int16_t x : xZone)
        if (inner.x0 < x && x < inner.x1) xs.push_back(x);
    for (int16_t z : {spec.dzCorner, static_cast<int16_t>(spec.lz - spec.dzDoor)})
        if (inner.z0 < z && z < inner.z1) zs.push_back(z);
    std::vector<Cuboid> all;
    for (const auto& [id, list] : boxes)
        for (const SpaceUnitBox& b : list) {
            all.push_back(b.box);
            xs.push_back(b.box.x0);
            xs.push_back(b.box.x1);
            zs.push_back(b.box.z0);
            zs.push_back(b.box.z1);
        }
    sortUnique(xs);
    sortUnique(zs);
    SpaceLoss loss;
    if (xs.size() < 2 || zs.size() < 2) return loss;

    // Boxes overlapping the current x slab are gathered once per slab, so the z loop tests only
    // those.
    std::vector<const Cuboid*> column;
    std::vector<Interval> intervals;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        column.clear();
        for (const Cuboid& c : all)
            if (c.x0 < xs[i + 1] && xs[i] < c.x1) column.push_back(&c);
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            const Rect4 cell(xs[i], zs[j], xs[i + 1], zs[j + 1]);
            if (!spec.insideDoorOutline(cell)) continue;
            const int64_t a = cell.area();
            const int32_t u = spec.sideValueAt(cell);
            // Cells outside the door outline or without a positive height limit add to no total,
            // which keeps usable = occupied + horizontal + vertical.
            if (u <= 0) continue;
            loss.usableVolume += a * u;
            intervals.clear();
            for (const Cuboid* c : column) {
                if (!(c->z0 < cell.z1 && cell.z0 < c->z1)) continue;
                // Clipping to 0..u means cargo above the height limit neither occupies volume nor
                // counts as loss.
                const int32_t s = std::max<int32_t>(c->y0, 0);
                const int32_t e = std::min<int32_t>(c->y1, u);
                if (s < e) intervals.push_back(Interval{s, e});
            }
            std::sort(intervals.begin(), intervals.end(),
                      [](const Interval& p, const Interval& q) { return p.s != q.s ? p.s < q.s : p.e < q.e; });
            // Merging is done in place; a start equal to the previous end also merges, so boxes
            // touching in y leave no gap.
            size_t merged = 0;
            for (const Interval& iv : intervals) {
                if (merged > 0 && iv.s <= intervals[merged - 1].e)
                    intervals[merged - 1].e = std::max(intervals[merged - 1].e, iv.e);
                else
                    intervals[merged++] = iv;
            }
            intervals.resize(merged);
            int32_t v = 0;
            // From the floor up, the gap below the first interval is horizontal loss and gaps
            // between later ones vertical. With u = 2400 and boxes at y 100..1100 and 1100..2000,
            // the merged 100..2000 gives horizontal 100·a, occupied 1900·a and vertical 400·a,
            // summing to 2400·a.
            for (size_t k = 0; k < intervals.size(); ++k) {
                const Interval& iv = intervals[k];
                if (iv.s > v) (k == 0 ? loss.horizontalLoss : loss.verticalLoss) += int64_t{iv.s - v} * a;
                loss.occupiedVolume += int64_t{iv.e - iv.s} * a;
                v = iv.e;
            }
            // A cell with no box loses its whole height horizontally; otherwise the space from the
            // top interval up to u is vertical loss.
            if (intervals.empty())
                loss.horizontalLoss += int64_t{u} * a;
            else if (v < u)
                loss.verticalLoss += int64_t{u - v} * a;
        }
    }
    return loss;
}

// ---- Loss marks ----------------------------------------------------------------

std::pair<std::vector<int16_t>, std::vector<int16_t>> FloorGapModel::cutLines() const {
    // Footprint edges are taken as they are, so a footprint past the floor adds cuts outside 0..W
    // or 0..L; FreeGrid marks such cells blocked because they are not within the bounds.
    const int16_t w = width();
    const int16_t l = length();
    std::vector<int16_t> xs{0, doorOffset, static_cast<int16_t>(w - doorOffset), w};
    std::vector<int16_t> zs{0, static_cast<int16_t>(l - doorDepth), l};
    for (const auto& [id, f] : footprints) {
        xs.push_back(f.x0);
        xs.push_back(f.x1);
        zs.push_back(f.z0);
        zs.push_back(f.z1);
    }
    sortUnique(xs);
    sortUnique(zs);
    return {std::move(xs), std::move(zs)};
}

std::vector<Rect4> lossMarksMaximal(const FloorGapModel& model, int16_t xGap, int16_t zGap) {
    const FreeGrid g(model);
    const Rect4& bounds = model.region.bounds;
    std::vector<Rect4> set;
    // Keeps no rectangle inside another: one lying within a held rectangle (equal included) is
    // dropped, and held ones lying within the new one are removed first, so duplicates never
    // enter.
    auto offer = [&](const Rect4& r) {
        for (const Rect4& s : set)
            if (r.within(s)) return;
        std::erase_if(set, [&](const Rect4& s) { return s.within(r); });
        set.push_back(r);
    };
    // A rectangle on cut lines overlaps no footprint and no blocked rectangle
    // exactly when every grid cell in it is free; a free rectangle that can
    // grow by one more column or band lies inside a larger free one, so only
    // those that cannot are offered (the set would drop the others anyway).
    for (size_t i = 0; i < g.nz; ++i) {
        // Each candidate has its lower corner at (xs[d], zs[i]); pointFree skips corners outside
        // the bounds or strictly inside an obstacle, whose first cell would be blocked anyway.
        for (size_t d = 0; d < g.nx; ++d) {
            if (!pointFree(model, g.xs[d], g.zs[i])) continue;
            size_t reach = g.nx;  // columns d..reach-1 stay free for every band so far
            for (size_t j = i + 1; j <= g.nz; ++j) {
                size_t e = d;
                while (e < reach && g.isFree(e, j - 1)) ++e;
                reach = e;
                if (reach == d) break;
                // Narrower ones over the same bands lie inside this one.
                const Rect4 r(g.xs[d], g.zs[i], g.xs[reach], g.zs[j]);
                // Failing a gap skips only this depth; a deeper rectangle over the same or fewer
                // columns may still pass the zGap test.
                if (!r.within(bounds) || !wideEnough(r, xGap, zGap)) continue;
                // It grows along z over the same columns: not maximal.
                if (j < g.nz && g.allFree(d, j, reach, j + 1)) continue;
                offer(r);
            }
        }
    }
    // The sort gives the output an order that does not depend on the order of offers.
    std::sort(set.begin(), set.end(), rectLess);
    return set;
}

std::vector<Rect4> lossMarksLargestFirst(const FloorGapModel& model, int16_t xGap, int16_t zGap) {
    FreeGrid g(model);
    // flags is a working copy: each chosen rectangle's cells are cleared here so later rounds
    // cannot reuse them.
    std::vector<uint8_t> flags = g.free;
    std::vector<Rect4> out;
    if (g.nx == 0 || g.nz == 0) return out;
    std::vector<int32_t> heights(g.nx);
    std::vector<size_t> stack;
    for (;;) {
        bool found = false;
        Rect4 best;
        int64_t bestArea = 0;
        std::fill(heights.begin(), heights.end(), 0);
        for (size_t band = 0; band < g.nz; ++band) {
            // heights[i] counts consecutive free cells in column i ending at this band, making
            // each band the base of a histogram whose bars reach toward lower z.
            for (size_t i = 0; i < g.nx; ++i) heights[i] = flags[i * g.nz + band] ? heights[i] + 1 : 0;
            stack.clear();
            // The stack holds columns of non-decreasing height; the extra step c = nx with height
            // 0 pops every remaining bar. A popped bar of height top spans columns from just past
            // the new stack top to c − 1, the widest rectangle of that height ending at this band.
            for (size_t c = 0; c <= g.nx; ++c) {
                const int32_t h = c < g.nx ? heights[c] : 0;
                while (!stack.empty() && h < heights[stack.back()]) {
                    const int32_t top = heights[stack.back()];
                    stack.pop_back();
                    const size_t left = stack.empty() ? 0 : stack.back() + 1;
                    const Rect4 r(g.xs[left], g.zs[band + 1 - static_cast<size_t>(top)], g.xs[c], g.zs[band + 1]);
                    // Area is compared in mm², not in cells, because cells differ in size; the
                    // strict > keeps the first of equal areas in scan order.
                    const int64_t area = int64_t{r.x1 - r.x0} * (r.z1 - r.z0);
                    if (area > bestArea && wideEnough(r, xGap, zGap)) {
                        best = r;
                        bestArea = area;
                        found = true;
                    }
                }
                stack.push_back(c);
            }
        }
        // Each round clears at least one flag, since every cell of best was free, so the loop ends
        // once no free rectangle meets both gaps.
        if (!found) break;
        out.push_back(best);
        // On the shared cut lines, the cells lying within best are exactly the cells it is made
        // of.
        for (size_t i = 0; i < g.nx; ++i)
            for (size_t j = 0; j < g.nz; ++j)
                if (g.cell(i, j).within(best)) flags[i * g.nz + j] = 0;
    }
    return out;
}

std::vector<Rect4> lossMarksRowStrips(const FloorGapModel& model, int16_t xGap, int16_t zGap) {
    return stripMarks(model, xGap, zGap, true);
}

std::vector<Rect4> lossMarksColumnStrips(const FloorGapModel& model, int16_t xGap, int16_t zGap) {
    return stripMarks(model, xGap, zGap, false);
}

std::vector<Rect4> lossMarksOfMode(const FloorGapModel& model, uint8_t mode, int16_t xGap, int16_t zGap) {
    switch (mode) {
        case 1: return lossMarksLargestFirst(model, xGap, zGap);
        case 2: return lossMarksRowStrips(model, xGap, zGap);
        case 3: return lossMarksColumnStrips(model, xGap, zGap);
        default: return lossMarksMaximal(model, xGap, zGap);
    }
}
