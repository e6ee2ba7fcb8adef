/*
 * Maps floor millimetres and 3-D box corners to page units for the drawings. Proj2d turns floor
 * points and rectangles into page coordinates, rotated or not, and planTransformFor picks its
 * scale and origin from the page size, the container's inner box and the account profile. Proj3d
 * projects points by yaw and pitch. Its fit runs the projection twice: first at scale 1 to measure
 * the box's spread, then at the chosen scale to find the offsets that centre it.
 */
#include "drawing/proj.h"

#include <algorithm>
#include <cmath>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/ctr_spec.h"

PtF Proj2d::pointOf(Xz p) const {
    float px = 0.0f;
    float py = 0.0f;
    if (rotated) {
        // Rotated, page x grows as x falls below origin.x. For example kx = 0.5, origin.x = 2400
        // and p.x = 400 give (2400 − 400) × 0.5 = 1000. The differences are taken in int32_t
        // before the float scale.
        px = std::round(static_cast<float>(int32_t{origin.x} - p.x) * kx);
        py = std::round(static_cast<float>(int32_t{p.z} - origin.z) * ky);
    } else {
        px = std::round(static_cast<float>(int32_t{p.z} - origin.z) * kx);
        py = std::round(static_cast<float>(int32_t{p.x} - origin.x) * ky);
    }
    return PtF(px + offset.x, py + offset.y);
}

RectF Proj2d::rectOf(const Rect4& r) const {
    // The corners are chosen so that a maps to the larger page x and y and b to the smaller. With
    // rotation the x corners swap because page x runs against x.
    const PtF a = rotated ? pointOf(Xz(r.x0, r.z1)) : pointOf(Xz(r.x1, r.z1));
    const PtF b = rotated ? pointOf(Xz(r.x1, r.z0)) : pointOf(Xz(r.x0, r.z0));
    return RectF{b.x, a.x, b.y, a.y};
}

Proj2d planTransformFor(float width, float height, const CtrSpec& spec) {
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    const int32_t lx = std::max<int32_t>(spec.innerBox.dx(), 1);
    const int32_t lz = std::max<int32_t>(spec.innerBox.dz(), 1);
    const AccountProfile& ap = theAccountProfile;
    if (ap.isUnitLoad || ap.isH7 || ap.isJ7 || ap.isContainerEdition) {
        const int32_t m = theSettings.zxtEmf.zStopSideMargin.value;
        // The 400 is the 200 mm band at each end of the length. For example h = 800 and lz = 11600
        // give ky = 800 / 12000 ≈ 0.0667.
        const float ky = h / static_cast<float>(lz + 400);
        Proj2d t(ky, Xz(lx + m, -200), true);
        // Only kx changes: it becomes ky × w / (lx + 2m) / ky = w / (lx + 2m), so the inner width
        // plus both margins exactly spans the page width.
        t.scaleX(w / static_cast<float>(std::max(lx + 2 * m, 1)) / ky);
        return t;
    }
    // The smaller fit wins, keeping 20 units free on each side. For example w = 1040, h = 540, lz
    // = 12000 and lx = 2500 give min(0.0833, 0.2) = 0.0833.
    const float k = std::min((w - 40.0f) / static_cast<float>(lz), (h - 40.0f) / static_cast<float>(lx));
    const float kk = k > 0.0f ? k : 1.0f;
    // The origin puts the container's centre at the page centre: half the page span in millimetres
    // is taken from half the extent. kk stands in for a non-positive k so that these divisions
    // stay finite.
    const int32_t ox = lx / 2 - static_cast<int32_t>(std::trunc(h / kk * 0.5f));
    const int32_t oz = lz / 2 - static_cast<int32_t>(std::trunc(w / kk * 0.5f));
    return Proj2d(k, Xz(ox, oz), false);
}

PtF Proj3d::project(Xzy p) const {
    const float x = p.x;
    const float z = p.z;
    const float y = p.y;
    // Yaw turns x and z about the vertical axis. Page y then mixes height and depth by the pitch.
    // Both are subtracted from the origin because page y grows downward.
    const float px = ox - (x * std::cos(yaw) - z * std::sin(yaw)) * scale;
    const float py = oy - (y * std::cos(pitch) - (x * std::sin(yaw) + z * std::cos(yaw)) * std::sin(pitch)) * scale;
    return PtF(px, py);
}

std::array<PtF, 6> Proj3d::outline(const Cuboid& box) const {
    const std::array<Xzy, 6> c = box.outline6();
    std::array<PtF, 6> out;
    for (size_t i = 0; i < 6; ++i) out[i] = project(c[i]);
    return out;
}

void Proj3d::growBounds(RectF& b, const Cuboid& box) const {
    for (const PtF& p : outline(box)) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
}

Proj3d Proj3d::fit(float width, float height, const Cuboid& box, float yawDegrees, float pitchDegrees) {
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    Proj3d t;
    t.yaw = yawDegrees * kViewDegree;
    t.pitch = pitchDegrees * kViewDegree;
    auto boundsOf = [&]() {
        const PtF p = t.project(box.lo());
        RectF b{p.x, p.x, p.y, p.y};
        t.growBounds(b, box);
        return b;
    };
    RectF b = boundsOf();
    // The first bounds are measured at scale 1 with ox = oy = 0. The tighter of the two page
    // ratios becomes the scale, so the whole outline fits both ways.
    t.scale = std::min(h / std::max(b.bottom - b.top, 1.0f), w / std::max(b.right - b.left, 1.0f));
    b = boundsOf();
    // The bounds are measured again at the new scale. The offsets then move their centre onto the
    // page centre.
    t.ox = w * 0.5f - (b.left + b.right) * 0.5f;
    t.oy = h * 0.5f - (b.top + b.bottom) * 0.5f;
    return t;
}
