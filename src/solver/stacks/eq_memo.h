#pragma once
// Member layers. An Eq is a layer of member elements standing side by side
// on one floor, each at an offset and turn inside the layer; theEqMemo
// interns each distinct member list under its index, the jeq. Eq records are
// the kind-3 stack elements. After every reset jeq 0 is the empty layer.
//
// Member position word:
//   bits  0-13  x offset (signed 14-bit, mm)
//   bits 14-29  z offset (signed 16-bit, mm)
//   bits 30-31  turn: 0 the member's footprint as stored, 1 turned 90
//               degrees; a word with bit 31 set is refused with
//               std::out_of_range wherever a member's footprint is taken.
// A member's rectangle runs from its offset over the oriented size of its
// base footprint. Records live in pages of 4096. Main thread only.
#include <absl/container/node_hash_map.h>

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/geometry.h"
#include "load/slot_path.h"
#include "solver/recipes/fill_records.h"
#include "solver/stacks/paged_records.h"
#include "solver/stacks/stack_element.h"

struct EqMember {
    uint32_t pos = 0;
    Jje jje = 0;

    bool operator==(const EqMember&) const = default;
    int16_t x() const;
    int16_t z() const;
    uint8_t turn() const { return static_cast<uint8_t>(pos >> 30); }
    static uint32_t makePos(int x, int z, uint8_t turn);
    // The member's rectangle; std::out_of_range for bit 31.
    Rect4 rect() const;
};

struct Eq {
    std::vector<EqMember> members;
    int32_t jdBase = -1;    // the envelope's footprint; -1 without members
    int32_t jdTop = -1;     // offered on top when all members are equally high
    int16_t netHeight = 0;  // net volume / envelope area (0 for an area of 0)
    bool placed = true;     // false for a shiftedInto that did not fit

    Eq() = default;
    explicit Eq(const std::vector<EqMember>& members);

    Rect4 envelope() const;
    std::vector<Rect4> memberRects() const;
    // The plain layer footprint of an extent: (max, min) of its sides, both
    // upright turns when every member allows them, else the turn the extent
    // lies in.
    int32_t footprintJd(Xz size) const;
    bool qAllBothUpright() const;
    // A copy moved into a corner of an extent (not interned).
    Eq shiftedInto(Xz extent, Corner corner) const;

    // The members' boxes on `base` (element_place.cpp): placeUnits turns the
    // layer when its envelope does not fit the base rectangle unturned. With
    // turn 1 every member moves to (b - z - its z size, x) and turns, b
    // being the envelope's z extent. Members keep their order.
    std::vector<TBox> placeUnits(const RectTag& base, Corner corner) const;
    std::vector<TBox> place(const RectTag& base, Corner corner, uint8_t turn) const;
    // The top of every member reached from `path`: the path to the member's
    // top unit layer and the member's offset summed down the nesting
    // (solver/blocks/block_type.cpp).
    static std::vector<std::pair<SlotPath, Xz>> memberTops(const Eq& eq, const SlotPath& path);
};

class EqMemo {
public:
    uint32_t intern(const std::vector<EqMember>& members);
    const Eq& at(uint32_t jeq) const { return records_[jeq]; }
    void reserve(uint64_t n) { records_.reserve(n); }
    void reset();
    int64_t memBytes() const;
    uint32_t size() const { return static_cast<uint32_t>(records_.count()); }

private:
    struct ListHash {
        size_t operator()(const std::vector<EqMember>& v) const;
    };

    PagedRecords<Eq> records_;
    absl::node_hash_map<std::vector<EqMember>, uint32_t, ListHash> index_;
};

extern EqMemo theEqMemo;
