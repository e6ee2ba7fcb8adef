#pragma once
// Views of a block type's slots and the small read-only queries of a B.
//
// Views are numbered by the add index (iAddU):
//   0      directly above the element of a given base jpath
//   1      at that element's own position (the unit goes in below it)
//   2 + i  cooked slot i (a top slot carries an add path: the upon path
//          with its last index plus one; a side fallback carries none)
// The jpath-driven views carry iv 255. A slot index past the cooked slots
// raises std::out_of_range "invalid vector subscript".
#include <cstdint>
#include <optional>
#include <vector>

#include "core/id_count.h"
#include "core/geometry.h"
#include "masters/ey.h"
#include "solver/recipes/fill_records.h"
#include "load/slot_path.h"
#include "solver/blocks/block_type.h"

struct D;
struct Ep;

inline constexpr uint8_t kJpathView = 255;

struct SlotView {
    SlotPath upon;
    SlotPath add;       // meaningful only with qAdd
    uint8_t qAdd = 0;
    uint8_t iv = 0;
    uint8_t valid = 0;  // slotView only

    bool operator==(const SlotView&) const = default;
};

struct SlotRecord {
    uint8_t iv = 0;
    SlotPath upon;
    SlotPath add;
    uint8_t qAdd = 0;
    uint32_t jdd = 0;
    int16_t y = 0;
    uint32_t wv = 0;
    uint32_t nAbove = 0;  // Ds listed above in the slot's DD entry; 0 for a top slot

    // The slot's capacity (slot_capacity.h): pieces of article je under
    // cap-height index h, whole or as the high part of a split seed.
    static uint8_t capacityFor(const SlotRecord& r, uint8_t h, int32_t je);
    static uint8_t splitCapacityFor(const SlotRecord& r, bool anyTaken, uint8_t h, int32_t je);
    Slot slot() const { return Slot{upon, jdd, y, wv}; }
};

// A unit placement target of a load's block: its id, a top-slot view, how
// many pieces of the article the slot takes, and whether it was chosen.
struct AddTarget {
    int32_t iib = 0;
    SlotView view;
    uint8_t capacity = 0;
    uint8_t chosen = 0;

    AddTarget() = default;
    AddTarget(int32_t iib_, const SlotView& view_, uint8_t capacity_, uint8_t chosen_)
        : iib(iib_), view(view_), capacity(capacity_), chosen(chosen_) {}
};

struct BoxOption {
    uint8_t orient = 0;
    int16_t length = 0;
    int16_t width = 0;
    int16_t height = 0;
    bool operator==(const BoxOption&) const = default;
};

// The number of views: the slot count + 2.
int32_t gnv(const B& b);
inline bool qNoBase(const B& b) { return !b.hasBase(); }
