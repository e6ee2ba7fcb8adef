#include "drawing/viz3d_scene.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/box_sets.h"
#include "drawing/viz3d_order.h"

namespace {

// What the builder keeps per cargo drawable while it cuts.
struct CutWork {
    bool overlapping = false;
    std::vector<Cuboid> cutBoxes;
    std::vector<int16_t> cuts[3];  // x, z, y
    std::vector<Cuboid> pieces;
};

constexpr int kAxisX = 0, kAxisZ = 1, kAxisY = 2;

int16_t lo(const Cuboid& c, int axis) { return axis == kAxisX ? c.x0 : axis == kAxisZ ? c.z0 : c.y0; }
int16_t hi(const Cuboid& c, int axis) { return axis == kAxisX ? c.x1 : axis == kAxisZ ? c.z1 : c.y1; }
int16_t& hiRef(Cuboid& c, int axis) { return axis == kAxisX ? c.x1 : axis == kAxisZ ? c.z1 : c.y1; }

// v within one millimetre of q's range on the axis.
bool near(int v, const Cuboid& q, int axis) {
    const int a = lo(q, axis), b = hi(q, axis);
    return std::min(a, b) - 1 <= v && v <= std::max(a, b) + 1;
}

bool strictOverlap(const Cuboid& a, const Cuboid& b, int axis) {
    return lo(a, axis) < hi(b, axis) && lo(b, axis) < hi(a, axis);
}

void addCut(CutWork& w, int axis, int16_t v) {
    std::vector<int16_t>& list = w.cuts[axis];
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

void r1(const Cuboid& p, CutWork& wp, const Cuboid& q, CutWork& wq) {
    if (near(p.z1, q, kAxisZ) && near(q.x1, p, kAxisX)) {
        addCut(wp, kAxisX, q.x1);
        addCut(wq, kAxisZ, p.z1);
    }
}
void r2(const Cuboid& p, CutWork& wp, const Cuboid& q, CutWork& wq) {
    if (near(p.y1, q, kAxisY) && near(q.x1, p, kAxisX) && strictOverlap(p, q, kAxisZ)) {
        addCut(wp, kAxisX, q.x1);
        addCut(wq, kAxisY, p.y1);
    }
}
void r3(const Cuboid& p, CutWork& wp, const Cuboid& q, CutWork& wq) {
    if (near(p.y1, q, kAxisY) && near(q.z1, p, kAxisZ) && strictOverlap(p, q, kAxisX)) {
        addCut(wp, kAxisZ, q.z1);
        addCut(wq, kAxisY, p.y1);
    }
}

// Each piece strictly crossed by the plane at e on the axis becomes its part
// below e and its part above, in that order.
void splitAll(std::vector<Cuboid>& pieces, int axis, int16_t e) {
    std::vector<Cuboid> out;
    out.reserve(pieces.size() * 2);
    for (const Cuboid& q : pieces) {
        if (lo(q, axis) < e && e < hi(q, axis)) {
            Cuboid below = q, above = q;
            hiRef(below, axis) = e;
            if (axis == kAxisX) above.x0 = e;
            else if (axis == kAxisZ) above.z0 = e;
            else above.y0 = e;
            out.push_back(below);
            out.push_back(above);
        } else {
            out.push_back(q);
        }
    }
    pieces = std::move(out);
}

bool onVisibleFace(const Cuboid& q, const Cuboid& d) {
    return std::abs(q.x1 - d.x1) < 2 || std::abs(q.z1 - d.z1) < 2 || std::abs(q.y1 - d.y1) < 2;
}

void cutPieces(const Cuboid& d, CutWork& w) {
    std::vector<Cuboid> pieces{d};
    for (const Cuboid& c : w.cutBoxes) {
        std::vector<Cuboid> next;
        for (const Cuboid& q : pieces) {
            const Cuboid i = Cuboid::intersection(q, c);
            if (!i.isNonEmpty()) {
                next.push_back(q);
            } else {
                const std::vector<Cuboid> rest = Cuboid::minus(q, i);
                next.insert(next.end(), rest.begin(), rest.end());
            }
        }
        pieces = std::move(next);
    }
    for (int axis : {kAxisX, kAxisZ, kAxisY})
        for (int16_t e : w.cuts[axis]) splitAll(pieces, axis, e);
    w.pieces.clear();
    for (const Cuboid& q : pieces)
        if (onVisibleFace(q, d)) w.pieces.push_back(q);
}

// The pairs (a, b) of positions in cargo, a < b, whose boxes overlap, in
// ascending order: a sweep along the length over the boxes sorted by z0,
// so that boxes far apart along it are never compared.
std::vector<std::pair<size_t, size_t>> overlappingCargoPairs(const std::vector<Viz3dDrawable>& ds,
                                                             const std::vector<size_t>& cargo) {
    std::vector<size_t> byZ(cargo.size());
    for (size_t k = 0; k < byZ.size(); ++k) byZ[k] = k;
    std::stable_sort(byZ.begin(), byZ.end(),
                     [&](size_t a, size_t b) { return ds[cargo[a]].box.z0 < ds[cargo[b]].box.z0; });
    std::vector<std::pair<size_t, size_t>> out;
    std::vector<size_t> open;  // boxes that may still reach past the sweep
    for (size_t k : byZ) {
        const Cuboid& box = ds[cargo[k]].box;
        open.erase(std::remove_if(open.begin(), open.end(), [&](size_t j) { return ds[cargo[j]].box.z1 <= box.z0; }),
                   open.end());
        for (size_t j : open)
            if (box.overlaps(ds[cargo[j]].box)) out.emplace_back(std::min(j, k), std::max(j, k));
        open.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int compareLabels(const WStr& a, const WStr& b) {
    const auto digitsOnly = [](const WStr& t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    if (digitsOnly(a) && digitsOnly(b)) {
        // By value without converting: leading zeros dropped, the shorter
        // number is smaller, equal lengths compare digit by digit.
        const size_t sa = std::min(a.find_first_not_of(u'0'), a.size());
        const size_t sb = std::min(b.find_first_not_of(u'0'), b.size());
        const size_t la = a.size() - sa, lb = b.size() - sb;
        if (la != lb) return la < lb ? -1 : 1;
        const int c = a.compare(sa, la, b, sb, lb);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Viz3dScene sortViz3dDrawables(std::vector<Viz3dDrawable> drawables, float yawDegrees, float pitchDegrees) {
    Viz3dScene scene;
    scene.drawables = std::move(drawables);
    const std::vector<Viz3dDrawable>& ds = scene.drawables;

    std::vector<size_t> cargo;
    for (size_t i = 0; i < ds.size(); ++i)
        if (ds[i].kind == kViz3dS8) cargo.push_back(i);

    std::vector<CutWork> work(ds.size());
    for (const auto& [ia, ib] : overlappingCargoPairs(ds, cargo)) {
        const size_t a = cargo[ia], b = cargo[ib];
        const Cuboid& A = ds[a].box;
        const Cuboid& B = ds[b].box;
        CutWork& wa = work[a];
        CutWork& wb = work[b];
        wa.overlapping = true;
        wb.overlapping = true;
        const Cuboid I = Cuboid::intersection(A, B);
        const int k = compareLabels(ds[a].cargo.label, ds[b].cargo.label);
        Cuboid cutA = I, cutB = I;
        for (int axis : {kAxisX, kAxisZ, kAxisY}) {
            if (hi(A, axis) != hi(I, axis) || hi(I, axis) != hi(B, axis)) continue;
            Cuboid& c = k > 0 ? cutB : cutA;
            hiRef(c, axis) = static_cast<int16_t>(std::max(hi(c, axis) - 1, static_cast<int>(lo(c, axis))));
        }
        wa.cutBoxes.push_back(cutA);
        wb.cutBoxes.push_back(cutB);
        if (strictOverlap(A, B, kAxisY)) {
            r1(A, wa, B, wb);
            r1(B, wb, A, wa);
            r2(A, wa, B, wb);
            r3(A, wa, B, wb);
            r2(B, wb, A, wa);
            r3(B, wb, A, wa);
        }
    }
    for (size_t i : cargo)
        if (work[i].overlapping) cutPieces(ds[i].box, work[i]);

    scene.pieces.reserve(2 * ds.size());
    for (size_t i = 0; i < ds.size(); ++i) {
        const Viz3dDrawable& d = ds[i];
        if (d.kind != kViz3dS8 || !work[i].overlapping) {
            scene.pieces.push_back(Viz3dPiece{d.box, d.kind, false, static_cast<int32_t>(i), false, false, false});
            continue;
        }
        for (const Cuboid& q : work[i].pieces)
            scene.pieces.push_back(Viz3dPiece{q, kViz3dS8, true, static_cast<int32_t>(i), std::abs(q.x1 - d.box.x1) < 2,
                                              std::abs(q.z1 - d.box.z1) < 2, std::abs(q.y1 - d.box.y1) < 2});
    }

    std::vector<Viz3dItem> items;
    items.reserve(scene.pieces.size());
    for (size_t i = 0; i < scene.pieces.size(); ++i)
        items.push_back(Viz3dItem{scene.pieces[i].box, scene.pieces[i].kind, static_cast<uint32_t>(i), WStr()});
    scene.order = gViz3dSortedIs(items, ViewDir3d::fromAngles(yawDegrees, pitchDegrees));
    return scene;
}
