/*
 * Computes a unit view vector from angles in degrees, and the line and band layouts drawn on floor
 * rectangles. flapLines places its inner segment like the bowtie segments, and rectBands centres
 * its bands like the strip layout.
 */
#include "core/drawing_geometry.h"

#include "core/geometry.h"

#include <numbers>

std::array<double, 3> viewDirection(float azimuth, float elevation) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    const double az = static_cast<double>(azimuth) * kDegree;
    const double el = static_cast<double>(elevation) * kDegree;
    // Azimuth 90 and elevation 0 give (1, 0, 0); elevation 90 gives (0, 0, 1) whatever the
    // azimuth.
    return {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
}

std::array<std::array<Xz, 2>, 5> flapLines(const Rect4& r) {
    // A square counts as along x.
    const bool alongX = r.dx() >= r.dz();
    Xz p;
    Xz q;
    if (alongX) {
        const int e = r.dx() / 15;
        const int zm = (r.z0 + r.z1) / 2;
        p = Xz(r.x0 + e, zm);
        q = Xz(r.x1 - e, zm);
    } else {
        const int e = r.dz() / 15;
        const int xm = (r.x0 + r.x1) / 2;
        p = Xz(xm, r.z0 + e);
        q = Xz(xm, r.z1 - e);
    }
    // Along x the low-x corners take p; along z the low-z corners do.
    auto nearer = [&](Xz c) { return (alongX ? c.x == r.x0 : c.z == r.z0) ? p : q; };
    const Xz c0(r.x0, r.z0), c1(r.x1, r.z0), c2(r.x1, r.z1), c3(r.x0, r.z1);
    return {{{c0, nearer(c0)}, {c1, nearer(c1)}, {c2, nearer(c2)}, {c3, nearer(c3)}, {p, q}}};
}

std::vector<Rect4> rectBands(const Rect4& r, int32_t depth, int32_t n, bool alongZ) {
    std::vector<Rect4> out;
    if (n <= 0) return out;
    const int32_t lo = alongZ ? r.z0 : r.x0;
    const int32_t hi = alongZ ? r.z1 : r.x1;
    const int32_t extent = hi - lo;
    int32_t d = depth;
    // The product is taken in 64 bits before comparing; bands that do not fit are narrowed to
    // extent / n, and the leftover space is split on both sides.
    if (int64_t{n} * d > extent) d = extent / n;
    const int32_t top = hi - (extent - n * d) / 2;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t a = top - d * (i + 1);
        const int32_t b = top - d * i;
        out.push_back(alongZ ? Rect4(r.x0, a, r.x1, b) : Rect4(a, r.z0, b, r.z1));
    }
    return out;
}
