#pragma once
// Page points of the drawings and the direction of a 3-D view.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/geometry.h"

// A point on a drawing page. Both coordinates are rounded to whole numbers
// (halves away from zero) whenever a point is made or summed.
struct PtF {
    float x = 0.0f;
    float y = 0.0f;

    PtF() = default;
    PtF(float x_, float y_) : x(std::round(x_)), y(std::round(y_)) {}

    bool operator==(const PtF&) const = default;

    static PtF plus(const PtF& a, const PtF& b) { return PtF(a.x + b.x, a.y + b.y); }
};

// The unit vector, in (x, z, y) order with y upward, of a view from the
// azimuth and elevation in degrees: (sin az * cos el, cos az * cos el, sin el).
std::array<double, 3> viewDirection(float azimuth, float elevation);

// The carton-top mark of a floor rectangle: with L its longer side and
// e = L / 15 (integer), two points on the middle line parallel to L, e in
// from each short side (a square takes the line along x). Five segments:
// the corners (x0, z0), (x1, z0), (x1, z1), (x0, z1), each joined to the
// nearer point, then the two points joined.
std::array<std::array<Xz, 2>, 5> flapLines(const Rect4& r);

// n bands of depth d across the whole other axis of r, stacked along z
// (alongZ) or x, centred on r and numbered from the high end of that axis:
// band i spans [top - d (i + 1), top - d i] with top = the high end -
// (extent - n d) / 2. When n bands of d do not fit the extent, d becomes
// extent / n (integer). n of 0 or less gives none.
std::vector<Rect4> rectBands(const Rect4& r, int32_t depth, int32_t n, bool alongZ);
