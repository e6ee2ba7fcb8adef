/*
 * Tests the side-avoid repair that keeps blocks clear of the container's corner castings, from
 * plain geometry up to whole-load runs. The first group calls SideAvoidGeom and SideAvoid directly
 * on hand-built floors: shifting DV footprints, asking which x or z shift a corner needs, moving a
 * top Eq or top Ue away from the corner, and ending or reconciling section boundaries. The middle
 * group runs SideAvoid::fix and sideAvoidProduce through the E-to-BB memo with
 * theSettings.qSideAvoid off and on. It compares theSideAvoidStats counters and stored fixes and
 * checks that EJK7 realisations place blocks where a stored fix moved them. The last tests check
 * placed-block warnings in a CtrLoad and boot real accounts for a load-more case.
 */
#include "selftest/side_avoid_tests.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "drawing/load_figures.h"
#include "edit/block_moves.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "orders/side_avoid_stats.h"
#include "selftest/b_topology_checks.h"
#include "selftest/side_avoid_worlds.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/bc_list.h"
#include "solver/blocks/side_avoid.h"
#include "solver/blocks/side_avoid_geom.h"
#include "solver/blocks/side_avoid_produce.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/side_avoid_fix.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// Moves both corners of the rectangle by dx in x and dz in z. The other fields of the footprint
// are not involved.
Rect4 shiftedRect(const DvFootprint& dv, int dx, int dz) {
    const Rect4 r = dv.pos.rect();
    return Rect4(r.x0 + dx, r.z0 + dz, r.x1 + dx, r.z1 + dz);
}

// shiftDvs answers an optional. An empty vector stands for a refused shift, so the size checks in
// the callers fail on refusal instead of reading past the end.
std::vector<DvFootprint> shiftedOrEmpty(const std::vector<DvFootprint>& dvs, const std::vector<DvShift>& shifts) {
    return SideAvoidGeom::shiftDvs(dvs, shifts).value_or(std::vector<DvFootprint>{});
}

// The size test comes first. When r is the empty refusal the && stops there, so r[i] is never read
// out of range.
bool sameRects(const std::vector<DvFootprint>& r, const std::vector<DvFootprint>& l, size_t i) {
    return r.size() == l.size() && r[i].pos.rect() == l[i].pos.rect();
}

}  // namespace

void testSideAvoidGeomDvsShifted() {
    const DppTestWorld w = makeDppTestWorld(100, 200, 70, 30, 10, 5, 20, 4);
    const uint32_t small = static_cast<uint32_t>(w.jd40x30);
    const uint32_t wide = static_cast<uint32_t>(w.jd60x40);
    // Three footprints at z 0, 90 and 140, the middle one of the wider D. The shift lists below
    // address them by index 0 to 2.
    const std::vector<DvFootprint> l = {DvFootprint(small, 0, Xzy(0, 0, 0)), DvFootprint(wide, 0, Xzy(20, 90, 0)),
                                        DvFootprint(small, 0, Xzy(60, 140, 0))};

    std::vector<DvFootprint> r = shiftedOrEmpty(l, {});
    unitTestCheck(r.size() == 3 && sameRects(r, l, 0) && sameRects(r, l, 1) && sameRects(r, l, 2),
                  "SideAvoidGeom empty shifts should preserve all DVs");

    // A shift lists the DV index, then dx, then dz: {1, 15, 0} moves DV 1 by 15 in x. Its jd and
    // orientation must stay as they were.
    r = shiftedOrEmpty(l, {{1, 15, 0}});
    unitTestCheck(r.size() == 3 && sameRects(r, l, 0), "SideAvoidGeom X shift should not move earlier DVs");
    unitTestCheck(r.size() == 3 && r[1].pos.rect() == shiftedRect(l[1], 15, 0) && r[1].jd == l[1].jd &&
                      r[1].orient == l[1].orient,
                  "SideAvoidGeom X shift should move only the requested DV footprint");
    unitTestCheck(r.size() == 3 && sameRects(r, l, 2), "SideAvoidGeom X shift should not move later DVs");

    // A negative dz moves DV 0 by -10 in z, toward lower z.
    r = shiftedOrEmpty(l, {{0, 0, -10}});
    unitTestCheck(r.size() == 3 && r[0].pos.rect() == shiftedRect(l[0], 0, -10),
                  "SideAvoidGeom Z shift should move the requested DV footprint");
    unitTestCheck(r.size() == 3 && sameRects(r, l, 1) && sameRects(r, l, 2),
                  "SideAvoidGeom Z shift should not move unrequested DVs");

    // The shifts are listed out of index order. Each one still lands on its own DV: DV 2 by (-5,
    // 7) and DV 0 by (3, 4), with DV 1 untouched.
    r = shiftedOrEmpty(l, {{2, -5, 7}, {0, 3, 4}});
    unitTestCheck(r.size() == 3 && r[0].pos.rect() == shiftedRect(l[0], 3, 4),
                  "SideAvoidGeom multi-shift should apply the first indexed shift");
    unitTestCheck(r.size() == 3 && sameRects(r, l, 1), "SideAvoidGeom multi-shift should preserve untouched middle DV");
    unitTestCheck(r.size() == 3 && r[2].pos.rect() == shiftedRect(l[2], -5, 7),
                  "SideAvoidGeom multi-shift should apply the second indexed shift");
}

void testSideAvoidStatsCounters() {
    // theSideAvoidStats is shared by the whole process. It is cleared first, so counts left by
    // earlier tests do not add in.
    SideAvoidStats& s = theSideAvoidStats;
    s.clear();
    // Sites 0 to 3 with site 1 given twice, so qBr(1) must read 2 and each of the others 1.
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
    // After a second clear, qBr(1) and plus1 are spot-checked back at 0.
    s.clear();
    unitTestCheck(s.qBr(1) == 0, "SideAvoidStats reset qBr count changed");
    unitTestCheck(s.plus1 == 0, "SideAvoidStats reset plus1 count changed");
}

namespace {

// In every call below, the away corner passed beside the corner to clear is its opposite in both x
// and z, such as kX0Z0 with kX1Z1.
constexpr Corner kX0Z0{0, 2};
constexpr Corner kX1Z0{1, 2};
constexpr Corner kX0Z1{0, 3};
constexpr Corner kX1Z1{1, 3};

DvPlace placeAt(const Rect4& r, int16_t y) { return DvPlace{r, y}; }

// The first request of the list that moves in `dir` (0: +x, 2: +z).
std::optional<int16_t> firstNeed(const std::vector<CornerShiftReq>& reqs, uint8_t dir) {
    for (const CornerShiftReq& r : reqs)
        if (r.dir == dir) return r.amount;
    return std::nullopt;
}

// The last element of the base Ep is taken as the top of the stack. stackOf lists elements bottom
// first, as in {base, top}.
Jje topElementOf(const B& b) { return B::baseEp(b).elements.back(); }

// Valid only when the top element is an Eq: its index is used in theEqMemo without a kind check.
// The caller at the three-layer case tests the kind first.
const Eq& topEqOf(const B& b) { return theEqMemo.at(jjeIndex(topElementOf(b))); }

// Interns the element list as one Ep and wraps it in a B whose stack is exactly those elements.
B stackOf(std::vector<Jje> elements) { return B(theEpMemo.intern(elements)); }

// Exact equality of the lists: order, DV index, dx and dz must all match.
bool shiftsAre(const std::vector<DvShift>& got, const std::vector<DvShift>& want) { return got == want; }

}  // namespace

void testSideAvoidBShapeTopCornerGeometry() {
    const BTopologyFixture f = makeBModelTestWorld();
    const CtrSpec s300 = makeSideAvoidTestCtrSpec(300, 200);
    const DvPlace rt0 = placeAt(Rect4(0, 0, 300, 100), 0);
    // The same top unit is passed twice to withTopEqPair. The result is optional, and the test
    // stops at the next check if it is empty.
    const uint32_t top = theEpMemo.internOne(unitOf(f.jueTop));
    const std::optional<B> built = B::withTopEqPair(theEpMemo.internOne(unitOf(f.jueBase)), top, top, kX0Z0);
    unitTestCheck(built.has_value(), "Phase1 test setup failed to build top-Eq pair");
    const B pair = *built;

    // With the same pair, rectangle and corner, only the last argument changes the answer: 1
    // clears and 0 hits.
    unitTestCheck(qBClearsCorner(s300, pair, rt0, kX0Z0, 1),
                  "SideAvoid B shape should pass when top layer already clears the X1 corner casting");
    unitTestCheck(!qBClearsCorner(s300, pair, rt0, kX0Z0, 0),
                  "SideAvoid B shape should fail when top layer hits the X0 corner casting");
    std::vector<CornerShiftReq> n = SideAvoid::cornerShiftReqs(s300, pair, rt0, kX0Z0, 0);
    // A full clash offers both alternatives at once: 30 along x (direction 0) or 20 along z
    // (direction 2).
    unitTestCheck(firstNeed(n, 0) == int16_t{30},
                  "SideAvoid B shape full X0 clash should request the corner-casting lx");
    unitTestCheck(firstNeed(n, 2) == int16_t{20},
                  "SideAvoid B shape full front clash should request the corner-casting lz");

    const B b20 = makeTopEqOneMemberB(f, 20, 0);
    unitTestCheck(qLayoutValid(b20), "SideAvoid single-member Eq top should be a valid moved-top B");
    unitTestCheck(B::qTopEq(b20), "SideAvoid moved-top B should keep the Eq representation");
    // With the top member already at 20, only 30 - 20 = 10 remains along x. The z alternative
    // still asks for the full 20.
    n = SideAvoid::cornerShiftReqs(s300, b20, rt0, kX0Z0, 0);
    unitTestCheck(firstNeed(n, 0) == int16_t{10},
                  "SideAvoid partial top shape should request only the remaining xShift");
    unitTestCheck(firstNeed(n, 2) == int16_t{20},
                  "SideAvoid partial top shape should still offer zShift as the OR alternative");

    // At 30 the member's edge touches the casting's edge. That counts as clear, so no request at
    // all comes back.
    const B b30 = makeTopEqOneMemberB(f, 30, 0);
    unitTestCheck(qLayoutValid(b30), "SideAvoid edge-clear single-member Eq top should stay valid");
    unitTestCheck(qBClearsCorner(s300, b30, rt0, kX0Z0, 0),
                  "SideAvoid top shape touching the corner-casting x edge should count as clear");
    unitTestCheck(SideAvoid::cornerShiftReqs(s300, b30, rt0, kX0Z0, 0).empty(),
                  "SideAvoid already-clear top shape should not request xShift or zShift");

    // A taller copy of the spec: ly and lyDoor 300, lyNose 280. derive is called after the size
    // edits.
    CtrSpec s300h = s300;
    s300h.ly = 300;
    s300h.lyDoor = 300;
    s300h.lyNose = 280;
    s300h.derive();
    // Lifted 80 the pair stays below the band and clears. Lifted 100 it hits and asks for the same
    // 30 and 20 as at floor level.
    unitTestCheck(qBClearsCorner(s300h, pair, placeAt(rt0.rect, 80), kX0Z0, 0),
                  "SideAvoid B shape below the absolute corner-casting band should clear even when the footprint is "
                  "under X0Z0");
    const DvPlace rt100 = placeAt(rt0.rect, 100);
    unitTestCheck(!qBClearsCorner(s300h, pair, rt100, kX0Z0, 0),
                  "SideAvoid B shape raised into the absolute corner-casting band should fail the X0 corner casting");
    n = SideAvoid::cornerShiftReqs(s300h, pair, rt100, kX0Z0, 0);
    unitTestCheck(firstNeed(n, 0) == int16_t{30},
                  "SideAvoid raised B-on-B shape should keep the exact xShift required by the corner casting");
    unitTestCheck(firstNeed(n, 2) == int16_t{20},
                  "SideAvoid raised B-on-B shape should keep the exact zShift alternative required by the corner "
                  "casting");
}

void testSideAvoidTopEqPlacedTowardCorner() {
    const BTopologyFixture f = makeBModelTestWorld();
    const CtrSpec s420 = makeSideAvoidTestCtrSpec(420, 200);
    const DvPlace rt0 = placeAt(Rect4(0, 0, 300, 100), 0);
    const DvPlace rtr = placeAt(Rect4(120, 0, 420, 100), 0);

    const B b0 = makeTopEqOneMemberB(f, 0, 0);
    // shiftedInto the 300 by 100 rectangle toward kX1Z1 must place the single member at x 200, z
    // 0.
    const Eq w = topEqOf(b0).shiftedInto(Xz(300, 100), kX1Z1);
    unitTestCheck(w.placed && w.members.size() == 1 && w.members[0].x() == 200 && w.members[0].z() == 0,
                  "SideAvoid Eq top should place its member toward the away X1Z1 corner");
    unitTestCheck(!qBClearsCorner(s420, b0, rt0, kX0Z0, 0),
                  "SideAvoid default top Eq should hit the X0 corner casting before away placement");
    // topEqAway answers an optional B. An unchanged jdBase means the floor footprint stays where
    // it was and only the top moves.
    const std::optional<B> a = SideAvoid::topEqAway(b0, rt0, kX0Z0, kX1Z1);
    unitTestCheck(a.has_value() && a->jdBase == b0.jdBase && qBClearsCorner(s420, *a, rt0, kX0Z0, 0),
                  "SideAvoid top Eq away placement should clear the X0 corner casting without changing the B "
                  "footprint");

    // The right-hand case: rtr spans 120 to 420, the member sits at 200, and the corner kX1Z0 is
    // checked with the last argument 1.
    const B br = makeTopEqOneMemberB(f, 200, 0);
    unitTestCheck(!qBClearsCorner(s420, br, rtr, kX1Z0, 1),
                  "SideAvoid top Eq at the right side should hit the X1 corner casting before away placement");
    const std::optional<B> ar = SideAvoid::topEqAway(br, rtr, kX1Z0, kX0Z1);
    unitTestCheck(ar.has_value() && qBClearsCorner(s420, *ar, rtr, kX1Z0, 1),
                  "SideAvoid top Eq away placement should clear the X1 corner casting without changing the B "
                  "footprint");
}

void testSideAvoidTopUeE8PlacedTowardCorner() {
    const BTopologyFixture f = makeBModelTestWorld();
    const CtrSpec s420 = makeSideAvoidTestCtrSpec(420, 200);
    const DvPlace rt0 = placeAt(Rect4(0, 0, 300, 100), 0);
    const Jje base = unitOf(f.jueBase);
    const Jje top = unitOf(f.jueTop);

    const B stack2 = stackOf({base, top});
    unitTestCheck(!qBClearsCorner(s420, stack2, rt0, kX0Z0, 0),
                  "SideAvoid default top Ue should hit the X0 corner casting before away placement");
    // topUeAsEq answers candidate Bs. The check needs any one of them with the same jdBase, an Eq
    // on top and a clear corner, not necessarily the first.
    const std::vector<B> c = SideAvoid::topUeAsEq(stack2, rt0, kX0Z0, kX1Z1);
    const bool settled = std::any_of(c.begin(), c.end(), [&](const B& e) {
        return e.jdBase == stack2.jdBase && jjeKind(topElementOf(e)) == kJjeEq &&
               qBClearsCorner(s420, e, rt0, kX0Z0, 0);
    });
    unitTestCheck(settled,
                  "SideAvoid top Ue should settle as a single-member Eq toward the away corner and clear the X0 "
                  "casting");

    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), OrientSet::mask(0));
    const B e8top = stackOf({base, makeJje(kJjeE8, je8)});
    unitTestCheck(!qBClearsCorner(s420, e8top, rt0, kX0Z0, 0),
                  "SideAvoid default top E8 should hit the X0 corner casting before away placement");
    unitTestCheck(SideAvoid::topUeAsEq(e8top, rt0, kX0Z0, kX1Z1).empty(),
                  "SideAvoid top E8 collapse is blocked until B::cook preserves jdBase and slot semantics for Eq(E8)");

    const B stack3 = stackOf({base, top, unitOf(f.jueTiny)});
    // Three layers, with the tiny unit on top. A candidate must hold one member at x 50, a place
    // within the top unit below it rather than within the base.
    const std::vector<B> c3 = SideAvoid::topUeAsEq(stack3, rt0, kX0Z0, kX1Z1);
    const bool inSupport = std::any_of(c3.begin(), c3.end(), [&](const B& e) {
        if (jjeKind(topElementOf(e)) != kJjeEq) return false;
        const Eq& eq = topEqOf(e);
        return eq.members.size() == 1 && eq.members[0].x() == 50;
    });
    unitTestCheck(inSupport,
                  "SideAvoid top Ue should move inside the immediate lower support, not inside the wider base "
                  "footprint");

    // A one-layer stack has nothing under its top element, so no candidate may come back.
    const B base1 = stackOf({base});
    unitTestCheck(SideAvoid::topUeAsEq(base1, rt0, kX0Z0, kX1Z1).empty(),
                  "SideAvoid should not convert a one-layer Ue B into Eq because there is no wider support to move "
                  "inside");
}

namespace {

// Compares the profile's border as copied by L2kBorder::copy, field for field, not by sameShape.
bool bordersEqual(const Profile& p, L2kBorder want) { return L2kBorder::copy(p) == want; }

}  // namespace

void testSideAvoidSectionEnd() {
    const DppTestWorld w = makeDppTestWorld(100, 200, 100, 0, 0, 0, 0, 4);
    k7ModeLatch();
    const uint32_t j = static_cast<uint32_t>(w.jd40x30);
    // The section starts flat at (100, 0) and ends on e = {60, 100, 40, 80}. All three DVs stand
    // at z 20, at x 0, 60 and 30.
    const L2kBorder e{60, 100, 40, 80};
    DjLayout f;
    f.start = Profile::fromBorder(L2kBorder::flat(100, 0));
    f.end = Profile::fromBorder(e);
    f.dvs = {DvFootprint(j, 0, Xzy(0, 20, 0)), DvFootprint(j, 0, Xzy(60, 20, 0)), DvFootprint(j, 0, Xzy(30, 20, 0))};

    struct Step {
        std::vector<DvShift> shifts;
        std::optional<L2kBorder> border;  // none: the section's own end
        std::optional<uint8_t> side;      // none: not compared; 2: any non-zero
        const char* message;
    };
    // Traced from e: DV 0 by z 10 turns 80 into 90, DV 1 by z 15 turns 100 into 115, and DV 2 by z
    // 20 raises both to 120 and 100. DV 0 by z 30 would give {60, 100, 40, 110}. It is expected
    // with its two pairs swapped as {40, 110, 60, 100}, together with a non-zero flip.
    const Step steps[] = {
        {{}, std::nullopt, 0, "SideAvoid shape-only repair should preserve the section-ending boundary"},
        {{{0, 0, 10}},
         L2kBorder{60, 100, 40, 90},
         0,
         "SideAvoid zShift should advance only the physical dent band it touches"},
        {{{1, 0, 15}},
         L2kBorder{60, 115, 40, 80},
         0,
         "SideAvoid zShift should advance only the physical protrude band it touches"},
        {{{2, 0, 20}},
         L2kBorder{60, 120, 40, 100},
         std::nullopt,
         "SideAvoid zShift spanning the dent border should advance both bands"},
        {{{0, 0, 30}},
         L2kBorder{40, 110, 60, 100},
         2,
         "SideAvoid dent advance should carry the dent-side toggle after canonicalization"},
    };
    for (const Step& s : steps) {
        const SectionEnd r = SideAvoid::sectionEnd(f, s.shifts, 100);
        // With no expected border, the end must match f.end itself, so an empty shift list has to
        // leave the section ending exactly where it did.
        const bool sameEnd = s.border ? bordersEqual(r.profile, *s.border) : Profile::compareRuns(r.profile, f.end, 2);
        const uint8_t side = r.flip;
        const bool sideOk = !s.side || (*s.side == 2 ? side != 0 : side == *s.side);
        unitTestCheck(sameEnd && sideOk, s.message);
    }
    // Any x shift, here 10 on DV 0, turns the end into the flat border (100, 100) with flip 0.
    const SectionEnd straight = SideAvoid::sectionEnd(f, {{0, 10, 0}}, 100);
    unitTestCheck(
        L2kBorder::sameShape(L2kBorder::copy(straight.profile), L2kBorder::flat(100, 100)) && straight.flip == 0,
        "SideAvoid xShift should publish a conservative straight section boundary");

    DjLayout f2 = f;
    // With endDent 1, DV 1 moved 10 in z now gives the same {60, 100, 40, 90} that DV 0 gave with
    // endDent 0, and the flip turns non-zero.
    f2.endDent = 1;
    const SectionEnd byRight = SideAvoid::sectionEnd(f2, {{1, 0, 10}}, 100);
    unitTestCheck(bordersEqual(byRight.profile, {60, 100, 40, 90}) && byRight.flip != 0,
                  "SideAvoid zShift should resolve the physical dent band from qDentByRight");

    const SectionEnd a{Profile::fromBorder({60, 100, 40, 90}), 0};
    const SectionEnd b{Profile::fromBorder({60, 110, 40, 80}), 1};
    // a and b differ. Both reconcile to one flat border at 110, the largest value in either
    // border, with both flips 0, when the cap is 120. With a cap of 109, which is below 110, the
    // reconcile is refused.
    const ReconciledEnds r = SideAvoid::reconcileEnds(a, b, 100, 120);
    const L2kBorder flat110 = L2kBorder::flat(100, 110);
    unitTestCheck(r.ok && L2kBorder::sameShape(L2kBorder::copy(r.e0.profile), flat110) &&
                      L2kBorder::sameShape(L2kBorder::copy(r.e1.profile), flat110) && r.e0.flip == 0 && r.e1.flip == 0,
                  "SideAvoid dent-side variants should reconcile differing ends to one conservative boundary");
    unitTestCheck(!SideAvoid::reconcileEnds(a, b, 100, 109).ok,
                  "SideAvoid should reject a reconciled ending boundary beyond the container Z cap");
}

void testSideAvoidBShapeShiftFeasible() {
    const BTopologyFixture f = makeBModelTestWorld();
    const CtrSpec s420 = makeSideAvoidTestCtrSpec(420, 200);
    const CtrSpec s700 = makeSideAvoidTestCtrSpec(700, 200);
    const CtrSpec s305 = makeSideAvoidTestCtrSpec(305, 200);
    const DvPlace rt0 = placeAt(Rect4(0, 0, 300, 100), 0);
    const B b20 = makeTopEqOneMemberB(f, 20, 0);
    const B sb = stackOf({unitOf(f.jueBase)});

    // n holds the corner requests for b20 on this spec, and shiftForB chooses among them.
    const std::vector<CornerShiftReq> n = SideAvoid::cornerShiftReqs(s420, b20, rt0, kX0Z0, 0);
    const DjLayout one = makeFloorSectionForSpec(s420, {makeTestDvFootprintOfB(b20, 0, 0)});
    // skdShiftOne looks only at the base footprint. The move of 10 that clears the top shape still
    // leaves the base partly under the corner and is refused. shiftForB, which knows the B's
    // shape, accepts the same 10 in x.
    unitTestCheck(!SideAvoidGeom::skdShiftOne(one, DvShiftReq{0, 0, 10}, s420).ok,
                  "SideAvoid footprint-only shift should still reject a partial base footprint under the corner");
    ShiftResult r = SideAvoid::shiftForB(one, 0, b20, kX0Z0, 0, n, s420);
    unitTestCheck(r.ok && shiftsAre(r.shifts, {{0, 10, 0}}),
                  "SideAvoid B-shape shift should accept the minimum remaining xShift");

    // A second, plain B 300 further along x in the 700 spec. Pushing the first by 10 in x must
    // push the second by the same 10.
    const DjLayout chain =
        makeFloorSectionForSpec(s700, {makeTestDvFootprintOfB(b20, 0, 0), makeTestDvFootprintOfB(sb, 300, 0)});
    r = SideAvoid::shiftForB(chain, 0, b20, kX0Z0, 0, {CornerShiftReq{0, 10}}, s700);
    unitTestCheck(r.ok && shiftsAre(r.shifts, {{0, 10, 0}, {1, 10, 0}}),
                  "SideAvoid B-shape shift should push the downstream B footprint chain");

    // In the 305 spec the wall blocks the x move, so the z alternative of 20 is chosen instead.
    const DjLayout walled = makeFloorSectionForSpec(s305, {makeTestDvFootprintOfB(b20, 0, 0)});
    r = SideAvoid::shiftForB(walled, 0, b20, kX0Z0, 0, n, s305);
    unitTestCheck(r.ok && shiftsAre(r.shifts, {{0, 0, 20}}),
                  "SideAvoid B-shape shift should choose zShift when xShift is blocked by the side wall");
}

void testSideAvoidFailedBPosMapsQokFailToFloorDv() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    // gQokFail with the heights h1 and h2 - 1 gives the failure the mapping starts from. The same
    // pair then sets the spec's corners.
    const QokFail g = gQokFail(s.br, {{s.h1, static_cast<int16_t>(s.h2 - 1)}});
    unitTestCheck(g.found, "SideAvoid failed-B position fixture should start from a qok fail");

    setTestCtrSpecCorners(s.h1, static_cast<int16_t>(s.h2 - 1));
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    const DvFootprint d0(s.jd, 0, Xzy(0, 0, 0));
    // Two footprints, the first at the origin and the second at (200, 120). The side value under
    // the first must be the lower of the two.
    const DvFootprint d1(s.jd, 0, Xzy(200, 120, 0));
    const DjLayout l = makeFloorSection(0, {d0, d1});
    unitTestCheck(spec.sideValueAt(d0.rect()) < spec.sideValueAt(d1.rect()),
                  "SideAvoid failed-B position fixture should put the raw first DV under the corner");

    // The failure must map to DV 0 and keep the jb of the failure.
    const std::optional<FailedBPosition> p = SideAvoid::failedBPosition(l, g, spec);
    unitTestCheck(p.has_value() && p->dv == 0 && p->jb == g.jb,
                  "SideAvoid failed-B position should map qokFail height slot to the low-cap floor DV");
    // A QokFail with only jd set, and one whose id 2 points past the two DVs, must both map to
    // nothing.
    QokFail jdOnly;
    jdOnly.jd = s.jd;
    unitTestCheck(!SideAvoid::failedBPosition(l, jdOnly, spec).has_value(),
                  "SideAvoid failed-B position should reject jd-only diagnostics without a concrete B");
    QokFail past = g;
    past.id = 2;
    unitTestCheck(!SideAvoid::failedBPosition(l, past, spec).has_value(),
                  "SideAvoid failed-B position should reject qokFail slots beyond the final floorplan DVs");
}

namespace {

// The repair of a failed qBr on container type 0: the block check runs again
// on the entry with the shifted floor's counts.
SideAvoidFix fixOf(EtoBBEntry& entry, const JnList* dnc, const DjLayout& layout, const QBrResult& failure) {
    // The recheck ignores the shifted footprints and reruns qBrAppend on the same entry, with side
    // codes taken from the new counts. Only its ok flag is answered.
    const BrRecheck recheck = [&](const std::vector<DvFootprint>&, NoseDoorCounts counts) {
        return theEtoBBMemo.qBrAppend(entry, QBrReq{0, dnc, sideCodesOf(counts)}).ok;
    };
    return SideAvoid::fix(theCtrSpecMaster.at(0), dnc, layout, failure, recheck);
}

// The Br of one block on its own footprint.
Br brOfOne(uint32_t jb) {
    // One bc holding one block, with dnc counting one of that block's base D.
    Br br;
    br.bcs = {gbcOne(jb)};
    br.dnc = JnList::one(theBMemo.at(jb).jdBase, 1);
    return br;
}

// The floor of container type 0 with b's footprint at the nose of the left wall.
DjLayout frontCornerFloor(const B& b) { return makeFloorSection(0, {makeTestDvFootprintOfB(b, 0, 0)}); }

std::optional<BShapePlan> planFor(const B& b) {
    const uint32_t jb = theBMemo.intern(b);
    // The floor is built from b and the failure from b's interned jb, so both refer to the same
    // block.
    return SideAvoid::planBShape(frontCornerFloor(b), makeQokFailForJb(jb), theCtrSpecMaster.at(0));
}

// The first block of the first bc of a repair's Br; -1 without one.
int64_t firstAdaptedJb(const SideAvoidFix& x) {
    // Each test guards the next dereference: no Br, no bc, or an empty first bc all answer -1.
    if (!x.br || x.br->bcs.empty() || x.br->bcs[0]->empty()) return -1;
    // The block is answered as int64_t, so -1 can mean "none" beside any uint32_t block index.
    return (*x.br->bcs[0])[0];
}

}  // namespace

void testSideAvoidBShapePlanFromFailedB() {
    const BTopologyFixture f = makeBModelTestWorld();
    // Corners 200 and 180 here, and 199 and 180 in the repair test below, separate a B that moving
    // its top Eq can save from one that is too tall.
    setTestCtrSpecCorners(200, 180);
    const B b20 = makeTopEqOneMemberB(f, 20, 0);
    const uint32_t j20 = theBMemo.intern(b20);
    std::optional<BShapePlan> p = planFor(b20);
    // With these corners the plan only re-places the top Eq: DV 0, side 0, no floor shifts and a
    // new jb.
    unitTestCheck(p && p->dv == 0 && p->origJb == j20 && p->side == 0 && p->shifts.empty() && p->newJb != j20,
                  "SideAvoid B-shape plan should re-place the top Eq before floor-shifting the B");

    // A top member already at 100 clears the corner, so the plan needs no floor shift.
    p = planFor(makeTopEqOneMemberB(f, 100, 0));
    unitTestCheck(
        p && p->shifts.empty(),
        "SideAvoid B-shape plan should allow no floor shift when the B shape already clears the corner casting");

    const B stack2 = stackOf({unitOf(f.jueBase), unitOf(f.jueTop)});
    const uint32_t jStack2 = theBMemo.intern(stack2);
    p = planFor(stack2);
    // newJb is cast to uint32_t only after the p check has passed, and its top element must now be
    // an Eq.
    unitTestCheck(p && p->shifts.empty() && p->newJb != jStack2 &&
                      jjeKind(topElementOf(theBMemo.at(static_cast<uint32_t>(p->newJb)))) == kJjeEq,
                  "SideAvoid B-shape plan should settle a top Ue as single-member Eq before floor-shifting the B");

    // On the narrow corners re-placing alone is not enough. The plan keeps the new jb and adds a
    // shift of 50 in x on DV 0. The check applies the shifts itself and tests the new B at the
    // moved rectangle.
    setTestNarrowCtrSpecCorners();
    p = planFor(b20);
    bool clears = false;
    if (p && p->newJb >= 0) {
        const auto d = SideAvoidGeom::shiftDvs(frontCornerFloor(b20).dvs, p->shifts);
        clears = d && qBClearsCorner(theCtrSpecMaster.at(0), theBMemo.at(static_cast<uint32_t>(p->newJb)),
                                     placeAt((*d)[0].rect(), (*d)[0].pos.y), kX0Z0, 0);
    }
    unitTestCheck(p && p->newJb != j20 && shiftsAre(p->shifts, {{0, 50, 0}}) && clears,
                  "SideAvoid B-shape plan should combine top-Eq re-placement with the remaining floor xShift");
}

void testSideAvoidBShapeFixFromFailedBr() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrSpecCorners(200, 180);
    const B b20 = makeTopEqOneMemberB(f, 20, 0);
    const uint32_t j20 = theBMemo.intern(b20);
    const Br br0 = brOfOne(j20);
    // A probe for container type 0 with the single side code 64. The failing qBrAppend must also
    // answer the failed Br, which the repair then adapts.
    const QBrReq p0{0, br0.dnc, {64}};
    EtoBBEntry e = makeTestEtoBBEntry(br0);
    const QBrResult q = theEtoBBMemo.qBrAppend(e, p0);
    unitTestCheck(!q.ok && q.br.has_value(), "SideAvoid B-shape fix fixture should start from a concrete failed Br");

    const SideAvoidFix x = fixOf(e, br0.dnc, frontCornerFloor(b20), q);
    // Here the adapted Br alone clears the corner, so no floor shift may be stored.
    unitTestCheck(x.ok && x.br.has_value() && x.shifts.empty(),
                  "SideAvoid B-shape fix should keep the floor B and store an adapted shape Br when top Eq clears");
    const DvFootprint dv = frontCornerFloor(b20).dvs[0];
    // Only a first bc of exactly one block is read. Any other size leaves j at -1, and the check
    // fails.
    const int64_t j = x.br->bcs[0]->size() == 1 ? firstAdaptedJb(x) : -1;
    unitTestCheck(j >= 0 && j != j20 &&
                      qBClearsCorner(theCtrSpecMaster.at(0), theBMemo.at(static_cast<uint32_t>(j)),
                                     placeAt(dv.rect(), dv.pos.y), kX0Z0, 0),
                  "SideAvoid B-shape fix should replace the failed B with the top-Eq-away B");

    // One below the 200 that worked above, on a fresh entry, so the same repair must now fail.
    setTestCtrSpecCorners(199, 180);
    EtoBBEntry e2 = makeTestEtoBBEntry(br0);
    const QBrResult q2 = theEtoBBMemo.qBrAppend(e2, p0);
    unitTestCheck(!fixOf(e2, br0.dnc, frontCornerFloor(b20), q2).ok,
                  "SideAvoid B-shape fix should reject a B that is too tall for the middle height");

    // On narrow corners the repair needs both an adapted B and a shift of 50 in x on DV 0.
    setTestNarrowCtrSpecCorners();
    const B b20n = makeTopEqOneMemberB(f, 20, 0);
    const uint32_t j1 = theBMemo.intern(b20n);
    const Br br1 = brOfOne(j1);
    const QBrReq p1{0, br1.dnc, {64}};
    EtoBBEntry e3 = makeTestEtoBBEntry(br1);
    const QBrResult q3 = theEtoBBMemo.qBrAppend(e3, p1);
    const SideAvoidFix x3 = fixOf(e3, br1.dnc, frontCornerFloor(b20n), q3);
    const int64_t j3 = firstAdaptedJb(x3);
    unitTestCheck(x3.ok && x3.br.has_value() && shiftsAre(x3.shifts, {{0, 50, 0}}) && j3 != -1 && j3 != j1,
                  "SideAvoid B-shape fix should store adapted B shape plus the remaining floor xShift");
}

void testSkdShiftFeasibleFinalGeometry() {
    const DppTestWorld w = makeDppTestWorld(120, 200, 120, 0, 30, 10, 20, 4);
    const CtrSpec& spec = theCtrSpecMaster.at(w.jCtrSpec);
    const uint32_t j = static_cast<uint32_t>(w.jd40x30);
    const auto dv = [&](int16_t x, int16_t z) { return DvFootprint(j, 0, Xzy(x, z, 0)); };
    const auto skd = [&](const std::vector<DvFootprint>& dvs) { return makeFloorSection(w.jCtrSpec, dvs); };
    const DjLayout s1 = skd({dv(0, 50), dv(0, 120)});
    // stepped copies s1 and replaces only its start and end profiles and their dent flags, keeping
    // the two DVs.
    const auto stepped = [&](const L2kBorder& from, uint8_t fromDent, const L2kBorder& to, uint8_t toDent) {
        DjLayout l = s1;
        l.start = Profile::fromBorder(from);
        l.startDent = fromDent;
        l.end = Profile::fromBorder(to);
        l.endDent = toDent;
        return l;
    };
    DjLayout withSideSpace = s1;
    // A side gap at x 80..120, z 50..80 stays beside the DVs. The shift must still be allowed with
    // it present.
    withSideSpace.sideGaps.push_back(Rect4(80, 50, 120, 80));
    const int16_t lx = spec.lx;
    const int16_t lz = spec.lz;

    struct Step {
        DjLayout section;
        int16_t move;
        std::optional<std::vector<DvShift>> want;  // none: refused; empty list: any accepted shift
        const char* message;
    };
    // Each step asks DvShiftReq{0, 0, move} of DV 0. In the first step a move of 10 comes back as
    // the single shift {0, 10, 0}.
    const Step steps[] = {
        {s1, 10, std::vector<DvShift>{{0, 10, 0}}, "SkdShift free X move should shift only the requested DV"},
        {skd({dv(0, 50), dv(50, 50)}), 10, std::vector<DvShift>{{0, 10, 0}, {1, 10, 0}},
         "SkdShift should push the downstream cross-overlapping DV as part of the same chain"},
        {skd({dv(80, 50)}), 1, std::nullopt, "SkdShift should reject a chain that crosses the container wall"},
        {skd({dv(0, 0)}), 60, std::nullopt, "SkdShift should reject a chain shifted into another side obstacle"},
        {withSideSpace, 10, std::vector<DvShift>{},
         "SkdShift should allow residual side spaces when shifted DVs remain valid"},
        {stepped(L2kBorder::flat(lx, 0), 1, L2kBorder::flat(lx, lz), 0), 10, std::vector<DvShift>{},
         "SkdShift should allow qdr0-only straight SKDs with no dent topology"},
        {stepped({static_cast<int16_t>(lx - 10), 20, 10, 10}, 0, {static_cast<int16_t>(lx - 10), 60, 10, 50}, 0), 10,
         std::vector<DvShift>{}, "SkdShift should allow dented K7 frontiers when shifted DVs remain valid"},
        {stepped(L2kBorder::flat(lx, 0), 0, L2kBorder::flat(lx, lz), 1), 10, std::vector<DvShift>{},
         "SkdShift should allow qdr final metadata when shifted DVs remain valid"},
    };
    for (const Step& s : steps) {
        const ShiftResult r = SideAvoidGeom::skdShiftOne(s.section, DvShiftReq{0, 0, s.move}, spec);
        const bool holds = s.want ? r.ok && (s.want->empty() || shiftsAre(r.shifts, *s.want)) : !r.ok;
        unitTestCheck(holds, s.message);
    }
}

void testSideAvoidFixDirectQbrProbe() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    // Corners h1 and h2 - 1 make the fixture fail qBr on height, as the first check below
    // confirms.
    const int16_t low = static_cast<int16_t>(s.h2 - 1);
    setTestCtrSpecCorners(s.h1, low);
    // d is the extent of the D in orientation 0. Later widths are set from d.x to leave exactly 10
    // of room, or none.
    const Xz d = theDMaster.get(s.jd).extentIn(0);
    const auto dv = [&](int x, int z) {
        return DvFootprint(s.jd, 0, Xzy(static_cast<int16_t>(x), static_cast<int16_t>(z), 0));
    };
    // probe builds a request with one side code. plan makes a fresh entry on each call, runs
    // qBrAppend and hands its result to fixOf, so no call sees an earlier call's entry.
    const auto probe = [&](uint8_t code) { return QBrReq{0, s.br.dnc, {code}}; };
    const auto plan = [&](const QBrReq& p, const DjLayout& section) {
        EtoBBEntry e = makeTestEtoBBEntry(s.br);
        const QBrResult q = theEtoBBMemo.qBrAppend(e, p);
        return std::make_pair(q, fixOf(e, s.br.dnc, section, q));
    };
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);

    const DjLayout s1 = makeFloorSection(0, {dv(0, 0), dv(400, 200)});
    // DV 0 at the origin clashes. The minimal repair moves it 100 in x, and the recounted counts
    // must start with two zeros.
    auto [q, fix] = plan(probe(64), s1);
    unitTestCheck(!q.ok && q.fail.found, "SideAvoidFix fixture should start from a qBr height failure");
    unitTestCheck(fix.ok, "SideAvoidFix should accept one exact corner shift when relaxed qBr passes");
    unitTestCheck(shiftsAre(fix.shifts, {{0, 100, 0}}),
                  "SideAvoidFix should return the minimal X0 corner-clearing shift");
    unitTestCheck(fix.counts != nullptr && fix.counts->size() >= 2 && (*fix.counts)[0] == 0 && (*fix.counts)[1] == 0,
                  "SideAvoidFix should recompute the shifted DVs as middle-height slots");

    // The corners are set again before lx is edited. w0 and l0 keep the original lx and lz so they
    // can be put back later.
    setTestCtrSpecCorners(s.h1, low);
    const int16_t w0 = spec.lx;
    const int16_t l0 = spec.lz;
    // A width of d.x + 10 leaves too little room for the x move of 100. The repair turns to z and
    // pushes DV 1, standing behind DV 0, by the same 100.
    spec.lx = static_cast<int16_t>(d.x + 10);
    spec.lxDoor = spec.lx;
    spec.derive();
    const DjLayout s2 = makeFloorSection(0, {dv(0, 0), dv(0, 200)});
    const SideAvoidFix behind = plan(probe(64), s2).second;
    unitTestCheck(
        behind.ok && shiftsAre(behind.shifts, {{0, 0, 100}, {1, 0, 100}}),
        "SideAvoidFix should choose zShift and push the back B chain when xShift is blocked by the side wall");

    // A longer floor of 420 with a door frame 80 deep and 100 narrower than the floor. The same z
    // chain now runs into the frame and is refused.
    spec.lz = 420;
    spec.dzDoor = 80;
    spec.lxDoor = static_cast<int16_t>(spec.lx - 100);
    spec.derive();
    unitTestCheck(!plan(probe(64), s2).second.ok,
                  "SideAvoidFix should reject a corner zShift when the push-chain reaches the rear door frame");

    // lx and lz are put back before the door edits, then set again to lz 500 and dzDoor 100.
    spec.lx = w0;
    spec.lz = l0;
    setTestCtrSpecCorners(s.h1, low);
    spec.lz = 500;
    spec.dzDoor = 100;
    spec.lxDoor = spec.lx;
    spec.derive();
    // z0 = 2 * (25 - d.z) + (500 - 100) = 400 + 2 * (25 - d.z), which places DV 0 near the door
    // end of this spec.
    const int z0 = 2 * (25 - d.z) + (spec.lz - spec.dzDoor);
    const DjLayout s4 = makeFloorSection(0, {dv(200, z0), dv(600, 0)});
    unitTestCheck(!plan(probe(1), s4).second.ok,
                  "SideAvoidFix should leave back-door cDoor-only failures to plus1 in the corner-casting scope");

    setTestCtrSpecCorners(s.h1, low);
    DjLayout s5 = s1;
    // Dented start and end borders around the same two DVs as s1. The repair must still succeed
    // when the shifted DVs are valid.
    s5.start = Profile::fromBorder({390, 20, 10, 10});
    s5.startDent = 0;
    s5.end = Profile::fromBorder({390, 80, 10, 70});
    s5.endDent = 1;
    unitTestCheck(plan(probe(64), s5).second.ok,
                  "SideAvoidFix should accept dented K7 frontiers when the shifted final DVs are valid");

    // With DV 0 moved to x 200 the failure names no DV to move, so the repair must fail.
    const DjLayout s6 = makeFloorSection(0, {dv(200, 0), dv(600, 200)});
    unitTestCheck(!plan(probe(64), s6).second.ok, "SideAvoidFix should reject diagnostics with no exact obstacle DV");

    // Both corners at the low height: the shift is geometrically possible, but the rechecked qBr
    // still fails, so the repair fails.
    setTestCtrSpecCorners(low, low);
    unitTestCheck(!plan(probe(64), s1).second.ok,
                  "SideAvoidFix should reject a geometrically valid shift when relaxed qBr still fails");

    setTestCtrSpecCorners(s.h1, low);
    // DV 1 stands at x lx - d.x against the far wall, beside DV 0 at the same z 0. With probe code
    // 128 both move 100 in z, no adapted Br is stored, and the first count is 0.
    const DjLayout s8 = makeFloorSection(0, {dv(0, 0), dv(spec.lx - d.x, 0)});
    const SideAvoidFix both = plan(probe(128), s8).second;
    const bool twoBack =
        both.shifts.size() == 2 &&
        std::all_of(both.shifts.begin(), both.shifts.end(), [](const DvShift& x) { return x.dx == 0 && x.dz == 100; });
    unitTestCheck(both.ok && !both.br.has_value() && twoBack && both.counts != nullptr && !both.counts->empty() &&
                      (*both.counts)[0] == 0,
                  "SideAvoidFix should solve two front-corner B footprints by shifting both away from the nose");
}

namespace {

// The request of a Br's blocks: the whole units of each E.
const JnList* requestOf(const Br& br) { return fullUnitCounts(gBcsEnul(br.bcs)); }

// The K7 root of container type 0, called with false, serves as the empty floor in these tests.
Jjk7 emptyFloor() { return k7Root(0, false); }

// The E-to-BB memo holds, for container type 0, only the test entry of br
// under its request.
void installEntry(const Br& br) {
    // reset drops every entry before the lookup slot is assigned, so the test entry is the only
    // one present.
    theEtoBBMemo.reset();
    theEtoBBMemo.lookup(requestOf(br), 0) = makeTestEtoBBEntry(br);
}

// The flatten entry of br's request on the empty floor, produced afresh with
// the counters cleared and side-avoid on or off.
EJK7 produceWith(const Br& br, bool sideAvoid) {
    // The counters are cleared, the flag set and the entry installed before the produce, so the
    // stats afterwards count this produce only. The flag is left at the value set here.
    theSideAvoidStats.clear();
    theSettings.qSideAvoid = sideAvoid;
    installEntry(br);
    return sideAvoidProduce(FlattenKey(requestOf(br), emptyFloor()));
}

// The sentences of the checks that a repair comes before plus1: with
// side-avoid off (skipped when inertOff is null) no fix and a plus1 round;
// with it on fixes, attempts, passes and no plus1.
struct FixBeforePlus1Checks {
    const char* inertOff;
    const char* plus1Off;
    const char* storesOn;
    const char* attempts;
    const char* passes;
    const char* noPlus1;
};

// Produces br's entry with side-avoid off, then on (the setting written back
// at once), runs the checks and returns the second entry.
EJK7 expectFixBeforePlus1(const Br& br, const FixBeforePlus1Checks& c) {
    const bool remembered = theSettings.qSideAvoid;
    // stats is a reference, so every check reads the counters of the most recent produce.
    const SideAvoidStats& stats = theSideAvoidStats;
    // Callers pass nullptr here to skip the side-avoid-off run. plus1Off then goes unused as well.
    if (c.inertOff != nullptr) {
        const EJK7 a = produceWith(br, false);
        unitTestCheck(a.storedFixes.empty(), c.inertOff);
        unitTestCheck(stats.plus1 > 0, c.plus1Off);
    }
    EJK7 x = produceWith(br, true);
    theSettings.qSideAvoid = remembered;
    unitTestCheck(!x.storedFixes.empty(), c.storesOn);
    unitTestCheck(stats.attempt > 0, c.attempts);
    unitTestCheck(stats.pass > 0, c.passes);
    unitTestCheck(stats.plus1 == 0, c.noPlus1);
    return x;
}

// The nose/door byte of the first D of a fix's counts.
uint8_t firstNoseDoorByte(const JnList* dnc, const SideAvoidFix& f) {
    // The side codes come from the repair's counts. 0xFF stands for no codes, and it never equals
    // the 0 the callers look for.
    const QBrReq q = QBrReq{0, dnc, sideCodesOf(f.counts)};
    return q.sideCodes.empty() ? 0xFF : q.sideCodes[0];
}

// The first slot of the entry realised by floor solution h; -1 when none.
int32_t slotOf(const EJK7& e, uint32_t h) {
    const auto& hs = e.solutions.handles;
    // Linear search over the solution handles; the first matching slot wins.
    const auto it = std::find(hs.begin(), hs.end(), h);
    return it == hs.end() ? -1 : static_cast<int32_t>(it - hs.begin());
}

// compareRuns with 2, the same comparison testSideAvoidSectionEnd uses for ends.
bool sameEnd(const Profile& a, const Profile& b) { return Profile::compareRuns(a, b, 2); }

// The floor rectangle of a planned block.
Rect4 rectOfPlaced(const PlacedB& p) {
    // Rebuilds the footprint from the block's base D, its orientation and its origin, so it can be
    // compared with a Ske head's footprint.
    return DvFootprint(theBMemo.at(static_cast<uint32_t>(p.jb)).jdBase, p.orientation, p.origin).rect();
}

// Some block of the skeleton stands on r (of block type jb when jb >= 0).
bool skeHasBlockAt(const Ske& s, const Rect4& r, int64_t jb = -1) {
    // A jb of -1, the default, accepts any block on the rectangle.
    for (const auto& [id, head] : s.placements)
        if (head.footprint.rect() == r && (jb < 0 || head.jb == jb)) return true;
    return false;
}

bool glbHasBlockAt(const GlbResult& g, const Rect4& r, int64_t jb = -1) {
    return std::any_of(g.blocks.begin(), g.blocks.end(),
                       [&](const PlacedB& p) { return rectOfPlaced(p) == r && (jb < 0 || p.jb == jb); });
}

// Both realisations place a block on every DV the fix moved.
void expectShiftedBlocks(const Ske& g, const GlbResult& pl, const DjLayout& l, const SideAvoidFix& fix, const char* bv,
                         const char* ba) {
    // If the shifts are refused, the unshifted rectangles are looked for instead.
    const std::vector<DvFootprint> shifted = SideAvoidGeom::shiftDvs(l.dvs, fix.shifts).value_or(l.dvs);
    for (const DvShift& d : fix.shifts) {
        const Rect4 r = shifted.at(d.dv).rect();
        unitTestCheck(skeHasBlockAt(g, r), bv);
        unitTestCheck(glbHasBlockAt(pl, r), ba);
    }
}

Ske realised(const EJK7& e, int32_t slot, uint8_t side) {
    // gske is given a local copy of side, so the caller's value cannot be changed through it.
    uint8_t flip = side;
    return e.gske(slot, flip);
}

// A flatten entry of one floor solution h of br's request on the empty
// floor, holding the fix f for dent side 0.
EJK7 entryWithFix(const Br& br, uint32_t h, const Profile& end, const SideAvoidFix& f) {
    // One solution, handle h, ending at end. The repair is keyed by {h, 0}, so only realisations
    // with side 0 are meant to use it.
    EJK7 e(FlattenKey(requestOf(br), emptyFloor()));
    e.addSolution(end, h);
    e.storedFixes[{h, 0}] = f;
    return e;
}

// Narrows container type 0 to the given width, door as wide, no door depth.
void narrowFloor(int16_t width) {
    // The door is made as wide as the floor and given no depth; derive is called after the edits.
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.lx = width;
    spec.lxDoor = width;
    spec.dzDoor = 0;
    spec.derive();
}

// True for an empty list as well.
bool allBack(const std::vector<DvShift>& shifts, int16_t dz) {
    return std::all_of(shifts.begin(), shifts.end(), [&](const DvShift& s) { return s.dx == 0 && s.dz == dz; });
}

}  // namespace

void testSideAvoidProducerBeforePlus1() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    setTestCtrSpecCorners(s.h1, static_cast<int16_t>(s.h2 - 1));
    // The flag is read now and written back at the end, because produceWith leaves it at the value
    // it last set.
    const bool remembered = theSettings.qSideAvoid;
    const SideAvoidStats& stats = theSideAvoidStats;

    const EJK7 a = produceWith(s.br, false);
    unitTestCheck(a.storedFixes.empty(), "SideAvoid producer should stay inert while the flag is off");
    unitTestCheck(stats.attempt == 0, "SideAvoid producer should not attempt while the flag is off");
    unitTestCheck(stats.pass == 0, "SideAvoid producer should not pass while the flag is off");
    unitTestCheck(stats.plus1 > 0, "SideAvoid flag-off fixture should still fall back to plus1");

    const EJK7 b = produceWith(s.br, true);
    unitTestCheck(!b.storedFixes.empty(), "SideAvoid producer should store fixes while the flag is on");
    // Repairs are expected in pairs, one per starting dent side, hence the even count. The loop
    // below checks that both sides really occur.
    unitTestCheck(b.storedFixes.size() % 2 == 0,
                  "SideAvoid producer should store separate fixes for both starting dent sides");
    unitTestCheck(stats.attempt > 0, "SideAvoid producer should record retry attempts");
    unitTestCheck(stats.pass > 0, "SideAvoid producer should record accepted retries");
    unitTestCheck(stats.plus1 == 0, "SideAvoid producer should avoid plus1 after accepting a fix");
    bool side0 = false, side1 = false;
    // key.second is the dent side of the stored repair.
    for (const auto& [key, fix] : b.storedFixes) (key.second == 0 ? side0 : side1) = true;
    unitTestCheck(side0 && side1, "SideAvoid producer should cover both starting dent-side variants");
    theSettings.qSideAvoid = remembered;
}

void testSideAvoidProducerCombinedShapeShiftBeforePlus1() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestNarrowCtrSpecCorners();
    const uint32_t jb0 = theBMemo.intern(makeTopEqOneMemberB(f, 20, 0));
    const Br r = brOfOne(jb0);
    // nullptr skips the side-avoid-off run for this fixture.
    const EJK7 x = expectFixBeforePlus1(
        r, {nullptr, nullptr, "SideAvoid producer should store a combined adapted-shape/floor-shift fix before plus1",
            "SideAvoid combined producer should record retry attempts",
            "SideAvoid combined producer should record accepted retries",
            "SideAvoid combined producer should avoid plus1 after accepting adapted floor plans"});
    const bool kept = std::any_of(x.storedFixes.begin(), x.storedFixes.end(), [&](const auto& entry) {
        const SideAvoidFix& fix = entry.second;
        // The x part may come as 50 or -50, with no z part.
        const bool fifty = std::any_of(fix.shifts.begin(), fix.shifts.end(),
                                       [](const DvShift& s) { return (s.dx == 50 || s.dx == -50) && s.dz == 0; });
        const int64_t j = firstAdaptedJb(fix);
        return fix.br.has_value() && fifty && j >= 0 && j != jb0;
    });
    unitTestCheck(kept,
                  "SideAvoid producer should keep both the adapted B shape and the remaining xShift in its stored fix");
}

void testSideAvoidProducerTopUeShapeBeforePlus1() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestCtrSpecCorners(200, 180);
    const B b0 = stackOf({unitOf(f.jueBase), unitOf(f.jueTop)});
    const uint32_t jb0 = theBMemo.intern(b0);
    const Br r = brOfOne(jb0);
    const EJK7 x = expectFixBeforePlus1(
        r, {"SideAvoid top-Ue producer should stay inert while the flag is off",
            "SideAvoid top-Ue fixture should need plus1 without shape avoidance",
            "SideAvoid producer should store a top-Ue adapted-shape fix before plus1",
            "SideAvoid top-Ue producer should record retry attempts",
            "SideAvoid top-Ue producer should record accepted retries",
            "SideAvoid top-Ue producer should avoid plus1 after settling the top Ue away from the corner"});

    std::optional<std::pair<uint32_t, uint8_t>> key;
    int64_t j1 = -1;
    for (const auto& [k, fix] : x.storedFixes) {
        const int64_t j = firstAdaptedJb(fix);
        // Skips repairs without an adapted Br, with floor shifts, or whose block is the original
        // one. The loop does not break, so the last match found wins.
        if (!fix.br || !fix.shifts.empty() || j < 0 || j == jb0) continue;
        const B& shaped = theBMemo.at(static_cast<uint32_t>(j));
        if (shaped.jdBase != b0.jdBase || jjeKind(topElementOf(shaped)) != kJjeEq) continue;
        key = k;
        j1 = j;
    }
    unitTestCheck(key.has_value(),
                  "SideAvoid producer should settle the top Ue as a single-member Eq without moving the floor B");
    // key->first is the floor solution handle, and its slot in x is where both realisations are
    // read.
    const int32_t p = slotOf(x, key->first);
    unitTestCheck(p >= 0, "SideAvoid top-Ue producer should keep the accepted floor plan in K7");
    // djLayoutOf rebuilds the unshifted floor of that handle and side. The adapted block must
    // stand on its first DV.
    const DjLayout l = djLayoutOf(key->first, key->second);
    unitTestCheck(!l.dvs.empty(), "SideAvoid top-Ue producer should realize a floor B footprint");
    const Rect4 rect = l.dvs[0].rect();
    unitTestCheck(skeHasBlockAt(realised(x, p, key->second), rect, j1),
                  "SideAvoid top-Ue producer should realize the adapted Bv shape without moving the floor B");
    unitTestCheck(glbHasBlockAt(x.glb(p, key->second), rect, j1),
                  "SideAvoid top-Ue producer should realize the adapted Ba shape without moving the floor B");
    unitTestCheck(qBClearsCorner(theCtrSpecMaster.at(0), theBMemo.at(static_cast<uint32_t>(j1)),
                                 placeAt(rect, l.dvs[0].pos.y), kX0Z0, 0),
                  "SideAvoid top-Ue producer should clear the corner casting by adapted shape, not by floor shift");
}

void testSideAvoidProducerZShiftChainBeforePlus1() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    setTestCtrSpecCorners(s.h1, static_cast<int16_t>(s.h2 - 1));
    // A floor of d.x + 10 leaves too little room for the x move, as in the direct repair test, so
    // only a z chain can work.
    narrowFloor(static_cast<int16_t>(theDMaster.get(s.jd).extentIn(0).x + 10));
    const EJK7 x = expectFixBeforePlus1(
        s.br, {"SideAvoid zShift-chain producer should stay inert while the flag is off",
               "SideAvoid zShift-chain fixture should need plus1 without SideAvoid",
               "SideAvoid producer should store a zShift push-chain fix before plus1",
               "SideAvoid zShift-chain producer should record retry attempts",
               "SideAvoid zShift-chain producer should record accepted retries",
               "SideAvoid zShift-chain producer should avoid plus1 after accepting adapted floor plans"});

    const SideAvoidFix* chain = nullptr;
    std::pair<uint32_t, uint8_t> key;
    int32_t p = -1;
    for (const auto& [k, fix] : x.storedFixes) {
        const bool first =
            std::any_of(fix.shifts.begin(), fix.shifts.end(), [](const DvShift& d) { return d.dv == 0; });
        const bool other =
            std::any_of(fix.shifts.begin(), fix.shifts.end(), [](const DvShift& d) { return d.dv != 0; });
        // The repair wanted has at least two shifts, all 100 back in z, one on DV 0 and one on
        // another DV. It also needs a first side code of 0 and a published end.
        if (fix.shifts.size() < 2 || !allBack(fix.shifts, 100) || !first || !other) continue;
        if (firstNoseDoorByte(s.br.dnc, fix) != 0 || !fix.end) continue;
        int32_t at = -1;
        // The handle is matched together with the end profile. The chosen slot is the one whose
        // end is the repair's published end.
        for (size_t i = 0; i < x.solutions.handles.size() && at < 0; ++i)
            if (x.solutions.handles[i] == k.first && sameEnd(x.solutions.profiles[i], fix.end->profile))
                at = static_cast<int32_t>(i);
        if (at < 0) continue;
        chain = &fix;
        key = k;
        p = at;
        break;
    }
    unitTestCheck(chain != nullptr,
                  "SideAvoid producer should keep a zShift push-chain fix in K7 when xShift is blocked");
    const DjLayout l = djLayoutOf(key.first, key.second);
    // The unshifted layout must end elsewhere, so the matching ends checked below can only come
    // from the repair's end.
    unitTestCheck(!sameEnd(l.end, chain->end->profile),
                  "SideAvoid zShift producer fixture should change the original DJ ending boundary");
    const Ske g = realised(x, p, key.second);
    // key.second must also equal the published flip.
    unitTestCheck(sameEnd(g.frame.to, chain->end->profile) && g.frame.toFrame == chain->end->flip &&
                      key.second == chain->end->flip,
                  "SideAvoid zShift realization should return the published section end");
    const GlbResult pl = x.glb(p, key.second);
    unitTestCheck(sameEnd(pl.frame.to, chain->end->profile) && pl.frame.toFrame == chain->end->flip,
                  "SideAvoid zShift Ba realization should retain the published section end");
    expectShiftedBlocks(g, pl, l, *chain, "SideAvoid zShift-chain producer should realize shifted Bv floor positions",
                        "SideAvoid zShift-chain producer should realize shifted Ba floor positions");
}

void testSideAvoidAdjustedBoundaryFeedsNextSection() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    setTestCtrSpecCorners(s.h1, static_cast<int16_t>(s.h2 - 1));
    narrowFloor(static_cast<int16_t>(theDMaster.get(s.jd).extentIn(0).x + 10));
    const JnList* j = requestOf(s.br);
    const Jjk7 root = emptyFloor();
    const bool remembered = theSettings.qSideAvoid;
    // The flag stays on for both ejk7 calls. On the early failure it is written back before the
    // failing check, so either path leaves it as found.
    theSettings.qSideAvoid = true;
    installEntry(s.br);
    const Jjk7 k1 = ejk7(j, root);
    if (qK7Empty(k1)) {
        theSettings.qSideAvoid = remembered;
        unitTestCheck(false, "SideAvoid two-section fixture should solve the section following the adjusted boundary");
    }
    // k2 is built on k1, so it starts from the first section's end.
    const Jjk7 k2 = ejk7(j, k1);
    theSettings.qSideAvoid = remembered;
    unitTestCheck(k2 != kNoJjk7 && !qK7Empty(k2),
                  "SideAvoid two-section fixture should solve the section following the adjusted boundary");

    // a is the slot of k2 with the least lz, and b is ejk7Pred of a. The entry of b must hold a
    // stored repair for side 0 that carries an end.
    const uint32_t a = k2 + static_cast<uint32_t>(ejk7Entry(k2)->solutions.lzMinSlot);
    const uint32_t b = ejk7Pred(a);
    const EJK7* e1 = b == kNoJjk7 ? nullptr : ejk7Entry(b);
    const SideAvoidFix* fix = e1 == nullptr ? nullptr : e1->storedFix(ejk7SlotHandle(b), 0);
    unitTestCheck(fix != nullptr && fix->end.has_value(),
                  "SideAvoid first section should retain the adjusted boundary used by the next section");
    uint8_t flip1 = 0, flip2 = 0;
    const Ske g1 = gskeAt(b, flip1);
    const Ske g2 = gskeAt(a, flip2);
    unitTestCheck(sameEnd(g1.frame.to, fix->end->profile),
                  "SideAvoid first section realization should end at its adjusted K7 boundary");
    unitTestCheck(sameEnd(g2.frame.from, g1.frame.to),
                  "The following section should start from the first section's adjusted boundary");
    std::vector<Rect4> rects;
    // The footprints of both sections are gathered into one list, so an overlap across the
    // boundary is caught as well as one within a section.
    for (const Ske* g : {&g1, &g2})
        for (const auto& [id, head] : g->placements) rects.push_back(head.footprint.rect());
    unitTestCheck(!Rect4::anyOverlap(rects),
                  "SideAvoid adjusted-boundary two-section realization should not overlap Ba/Bv footprints");
}

void testSideAvoidProducerTwoNoseZShiftBeforePlus1() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    setTestCtrSpecCorners(s.h1, static_cast<int16_t>(s.h2 - 1));
    // A floor exactly two D extents wide: both front-corner footprints fit side by side, and the
    // joint repair is sought in z.
    narrowFloor(static_cast<int16_t>(2 * theDMaster.get(s.jd).extentIn(0).x));
    const EJK7 x = expectFixBeforePlus1(
        s.br, {"SideAvoid two-corner producer should stay inert while the flag is off",
               "SideAvoid two-corner fixture should need plus1 without joint zShift",
               "SideAvoid producer should store a two-corner zShift fix before plus1",
               "SideAvoid two-corner producer should record retry attempts",
               "SideAvoid two-corner producer should record accepted retries",
               "SideAvoid two-corner producer should avoid plus1 after accepting the joint zShift floor plan"});

    const SideAvoidFix* joint = nullptr;
    std::pair<uint32_t, uint8_t> key;
    for (const auto& [k, fix] : x.storedFixes) {
        // Two shifts on different DVs, both 100 back in z, with a first side code of 0.
        if (fix.shifts.size() != 2 || !allBack(fix.shifts, 100) || fix.shifts[0].dv == fix.shifts[1].dv) continue;
        if (firstNoseDoorByte(s.br.dnc, fix) != 0) continue;
        joint = &fix;
        key = k;
    }
    unitTestCheck(joint != nullptr,
                  "SideAvoid producer should use one joint zShift for both front-corner B footprints");
    const int32_t p = slotOf(x, key.first);
    unitTestCheck(p >= 0, "SideAvoid two-corner producer should keep the accepted floor plan in K7");
    const DjLayout l = djLayoutOf(key.first, key.second);
    expectShiftedBlocks(realised(x, p, key.second), x.glb(p, key.second), l, *joint,
                        "SideAvoid two-corner producer should realize shifted Bv floor positions",
                        "SideAvoid two-corner producer should realize shifted Ba floor positions");
}

void testSideAvoidStoredFixAppliedInEjk7Realization() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    setTestCtrSpecCorners(s.h1, static_cast<int16_t>(s.h2 - 1));
    // djk7 lays the Br's D counts on the empty floor within the spec's floor area.
    const Jjk7 k = djk7(s.br.dnc, emptyFloor(), theCtrSpecMaster.at(0).floorArea);
    const std::vector<Profile>& solutions = k7Solutions(k);
    unitTestCheck(k != kNoJjk7 && !solutions.empty(), "SideAvoid stored-fix fixture should have a DJ layout");
    size_t i = 0;
    for (; i < solutions.size(); ++i) {
        EtoBBEntry e = makeTestEtoBBEntry(s.br);
        // Stops at the first solution whose own side codes fail qBr. i stays at the solution count
        // when all of them pass.
        if (!theEtoBBMemo.qBrAppend(e, qBrReqOf(k + static_cast<uint32_t>(i))).ok) break;
    }
    unitTestCheck(i < solutions.size(), "SideAvoid stored-fix fixture should find an original nose-door failure");
    const uint32_t h = k + static_cast<uint32_t>(i);
    const DjLayout l = djLayoutOf(h, 0);
    unitTestCheck(!l.dvs.empty(), "SideAvoid stored-fix fixture should realize DVs");

    SideAvoidFix f1;
    f1.shifts = {{0, 1, 0}};
    // All-zero counts, two per distinct D of dnc.
    f1.counts = gic(std::vector<uint32_t>(2 * JnList::distinctCount(s.br.dnc), 0));
    EtoBBEntry relaxed = makeTestEtoBBEntry(s.br);
    // The relaxed counts must pass qBr, so the hand-made repair is one the entry could have
    // stored.
    unitTestCheck(theEtoBBMemo.qBrAppend(relaxed, QBrReq{0, s.br.dnc, sideCodesOf(f1.counts)}).ok,
                  "SideAvoid stored-fix fixture should pass with relaxed nose-door counts");
    // installEntry runs before the realisations, so gske and glb find the test entry for br's
    // request.
    installEntry(s.br);
    const EJK7 x1 = entryWithFix(s.br, h, solutions[i], f1);
    // The expected rectangle is DV 0's moved 1 in x, the repair's only shift.
    const Rect4 r = l.dvs[0].rect().shifted(Xz(1, 0));
    unitTestCheck(skeHasBlockAt(realised(x1, 0, 0), r), "EJK7 gske should apply stored SideAvoid DV shifts");
    unitTestCheck(glbHasBlockAt(x1.glb(0, 0), r), "EJK7 glb should apply stored SideAvoid DV shifts");
    unitTestCheck(skeHasBlockAt(x1.gskeLzMin(0), r),
                  "EJK7 gskeLzMin should consume stored SideAvoid fixes through gske");

    SideAvoidFix f2;
    f2.shifts = {{0, 1, 0}};
    f2.counts = gic({1, 0});
    EtoBBEntry scalar = makeTestEtoBBEntry(s.br);
    // With side code 64 the plain qBr still fails. Storing the Br in the repair must let the
    // realisation place the block anyway.
    unitTestCheck(!theEtoBBMemo.qBrAppend(scalar, QBrReq{0, s.br.dnc, {64}}).ok,
                  "SideAvoid shape-Br realization fixture should still fail scalar qBr");
    f2.br = s.br;
    const EJK7 x2 = entryWithFix(s.br, h, solutions[i], f2);
    unitTestCheck(skeHasBlockAt(realised(x2, 0, 0), r),
                  "EJK7 gske should realize a stored SideAvoid shape Br even when scalar qBr still fails");
    unitTestCheck(glbHasBlockAt(x2.glb(0, 0), r),
                  "EJK7 glb should realize a stored SideAvoid shape Br even when scalar qBr still fails");
}

void testSideAvoidCombinedShapeAndShiftRealization() {
    const BTopologyFixture f = makeBModelTestWorld();
    setTestNarrowCtrSpecCorners();
    const B b0 = makeTopEqOneMemberB(f, 20, 0);
    const uint32_t jb0 = theBMemo.intern(b0);
    const Br br = brOfOne(jb0);
    EtoBBEntry e = makeTestEtoBBEntry(br);
    const QBrResult q = theEtoBBMemo.qBrAppend(e, QBrReq{0, br.dnc, {64}});
    unitTestCheck(!q.ok && q.br.has_value(), "SideAvoid combined fixture should start from a concrete failed Br");

    const DvFootprint dv = makeTestDvFootprintOfB(b0, 0, 0);
    const SideAvoidFix fix = fixOf(e, br.dnc, makeFloorSection(0, {dv}), q);
    unitTestCheck(fix.ok && fix.br.has_value() && shiftsAre(fix.shifts, {{0, 50, 0}}),
                  "SideAvoid combined fixture should produce adapted B shape plus floor xShift");
    const int64_t j1 = firstAdaptedJb(fix);
    unitTestCheck(j1 != jb0, "SideAvoid combined fixture should realize an adapted B shape");

    const Jjk7 k = djk7(br.dnc, emptyFloor(), theCtrSpecMaster.at(0).floorArea);
    const std::vector<Profile>& solutions = k7Solutions(k);
    unitTestCheck(k != kNoJjk7 && !solutions.empty(), "SideAvoid combined fixture should have a DJ layout");
    size_t i = 0;
    for (; i < solutions.size(); ++i) {
        const DjLayout l = djLayoutOf(k + static_cast<uint32_t>(i), 0);
        // Picks the solution whose first DV sits exactly on dv, the footprint the repair was
        // computed for.
        if (!l.dvs.empty() && l.dvs[0].rect() == dv.rect()) break;
    }
    unitTestCheck(i < solutions.size(), "SideAvoid combined fixture should find the front-corner floor plan");
    const EJK7 x = entryWithFix(br, k + static_cast<uint32_t>(i), solutions[i], fix);
    const Rect4 r = dv.rect().shifted(Xz(50, 0));
    unitTestCheck(skeHasBlockAt(realised(x, 0, 0), r, j1),
                  "EJK7 gske should realize the combined adapted B shape at the shifted floor position");
    unitTestCheck(glbHasBlockAt(x.glb(0, 0), r, j1),
                  "EJK7 glb should realize the combined adapted B shape at the shifted floor position");
}

namespace {

// b's block in a fresh layout, standing on the rectangle at the elevation;
// it replaces every block of the load. Answers its id.
uint32_t placeOnlyTestBa(CtrLoad& load, const B& b, const Rect4& r, int16_t elevation) {
    // Makes a Ba from b and places it. The map is cleared before the insert, so the answered id is
    // the only block in the load.
    Ba ba = makeTestBaFromB(b);
    ba.setPos(BlockPos::fromRect(r, elevation));
    load.baMap.clear();
    return baMapInsert(load.baMap, ba);
}

bool qBlockWarningFree(const CtrLoad& load, uint32_t iib) { return load.qBaStacksOk(iib); }

// Single placement validation, and the group validation one millimetre
// toward the door.
bool qSinglePlacementValid(const CtrLoad& load, uint32_t iib) { return load.qBlockPlacementValid(iib); }
bool qGroupPlacementValid(CtrLoad& load, uint32_t iib) { return load.canNudgeToSide({iib}, 3); }

}  // namespace

void testSideAvoidBaHeightWarningUsesPlacedShape() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrSpec s = makeSideAvoidTestCtrSpec(420, 1000);
    s.hcMiddle = 1;
    s.hcNose = 0;
    s.hcDoor = 1;
    s.jRow = 0;
    s.jCtrSpec = 0;
    theCtrSpecMaster.heights = {180, 200};
    theCtrSpecMaster.topHeight = 200;
    // The spec list is replaced by this single spec, with count set to match, and the heights
    // become 180 and 200 with a top of 200.
    theCtrSpecMaster.specs.assign(1, s);
    theCtrSpecMaster.count = 1;

    CtrLoad load;
    const B b30 = makeTopEqOneMemberB(f, 30, 0);
    const B tall(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueBase)}));
    const B shortB(theEpMemo.internOne(unitOf(f.jueBase)));
    const Rect4 origin(0, 0, 300, 100);

    const uint32_t id1 = placeOnlyTestBa(load, b30, origin, 0);
    const Ba& ba1 = load.baMap.at(id1);
    // Precondition: the side value under the rectangle is below the B's base height, so a whole-Ba
    // check would warn here while the shape-aware check must not.
    unitTestCheck(static_cast<int32_t>(s.sideValueAt(ba1.cPos().rect())) < ba1.b().baseHeight,
                  "Corner warning fixture must fail the old whole-Ba height check");
    unitTestCheck(qBlockWarningFree(load, id1),
                  "A placed top touching the casting edge without overlap must not turn the Ba yellow");
    unitTestCheck(qSinglePlacementValid(load, id1) && qGroupPlacementValid(load, id1),
                  "A clearing top must also pass single/group placement validation instead of turning purple");

    // A second Ba of shortB is inserted without setPos. Both validations must then fail for id1.
    baMapInsert(load.baMap, makeTestBaFromB(shortB));
    unitTestCheck(!qSinglePlacementValid(load, id1) && !qGroupPlacementValid(load, id1),
                  "Shape-aware corner clearance must not hide a collision with another Ba");

    // x starts at -1, so the base crosses the wall by one.
    uint32_t id = placeOnlyTestBa(load, b30, Rect4(-1, 0, 299, 100), 0);
    unitTestCheck(!qSinglePlacementValid(load, id) && !qGroupPlacementValid(load, id),
                  "Shape-aware corner clearance must not allow the base through a container wall");

    // The member at 29 is one short of the 30 that only touches the casting's edge.
    id = placeOnlyTestBa(load, makeTopEqOneMemberB(f, 29, 0), origin, 0);
    unitTestCheck(!qBlockWarningFree(load, id), "One millimetre of actual top-corner overlap must still warn");
    unitTestCheck(!qSinglePlacementValid(load, id) && !qGroupPlacementValid(load, id),
                  "Actual corner overlap must still fail single/group placement validation");

    id = placeOnlyTestBa(load, tall, origin, 0);
    unitTestCheck(!qBlockWarningFree(load, id), "A full-footprint tall stack under the casting must still warn");
    id = placeOnlyTestBa(load, shortB, origin, 0);
    unitTestCheck(qBlockWarningFree(load, id), "A short stack below the casting must remain clear");

    // On the right side, blockSideFlags must report xSide 1 for the member at 0 to count as clear.
    id = placeOnlyTestBa(load, makeTopEqOneMemberB(f, 0, 0), Rect4(120, 0, 420, 100), 0);
    unitTestCheck(load.blockSideFlags(load.baMap.at(id)).xSide == 1 && qBlockWarningFree(load, id),
                  "The right-hand Ba must use its actual placed top when checking the right casting");
    id = placeOnlyTestBa(load, makeTopEqOneMemberB(f, 200, 0), Rect4(120, 0, 420, 100), 0);
    unitTestCheck(!qBlockWarningFree(load, id), "A top placed into the right casting must still warn");

    // The tall stack that warns at the origin must be clear at x 60..360 and at z 20..120.
    id = placeOnlyTestBa(load, tall, Rect4(60, 0, 360, 100), 0);
    unitTestCheck(qBlockWarningFree(load, id), "A tall Ba centered between both castings must remain clear");
    id = placeOnlyTestBa(load, tall, Rect4(0, 20, 300, 120), 0);
    unitTestCheck(qBlockWarningFree(load, id), "A tall Ba shifted behind the nose casting must remain clear");

    // Elevation 1 lifts b30 past the ceiling. Elevation 81 lifts shortB into the corner band.
    id = placeOnlyTestBa(load, b30, origin, 1);
    unitTestCheck(!qBlockWarningFree(load, id),
                  "An elevated Ba above the container ceiling must still warn even when its top clears the casting");
    id = placeOnlyTestBa(load, shortB, origin, 81);
    unitTestCheck(!qBlockWarningFree(load, id), "Corner checks must include the Ba base elevation");

    // The door fields of the live spec 0 are edited: lyDoor 180 and hcDoor 0. A Ba at z 850..950
    // must then warn.
    CtrSpec& spec0 = theCtrSpecMaster.specs[0];
    spec0.lyDoor = 180;
    spec0.hcDoor = 0;
    id = placeOnlyTestBa(load, b30, Rect4(0, 850, 300, 950), 0);
    unitTestCheck(!qBlockWarningFree(load, id), "The existing door-height lookahead must still warn for a narrow top");
}

namespace {

// What one load-more probe saw: the counters of its producer run and
// whether a floor solution realises exactly the request.
struct LoadMoreProbe {
    int32_t plus1Rounds = 0;
    int32_t passes = 0;
    bool fits = false;
};

// The whole units of the blocks the skeleton places equal the request.
bool realizedUnitsMatch(const Ske& g, const JnMap& request) {
    JnMap sum;
    // Sums B::enul over every placed block, then compares both sides as whole units.
    for (const auto& [id, head] : g.placements) JnMap::add(sum, B::enul(theBMemo.at(head.jb)));
    return fullUnitCounts(sum) == fullUnitCounts(request);
}

// The request produced afresh on the empty floor of container spec
// jCtrSpec with side-avoid on or off (put back afterwards); fits when a
// solution, dent side 0 then 1, realises the request.
LoadMoreProbe probeLoadMore(const JnMap& request, uint32_t jCtrSpec, bool sideAvoid) {
    const bool remembered = theSettings.qSideAvoid;
    theSideAvoidStats.clear();
    theSettings.qSideAvoid = sideAvoid;
    // The request is reduced to whole units and laid on the K7 root of jCtrSpec.
    const EJK7 x = sideAvoidProduce(FlattenKey(fullUnitCounts(request), k7Root(jCtrSpec, false)));
    LoadMoreProbe r;
    r.plus1Rounds = theSideAvoidStats.plus1;
    r.passes = theSideAvoidStats.pass;
    // Stops at the first slot and side that realise the request.
    for (size_t p = 0; p < x.solutions.handles.size() && !r.fits; ++p) {
        for (uint8_t side = 0; side < 2 && !r.fits; ++side) {
            uint8_t flip = side;
            r.fits = realizedUnitsMatch(x.gske(static_cast<int32_t>(p), flip), request);
        }
    }
    theSettings.qSideAvoid = remembered;
    return r;
}

struct LoadMoreCase {
    uint32_t accountId;
    int32_t artNo;
};

void runLoadMoreCase(const LoadMoreCase& c) {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    // initSolver boots the account. The article is found by its number, and its je is used for
    // requests of 75 and 76.
    unitTestCheck(initSolver(c.accountId), "SideAvoid real load-more case should boot account masterdata");
    const int32_t ja = theArtMaster.findByArtNo(c.artNo);
    unitTestCheck(ja != -1, "SideAvoid real load-more article number should exist in masterdata");
    const uint32_t je = static_cast<uint32_t>(theArtMaster.at(ja).je);
    // Three probes: 75 without side-avoid must fit; 76 without it must not fit and must reach
    // plus1; 76 with it must fit through passes and no plus1.
    const LoadMoreProbe r1 = probeLoadMore(JnMap{{je, 75}}, 0, false);
    const LoadMoreProbe r2 = probeLoadMore(JnMap{{je, 76}}, 0, false);
    const LoadMoreProbe r3 = probeLoadMore(JnMap{{je, 76}}, 0, true);
    unitTestCheck(r1.fits, "SideAvoid real load-more base Enc should fit old code");
    unitTestCheck(!r2.fits, "SideAvoid real load-more expanded Enc should not fit old code");
    unitTestCheck(r2.plus1Rounds > 0, "SideAvoid real load-more old expanded Enc should reach plus1");
    unitTestCheck(r3.fits, "SideAvoid real load-more expanded Enc should fit with SideAvoid");
    unitTestCheck(r3.passes > 0, "SideAvoid real load-more expanded Enc should use SideAvoid passes");
    unitTestCheck(r3.plus1Rounds == 0, "SideAvoid real load-more expanded Enc should avoid plus1");
    theAccountProfile = profile;
    theSettings = settings;
}

}  // namespace

void testSideAvoidRealLoadMoreMasterdataCases() {
    // An oak side-table carton of quav and a bed-bench carton of forp, of
    // which a 20' box takes 75 without side-avoid and 76 with it.
    for (const LoadMoreCase& c : {LoadMoreCase{7, 70412459}, LoadMoreCase{8, 40110478}}) runLoadMoreCase(c);
}
