/*
 * Turns stack elements into placed boxes. place dispatches on kind: a Ue or E8 gets a box type
 * interned in theTMaster and is placed on the base, while an Ep or Eq uses its own placement. An
 * Ep places its elements in order, each on the support formed by the highest boxes of the one
 * before; an Eq places each member in its own rectangle offset from the base's low corner, turning
 * the layout when asked. collectUnitGravity walks an element in the same order place emits its
 * boxes, so the two traversals must stay in step.
 */
#include "solver/stacks/element_place.h"

#include "solver/recipes/box_type.h"
#include "solver/recipes/unit_placement.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

const T& unitType(Jje e) {
    const U& u = theUeMaster.get(jjeIndex(e)).u;
    return theTMaster.at(theTMaster.internForUnit(static_cast<uint32_t>(u.jd), u.word));
}

// The box type takes the unit's own footprint dimensions and word, but the turn set of the grid's
// footprint.
const T& gridType(const E8& g) {
    const U& unit = theUeMaster.get(g.jue()).u;
    const D& ud = theDMaster.get(static_cast<uint32_t>(unit.jd));
    const OrientSet set = theDMaster.get(static_cast<uint32_t>(g.u.jd)).orients;
    return theTMaster.at(theTMaster.internWithTopLoad(ud.l, ud.w, gHeightOfPacked(unit.word),
                                                      gWeightOfPacked(unit.word), gTopLoadOfPacked(unit.word), set));
}

std::vector<TBox> place(Jje e, const RectTag& base, Corner corner, const uint8_t* o) {
    switch (jjeKind(e)) {
        case kJjeUe: {
            const T& t = unitType(e);
            return {o ? placeSingleBoxOriented(base, t, corner, *o) : placeSingleBox(base, t, corner)};
        }
        case kJjeE8: {
            const E8& g = theE8Memo.at(jjeIndex(e));
            const T& t = gridType(g);
            return {o ? placeGridOriented(g.nlwh, base, t, corner, *o) : placeGrid(g.nlwh, base, t, corner)};
        }
        case kJjeEp: {
            const Ep& s = theEpMemo.at(jjeIndex(e));
            return o ? s.placeOriented(base, corner, *o) : s.placeUnits(base, corner);
        }
        default: {
            const Eq& q = theEqMemo.at(jjeIndex(e));
            return o ? q.place(base, corner, *o) : q.placeUnits(base, corner);
        }
    }
}

std::vector<TBox> placeStack(const std::vector<Jje>& elements, const RectTag& base, Corner corner, const uint8_t* o) {
    std::vector<TBox> out;
    RectTag support = base;
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::vector<TBox> boxes = place(elements[i], support, corner, i == 0 ? o : nullptr);
        out.insert(out.end(), boxes.begin(), boxes.end());
        // When an element yields no boxes, the next one stands on the same support.
        if (const auto top = Ep::topSupport(boxes)) support = *top;
    }
    return out;
}

CountXzy unitRecord(const Cuboid& box, uint32_t jue) {
    const Ue& u = theUeMaster.get(jue);
    const Ey& ey = u.ey();
    return stackCentre(box, gWeightOfPacked(u.u.word), ey.baseWeight, ey.baseHeight);
}

}  // namespace

std::vector<TBox> gJjePlace(Jje e, const RectTag& base, Corner corner) { return place(e, base, corner, nullptr); }

std::vector<TBox> gJjePlaceOriented(Jje e, const RectTag& base, Corner corner, uint8_t o) {
    return place(e, base, corner, &o);
}

std::vector<TBox> Ep::placeUnits(const RectTag& base, Corner corner) const {
    return placeStack(elements, base, corner, nullptr);
}

std::vector<TBox> Ep::placeOriented(const RectTag& base, Corner corner, uint8_t o) const {
    return placeStack(elements, base, corner, &o);
}

std::optional<RectTag> Ep::topSupport(const std::vector<TBox>& boxes) {
    if (boxes.empty()) return std::nullopt;
    int16_t top = boxes[0].box.y1;
    // Only boxes reaching the highest top form the support: with tops 1200, 1200 and 1000, the
    // 1000 box is left out even if it is wider.
    for (const TBox& b : boxes) top = std::max(top, b.box.y1);
    std::vector<Rect4> rects;
    for (const TBox& b : boxes)
        if (b.box.y1 == top) rects.push_back(b.box.footprint());
    // The support is the bounding rectangle of those footprints, even where they leave gaps,
    // tagged with their top height.
    return RectTag(Rect4::bounds(rects), top);
}

std::vector<TBox> Eq::placeUnits(const RectTag& base, Corner corner) const {
    const Rect4 env = envelope();
    // Turns the layout when the envelope is longer than the base in x or in z.
    const uint8_t turn = env.dx() > base.rect.dx() || env.dz() > base.rect.dz() ? 1 : 0;
    return place(base, corner, turn);
}

std::vector<TBox> Eq::place(const RectTag& base, Corner corner, uint8_t turn) const {
    // Works on a copy so the stored members keep their layout.
    std::vector<EqMember> list = members;
    if (turn == 1) {
        const int16_t b = envelope().dz();
        for (EqMember& m : list) {
            const int16_t sz = m.rect().dz();
            // The turn maps z to x from the far side and x to z, and flips each member's turn bit:
            // envelope depth 1200, z 0 and depth 800 give x 400.
            m.pos = EqMember::makePos(b - m.z() - sz, m.x(), static_cast<uint8_t>(m.turn() ^ 1));
        }
    }
    std::vector<TBox> out;
    for (const EqMember& m : list) {
        // Member rectangles are relative, so each is shifted to the base's low corner and keeps
        // the base's height tag.
        const Rect4 r = m.rect().shifted(base.rect.lo());
        const std::vector<TBox> boxes = gJjePlaceOriented(m.jje, RectTag(r, base.tag), corner, m.turn());
        out.insert(out.end(), boxes.begin(), boxes.end());
    }
    return out;
}

void collectUnitGravity(Jje e, const std::vector<TBox>& blocks, size_t& cursor, std::vector<CountXzy>& out) {
    switch (jjeKind(e)) {
        case kJjeUe:
            // Once the blocks run out, nothing is appended and the cursor stays where it is.
            if (cursor < blocks.size()) out.push_back(unitRecord(blocks[cursor++].box, jjeIndex(e)));
            return;
        case kJjeE8: {
            if (cursor >= blocks.size()) return;
            const TBox& block = blocks[cursor++];
            const uint32_t jue = theE8Memo.at(jjeIndex(e)).jue();
            // An E8 owns a single grid block; boxAt yields each of its unitCount boxes, and each
            // is recorded as one unit of the grid's jue.
            for (int64_t i = 0; i < block.unitCount(); ++i)
                out.push_back(unitRecord(TBox::boxAt(block, static_cast<int32_t>(i)), jue));
            return;
        }
        case kJjeEp:
            for (Jje x : theEpMemo.at(jjeIndex(e)).elements) collectUnitGravity(x, blocks, cursor, out);
            return;
        default:
            for (const EqMember& m : theEqMemo.at(jjeIndex(e)).members) collectUnitGravity(m.jje, blocks, cursor, out);
    }
}
