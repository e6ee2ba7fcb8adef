/*
 * Places air bags on a flat floor view of the blocks. GapView holds the container outline, every
 * block's footprint and the air bags placed so far; fillAll walks the blocks from nose to door and
 * calls fillSide for each side-wall side that qFillableSide accepts. fillSide measures distances
 * through sideGapRecord to the wall, the other footprints and the earlier bags, scores the free
 * spans beside the block, picks a bag with dunnageForSpan and stores it under the block's id, so
 * later blocks see it as an obstacle.
 */
#include "edit/gap_view.h"

#include <algorithm>
#include <tuple>

#include "config/settings.h"
#include "masterdata/dunnage_master.h"

namespace {

// The int16 maximum, so a minimum taken with it leaves any real gap unchanged.
constexpr int16_t kNoGap = 32767;

// The shortest entry of the dunnage master (first of equal lengths); -1 when
// the master is empty.
int32_t shortestDunnage() {
    int32_t best = -1;
    for (int32_t i = 0; i < theDunnageMaster.count(); ++i)
        if (best < 0 || theDunnageMaster.entries[static_cast<size_t>(i)].length <
                            theDunnageMaster.entries[static_cast<size_t>(best)].length)
            best = i;
    return best;
}

}  // namespace

GapOutline::GapOutline(int16_t w, int16_t l, int16_t c, int16_t dd)
    : width(w), length(l), recessWidth(c), doorDepth(dd), rect(0, 0, w, l) {
    // The recesses are the floor corners beside the door: x 0 to c and W - c to W, z from L - dd
    // to L.
    if (c > 0 && dd > 0) {
        recesses.emplace_back(0, l - dd, c, l);
        recesses.emplace_back(w - c, l - dd, w, l);
    }
}

bool sideGapRecord(int side, const Rect4& r, const Rect4& o, GapRecord& out) {
    switch (side) {
        case 0:
            // Side 0: other ends at or before r.x0 and overlaps r strictly in z, so edges that
            // only touch do not count. Example: r.x0 500, other x1 300, z 0-1000 against 800-1500
            // give d 200, lo 800, hi 1000.
            if (o.x1 > r.x0 || !(r.z0 < o.z1 && o.z0 < r.z1)) return false;
            out.d = static_cast<int16_t>(r.x0 - o.x1);
            break;
        case 1:
            if (o.x0 < r.x1 || !(r.z0 < o.z1 && o.z0 < r.z1)) return false;
            out.d = static_cast<int16_t>(o.x0 - r.x1);
            break;
        case 2:
            if (o.z1 > r.z0 || !(r.x0 < o.x1 && o.x0 < r.x1)) return false;
            out.d = static_cast<int16_t>(r.z0 - o.z1);
            break;
        case 3:
            if (o.z0 < r.z1 || !(r.x0 < o.x1 && o.x0 < r.x1)) return false;
            out.d = static_cast<int16_t>(o.z0 - r.z1);
            break;
        default: return false;
    }
    // lo and hi are the overlap along the axis the side runs along: z for the side walls, x for
    // nose and door.
    if (side <= 1) {
        out.lo = std::max(r.z0, o.z0);
        out.hi = std::min(r.z1, o.z1);
    } else {
        out.lo = std::max(r.x0, o.x0);
        out.hi = std::min(r.x1, o.x1);
    }
    return true;
}

int32_t dunnageForSpan(int32_t span) {
    const std::vector<DunnageEntry>& e = theDunnageMaster.entries;
    if (e.empty()) return -1;
    int32_t longest = 0;
    int32_t shortest = 0;
    // Strict comparisons keep the first index among equal lengths for both extremes.
    for (size_t i = 1; i < e.size(); ++i) {
        if (e[i].length > e[static_cast<size_t>(longest)].length) longest = static_cast<int32_t>(i);
        if (e[i].length < e[static_cast<size_t>(shortest)].length) shortest = static_cast<int32_t>(i);
    }
    // Example with lengths 600, 900, 1200: span 1500 gives the 1200 entry, 500 gives -1, 1000
    // gives the 900 entry; a returned entry is never longer than the span.
    if (span >= e[static_cast<size_t>(longest)].length) return longest;
    if (span < e[static_cast<size_t>(shortest)].length) return -1;
    int32_t best = -1;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].length <= span && (best < 0 || e[i].length > e[static_cast<size_t>(best)].length))
            best = static_cast<int32_t>(i);
    return best;
}

int16_t GapView::wallGap(uint32_t id, int side) const {
    const Rect4& r = footprints.at(id);
    switch (side) {
        case 0: return r.x0;
        case 1: return static_cast<int16_t>(outline.width - r.x1);
        case 2: return r.z0;
        case 3: return static_cast<int16_t>(outline.length - r.z1);
        default: return kNoGap;
    }
}

std::vector<GapRecord> GapView::neighbourGaps(uint32_t id, int side) const {
    const Rect4& r = footprints.at(id);
    std::vector<GapRecord> out;
    for (const auto& [other, f] : footprints) {
        if (other == id) continue;
        GapRecord g;
        g.source = static_cast<int32_t>(other);
        if (sideGapRecord(side, r, f, g)) out.push_back(g);
    }
    return out;
}

std::vector<GapRecord> GapView::fillGaps(uint32_t id, int side) const {
    const Rect4& r = footprints.at(id);
    std::vector<GapRecord> out;
    for (const auto& [block, bags] : airBags)
        for (const DunnagePlacement& bag : bags) {
            GapRecord g;
            g.source = -1;
            if (sideGapRecord(side, r, bag.box.footprint(), g)) out.push_back(g);
        }
    return out;
}

int16_t GapView::freeGap(uint32_t id, int side) const {
    int16_t gap = wallGap(id, side);
    for (const GapRecord& g : neighbourGaps(id, side)) gap = std::min(gap, g.d);
    for (const GapRecord& g : fillGaps(id, side)) gap = std::min(gap, g.d);
    return gap;
}

std::vector<int16_t> GapView::zCoordinates() const {
    // L - dd adds the start of the door recesses as a stop when a span is lengthened.
    std::vector<int16_t> zs{0, static_cast<int16_t>(outline.length - outline.doorDepth), outline.length};
    for (const auto& [id, f] : footprints) {
        zs.push_back(f.z0);
        zs.push_back(f.z1);
    }
    for (const auto& [id, bags] : airBags)
        for (const DunnagePlacement& bag : bags) {
            zs.push_back(bag.box.z0);
            zs.push_back(bag.box.z1);
        }
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    return zs;
}

bool GapView::qFreeRect(const Rect4& r) const {
    for (const auto& [id, f] : footprints)
        if (r.overlaps(f)) return false;
    for (const auto& [id, bags] : airBags)
        for (const DunnagePlacement& bag : bags)
            if (r.overlaps(bag.box.footprint())) return false;
    return true;
}

bool GapView::qFillableSide(uint32_t id, int side) const {
    // A side with less free distance than the xGap setting gets no bag.
    if (freeGap(id, side) < theSettings.gapFill.xGap.value) return false;
    // Shifting the footprint 1 mm toward the side makes a bag lying flush against that side
    // overlap it, so a side that already has a bag gets no second one.
    Rect4 moved = footprints.at(id);
    const int16_t dx = side == 0 ? -1 : side == 1 ? 1 : 0;
    const int16_t dz = side == 2 ? -1 : side == 3 ? 1 : 0;
    moved = Rect4(moved.x0 + dx, moved.z0 + dz, moved.x1 + dx, moved.z1 + dz);
    for (const auto& [block, bags] : airBags)
        for (const DunnagePlacement& bag : bags)
            if (moved.overlaps(bag.box.footprint())) return false;
    return true;
}

void GapView::fillSide(uint32_t id, int side) {
    const Rect4 r = footprints.at(id);
    const int32_t wall = wallGap(id, side);
    std::vector<GapRecord> all = neighbourGaps(id, side);
    for (const GapRecord& g : fillGaps(id, side)) all.push_back(g);
    // A record is shadowed by a strictly nearer one whose span covers its own.
    std::vector<GapRecord> kept;
    for (const GapRecord& g : all) {
        const bool shadowed = std::any_of(all.begin(), all.end(), [&](const GapRecord& q) {
            return q.d < g.d && q.lo <= g.lo && q.hi >= g.hi;
        });
        if (!shadowed) kept.push_back(g);
    }
    // The block's z span is cut at every kept record end lying inside it; each interval between
    // breaks then has one depth.
    std::vector<int16_t> breaks{r.z0, r.z1};
    for (const GapRecord& g : kept)
        for (int16_t z : {g.lo, g.hi})
            if (r.z0 < z && z < r.z1) breaks.push_back(z);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    const size_t n = breaks.size() - 1;
    std::vector<int32_t> depth(n);
    for (size_t k = 0; k < n; ++k) {
        // No record end lies inside an interval, so its midpoint finds the records covering all of
        // it. Example: z 0-1000, wall gap 300 and a block 100 away over 400-1000 give breaks 0,
        // 400, 1000 and depths 300, 100.
        const int32_t mid = (int32_t{breaks[k]} + breaks[k + 1]) / 2;
        int32_t d = wall;
        for (const GapRecord& g : kept)
            if (g.lo <= mid && mid < g.hi) d = std::min<int32_t>(d, g.d);
        depth[k] = d;
    }

    const int32_t shortest = shortestDunnage();
    const std::vector<int16_t> zs = zCoordinates();
    int32_t bestScore = 0;
    int32_t bestEntry = -1;
    Rect4 best;
    // Every run of neighbouring intervals is a candidate at the smallest depth of the run; in the
    // example 0-400 scores 120000, 0-1000 100000 and 400-1000 60000.
    for (size_t i = 0; i < n; ++i) {
        int32_t d = depth[i];
        for (size_t j = i; j < n; ++j) {
            d = std::min(d, depth[j]);
            const int32_t lo = breaks[i];
            const int32_t hi = breaks[j + 1];
            const int32_t score = static_cast<int32_t>(static_cast<int16_t>(hi - lo)) * static_cast<int16_t>(d);
            // Only a strictly higher score replaces the best, so ties keep the earlier run and a
            // score of 0 is never chosen.
            if (score <= bestScore) continue;
            // Side 1 lies beyond x1; any other side is taken as side 0, beyond x0.
            Rect4 cand = side == 1 ? Rect4(r.x1, lo, r.x1 + d, hi) : Rect4(r.x0 - d, lo, r.x0, hi);
            int32_t entry = dunnageForSpan(hi - lo);
            // A span shorter than every bag is lengthened one z coordinate at a time along the
            // free floor until it reaches the shortest bag; its score stays that of the span
            // before lengthening.
            if (entry < 0 && shortest >= 0) {
                const int32_t minLength = theDunnageMaster.entries[static_cast<size_t>(shortest)].length;
                // Toward the nose: coordinates below the low end, nearest first.
                for (auto it = std::lower_bound(zs.begin(), zs.end(), cand.z0); it != zs.begin();) {
                    --it;
                    Rect4 longer = cand;
                    longer.z0 = *it;
                    // Lengthening stops at the first step that would cover a footprint or a bag.
                    if (!qFreeRect(longer)) break;
                    cand = longer;
                    if (int32_t{cand.z1} - cand.z0 >= minLength) {
                        entry = shortest;
                        break;
                    }
                }
                // Then toward the door from the candidate as it stands.
                if (entry < 0) {
                    for (auto it = std::upper_bound(zs.begin(), zs.end(), cand.z1); it != zs.end(); ++it) {
                        Rect4 longer = cand;
                        longer.z1 = *it;
                        if (!qFreeRect(longer)) break;
                        cand = longer;
                        if (int32_t{cand.z1} - cand.z0 >= minLength) {
                            entry = shortest;
                            break;
                        }
                    }
                }
            }
            if (entry < 0) continue;
            bestScore = score;
            bestEntry = entry;
            best = cand;
        }
    }
    if (bestEntry < 0) return;

    const DunnageEntry& bag = theDunnageMaster.at(bestEntry);
    const int32_t len = bag.length;
    const int32_t lo = best.z0;
    const int32_t hi = best.z1;
    int32_t z0 = 0;
    // A span inside the block's z range, or past both its ends, centres the bag; one lengthened
    // only toward the door starts at lo, one lengthened only toward the nose ends at hi. The bag
    // is never longer than the span, so it stays within it: span 400-1000 with a 600 bag gives 400
    // to 1000.
    if ((lo >= r.z0 && hi <= r.z1) || (lo < r.z0 && hi > r.z1)) {
        const int32_t mid = (lo + hi) / 2;
        z0 = mid - len / 2;
    } else if (lo >= r.z0) {
        z0 = lo;
    } else {
        z0 = hi - len;
    }
    const int32_t z1 = (lo >= r.z0 && hi <= r.z1) || (lo < r.z0 && hi > r.z1) ? (lo + hi) / 2 + len / 2 : z0 + len;
    DunnagePlacement placed;
    placed.entry = static_cast<uint32_t>(bestEntry);
    placed.kind = 5;
    // The bag fills the chosen depth in x and stands on the floor, its height being the entry's
    // width.
    placed.box = Cuboid(best.x0, z0, 0, best.x1, z1, bag.width);
    // The bag is stored under the block it stands beside.
    airBags[id].push_back(placed);
}

AirBagMap GapView::fillAll() {
    std::vector<uint32_t> order;
    for (const auto& [id, f] : footprints) order.push_back(id);
    // The stable sort over the id-ordered map keeps ascending ids among blocks of equal z0 and z1.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Rect4& fa = footprints.at(a);
        const Rect4& fb = footprints.at(b);
        return std::tie(fa.z0, fa.z1) < std::tie(fb.z0, fb.z1);
    });
    for (uint32_t id : order)
        for (int side : {0, 1})
            if (qFillableSide(id, side)) fillSide(id, side);
    return airBags;
}
