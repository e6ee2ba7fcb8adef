/*
 * Self-tests for how a stacked block B exposes its slots, add targets, support surfaces and flat
 * layers, and for how adding, erasing and replacing units reshape it. Each test builds a fixture
 * with makeBModelTestWorld, builds a B from interned element lists through the builders in the
 * first anonymous namespace, then queries B's static methods and checks the answers with
 * unitTestCheck or throwIf. Several tests compare shapes by their interned jep, so two routes to
 * the same layout must end at the same id. The builders and checks share the global memos and
 * masters, and the height-cap test writes a container height into theCtrSpecMaster and leaves it
 * at the exact-fit value.
 */
#include "selftest/b_topology_add_tests.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "selftest/b_topology_checks.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/path_edits.h"
#include "solver/blocks/unit_add.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"

namespace {

// Interns the element list in the shared Ep memo and returns its id; the jep equality checks below
// depend on equal lists giving equal ids.
uint32_t jepOf(const std::vector<Jje>& elements) { return theEpMemo.intern(elements); }

// Two whole top units stacked as one plain Ep, with no Eq anywhere.
B topStack(const BTopologyFixture& f) { return B(jepOf({unitOf(f.jueTop), unitOf(f.jueTop)})); }
B singleBase(const BTopologyFixture& f) { return B(jepOf({unitOf(f.jueBase)})); }
// Two base units stacked; the split-seed tests start from this shape.
B doubleBase(const BTopologyFixture& f) { return B(jepOf({unitOf(f.jueBase), unitOf(f.jueBase)})); }

// One base unit carrying two one-unit top stacks side by side as a top Eq; later tests read the
// members at path3(1, k, …) because the Eq is element 1 of the stored list.
B topEqPair(const BTopologyFixture& f) {
    const uint32_t top = jepOf({unitOf(f.jueTop)});
    const std::optional<B> b = B::withTopEqPair(jepOf({unitOf(f.jueBase)}), top, top, Corner{0, 2});
    // The setup check comes before the dereference below so that an empty result is reported as a
    // setup failure.
    unitTestCheck(b.has_value(), "Phase1 test setup failed to build top-Eq pair");
    return *b;
}

// The pair's top element, with the setup checks of the shapes that take it.
Jje pairTop(const B& pair) {
    // The top element is the last entry of the stored list and must be of Eq kind for the callers
    // that rebuild shapes from it.
    const Ep& ep = B::baseEp(pair);
    unitTestCheck(!ep.elements.empty(), "Phase1 test setup built empty pair ep");
    unitTestCheck(jjeKind(ep.elements.back()) == kJjeEq, "Phase1 test setup pair top is not Eq");
    return ep.elements.back();
}

// Interns only the pair's Eq element as a one-element Ep, so the Eq sits at the root with nothing
// below it; its member paths therefore begin with index 0.
B eqOnlyPair(const BTopologyFixture& f) { return B(theEpMemo.internOne(pairTop(topEqPair(f)))); }

// Adding at slot 0 puts the tiny unit on top of member 0, giving that member two layers (path3(1,
// 0, 0) and path3(1, 0, 1)) while member 1 keeps one.
B topEqMemberStack(const BTopologyFixture& f) {
    B b = topEqPair(f);
    // The layout check confirms the add produced a valid stored shape before any test relies on
    // it.
    B::addUnit(b, 0, static_cast<uint32_t>(f.jueTiny), 0);
    unitTestCheck(qLayoutValid(b), "Phase2 test setup failed to build top-Eq member stack");
    return b;
}

// Same reduction as eqOnlyPair, applied to the fixture's three-member top Eq.
B eqOnlyTriple(const BTopologyFixture& f) {
    const B triple = f.topEqTripleB();
    const Ep& ep = B::baseEp(triple);
    unitTestCheck(!ep.elements.empty(), "Phase2 test setup built empty triple ep");
    unitTestCheck(jjeKind(ep.elements.back()) == kJjeEq, "Phase2 test setup triple top is not Eq");
    return B(theEpMemo.internOne(ep.elements.back()));
}

// Wraps one E8 element, built from the whole top unit with the size and count arguments as given,
// as a one-element Ep.
B singleE8(const BTopologyFixture& f) {
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    return B(theEpMemo.internOne(makeJje(kJjeE8, je8)));
}

// Builds a three-step path; as the tests use it, a picks the element of the stacked list, b the Eq
// member and c the layer inside that member, with the step tags kept as given.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// Throws std::runtime_error when the check fails; used where the message is built at run time from
// a label.
void throwIf(bool fails, const std::string& message) {
    if (fails) throw std::runtime_error(message);
}

}  // namespace

// The top-Eq pair has two top slots, one per member, and one side fallback on the base; the
// top-slot values 200 and 40 come from the fixture, while the side-fallback values are recomputed
// from the memos below.
void testBTopologyCookTopEqPair() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = topEqPair(f);
    // Slot count here is two member slots plus the side fallback on the base.
    unitTestCheck(slotCountByte(b) == 3, "top-Eq pair should expose two top slots plus one side fallback");
    for (uint8_t k = 0; k < 2; ++k) {
        expectTopSlot(b, k, path3(1, k, 0), path3(1, k, 1), "top-Eq pair slot should remain top slot",
                      "top-Eq pair upon path changed", "top-Eq pair member add path changed");
        const SlotRecord r = B::slotAt(b, k);
        unitTestCheck(r.jdd == ownJddOf(f.jeTop), "top-Eq pair jdd changed");
        unitTestCheck(r.y == 200, "top-Eq pair y changed");
        unitTestCheck(r.wv == 40, "top-Eq pair wv changed");
    }
    const Ep& ep = B::baseEp(b);
    const Eq& eq = theEqMemo.at(jjeIndex(ep.elements.back()));
    // The side fallback's expected DD id joins the top of the lower element with the base of each
    // of the two Eq members.
    const int32_t jdd = theDDMaster.internPair(static_cast<uint32_t>(gJjeJdTop(ep.elements[0])),
                                               static_cast<uint32_t>(gJjeJdBase(eq.members[0].jje)),
                                               static_cast<uint32_t>(gJjeJdBase(eq.members[1].jje)));
    // The Ep holding only the base element gives the height and top load the side fallback sees.
    const Ep lower({ep.elements[0]});
    // The remaining load is the lower Ep's top load minus the summed member weights, floored at
    // zero; for example a load of 100 with members weighing 30 and 40 gives 30, while members
    // weighing 60 and 50 give 0.
    int32_t eqWeight = 0;
    for (const EqMember& m : eq.members) eqWeight += gJjeWeight(m.jje);
    const int32_t capacity = gTopLoadOfPacked(lower.word);
    const uint32_t wv = eqWeight < capacity ? static_cast<uint32_t>(capacity - eqWeight) : 0u;
    expectSideSlot(b, 2, SlotPath({{2, 0}}), "top-Eq pair third slot should be side fallback",
                   "top-Eq pair side fallback upon changed");
    const SlotRecord side = B::slotAt(b, 2);
    unitTestCheck(static_cast<int32_t>(side.jdd) == jdd, "top-Eq pair side fallback jdd changed");
    unitTestCheck(side.y == gHeightOfPacked(lower.word), "top-Eq pair side fallback y changed");
    unitTestCheck(side.wv == wv, "top-Eq pair side fallback wv changed");
    // slotView index iv + 2 is the add target for slot iv, so index 3 is slot 1 and index 4 is
    // slot 2; indices 0 and 1 are the path-anchored above and below targets.
    expectTarget(b, 3, "top-Eq pair should resolve top add target 1");
    expectTargetOrder(b, 4, 2, "top-Eq pair should expose side fallback as add target 2");
    expectNoTarget(b, 5, "top-Eq pair should expose exactly three add targets");
}

// With nothing under the Eq there is no side fallback, so only two slots and two add targets
// exist; each slot's wv equals the Ep's own top load.
void testBTopologyCookEqOnlyPair() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = eqOnlyPair(f);
    unitTestCheck(slotCountByte(b) == 2, "Eq-only pair should expose two top slots");
    const Ep& ep = B::baseEp(b);
    for (uint8_t k = 0; k < 2; ++k) {
        expectTopSlot(b, k, path3(0, k, 0), path3(0, k, 1), "Eq-only pair slot should remain top slot",
                      "Eq-only pair upon path changed", "Eq-only pair member add path changed");
        const SlotRecord r = B::slotAt(b, k);
        unitTestCheck(static_cast<int32_t>(r.jdd) == ep.topDd(), "Eq-only pair jdd changed");
        unitTestCheck(r.y == 100, "Eq-only pair y changed");
        unitTestCheck(static_cast<int64_t>(r.wv) == gTopLoadOfPacked(ep.word), "Eq-only pair wv changed");
    }
    expectTarget(b, 3, "Eq-only pair should resolve top add target 1");
    // Index 4 would be slot 2, which must not exist here.
    expectNoTarget(b, 4, "Eq-only pair should expose exactly two top add targets");
}

// Stacking on member 0 moves slot 0 up to the continuation layer and gives it the tiny unit's DD
// id, while member 1's slot and the side fallback keep their earlier paths.
void testBTopologyCookEqMemberStackContinuation() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = topEqMemberStack(f);
    unitTestCheck(slotCountByte(b) == 3, "top-Eq member stack should expose two top slots plus one side fallback");
    expectTopSlot(b, 0, path3(1, 0, 1), path3(1, 0, 2), "member-stack continuation should be a top slot",
                  "member-stack continuation upon changed", "member-stack continuation add path changed");
    unitTestCheck(B::slotAt(b, 0).jdd == ownJddOf(f.jeTiny), "member-stack continuation jdd changed");
    expectTopSlot(b, 1, path3(1, 1, 0), path3(1, 1, 1), "sibling continuation should remain a top slot",
                  "sibling continuation upon changed", "sibling continuation add path changed");
    unitTestCheck(B::slotAt(b, 1).jdd == ownJddOf(f.jeTop), "sibling continuation jdd changed");
    expectSideSlot(b, 2, SlotPath({{2, 0}}), "top-Eq member stack third slot should be side fallback",
                   "top-Eq member stack side fallback upon changed");
    // Views 2 and 3 are read directly to check that the add paths follow the raised member 0 and
    // the unchanged member 1.
    const SlotView first = B::slotView(b, 2, std::nullopt);
    unitTestCheck(first.valid != 0, "top-Eq member-stack first add target missing");
    unitTestCheck(first.qAdd != 0 && first.add == path3(1, 0, 2), "top-Eq member-stack first add target path changed");
    const SlotView second = B::slotView(b, 3, std::nullopt);
    unitTestCheck(second.valid != 0, "top-Eq member-stack second add target missing");
    unitTestCheck(second.qAdd != 0 && second.add == path3(1, 1, 1),
                  "top-Eq member-stack second add target path changed");
    expectTargetOrder(b, 4, 2, "top-Eq member-stack side fallback add target changed");
    expectNoTarget(b, 5, "top-Eq member stack should expose exactly three add targets");
}

// On a double base the split type is offered as a seed: its half-up variant h and the full variant
// n give the addon pair {h, n - h}, for example n 6 and h 3 give {3, 3}.
void testBTopologySeedTopEqFromDoubleBase() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = doubleBase(f);
    const E& e = theEMaster.get(f.jeTopSplit);
    const std::vector<uint8_t> halves = gEEy(e).gHalfUpVariants();
    // With no half-up variant the expected pair falls back to {0, n}.
    const uint8_t h = halves.empty() ? 0 : halves.front();
    const uint8_t n = gEFullVariant(e);
    unitTestCheck(slotCountByte(b) == 1, "double-base stack should start with one top slot");
    unitTestCheck(B::slotCapacityFor(b, 0, 0, f.jeTopSplit) == n,
                  "double-base stack should expose whole capacity through generic gNq");
    unitTestCheck(B::splitAddons(b, 0, f.jeTopSplit) == std::vector<uint8_t>{h, static_cast<uint8_t>(n - h)},
                  "double-base stack should expose split top-Eq seed through split addon query");
    B::addUnit(b, 0, static_cast<uint32_t>(f.jueTopSplit1), 0);
    // A single seed stays a plain top stack rather than an Eq, with a top slot above it and a side
    // fallback beside it.
    unitTestCheck(!B::qTopEq(b), "first seed should stay as transient top stack");
    unitTestCheck(slotCountByte(b) == 2, "seeded stack should expose top slot plus side fallback");
    // nOcc of zero marks a top slot and a nonzero value marks a side slot, as these checks use it.
    unitTestCheck(nOcc(B::slotAt(b, 0)) == 0, "seeded stack first slot should remain top slot");
    unitTestCheck(nOcc(B::slotAt(b, 1)) > 0, "seeded stack second slot should be side fallback");
    // The side fallback sits on element 1, the upper base unit.
    unitTestCheck(B::slotAt(b, 1).upon == SlotPath({{2, 1}}), "seeded stack side fallback upon changed");
    // Adding the second half at the side fallback (iv 1) turns the two siblings into a top Eq.
    B::addUnit(b, 1, static_cast<uint32_t>(f.jueTopSplit2), 0);
    unitTestCheck(B::qTopEq(b), "second seed sibling should canonicalize to top Eq");
    unitTestCheck(slotCountByte(b) == 3, "canonicalized top Eq should expose two top slots plus one side fallback");
    for (uint8_t k = 0; k < 2; ++k)
        expectTopSlot(b, k, path3(2, k, 0), path3(2, k, 1), "canonicalized top-Eq member should expose top slot",
                      "canonicalized top-Eq upon changed", "canonicalized top-Eq add path changed");
    expectSideSlot(b, 2, SlotPath({{2, 1}}), "canonicalized top-Eq should expose one side fallback",
                   "canonicalized top-Eq side fallback upon changed");
}

// Same two-step growth as the split case, but with whole top units on a single base, so the
// resulting Eq is element 1.
void testBTopologyWholeTopBranchFromSingleBase() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = singleBase(f);
    unitTestCheck(slotCountByte(b) == 1, "single wide base should start with one top slot");
    B::addUnit(b, 0, static_cast<uint32_t>(f.jueTop), 0);
    unitTestCheck(!B::qTopEq(b), "first narrow whole on wide base should remain transient top stack");
    unitTestCheck(slotCountByte(b) == 2, "wide base plus one narrow whole should expose top slot plus side fallback");
    // The plain stack [base, top] has its top slot on element 1 and adds at element 2.
    expectTopSlot(b, 0, SlotPath({{2, 1}}), SlotPath({{2, 2}}), "wide base plus one narrow whole should keep a top slot",
                  "wide base plus one narrow whole top upon changed",
                  "wide base plus one narrow whole top add path changed");
    expectSideSlot(b, 1, SlotPath({{2, 0}}), "wide base plus one narrow whole should expose side fallback",
                   "wide base plus one narrow whole side upon changed");
    B::addUnit(b, 1, static_cast<uint32_t>(f.jueTop), 0);
    unitTestCheck(B::qTopEq(b), "second narrow whole sibling should canonicalize to top Eq");
    unitTestCheck(slotCountByte(b) == 3,
                  "canonicalized whole top Eq should expose two top slots plus one side fallback");
    for (uint8_t k = 0; k < 2; ++k)
        expectTopSlot(b, k, path3(1, k, 0), path3(1, k, 1), "canonicalized whole top-Eq member should expose top slot",
                      "canonicalized whole top-Eq upon changed", "canonicalized whole top-Eq add path changed");
    expectSideSlot(b, 2, SlotPath({{2, 0}}), "canonicalized whole top-Eq should expose one side fallback",
                   "canonicalized whole top-Eq side fallback upon changed");
}

// The side fallback of the pair is iv 2, reached through view 4; adding there adds a third member
// and leaves no side fallback, so all three slots are top slots.
void testBTopologyGrowTopEqPairToTriple() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = topEqPair(f);
    const SlotView t = B::slotView(b, 4, std::nullopt);
    unitTestCheck(t.valid != 0 && t.iv == 2, "top-Eq pair should expose side fallback before growth");
    B::addUnit(b, t.iv, static_cast<uint32_t>(f.jueTop), 0);
    unitTestCheck(B::qTopEq(b), "side fallback growth should keep a top Eq");
    unitTestCheck(slotCountByte(b) == 3, "grown top-Eq triple should expose three top slots");
    for (uint8_t k = 0; k < 3; ++k) {
        expectTopSlot(b, k, path3(1, k, 0), path3(1, k, 1), "grown top-Eq triple slot should remain top slot",
                      "grown top-Eq triple upon path changed", "grown top-Eq triple add path changed");
        expectTargetOrder(b, static_cast<uint8_t>(k + 2), k, "grown top-Eq triple top-slot order changed");
    }
    // View 5 would be iv 3, which the triple does not have.
    expectNoTarget(b, 5, "grown top-Eq triple should not expose a fourth add target");
}

// A plain two-unit top stack still reports physical whole capacity for the split type, but the
// route nq and the addon list stay empty because the split seed is offered only where a top-Eq
// seed is supported.
void testBTopologyTopStackDoesNotExposeUnsupportedSplitPair() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = topStack(f);
    unitTestCheck(slotCountByte(b) == 1, "top stack fixture should expose one top slot");
    unitTestCheck(nOcc(B::slotAt(b, 0)) == 0, "top stack fixture slot should be top slot");
    unitTestCheck(B::slotCapacityFor(b, 0, 0, f.jeTopSplit) != 0,
                  "top stack fixture should still expose physical whole capacity");
    unitTestCheck(B::vSlotRouteNq(b, 0, 0, f.jeTopSplit) == 0,
                  "plain top stack should not expose split capacity unless top-Eq seed is supported");
    unitTestCheck(B::splitAddons(b, 0, f.jeTopSplit).empty(),
                  "plain top stack should not advertise unsupported split pair");
}

// Lowers the container height just below what the taller split part needs and checks that every
// split query rejects, then restores the exact fit; for example with y0 200 and m 50, a height of
// 249 rejects and 250 accepts.
void testBTopologySplitTopSeedRejectsOverHeightTopSlot() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = doubleBase(f);
    const E& e = theEMaster.get(f.jeTopSplitAsym);
    const Ey& ey = gEEy(e);
    const std::vector<uint8_t> halves = ey.gHalfUpVariants();
    unitTestCheck(!halves.empty(), "height-cap split seed test needs a split-high candidate");
    // The high part is the last half-up variant and the low part is its complement to the full
    // variant.
    const uint8_t high = halves.back();
    const auto low = static_cast<uint8_t>(gEFullVariant(e) - high);
    unitTestCheck(low != 0, "height-cap split seed test needs a split-low complement");
    const int16_t y0 = B::slotAt(b, 0).y;
    // The seed needs room for the taller of the two parts, since both sit on the same slot.
    const int16_t m = std::max(ey.subUnitHeight(high), ey.subUnitHeight(low));
    unitTestCheck(!B::qHasSideSlot(b), "double-base stack should start without a side slot");

    const Slot& top = B::slotRecord(b, 0);
    // The lambdas capture by reference, so each call re-queries against the height set just before
    // it.
    const auto bhrRoute = [&] { return B::bhrVRouteNq(b, top, false, 0, f.jeTopSplitAsym); };
    const auto vSlotRoute = [&] { return B::vSlotRouteNq(b, 0, 0, f.jeTopSplitAsym); };
    const auto addons = [&] { return B::splitAddons(b, 0, f.jeTopSplitAsym); };
    const std::vector<uint8_t> pair{high, low};
    unitTestCheck(bhrRoute() == high, "height-cap test setup should expose the split top seed through the Bhr V route");
    unitTestCheck(vSlotRoute() == high, "height-cap test setup should expose the split top seed through the VSlot route");
    unitTestCheck(addons() == pair, "height-cap test setup should expose the explicit split top seed pair");

    // Writes the shared container spec; the height stays changed after this test returns, left at
    // the exact-fit value.
    theCtrSpecMaster.heights.at(0) = static_cast<int16_t>(y0 + m - 1);
    unitTestCheck(bhrRoute() == 0,
                  "split top seed should reject a Bhr V-route slot when the split unit exceeds remaining height");
    unitTestCheck(vSlotRoute() == 0,
                  "split top seed should reject a VSlot-route slot when the split unit exceeds remaining height");
    unitTestCheck(addons().empty(), "split top seed pair should reject overheight same-slot placement");

    theCtrSpecMaster.heights.at(0) = static_cast<int16_t>(y0 + m);
    unitTestCheck(bhrRoute() == high, "split top seed should still accept an exact remaining-height fit");
    unitTestCheck(addons() == pair, "split top seed pair should accept an exact remaining-height fit");
}

// The asymmetric split type yields the pair {5, 2} and the route reports the high part, so only
// the high seed may be added directly and the low part is refused at the same slot.
void testBTopologyAsymSplitSeedRejectsLowDirectAdd() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = doubleBase(f);
    unitTestCheck(B::splitAddons(b, 0, f.jeTopSplitAsym) == std::vector<uint8_t>{5, 2},
                  "asymmetric top-seed split pair should expose explicit high/low nq values");
    unitTestCheck(B::vSlotRouteNq(b, 0, 0, f.jeTopSplitAsym) == 5,
                  "double-base stack should advertise the asymmetric split seed nq");
    unitTestCheck(qWouldAddMutate(b, 0, static_cast<uint32_t>(f.jueTopSplitHigh), 0),
                  "asymmetric top-seed slot should admit the high split seed");
    unitTestCheck(!qWouldAddMutate(b, 0, static_cast<uint32_t>(f.jueTopSplitLow), 0),
                  "asymmetric top-seed slot should not admit the low split directly");
}

namespace {

// Checks that qWouldAddMutate predicts addUnit: the query must match the expected answer, the add
// is applied to a local copy, the jep must change exactly when the query said yes, and any change
// must leave a valid layout.
void expectAddAgreement(const B& b, uint8_t iv, int32_t jue, bool expected, const std::string& label) {
    const bool q = qWouldAddMutate(b, iv, static_cast<uint32_t>(jue), 0);
    throwIf(q != expected, label + " qWouldAddMutate expectation changed");
    B copy = b;
    B::addUnit(copy, iv, static_cast<uint32_t>(jue), 0);
    // A change is detected only through the interned id, so an add that reshapes the block must
    // produce a different jep.
    const bool changed = copy.jep != b.jep;
    throwIf(changed != q, label + " qWouldAddMutate and add mutation diverged");
    throwIf(changed && !qLayoutValid(copy), label + " add should keep B layout valid");
}

}  // namespace

void testBTopologyAddQueryMutationAgreement() {
    const BTopologyFixture f = makeBModelTestWorld();
    expectAddAgreement(singleBase(f), 0, f.jueTop, true, "single-base top add");
    B whole = singleBase(f);
    B::addUnit(whole, 0, static_cast<uint32_t>(f.jueTop), 0);
    expectAddAgreement(whole, 1, f.jueTop, true, "whole-top side fallback add");
    const B pair = topEqPair(f);
    expectAddAgreement(pair, 0, f.jueTiny, true, "top-Eq member stack add");
    expectAddAgreement(pair, 2, f.jueTop, true, "top-Eq side fallback growth");
    const B dbl = doubleBase(f);
    expectAddAgreement(dbl, 0, f.jueTopSplitHigh, true, "asym split high seed add");
    expectAddAgreement(dbl, 0, f.jueTopSplitLow, false, "asym split low direct add");
    const B fresh = singleBase(f);
    // Passing the slot count itself is one past the last slot, and the add is still expected to
    // mutate.
    expectAddAgreement(fresh, slotCountByte(fresh), f.jueTop, true, "out-of-range iv falls back to top slot");
}

// Checks that public adds land on the same interned shapes the direct builders make: whole top,
// top-Eq pair, split top-Eq pair and member stack.
void testBTopologyPublicAddReachesStoredShapes() {
    const BTopologyFixture f = makeBModelTestWorld();
    const auto top = static_cast<uint32_t>(f.jueTop);
    B b = singleBase(f);
    unitTestCheck(qWouldAddMutate(b, 0, top, 0), "single base should expose top add");
    B::addUnit(b, 0, top, 0);
    unitTestCheck(b.jep == jepOf({unitOf(f.jueBase), unitOf(f.jueTop)}), "public add should reach stored whole-top stack");
    unitTestCheck(qWouldAddMutate(b, 1, top, 0), "whole-top stack should expose side fallback");
    B::addUnit(b, 1, top, 0);
    // Two whole tops added through the top slot and then the side fallback must equal the directly
    // built pair.
    unitTestCheck(b.jep == topEqPair(f).jep, "public add should reach stored top-Eq pair");

    const auto half = static_cast<uint32_t>(f.jueTopSplit1);
    B d = doubleBase(f);
    unitTestCheck(qWouldAddMutate(d, 0, half, 0), "double-base stack should expose split high seed");
    B::addUnit(d, 0, half, 0);
    unitTestCheck(qWouldAddMutate(d, 1, half, 0), "split high seed should expose split low side fallback");
    // The same half unit is added at both steps, first as the seed and then at the side fallback,
    // matching a pair of two identical half stacks.
    B::addUnit(d, 1, half, 0);
    const uint32_t halfStack = jepOf({unitOf(f.jueTopSplit1)});
    const std::optional<B> s =
        B::withTopEqPair(jepOf({unitOf(f.jueBase), unitOf(f.jueBase)}), halfStack, halfStack, Corner{0, 2});
    unitTestCheck(s.has_value(), "split expected stored shape should resolve");
    unitTestCheck(d.jep == s->jep, "public add should reach stored split top-Eq pair");

    B m = topEqPair(f);
    unitTestCheck(qWouldAddMutate(m, 0, static_cast<uint32_t>(f.jueTiny), 0), "top-Eq pair should expose member stack add");
    B::addUnit(m, 0, static_cast<uint32_t>(f.jueTiny), 0);
    B n = topEqPair(f);
    // insertAtPath at member 0's layer 1 is the path-driven route to the same shape addUnit
    // reaches through slot 0.
    B::insertAtPath(n, path3(1, 0, 1), unitOf(f.jueTiny));
    unitTestCheck(m.jep == n.jep, "public add should reach stored top-Eq member stack");
}

// Slot-driven targets carry the runtime iv and the canonical add path, while path-driven targets
// around an anchor carry kJpathView in place of an iv.
void testBTopologyAddTargetContract() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B triple = f.topEqTripleB();
    for (uint8_t k = 0; k < 3; ++k) {
        const SlotView t = B::slotView(triple, static_cast<uint8_t>(k + 2), std::nullopt);
        unitTestCheck(t.valid != 0, "top-Eq triple add target missing");
        unitTestCheck(t.iv != kJpathView, "top-Eq triple add target should carry runtime iv");
        unitTestCheck(t.qAdd != 0, "top-Eq triple add target should carry canonical add path");
        unitTestCheck(t.iv == k, "top-Eq triple add target iv changed");
        unitTestCheck(t.upon == path3(1, k, 0), "top-Eq triple add target upon changed");
        unitTestCheck(t.qAdd != 0 && t.add == path3(1, k, 1), "top-Eq triple add target path changed");
    }
    const B s = topStack(f);
    // The anchor is element 1 of the plain top stack, the upper top unit.
    const SlotPath anchor({{2, 1}});
    const SlotView above = B::slotView(s, 0, anchor);
    unitTestCheck(above.valid != 0, "above add target missing");
    unitTestCheck(above.iv == kJpathView, "above add target should not carry iv");
    unitTestCheck(above.qAdd != 0, "above add target should be path-driven");
    unitTestCheck(above.upon == anchor, "above add target upon changed");
    // The above target adds just over the anchor, at element 2.
    unitTestCheck(above.qAdd != 0 && above.add == SlotPath({{2, 2}}), "above add target path changed");
    const SlotView below = B::slotView(s, 1, anchor);
    unitTestCheck(below.valid != 0, "below add target missing");
    unitTestCheck(below.iv == kJpathView, "below add target should not carry iv");
    unitTestCheck(below.qAdd != 0, "below add target should be path-driven");
    unitTestCheck(below.upon == anchor, "below add target upon changed");
    // The below target's add path is the anchor itself, so the new unit takes the anchor's place
    // in the list.
    unitTestCheck(below.qAdd != 0 && below.add == anchor, "below add target path changed");
}

// For each slot the cooked record must match the raw slot it came from, and its add target must be
// the same whether reached through topSlotView or through view iv + 2.
void testBTopologyCookedAddOrderMatchesIv() {
    const BTopologyFixture f = makeBModelTestWorld();
    const std::vector<B> blocks = {topEqPair(f), topEqMemberStack(f)};
    for (const B& b : blocks) {
        const uint8_t n = slotCountByte(b);
        for (uint8_t iv = 0; iv < n; ++iv) {
            const SlotRecord info = B::slotAt(b, iv);
            unitTestCheck(info.iv == iv, "add slot seam iv drifted");
            // The record agrees with the raw slot it describes.
            const Slot& v = B::slot(b, iv);
            const DDEntry& dd = theDDMaster.get(static_cast<int32_t>(v.jdd));
            std::optional<SlotPath> add;
            // An add path is expected only when the slot's DD entry has no inner entries, and then
            // it is upon with its last index raised by one; for example upon path3(1, 0, 0) gives
            // path3(1, 0, 1).
            if (dd.inner.empty() && v.upon.back().index + 1 >= 0) add = v.upon.withBackIdxPlus(1);
            const bool matches = info.iv != kJpathView && info.upon == v.upon && (info.qAdd != 0) == add.has_value() &&
                                 (!add || info.add == *add) && info.jdd == v.jdd && info.y == v.y && info.wv == v.wv &&
                                 info.nAbove == dd.inner.size();
            unitTestCheck(matches, "add slot seam drifted from V");
            const SlotView top = B::topSlotView(b, iv);
            // View iv + 2 is the add target for slot iv.
            const SlotView t = B::slotView(b, static_cast<uint8_t>(iv + 2), std::nullopt);
            unitTestCheck(info.upon == top.upon, "add slot seam drifted from add target");
            unitTestCheck(info.qAdd == top.qAdd, "add slot seam path-add presence drifted");
            unitTestCheck(info.qAdd == 0 || info.add == top.add, "add slot seam path drifted from add target");
            unitTestCheck(t.valid != 0, "cooked add target should resolve by IAddU");
            unitTestCheck(t.upon == top.upon && t.qAdd == top.qAdd && (t.qAdd == 0 || t.add == top.add) &&
                              t.iv == top.iv,
                          "add target order drifted from iv order");
        }
        // The view just past the last slot must be invalid, so target lookup ends at the slot
        // count.
        unitTestCheck(B::slotView(b, static_cast<uint8_t>(n + 2), std::nullopt).valid == 0,
                      "cooked add target lookup should stop at gnv()");
    }
}

namespace {

// Builds its own fixture and triple, asks capsAtPath for the whole top type at the given path with
// the limits and flag as given, and expects a positive cap for that type.
void expectThirdMemberCap(const SlotPath& path, const char* message) {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = f.topEqTripleB();
    const auto jd = static_cast<uint32_t>(theEMaster.get(f.jeTop).jd);
    const std::map<uint32_t, uint8_t> caps =
        B::capsAtPath(b, path, {static_cast<uint32_t>(f.jeTop)}, 1000, {{jd, 1000}}, false);
    const auto it = caps.find(static_cast<uint32_t>(f.jeTop));
    unitTestCheck(it != caps.end() && it->second > 0, message);
}

}  // namespace

void testBTopologyCapTripleEqThirdMember() {
    expectThirdMemberCap(path3(1, 2, 1), "third top-Eq member should resolve cap for add path");
}

void testBTopologyCapTripleEqThirdMemberBase() {
    expectThirdMemberCap(path3(1, 2, 0), "third top-Eq member should resolve cap at member base");
}

namespace {

// Support surfaces are expected for exactly the leading run of top slots, stopping at the first
// side slot; for example slots [top, top, side] must give two surfaces, and surface j must agree
// with slot j on path, DD id, the DD entry's outer jd, y and wv.
void expectSupportSurfaceParity(const B& b, const char* label) {
    const std::vector<SupportSurface> surfaces = B::supportSurfaces(b);
    size_t n = 0;
    while (n < slotCountByte(b) && nOcc(B::slotAt(b, static_cast<uint8_t>(n))) == 0) ++n;
    unitTestCheck(surfaces.size() == n, label);
    for (size_t j = 0; j < surfaces.size(); ++j) {
        const SlotRecord r = B::slotAt(b, static_cast<uint8_t>(j));
        const SupportSurface& s = surfaces[j];
        unitTestCheck(nOcc(r) == 0 && s.upon == r.upon && r.jdd == s.jdd &&
                          s.jd == theDDMaster.get(static_cast<int32_t>(r.jdd)).outer && r.y == s.y && r.wv == s.wv,
                      label);
    }
}

// Each flat layer must match its path entry, its element, its bottom y (its top height minus its
// own height) and its unit span; spans must be contiguous from zero and sum to the base unit
// count, for example layers of 1, 2 and 1 units start at 0, 1 and 3 and total 4.
void expectFlatLayersMatchSpans(const B& b, const char* label) {
    const std::vector<FlatLayer> flats = B::layerFlats(b);
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    unitTestCheck(flats.size() == paths.size(), label);
    int32_t sum = 0;
    for (size_t i = 0; i < flats.size(); ++i) {
        const FlatLayer& fl = flats[i];
        unitTestCheck(fl.jpath == paths[i], "flat layer path order changed");
        unitTestCheck(B::jjeAtJpath(b, fl.jpath) == fl.jje, "flat layer JJe changed");
        const JpathHeight h = B::heightAtJpath(b, fl.jpath);
        unitTestCheck(h.found, "flat layer y1 should resolve");
        unitTestCheck(h.height == gJjeHeight(fl.jje) + fl.y, "flat layer y origin changed");
        const JpathUnits span = B::resolveJpath(b, fl.jpath);
        unitTestCheck(span.found, "flat layer span should resolve");
        unitTestCheck(span.unitsBefore == fl.iUa0, "flat layer span begin changed");
        unitTestCheck(span.nUnits == fl.nUa, "flat layer span count changed");
        unitTestCheck(fl.iUa0 == sum, "flat layer contiguous Ua order changed");
        sum += fl.nUa;
    }
    unitTestCheck(sum == B::baseUnitCount(b), "flat layer total Ua count changed");
}

// Every support index in a row must name an earlier row, so the flat order runs bottom-up with
// supporters first.
void expectFlatRowsBelow(const B& b, const char* label) {
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    const std::vector<std::vector<uint32_t>> rows = B::layerFlatSupports(b);
    unitTestCheck(paths.size() == rows.size(), label);
    for (size_t i = 0; i < rows.size(); ++i)
        for (uint32_t j : rows[i]) unitTestCheck(j < i, "a supporting flat row must come earlier in the flat order");
}

}  // namespace

void testBTopologySupportSurfaceParity() {
    const BTopologyFixture f = makeBModelTestWorld();
    expectSupportSurfaceParity(topStack(f), "top stack support surfaces changed cooked top slots");
    expectSupportSurfaceParity(topEqPair(f), "top-Eq pair support surfaces changed cooked top slots");
    expectSupportSurfaceParity(f.topEqTripleB(), "top-Eq triple support surfaces changed cooked top slots");
    expectSupportSurfaceParity(eqOnlyPair(f), "Eq-only pair support surfaces changed cooked top slots");
    const B m = topEqMemberStack(f);
    expectSupportSurfaceParity(m, "top-Eq member stack support surfaces changed cooked top slots");
    // The Eq is the last element of the member stack's list; its members' x and z become the first
    // two surface anchors.
    const Eq& q = theEqMemo.at(jjeIndex(B::baseEp(m).elements.back()));
    const std::vector<SupportSurface> surfaces = B::supportSurfaces(m);
    unitTestCheck(surfaces.size() >= 2, "support surface anchor test setup lost top surfaces");
    unitTestCheck(surfaces[0].anchor == Xz(q.members[0].x(), q.members[0].z()), "first support surface anchor changed");
    unitTestCheck(surfaces[1].anchor == Xz(q.members[1].x(), q.members[1].z()), "second support surface anchor changed");
}

void testBTopologyFlatLayersMatchPathSpans() {
    const BTopologyFixture f = makeBModelTestWorld();
    expectFlatLayersMatchSpans(singleE8(f), "single E8 flat layer count changed");
    expectFlatLayersMatchSpans(eqOnlyTriple(f), "Eq-only triple flat layer count changed");
    expectFlatLayersMatchSpans(topEqMemberStack(f), "top-Eq member stack flat layer count changed");
}

void testBTopologyILayersFlatBelow() {
    const BTopologyFixture f = makeBModelTestWorld();
    expectFlatRowsBelow(singleE8(f), "single E8 support row count changed");
    expectFlatRowsBelow(doubleBase(f), "double base stack support row count changed");
    expectFlatRowsBelow(eqOnlyTriple(f), "Eq-only triple support row count changed");
    expectFlatRowsBelow(topEqMemberStack(f), "top-Eq member stack support row count changed");

    using Rows = std::vector<std::vector<uint32_t>>;
    const Rows member = B::layerFlatSupports(topEqMemberStack(f));
    // Rows run base, member 0 base, member 0 continuation, member 1, so member 0 is listed in full
    // before its sibling.
    unitTestCheck(member.size() == 4, "top-Eq member stack should expand to four flat rows");
    unitTestCheck(member[0].empty(), "the bottom row rests on the floor, not on another row");
    unitTestCheck(member[1] == std::vector<uint32_t>{0}, "an Eq member base rests on the layer below the Eq");
    unitTestCheck(member[2] == std::vector<uint32_t>{1}, "a member continuation rests on its own member's layer");
    unitTestCheck(member[3] == std::vector<uint32_t>{0},
                  "the sibling member rests on the layer below the Eq, never on the other member");

    const Rows pair = B::layerFlatSupports(topEqPair(f));
    unitTestCheck(pair.size() == 3, "top-Eq pair should expand to three flat rows");
    unitTestCheck(pair[1] == std::vector<uint32_t>{0} && pair[2] == std::vector<uint32_t>{0},
                  "both Eq members rest on the same layer below and not on each other");

    const Jje tiny = unitOf(f.jueTiny);
    // A two-tiny-unit Ep used as one member makes that member taller than the single tiny unit
    // beside it.
    const Jje tall = makeJje(kJjeEp, jepOf({tiny, tiny}));
    unitTestCheck(gJjeHeight(tall) != gJjeHeight(tiny), "the uneven-Eq case needs two member heights that actually differ");
    // The tall member and the short one are placed at the offsets 0 and 600 as given, then the Eq
    // is put between the base and a tiny unit on top.
    const uint32_t jeq = theEqMemo.intern({memberAt(0, tall), memberAt(600, tiny)});
    const B uneven(jepOf({unitOf(f.jueBase), makeJje(kJjeEq, jeq), tiny}));
    const Rows rows = B::layerFlatSupports(uneven);
    unitTestCheck(rows.size() == 5, "uneven mid-stack Eq should expand to five flat rows");
    unitTestCheck(rows[1] == std::vector<uint32_t>{0} && rows[3] == std::vector<uint32_t>{0},
                  "both uneven Eq members rest on the layer below the Eq");
    unitTestCheck(rows[2] == std::vector<uint32_t>{1},
                  "the tall member's upper layer rests on its own member, not on the sibling");
    // The top tiny unit rests on rows 2 and 3, the upper layer of the tall member and the short
    // member, even though their heights differ.
    unitTestCheck(rows[4] == (std::vector<uint32_t>{2, 3}),
                  "the layer above an uneven Eq sits over every member, the short one included");
    expectFlatRowsBelow(uneven, "uneven mid-stack Eq support row count changed");
}

void testBTopologyMutEqPairEraseToStack() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = topEqPair(f);
    // Erasing member 1's base removes that member and leaves one, which must collapse out of Eq
    // form.
    B::erasePath(b, path3(1, 1, 0));
    unitTestCheck(!B::qTopEq(b), "erasing one member from top-Eq pair should collapse out of Eq runtime");
    unitTestCheck(slotCountByte(b) >= 1, "collapsed top stack should expose at least one active slot");
    // The collapsed stack is [base, top], so its top slot sits on element 1.
    expectTopSlot(b, 0, SlotPath({{2, 1}}), SlotPath({{2, 2}}), "collapsed top stack slot should remain top slot",
                  "collapsed top stack upon path changed", "collapsed top stack add path changed");
    // View 2 is the add target for slot 0.
    expectTarget(b, 2, "collapsed top stack should resolve top add target 0");
}

void testBTopologyMutEqTripleEraseMember() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = f.topEqTripleB();
    // Erasing the middle member leaves two members renumbered 0 and 1, and the freed side room
    // brings back the side fallback as iv 2.
    B::erasePath(b, path3(1, 1, 0));
    unitTestCheck(slotCountByte(b) == 3,
                  "erasing one member from top-Eq triple should keep a 2-member top Eq plus one side fallback");
    for (uint8_t k = 0; k < 2; ++k) {
        expectTopSlot(b, k, path3(1, k, 0), path3(1, k, 1), "trimmed top-Eq triple slot should remain top slot",
                      "trimmed top-Eq triple upon path changed", "trimmed top-Eq triple member add path changed");
        expectTargetOrder(b, static_cast<uint8_t>(k + 2), k, "trimmed top-Eq triple top-slot order changed");
    }
    expectTargetOrder(b, 4, 2, "trimmed top-Eq triple should expose side fallback as add target 2");
    expectSideSlot(b, 2, SlotPath({{2, 0}}), "trimmed top-Eq triple third slot should be side fallback",
                   "trimmed top-Eq triple side fallback upon changed");
    expectNoTarget(b, 5, "trimmed top-Eq triple should expose exactly three add targets");
}

void testBTopologyMutEqMemberStackReplaceLayer() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = topEqMemberStack(f);
    const SlotPath p = path3(1, 0, 1);
    unitTestCheck(B::qJpathEditable(b, p), "top-Eq member stack top layer should be editable");
    // Replaces only the continuation layer of member 0; the member base below is untouched.
    B::replacePath(b, p, unitOf(f.jueTinyAlt));
    const Jje e = B::jjeAtJpath(b, p);
    unitTestCheck(jjeKind(e) == kJjeUe && jjeIndex(e) == static_cast<uint32_t>(f.jueTinyAlt),
                  "top-Eq member stack replace should target the selected layer");
}

// Widening a member base to the base unit would overlap its sibling, so the exact check refuses;
// replacePath still applies it to the copy, and layout validation must then flag the overlap.
void testBTopologyRejectInvalidEqMemberReplace() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = topEqPair(f);
    const SlotPath p = path3(1, 0, 0);
    unitTestCheck(B::qJpathEditable(b, p), "top-Eq member base path should be editable");
    unitTestCheck(!B::qCanReplacePath(b, p, unitOf(f.jueBase)),
                  "exact Eq-member replace check should reject overlapping side-by-side replacement");
    B c = b;
    B::replacePath(c, p, unitOf(f.jueBase));
    unitTestCheck(!qLayoutValid(c), "exact B layout validation should detect invalid Eq overlap");
}

void testBTopologyMutEqMemberStackEraseLayer() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = topEqMemberStack(f);
    // Erasing member 0's upper layer must leave its base layer in place and make the erased path
    // stop resolving.
    B::erasePath(b, path3(1, 0, 1));
    const Jje e = B::jjeAtJpath(b, path3(1, 0, 0));
    unitTestCheck(jjeKind(e) == kJjeUe && jjeIndex(e) == static_cast<uint32_t>(f.jueTop),
                  "top-Eq member stack erase should keep the remaining member base layer");
    unitTestCheck(!B::qJpathResolves(b, path3(1, 0, 1)), "erased top-Eq member stack path should no longer exist");
}

// The two helpers judge only the path's shape: any member's layer 0 is a member base, and the root
// variant also requires the first index to be 0; the fixture returned here is not used.
void testEqMemberBasePathHelper() {
    makeBModelTestWorld();
    struct Row {
        SlotPath path;
        bool base;
        const char* baseMessage;
        bool root;
        const char* rootMessage;
    };
    const Row rows[] = {
        {path3(1, 1, 0), true, "Eq-member base helper should match non-root member base path", false,
         "root Eq-member base helper should reject non-root member base path"},
        {path3(0, 1, 0), true, "Eq-member base helper should match root member base path", true,
         "root Eq-member base helper should match root member base path"},
        {path3(1, 0, 1), false, "Eq-member base helper should reject non-base member layers", false,
         "root Eq-member base helper should reject non-base member layers"},
    };
    for (const Row& r : rows) {
        unitTestCheck(qEqMemberBasePath(r.path) == r.base, r.baseMessage);
        unitTestCheck(qRootEqMemberBasePath(r.path) == r.root, r.rootMessage);
    }
}

// A member base counts as supporting only when a layer of its own member sits above it; a bare
// base or an upper layer never does.
void testEqMemberBaseSupportHelper() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B t = f.topEqTripleB();
    unitTestCheck(!B::qSupportingMemberBase(t, path3(1, 0, 0)),
                  "top Eq-member base should not narrow when it has no layer above");
    const B m = topEqMemberStack(f);
    unitTestCheck(B::qSupportingMemberBase(m, path3(1, 0, 0)), "Eq-member base with a continuation above should narrow");
    unitTestCheck(!B::qSupportingMemberBase(m, path3(1, 1, 0)),
                  "sibling top Eq-member base without continuation should not narrow");
    unitTestCheck(!B::qSupportingMemberBase(m, path3(1, 0, 1)),
                  "non-base member layer should not be treated as supporting Eq-member base");
}
