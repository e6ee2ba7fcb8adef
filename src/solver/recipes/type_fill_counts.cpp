/*
 * Counts how many boxes of one size fit a space using only arithmetic on per-axis quotients. The
 * constructor and every public query call recompute, which fills the nine axis quotients, then the
 * nine face products from them, then the volume bound. setX, setZ and setY redo one axis's
 * quotients before the same face and bound steps. The cut searches change one extent at a time
 * through setAxis and evaluate each part of a cut in turn on the same record; cutSearch puts each
 * axis back to its full extent after scanning it, while searchCut can return with a part's extent
 * in place for findCut to undo.
 */
#include "solver/recipes/type_fill_counts.h"

#include <algorithm>

#include "core/time_budget.h"

namespace {

// Boxes of extent box side by side in a space of extent space: none in a space
// that is empty or negative (a size past 32767 wraps when it is cut to 16 bits).
int32_t along(int16_t space, int16_t box) { return space > 0 && box > 0 ? space / box : 0; }

// Clamps only from above; a negative value passes through unchanged.
int32_t capped(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, kNumMax)); }
int32_t face(int32_t a, int32_t b, int32_t c, int32_t d) {
    return static_cast<int32_t>(std::max(int64_t{a} * b, int64_t{c} * d));
}

// The best of runs along one axis of extent e: i slices with h across the
// face (faceLW each), the rest turned either way; then i slices with w across
// (faceLH each), the rest with l across (faceWH each).
int64_t runsAlong(int e, int nH, int nW, int boxL, int boxW, int boxH, int32_t faceLW, int32_t faceLH, int32_t faceWH) {
    int64_t r = 0;
    for (int i = 1; i <= nH; ++i) {
        // i never exceeds nH = e / boxH, so rest is never negative. Example with e = 10, l = 5, w
        // = 4, h = 3: i = 1 leaves 7, which holds one w-slice or one l-slice; i = 3 leaves 1,
        // which holds nothing.
        const int rest = static_cast<int16_t>(e - i * boxH);
        r = std::max(r, int64_t{i} * faceLW + std::max(int64_t{faceLH} * (rest / boxW), int64_t{faceWH} * (rest / boxL)));
    }
    // Mixes of h- and w-thick slices are covered by the first loop, and pure l-thick slices by the
    // plain count that twoRun starts from, so only w followed by l remains.
    for (int i = 1; i <= nW; ++i) r = std::max(r, int64_t{i} * faceLH + int64_t{faceWH} * ((e - i * boxW) / boxL));
    return r;
}

}  // namespace

typeFillCounts::typeFillCounts(int16_t x, int16_t z, int16_t y, int16_t l, int16_t w, int16_t h)
    : spaceX(x), spaceZ(z), spaceY(y), boxL(l), boxW(w), boxH(h) {
    recompute();
}

void typeFillCounts::axisX() {
    xL = along(spaceX, boxL);
    xW = along(spaceX, boxW);
    xH = along(spaceX, boxH);
}
void typeFillCounts::axisZ() {
    zL = along(spaceZ, boxL);
    zW = along(spaceZ, boxW);
    zH = along(spaceZ, boxH);
}
void typeFillCounts::axisY() {
    yL = along(spaceY, boxL);
    yW = along(spaceY, boxW);
    yH = along(spaceY, boxH);
}

void typeFillCounts::faces() {
    // For zyWH, l crosses the zy face along x and w, h lie on it in either turn: zH = 3, yW = 4
    // against zW = 2, yH = 5 gives 12. Each quotient is at most 32767, so one product of two fits
    // int32.
    zyWH = face(zH, yW, zW, yH);
    xzWH = face(xW, zH, xH, zW);
    xyWH = face(xW, yH, xH, yW);
    zyLW = face(zL, yW, zW, yL);
    xzLW = face(xW, zL, xL, zW);
    xyLW = face(xW, yL, xL, yW);
    zyLH = face(zH, yL, zL, yH);
    xzLH = face(xL, zH, xH, zL);
    xyLH = face(xL, yH, xH, yL);
}

void typeFillCounts::bound() {
    // Three 16-bit extents multiplied together can pass int32, so the volumes are taken in 64
    // bits.
    const int64_t space = int64_t{spaceX} * spaceZ * spaceY;
    const int64_t box = int64_t{boxL} * boxW * boxH;
    volumeBound = capped(space / box);
}

// faces reads the quotients, so it must come after all three axis steps; bound reads only the
// extents.
void typeFillCounts::recompute() {
    axisX();
    axisZ();
    axisY();
    faces();
    bound();
}

// Only the faces that use the changed axis move; the full recomputation of
// the nine products costs no more than picking six of them.
void typeFillCounts::setX(int32_t v) {
    spaceX = static_cast<int16_t>(v);
    axisX();
    faces();
    bound();
}
void typeFillCounts::setZ(int32_t v) {
    spaceZ = static_cast<int16_t>(v);
    axisZ();
    faces();
    bound();
}
void typeFillCounts::setY(int32_t v) {
    spaceY = static_cast<int16_t>(v);
    axisY();
    faces();
    bound();
}

Xzy typeFillCounts::countsPerAxis(uint8_t o) const {
    if (o > 5) return Xzy();
    const Xzy s = Nlwh::permute(boxL, boxW, boxH, o);
    // Divides the stored extents directly instead of reading the stored quotients.
    return Xzy(spaceX / s.x, spaceZ / s.z, spaceY / s.y);
}

int32_t typeFillCounts::countFor(uint8_t o) const {
    int64_t n;
    // Each case multiplies the quotients of the sizes that orientation puts along x, z and y.
    // Three quotients can pass int32, so the product is taken in 64 bits and then capped.
    switch (o) {
        case 0: n = int64_t{xL} * zW * yH; break;
        case 1: n = int64_t{xW} * zL * yH; break;
        case 2: n = int64_t{xL} * zH * yW; break;
        case 3: n = int64_t{xH} * zL * yW; break;
        case 4: n = int64_t{xW} * zH * yL; break;
        case 5: n = int64_t{xH} * zW * yL; break;
        default: return 0;
    }
    return capped(n);
}

int32_t typeFillCounts::bestPlain() const {
    // Each term fixes which box size runs along one axis and takes the better turn of the other
    // two on the opposite face. The three terms therefore cover all six orientations and equal the
    // largest countFor.
    return capped(std::max({int64_t{xL} * zyWH, int64_t{yL} * xzWH, int64_t{zL} * xyWH}));
}

int32_t typeFillCounts::twoRun() const {
    int64_t r = bestPlain();
    // 0 means no orientation fits even one box. A count equal to the volume bound cannot be
    // beaten.
    if (r == 0 || r == volumeBound) return static_cast<int32_t>(r);
    r = std::max(r, runsAlong(spaceX, xH, xW, boxL, boxW, boxH, zyLW, zyLH, zyWH));
    if (r >= volumeBound) return capped(r);
    r = std::max(r, runsAlong(spaceZ, zH, zW, boxL, boxW, boxH, xyLW, xyLH, xyWH));
    if (r >= volumeBound) return capped(r);
    r = std::max(r, runsAlong(spaceY, yH, yW, boxL, boxW, boxH, xzLW, xzLH, xzWH));
    return capped(r);
}

void typeFillCounts::setAxis(int axis, int32_t v) {
    if (axis == 0) setX(v);
    else if (axis == 1) setZ(v);
    else if (axis == 2) setY(v);
}

int32_t typeFillCounts::splitSum(int axis, int32_t a, int32_t b) {
    setAxis(axis, a);
    // twoRun reads the fields that setAxis has just refreshed for part a. The second setAxis
    // leaves the axis at b, and the caller must restore it.
    const int64_t first = twoRun();
    setAxis(axis, b);
    return capped(first + twoRun());
}

int32_t typeFillCounts::splitSum2(int axis, int32_t a, int32_t b) {
    setAxis(axis, a);
    // oneCut runs a full cut search on part a and returns with the extents as it found them, so
    // part b starts from the same state as it does in splitSum.
    const int64_t first = oneCut();
    setAxis(axis, b);
    return capped(first + oneCut());
}

// Every cut position is a whole multiple of one box size; the position is
// held in 32 bits, so a step past 32767 ends the loop instead of wrapping.
int32_t typeFillCounts::cutSearch(bool twoCutParts) {
    int32_t r = bestPlain();
    if (r == 0 || r == volumeBound) return r;
    const int16_t steps[3] = {boxH, boxW, boxL};
    for (int axis = 0; axis < 3; ++axis) {
        // Checked only before axes 1 and 2, after the previous axis has been restored, so
        // volumeBound there is that of the whole space; during a scan it belongs to the current
        // part.
        if (axis > 0 && r >= volumeBound) break;
        const int32_t extent = axis == 0 ? spaceX : axis == 1 ? spaceZ : spaceY;
        for (const int16_t step : steps) {
            // d runs up to the whole extent, so the last split has an empty far part that counts
            // 0. For example, extent 10 with step 3 tries 3, 6 and 9.
            for (int32_t d = step; d <= extent; d += step) {
                pollTimeBudget();
                r = std::max(r, twoCutParts ? splitSum2(axis, d, extent - d) : splitSum(axis, d, extent - d));
            }
        }
        // Undoes the splits, which leave the axis at a far part's extent, and refreshes the bound
        // for the next axis's early stop.
        setAxis(axis, extent);
    }
    return r;
}

int32_t typeFillCounts::oneCut() { return cutSearch(false); }
int32_t typeFillCounts::twoCuts() { return cutSearch(true); }

std::pair<uint8_t, int16_t> typeFillCounts::searchCut(int32_t count) {
    // Compares against the current derived fields, which findCut has just recomputed.
    if (count == bestPlain()) return {0, 0};
    const int16_t steps[3] = {boxH, boxW, boxL};
    const int32_t e = spaceX;
    for (const int16_t step : steps)
        for (int32_t d = step; d <= e; d += step)
            if (splitSum(0, d, e - d) == count) return {0, static_cast<int16_t>(d)};
    // The last failed split left x at 0, so x is restored before z is tried. The y axis is never
    // cut here.
    setX(e);
    const int32_t f = spaceZ;
    for (const int16_t step : steps)
        for (int32_t d = step; d <= f; d += step)
            if (splitSum(1, d, f - d) == count) return {1, static_cast<int16_t>(d)};
    setZ(f);
    return {0, 0};
}

int32_t typeFillCounts::countIn(uint8_t orientation) {
    recompute();
    return countFor(orientation);
}

int32_t typeFillCounts::bestAll() {
    recompute();
    return bestPlain();
}

int32_t typeFillCounts::bestFor(OrientSet set) {
    recompute();
    // With all six orientations allowed, bestPlain already gives their maximum.
    if (set.bits == 63) return bestPlain();
    int32_t best = 0;
    for (uint8_t o = 0; o < 6; ++o)
        if (set.has(o)) best = std::max(best, countFor(o));
    return best;
}

int32_t typeFillCounts::twoRunCount() {
    recompute();
    return twoRun();
}

int32_t typeFillCounts::oneCutCount() {
    recompute();
    return oneCut();
}

int32_t typeFillCounts::twoCutCount() {
    recompute();
    return twoCuts();
}

std::pair<uint8_t, int16_t> typeFillCounts::findCut(int32_t count) {
    recompute();
    // searchCut may return with x or z set to a part's extent; it never changes y.
    const int16_t x = spaceX;
    const int16_t z = spaceZ;
    const std::pair<uint8_t, int16_t> cut = searchCut(count);
    spaceX = x;  // a found cut leaves one part's extent behind; the record keeps its space
    spaceZ = z;
    recompute();
    return cut;
}

std::pair<int16_t, bool> typeFillCounts::lengthFor(uint8_t axis, int32_t n) {
    recompute();
    if (n <= 0) return {0, true};
    int32_t faceWH, faceLW, faceLH, extent;
    // Along x the slices lie across the zy face, so the zy face products apply; z uses the xy
    // products and y the xz products.
    switch (axis) {
        case 0: faceWH = zyWH, faceLW = zyLW, faceLH = zyLH, extent = spaceX; break;
        case 1: faceWH = xyWH, faceLW = xyLW, faceLH = xyLH, extent = spaceZ; break;
        case 2: faceWH = xzWH, faceLW = xzLW, faceLH = xzLH, extent = spaceY; break;
        default: return {0, false};
    }
    const int64_t k = int64_t{n} - 1;
    // slices(p, t) is ceil(n / p) slices of thickness t. With n = 10, p = 4, t = 5 it gives (9 +
    // 4) / 4 = 3 slices, a length of 15.
    const auto slices = [k](int32_t perSlice, int16_t thickness) { return (k + perSlice) / perSlice * thickness; };
    // A family counts only when its face holds at least one box; when none does, e stays 30000.
    // Every result is at most 30000, so the cast to 16 bits is exact.
    int64_t e = faceWH <= 0 ? 30000 : std::min<int64_t>(slices(faceWH, boxL), 30000);
    if (faceLW > 0) e = std::min(e, slices(faceLW, boxH));
    if (faceLH > 0) e = std::min(e, slices(faceLH, boxW));
    // The length is returned even when the space is shorter, flagged false.
    if (extent < e) return {static_cast<int16_t>(e), false};
    return {static_cast<int16_t>(e), true};
}
