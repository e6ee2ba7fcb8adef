// A live mixed block of a load read as a fork, and one fork evaluated (and
// realised) alone.
#include <set>

#include "load/ctr_load.h"
#include "orders/transitions/transition_fork.h"
#include "solver/blocks/b_memo.h"

bool TransitionForkCand::fromMixedBa(const Ba& ba, TransitionForkCand& out) {
    const std::vector<Ua>& uas = ba.layout.uas;
    // Two or three units, unit i on the path {element, i}, each in a section.
    if (uas.size() != 2 && uas.size() != 3) return false;
    if (ba.layout.places.size() != uas.size()) return false;
    for (size_t i = 0; i < uas.size(); ++i) {
        const SlotPath& p = ba.layout.places[i].jpath;
        if (!p.qValid() || !(p == SlotPath::of(2, static_cast<int32_t>(i))) || uas[i].iSection < 0) return false;
    }
    // A whole base and a whole topper in neighbouring sections: the direction and the border.
    if (!uas[0].qWhole() || !uas[1].qWhole()) return false;
    TransitionForkCand c;
    c.jeBase = static_cast<int32_t>(uas[0].je());
    c.jeTopper = static_cast<int32_t>(uas[1].je());
    const int32_t a = uas[0].iSection, b = uas[1].iSection;
    if (b == a + 1) {
        c.direction = kHouYaQian;
        c.border = a;
    } else if (a == b + 1) {
        c.direction = kQianYaHou;
        c.border = b;
    } else {
        return false;
    }
    // A third unit is a top on a HouYaQian base, in the topper's section.
    if (uas.size() == 3) {
        if (c.direction != kHouYaQian || uas[2].iSection != b) return false;
        c.jeTop = static_cast<int32_t>(uas[2].je());
        c.topKind = uas[2].qWhole() ? 1 : 2;
    }
    // The stack those units build is the block's own.
    TransitionStack stack;
    if (!buildStack(c, stack)) return false;
    if (stack.jb != static_cast<int32_t>(ba.jb) || stack.jb != static_cast<int32_t>(ba.layout.jb)) return false;
    for (size_t i = 0; i < uas.size(); ++i)
        if (stack.members[i] != uas[i].jue) return false;
    out = c;
    return true;
}

MixedBaTransition findMixedBaTransition(const CtrLoad& load) {
    MixedBaTransition result;
    bool seen = false;
    for (const auto& [iib, ba] : load.baMap) {
        std::set<int32_t> sections;
        for (const Ua& ua : ba.layout.uas)
            if (ua.iSection != -1) sections.insert(ua.iSection);
        if (sections.size() < 2) continue;
        if (seen) return MixedBaTransition{};
        seen = true;
        TransitionForkCand c;
        if (!TransitionForkCand::fromMixedBa(ba, c)) return MixedBaTransition{};
        result.cand = c;
        result.found = true;
    }
    return result;
}

bool TransitionFork::evaluateOne(CtrLoad& load, const SectionLists& requests, const TransitionForkCand& cand,
                                 bool realise) {
    const SectionLists eLists = jeLists(requests);
    const TransitionForkEval ev = evaluate(load.ctr, eLists, cand, FloorScore{30000, 0, 0}, 0);
    if (ev.reason != 0) return false;
    if (!realise) return true;
    std::string reason;
    return realize(load, requests, ev, reason);
}
