#include "selftest/side_avoid_tests.h"

#include <optional>
#include <vector>

#include "orders/side_avoid_stats.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/side_avoid_geom.h"

namespace {

Rect4 shiftedRect(const DvFootprint& dv, int dx, int dz) {
    const Rect4 r = dv.pos.rect();
    return Rect4(r.x0 + dx, r.z0 + dz, r.x1 + dx, r.z1 + dz);
}

std::vector<DvFootprint> shiftedOrEmpty(const std::vector<DvFootprint>& dvs, const std::vector<DvShift>& shifts) {
    return SideAvoidGeom::shiftDvs(dvs, shifts).value_or(std::vector<DvFootprint>{});
}

bool sameRects(const std::vector<DvFootprint>& r, const std::vector<DvFootprint>& l, size_t i) {
    return r.size() == l.size() && r[i].pos.rect() == l[i].pos.rect();
}

}  // namespace

void testSideAvoidGeomDvsShifted() {
    const DppTestWorld w = makeDppTestWorld(100, 200, 70, 30, 10, 5, 20, 4);
    const uint32_t small = static_cast<uint32_t>(w.jd40x30);
    const uint32_t wide = static_cast<uint32_t>(w.jd60x40);
    const std::vector<DvFootprint> l = {DvFootprint(small, 0, Xzy(0, 0, 0)), DvFootprint(wide, 0, Xzy(20, 90, 0)),
                                        DvFootprint(small, 0, Xzy(60, 140, 0))};

    std::vector<DvFootprint> r = shiftedOrEmpty(l, {});
    unitTestCheck(r.size() == 3 && sameRects(r, l, 0) && sameRects(r, l, 1) && sameRects(r, l, 2),
                  "SideAvoidGeom empty shifts should preserve all DVs");

    r = shiftedOrEmpty(l, {{1, 15, 0}});
    unitTestCheck(r.size() == 3 && sameRects(r, l, 0), "SideAvoidGeom X shift should not move earlier DVs");
    unitTestCheck(r.size() == 3 && r[1].pos.rect() == shiftedRect(l[1], 15, 0) && r[1].jd == l[1].jd &&
                      r[1].orient == l[1].orient,
                  "SideAvoidGeom X shift should move only the requested DV footprint");
    unitTestCheck(r.size() == 3 && sameRects(r, l, 2), "SideAvoidGeom X shift should not move later DVs");

    r = shiftedOrEmpty(l, {{0, 0, -10}});
    unitTestCheck(r.size() == 3 && r[0].pos.rect() == shiftedRect(l[0], 0, -10),
                  "SideAvoidGeom Z shift should move the requested DV footprint");
    unitTestCheck(r.size() == 3 && sameRects(r, l, 1) && sameRects(r, l, 2),
                  "SideAvoidGeom Z shift should not move unrequested DVs");

    r = shiftedOrEmpty(l, {{2, -5, 7}, {0, 3, 4}});
    unitTestCheck(r.size() == 3 && r[0].pos.rect() == shiftedRect(l[0], 3, 4),
                  "SideAvoidGeom multi-shift should apply the first indexed shift");
    unitTestCheck(r.size() == 3 && sameRects(r, l, 1), "SideAvoidGeom multi-shift should preserve untouched middle DV");
    unitTestCheck(r.size() == 3 && r[2].pos.rect() == shiftedRect(l[2], -5, 7),
                  "SideAvoidGeom multi-shift should apply the second indexed shift");
}

void testSideAvoidStatsCounters() {
    SideAvoidStats& s = theSideAvoidStats;
    s.clear();
    for (int site : {0, 1, 1, 2, 3}) s.addQBr(site);
    s.addPlus1();
    s.addAttempt();
    s.addPass();
    unitTestCheck(s.qBr(0) == 1, "SideAvoidStats None qBr count changed");
    unitTestCheck(s.qBr(1) == 2, "SideAvoidStats PoolProbe qBr count changed");
    unitTestCheck(s.qBr(2) == 1, "SideAvoidStats E8PostUse qBr count changed");
    unitTestCheck(s.qBr(3) == 1, "SideAvoidStats BhrFill qBr count changed");
    unitTestCheck(s.plus1 == 1, "SideAvoidStats plus1 count changed");
    unitTestCheck(s.attempt == 1, "SideAvoidStats attempt count changed");
    unitTestCheck(s.pass == 1, "SideAvoidStats pass count changed");
    s.clear();
    unitTestCheck(s.qBr(1) == 0, "SideAvoidStats reset qBr count changed");
    unitTestCheck(s.plus1 == 0, "SideAvoidStats reset plus1 count changed");
}
