#pragma once
// Page geometry shared by the drawings: the float page rectangle, the plan
// view transform from floor millimetres to page units and the axonometric
// transform of the 3-D views.
//
// Page units are those of the metafiles (one per pixel of the reference
// screen); page x grows to the right and page y downward. Floor points are
// (x across the width, z along the length from the nose) in millimetres.
#include <array>
#include <cstdint>

#include "core/drawing_geometry.h"
#include "core/geometry.h"

struct CtrSpec;

struct RectF {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    // Every side moved out by d (a negative d shrinks).
    RectF inflate(float d) const { return RectF{left - d, right + d, top - d, bottom + d}; }
    bool operator==(const RectF&) const = default;
};

// The plan view. Not rotated: page x follows z, page y follows x. Rotated:
// page x runs against x (x = origin.x at page x 0), page y follows z.
struct Proj2d {
    float kx = 1.0f;  // page units per millimetre along page x
    float ky = 1.0f;  // page units per millimetre along page y
    Xz origin;        // the floor point that maps to the offset
    PtF offset;       // added to every result; (0, 0) in every transform made here
    bool rotated = true;

    Proj2d() = default;
    Proj2d(float k, Xz origin_, bool rotated_) : kx(k), ky(k), origin(origin_), rotated(rotated_) {}
    // kx = ky = 1, origin (0, 0), rotated: (x, z) maps to page (−x, z).
    static Proj2d identity() { return Proj2d(1.0f, Xz(), true); }

    void scaleX(float f) { kx = kx * f; }
    // Differences in integers, scaled in float and rounded half away from
    // zero; the offset is added and the sum rounded again.
    PtF pointOf(Xz p) const;
    // The page rectangle of a floor rectangle; with positive scales
    // left <= right and top <= bottom.
    RectF rectOf(const Rect4& r) const;
};

// The plan transform of a page W × H for a container spec. The portrait
// layout (length down the page, nose at the top, 200 mm bands at both ends,
// the ZxtEmf side margin left and right) serves every account whose profile
// has the unit-load, H7, J7 or container-edition flag; the centred layout
// (length across the page, 20 units free on every side) the others. Page
// sizes and container extents below 1 count as 1.
Proj2d planTransformFor(float width, float height, const CtrSpec& spec);

// The 3-D view: yaw turns about the vertical axis, pitch tilts the view.
struct Proj3d {
    float ox = 0.0f;     // page position of the floor origin
    float oy = 0.0f;
    float scale = 1.0f;  // page units per millimetre
    float yaw = 0.0f;    // radians
    float pitch = 0.0f;  // radians

    // The degree factor is 3.14 / 180 as a float, as the views have always
    // used. Fits the box (seven of its corners: the low corner and the six
    // of its outline) centred into W × H; page sizes and projected spans
    // below 1 count as 1.
    static Proj3d fit(float width, float height, const Cuboid& box, float yawDegrees, float pitchDegrees);
    PtF project(Xzy p) const;
    // The silhouette hexagon: the six outline corners of the box in order.
    std::array<PtF, 6> outline(const Cuboid& box) const;
    // Widens bounds to take in the six outline points of the box.
    void growBounds(RectF& bounds, const Cuboid& box) const;
};

inline constexpr float kViewDegree = 0.017444445f;  // 3.14 / 180 as a float
