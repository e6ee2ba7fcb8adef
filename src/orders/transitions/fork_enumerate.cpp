// Candidates of the borders: the two-level enumeration under its caps, the
// three-level enumeration of one border, the holding test, the stack of a
// candidate and the fork lists with the placeholder section.
#include <algorithm>

#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "orders/transitions/transition_fork.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"
#include "solver/stacks/unit_word.h"

namespace {

// A negative id, or one missing from the list, counts as 0 units.
int32_t countIn(const JnMap& list, int32_t je) {
    if (je < 0) return 0;
    const auto it = list.find(static_cast<uint32_t>(je));
    return it == list.end() ? 0 : it->second;
}

// A negative id is ignored; an id not in the list is inserted with -1.
void takeOne(JnMap& list, int32_t je) {
    if (je < 0) return;
    list[static_cast<uint32_t>(je)] -= 1;
}

// The second count of a D's unit grid lying in floor orientation o.
int32_t secondCountIn(const D& d, uint8_t o) { return o == 0 ? static_cast<int32_t>(d.nW()) : static_cast<int32_t>(d.nL()); }

// The floor orientations (0, 1) the D allows.
bool allows(const D& d, uint8_t o) { return o < 2 && d.orients.has(o); }

// Some allowed orientation of the member's D lies inside the base D's
// footprint in o (both sides at least as large) with the same second count.
bool supports(const D& base, uint8_t o, const D& member) {
    const Xz b = base.fp[o];
    for (uint8_t e = 0; e < 2; ++e) {
        if (!allows(member, e)) continue;
        const Xz m = member.fp[e];
        // The member's orientation e is tried independently of o, so a member turned against the
        // base still counts when it fits.
        if (m.x <= b.x && m.z <= b.z && secondCountIn(member, e) == secondCountIn(base, o)) return true;
    }
    return false;
}

// The B's base element lists exactly the members, in order.
bool baseListsMembers(const B& b, const std::vector<uint32_t>& members) {
    if (!b.hasBase()) return false;
    const Ep& ep = B::baseEp(b);
    if (ep.elements.size() != members.size()) return false;
    for (size_t i = 0; i < members.size(); ++i)
        if (jjeKind(ep.elements[i]) != kJjeUe || jjeIndex(ep.elements[i]) != members[i]) return false;
    return true;
}

}  // namespace

bool TransitionForkCand::qSectionsHold(const SectionLists& eLists, const TransitionForkCand& c) {
    // The border needs a section after it, and the candidate's base section must hold one base
    // unit.
    if (c.border < 0 || static_cast<size_t>(c.border) + 1 >= eLists.size()) return false;
    if (countIn(eLists[static_cast<size_t>(c.baseSection())], c.jeBase) < 1) return false;
    const JnMap& top = eLists[static_cast<size_t>(c.topperSection())];
    if (!c.hasTop()) return countIn(top, c.jeTopper) >= 1;
    // Topper and top of the same id need two units in the topper section, e.g. {7: 1} fails for 7
    // on 7. A half top still needs one whole unit listed.
    if (c.jeTopper == c.jeTop) return countIn(top, c.jeTopper) >= 2;
    return countIn(top, c.jeTopper) >= 1 && countIn(top, c.jeTop) >= 1;
}

bool TransitionForkCand::buildStack(const TransitionForkCand& c, TransitionStack& out) {
    // out is reset first, so a false return leaves an empty stack.
    out = TransitionStack{};
    const int32_t nE = theEMaster.count();
    if (c.jeBase < 0 || c.jeBase >= nE || c.jeTopper < 0 || c.jeTopper >= nE) return false;
    const E& eBase = theEMaster.at(c.jeBase);
    const E& eTopper = theEMaster.at(c.jeTopper);
    if (eBase.jueDefault < 0 || eTopper.jueDefault < 0) return false;
    // Members bottom up: base, topper, then the top if any, each being the E's default unit masked
    // to its index.
    std::vector<uint32_t> members = {static_cast<uint32_t>(eBase.jueDefault) & kJjeIndexMask,
                                     static_cast<uint32_t>(eTopper.jueDefault) & kJjeIndexMask};
    // Weight and cover checks apply to three-level stacks only; for two-level forks evaluate
    // checks cover and weight before calling here.
    if (c.hasTop()) {
        if (c.jeTop < 0 || c.jeTop >= nE) return false;
        const E& eTop = theEMaster.at(c.jeTop);
        int32_t jueTop = eTop.jueDefault;
        if (c.isHalfTop()) {
            const std::optional<int32_t> half = EMaster::halfUnitJue(eTop);
            if (!half || *half < 0) return false;
            jueTop = *half;
        }
        if (jueTop < 0) return false;
        members.push_back(static_cast<uint32_t>(jueTop) & kJjeIndexMask);

        // Weight rule and covering, walked from the bottom.
        int64_t above = 0;
        // above starts at the total weight, and each member drops its own weight before its top
        // load is compared with what remains above. Weights 10, 6, 4: the base must carry 10 and
        // the topper 4; the top is not checked.
        for (uint32_t m : members) above += gWeightOfPacked(theUeMaster.at(m).u.word);
        for (size_t i = 0; i + 1 < members.size(); ++i) {
            const U& u = theUeMaster.at(members[i]).u;
            above -= gWeightOfPacked(u.word);
            if (gTopLoadOfPacked(u.word) < above) return false;
            const U& next = theUeMaster.at(members[i + 1]).u;
            if (!theDMaster.get(static_cast<uint32_t>(u.jd)).qCovers(theDMaster.get(static_cast<uint32_t>(next.jd))))
                return false;
        }
    }
    out.members = members;
    out.memberWords = jjeListOfUe(members);

    const B b(theEpMemo.intern(out.memberWords));
    if (!baseListsMembers(b, members)) return false;
    const D& dBase = B::dBase(b);
    // Orientations start from those the interned stack's base D allows.
    OrientSet set;
    for (uint8_t o = 0; o < 2; ++o)
        if (allows(dBase, o)) set.add(o);
    if (c.hasTop()) {
        if (!qLayoutValid(b) || !B::baseEp(b).topChecks().empty()) return false;
        // The base unit's own D, not the stack's base D, must allow each orientation and support
        // every upper member in it. An orientation failing for any member is dropped, and with
        // none left the stack is rejected.
        const D& dBaseUnit = theDMaster.get(static_cast<uint32_t>(theUeMaster.at(members[0]).u.jd));
        for (size_t i = 1; i < members.size(); ++i) {
            const D& dm = theDMaster.get(static_cast<uint32_t>(theUeMaster.at(members[i]).u.jd));
            for (uint8_t o = 0; o < 2; ++o)
                if (set.has(o) && !(allows(dBaseUnit, o) && supports(dBaseUnit, o, dm))) set.remove(o);
        }
        if (set.bits == 0) return false;
    }
    out.orientSet = set;
    const uint32_t jb = theBMemo.intern(b);
    if (static_cast<int32_t>(jb) == -1) return false;
    out.jb = static_cast<int32_t>(jb);
    return true;
}

SectionLists TransitionFork::forkLists(const SectionLists& eLists, const TransitionForkCand& c) {
    // Works on a copy. Section indices are not checked here, so the candidate must already have
    // passed qSectionsHold.
    SectionLists out = eLists;
    takeOne(out[static_cast<size_t>(c.baseSection())], c.jeBase);
    JnMap& top = out[static_cast<size_t>(c.topperSection())];
    takeOne(top, c.jeTopper);
    // A half top takes no unit from the list.
    if (c.hasTop() && !c.isHalfTop()) takeOne(top, c.jeTop);
    JnMap placeholder;
    placeholder[static_cast<uint32_t>(c.jeBase)] = 1;
    // The placeholder, one base unit, goes right after the border and shifts later sections up
    // one: with border 0, old section 1 becomes 2.
    out.insert(out.begin() + c.border + 1, placeholder);
    return out;
}

TransitionForkList TransitionFork::enumerate(const SectionLists& eLists, int32_t perBase, int32_t overall,
                                             int32_t direction) {
    TransitionForkList out;
    int32_t emitted = 0;
    for (size_t b = 0; b + 1 < eLists.size(); ++b) {
        // kQianYaHou swaps the roles: bases come from the section after the border, toppers from
        // the one before it.
        const bool reverse = direction == TransitionForkCand::kQianYaHou;
        const std::vector<int32_t> bases = baseCandidates(eLists[b + (reverse ? 1 : 0)]);
        const std::vector<int32_t> toppers = topperCandidates(eLists[b + (reverse ? 0 : 1)]);
        TransitionBorderStats st;
        st.border = static_cast<int32_t>(b);
        st.nBase = static_cast<int32_t>(bases.size());
        st.nTopper = static_cast<int32_t>(toppers.size());
        // Each base pairs only with the first perBaseToppers toppers; a negative perBase means
        // none.
        const int32_t perBaseToppers = std::min(st.nTopper, std::max(perBase, 0));
        st.nPairs = st.nBase * st.nTopper;
        st.nCapped = st.nBase * perBaseToppers;
        // 3 bases, 5 toppers and perBase 2 give 15 pairs and 6 capped, so capHit is set.
        if (st.nCapped < st.nPairs) out.capHit = true;
        for (int32_t base : bases)
            for (int32_t t = 0; t < perBaseToppers; ++t) {
                // Once overall is reached the loops keep running without emitting, so every border
                // still gets its stats, with nEnumerated 0 past the cap.
                if (emitted >= overall) continue;
                // Candidates are not tested here; only border, base, topper and direction are set.
                TransitionForkCand c;
                c.border = st.border;
                c.jeBase = base;
                c.jeTopper = toppers[static_cast<size_t>(t)];
                c.direction = direction;
                out.cands.push_back(c);
                ++emitted;
                ++st.nEnumerated;
            }
        if (st.nEnumerated < st.nCapped) out.capHit = true;
        out.borders.push_back(st);
    }
    return out;
}

TransitionForkList TransitionFork::enumerateThreeLevel(const Ctr& c, const SectionLists& eLists, int32_t border,
                                                       int32_t cap) {
    TransitionForkList out;
    // A border without a following section gives an empty list.
    if (border < 0 || static_cast<size_t>(border) + 1 >= eLists.size()) return out;
    const std::vector<int32_t> bases = baseCandidates(eLists[static_cast<size_t>(border)]);
    const std::vector<int32_t> toppers = topperCandidates(eLists[static_cast<size_t>(border) + 1]);
    const int16_t usableHeight = c.spec().ly;
    // Every ordered topper and top pair, the same id twice included, is tried with each of the two
    // kinds, under kHouYaQian only.
    for (int32_t base : bases)
        for (int32_t topper : toppers)
            for (int32_t top : toppers)
                for (uint8_t kind : {uint8_t{1}, uint8_t{2}}) {
                    TransitionForkCand cand{border, base, topper, TransitionForkCand::kHouYaQian, top, kind};
                    if (!TransitionForkCand::qSectionsHold(eLists, cand)) continue;
                    TransitionStack stack;
                    if (!TransitionForkCand::buildStack(cand, stack)) continue;
                    // The stack's base height must fit within the container spec's ly.
                    if (theBMemo.at(static_cast<uint32_t>(stack.jb)).baseHeight > usableHeight) continue;
                    // viable counts the candidate that hits the cap before the return, so after
                    // capHit viable is cap + 1, not the full count; cap 0 gives no candidates and
                    // viable 1.
                    ++out.viable;
                    if (static_cast<int32_t>(out.cands.size()) >= cap) {
                        out.capHit = true;
                        return out;
                    }
                    out.cands.push_back(cand);
                }
    return out;
}
