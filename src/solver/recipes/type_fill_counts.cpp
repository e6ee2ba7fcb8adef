#include "solver/recipes/type_fill_counts.h"

#include <algorithm>

namespace {
constexpr int64_t kCap = 1073741823;
int32_t cap(int64_t v) { return static_cast<int32_t>(std::min(v, kCap)); }
int32_t mx(int64_t a, int64_t b) { return cap(std::max(a, b)); }
}  // namespace

typeFillCounts::typeFillCounts(int sx, int sz, int sy, int l, int w, int h)
    : spaceX(static_cast<int16_t>(sx)), spaceZ(static_cast<int16_t>(sz)), spaceY(static_cast<int16_t>(sy)),
      boxL(static_cast<int16_t>(l)), boxW(static_cast<int16_t>(w)), boxH(static_cast<int16_t>(h)) {}

void typeFillCounts::recompute() {
    xL = spaceX / boxL; xW = spaceX / boxW; xH = spaceX / boxH;
    zL = spaceZ / boxL; zW = spaceZ / boxW; zH = spaceZ / boxH;
    yL = spaceY / boxL; yW = spaceY / boxW; yH = spaceY / boxH;
    zyWH = mx(int64_t{zH} * yW, int64_t{zW} * yH);
    xzWH = mx(int64_t{xW} * zH, int64_t{xH} * zW);
    xyWH = mx(int64_t{xW} * yH, int64_t{xH} * yW);
    zyLW = mx(int64_t{zL} * yW, int64_t{zW} * yL);
    xzLW = mx(int64_t{xW} * zL, int64_t{xL} * zW);
    xyLW = mx(int64_t{xW} * yL, int64_t{xL} * yW);
    zyLH = mx(int64_t{zH} * yL, int64_t{zL} * yH);
    xzLH = mx(int64_t{xL} * zH, int64_t{xH} * zL);
    xyLH = mx(int64_t{xL} * yH, int64_t{xH} * yL);
    const int64_t v = int64_t{spaceX} * spaceZ * spaceY, b = int64_t{boxL} * boxW * boxH;
    volumeBound = cap(b > 0 && v > 0 ? v / b : 0);
}

void typeFillCounts::setX(int v) { spaceX = static_cast<int16_t>(v); recompute(); }
void typeFillCounts::setZ(int v) { spaceZ = static_cast<int16_t>(v); recompute(); }
void typeFillCounts::setY(int v) { spaceY = static_cast<int16_t>(v); recompute(); }

Xzy typeFillCounts::countsPerAxis(int o) const {
    const Xzy s = o >= 0 && o <= 5 ? Nlwh::permute(boxL, boxW, boxH, static_cast<uint8_t>(o)) : Xzy();
    if (o < 0 || o > 5) return Xzy();
    return Xzy(spaceX / s.x, spaceZ / s.z, spaceY / s.y);
}

int32_t typeFillCounts::countFor(int o) const {
    switch (o) {
        case 0: return cap(int64_t{xL} * zW * yH);
        case 1: return cap(int64_t{xW} * zL * yH);
        case 2: return cap(int64_t{xL} * zH * yW);
        case 3: return cap(int64_t{xH} * zL * yW);
        case 4: return cap(int64_t{xW} * zH * yL);
        case 5: return cap(int64_t{xH} * zW * yL);
        default: return 0;
    }
}

int32_t typeFillCounts::bestPlain() const {
    return cap(std::max({int64_t{xL} * zyWH, int64_t{yL} * xzWH, int64_t{zL} * xyWH}));
}

int32_t typeFillCounts::countIn(int o) { recompute(); return countFor(o); }
int32_t typeFillCounts::bestAll() { recompute(); return bestPlain(); }
int32_t typeFillCounts::bestFor(OrientSet set) {
    recompute();
    if (set.bits == 63) return bestPlain();
    int32_t best = 0;
    for (uint8_t o : set.list()) best = std::max(best, countFor(o));
    return best;
}
int32_t typeFillCounts::twoRunCount() { recompute(); return twoRun(); }
int32_t typeFillCounts::oneCutCount() { recompute(); return oneCut(); }
int32_t typeFillCounts::twoCutCount() { recompute(); return twoCuts(); }
std::pair<uint8_t, int16_t> typeFillCounts::findCut(int32_t count) { recompute(); return searchCut(count); }

int32_t typeFillCounts::twoRun() const {
    int64_t r = bestPlain();
    if (r == 0 || r == volumeBound) return static_cast<int32_t>(r);
    auto run = [&](int E, int nH, int nW, int32_t LW, int32_t LH, int32_t WH) {
        for (int i = 1; i <= nH; ++i) {
            const int rest = static_cast<int16_t>(E - i * boxH);
            r = std::max(r, int64_t{i} * LW + std::max(int64_t{LH} * (rest / boxW), int64_t{WH} * (rest / boxL)));
        }
        for (int i = 1; i <= nW; ++i) r = std::max(r, int64_t{i} * LH + int64_t{WH} * ((E - i * boxW) / boxL));
    };
    run(spaceX, xH, xW, zyLW, zyLH, zyWH);
    if (cap(r) == volumeBound) return cap(r);
    run(spaceZ, zH, zW, xyLW, xyLH, xyWH);
    if (cap(r) == volumeBound) return cap(r);
    run(spaceY, yH, yW, xzLW, xzLH, xzWH);
    return cap(r);
}

int32_t typeFillCounts::splitSum(int axis, int a, int b) {
    auto set = [&](int v) { if (axis == 0) setX(v); else if (axis == 1) setZ(v); else if (axis == 2) setY(v); };
    set(a);
    const int64_t first = twoRun();
    set(b);
    return cap(first + twoRun());
}

int32_t typeFillCounts::splitSum2(int axis, int a, int b) {
    auto set = [&](int v) { if (axis == 0) setX(v); else if (axis == 1) setZ(v); else if (axis == 2) setY(v); };
    set(a);
    const int64_t first = oneCut();
    set(b);
    return cap(first + oneCut());
}

namespace {
template <class Sum>
int32_t cutAxis(typeFillCounts& c, int axis, int E, int32_t r, Sum sum) {
    for (int step : {int{c.boxH}, int{c.boxW}, int{c.boxL}})
        for (int32_t d = step; d <= E; d += step) r = std::max(r, sum(axis, d, E - d));
    if (axis == 0) c.setX(E); else if (axis == 1) c.setZ(E); else c.setY(E);
    return r;
}
}  // namespace

int32_t typeFillCounts::oneCut() {
    int32_t r = bestPlain();
    if (r == 0 || r == volumeBound) return r;
    auto sum = [&](int axis, int a, int b) { return splitSum(axis, a, b); };
    r = cutAxis(*this, 0, spaceX, r, sum);
    if (r < volumeBound) {
        r = cutAxis(*this, 1, spaceZ, r, sum);
        r = cutAxis(*this, 2, spaceY, r, sum);
    }
    return r;
}

int32_t typeFillCounts::twoCuts() {
    int32_t r = bestPlain();
    if (r == 0 || r == volumeBound) return r;
    auto sum = [&](int axis, int a, int b) { return splitSum2(axis, a, b); };
    r = cutAxis(*this, 0, spaceX, r, sum);
    if (r < volumeBound) r = cutAxis(*this, 1, spaceZ, r, sum);
    if (r < volumeBound) r = cutAxis(*this, 2, spaceY, r, sum);
    return r;
}

std::pair<uint8_t, int16_t> typeFillCounts::searchCut(int32_t count) {
    if (count == bestPlain()) return {0, 0};
    const int E = spaceX;
    for (int step : {int{boxH}, int{boxW}, int{boxL}})
        for (int32_t d = step; d <= E; d += step)
            if (splitSum(0, d, E - d) == count) return {0, static_cast<int16_t>(d)};
    setX(E);
    const int F = spaceZ;
    for (int step : {int{boxH}, int{boxW}, int{boxL}})
        for (int32_t d = step; d <= F; d += step)
            if (splitSum(1, d, F - d) == count) return {1, static_cast<int16_t>(d)};
    setZ(F);
    return {0, 0};
}

std::pair<int16_t, bool> typeFillCounts::lengthFor(uint8_t axis, int32_t n) {
    recompute();
    if (n == 0) return {0, true};
    const int64_t k = n - 1;
    int32_t WH, LW, LH, space;
    switch (axis) {
        case 0: WH = zyWH; LW = zyLW; LH = zyLH; space = spaceX; break;
        case 1: WH = xyWH; LW = xyLW; LH = xyLH; space = spaceZ; break;
        case 2: WH = xzWH; LW = xzLW; LH = xzLH; space = spaceY; break;
        default: return {0, false};
    }
    int64_t e = WH <= 0 ? 30000 : std::min<int64_t>(((k + WH) / WH) * boxL, 30000);
    if (LW > 0) e = std::min<int64_t>(e, ((k + LW) / LW) * boxH);
    if (LH > 0) e = std::min<int64_t>(e, ((k + LH) / LH) * boxW);
    if (space < e) return {static_cast<int16_t>(e), false};
    return {static_cast<int16_t>(e), true};
}
