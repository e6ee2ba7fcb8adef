/*
 * Answers point and rectangle queries over the deck and occupied lists by linear scans; buildGrids
 * only collects the sorted distinct edges, and the queries here do not read them.
 */
#include "solver/k7dpp/spc2d_occ.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

std::vector<int16_t> sortedDistinct(std::vector<int16_t> v) {
    std::sort(v.begin(), v.end());
    // unique removes only adjacent repeats, so the sort must come first for every duplicate to go.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace

void Spc2dOcc::buildGrids() {
    std::vector<int16_t> x;
    std::vector<int16_t> z;
    for (const std::vector<Rect4>* list : {&deck, &occupied})
        for (const Rect4& r : *list) {
            x.push_back(r.x0);
            x.push_back(r.x1);
            z.push_back(r.z0);
            z.push_back(r.z1);
        }
    xs = sortedDistinct(std::move(x));
    zs = sortedDistinct(std::move(z));
}

bool Spc2dOcc::onDeck(Xz p) const {
    return std::any_of(deck.begin(), deck.end(), [&](const Rect4& r) { return p.inRect(r); });
}

bool Spc2dOcc::insideOccupied(Xz p) const {
    return std::any_of(occupied.begin(), occupied.end(),
                       [&](const Rect4& r) { return r.x0 < p.x && p.x < r.x1 && r.z0 < p.z && p.z < r.z1; });
}

std::vector<Corner> Spc2dOcc::openings(Xz p) const {
    struct Probe {
        int dx;
        int dz;
        Corner corner;
    };
    static constexpr std::array<Probe, 4> kProbes = {
        Probe{1, 1, Corner{1, 3}}, Probe{1, -1, Corner{1, 2}}, Probe{-1, 1, Corner{0, 3}}, Probe{-1, -1, Corner{0, 2}}};
    std::vector<Corner> out;
    for (const Probe& probe : kProbes) {
        // Each probe steps one millimetre diagonally into the quadrant it names, so that corner
        // opens only when the floor in that quadrant right beside p is free.
        const Xz q(p.x + probe.dx, p.z + probe.dz);
        if (onDeck(q) && !insideOccupied(q)) out.push_back(probe.corner);
    }
    return out;
}

bool Spc2dOcc::accepts(const Rect4& r) const {
    // The inward points reject a rectangle whose corner touches the deck only along an edge while
    // its interior beside it lies off the deck; only these eight points are tested, not the whole
    // area.
    const std::array<Xz, 8> points = {Xz(r.x0, r.z0),         Xz(r.x0, r.z1),         Xz(r.x1, r.z0),
                                      Xz(r.x1, r.z1),         Xz(r.x0 + 1, r.z0 + 1), Xz(r.x0 + 1, r.z1 - 1),
                                      Xz(r.x1 - 1, r.z0 + 1), Xz(r.x1 - 1, r.z1 - 1)};
    for (const Xz& p : points)
        if (!onDeck(p)) return false;
    // overlaps ignores shared edges, so a rectangle placed flush against occupied ones passes.
    return std::none_of(occupied.begin(), occupied.end(), [&](const Rect4& o) { return r.overlaps(o); });
}
