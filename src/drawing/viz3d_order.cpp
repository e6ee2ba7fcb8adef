/*
 * Orders 3-D boxes back to front for one view direction. gViz3dSortedIs gets candidate pairs from
 * viz3dFacingPairs, which puts each box's shadow on a plane across the direction into a grid. It
 * tests each pair with viz3dPairOrder and turns each "behind" result into an edge from the farther
 * box to the nearer one. Kahn's sort, with a heap of ready boxes ordered by Viz3dSortKey, gives
 * the order. When the edges form a cycle that order comes up short, and the whole graph is sorted
 * again through its strongly connected components.
 */
#include "drawing/viz3d_order.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <string>
#include <tuple>

#include "platform/console.h"

namespace {

// Breaks ties at equal depth: honeycomb before cargo, cargo before dunnage, dunnage before corner
// pieces. Only the relative order of these numbers matters.
int32_t rankOf(int32_t kind) {
    switch (kind) {
        case 2: return 0;
        case 0: return 1;
        case 1: return 2;
        case 3: return 3;
        default: return 1;
    }
}

// A min-heap of indexes by their keys.
struct ByKey {
    const std::vector<Viz3dSortKey>* keys;
    // std::priority_queue pops its largest element, so reversing the comparison makes top() the
    // index with the smallest key.
    bool operator()(uint32_t a, uint32_t b) const { return (*keys)[b] < (*keys)[a]; }
};
using KeyHeap = std::priority_queue<uint32_t, std::vector<uint32_t>, ByKey>;

}  // namespace

ViewDir3d ViewDir3d::fromAngles(float yawDegrees, float pitchDegrees) {
    // kRad is pi/180. Example: yaw 0 and pitch 0 give (0, 1, 0), with the viewer out along +z
    // beyond the door end; yaw 90 gives (1, 0, 0); pitch 90 gives (0, 0, 1), seen from straight
    // above.
    constexpr double kRad = 0.017453292519943295;
    const double yaw = static_cast<double>(yawDegrees) * kRad;
    const double pitch = static_cast<double>(pitchDegrees) * kRad;
    return ViewDir3d{std::cos(pitch) * std::sin(yaw), std::cos(pitch) * std::cos(yaw), std::sin(pitch)};
}

Viz3dSortKey Viz3dSortKey::of(const Viz3dItem& it, const ViewDir3d& d) {
    Viz3dSortKey k;
    // The direction points toward the viewer, so a smaller dot product of the far corner (x1, z1,
    // y1) with it means farther away and an earlier paint. Example: dir (0, 1, 0) and boxes ending
    // at z1 = 1000 and z1 = 2000 give depths 1000 and 2000, so the first box is painted first.
    k.depth = (it.spc.z1 * d.dz + it.spc.x1 * d.dx) + it.spc.y1 * d.dy;
    k.rank = rankOf(it.kind);
    k.y0 = it.spc.y0;
    k.z0 = it.spc.z0;
    k.x0 = it.spc.x0;
    k.id = it.id;
    return k;
}

bool Viz3dSortKey::operator<(const Viz3dSortKey& o) const {
    // Lexicographic over the six fields, so with id last two keys are equal only when their ids
    // are equal too.
    return std::tie(depth, rank, y0, z0, x0, id) < std::tie(o.depth, o.rank, o.y0, o.z0, o.x0, o.id);
}

int viz3dPairOrder(const Viz3dItem& a, const Viz3dItem& b, const ViewDir3d& dir) {
    // Slab test: for each axis it finds the closed range of t for which b moved by t·dir touches
    // a. It intersects the three ranges into [tmin, tmax].
    double tmin = -1e30, tmax = 1e30;
    const double d[3] = {dir.dx, dir.dz, dir.dy};
    const double a0[3] = {double(a.spc.x0), double(a.spc.z0), double(a.spc.y0)};
    const double a1[3] = {double(a.spc.x1), double(a.spc.z1), double(a.spc.y1)};
    const double b0[3] = {double(b.spc.x0), double(b.spc.z0), double(b.spc.y0)};
    const double b1[3] = {double(b.spc.x1), double(b.spc.z1), double(b.spc.y1)};
    for (int k = 0; k < 3; ++k) {
        double lo = 0, hi = 0;
        // A component under 0.001 counts as no motion on that axis. The range is then everything
        // when the boxes meet or touch on that axis, and empty otherwise, which makes the pair
        // apart.
        if (std::fabs(d[k]) < 0.001) {
            if (b0[k] > a1[k] || a0[k] > b1[k]) {
                lo = 1e30;
                hi = -1e30;
            } else {
                lo = -1e30;
                hi = 1e30;
            }
        } else {
            // These come from b0 + t·d <= a1 and b1 + t·d >= a0; dividing by a negative d swaps
            // the ends, hence the min and max. Example: d = 1, a spans 0..100 and b spans
            // 200..300, giving t from -300 to -100: b must move away from the viewer to reach a,
            // so a is behind b (0).
            const double ta = (a0[k] - b1[k]) / d[k];
            const double tb = (a1[k] - b0[k]) / d[k];
            lo = std::min(ta, tb);
            hi = std::max(ta, tb);
        }
        tmin = std::max(tmin, lo);
        tmax = std::min(tmax, hi);
    }
    // If no t works, the boxes never meet along this direction (2). If b reaches a only by moving
    // away from the viewer, a is behind (0); only by moving toward it, a is in front (1). Faces
    // touching across the direction give t = 0 and count as behind or in front within 0.001. A
    // range spanning 0 means they already overlap (3).
    if (tmin > tmax) return 2;
    if (tmax <= 0.001) return 0;
    if (tmin >= -0.001) return 1;
    return 3;
}

std::vector<uint32_t> topoSortKahnStable(uint32_t n, const std::vector<std::vector<uint32_t>>& succ,
                                         std::vector<uint32_t> inDegree, const std::vector<Viz3dSortKey>& keys) {
    // An edge i -> j means i is painted before j. Among all indexes whose predecessors are already
    // painted, the one with the smallest key goes next.
    KeyHeap ready(ByKey{&keys});
    for (uint32_t i = 0; i < n; ++i)
        if (inDegree[i] == 0) ready.push(i);
    std::vector<uint32_t> order;
    order.reserve(n);
    while (!ready.empty()) {
        const uint32_t i = ready.top();
        ready.pop();
        order.push_back(i);
        // A successor is released only when its last predecessor is out. Indexes on a cycle never
        // reach zero and are left out of the result.
        for (uint32_t s : succ[i])
            if (--inDegree[s] == 0) ready.push(s);
    }
    return order;
}

std::vector<uint32_t> topoSortBySccStable(uint32_t n, const std::vector<std::vector<uint32_t>>& succ,
                                          const std::vector<Viz3dSortKey>& keys) {
    // kNone marks a node not yet visited (index) or not yet placed in a component (comp).
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    std::vector<uint32_t> index(n, kNone), low(n, 0), comp(n, kNone);
    std::vector<bool> onStack(n, false);
    std::vector<uint32_t> stack;
    std::vector<std::vector<uint32_t>> comps;
    uint32_t counter = 0;
    // The explicit call stack: a node and the position of its next successor.
    std::vector<std::pair<uint32_t, size_t>> calls;
    // Tarjan's algorithm. index is the visit number; low is the smallest visit number reachable
    // through the tree plus one edge to a node still on the stack.
    for (uint32_t root = 0; root < n; ++root) {
        if (index[root] != kNone) continue;
        calls.push_back({root, 0});
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = true;
        while (!calls.empty()) {
            // The binding is taken again on every pass because push_back below may move the calls
            // vector. The continue right after a push keeps the old reference from being used.
            auto& [v, next] = calls.back();
            // Handles v's next successor. An unvisited one is entered as a new frame, one still on
            // the stack lowers low[v], and one already in a finished component is ignored.
            if (next < succ[v].size()) {
                const uint32_t w = succ[v][next++];
                if (index[w] == kNone) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = true;
                    calls.push_back({w, 0});
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            // v is copied out before pop_back ends the frame it refers to.
            const uint32_t done = v;
            // v roots a component when nothing below it reaches an earlier node still on the
            // stack. Everything above it on the stack, v included, then forms that component.
            if (low[done] == index[done]) {
                std::vector<uint32_t> members;
                uint32_t w = kNone;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    comp[w] = static_cast<uint32_t>(comps.size());
                    members.push_back(w);
                } while (w != done);
                comps.push_back(std::move(members));
            }
            calls.pop_back();
            if (!calls.empty()) {
                const uint32_t parent = calls.back().first;
                // The finished child's low flows up to its parent, as the return of a recursive
                // call would.
                low[parent] = std::min(low[parent], low[done]);
            }
        }
    }
    const uint32_t nc = static_cast<uint32_t>(comps.size());
    std::vector<Viz3dSortKey> compKeys(nc);
    for (uint32_t c = 0; c < nc; ++c) {
        // Members are sorted by key and painted together. A component's key is its smallest
        // member's key and chooses among ready components.
        std::sort(comps[c].begin(), comps[c].end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        compKeys[c] = keys[comps[c].front()];
    }
    std::vector<std::vector<uint32_t>> compSucc(nc);
    std::vector<uint32_t> compIn(nc, 0);
    // Builds the condensation, with one edge between two components however many member edges join
    // them. It has no cycles, so the Kahn pass below places every component and every index
    // exactly once.
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t s : succ[i]) {
            const uint32_t a = comp[i], b = comp[s];
            if (a == b) continue;
            if (std::find(compSucc[a].begin(), compSucc[a].end(), b) != compSucc[a].end()) continue;
            compSucc[a].push_back(b);
            ++compIn[b];
        }
    }
    KeyHeap ready(ByKey{&compKeys});
    for (uint32_t c = 0; c < nc; ++c)
        if (compIn[c] == 0) ready.push(c);
    std::vector<uint32_t> order;
    order.reserve(n);
    while (!ready.empty()) {
        const uint32_t c = ready.top();
        ready.pop();
        order.insert(order.end(), comps[c].begin(), comps[c].end());
        for (uint32_t s : compSucc[c])
            if (--compIn[s] == 0) ready.push(s);
    }
    return order;
}

std::vector<std::pair<uint32_t, uint32_t>> viz3dFacingPairs(const std::vector<Viz3dItem>& items,
                                                             const ViewDir3d& dir) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    // Fewer than two items form no pair.
    if (n < 2) return pairs;
    // The direction as the pair test sees it: a component below 0.001
    // counts as none. Two boxes can only meet along it when their shadows on
    // a plane across it overlap; the shadows' bounding rectangles in the
    // plane (axes e and f) are widened by a millimetre against rounding.
    double d[3] = {dir.dx, dir.dz, dir.dy};
    for (double& c : d)
        if (std::fabs(c) < 0.001) c = 0;
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double e[3] = {1, 0, 0}, f[3] = {0, 1, 0};  // no direction: the boxes must overlap, so x and z will do
    if (len > 0) {
        for (double& c : d) c /= len;
        // e: across d, from the axis d leans on least; f = d x e.
        int least = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(d[k]) < std::fabs(d[least])) least = k;
        double a[3] = {0, 0, 0};
        a[least] = 1;
        // Gram–Schmidt: the chosen axis minus its part along d, then normalised. Picking the axis
        // d leans on least keeps e well away from zero length. f = d × e is already of unit
        // length, since d and e are orthonormal.
        const double along = a[0] * d[0] + a[1] * d[1] + a[2] * d[2];
        for (int k = 0; k < 3; ++k) e[k] = a[k] - along * d[k];
        const double el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        for (double& c : e) c /= el;
        f[0] = d[1] * e[2] - d[2] * e[1];
        f[1] = d[2] * e[0] - d[0] * e[2];
        f[2] = d[0] * e[1] - d[1] * e[0];
    }
    struct Shadow {
        double e0, e1, f0, f1;
    };
    std::vector<Shadow> shadows(n);
    double sideSum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Cuboid& c = items[i].spc;
        const double lo[3] = {double(c.x0), double(c.z0), double(c.y0)};
        const double hi[3] = {double(c.x1), double(c.z1), double(c.y1)};
        Shadow s{0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            // The box's extent along e and f: for each axis, the smaller and the larger of its two
            // ends times the component, summed. Example: e = (1, 0, 0) gives e0 = x0 and e1 = x1.
            s.e0 += std::min(lo[k] * e[k], hi[k] * e[k]);
            s.e1 += std::max(lo[k] * e[k], hi[k] * e[k]);
            s.f0 += std::min(lo[k] * f[k], hi[k] * f[k]);
            s.f1 += std::max(lo[k] * f[k], hi[k] * f[k]);
        }
        s.e0 -= 1, s.f0 -= 1, s.e1 += 1, s.f1 += 1;
        shadows[i] = s;
        // Each shadow adds its longer side, and the mean of these sets the cell size.
        sideSum += std::max(s.e1 - s.e0, s.f1 - s.f0);
    }
    // A grid of square cells of the mean shadow side: a shadow goes into
    // every cell it touches, one that would touch more than 64 cells is
    // tried against every item instead. A pair is taken in the first cell
    // (lowest e, then f) that holds both.
    const double cell = std::max(1.0, sideSum / n);
    // floor keeps negative coordinates in their own cells. With cell 1000, a shadow from -1 to
    // 1201 covers cells -1, 0 and 1.
    const auto cellOf = [cell](double v) { return static_cast<int64_t>(std::floor(v / cell)); };
    struct Entry {
        int64_t a, b;
        uint32_t item;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(n) * 4);
    std::vector<uint32_t> wide;
    std::vector<bool> isWide(n, false);
    for (uint32_t i = 0; i < n; ++i) {
        const Shadow& s = shadows[i];
        const int64_t ce0 = cellOf(s.e0), ce1 = cellOf(s.e1), cf0 = cellOf(s.f0), cf1 = cellOf(s.f1);
        // Example: a shadow over 10 × 7 = 70 cells is wide, while one over 8 × 8 = 64 cells still
        // goes in the grid.
        if ((ce1 - ce0 + 1) * (cf1 - cf0 + 1) > 64) {
            wide.push_back(i);
            isWide[i] = true;
            continue;
        }
        for (int64_t a = ce0; a <= ce1; ++a)
            for (int64_t b = cf0; b <= cf1; ++b) entries.push_back(Entry{a, b, i});
    }
    // Sorting by cell and then by item groups each cell's entries and lists their items ascending,
    // so every pair inside a group already has i < j.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y) { return std::tie(x.a, x.b, x.item) < std::tie(y.a, y.b, y.item); });
    const auto overlap = [&](uint32_t i, uint32_t j) {
        const Shadow& a = shadows[i];
        const Shadow& b = shadows[j];
        return a.e0 <= b.e1 && b.e0 <= a.e1 && a.f0 <= b.f1 && b.f0 <= a.f1;
    };
    for (size_t from = 0; from < entries.size();) {
        size_t to = from + 1;
        while (to < entries.size() && entries[to].a == entries[from].a && entries[to].b == entries[from].b) ++to;
        for (size_t x = from; x < to; ++x)
            for (size_t y = x + 1; y < to; ++y) {
                const uint32_t i = entries[x].item, j = entries[y].item;  // i < j: sorted
                if (!overlap(i, j)) continue;
                const Shadow& a = shadows[i];
                const Shadow& b = shadows[j];
                // The low corner of the two rectangles' intersection lies inside both shadows and
                // in exactly one cell. Keeping the pair only in that cell reports it once, even
                // when the shadows share many cells.
                if (cellOf(std::max(a.e0, b.e0)) != entries[from].a || cellOf(std::max(a.f0, b.f0)) != entries[from].b)
                    continue;
                pairs.emplace_back(i, j);
            }
        from = to;
    }
    // Wide items are not in the grid, so each is tested against all others. A pair of two wide
    // items is taken only on the smaller index's turn.
    for (uint32_t i : wide)
        for (uint32_t j = 0; j < n; ++j)
            if (j != i && !(isWide[j] && j < i) && overlap(i, j)) pairs.emplace_back(std::min(i, j), std::max(i, j));
    return pairs;
}

std::vector<uint32_t> gViz3dSortedIs(const std::vector<Viz3dItem>& items, const ViewDir3d& dir) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    // Zero or one item needs no pair tests.
    if (n == 0) return {};
    if (n == 1) return {0};
    std::vector<std::vector<uint32_t>> succ(n);
    std::vector<uint32_t> inDegree(n, 0);
    // Only pairs whose shadows meet can occlude one another; the others are
    // apart.
    for (const auto& [i, j] : viz3dFacingPairs(items, dir)) {
        const int r = viz3dPairOrder(items[i], items[j], dir);
        // Behind (0) and in front (1) each make an edge from the farther box to the nearer one.
        // Apart (2) and interpenetrating (3) add no constraint and are left to the keys.
        if (r == 0) {
            succ[i].push_back(j);
            ++inDegree[j];
        } else if (r == 1) {
            succ[j].push_back(i);
            ++inDegree[i];
        }
    }
    // Every successor list ascending, as a walk over all pairs in order
    // would leave it.
    for (std::vector<uint32_t>& list : succ) std::sort(list.begin(), list.end());
    std::vector<Viz3dSortKey> keys(n);
    for (uint32_t i = 0; i < n; ++i) keys[i] = Viz3dSortKey::of(items[i], dir);
    // A short result means the occlusion edges contain a cycle. The whole set is then sorted again
    // by components, not only the cyclic part.
    std::vector<uint32_t> order = topoSortKahnStable(n, succ, inDegree, keys);
    if (order.size() == n) return order;
    return topoSortBySccStable(n, succ, keys);
}

void printViz3dItems(const std::vector<Viz3dItem>& items, const WStr& title) {
    // Each line is flushed as soon as it is written.
    auto line = [](const WStr& text) {
        console::outLine(text);
        console::flush();
    };
    auto num = [](int64_t v) {
        // The digits are ASCII, so widening each char gives the same text as a WStr.
        const std::string t = std::to_string(v);
        return WStr(t.begin(), t.end());
    };
    if (!title.empty()) line(u"=== " + title + u" ===");
    line(u"Items (" + num(static_cast<int64_t>(items.size())) + u"):");
    for (size_t i = 0; i < items.size(); ++i) {
        const Viz3dItem& it = items[i];
        const char16_t* kind = it.kind == 0 ? u"S8" : it.kind == 1 ? u"Dunnage" : it.kind == 2 ? u"Honeycomb"
                             : it.kind == 3 ? u"Corner" : u"?";
        WStr s = u" [" + num(static_cast<int64_t>(i)) + u"] " + kind;
        if (!it.label.empty()) s += u" \"" + it.label + u"\"";
        const Cuboid& c = it.spc;
        s += u" spc=(" + num(c.x0) + u"," + num(c.z0) + u"," + num(c.y0) + u")-(" + num(c.x1) + u"," + num(c.z1) +
             u"," + num(c.y1) + u")";
        // The far corner's x1 + z1 + y1, summed in 64 bits and independent of any view direction.
        s += u" depthMax=" + num(int64_t{c.x1} + c.z1 + c.y1);
        line(s);
    }
}
