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

    // Slot views and queries (slot_views.h). A slot index past the cooked
    // slots raises std::out_of_range "invalid vector subscript".
    static SlotView slotView(const B& b, uint8_t index, const std::optional<SlotPath>& baseJpath);
    static SlotView topSlotView(const B& b, uint8_t i);
    static SlotRecord slotAt(const B& b, uint8_t i);
    static const Slot& slot(const B& b, uint8_t i);
    static size_t slotCount(const B& b);
    static uint32_t firstSlotWv(const B& b);
    static bool qHasSideFallback(const B& b);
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
};

// The B has no base, or it is shallow and every element stands on a
// footprint that covers it, with no two members of an Eq overlapping.
bool qLayoutValid(const B& b);
// The check of one element standing on `support` (a jd; none for the floor).
// A member turned 2 or 3 raises std::out_of_range.
bool gJjeLayoutValid(Jje e, std::optional<uint32_t> support);
