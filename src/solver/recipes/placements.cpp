/*
 * Builds the single blocks and floor counts declared in placements.h from a box type's entries.
 * stackedGridCounts turns a space and one orientation record into per-axis counts cut to the
 * stacking limit, and bestPlacement and T::subBlocks both run it over the type's allowed
 * orientations. TPlacement's extent, count, height, volume and weight look the type up again in
 * theTMaster by jt, so a placement needs that entry to stay in place. fitCount, twoBlockCount and
 * twoTurnCount count footprints on a floor only and ignore height.
 */
#include "solver/recipes/placements.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/num_max.h"
#include "core/orientation.h"
#include "solver/stacks/d_master.h"

namespace {

// The product is formed in 64 bits before the min, so 2000 x 2000 x 2000 = 8,000,000,000 comes
// back as kNumMax instead of wrapping in 32 bits.
int32_t cappedProduct(int64_t a, int64_t b, int64_t c) {
    return static_cast<int32_t>(std::min<int64_t>(a * b * c, kNumMax));
}

}  // namespace

std::array<Xzy, 6> orientedSizes(int16_t l, int16_t w, int16_t h) {
    std::array<Xzy, 6> s;
    for (uint8_t o = 0; o < 6; ++o) s[o] = Nlwh::permute(l, w, h, o);
    return s;
}

Xzy stackedGridCounts(Xzy space, const TOrientRec& rec) {
    // Checked before the division, so Xzy::div never sees a size of zero or less.
    if (rec.size.x <= 0 || rec.size.z <= 0 || rec.size.y <= 0) return Xzy();  // a box without volume: none
    Xzy n = Xzy::div(space, rec.size);
    // Per the header the column limit is min(127, topLoad / weight + 1): a top load of 300 and a
    // weight of 100 allow 4 boxes.
    const int limit = divPlus1Cap127(static_cast<uint32_t>(rec.topLoad), static_cast<uint32_t>(rec.weight));
    if (n.y > limit) n.y = static_cast<int16_t>(limit);
    // Only logged: the negative count is still returned to the caller.
    if (n.y < 0) debugLog(u"error in L3v / L3Ww: nxzy.y < 0");
    return n;
}

TPlacement makeTPlacement(uint32_t jt, uint8_t orientation, Xzy counts) {
    return TPlacement{jt, orientation, counts.x, counts.z, counts.y};
}

Xzy gTOrientedSize(const TPlacement& p) { return theTMaster.at(p.jt).sizes[p.orientation]; }

// Oriented size times the counts per axis: a size of (400, 300, 200) with 3 x 2 x 4 boxes gives
// (1200, 600, 800).
Xzy TPlacement::extent() const { return Xzy::mul(gTOrientedSize(*this), Xzy(nx, nz, ny)); }
int32_t TPlacement::count() const { return cappedProduct(nx, nz, ny); }
int16_t TPlacement::height() const { return static_cast<int16_t>(ny * gTOrientedSize(*this).y); }
// Widened to 64 bits because count may already be kNumMax and a box volume can be large.
int64_t TPlacement::volume() const { return int64_t{count()} * theTMaster.at(jt).volume; }
int32_t TPlacement::weight() const {
    return static_cast<int32_t>(static_cast<uint32_t>(count()) * static_cast<uint32_t>(theTMaster.at(jt).weight));
}

TPlacement bestPlacement(Xzy space, uint32_t jt) {
    const T& t = theTMaster.at(jt);
    int32_t bestCount = 0;
    int32_t bestHeight = space.y;
    uint8_t chosen = 0;
    Xzy counts;
    for (uint8_t o : t.orientSet.list()) {
        const Xzy c = stackedGridCounts(space, t.orients[o]);
        const int32_t n = cappedProduct(c.x, c.z, c.y);
        const int32_t height = c.y * t.sizes[o].y;
        // A larger count wins; an equal count wins only with a lower column, and a full tie keeps
        // the orientation met first. For example, 12 boxes 600 high beat 12 boxes 800 high.
        if (n > bestCount || (n == bestCount && height < bestHeight)) {
            bestCount = n;
            bestHeight = height;
            chosen = o;
            counts = c;
        }
    }
    return makeTPlacement(jt, chosen, counts);
}

// Two passes: the first sums the grid sizes so reserve allocates once, and the second emits one
// SubBlock per i x j x k partial grid. The last field is the bottom box's top load less the weight
// of the k - 1 boxes above it, times the i x j columns: a load of 500, a weight of 100 and k = 3,
// i = j = 2 give (500 - 200) x 4 = 1200.
std::vector<SubBlock> T::subBlocks(Xzy space) const {
    std::vector<SubBlock> blocks;
    const std::vector<uint8_t>& allowed = orientSet.list();
    size_t total = 0;
    for (uint8_t o : allowed) {
        const Xzy c = stackedGridCounts(space, orients[o]);
        if (c.x > 0 && c.z > 0 && c.y > 0) total += size_t(c.x) * size_t(c.z) * size_t(c.y);
    }
    blocks.reserve(total);
    for (uint8_t o : allowed) {
        const Xzy c = stackedGridCounts(space, orients[o]);
        const Xzy s = sizes[o];
        for (int i = 1; i <= c.x; ++i)
            for (int j = 1; j <= c.z; ++j)
                for (int k = 1; k <= c.y; ++k)
                    blocks.push_back(SubBlock{static_cast<int16_t>(i), static_cast<int16_t>(j), static_cast<int16_t>(k),
                                              Xzy(i * s.x, j * s.z, k * s.y),
                                              (orients[o].topLoad - (k - 1) * weight) * i * j});
    }
    return blocks;
}

int32_t T::fitCount(Xz floor) const {
    // Upright-only types ask the D table for the floor count; otherwise only orientations 0 and 1,
    // which both keep h vertical, are tried.
    if (gUprightOnly()) return theDMaster.get(static_cast<uint32_t>(jd)).countOnFloor(floor);
    int32_t best = 0;
    for (uint8_t o = 0; o < 2; ++o)
        if (orientSet.has(o) && sizes[o].x > 0 && sizes[o].z > 0)
            best = std::max(best, (floor.z / sizes[o].z) * (floor.x / sizes[o].x));
    return best;
}

int32_t twoBlockCount(int x, int z, int a, int b) {
    if (a <= 0 || b <= 0) return 0;
    const int g = x / a;
    const int m = z / a;
    const int n = x / b;
    const int q = z / b;
    int32_t best = std::max(g * q, n * m);
    if (best == 0) return 0;
    // Left band: i columns of b-wide footprints (m each), and the rest of x in a-wide columns of
    // q. With x = z = 1000, a = 400 and b = 300, i = 2 gives 2 x 2 + 3 x 1 = 7, beating the plain
    // grids' 6.
    for (int i = 1; i <= n; ++i) best = std::max(best, m * i + q * ((x - b * i) / a));
    // The same split along z: i rows b deep of g each, and the rest of z in rows of n.
    for (int i = 1; i <= q; ++i) best = std::max(best, g * i + n * ((z - b * i) / a));
    return best;
}

int32_t twoTurnCount(Xz floor, Xz footprint) {
    if (footprint.x <= 0 || footprint.z <= 0) return 0;
    return std::max((floor.x / footprint.x) * (floor.z / footprint.z), (floor.x / footprint.z) * (floor.z / footprint.x));
}
