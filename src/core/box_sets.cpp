/*
 * Answers overlap and containment questions over whole vectors and ordered sets of floor
 * rectangles and boxes, and builds the small layouts made from one rectangle: corner placements,
 * strips, anchors and bowtie segments. Each set-level test is a linear or pairwise scan over the
 * single-shape members overlaps and strictlyIn, and stops at the first deciding element.
 * Cuboid::minus, slicesZ and mergeZRuns rebuild box lists by coordinate arithmetic.
 * largestCoveredRect searches rectangles whose edges lie on the input's edge coordinates, caching
 * corner tests in InsetCorners and keeping its buffers per thread.
 */
#include "core/box_sets.h"

#include <algorithm>

// --- tests over vectors and sets ---

bool Rect4::anyOverlap(const std::vector<Rect4>& v) {
    // Each unordered pair is tested once (j starts after i), so n rectangles cost n(n-1)/2 tests;
    // a vector with fewer than two elements gives false.
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[i].overlaps(v[j])) return true;
    return false;
}

bool Cuboid::anyOverlap(const std::vector<Cuboid>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[i].overlaps(v[j])) return true;
    return false;
}

// Every element of a is tested against every element of b, but not against the rest of a; if
// either vector is empty the result is false.
bool Cuboid::anyOverlapBetween(const std::vector<Cuboid>& a, const std::vector<Cuboid>& b) {
    for (const Cuboid& p : a)
        for (const Cuboid& q : b)
            if (p.overlaps(q)) return true;
    return false;
}

// True for an empty v, since none_of holds over no elements.
bool Rect4::clearOf(const Rect4& r, const std::vector<Rect4>& v) {
    return std::none_of(v.begin(), v.end(), [&](const Rect4& o) { return r.overlaps(o); });
}

// Walks the set in its own order and stops at the first overlapping element; an empty set gives
// false.
bool Rect4::overlapsAnyInSet(const Rect4& r, const std::set<Rect4>& s) {
    return std::any_of(s.begin(), s.end(), [&](const Rect4& o) { return r.overlaps(o); });
}

bool Rect4::clearOfSet(const Rect4& r, const std::set<Rect4>& s) { return !overlapsAnyInSet(r, s); }

namespace {

// Borders are excluded: for r = (0,0)-(4,4) the point (0,2) is not inside, while (1,2) is.
constexpr bool strictlyIn(Xz p, const Rect4& r) { return r.x0 < p.x && p.x < r.x1 && r.z0 < p.z && p.z < r.z1; }

// Templated so the same scan serves both std::vector and std::set of rectangles.
template <class Rects>
bool strictlyInSome(Xz p, const Rects& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const Rect4& r) { return strictlyIn(p, r); });
}

}  // namespace

bool Xz::inAny(Xz p, const std::vector<Rect4>& v) {
    return std::any_of(v.begin(), v.end(), [&](const Rect4& r) { return p.inRect(r); });
}

bool Xz::strictlyInAny(Xz p, const std::vector<Rect4>& v) { return strictlyInSome(p, v); }

bool Xz::strictlyInAny(Xz p, const std::set<Rect4>& s) { return strictlyInSome(p, s); }

bool Xz::clearOf(Xz p, const std::vector<Rect4>& v) { return !strictlyInSome(p, v); }

// Returns the first containing rectangle in the set's order, by copy, or nullopt when the point is
// strictly inside none.
std::optional<Rect4> Xz::findStrictlyIn(Xz p, const std::set<Rect4>& s) {
    for (const Rect4& r : s)
        if (strictlyIn(p, r)) return r;
    return std::nullopt;
}

bool Xz::inNoneOfSet(Xz p, const std::set<Rect4>& s) { return !strictlyInSome(p, s); }

// The comparisons are strict, so a rectangle whose edge lies exactly at the point's coordinate is
// not beyond; sides 0 and 1 test the low and high x directions, 2 and 3 the z directions, and any
// other side gives false.
bool Xz::rectBeyond(Xz p, uint8_t side, const Rect4& r) {
    switch (side) {
        case 0: return r.x1 < p.x;
        case 1: return p.x < r.x0;
        case 2: return r.z1 < p.z;
        case 3: return p.z < r.z0;
        default: return false;
    }
}

// Only the four points one unit in from r's corners are tested, and each may fall inside a
// different rectangle of v; for r = (0,0)-(4,4) they are (1,1), (3,1), (1,3) and (3,3).
bool Rect4::coveredBy(const Rect4& r, const std::vector<Rect4>& v) {
    if (v.empty()) return false;
    const Xz inset[4] = {Xz(r.x0 + 1, r.z0 + 1), Xz(r.x1 - 1, r.z0 + 1), Xz(r.x0 + 1, r.z1 - 1),
                         Xz(r.x1 - 1, r.z1 - 1)};
    for (Xz p : inset)
        if (!strictlyInSome(p, v)) return false;
    return true;
}

// --- bounds and bulk moves ---

Rect4 Rect4::bounds(const std::vector<Rect4>& v) {
    // An empty vector gives the default rectangle.
    if (v.empty()) return Rect4();
    Rect4 b = v.front();
    // b is grown by every element, the first included, so a one-element vector returns that
    // element's own grow of itself.
    for (const Rect4& r : v) b.grow(r);
    return b;
}

Cuboid Cuboid::bounds(const std::vector<Cuboid>& v) {
    if (v.empty()) return Cuboid();
    Cuboid b = v.front();
    for (const Cuboid& c : v) b.grow(c);
    return b;
}

// Moves every box in place by the same offset d.
void Cuboid::shiftAll(std::vector<Cuboid>& v, Xzy d) {
    for (Cuboid& c : v) c.shift(d);
}

// Returns a with b cut out, as up to six disjoint boxes; a is returned whole when they do not
// intersect and nothing is returned when a lies within the intersection.
std::vector<Cuboid> Cuboid::minus(const Cuboid& a, const Cuboid& b) {
    const Cuboid i = intersection(a, b);
    if (!i.isNonEmpty()) return {a};
    if (a.within(i)) return {};
    // Because i lies within a, these clamps yield i's own bounds; they fix the cut planes that all
    // six slabs share.
    const int xl = std::max(i.x0, a.x0), xh = std::min(a.x1, i.x1);
    const int zl = std::max(i.z0, a.z0), zh = std::min(a.z1, i.z1);
    const int yl = std::max(i.y0, a.y0), yh = std::min(a.y1, i.y1);
    // Two x slabs span a's full z and y; the two z slabs are limited to i's x range; the two y
    // slabs to i's x and z range, so no two pieces overlap. With a = [0,10] on every axis and i =
    // [5,10] on x only, just the low-x slab [0,5] survives.
    const Cuboid parts[6] = {
        Cuboid(a.x0, a.z0, a.y0, xl, a.z1, a.y1), Cuboid(xh, a.z0, a.y0, a.x1, a.z1, a.y1),
        Cuboid(xl, a.z0, a.y0, xh, zl, a.y1),     Cuboid(xl, zh, a.y0, xh, a.z1, a.y1),
        Cuboid(xl, zl, a.y0, xh, zh, yl),         Cuboid(xl, zl, yh, xh, zh, a.y1),
    };
    std::vector<Cuboid> out;
    // Pieces of zero thickness, such as when i reaches a face of a, are dropped here.
    for (const Cuboid& c : parts)
        if (c.isNonEmpty()) out.push_back(c);
    return out;
}

// Cuts consecutive z slabs from b.z0 with the given widths, keeping b's x and y; with z0 = 10 and
// widths {2, 3} they are [10,12] and [12,15]. The widths are not checked against b.z1.
std::vector<Cuboid> Cuboid::slicesZ(const Cuboid& b, const std::vector<int16_t>& widths) {
    std::vector<Cuboid> out;
    out.reserve(widths.size());
    int16_t s = b.z0;
    for (int16_t w : widths) {
        out.emplace_back(b.x0, s, b.y0, b.x1, s + w, b.y1);
        s = static_cast<int16_t>(s + w);
    }
    return out;
}

void dropEmptyRects(std::vector<Rect4>& v) {
    std::erase_if(v, [](const Rect4& r) { return !r.isNonEmpty(); });
}

// Merges only neighbours in the current order, and no sort is made; (0,0,4,2), (0,2,4,5),
// (0,5,4,6) chain into one (0,0,4,6), because each merged b is then compared with the element
// after it.
void mergeZRuns(std::vector<Rect4>& v) {
    dropEmptyRects(v);
    if (v.size() < 2) return;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        Rect4& a = v[i];
        Rect4& b = v[i + 1];
        if (b.x0 == a.x0 && b.x1 == a.x1 && b.z0 == a.z1) {
            b.z0 = a.z0;
            // a is emptied rather than erased so that indices stay valid during the loop; the
            // second dropEmptyRects removes it.
            a.z1 = a.z0;
        }
    }
    dropEmptyRects(v);
}

// --- placements and anchors ---

Rect4 Rect4::transposedAbout(const Rect4& r, Xz pivot, Corner c) {
    // Corner codes 0 and 3 swap the offsets from the pivot, and codes 1 and 2 swap and negate
    // them; with pivot (0,0) and code 0, the corners (1,2) and (3,5) map to (2,1) and (5,3).
    const uint8_t code = Corner::code(c);
    // A mirror in a diagonal through the pivot maps the rectangle onto the one
    // spanned by the images of two opposite corners.
    const auto image = [&](int x, int z) {
        if (code == 0 || code == 3) return Xz(pivot.x + z - pivot.z, pivot.z + x - pivot.x);
        return Xz(pivot.x + pivot.z - z, pivot.z + pivot.x - x);
    };
    return Rect4::fromPoints(image(r.x0, r.z0), image(r.x1, r.z1));
}

// The output is grouped by corner code 0 to 3, each group holding the sizes in their given order;
// an empty sizes vector gives an empty result.
std::vector<Rect4> Rect4::cornerPlacements(const Rect4& r, const std::vector<Xz>& sizes) {
    std::vector<Rect4> out;
    if (sizes.empty()) return out;
    out.reserve(std::max<size_t>(8, 4 * sizes.size()));
    for (unsigned code = 0; code < 4; ++code) {
        const Corner c = Corner::fromCode(code);
        // xSide == 1 and zSide == 3 are the two flags atCorner takes to choose the corner's x and
        // z edges.
        for (Xz s : sizes) out.push_back(atCorner(r, c.xSide == 1, c.zSide == 3, s.x, s.z));
    }
    return out;
}

// With r spanning x 0..10, width 3 and count 2, the strips are [5,8] and [2,5]; a count of 0 or
// less gives none.
std::vector<Rect4> Rect4::strips(const Rect4& r, int width, int count, bool alongZ) {
    std::vector<Rect4> out;
    if (count <= 0) return out;
    out.reserve(static_cast<size_t>(count));
    const int lo = alongZ ? r.z0 : r.x0;
    const int hi = alongZ ? r.z1 : r.x1;
    const int extent = hi - lo;
    // When the strips do not fit, each is narrowed to extent / count: width 4 and count 3 over 10
    // give w = 3, top = 10 and strips [7,10], [4,7], [1,4].
    const int w = extent < count * width ? extent / count : width;
    // Centred: the first strip is the one nearest the high edge.
    const int top = hi - (extent - count * w) / 2;
    for (int i = 0; i < count; ++i) {
        const int a = top - w * (i + 1);
        const int b = top - w * i;
        out.push_back(alongZ ? Rect4(r.x0, a, r.x1, b) : Rect4(a, r.z0, b, r.z1));
    }
    return out;
}

std::vector<Rect4> Anchor::rectsOf(const Anchor& a, const std::vector<Xz>& sizes) {
    std::vector<Rect4> out;
    out.reserve(sizes.size());
    for (Xz s : sizes) out.push_back(a.rectOf(s));
    return out;
}

// The far edges follow the anchor's direction: anchor (10,20) with xSide 1, zSide 3 and size (4,6)
// gives (10,26) and (14,20), both with the same direction.
std::array<Anchor, 2> Anchor::nextAnchors(const Anchor& a, Xz s) {
    const int farX = a.dir.xSide == 1 ? a.x + s.x : a.x - s.x;
    const int farZ = a.dir.zSide == 3 ? a.z + s.z : a.z - s.z;
    return {Anchor(a.x, farZ, a.dir), Anchor(farX, a.z, a.dir)};
}

// Codes 0 and 3 take the corners (x0,z1) and (x1,z0); codes 1 and 2 take (x0,z0) and (x1,z1).
std::array<Anchor, 2> Rect4::nextAnchors(const Rect4& r, Corner c) {
    const uint8_t code = Corner::code(c);
    if (code == 0 || code == 3) return {Anchor(r.x0, r.z1, c), Anchor(r.x1, r.z0, c)};
    return {Anchor(r.x0, r.z0, c), Anchor(r.x1, r.z1, c)};
}

// out is indexed by corner code, and each anchor sits at the corner opposite that code's corner.
std::array<Anchor, 4> Rect4::inwardAnchors(const Rect4& r) {
    std::array<Anchor, 4> out;
    for (unsigned code = 0; code < 4; ++code)
        out[code] = Anchor::atCorner(r, Corner::opposite(Corner::fromCode(code)));
    return out;
}

std::array<std::pair<Xz, Xz>, 5> Rect4::bowtieSegments(const Rect4& r, bool relative) {
    std::array<std::pair<Xz, Xz>, 5> seg;
    if (r.dx() < r.dz()) {
        const int t = r.dz() / 15;
        const int mid = (r.x0 + r.x1) / 2;
        const Xz a(mid, r.z0 + t), b(mid, r.z1 - t);
        seg = {{{Xz(r.x0, r.z0), a}, {Xz(r.x1, r.z0), a}, {Xz(r.x0, r.z1), b}, {Xz(r.x1, r.z1), b}, {a, b}}};
    } else {
        const int t = r.dx() / 15;
        const int mid = (r.z0 + r.z1) / 2;
        const Xz a(r.x0 + t, mid), b(r.x1 - t, mid);
        seg = {{{Xz(r.x0, r.z0), a}, {Xz(r.x0, r.z1), a}, {Xz(r.x1, r.z0), b}, {Xz(r.x1, r.z1), b}, {a, b}}};
    }
    // Relative output subtracts r.lo() from every endpoint, so the segments are measured from that
    // corner.
    if (relative) {
        const Xz origin = r.lo();
        for (auto& [p, q] : seg) {
            p = Xz::minus(p, origin);
            q = Xz::minus(q, origin);
        }
    }
    return seg;
}

namespace {

// Sorts the values and drops repeats.
void sortUnique(std::vector<int16_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Rect4::coveredBy over the candidates of largestCoveredRect, one inset corner
// at a time: the inset corner of a candidate edge pair (xs[i], zs[k]) is
// tested against v once and remembered, so that a candidate costs four
// look-ups instead of four scans of v.
class InsetCorners {
public:
    // Sizes cells to four entries per (xs, zs) pair and marks all of them unknown; the object
    // keeps references, so v, xs, zs and cells must outlive it and stay unchanged while it is
    // used.
    InsetCorners(const std::vector<Rect4>& v, const std::vector<int16_t>& xs, const std::vector<int16_t>& zs,
                 std::vector<int8_t>& cells)
        : v_(v), xs_(xs), zs_(zs), cells_(cells) {
        cells_.assign(4 * xs.size() * zs.size(), kUnknown);
    }

    // (xs[i] + 1, or - 1 on a high edge; zs[k] + 1, or - 1 on a high edge)
    // lies strictly inside some rectangle of v.
    bool inside(size_t i, bool highX, size_t k, bool highZ) {
        // The slot is 4·(i·|zs| + k) plus 2 for a high x edge and 1 for a high z edge; each slot
        // is computed at most once and then holds 0 or 1.
        int8_t& cell = cells_[4 * (i * zs_.size() + k) + 2 * highX + highZ];
        if (cell == kUnknown) {
            const Xz p(xs_[i] + (highX ? -1 : 1), zs_[k] + (highZ ? -1 : 1));
            cell = strictlyInSome(p, v_) ? 1 : 0;
        }
        return cell == 1;
    }

private:
    static constexpr int8_t kUnknown = -1;
    const std::vector<Rect4>& v_;
    const std::vector<int16_t>& xs_;
    const std::vector<int16_t>& zs_;
    std::vector<int8_t>& cells_;
};

}  // namespace

// v = {(0,0,4,2), (0,2,4,6)} gives xs {0,4} and zs {0,2,6}; with k = 0, (1,1) and (3,1) are
// covered, l = 2 has area 24, and (1,5) and (3,5) are covered, so the result is (0,0,4,6).
Rect4 largestCoveredRect(const std::vector<Rect4>& v) {
    if (v.empty()) return Rect4();
    // Per-thread buffers: after the first calls the search allocates nothing.
    thread_local std::vector<int16_t> xs;
    thread_local std::vector<int16_t> zs;
    thread_local std::vector<int8_t> cells;
    xs.clear();
    zs.clear();
    for (const Rect4& r : v) {
        xs.push_back(r.x0);
        xs.push_back(r.x1);
        zs.push_back(r.z0);
        zs.push_back(r.z1);
    }
    // Repeated edge values are removed, so each distinct coordinate yields one candidate edge.
    sortUnique(xs);
    sortUnique(zs);
    InsetCorners corners(v, xs, zs, cells);

    // Candidates are met in the order (i, j, k, l), and only a strictly larger
    // area replaces the best. Within one (i, j, k) the area grows with l, so
    // the largest covered l is the only one of them that can win: l is walked
    // down from the top and the walk ends at the first covered candidate or
    // at the first area that cannot beat the best.
    const size_t nz = zs.size();
    Rect4 best;
    int64_t bestArea = 0;  // every candidate has a positive area
    for (size_t i = 0; i < xs.size(); ++i) {
        for (size_t j = i + 1; j < xs.size(); ++j) {
            const int64_t w = xs[j] - xs[i];
            for (size_t k = 0; k + 1 < nz; ++k) {
                // Using zs's top edge bounds every area still reachable for this x pair, and that
                // bound only shrinks as k grows.
                if (w * (zs[nz - 1] - zs[k]) <= bestArea) break;  // and so for every later k
                // A candidate needs both low-z inset corners covered; this test is independent of
                // l, so it is made once per k.
                if (!corners.inside(i, false, k, false) || !corners.inside(j, true, k, false)) continue;
                for (size_t l = nz - 1; l > k; --l) {
                    const int64_t area = w * (zs[l] - zs[k]);
                    if (area <= bestArea) break;
                    if (corners.inside(i, false, l, true) && corners.inside(j, true, l, true)) {
                        best = Rect4(xs[i], zs[k], xs[j], zs[l]);
                        bestArea = area;
                        break;
                    }
                }
            }
        }
    }
    return best;
}
