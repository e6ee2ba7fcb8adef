/*
 * Builds the views of a B's cooked slots and answers small read-only queries about its base stack,
 * reading DD entries from theDDMaster and the base stack from theEpMemo by b.jep. topSlotView
 * gives each slot its upon path and, for a top slot, an add path; slotView maps add index 0 or 1
 * onto a caller's base jpath and 2 + i onto slot i; slotAt adds the slot's jdd, y, wv and inner
 * count. Most base queries return an empty or zero value when the B has no base.
 */
#include "solver/blocks/slot_views.h"

#include "core/std_errors.h"
#include "masters/dd_master.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/element_place.h"
#include "solver/stacks/ep_memo.h"

const Slot& B::slot(const B& b, uint8_t i) { return vectorAt(b.slots, i); }

// An add path is set only when the slot's DD entry lists no inner Ds, the upon path has a segment
// and its last index plus one stays non-negative; otherwise qAdd stays 0 and the view carries no
// add path.
SlotView B::topSlotView(const B& b, uint8_t i) {
    const Slot& s = slot(b, i);
    SlotView v;
    v.upon = s.upon;
    v.iv = i;
    if (theDDMaster.get(static_cast<int32_t>(s.jdd)).inner.empty() && s.upon.count > 0 &&
        s.upon.back().index + 1 >= 0) {
        v.add = s.upon.withBackIdxPlus(1);
        v.qAdd = 1;
    }
    return v;
}

// An out-of-range request returns a default view with valid 0: on a B with 3 slots, index 5 gives
// 5 - 2 = 3, which is not below 3.
SlotView B::slotView(const B& b, uint8_t index, const std::optional<SlotPath>& baseJpath) {
    SlotView v;
    if (index >= 2) {
        // The slot count is read as a byte.
        if (static_cast<uint8_t>(index - 2) >= static_cast<uint8_t>(b.slots.size())) return v;
        v = topSlotView(b, static_cast<uint8_t>(index - 2));
        v.valid = 1;
        return v;
    }
    if (!baseJpath || baseJpath->count == 0) return v;
    v.upon = *baseJpath;
    v.iv = kJpathView;
    v.qAdd = 1;
    // View 1 adds at the element's own path, and view 0 adds one index past it; a negative index
    // plus one voids the whole view.
    if (index == 1) {
        v.add = *baseJpath;
    } else {
        if (baseJpath->back().index + 1 < 0) return SlotView{};
        v.add = baseJpath->withBackIdxPlus(1);
    }
    v.valid = 1;
    return v;
}

int32_t gnv(const B& b) { return static_cast<int32_t>(b.slots.size()) + 2; }

// nAbove is the DD entry's inner count, so a slot with an add path always reports 0 here.
SlotRecord B::slotAt(const B& b, uint8_t i) {
    const SlotView v = topSlotView(b, i);
    const Slot& s = slot(b, i);
    return SlotRecord{i, v.upon, v.add, v.qAdd, s.jdd, s.y, s.wv,
                      static_cast<uint32_t>(theDDMaster.get(static_cast<int32_t>(s.jdd)).inner.size())};
}

size_t B::slotCount(const B& b) { return b.slots.size(); }

uint32_t B::firstSlotWv(const B& b) { return slot(b, 0).wv; }

// True once any slot's DD entry lists inner Ds; such a slot never gets an add path from
// topSlotView.
bool B::qHasSideFallback(const B& b) {
    for (const Slot& s : b.slots)
        if (!theDDMaster.get(static_cast<int32_t>(s.jdd)).inner.empty()) return true;
    return false;
}

std::vector<SupportSurface> B::supportSurfaces(const B& b) {
    // Only a based and shallow B has support surfaces; the second member of topSurfaces' pair is
    // dropped.
    if (!b.hasBase() || !b.qShallow()) return {};
    return Ep::topSurfaces(theEpMemo.at(b.jep)).first;
}

const Ep& B::baseEp(const B& b) { return theEpMemo.at(b.jep); }

const D& B::dBase(const B& b) { return theDMaster.get(b.jdBase); }

int32_t B::baseUnitCount(const B& b) { return b.hasBase() ? baseEp(b).unitCount() : 0; }

int32_t B::baseWeight(const B& b) { return b.hasBase() ? gWeightOfPacked(baseEp(b).word) : 0; }

Gywt B::gywt(const B& b) {
    if (!b.hasBase()) return Gywt{};
    return gStacksGywt({baseEp(b).elements}, 0);
}

JnMap B::enul(const B& b) {
    if (!b.hasBase()) return JnMap{};
    return gJjeEnul(makeJje(kJjeEp, b.jep));
}

bool B::qTopEq(const B& b) {
    return b.hasBase() && !baseEp(b).elements.empty() && jjeKind(baseEp(b).elements.back()) == kJjeEq;
}

bool B::qUniformBase(const B& b) { return b.hasBase() && baseEp(b).qUniformBase(); }

std::vector<BoxOption> B::boxOptions(const B& b) {
    std::vector<BoxOption> out;
    for (const FootprintItem& item : dBase(b).fpList)
        out.push_back(BoxOption{item.orient, item.extent.x, item.extent.z, b.baseHeight});
    return out;
}

std::vector<TBox> B::placeUnits(const B& b, const RectTag& base, Corner corner) {
    if (!b.hasBase()) return {};
    return baseEp(b).placeUnits(base, corner);
}

CountXzy B::unitGravity(const B& b, const RectTag& base, Corner corner) {
    const std::vector<TBox> boxes = placeUnits(b, base, corner);
    if (boxes.empty()) return CountXzy{};
    std::vector<CountXzy> records;
    size_t cursor = 0;
    // One cursor is shared across all base elements as each collects its records from the placed
    // boxes.
    for (Jje e : baseEp(b).elements) collectUnitGravity(e, boxes, cursor, records);
    return combineCountXzy(records);
}
