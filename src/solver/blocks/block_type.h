#pragma once
// Block types. A B is one base stack standing on the floor (a jep of
// theEpMemo) with the places where one more unit can go, its slots:
//   - top slots: the open top of the stack, or of every member of an Eq on
//     top of it (a unit placed there continues that stack upward);
//   - side fallbacks: surfaces inside the stack on which one or two elements
//     already stand but beside which there is still room.
// The slot list holds the top slots first (walk order), then the side
// fallbacks bottom-up. B::cook derives everything from the jep; a B is a
// value, and copies are independent.
//
// A base stack holding an element deeper than 2 (depth: Ue 0, E8 1, Ep or Eq
// one more than its deepest part) makes the B inert: it keeps its base
// height and footprint and gets no slot.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "load/slot_path.h"
#include "solver/stacks/stack_element.h"

struct D;
struct Ep;
struct Eq;
struct FlatLayer;
struct JpathUnits;
struct JpathHeight;
struct SlotView;
struct SlotRecord;
struct BoxOption;
struct TBox;
struct RectTag;
struct CountXzy;
struct JnMap;

inline constexpr uint32_t kNoJep = 0xFFFFFFFFu;

struct Slot {
    SlotPath upon;     // the element whose top surface the slot is on
    uint32_t jdd = 0;  // theDDMaster entry: the surface's D and the Ds standing on it
    int16_t y = 0;     // surface height above the block's bottom, mm
    uint32_t wv = 0;   // weight that may still go on the surface, g

    bool operator==(const Slot&) const = default;

    // Capacity and placement score (slot_capacity.h).
    static uint8_t capacityFor(const Slot& slot, uint8_t h, int32_t je);
    static uint64_t placementScore(const Slot& slot, uint8_t h);
    static uint64_t placementScoreAfter(const Slot& slot, uint8_t h, int32_t je, uint8_t n);
};

// A surface a top slot is made from.
struct SupportSurface {
    SlotPath upon;
    uint32_t jd = 0;   // the surface's D
    uint32_t jdd = 0;  // the D's own DD entry
    int16_t y = 0;
    uint32_t wv = 0;
    Xz anchor;         // offset of the surface's element inside the top Eq; (0, 0) otherwise

    bool operator==(const SupportSurface&) const = default;
};

struct B {
    uint32_t jep = kNoJep;  // the base stack; kNoJep for none
    uint32_t jdBase = 0;    // the base stack's footprint; 0 without base
    int16_t baseHeight = 0; // mm; 0 without base
    std::vector<Slot> slots;

    B() = default;
    // The block of a base stack, cooked.
    explicit B(uint32_t jep);
    // One whole unit of article je (its default jue).
    static B fromE(int32_t je);

    // Recomputes jdBase, baseHeight and the slots from jep.
    void cook();
    // Appends a slot per top surface of the stack (Ep::topSurfaces); true
    // when they were made on a top Eq.
    static bool cookTopSlots(std::vector<Slot>& slots, const Ep& ep);
    bool hasBase() const { return jep != kNoJep; }
    // Without base, or no element of the base stack deeper than 2.
    bool qShallow() const;

    bool operator==(const B&) const = default;

    // Unit layers and the paths into them (block_paths.h). Nothing raises:
    // a B without base, an invalid path, an index past the end or a shape
    // other than (2), (2)(3), (2)(3)(2) answers "not found".
    static std::vector<FlatLayer> layerFlats(const B& b);
    static int32_t layerFlatCount(const B& b);
    static std::vector<SlotPath> layerFlatJpaths(const B& b);
    static std::vector<std::vector<uint32_t>> layerFlatSupports(const B& b);
    static JpathUnits resolveJpath(const B& b, const SlotPath& path);
    // 0 when the path does not resolve.
    static Jje jjeAtJpath(const B& b, const SlotPath& path);
    static JpathHeight heightAtJpath(const B& b, const SlotPath& path);
    static bool qJpathResolves(const B& b, const SlotPath& path);
    // It resolves to a unit layer (Ue or E8).
    static bool qJpathEditable(const B& b, const SlotPath& path);
    // The path is (2, a)(3, b)(2, 0) and (2, a)(3, b)(2, 1) resolves.
    static bool qSupportingMemberBase(const B& b, const SlotPath& path);
    // The edit queries under the names the load's editing uses:
    // qJpathUnitOrE8 is qJpathEditable (a Ue or E8 element, tag 0 or 1).
    static bool qJpathUnitOrE8(const B& b, const SlotPath& path) { return qJpathEditable(b, path); }
    // The path is (2, e)(3, m)(2, 0), the bottom layer of a member of the Eq
    // at base element e, and the base stack has an element e + 1 above that
    // Eq. False without base.
    static bool qSupportingEqMemberBase(const B& b, const SlotPath& path);

    // Slot views and queries (slot_views.h). A slot index past the cooked
    // slots raises std::out_of_range "invalid vector subscript".
    static SlotView slotView(const B& b, uint8_t index, const std::optional<SlotPath>& baseJpath);
    static SlotView topSlotView(const B& b, uint8_t i);
    static SlotRecord slotAt(const B& b, uint8_t i);
    static const Slot& slot(const B& b, uint8_t i);
    // The same raw slot, as the placement routes take it.
    static const Slot& slotRecord(const B& b, uint8_t iv) { return slot(b, iv); }
    static size_t slotCount(const B& b);
    static uint32_t firstSlotWv(const B& b);
    static bool qHasSideFallback(const B& b);
    // The same question as the placement routes ask it: is any slot a side slot.
    static bool qHasSideSlot(const B& b) { return qHasSideFallback(b); }
    // The surfaces the top slots are made from; none without base or inert.
    static std::vector<SupportSurface> supportSurfaces(const B& b);
    static const Ep& baseEp(const B& b);
    static const D& dBase(const B& b);
    static int32_t baseUnitCount(const B& b);
    static int32_t baseWeight(const B& b);
    // Weight and centre-of-gravity height of the base stack standing at 0.
    static Gywt gywt(const B& b);
    // je -> variant steps of the base stack.
    static JnMap enul(const B& b);
    static bool qTopEq(const B& b);
    static bool qUniformBase(const B& b);
    // One entry per allowed orientation of the base footprint, with the base height.
    static std::vector<BoxOption> boxOptions(const B& b);
    // The base stack's boxes on a base into a corner; none without base.
    static std::vector<TBox> placeUnits(const B& b, const RectTag& base, Corner corner);
    // Total weight and the weight-weighted centre (x, z, y, rounded to the
    // millimetre) of the block's units placed so; zeros without a box.
    static CountXzy unitGravity(const B& b, const RectTag& base, Corner corner);

    // Path edits (path_edits.h). Accepted paths: (2, f), an element of the
    // base stack, and (2, i0)(3, i1)(2, i2), element i2 of the stack of
    // member i1 of the Eq at i0. Modes: 0 insert before the index (the
    // length appends), 1 replace, 2 erase. True when applied: the B is
    // re-interned and re-cooked; false leaves it unchanged. No layout check.
    static bool editPath(B& b, const SlotPath& path, uint8_t mode, Jje jje);
    static bool insertAtPath(B& b, const SlotPath& path, Jje jje);
    static bool replacePath(B& b, const SlotPath& path, Jje jje);
    static bool erasePath(B& b, const SlotPath& path);
    // The path reaches a unit layer and the replaced copy is qLayoutValid.
    static bool qCanReplacePath(const B& b, const SlotPath& path, Jje jje);
    // The same for unit entry jue (a Ue element).
    static bool qReplaceValid(const B& b, const SlotPath& path, uint32_t jue);
    // The base stack jepBase topped by an Eq of the two member stacks, placed
    // on its top footprint from `corner` (then from the other corners); none
    // when a stack is empty or no placement fits. No layout check.
    static std::optional<B> withTopEqPair(uint32_t jepBase, uint32_t jepA, uint32_t jepB, Corner corner);

    // Unit addition (unit_add.h). Adds one unit jue, trying slot iv first;
    // true when the base stack changed. Memoised in theBMemo.
    static bool addUnit(B& b, uint8_t iv, uint32_t jue, uint8_t q1up);
    // One unit of article je (its default jue), then n - 1 more on slot 0.
    static B fromE(int32_t je, int32_t n);
    // The first jue as the base, then each further one added on slot 0. The
    // list must not be empty (std::out_of_range "invalid vector subscript").
    static B fromJues(const std::vector<uint32_t>& jues, uint8_t q1up);
    // A top-stack continuation on slot iv (false without base or past the slots).
    static bool addContinuation(B& b, uint8_t iv, uint32_t jue);
    static bool qCanAddContinuation(const B& b, uint8_t iv, uint32_t jue);

    // Slot capacity, placement score and split add-ons (slot_capacity.h).
    // h is a cap-height index; a slot index must be below the slot count
    // (std::out_of_range "invalid vector subscript").
    static uint8_t slotCapacityFor(const B& b, uint8_t iv, uint8_t h, int32_t je);
    static uint64_t slotPlacementScore(const B& b, uint8_t iv, uint8_t h);
    static uint8_t slotSplitCapacityFor(const SlotRecord& slot, bool anyTaken, uint8_t h, int32_t je);
    static uint8_t slotSplitCapacityAt(const B& b, uint8_t iv, uint8_t h, int32_t je);
    static std::vector<uint8_t> splitAddons(const B& b, uint8_t h, int32_t je);
    // What a placement route offers on one slot, in variant steps of je under
    // cap h: on a top slot the high part of the split top-Eq seed of the
    // article there (slotSplitCapacityFor), so 0 where the surface cannot
    // carry two of its footprints side by side, where a side slot of the B is
    // taken (qSideSlot) or where either part of the seed is taller than the
    // height left; on a side slot its plain capacity. The Bhr route takes the
    // slot and the side-slot flag from its caller (0 for a B without base);
    // the VSlot route reads both from the B (iv must be below the slot count:
    // std::out_of_range "invalid vector subscript").
    static uint8_t bhrVRouteNq(const B& b, const Slot& slot, bool qSideSlot, uint8_t h, int32_t je);
    static uint8_t vSlotRouteNq(const B& b, uint8_t iv, uint8_t h, int32_t je);
    static uint8_t bestWholeSlot(const B& b, uint8_t h, int32_t je);
    static std::map<uint32_t, uint8_t> capsAtPath(const B& b, const SlotPath& path, const std::vector<uint32_t>& candidates,
                                                  int32_t allowance, const std::map<uint32_t, int16_t>& heights,
                                                  bool replace);
    // The add choices at a path, as the load's editing asks for them: per E
    // of `jes` the unit count (variant steps) that fits at the path, put in
    // place of its element when strict, added there otherwise (capsAtPath
    // with the weight budget as the allowance and the height budget of each
    // footprint jd; a jd without a budget offers nothing). Empty for a B
    // without base and for paths other than (2) and (2)(3)(2).
    static std::map<uint32_t, uint8_t> pathChoices(const B& b, const SlotPath& path, const std::vector<uint32_t>& jes,
                                                   int32_t weightBudget, const std::map<uint32_t, int16_t>& heightBudgets,
                                                   bool strict) {
        return capsAtPath(b, path, jes, weightBudget, heightBudgets, strict);
    }
};

// The B has no base, or it is shallow and every element stands on a
// footprint that covers it, with no two members of an Eq overlapping.
bool qLayoutValid(const B& b);
// The check of one element standing on `support` (a jd; none for the floor).
// A member turned 2 or 3 raises std::out_of_range.
bool gJjeLayoutValid(Jje e, std::optional<uint32_t> support);
