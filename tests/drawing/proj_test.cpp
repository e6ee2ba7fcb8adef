/*
 * Tests the 2-D plan transform and the 3-D view projection against hand-computed page points.
 * `planTransformFor` is checked on both of its layouts, portrait (rotated) and centred, with the
 * account profile flags chosen per row. The checks also cover the finite results on empty input,
 * the `Proj2d` identity and rectangle mapping, `Proj3d` fitting and projection, and the flap lines
 * of a box footprint. Each fixture test writes the global profile and settings, which
 * `ScopedRestore` puts back afterwards.
 */
#include "drawing/proj.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/ctr_spec.h"
#include "support/scoped_state.h"

namespace {

// The inner box spans the whole container from the origin, so the usable extent equals lx, lz and
// ly.
CtrSpec specOf(int lx, int lz, int ly) {
    CtrSpec s;
    s.lx = static_cast<Len>(lx);
    s.lz = static_cast<Len>(lz);
    s.ly = static_cast<Len>(ly);
    s.innerBox = Cuboid(0, 0, 0, lx, lz, ly);
    return s;
}

// Copied onto `theAccountProfile` before each row is transformed.
struct ProfileFlags {
    bool unitLoad, h7, j7, container;
};

struct TransformRow {
    const char* name;
    ProfileFlags flags;
    float w, h;
    Xz p;
    PtF expected;
};

// Restores both globals after each test, since every case here overwrites profile flags or the
// stop-side margin.
class PlanTransform : public ::testing::Test {
protected:
    ScopedRestore<AccountProfile> profile{theAccountProfile};
    ScopedRestore<Settings> settings{theSettings};
};

// Portrait: ky = 2500 / 12432, kx = 1015 / 3152, origin (2752, -200).
// Centred on 1000 x 400: k = 960 / 12032, origin (1176 - 2506, 6016 - 6266);
// the container's centre (1176, 6016) falls on the page centre (500, 200).
TEST_F(PlanTransform, FloorPointsMapToTheirPagePoints) {
    const CtrSpec spec = specOf(2352, 12032, 2698);
    // Traced for portrait: page x = kx (2752 − x) and y = ky (z + 200), rounded. The nose corner
    // (0, 0) gives 2752 × 0.322 = 886 and 200 × 0.2011 = 40. The door corner (2352, 12032) gives
    // 400 × 0.322 = 129 and 12232 × 0.2011 = 2460. Centred rows put z on page x: the 12032 extent
    // spans 960 of the 1000 width, leaving 20 on each side.
    const TransformRow rows[] = {
        {"portrait nose corner", {false, true, false, true}, 1015, 2500, Xz(0, 0), PtF(886, 40)},
        {"portrait door corner", {false, true, false, true}, 1015, 2500, Xz(2352, 12032), PtF(129, 2460)},
        {"portrait by unit-load flag", {true, false, false, false}, 1015, 2500, Xz(0, 0), PtF(886, 40)},
        {"portrait by J7 flag", {false, false, true, false}, 1015, 2500, Xz(2352, 12032), PtF(129, 2460)},
        {"portrait by container flag", {false, false, false, true}, 1015, 2500, Xz(0, 0), PtF(886, 40)},
        {"centred origin corner", {false, false, false, false}, 1000, 400, Xz(0, 0), PtF(20, 106)},
        {"centred centre", {false, false, false, false}, 1000, 400, Xz(1176, 6016), PtF(500, 200)},
        {"centred far corner", {false, false, false, false}, 1000, 400, Xz(2352, 12032), PtF(980, 294)},
    };
    // The margin enters the portrait scales: 12032 + 400 = 12432 along z and 2352 + 2 × 400 = 3152
    // across, with the origin 400 past x and 200 before z.
    theSettings.zxtEmf.zStopSideMargin.value = 400;
    for (const TransformRow& r : rows) {
        theAccountProfile.isUnitLoad = r.flags.unitLoad;
        theAccountProfile.isH7 = r.flags.h7;
        theAccountProfile.isJ7 = r.flags.j7;
        theAccountProfile.isContainerEdition = r.flags.container;
        const Proj2d t = planTransformFor(r.w, r.h, spec);
        EXPECT_EQ(t.pointOf(r.p), r.expected) << r.name;
    }
}

TEST_F(PlanTransform, PortraitScalesAreTheMarginFormula) {
    theAccountProfile.isH7 = true;
    theSettings.zxtEmf.zStopSideMargin.value = 400;
    const Proj2d t = planTransformFor(1015, 2500, specOf(2352, 12032, 2698));
    EXPECT_FLOAT_EQ(t.ky, 2500.0f / 12432.0f);
    EXPECT_NEAR(t.kx, 1015.0 / 3152.0, 1e-6);
    EXPECT_EQ(t.origin, Xz(2752, -200));
    EXPECT_TRUE(t.rotated);
}

// The identity is rotated with scale 1 and origin 0, so page x is −x.
TEST(Proj2dIdentity, MapsXAndZToMinusXAndZ) {
    const Proj2d t = Proj2d::identity();
    const Xz pts[] = {Xz(0, 0), Xz(100, 250), Xz(-30, 7), Xz(2352, 12032)};
    for (Xz p : pts) EXPECT_EQ(t.pointOf(p), PtF(-p.x, p.z)) << p.x << "," << p.z;
}

TEST(Proj2dRect, RectOfTakesTheCornersOfItsLayout) {
    // Identity (rotated): left = -x1, right = -x0, top = z0, bottom = z1.
    EXPECT_EQ(Proj2d::identity().rectOf(Rect4(10, 20, 30, 50)), (RectF{-30, -10, 20, 50}));
    // Not rotated, k = 2: left = 2 z0, right = 2 z1, top = 2 x0, bottom = 2 x1.
    EXPECT_EQ(Proj2d(2.0f, Xz(0, 0), false).rectOf(Rect4(10, 20, 30, 50)), (RectF{40, 100, 20, 60}));
    // A negative inflate moves each side inward by 1.
    EXPECT_EQ((RectF{1, 5, 2, 8}).inflate(-1), (RectF{2, 4, 3, 7}));
}

// A zero page or a zero container extent must still give finite scales and points, so each
// division needs a guard or a fallback.
TEST_F(PlanTransform, ZeroPageOrExtentDividesByNothing) {
    for (bool portrait : {true, false}) {
        theAccountProfile.isH7 = portrait;
        theAccountProfile.isContainerEdition = portrait;
        for (const CtrSpec& s : {specOf(0, 0, 0), specOf(2352, 0, 2698), specOf(2352, 12032, 2698)}) {
            const Proj2d t = planTransformFor(0, 0, s);
            EXPECT_TRUE(std::isfinite(t.kx) && std::isfinite(t.ky));
            const PtF p = t.pointOf(Xz(100, 100));
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
    // An empty cuboid on a zero page must not give infinite or NaN scale or origin.
    const Proj3d flat = Proj3d::fit(0, 0, Cuboid(), 45, 25);
    EXPECT_TRUE(std::isfinite(flat.scale) && std::isfinite(flat.ox) && std::isfinite(flat.oy));
}

TEST(Proj3dFit, CentresTheBoxWithEqualMargins) {
    const Cuboid boxes[] = {Cuboid(0, 0, 0, 2352, 12032, 2698), Cuboid(0, 0, 0, 1200, 800, 1500),
                            Cuboid(100, 200, 0, 900, 700, 300)};
    for (const Cuboid& box : boxes) {
        const float w = 800, h = 600;
        const Proj3d t = Proj3d::fit(w, h, box, 45, 25);
        EXPECT_FLOAT_EQ(t.yaw, 45 * 0.017444445f);
        const PtF lo = t.project(box.lo());
        // The bounds start at the projection of the low corner and grow over the box's projected
        // outline.
        RectF b{lo.x, lo.x, lo.y, lo.y};
        t.growBounds(b, box);
        // A tolerance of 2 allows for projected points rounded to whole page units.
        EXPECT_NEAR(b.left, w - b.right, 2.0f);
        EXPECT_NEAR(b.top, h - b.bottom, 2.0f);
        EXPECT_GE(b.left, -1.0f);
        EXPECT_LE(b.right, w + 1.0f);
        EXPECT_GE(b.top, -1.0f);
        EXPECT_LE(b.bottom, h + 1.0f);
        // One of the two bounds touches the page (the scale is the smaller).
        EXPECT_TRUE(std::fabs(b.width() - w) <= 2.0f || std::fabs(b.height() - h) <= 2.0f);
        // The far top corner lies inside the hexagon's bounds.
        const PtF far = t.project(box.hi());
        EXPECT_TRUE(far.x >= b.left && far.x <= b.right && far.y >= b.top && far.y <= b.bottom);
    }
}

TEST(Proj3dProject, FollowsTheAxonometricFormula) {
    Proj3d t;
    t.ox = 400;
    t.oy = 300;
    t.scale = 0.5f;
    t.yaw = 45 * kViewDegree;
    t.pitch = 25 * kViewDegree;
    // (1000, 0, 0): x = 400 - 1000 cos 45 * 0.5; y = 300 + 1000 sin 45 sin 25 * 0.5.
    const double cy = std::cos(45 * 0.017444445), sy = std::sin(45 * 0.017444445), sp = std::sin(25 * 0.017444445);
    // `project` rounds both coordinates.
    EXPECT_EQ(t.project(Xzy(1000, 0, 0)), PtF(std::round(400 - 500 * cy), std::round(300 + 500 * sy * sp)));
    // Straight up moves the point up the page.
    EXPECT_LT(t.project(Xzy(0, 0, 1000)).y, t.project(Xzy(0, 0, 0)).y);
    // The outline starts at the top of the low corner (0, 0, 30) and reaches the bottom of the far
    // corner at index 3.
    const auto hex = t.outline(Cuboid(0, 0, 0, 10, 20, 30));
    EXPECT_EQ(hex[0], t.project(Xzy(0, 0, 30)));
    EXPECT_EQ(hex[3], t.project(Xzy(10, 20, 0)));
}

// The inset e is one fifteenth of the long side: 300 / 15 = 20 and 450 / 15 = 30. The middle
// points sit e in from each end on the long centre line. Entries 0 to 3 join a corner to its
// nearer middle point, and entry 4 joins the two middle points.
TEST(FlapLines, JoinCornersToTheNearerMiddlePoint) {
    // 300 x 150 along x: e = 20, points (20, 75) and (280, 75).
    const auto a = flapLines(Rect4(0, 0, 300, 150));
    EXPECT_EQ(a[0][0], Xz(0, 0));
    EXPECT_EQ(a[0][1], Xz(20, 75));
    EXPECT_EQ(a[1][1], Xz(280, 75));
    EXPECT_EQ(a[2][0], Xz(300, 150));
    EXPECT_EQ(a[2][1], Xz(280, 75));
    EXPECT_EQ(a[3][1], Xz(20, 75));
    EXPECT_EQ(a[4][0], Xz(20, 75));
    EXPECT_EQ(a[4][1], Xz(280, 75));
    // 100 x 450 along z: e = 30, points (50, 30) and (50, 420).
    const auto b = flapLines(Rect4(0, 0, 100, 450));
    EXPECT_EQ(b[1][1], Xz(50, 30));
    EXPECT_EQ(b[3][1], Xz(50, 420));
}

}  // namespace
