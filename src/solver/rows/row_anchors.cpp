/*
 * Finds the x positions where a row may be tried on a floor profile, and what placing it at one of
 * them does. rowAnchors gathers candidates at band boundaries and at door-frame and corner insets,
 * ranks them by the depth the row would rest at, and drops repeats. profileAccepts checks one x:
 * raiseUnderRow builds the raised bands, mergeProfile normalises them, and the units are tallied
 * by nose and door zone. rowZ0 turns a depth into z0 when the floor is measured from the door.
 */
#include "solver/rows/row_anchors.h"

#include <algorithm>

#include "masters/ctr_spec.h"
#include "solver/stacks/d_master.h"

// The unit width is the D's footprint x in the row's orientation, read from theDMaster; the pitch
// adds the gap between neighbouring units.
RowExtent dvRowExtent(const DV& dv) {
    RowExtent r;
    r.rowWidth = dv.rowLength();
    r.rowDepth = dv.depth();
    r.unitWidth = theDMaster.get(dv.jd).fpX(dv.orient);
    r.pitch = static_cast<int16_t>(r.unitWidth + dv.pitchGap());
    r.count = dv.count;
    return r;
}

namespace {

// z0 of a row resting at depth d.
int16_t rowZ0(const LkNFloor& f, int16_t rowDepth, int16_t d) {
    // With doorFirst the depth counts from z = L: L = 12000, rowDepth = 1000, d = 500 gives z0 =
    // 10500.
    return f.doorFirst ? static_cast<int16_t>(f.L - rowDepth - d) : d;
}

bool spanOverlaps(int z0, int depth, int lo, int hi) { return z0 < hi && lo < z0 + depth; }

struct Candidate {
    RowAnchor a;
    int16_t rest = 0;
};

}  // namespace

int rowAnchors(const Profile& p, const RowExtent& row, const LkNFloor& f, RowAnchor* out) {
    // Room for every candidate: two base anchors at each of up to four boundaries (0 and up to
    // three band ends), plus four insets.
    Candidate c[2 * 4 + 4];
    int n = 0;
    const int rw = row.rowWidth;
    // At a boundary the row may start and run towards +x if it fits within W, or end there if the
    // boundary is at least rw from 0.
    auto base = [&](int boundary) {
        if (boundary + rw <= f.W) c[n++].a = RowAnchor(static_cast<int16_t>(boundary), 1, kBaseAnchor);
        if (boundary >= rw) c[n++].a = RowAnchor(static_cast<int16_t>(boundary - rw), 0, kBaseAnchor);
    };
    const int runs = Profile::runCount(p);
    base(0);
    if (runs == 0) {
        base(f.W);
    } else {
        const int16_t widths[3] = {p.w0, p.w1, p.w2};
        int at = 0;
        // Boundaries are running sums of the band widths: bands 1000 and 1500 wide give boundaries
        // 1000 and 2500.
        for (int i = 0; i < runs; ++i) base(at += widths[i]);
    }
    if (f.spec != nullptr) {
        const CtrSpec& s = *f.spec;
        // The insets are measured from each side wall; the ones from the far wall are moved back
        // by rw so that the row ends at the inset.
        const RowAnchor insets[4] = {RowAnchor(s.dxDoor, 1, kDoorFrameAnchor),
                                     RowAnchor(static_cast<int16_t>(f.W - s.dxDoor - rw), 0, kDoorFrameAnchor),
                                     RowAnchor(s.dxCorner, 1, kCornerAnchor),
                                     RowAnchor(static_cast<int16_t>(f.W - s.dxCorner - rw), 0, kCornerAnchor)};
        for (const RowAnchor& a : insets) {
            if (a.x < 0 || a.x + rw > f.W) continue;
            const int16_t d = Profile::maxDepthOver(p, a.x, row.rowWidth);
            const int z0 = rowZ0(f, row.rowDepth, d);
            // An inset is kept only when the row, resting on the deepest band under it, reaches
            // the door zone (door frames) or the span [0, dzNoseZone) (corners).
            const bool keep = a.kind == kDoorFrameAnchor ? spanOverlaps(z0, row.rowDepth, s.zDoorZone, s.lz)
                                                         : spanOverlaps(z0, row.rowDepth, 0, s.dzNoseZone);
            if (keep) c[n++].a = a;
        }
    }
    for (int i = 0; i < n; ++i) c[i].rest = Profile::maxDepthOver(p, c[i].a.x, row.rowWidth);
    // At most twelve candidates: an insertion sort. Candidates equal in every
    // key are the same anchor, so the order is that of any sort.
    const auto before = [](const Candidate& l, const Candidate& r) {
        if (l.rest != r.rest) return l.rest < r.rest;
        if (l.a.x != r.a.x) return l.a.x < r.a.x;
        if (l.a.right != r.a.right) return l.a.right > r.a.right;
        return l.a.kind < r.a.kind;
    };
    for (int i = 1; i < n; ++i) {
        const Candidate x = c[i];
        int j = i;
        for (; j > 0 && before(x, c[j - 1]); --j) c[j] = c[j - 1];
        c[j] = x;
    }
    int written = 0;
    // The rest depends only on x and the row width, so of two anchors with the same x and kind,
    // the one running towards +x sorts first and is the one kept.
    for (int i = 0; i < n && written < kMaxRowAnchors; ++i) {
        bool seen = false;
        for (int k = 0; k < written && !seen; ++k) seen = out[k].x == c[i].a.x && out[k].kind == c[i].a.kind;
        if (!seen) out[written++] = c[i].a;
    }
    return written;
}

int16_t raiseUnderRow(const Profile& p, int16_t W, int16_t x, int16_t rw, int16_t rz, int16_t clearance,
                      BandList& out, int16_t minRest) {
    // The row rests on the deepest band under its span, and no shallower than minRest.
    const int16_t rest = std::max(Profile::maxDepthOver(p, x, rw), minRest);
    const int s0 = std::max(x - clearance, 0);
    const int s1 = std::min(x + rw + clearance, int{W});
    const int16_t top = static_cast<int16_t>(rest + rz);
    int16_t widths[3] = {p.w0, p.w1, p.w2};
    int16_t depths[3] = {p.d0, p.d1, p.d2};
    int runs = Profile::runCount(p);
    // An empty profile is read as one band of depth 0 across the whole floor.
    if (runs == 0 && W != 0) {
        widths[0] = W;
        depths[0] = 0;
        runs = 1;
    }
    out = BandList();
    // Zero widths are dropped, and a band at the same depth as the last one is merged into it, so
    // a split that leaves the depth unchanged leaves no seam.
    auto append = [&](int width, int16_t depth) {
        if (width <= 0) return;
        if (out.count > 0 && out.depth[out.count - 1] == depth) {
            out.width[out.count - 1] = static_cast<int16_t>(out.width[out.count - 1] + width);
            return;
        }
        out.add(static_cast<int16_t>(width), depth);
    };
    int at = 0;
    // Each band splits at the strip edges into a left part, a strip part raised to at least top,
    // and a right part. Example: bands (1000, 0) and (2000, 500), x = 1000, rw = 1000, clearance
    // 200, rz = 800 give rest 500, top 1300 and the list (800, 0), (1400, 1300), (800, 500).
    for (int i = 0; i < runs; ++i) {
        const int b0 = at, b1 = at + widths[i];
        at = b1;
        const int c0 = std::clamp(s0, b0, b1), c1 = std::clamp(s1, b0, b1);
        append(c0 - b0, depths[i]);
        append(c1 - c0, std::max(depths[i], top));
        append(b1 - c1, depths[i]);
    }
    return rest;
}

uint8_t rowAnnotation(int noseUnits, int doorUnits) {
    // Nose units are held to 3, so 64 * 3 + 63 fits in a byte: 2 nose units and 5 door units give
    // 133.
    return static_cast<uint8_t>(64 * std::min(noseUnits, 3) + std::min(doorUnits, kMaxAnnotatedDoorUnits));
}

bool profileAccepts(const Profile& p, const RowExtent& row, int16_t x, const LkNFloor& f, RowPlacement& out) {
    if (x < 0 || x + row.rowWidth > f.W) return false;
    int16_t minRest = 0;
    int16_t clearance = f.clearance;
    if (f.spec != nullptr) {
        const CtrSpec& s = *f.spec;
        const int16_t d = Profile::maxDepthOver(p, x, row.rowWidth);
        const int16_t z0 = rowZ0(f, row.rowDepth, d);
        const Rect4 r(x, z0, x + row.rowWidth, z0 + row.rowDepth);
        // A row over either door recess is refused unless depths count from the door; in that case
        // it must rest at least dzDoor deep.
        if (s.overlapsDoorRecess(r, 0) || s.overlapsDoorRecess(r, 1)) {
            if (!f.doorFirst) return false;
            minRest = s.dzDoor;
        }
        // On an empty door-first floor, a row wider than lxDoor makes the strip span the whole
        // width, so the whole floor rises to the row's end.
        if (f.doorFirst && Profile::runCount(p) == 0 && row.rowWidth > s.lxDoor) clearance = f.W;
    }
    BandList bands;
    const int16_t rest = raiseUnderRow(p, f.W, x, row.rowWidth, row.rowDepth, clearance, bands, minRest);
    if (rest + row.rowDepth > f.L) return false;
    const ProfileKey key = mergeProfile(bands);
    RowPlacement r;
    r.child = key.profile;
    r.x = x;
    r.rest = rest;
    r.flipped = key.flipped;
    // The floor claimed beyond the row's own footprint: the child's area less the row's area and
    // the parent's area.
    r.claimedGap = Profile::area(key.profile) - int32_t{row.rowWidth} * row.rowDepth - Profile::area(p);
    r.foldLoss = key.foldLoss;
    if (f.spec != nullptr) {
        const CtrSpec& s = *f.spec;
        const int16_t z0 = rowZ0(f, row.rowDepth, rest);
        int nose = 0, door = 0;
        // Each unit stands at x + i * pitch; a unit that touches a nose counts only as a nose
        // unit, never also as a door-zone unit.
        for (int i = 0; i < row.count; ++i) {
            const int ux = x + i * row.pitch;
            const Rect4 u(ux, z0, ux + row.unitWidth, z0 + row.rowDepth);
            if (s.overlapsAnyNose(u))
                ++nose;
            else if (s.reachesDoorZone(u))
                ++door;
        }
        r.annotation = rowAnnotation(nose, door);
    }
    out = r;
    return true;
}
