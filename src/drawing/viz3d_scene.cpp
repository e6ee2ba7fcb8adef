/*
 * Turns a list of 3-D drawables into a scene of pieces and a paint order. Where cargo boxes
 * overlap, each pair removes its shared volume from one or both boxes and adds split planes so
 * that edges line up. Only the pieces that reach a box's x1, z1 or y1 face are kept.
 * sortViz3dDrawables does this once for a whole list, while Viz3dStepScenes works out each
 * overlap's effect once and then builds scenes for a rising step limit incrementally, restarting
 * when the limit falls. Either way, the pieces go to gViz3dSortedIs for a back-to-front order.
 */
#include "drawing/viz3d_scene.h"

#include <algorithm>
#include <array>
#include <map>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/box_sets.h"
#include "drawing/viz3d_order.h"

namespace {

// What the builder keeps per cargo drawable while it cuts.
struct CutWork {
    // Set by any overlapping pair; a drawable without it is drawn whole.
    bool overlapping = false;
    // The volumes to remove, in the order the pairs came.
    std::vector<Cuboid> cutBoxes;
    // The plane positions to split the remaining pieces at, each value listed once per axis.
    std::vector<int16_t> cuts[3];  // x, z, y
    // The result of the cuts, already filtered to the pieces on a far face.
    std::vector<Cuboid> pieces;
};

constexpr int kAxisX = 0, kAxisZ = 1, kAxisY = 2;

int16_t lo(const Cuboid& c, int axis) { return axis == kAxisX ? c.x0 : axis == kAxisZ ? c.z0 : c.y0; }
int16_t hi(const Cuboid& c, int axis) { return axis == kAxisX ? c.x1 : axis == kAxisZ ? c.z1 : c.y1; }
int16_t& hiRef(Cuboid& c, int axis) { return axis == kAxisX ? c.x1 : axis == kAxisZ ? c.z1 : c.y1; }

// v within one millimetre of q's range on the axis.
bool near(int v, const Cuboid& q, int axis) {
    // Example: for q spanning 100..200 it accepts v from 99 to 201.
    const int a = lo(q, axis), b = hi(q, axis);
    return std::min(a, b) - 1 <= v && v <= std::max(a, b) + 1;
}

bool strictOverlap(const Cuboid& a, const Cuboid& b, int axis) {
    // Uses open ranges, so boxes that only touch on this axis do not overlap.
    return lo(a, axis) < hi(b, axis) && lo(b, axis) < hi(a, axis);
}

void addCut(CutWork& w, int axis, int16_t v) {
    std::vector<int16_t>& list = w.cuts[axis];
    // The linear search keeps each value once, in first-come order, which the step scenes' prefix
    // counts rely on.
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

void r1(const Cuboid& p, CutWork& wp, const Cuboid& q, CutWork& wq) {
    // Applies when p's far z face falls within q's z range and q's far x face within p's x range.
    // Each box is then split where the other's face passes: p at q.x1 on x and q at p.z1 on z.
    if (near(p.z1, q, kAxisZ) && near(q.x1, p, kAxisX)) {
        addCut(wp, kAxisX, q.x1);
        addCut(wq, kAxisZ, p.z1);
    }
}
void r2(const Cuboid& p, CutWork& wp, const Cuboid& q, CutWork& wq) {
    // The same for p's top against q's far x face, taken only when the boxes strictly overlap
    // along z.
    if (near(p.y1, q, kAxisY) && near(q.x1, p, kAxisX) && strictOverlap(p, q, kAxisZ)) {
        addCut(wp, kAxisX, q.x1);
        addCut(wq, kAxisY, p.y1);
    }
}
void r3(const Cuboid& p, CutWork& wp, const Cuboid& q, CutWork& wq) {
    // The same for p's top against q's far z face, taken only when the boxes strictly overlap
    // along x.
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
        // A plane on a piece's face or outside it leaves the piece whole.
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
    // True when q lies within a millimetre of d's x1, z1 or y1 face; other pieces are dropped.
    return std::abs(q.x1 - d.x1) < 2 || std::abs(q.z1 - d.z1) < 2 || std::abs(q.y1 - d.y1) < 2;
}

// The first nBoxes cut boxes and the first nCuts[axis] cut values of w
// applied to d. Once nothing is left, further cuts change nothing.
std::vector<Cuboid> cutPiecesOf(const Cuboid& d, const CutWork& w, size_t nBoxes, const size_t nCuts[3]) {
    // The volumes come off first and the splits follow. Each piece hit by a cut box is replaced by
    // what Cuboid::minus leaves of it around the intersection.
    std::vector<Cuboid> pieces{d};
    for (size_t b = 0; b < nBoxes && !pieces.empty(); ++b) {
        const Cuboid& c = w.cutBoxes[b];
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
    // A drawable that is covered completely gives no pieces.
    if (pieces.empty()) return pieces;
    // Splits the axes in the fixed order x, z, y, each in the first-come order of its cut values.
    for (int axis : {kAxisX, kAxisZ, kAxisY})
        for (size_t k = 0; k < nCuts[axis]; ++k) splitAll(pieces, axis, w.cuts[axis][k]);
    std::vector<Cuboid> visible;
    for (const Cuboid& q : pieces)
        if (onVisibleFace(q, d)) visible.push_back(q);
    return visible;
}

void cutPieces(const Cuboid& d, CutWork& w) {
    // Uses all cut boxes and values; the step scenes call cutPiecesOf with prefixes instead.
    const size_t nCuts[3] = {w.cuts[0].size(), w.cuts[1].size(), w.cuts[2].size()};
    w.pieces = cutPiecesOf(d, w, w.cutBoxes.size(), nCuts);
}

// What one overlapping pair (a before b in the cargo list) adds to the cut
// boxes and cut values of both drawables.
void cutPair(const Viz3dDrawable& da, CutWork& wa, const Viz3dDrawable& db, CutWork& wb) {
    const Cuboid& A = da.box;
    const Cuboid& B = db.box;
    wa.overlapping = true;
    wb.overlapping = true;
    const Cuboid I = Cuboid::intersection(A, B);
    const int k = compareLabels(da.cargo.label, db.cargo.label);
    Cuboid cutA = I, cutB = I;
    for (int axis : {kAxisX, kAxisZ, kAxisY}) {
        // Applies only on an axis where A, B and their intersection all end at the same far face.
        // There the cut of the box whose label compares lower or equal stops a millimetre short,
        // never below its low end, so that box keeps a 1 mm skin and is the only one drawing the
        // shared face. Example: "9" and "10" compare by value, so A labelled "9" keeps the skin.
        if (hi(A, axis) != hi(I, axis) || hi(I, axis) != hi(B, axis)) continue;
        Cuboid& c = k > 0 ? cutB : cutA;
        hiRef(c, axis) = static_cast<int16_t>(std::max(hi(c, axis) - 1, static_cast<int>(lo(c, axis))));
    }
    wa.cutBoxes.push_back(cutA);
    wb.cutBoxes.push_back(cutB);
    // The split-plane rules apply only when the boxes strictly overlap in height. r1 runs both
    // ways, then r2 and r3 both ways, and this sequence fixes the first-come order of the cut
    // values.
    if (strictOverlap(A, B, kAxisY)) {
        r1(A, wa, B, wb);
        r1(B, wb, A, wa);
        r2(A, wa, B, wb);
        r3(A, wa, B, wb);
        r2(B, wb, A, wa);
        r3(B, wb, A, wa);
    }
}

void addPieces(std::vector<Viz3dPiece>& out, const Viz3dDrawable& d, int32_t index, const CutWork& w) {
    // Non-cargo drawables, and cargo that no other box overlaps, go in whole as one piece with all
    // flags false.
    if (d.kind != kViz3dS8 || !w.overlapping) {
        out.push_back(Viz3dPiece{d.box, d.kind, false, index, false, false, false});
        return;
    }
    // Each remaining piece goes in with its first flag true and three flags telling whether it
    // reaches the drawable's x1, z1 or y1 face within a millimetre.
    for (const Cuboid& q : w.pieces)
        out.push_back(Viz3dPiece{q, kViz3dS8, true, index, std::abs(q.x1 - d.box.x1) < 2,
                                 std::abs(q.z1 - d.box.z1) < 2, std::abs(q.y1 - d.box.y1) < 2});
}

std::vector<uint32_t> paintOrder(const std::vector<Viz3dPiece>& pieces, float yawDegrees, float pitchDegrees) {
    std::vector<Viz3dItem> items;
    items.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        items.push_back(Viz3dItem{pieces[i].box, pieces[i].kind, static_cast<uint32_t>(i), WStr()});
    return gViz3dSortedIs(items, ViewDir3d::fromAngles(yawDegrees, pitchDegrees));
}

// The pairs (a, b) of positions in cargo, a < b, whose boxes overlap, in
// ascending order: a sweep along the length over the boxes sorted by z0,
// so that boxes far apart along it are never compared.
std::vector<std::pair<size_t, size_t>> overlappingCargoPairs(const std::vector<Viz3dDrawable>& ds,
                                                             const std::vector<size_t>& cargo) {
    // Sorts cargo positions by z0; the sort is stable, so equal z0 keep cargo order.
    std::vector<size_t> byZ(cargo.size());
    for (size_t k = 0; k < byZ.size(); ++k) byZ[k] = k;
    std::stable_sort(byZ.begin(), byZ.end(),
                     [&](size_t a, size_t b) { return ds[cargo[a]].box.z0 < ds[cargo[b]].box.z0; });
    std::vector<std::pair<size_t, size_t>> out;
    std::vector<size_t> open;  // boxes that may still reach past the sweep
    for (size_t k : byZ) {
        const Cuboid& box = ds[cargo[k]].box;
        // A box ending at or before this z0 cannot reach this box or any later one, since those
        // start no earlier.
        open.erase(std::remove_if(open.begin(), open.end(), [&](size_t j) { return ds[cargo[j]].box.z1 <= box.z0; }),
                   open.end());
        for (size_t j : open)
            if (box.overlaps(ds[cargo[j]].box)) out.emplace_back(std::min(j, k), std::max(j, k));
        open.push_back(k);
    }
    // Ascending pair order makes the cuts come in the same order as a walk over all pairs would,
    // whatever order the sweep found them in.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int compareLabels(const WStr& a, const WStr& b) {
    // An empty label does not count as all digits and falls through to the plain comparison.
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
    // Otherwise compares by UTF-16 code unit, so "10" comes before "9".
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

    // One CutWork per drawable, indexed like ds; only the cargo entries get filled.
    std::vector<CutWork> work(ds.size());
    for (const auto& [ia, ib] : overlappingCargoPairs(ds, cargo)) {
        // Pair positions are cargo positions, and a comes before b in the list, as cutPair
        // expects.
        const size_t a = cargo[ia], b = cargo[ib];
        cutPair(ds[a], work[a], ds[b], work[b]);
    }
    // Pieces are cut only after every pair has added its boxes and planes.
    for (size_t i : cargo)
        if (work[i].overlapping) cutPieces(ds[i].box, work[i]);

    // A drawable cut to nothing adds no piece but keeps its place in drawables, so piece indexes
    // stay valid.
    scene.pieces.reserve(2 * ds.size());
    for (size_t i = 0; i < ds.size(); ++i) addPieces(scene.pieces, ds[i], static_cast<int32_t>(i), work[i]);
    scene.order = paintOrder(scene.pieces, yawDegrees, pitchDegrees);
    return scene;
}

// ---- Step views ----------------------------------------------------------------

struct Viz3dStepScenes::Cargo {
    // One partner's pair, with the sizes of work's lists right after it is applied, so cutPiecesOf
    // can replay just the partners in view.
    struct Event {
        size_t partner;  // cargo position of the other drawable
        size_t boxes;    // cut boxes once it is applied
        size_t cuts[3];  // cut values per axis once it is applied
    };
    CutWork work;                 // distinct cut boxes and cut values, in the order they first come
    std::vector<Event> events;    // by partner, ascending
    size_t used = 0;              // events of partners in the view
    std::vector<Cuboid> pieces;   // cut by those events
};

Viz3dStepScenes::~Viz3dStepScenes() = default;

Viz3dStepScenes::Viz3dStepScenes(std::vector<Viz3dDrawable> drawables, std::vector<int32_t> steps, float yawDegrees,
                                 float pitchDegrees)
    : drawables_(std::move(drawables)), steps_(std::move(steps)), yaw_(yawDegrees), pitch_(pitchDegrees) {
    // Drawables without a step get -1 and are always shown.
    steps_.resize(drawables_.size(), -1);
    const std::vector<Viz3dDrawable>& ds = drawables_;
    for (size_t i = 0; i < ds.size(); ++i)
        if (ds[i].kind == kViz3dS8) cargo_.push_back(i);
    states_.resize(cargo_.size());

    // Classes of equal box and label, their members in cargo order.
    std::map<std::pair<std::array<int16_t, 6>, WStr>, size_t> classOf;
    std::vector<std::vector<size_t>> members;
    std::vector<size_t> classAt(cargo_.size());
    for (size_t c = 0; c < cargo_.size(); ++c) {
        const Viz3dDrawable& d = ds[cargo_[c]];
        const std::array<int16_t, 6> box{d.box.x0, d.box.z0, d.box.y0, d.box.x1, d.box.z1, d.box.y1};
        const auto [it, added] = classOf.emplace(std::make_pair(box, d.cargo.label), members.size());
        if (added) members.emplace_back();
        members[it->second].push_back(c);
        classAt[c] = it->second;
    }
    std::vector<size_t> firsts;  // the first member of each class, as drawable index
    for (const std::vector<size_t>& m : members) firsts.push_back(cargo_[m.front()]);
    std::vector<std::vector<size_t>> overlapsOf(members.size());
    for (const auto& [a, b] : overlappingCargoPairs(ds, firsts)) {
        overlapsOf[a].push_back(b);
        overlapsOf[b].push_back(a);
    }
    for (size_t k = 0; k < members.size(); ++k)
        if (members[k].size() > 1 && ds[firsts[k]].box.overlaps(ds[firsts[k]].box)) overlapsOf[k].push_back(k);

    // Each drawable's events: the pairs with the first member of every
    // overlapping class before it and the first one after it, in the order
    // a walk over all pairs would meet them.
    for (size_t c = 0; c < cargo_.size(); ++c) {
        std::vector<size_t> partners;
        // For each class overlapping c's, it takes that class's first member if it lies before c,
        // and its next member after c. Any earlier member is in view whenever c is, and the next
        // later one is the first of the class to come into view. Further members would only add
        // repeats.
        for (size_t k : overlapsOf[classAt[c]]) {
            const std::vector<size_t>& m = members[k];
            if (m.front() < c) partners.push_back(m.front());
            const auto after = std::upper_bound(m.begin(), m.end(), c);
            if (after != m.end()) partners.push_back(*after);
        }
        std::sort(partners.begin(), partners.end());
        Cargo& st = states_[c];
        for (size_t b : partners) {
            // other is thrown away, and only this drawable's side of the pair is kept. The earlier
            // cargo position is passed first, as in sortViz3dDrawables.
            CutWork other;
            if (b < c)
                cutPair(ds[cargo_[b]], other, ds[cargo_[c]], st.work);
            else
                cutPair(ds[cargo_[c]], st.work, ds[cargo_[b]], other);
            std::vector<Cuboid>& boxes = st.work.cutBoxes;
            // A cut box equal to one already listed is dropped, which keeps the list distinct.
            if (std::find(boxes.begin(), boxes.end() - 1, boxes.back()) != boxes.end() - 1) boxes.pop_back();
            st.events.push_back(
                {b, boxes.size(), {st.work.cuts[0].size(), st.work.cuts[1].size(), st.work.cuts[2].size()}});
            // When the later partner b comes into view, c must be cut again; byPartner_, once
            // sorted, lists these pairs by b.
            if (b > c) byPartner_.emplace_back(b, c);
        }
    }
    std::sort(byPartner_.begin(), byPartner_.end());
    restart();
}

void Viz3dStepScenes::restart() {
    // Returns to limit 0: nothing stepped is in view, and only the drawables with step -1 are
    // shown.
    limit_ = 0;
    next_ = 0;
    inView_ = 0;
    partnersDone_ = 0;
    shown_.clear();
    for (Cargo& st : states_) {
        st.used = 0;
        st.pieces.clear();
    }
    for (size_t i = 0; i < drawables_.size(); ++i)
        if (steps_[i] < 0) shown_.insert(i);
}

void Viz3dStepScenes::cut(size_t c) {
    Cargo& st = states_[c];
    const size_t i = cargo_[c];
    // Events are ascending by partner, so the ones whose partner is below inView_, the count of
    // cargo positions in view, form a prefix.
    const auto end = std::lower_bound(st.events.begin(), st.events.end(), inView_,
                                      [](const Cargo::Event& e, size_t p) { return e.partner < p; });
    const size_t used = static_cast<size_t>(end - st.events.begin());
    st.used = used;
    bool gives = true;
    // With no partner in view the drawable stays whole. When its cuts leave nothing, it is taken
    // out of shown_.
    if (used > 0) {
        const Cargo::Event& last = st.events[used - 1];
        st.pieces = cutPiecesOf(drawables_[i].box, st.work, last.boxes, last.cuts);
        gives = !st.pieces.empty();
    }
    if (gives)
        shown_.insert(i);
    else
        shown_.erase(i);
}

Viz3dScene Viz3dStepScenes::sceneAt(uint32_t limit) {
    // State only grows with the limit, so a lower limit starts over from limit 0, while an equal
    // or higher one continues.
    if (limit < limit_) restart();
    limit_ = limit;
    std::vector<size_t> dirty;
    // Walks the list until the first drawable stepped at or past the limit, so a later drawable
    // with a lower step waits until then. Drawables at step -1 were shown by restart. Each cargo
    // drawable taken here is cargo position inView_, since cargo_ and this walk both follow list
    // order.
    for (; next_ < drawables_.size() && (steps_[next_] < 0 || static_cast<uint32_t>(steps_[next_]) < limit); ++next_) {
        if (steps_[next_] < 0) continue;
        if (drawables_[next_].kind != kViz3dS8) {
            shown_.insert(next_);
            continue;
        }
        dirty.push_back(inView_++);
    }
    // Earlier drawables whose later overlapping partner has just come into view are cut again too.
    for (; partnersDone_ < byPartner_.size() && byPartner_[partnersDone_].first < inView_; ++partnersDone_)
        dirty.push_back(byPartner_[partnersDone_].second);
    // Cuts each dirty drawable once, in cargo order.
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    for (size_t c : dirty) cut(c);

    Viz3dScene scene;
    for (size_t i : shown_) {
        const Viz3dDrawable& d = drawables_[i];
        // Scene drawables are renumbered densely in shown_'s iteration order, and pieces point to
        // these new positions.
        const auto index = static_cast<int32_t>(scene.drawables.size());
        scene.drawables.push_back(d);
        if (d.kind != kViz3dS8) {
            scene.pieces.push_back(Viz3dPiece{d.box, d.kind, false, index, false, false, false});
            continue;
        }
        // cargo_ is ascending, so the binary search finds this drawable's cargo position.
        const size_t c = static_cast<size_t>(std::lower_bound(cargo_.begin(), cargo_.end(), i) - cargo_.begin());
        const Cargo& st = states_[c];
        CutWork view;
        // A drawable with partners in view goes in as its cut pieces; otherwise it goes in whole.
        view.overlapping = st.used > 0;
        view.pieces = st.pieces;
        addPieces(scene.pieces, d, index, view);
    }
    scene.order = paintOrder(scene.pieces, yaw_, pitch_);
    return scene;
}
