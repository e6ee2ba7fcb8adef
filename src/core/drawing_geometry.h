#pragma once
// Page points of the drawings and the direction of a 3-D view.
#include <array>
#include <cmath>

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
