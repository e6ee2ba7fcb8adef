/*
 * Derives a block type's slots from its base stack and checks its layout. A plain top gives one
 * surface from the stack's packed totals; a top Eq gives one per member top, found by memberTopsOf
 * and then re-walked from the base by alongList and into, which accumulate height and the
 * remaining weight capacity. B::cook turns these surfaces into the leading slots and then appends
 * side fallbacks for lower elements. gJjeLayoutValid recursively checks footprint cover and member
 * overlap.
 */
#include "solver/blocks/block_type.h"

#include <algorithm>

#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// wvOf clamps any folded capacity into 0 to this value, so a negative leftover becomes 0.
constexpr int64_t kOpenCap = 2147483647;

uint32_t wvOf(int64_t cap) { return static_cast<uint32_t>(std::clamp<int64_t>(cap, 0, kOpenCap)); }

uint32_t ownDd(int32_t jd) { return theDMaster.get(static_cast<uint32_t>(jd)).jdd; }

// cap folded bottom-up over elements [0, k).
int64_t foldCap(int64_t cap, const std::vector<Jje>& list, size_t k) {
    // Each element takes its weight from the capacity and caps it at its own top load. Example:
    // cap 1000 over weights 200 and 100 with top loads 500 and 600 gives min(500, 800) = 500, then
    // min(600, 400) = 400.
    for (size_t i = 0; i < k; ++i) cap = std::min<int64_t>(gJjeTopLoad(list[i]), cap - gJjeWeight(list[i]));
    return cap;
}

int32_t heightOf(const std::vector<Jje>& list, size_t k) {
    int32_t h = 0;
    for (size_t i = 0; i < k; ++i) h += gJjeHeight(list[i]);
    return h;
}

// Collects one path per column top under e, with the member x-z offsets summed. An Ep continues
// only through its last element (an empty one adds nothing); an Eq fans out into all its members.
void memberTopsOf(Jje e, SlotPath path, Xz offset, std::vector<std::pair<SlotPath, Xz>>& out) {
    switch (jjeKind(e)) {
        case kJjeUe:
        case kJjeE8:
            if (path.back().kind != kSegEpElement && !path.push(kSegEpElement, 0)) return;
            out.emplace_back(path, offset);
            return;
        case kJjeEp: {
            const Ep& ep = theEpMemo.at(jjeIndex(e));
            if (ep.elements.empty()) return;
            if (!path.push(kSegEpElement, static_cast<int32_t>(ep.elements.size() - 1))) return;
            memberTopsOf(ep.elements.back(), path, offset, out);
            return;
        }
        default: {
            const Eq& eq = theEqMemo.at(jjeIndex(e));
            for (size_t j = 0; j < eq.members.size(); ++j) {
                SlotPath p = path;
                if (!p.push(kSegEqMember, static_cast<int32_t>(j))) continue;
                const EqMember& m = eq.members[j];
                memberTopsOf(m.jje, p, Xz(offset.x + m.x(), offset.z + m.z()), out);
            }
        }
    }
}

struct Walk {
    const SlotPath& add;
    Xz anchor;
};

std::optional<SupportSurface> alongList(const Walk& w, const std::vector<Jje>& list, int depth, int32_t y, int64_t cap);

// Descends into element e at `depth` of the add path.
std::optional<SupportSurface> into(const Walk& w, Jje e, int depth, int32_t y, int64_t cap) {
    // Segment depth is read for e: an Ep passes it to alongList as an element index, and an Eq
    // takes it as a member index.
    if (depth >= w.add.count) return std::nullopt;
    switch (jjeKind(e)) {
        case kJjeEp: return alongList(w, theEpMemo.at(jjeIndex(e)).elements, depth, y, cap);
        case kJjeEq: {
            const SlotSeg& seg = w.add.segs[depth];
            const Eq& eq = theEqMemo.at(jjeIndex(e));
            if (seg.kind != kSegEqMember || seg.index < 0 || static_cast<size_t>(seg.index) >= eq.members.size())
                return std::nullopt;
            for (size_t j = 0; j < eq.members.size(); ++j)
                if (j != static_cast<size_t>(seg.index)) cap -= gJjeWeight(eq.members[j].jje);
            return into(w, eq.members[static_cast<size_t>(seg.index)].jje, depth + 1, y, cap);
        }
        default:
            if (w.add.segs[depth].kind != kSegEpElement) return std::nullopt;
            // A unit layer acts as a one-element list, so (2, 0) enters it and (2, 1) names its
            // top.
            return alongList(w, {e}, depth, y, cap);
    }
}

std::optional<SupportSurface> alongList(const Walk& w, const std::vector<Jje>& list, int depth, int32_t y, int64_t cap) {
    if (depth >= w.add.count) return std::nullopt;
    const SlotSeg& seg = w.add.segs[depth];
    const size_t m = list.size();
    if (seg.kind != kSegEpElement || seg.index < 0 || static_cast<size_t>(seg.index) > m) return std::nullopt;
    const auto c = static_cast<size_t>(seg.index);
    if (c == m) {
        if (m == 0) return std::nullopt;
        SupportSurface s;
        // An index equal to the list size names the top of the whole list: the last element's top
        // D with nothing on it yet, and upon steps back to that element.
        s.jdd = ownDd(gJjeJdTop(list.back()));
        s.jd = theDDMaster.get(static_cast<int32_t>(s.jdd)).outer;
        s.y = static_cast<int16_t>(y + heightOf(list, m));
        s.wv = wvOf(foldCap(cap, list, m));
        s.upon = w.add.withBackIdxPlus(-1);
        s.anchor = w.anchor;
        return s;
    }
    // Otherwise the walk enters element c, lifted by the heights below it and with the capacity
    // folded over them.
    return into(w, list[c], depth + 1, y + heightOf(list, c), foldCap(cap, list, c));
}

SupportSurface wholeTop(const Ep& ep, const SlotPath& upon, int32_t jdd, Xz anchor) {
    SupportSurface s;
    s.upon = upon;
    s.jdd = static_cast<uint32_t>(jdd);
    s.jd = theDDMaster.get(jdd).outer;
    s.y = gHeightOfPacked(ep.word);
    s.wv = wvOf(gTopLoadOfPacked(ep.word));
    s.anchor = anchor;
    return s;
}

}  // namespace

std::vector<std::pair<SlotPath, Xz>> Eq::memberTops(const Eq& eq, const SlotPath& path) {
    std::vector<std::pair<SlotPath, Xz>> out;
    for (size_t i = 0; i < eq.members.size(); ++i) {
        SlotPath p = path;
        if (!p.push(kSegEqMember, static_cast<int32_t>(i))) continue;
        memberTopsOf(eq.members[i].jje, p, Xz(eq.members[i].x(), eq.members[i].z()), out);
    }
    return out;
}

// For a top Eq, each member's top path is raised by one and re-walked from the base with open
// capacity, so y and wv account for every element beneath and for the sibling members. A walk that
// fails adds no surface. When the Eq is the only element, every member gets the stack's own
// totals.
std::pair<std::vector<SupportSurface>, bool> Ep::topSurfaces(const Ep& ep) {
    std::vector<SupportSurface> out;
    const size_t n = ep.elements.size();
    if (n == 0) return {out, false};
    const Jje t = ep.elements.back();
    const SlotPath basePath = SlotPath::of(kSegEpElement, static_cast<int32_t>(n - 1));
    if (jjeKind(t) != kJjeEq) {
        out.push_back(wholeTop(ep, basePath, ep.topDd(), Xz()));
        return {out, false};
    }
    for (const auto& [path, offset] : Eq::memberTops(theEqMemo.at(jjeIndex(t)), basePath)) {
        if (n == 1) {
            out.push_back(wholeTop(ep, path, ep.topDd(), offset));
            continue;
        }
        const SlotPath add = path.withBackIdxPlus(1);
        if (auto s = alongList(Walk{add, offset}, ep.elements, 0, 0, kOpenCap)) out.push_back(*s);
    }
    return {out, true};
}

bool B::cookTopSlots(std::vector<Slot>& slots, const Ep& ep) {
    const auto [surfaces, topIsEq] = Ep::topSurfaces(ep);
    for (const SupportSurface& s : surfaces) slots.push_back(Slot{s.upon, s.jdd, s.y, s.wv});
    return !surfaces.empty() && topIsEq;
}

B::B(uint32_t jep_) : jep(jep_) { cook(); }

B B::fromE(int32_t je) {
    const auto jue = static_cast<uint32_t>(gDefaultJue(je));
    return B(theEpMemo.internOne(makeJje(kJjeUe, jue)));
}

bool B::qShallow() const {
    if (!hasBase()) return true;
    const Ep& ep = theEpMemo.at(jep);
    return std::none_of(ep.elements.begin(), ep.elements.end(), [](Jje e) { return gJjeDepth(e) > 2; });
}

void B::cook() {
    slots.clear();
    if (!hasBase()) {
        jdBase = 0;
        baseHeight = 0;
        return;
    }
    const Ep& ep = theEpMemo.at(jep);
    baseHeight = gHeightOfPacked(ep.word);
    jdBase = static_cast<uint32_t>(ep.jdBase);
    if (!qShallow()) return;
    const size_t n = ep.elements.size();
    if (n == 0) return;
    const bool d = cookTopSlots(slots, ep);
    // Side fallbacks need an element above, so a one-element stack gets top slots only.
    if (n < 2) return;
    size_t e = n - 1;
    const Jje top = ep.elements.back();
    // After top slots on an Eq of more than two members, the element right under that Eq gets no
    // side fallback.
    if (d && jjeKind(top) == kJjeEq && theEqMemo.at(jjeIndex(top)).members.size() > 2) e = n - 2;
    for (size_t i = 0; i < e; ++i) {
        const Jje el = ep.elements[i];
        if (jjeKind(el) == kJjeEq) continue;
        const Jje above = ep.elements[i + 1];
        std::vector<uint32_t> standing;
        // standing lists what already stands on element i: the element above, or each member of an
        // Eq of one or two members above it.
        if (jjeKind(above) != kJjeEq) {
            standing.push_back(static_cast<uint32_t>(gJjeJdBase(above)));
        } else {
            const Eq& eq = theEqMemo.at(jjeIndex(above));
            if (eq.members.empty() || eq.members.size() > 2) continue;
            for (const EqMember& m : eq.members) standing.push_back(static_cast<uint32_t>(gJjeJdBase(m.jje)));
        }
        const auto lower = static_cast<uint32_t>(gJjeJdTop(el));
        if (!theDDMaster.qPairRoomForMore(lower, standing)) continue;
        const int32_t jdd = theDDMaster.intern(lower, standing);
        const Ep part(std::vector<Jje>(ep.elements.begin(), ep.elements.begin() + static_cast<ptrdiff_t>(i + 1)));
        // The allowance is what the prefix up to i can carry minus what already lies above it,
        // floored at 0. Example: total weight 5000, prefix weight 3000 and prefix top load 2500
        // give 2500 - 2000 = 500.
        const int64_t onTop = int64_t{gWeightOfPacked(ep.word)} - gWeightOfPacked(part.word);
        const int64_t wv = int64_t{gTopLoadOfPacked(part.word)} - onTop;
        slots.push_back(Slot{SlotPath::of(kSegEpElement, static_cast<int32_t>(i)), static_cast<uint32_t>(jdd),
                             ep.heightUpTo(i), wv > 0 ? static_cast<uint32_t>(wv) : 0u});
    }
}

// In an Ep, each element is checked on the base footprint of the element before it, starting from
// support. An Eq fails if its member rectangles overlap or its base is uncovered, and each member
// is checked on its own base footprint.
bool gJjeLayoutValid(Jje e, std::optional<uint32_t> support) {
    const auto covers = [](uint32_t outer, int32_t inner) {
        return theDMaster.get(outer).qCovers(theDMaster.get(static_cast<uint32_t>(inner)));
    };
    switch (jjeKind(e)) {
        case kJjeUe:
        case kJjeE8: return !support || covers(*support, gJjeJdBase(e));
        case kJjeEp:
            for (Jje x : theEpMemo.at(jjeIndex(e)).elements) {
                if (!gJjeLayoutValid(x, support)) return false;
                support = static_cast<uint32_t>(gJjeJdBase(x));
            }
            return true;
        default: {
            const Eq& eq = theEqMemo.at(jjeIndex(e));
            if (Rect4::anyOverlap(eq.memberRects())) return false;
            if (support && !covers(*support, eq.jdBase)) return false;
            return std::all_of(eq.members.begin(), eq.members.end(), [](const EqMember& m) {
                return gJjeLayoutValid(m.jje, static_cast<uint32_t>(gJjeJdBase(m.jje)));
            });
        }
    }
}

bool qLayoutValid(const B& b) {
    if (!b.hasBase()) return true;
    // The base stack is checked from the floor, so its first element gets no cover test.
    return b.qShallow() && gJjeLayoutValid(makeJje(kJjeEp, b.jep), std::nullopt);
}
