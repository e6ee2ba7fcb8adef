/*
 * Finds the placement points of one level and counts, per article of the level's scope, how many
 * units fit at each. Support, obstacle and box tests answer for single points and rectangles. At y
 * 0 support comes from the container spec; above it, support comes from the supports rectangles.
 * buildPvGrid sets the scope, wraps the level in a LevelTests with bucketed supports and
 * obstacles, probes every (x, z) of the candidate coordinates, and stores each accepted corner as
 * a PvRecord with an id from nextIib. It then records per article the largest count over the
 * points. The level must stay unchanged while a grid is built, because LevelTests holds a
 * reference to it and copies of its rectangles.
 */
#include "load/pv_set.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/std_errors.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "solver/skeleton/ba_head.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

// A record is usable when some article has a nonzero count; an empty count map gives false.
bool PvRecord::usable() const {
    return std::any_of(ncpByJa.begin(), ncpByJa.end(), [](const auto& e) { return e.second != 0; });
}

// ---- Level tests ----------------------------------------------------------------

bool PvSet::pointSupported(Xz p) const {
    // On the floor level, support is the container floor itself, so only the spec decides; higher
    // levels need the point to lie in a support rectangle.
    if (y == 0) return !ctr.spec().qOffFloor(p.x, p.z);
    return Xz::inAny(p, supports);
}

bool PvSet::pointFree(Xz p) const {
    if (!pointSupported(p)) return false;
    // The strict inequalities block only points inside an obstacle: with an obstacle x 0..100, a
    // point at x 100 is still free and one at x 99 is not (z inside as well).
    for (const auto& [key, r] : obstacles)
        if (r.x0 < p.x && p.x < r.x1 && r.z0 < p.z && p.z < r.z1) return false;
    return true;
}

bool PvSet::rectSupported(const Rect4& r) const {
    // Support is checked at eight points only: each corner and the point one step diagonally
    // inward from it. For r 0..10 × 0..10 these are (0,0), (1,1), (0,10), (1,9), (10,0), (9,1),
    // (10,10) and (9,9).
    const std::array<Xz, 8> points{Xz(r.x0, r.z0), Xz(r.x0 + 1, r.z0 + 1), Xz(r.x0, r.z1), Xz(r.x0 + 1, r.z1 - 1),
                                   Xz(r.x1, r.z0), Xz(r.x1 - 1, r.z0 + 1), Xz(r.x1, r.z1), Xz(r.x1 - 1, r.z1 - 1)};
    for (const Xz& p : points)
        if (!pointSupported(p)) return false;
    return true;
}

bool PvSet::rectFree(const Rect4& r) const {
    if (!rectSupported(r)) return false;
    for (const auto& [key, o] : obstacles)
        if (r.overlaps(o)) return false;
    return true;
}

bool PvSet::boxPlaceable(const Cuboid& b) const {
    const CtrSpec& spec = ctr.spec();
    // On the floor the spec alone decides whether the box fits the container.
    if (y == 0) return spec.qFits(b);
    const Rect4 f = b.footprint();
    // Above the floor the footprint must be covered by the supports, the box must not start below
    // the level, and the spec's side value over the footprint must reach the box top.
    return Rect4::coveredBy(f, supports) && b.y0 >= y && static_cast<int32_t>(spec.sideValueAt(f)) >= b.y1;
}

const PvRecord& PvSet::pvAt(uint32_t iipv) const { return mapAt(pvs, iipv); }

// Tries the unit's D footprints in list order at the unit's height; the first one whose box is
// placeable and meets no obstacle gives the result, and nullopt means none did.
std::optional<RectTag> PvSet::unitFootprintAt(uint32_t iipv, uint32_t jue) const {
    const PlacementPoint& pv = pvAt(iipv).pv;
    const Ue& ue = theUeMaster.get(jue);
    const int16_t height = gHeightOfPacked(ue.u.word);
    const D& d = theDMaster.get(static_cast<uint32_t>(ue.u.jd));
    for (const FootprintItem& item : d.fpList) {
        const Cuboid box = pv.placedBox(Xzy(item.extent.x, item.extent.z, height));
        if (!boxPlaceable(box)) continue;
        const Rect4 r = box.footprint();
        bool clear = true;
        for (const auto& [key, o] : obstacles)
            if (r.overlaps(o)) {
                clear = false;
                break;
            }
        if (clear) return pv.placedFootprint(item.extent);
    }
    return std::nullopt;
}

// Ids come out ascending because pvs is ordered by id.
std::vector<uint32_t> PvSet::usablePvIds() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, rec] : pvs)
        if (rec.usable()) ids.push_back(id);
    return ids;
}

// Levels are visited in ascending height; ids are appended level by level, so the whole list is
// ascending only within each level.
std::vector<uint32_t> usablePvIdsOf(const std::map<int16_t, PvSet>& levels) {
    std::vector<uint32_t> ids;
    for (const auto& [h, level] : levels) {
        const std::vector<uint32_t> some = level.usablePvIds();
        ids.insert(ids.end(), some.begin(), some.end());
    }
    return ids;
}

// ---- The grid ---------------------------------------------------------------------

namespace {

// A null list reads as a shared empty vector, so callers can loop over it without a check.
const std::vector<uint32_t>& listOrEmpty(const std::vector<uint32_t>* list) {
    static const std::vector<uint32_t> kEmpty;
    return list != nullptr ? *list : kEmpty;
}

// Rectangles bucketed by a coarse grid of cells, so that a point or a
// rectangle is tested only against the rectangles whose closed extent shares
// a cell with it. Coordinates map to cells by a clamped, non-decreasing rule:
// two closed extents that meet always share a cell, so a query sees every
// rectangle that can touch it and the answers equal those of a scan of all.
class RectBuckets {
public:
    // The bounds take both ends of every rectangle, so a rectangle with reversed coordinates still
    // falls inside the grid. With no rectangles no cells are made, and every query answers false.
    explicit RectBuckets(std::vector<Rect4> rects) : rects_(std::move(rects)) {
        if (rects_.empty()) return;
        int lox = INT16_MAX, hix = INT16_MIN, loz = INT16_MAX, hiz = INT16_MIN;
        for (const Rect4& r : rects_) {
            lox = std::min({lox, int{r.x0}, int{r.x1}});
            hix = std::max({hix, int{r.x0}, int{r.x1}});
            loz = std::min({loz, int{r.z0}, int{r.z1}});
            hiz = std::max({hiz, int{r.z0}, int{r.z1}});
        }
        // Example axis: lo 0, hi 1000 gives step 1000/32 + 1 = 32, so 1000 lands in cell 31 and 40
        // in cell 1.
        x_ = Axis(lox, hix);
        z_ = Axis(loz, hiz);
        // 32 × 32 cells, indexed cx × 32 + cz, each holding indexes into rects_.
        cells_.resize(static_cast<size_t>(kCells * kCells));
        for (size_t i = 0; i < rects_.size(); ++i) {
            const Rect4& r = rects_[i];
            const CellRange c = cellsOf(r.x0, r.x1, r.z0, r.z1);
            // A rectangle is listed in every cell of its range, so a query spanning several cells
            // can hand the same rectangle to pred more than once; that does not change an
            // any-answer.
            for (int cx = c.x0; cx <= c.x1; ++cx)
                for (int cz = c.z0; cz <= c.z1; ++cz)
                    cells_[static_cast<size_t>(cx * kCells + cz)].push_back(static_cast<uint32_t>(i));
        }
    }

    // Whether some rectangle whose extent may meet the point satisfies pred.
    template <class Pred>
    bool anyAt(Xz p, Pred pred) const {
        return anyIn(p.x, p.x, p.z, p.z, pred);
    }
    // Whether some rectangle whose extent may meet r satisfies pred.
    template <class Pred>
    bool anyNear(const Rect4& r, Pred pred) const {
        return anyIn(r.x0, r.x1, r.z0, r.z1, pred);
    }

private:
    static constexpr int kCells = 32;

    struct Axis {
        int lo = 0;
        int step = 1;
        Axis() = default;
        Axis(int l, int h) : lo(l), step(std::max(1, (h - l) / kCells + 1)) {}
        // Values below lo or past the last cell clamp to cell 0 or 31, which keeps the mapping
        // non-decreasing for coordinates outside the built bounds.
        int cell(int v) const { return std::clamp((v - lo) / step, 0, kCells - 1); }
    };
    struct CellRange {
        int x0, x1, z0, z1;
    };

    // min and max let callers pass the ends in either order.
    CellRange cellsOf(int xa, int xb, int za, int zb) const {
        return CellRange{x_.cell(std::min(xa, xb)), x_.cell(std::max(xa, xb)), z_.cell(std::min(za, zb)),
                         z_.cell(std::max(za, zb))};
    }

    template <class Pred>
    bool anyIn(int xa, int xb, int za, int zb, Pred pred) const {
        // Needed because cells_ is left empty when there are no rectangles.
        if (rects_.empty()) return false;
        const CellRange c = cellsOf(xa, xb, za, zb);
        for (int cx = c.x0; cx <= c.x1; ++cx)
            for (int cz = c.z0; cz <= c.z1; ++cz)
                for (uint32_t i : cells_[static_cast<size_t>(cx * kCells + cz)])
                    if (pred(rects_[i])) return true;
        return false;
    }

    std::vector<Rect4> rects_;
    std::vector<std::vector<uint32_t>> cells_;
    Axis x_;
    Axis z_;
};

// The level tests of PvSet over bucketed supports and obstacles, for the
// many tests of one grid build (the level does not change meanwhile).
class LevelTests {
public:
    // The supports are copied into buckets, and the obstacles are taken from the map's values.
    explicit LevelTests(const PvSet& level)
        : level_(level), supports_(level.supports), obstacles_(obstacleRects(level)) {}

    const PvSet& level() const { return level_; }

    bool pointSupported(Xz p) const {
        // The floor level has no support rectangles to bucket, so it defers to the level's own
        // test.
        if (level_.y == 0) return level_.pointSupported(p);
        // The buckets give candidates only; inRect makes the exact test.
        return supports_.anyAt(p, [&](const Rect4& r) { return p.inRect(r); });
    }
    bool pointFree(Xz p) const {
        if (!pointSupported(p)) return false;
        // The same interior-only test as PvSet::pointFree, so points on an obstacle's boundary
        // stay free.
        return !obstacles_.anyAt(
            p, [&](const Rect4& r) { return r.x0 < p.x && p.x < r.x1 && r.z0 < p.z && p.z < r.z1; });
    }
    // Gives the same answer as PvSet::rectFree: the same eight support points, then overlap with
    // any obstacle near r.
    bool rectFree(const Rect4& r) const {
        const std::array<Xz, 8> points{Xz(r.x0, r.z0),     Xz(r.x0 + 1, r.z0 + 1), Xz(r.x0, r.z1),
                                       Xz(r.x0 + 1, r.z1 - 1), Xz(r.x1, r.z0),     Xz(r.x1 - 1, r.z0 + 1),
                                       Xz(r.x1, r.z1),     Xz(r.x1 - 1, r.z1 - 1)};
        for (const Xz& p : points)
            if (!pointSupported(p)) return false;
        return !obstacles_.anyNear(r, [&](const Rect4& o) { return r.overlaps(o); });
    }

private:
    static std::vector<Rect4> obstacleRects(const PvSet& level) {
        std::vector<Rect4> out;
        out.reserve(level.obstacles.size());
        for (const auto& [key, r] : level.obstacles) out.push_back(r);
        return out;
    }

    const PvSet& level_;
    RectBuckets supports_;
    RectBuckets obstacles_;
};

// Accepting a candidate: the first footprint of the scope's Ds that is free
// at it and, on an edge (two adjacent free corners), is stopped by something
// when moved one millimetre back along the edge.
bool acceptCandidate(const LevelTests& level, const PlacementPoint& pv, const std::vector<Corner>& free) {
    // An edge is exactly two free corners that are not opposite. One free corner, or an opposite
    // pair, accepts the first free footprint with no stop test.
    const bool edge = free.size() == 2 && !Corner::isOppositePair(free);
    Xz back;
    if (edge) {
        // Two corners with the same x side differ in z, so the edge runs along z. The back step
        // points against the point's own corner. Example: the point's corner is (+x,+z) and the
        // free corners are (+x,+z) and (+x,-z), so back is (0,-1).
        if (free[0].xSide == free[1].xSide)
            back = Xz(0, pv.zSide == 3 ? -1 : 1);
        else
            back = Xz(pv.xSide == 1 ? -1 : 1, 0);
    }
    for (uint32_t jd : listOrEmpty(level.level().scope.jds)) {
        for (const FootprintItem& item : theDMaster.get(jd).fpList) {
            const Rect4 r = pv.rectOf(item.extent);
            if (!level.rectFree(r)) continue;
            // On an edge, a footprint that would still be free one unit back is not held by
            // anything and is passed over.
            if (!edge || !level.rectFree(r.shifted(back))) return true;
        }
    }
    return false;
}

// Units of each article of the scope that fit at the point.
std::map<int32_t, uint8_t> countsAt(const LevelTests& level, const PlacementPoint& pv) {
    const PvSet& set = level.level();
    const CtrSpec& spec = set.ctr.spec();
    std::map<int32_t, uint8_t> byJe;
    for (uint32_t jd : listOrEmpty(set.scope.jds)) {
        int32_t limit = 0;
        for (const FootprintItem& item : theDMaster.get(jd).fpList) {
            const Rect4 r = pv.rectOf(item.extent);
            // The limit is the largest side value over the D's free footprints.
            if (level.rectFree(r)) limit = std::max<int32_t>(limit, spec.sideValueAt(r));
        }
        // A D with no free footprint (or no positive limit) contributes no counts.
        if (limit <= 0) continue;
        // Room is the height left above the level: limit 2400 at y 800 gives 1600, clamped into
        // int16.
        const auto room = static_cast<int16_t>(std::clamp<int32_t>(limit - set.y, INT16_MIN, INT16_MAX));
        for (uint32_t je : theDMaster.esOnFootprint(jd)) {
            const Ey& ey = gEEy(theEMaster.at(static_cast<int32_t>(je)));
            // An E reached from several Ds keeps the count of the last D that reaches it.
            byJe[static_cast<int32_t>(je)] = ey.ncpWithin(set.weightBudget, room);
        }
    }
    std::map<int32_t, uint8_t> byJa;
    for (uint32_t ja : listOrEmpty(set.scope.arts)) {
        const int32_t je = theArtMaster.at(static_cast<int32_t>(ja)).je;
        const auto it = byJe.find(je);
        // Every scope article gets an entry, 0 when its E had no free D.
        byJa[static_cast<int32_t>(ja)] = it != byJe.end() ? it->second : 0;
    }
    return byJa;
}

void probe(PvSet& target, const LevelTests& level, int16_t x, int16_t z) {
    // The grid point itself must be free before its corners are probed.
    if (!level.pointFree(Xz(x, z))) return;
    // (+x,+z), (+x,-z), (-x,+z), (-x,-z).
    static constexpr std::array<Corner, 4> kProbe{Corner{1, 3}, Corner{1, 2}, Corner{0, 3}, Corner{0, 2}};
    std::vector<Corner> free;
    for (const Corner& c : kProbe) {
        const Xz step = Corner::unitStep(c);
        // A corner counts as free when the point one step diagonally into it is free.
        if (level.pointFree(Xz(x + step.x, z + step.z))) free.push_back(c);
    }
    // A point with no free corner, or with three or four, yields no placement points; only one or
    // two free corners are kept.
    if (free.empty() || free.size() > 2) return;
    for (const Corner& c : free) {
        const PlacementPoint pv(Anchor(x, z, c), target.y);
        // The id is drawn before the acceptance test, so a rejected corner still uses one.
        const uint32_t iipv = nextIib();
        // A corner that admits nothing ends the probe of this grid point.
        if (!acceptCandidate(level, pv, free)) return;
        PvRecord rec;
        rec.pv = pv;
        rec.iipv = iipv;
        rec.freeCorners = free;
        rec.ncpByJa = countsAt(level, pv);
        target.pvs.emplace(iipv, std::move(rec));
        nextIib();
    }
}

}  // namespace

void buildPvGrid(PvSet& level, const ArtJeList& scope) {
    // The scope is set first because the LevelTests and every probe read it.
    level.scope = scope;
    level.pvs.clear();
    const LevelTests tests(level);
    // x is the outer loop and z the inner one, so records are created in x-major order.
    for (int16_t x : level.xs)
        for (int16_t z : level.zs) probe(level, tests, x, z);
    level.maxNcp.clear();
    for (uint32_t ja : listOrEmpty(scope.arts)) {
        // operator[] makes an entry of 0 for each scope article, so maxNcp lists every article
        // even where no point fits.
        uint8_t& best = level.maxNcp[static_cast<int32_t>(ja)];
        for (const auto& [id, rec] : level.pvs) {
            const auto it = rec.ncpByJa.find(static_cast<int32_t>(ja));
            if (it != rec.ncpByJa.end()) best = std::max(best, it->second);
        }
    }
}
