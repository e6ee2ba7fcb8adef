/*
 * Plans and applies the addition of one unit (a jue) to a block type B. planAdd tries the
 * requested slot, then the first slot with nothing above, then each side fallback; a path plan
 * inserts the unit at the slot's add path, while a fallback plan builds a whole new B with the
 * unit set beside the stack above the fallback element inside a top Eq. B::addUnit first asks
 * theBMemo for a stored transition keyed by the base stack id, and only on a miss plans, applies
 * and records the result. splitSeed, qTopStackContinuation and placeEqTriple are the tests and
 * placements the planning relies on.
 */
#include "solver/blocks/unit_add.h"

#include <array>
#include <vector>

#include "core/std_errors.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

const D& dOfJd(int64_t jd) { return theDMaster.get(static_cast<uint32_t>(jd)); }

const E& articleOf(uint32_t jue) { return atUeKey(theUeMaster.get(jue).key); }

uint32_t unitJueOf(Jje e) { return jjeIndex(e); }

Jje stackOf(Jje e) { return jjeKind(e) == kJjeEp ? e : makeJje(kJjeEp, theEpMemo.internOne(e)); }

bool qSplitHighSeed(const B& b, const SlotRecord& view, uint32_t jue) {
    // Only a slot with nothing above on a B without side fallbacks qualifies; the seed is computed
    // as for an open slot with no slot partly taken, and the unit must be exactly its high part.
    if (view.nAbove != 0 || B::qHasSideFallback(b)) return false;
    const std::optional<SplitSeed> seed =
        splitSeed(true, view.jdd, false, static_cast<int32_t>(ueKeyJe(theUeMaster.get(jue).key)));
    return seed && seed->highJue == jue;
}

// The unit may continue upward on an open slot (the path add's tests).
bool qPathAddAccepts(const B& b, const SlotRecord& view, uint32_t jue, uint8_t q1up) {
    const DDEntry& dd = theDDMaster.get(static_cast<int32_t>(view.jdd));
    // A slot with inner Ds or without an add path never takes a path add; a set q1up then accepts
    // the unit with no further test.
    if (!dd.inner.empty() || view.qAdd == 0) return false;
    if (q1up != 0) return true;
    const UeKey key = theUeMaster.get(jue).key;
    const E& e = atUeKey(key);
    if (ueKeyVariant(key) == gEFullVariant(e)) return true;
    if (theDDMaster.qFillsAlone(dd.outer, static_cast<uint32_t>(e.jd))) return true;
    if (qSplitHighSeed(b, view, jue)) return true;
    return qTopStackContinuation(b, view, jue);
}

// The new B of a unit placed beside what stands on a side fallback.
std::optional<B> sideFallbackPlan(const B& b, const SlotRecord& view, uint32_t jue) {
    const std::vector<Jje>& elements = B::baseEp(b).elements;
    const size_t n = elements.size();
    // The fallback must be a one-segment path to a base element that is not an Eq and is not the
    // top element; with four elements and index 1, the prefix is elements 0-1 and the suffix 2-3.
    if (view.upon.count != 1 || view.upon.segs[0].kind != kSegEpElement || view.upon.segs[0].index < 0) return {};
    const auto at = static_cast<size_t>(view.upon.segs[0].index);
    if (at + 1 >= n || jjeKind(elements[at]) == kJjeEq) return {};
    const std::vector<Jje> prefix(elements.begin(), elements.begin() + static_cast<ptrdiff_t>(at + 1));
    const std::vector<Jje> suffix(elements.begin() + static_cast<ptrdiff_t>(at + 1), elements.end());
    Jje a = makeJje(kJjeUe, jue);
    std::optional<B> out;
    // A suffix that is one two-member Eq gets the unit as its third member, placed on the prefix's
    // top footprint, with the unit wrapped as a stack when both members are stacks; any other
    // suffix is paired with the unit as a one-unit stack into a top Eq at Corner{0, 2}.
    if (suffix.size() == 1 && jjeKind(suffix[0]) == kJjeEq) {
        const std::vector<EqMember>& members = theEqMemo.at(jjeIndex(suffix[0])).members;
        if (members.size() != 2) return {};
        if (jjeKind(members[0].jje) == kJjeEp && jjeKind(members[1].jje) == kJjeEp) a = stackOf(a);
        const Ep p(prefix);
        const std::optional<uint32_t> jeq =
            placeEqTriple(static_cast<uint32_t>(p.topJdBase()), members[0].jje, members[1].jje, a);
        if (!jeq) return {};
        std::vector<Jje> list = prefix;
        list.push_back(makeJje(kJjeEq, *jeq));
        out = B(theEpMemo.intern(list));
    } else {
        out = B::withTopEqPair(theEpMemo.intern(prefix), theEpMemo.intern(suffix), jjeIndex(stackOf(a)),
                               Corner{0, 2});
    }
    // A plan whose B fails qLayoutValid is dropped like one that could not be built.
    if (!out || !qLayoutValid(*out)) return {};
    return out;
}

AddPlan pathPlan(const SlotRecord& view) {
    // No test happens here; the caller has already accepted the slot, and the add path is taken as
    // it stands.
    AddPlan p;
    p.kind = 0;
    p.add = view.add;
    p.found = true;
    return p;
}

AddPlan fallbackPlan(const B& b, const SlotRecord& view, uint32_t jue) {
    AddPlan p;
    if (std::optional<B> nb = sideFallbackPlan(b, view, jue)) {
        p.kind = 1;
        p.newB = std::move(*nb);
        p.found = true;
    }
    return p;
}

}  // namespace

std::optional<SplitSeed> splitSeedWithin(bool open, uint32_t jdd, bool anyTaken, int32_t je, int32_t heightLimit,
                                         int64_t weightLimit) {
    // Example: with full variant 4 and half-up variants {2, 3}, high 3 and low 1 are tried first;
    // if variant 1 has no jue, high 2 and low 2 follow. With no half-up variants, high and low are
    // both the full variant.
    if (!open || anyTaken) return std::nullopt;
    const DDEntry& dd = theDDMaster.get(static_cast<int32_t>(jdd));
    if (!dd.inner.empty()) return std::nullopt;
    const E& e = theEMaster.get(je);
    // The entry's outer footprint must hold two of the article's footprints.
    if (!dOfJd(dd.outer).qCoversTwo(dOfJd(e.jd))) return std::nullopt;
    const Ey& ey = gEEy(e);
    const uint8_t full = gEFullVariant(e);
    std::vector<uint8_t> candidates = ey.gHalfUpVariants();
    if (candidates.empty()) candidates.push_back(full);
    const auto jueOf = [&e](uint8_t v) -> uint32_t {
        // A variant beyond the table or with no positive jue maps to 0, which rejects the
        // candidate.
        return v < e.jueByVariant.size() && e.jueByVariant[v] > 0 ? static_cast<uint32_t>(e.jueByVariant[v]) : 0;
    };
    const auto within = [&ey, heightLimit, weightLimit](uint8_t v) {
        return ey.variantHeight(v) <= heightLimit && ey.variantWeight(v) <= weightLimit;
    };
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const uint8_t high = *it;
        const uint8_t low = high == full ? high : static_cast<uint8_t>(full - high);
        const uint32_t highJue = jueOf(high), lowJue = jueOf(low);
        if (highJue == 0 || lowJue == 0 || !within(high) || !within(low)) continue;
        return SplitSeed{je, high, low, highJue, lowJue};
    }
    return std::nullopt;
}

std::optional<SplitSeed> splitSeed(bool open, uint32_t jdd, bool anyTaken, int32_t je) {
    return splitSeedWithin(open, jdd, anyTaken, je, INT32_MAX, INT64_MAX);
}

bool qTopStackContinuation(const B& b, const SlotRecord& view, uint32_t jue) {
    // The add path must be one base-element segment with index k; for k = 3 on four elements,
    // elements 1 and 2 must be distinct unit elements and element 2 of another article than jue.
    if (view.nAbove != 0 || view.qAdd == 0 || view.add.count != 1 || view.add.segs[0].kind != kSegEpElement)
        return false;
    const std::vector<Jje>& elements = B::baseEp(b).elements;
    const int32_t k = view.add.segs[0].index;
    if (k < 2 || static_cast<size_t>(k) > elements.size()) return false;
    const Jje below2 = elements[static_cast<size_t>(k - 2)], below1 = elements[static_cast<size_t>(k - 1)];
    if (jjeKind(below2) != kJjeUe || jjeKind(below1) != kJjeUe || below2 == below1) return false;
    if (articleOf(unitJueOf(below1)).je == articleOf(jue).je) return false;
    // The insertion is tried on a copy, so the test leaves b unchanged.
    B copy = b;
    return B::insertAtPath(copy, view.add, makeJje(kJjeUe, jue)) && qLayoutValid(copy);
}

std::optional<uint32_t> placeEqTriple(uint32_t jdBase, Jje m0, Jje m1, Jje m2) {
    // The base rectangle is the first footprint of jdBase at the origin; the first fitting
    // combination in loop order wins.
    const Rect4 base = Rect4::fromSize(theDMaster.get(jdBase).fp[0]);
    const D& d0 = dOfJd(gJjeJdBase(m0));
    const D& d1 = dOfJd(gJjeJdBase(m1));
    const D& d2 = dOfJd(gJjeJdBase(m2));
    for (const FootprintItem& q : d0.fpList) {
        for (const FootprintItem& r : d1.fpList) {
            for (const FootprintItem& e : d2.fpList) {
                const Xz a = q.extent, b = r.extent, c = e.extent;
                // Positions of m0, m1, m2 in each arrangement.
                const std::array<std::array<Xz, 3>, 8> ways = {{
                    {Xz(0, 0), Xz(a.x, 0), Xz(a.x + b.x, 0)},
                    {Xz(0, 0), Xz(0, a.z), Xz(0, a.z + b.z)},
                    {Xz(0, 0), Xz(a.x, 0), Xz(0, std::max(a.z, b.z))},
                    {Xz(0, 0), Xz(0, a.z), Xz(std::max(a.x, b.x), 0)},
                    {Xz(0, 0), Xz(0, std::max(a.z, c.z)), Xz(a.x, 0)},
                    {Xz(0, 0), Xz(std::max(a.x, c.x), 0), Xz(0, a.z)},
                    {Xz(0, std::max(b.z, c.z)), Xz(0, 0), Xz(b.x, 0)},
                    {Xz(std::max(b.x, c.x), 0), Xz(0, 0), Xz(0, b.z)},
                }};
                for (const auto& way : ways) {
                    const std::array<Rect4, 3> rects = {Rect4::fromPointSize(way[0], a),
                                                        Rect4::fromPointSize(way[1], b),
                                                        Rect4::fromPointSize(way[2], c)};
                    bool fits = true;
                    // Every rectangle must lie inside the base and no pair may overlap; fits stops
                    // both loops at the first failure.
                    for (size_t i = 0; i < 3 && fits; ++i) {
                        fits = rects[i].within(base);
                        for (size_t j = i + 1; j < 3 && fits; ++j) fits = !rects[i].overlaps(rects[j]);
                    }
                    if (!fits) continue;
                    // Each member's position records its offset and the orientation of the
                    // footprint chosen for it.
                    return theEqMemo.intern({EqMember{EqMember::makePos(way[0].x, way[0].z, q.orient), m0},
                                             EqMember{EqMember::makePos(way[1].x, way[1].z, r.orient), m1},
                                             EqMember{EqMember::makePos(way[2].x, way[2].z, e.orient), m2}});
                }
            }
        }
    }
    return std::nullopt;
}

AddPlan planAdd(const B& b, uint8_t iv, uint32_t jue, uint8_t q1up) {
    if (!b.hasBase()) return {};
    const size_t n = B::slotCount(b);
    // When the requested slot is a side fallback, only the fallback plan is tried there and its
    // outcome is returned even when nothing is found.
    if (iv < n) {
        const SlotRecord view = B::slotAt(b, iv);
        if (view.qAdd == 0) return fallbackPlan(b, view, jue);
        if (view.nAbove == 0 && qPathAddAccepts(b, view, jue, q1up)) return pathPlan(view);
    }
    // Slots with something above are skipped, and only the first slot with nothing above is tested
    // before the loop breaks.
    for (size_t i = 0; i < n; ++i) {
        const SlotRecord view = B::slotAt(b, static_cast<uint8_t>(i));
        if (view.nAbove > 0) continue;
        if (qPathAddAccepts(b, view, jue, q1up)) return pathPlan(view);
        break;
    }
    for (size_t i = 0; i < n; ++i) {
        const SlotRecord view = B::slotAt(b, static_cast<uint8_t>(i));
        if (view.qAdd != 0) continue;
        AddPlan p = fallbackPlan(b, view, jue);
        if (p.found) return p;
    }
    return {};
}

bool qWouldAddMutate(const B& b, uint8_t iv, uint32_t jue, uint8_t q1up) { return planAdd(b, iv, jue, q1up).found; }

// The memo is keyed by jep alone, so every B with the same base stack shares its stored
// transitions.
bool B::addUnit(B& b, uint8_t iv, uint32_t jue, uint8_t q1up) {
    if (!b.hasBase()) return false;
    const uint32_t before = b.jep;
    if (const std::optional<int32_t> after = theBMemo.findTransition(before, iv, jue, q1up)) {
        // A stored -1, or a transition back to the same stack, reports no change and leaves b
        // untouched.
        if (*after == -1 || static_cast<uint32_t>(*after) == before) return false;
        b.jep = static_cast<uint32_t>(*after);
        b.cook();
        return true;
    }
    AddPlan plan = planAdd(b, iv, jue, q1up);
    if (!plan.found) {
        theBMemo.addTransition(before, iv, jue, q1up, -1);
        return false;
    }
    if (plan.kind == 0)
        insertAtPath(b, plan.add, makeJje(kJjeUe, jue));
    else
        b = std::move(plan.newB);
    // The transition is recorded after the plan is applied, and true is returned only when the
    // base stack id changed.
    theBMemo.addTransition(before, iv, jue, q1up, static_cast<int32_t>(b.jep));
    return b.jep != before;
}

bool B::qCanAddContinuation(const B& b, uint8_t iv, uint32_t jue) {
    // A continuation bypasses planAdd and theBMemo, and is recorded in neither.
    if (!b.hasBase() || iv >= slotCount(b)) return false;
    return qTopStackContinuation(b, slotAt(b, iv), jue);
}

bool B::addContinuation(B& b, uint8_t iv, uint32_t jue) {
    if (!qCanAddContinuation(b, iv, jue)) return false;
    return insertAtPath(b, slotAt(b, iv).add, makeJje(kJjeUe, jue));
}

B B::fromE(int32_t je, int32_t n) {
    B b = fromE(je);
    const auto jue = static_cast<uint32_t>(gDefaultJue(je));
    // Every further default unit is aimed at slot 0 and the result of addUnit is not checked; an n
    // of 1 or less gives the one-unit B.
    for (int32_t i = 1; i < n; ++i) addUnit(b, 0, jue, 0);
    return b;
}

B B::fromJues(const std::vector<uint32_t>& jues, uint8_t q1up) {
    // The first jue seeds a one-unit stack and each later one goes through addUnit on slot 0 with
    // the given q1up.
    B b(theEpMemo.internOne(makeJje(kJjeUe, vectorAt(jues, 0))));
    for (size_t i = 1; i < jues.size(); ++i) addUnit(b, 0, jues[i], q1up);
    return b;
}
