/*
 * Edits the nested stack structure of a block type B at a slot path, and builds a top Eq of two
 * member stacks. Every edit copies the interned element lists out of theEpMemo and theEqMemo,
 * changes the copy, and interns the result again, so an existing Ep or Eq is never changed in
 * place. editPath sends a one-segment path to editBaseElement and a three-segment path to
 * editMemberStack. placeEqPair searches corners and footprints through findPairPlacement, and
 * withTopEqPair appends the resulting Eq to a base stack.
 */
#include "solver/blocks/path_edits.h"

#include <vector>

#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// Insert accepts index == size, which appends. Replace and erase need an existing index. Any other
// mode, or a negative index, returns false and leaves the list unchanged.
bool applyToList(std::vector<Jje>& list, int32_t index, uint8_t mode, Jje jje) {
    if (index < 0) return false;
    const auto i = static_cast<size_t>(index);
    switch (mode) {
        case kEditInsert:
            if (i > list.size()) return false;
            list.insert(list.begin() + index, jje);
            return true;
        case kEditReplace:
            if (i >= list.size()) return false;
            list[i] = jje;
            return true;
        case kEditErase:
            if (i >= list.size()) return false;
            list.erase(list.begin() + index);
            return true;
        default: return false;
    }
}

// A member's stack as a list: its elements when it is a stack, else itself.
std::vector<Jje> memberList(Jje m) {
    // A member that is not an Ep counts as a one-element stack, so an edit at index 0 or 1 works
    // on it as well.
    if (jjeKind(m) == kJjeEp) return theEpMemo.at(jjeIndex(m)).elements;
    return {m};
}

bool isShape(const SlotPath& p, std::initializer_list<uint8_t> kinds) {
    if (p.count != kinds.size()) return false;
    size_t i = 0;
    for (uint8_t k : kinds)
        if (p.segs[i++].kind != k) return false;
    return true;
}

void setBase(B& b, const std::vector<Jje>& list) {
    // An empty list gives kNoJep instead of interning an empty Ep.
    b.jep = list.empty() ? kNoJep : theEpMemo.intern(list);
    b.cook();
}

bool editBaseElement(B& b, int32_t f, uint8_t mode, Jje jje) {
    std::vector<Jje> list = theEpMemo.at(b.jep).elements;
    if (!applyToList(list, f, mode, jje)) return false;
    setBase(b, list);
    return true;
}

// Path (i0, i1, i2) means: base element i0, which must be an Eq; member i1 of that Eq; element i2
// of that member's stack.
bool editMemberStack(B& b, const SlotPath& path, uint8_t mode, Jje jje) {
    std::vector<Jje> base = theEpMemo.at(b.jep).elements;
    const int32_t i0 = path.segs[0].index, i1 = path.segs[1].index, i2 = path.segs[2].index;
    if (i0 < 0 || static_cast<size_t>(i0) >= base.size()) return false;
    const Jje el = base[static_cast<size_t>(i0)];
    if (jjeKind(el) != kJjeEq) return false;
    std::vector<EqMember> members = theEqMemo.at(jjeIndex(el)).members;
    if (i1 < 0 || static_cast<size_t>(i1) >= members.size()) return false;
    std::vector<Jje> list = memberList(members[static_cast<size_t>(i1)].jje);
    if (!applyToList(list, i2, mode, jje)) return false;
    // After the edit, the member always holds an Ep, even when it was a single element before.
    if (!list.empty()) {
        members[static_cast<size_t>(i1)].jje = makeJje(kJjeEp, theEpMemo.intern(list));
        base[static_cast<size_t>(i0)] = makeJje(kJjeEq, theEqMemo.intern(members));
    } else {
        // Example: base [E0, Eq{m0:[u1], m1:[u2,u3]}]. Erasing at path (1,0,0) empties m0, which
        // is removed. One member is left, so the base becomes [E0, u2, u3].
        members.erase(members.begin() + i1);
        if (members.size() >= 2) {
            base[static_cast<size_t>(i0)] = makeJje(kJjeEq, theEqMemo.intern(members));
        } else {
            // One member left: the Eq dissolves into that member's stack.
            const std::vector<Jje> rest = members.empty() ? std::vector<Jje>{} : memberList(members[0].jje);
            // An Eq that had only one member loses it here and leaves nothing to splice, so the
            // edit fails.
            if (rest.empty()) return false;
            base.erase(base.begin() + i0);
            base.insert(base.begin() + i0, rest.begin(), rest.end());
        }
    }
    // The block is rebuilt from the new base Ep, replacing whatever b held before.
    b = B(theEpMemo.intern(base));
    return true;
}

struct Anchor {
    Xz at;
    int gx = 1;  // +1 grows toward +x, -1 toward -x
    int gz = 1;
};

// Example: anchor (100,50) with gx -1 and gz +1, size (30,20). Then x0 = 70 and z0 = 50, giving
// the rectangle (70,50)-(100,70).
Rect4 rectAt(const Anchor& a, Xz size) {
    const int x0 = a.gx > 0 ? a.at.x : a.at.x - size.x;
    const int z0 = a.gz > 0 ? a.at.z : a.at.z - size.z;
    return Rect4(x0, z0, x0 + size.x, z0 + size.z);
}

// Without orientation lists, fp[0] and fp[1] are tried whether or not the D allows them.
std::vector<Xz> footprintsOf(const D& d, bool useOrientationLists) {
    if (!useOrientationLists) return {d.fp[0], d.fp[1]};
    std::vector<Xz> out;
    for (const FootprintItem& item : d.fpList) out.push_back(item.extent);
    return out;
}

// The two follow-on anchors of a first rectangle: one beside it along x, one
// behind it along z (in the order the corner gives).
std::array<Xz, 2> followOns(const Rect4& r1, Corner c) {
    // In each branch, the z follow-on comes first for a +z corner and the x follow-on first for a
    // -z corner. For corner {0,3}, r1 grows toward -z from z1, so (x0,z0) is its far z edge and a
    // rectangle grown from there stands behind it.
    if (c.xSide == 0 && c.zSide == 2) return {Xz(r1.x0, r1.z1), Xz(r1.x1, r1.z0)};
    if (c.xSide == 0) return {Xz(r1.x0, r1.z0), Xz(r1.x1, r1.z1)};
    if (c.zSide == 2) return {Xz(r1.x0, r1.z0), Xz(r1.x1, r1.z1)};
    return {Xz(r1.x0, r1.z1), Xz(r1.x1, r1.z0)};
}

// The first candidate pair (A's rectangle, B's rectangle) inside the base.
std::optional<std::pair<Rect4, Rect4>> findPairPlacement(const Rect4& base, Corner corner, const D& dA, const D& dB,
                                                         bool useOrientationLists) {
    // gx and gz follow the corner codes: xSide 0 grows toward +x, and zSide 2 grows toward +z.
    const Anchor anchor{base.cornerPoint(corner), corner.xSide == 0 ? 1 : -1, corner.zSide == 2 ? 1 : -1};
    for (int pass = 0; pass < 2; ++pass) {
        const D& first = pass == 0 ? dA : dB;
        const D& second = pass == 0 ? dB : dA;
        for (Xz s1 : footprintsOf(first, useOrientationLists)) {
            const Rect4 r1 = rectAt(anchor, s1);
            for (Xz next : followOns(r1, corner)) {
                for (Xz s2 : footprintsOf(second, useOrientationLists)) {
                    const Rect4 r2 = rectAt(Anchor{next, anchor.gx, anchor.gz}, s2);
                    // The first combination in which both rectangles lie inside the base wins.
                    // Overlap between r1 and r2 is not tested; keeping them apart rests only on
                    // the follow-on anchors.
                    if (!r1.within(base) || !r2.within(base)) continue;
                    // Pass 1 places B first, so the pair is swapped back and A's rectangle always
                    // comes first.
                    return pass == 0 ? std::pair{r1, r2} : std::pair{r2, r1};
                }
            }
        }
    }
    return std::nullopt;
}

// A square footprint, where fp[0] equals fp[1], always gets turn 0.
uint8_t turnOf(const Rect4& r, const D& d) { return r.size() != d.fp[0] && r.size() == d.fp[1] ? 1 : 0; }

}  // namespace

bool B::editPath(B& b, const SlotPath& path, uint8_t mode, Jje jje) {
    // A block without a base stack has nothing to edit.
    if (!b.hasBase()) return false;
    if (isShape(path, {kSegEpElement})) return editBaseElement(b, path.segs[0].index, mode, jje);
    if (isShape(path, {kSegEpElement, kSegEqMember, kSegEpElement})) return editMemberStack(b, path, mode, jje);
    return false;
}

bool B::insertAtPath(B& b, const SlotPath& path, Jje jje) { return editPath(b, path, kEditInsert, jje); }

bool B::replacePath(B& b, const SlotPath& path, Jje jje) { return editPath(b, path, kEditReplace, jje); }

// The Jje argument is ignored on erase.
bool B::erasePath(B& b, const SlotPath& path) { return editPath(b, path, kEditErase, 0); }

bool B::qCanReplacePath(const B& b, const SlotPath& path, Jje jje) {
    if (!qJpathEditable(b, path)) return false;
    // The edit is tried on a copy, so b is left unchanged whatever the result.
    B copy = b;
    return replacePath(copy, path, jje) && qLayoutValid(copy);
}

std::optional<uint32_t> placeEqPair(uint32_t jdBase, uint32_t jepA, uint32_t jepB, Corner corner) {
    const Ep& a = theEpMemo.at(jepA);
    const Ep& b = theEpMemo.at(jepB);
    if (a.elements.empty() || b.elements.empty()) return std::nullopt;
    // The base rectangle is the orientation-0 footprint of jdBase, placed at the origin.
    const Rect4 base = Rect4::fromSize(theDMaster.get(jdBase).fp[0]);
    const D& dA = theDMaster.get(static_cast<uint32_t>(a.jdBase));
    const D& dB = theDMaster.get(static_cast<uint32_t>(b.jdBase));
    std::optional<std::pair<Rect4, Rect4>> found;
    // Once a placement is found, later calls do nothing, so the first success in the search order
    // is the one kept.
    const auto tryCorner = [&](Corner c) {
        if (!found) found = findPairPlacement(base, c, dA, dB, false);
        if (!found) found = findPairPlacement(base, c, dA, dB, true);
    };
    tryCorner(corner);
    // The caller's corner is first in the order.
    for (Corner c : theEqPairCorners) tryCorner(c);
    if (!found) return std::nullopt;
    const auto& [ra, rb] = *found;
    return theEqMemo.intern({EqMember{EqMember::makePos(ra.x0, ra.z0, turnOf(ra, dA)), makeJje(kJjeEp, jepA)},
                             EqMember{EqMember::makePos(rb.x0, rb.z0, turnOf(rb, dB)), makeJje(kJjeEp, jepB)}});
}

std::optional<B> B::withTopEqPair(uint32_t jepBase, uint32_t jepA, uint32_t jepB, Corner corner) {
    // All three stacks must be given, and the base must be non-empty so that its top jd exists.
    if (jepBase == kNoJep || jepA == kNoJep || jepB == kNoJep) return std::nullopt;
    const Ep& base = theEpMemo.at(jepBase);
    if (base.elements.empty()) return std::nullopt;
    const std::optional<uint32_t> jeq = placeEqPair(static_cast<uint32_t>(base.topJdBase()), jepA, jepB, corner);
    if (!jeq) return std::nullopt;
    std::vector<Jje> list = base.elements;
    // The pair Eq becomes the new top element above the base stack's existing elements.
    list.push_back(makeJje(kJjeEq, *jeq));
    return B(theEpMemo.intern(list));
}

Rect4 fitFootprintInRect(const Rect4& r, const D& d) {
    for (uint8_t o = 0; o < 2; ++o) {
        if (!d.orients.has(o)) continue;
        const Xz s = d.fp[o];
        // The footprint is placed at the rectangle's low corner. The rectangle's remaining size is
        // not used further.
        if (s.x <= r.dx() && s.z <= r.dz()) return Rect4::fromPointSize(r.lo(), s);
    }
    return Rect4();
}

bool B::qReplaceValid(const B& b, const SlotPath& path, uint32_t jue) {
    return qCanReplacePath(b, path, makeJje(kJjeUe, jue));
}
