#pragma once
// A slot path (jpath) addresses one place inside a block type: an element of
// its base stack, a member of an Eq element, or an element of that member's
// stack. At most three segments, from the base stack inwards:
//   kind 2  an element of a stack, by position from the bottom (from 0)
//   kind 3  a member of an Eq element, by member order (from 0)
// Kinds 0 and 1 exist in the kind vocabulary and never occur in a valid
// path; an index of -1 means none. A default path has no segment (invalid).
// Segments past the count take no part in comparisons.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/wstr.h"

struct SlotSeg {
    uint8_t kind = 0;
    int32_t index = -1;

    bool operator==(const SlotSeg&) const = default;
};

inline constexpr uint8_t kSegEpElement = 2;
inline constexpr uint8_t kSegEqMember = 3;

struct SlotPath {
    uint8_t count = 0;
    std::array<SlotSeg, 3> segs{};

    SlotPath() = default;
    // The segments in order; those past the third are left out.
    SlotPath(std::initializer_list<SlotSeg> list) {
        for (const SlotSeg& seg : list) push(seg);
    }
    // A one-segment path.
    static SlotPath of(uint8_t kind, int32_t index) {
        SlotPath p;
        p.push(kind, index);
        return p;
    }

    // 1 to 3 segments, the first of kind 2, each of kind 2 or 3, no index -1.
    bool qValid() const;
    // Appends a segment; false, with the path unchanged, when it has three.
    bool push(SlotSeg seg);
    bool push(uint8_t kind, int32_t index) { return push(SlotSeg{kind, index}); }
    // The last segment in use; std::out_of_range for an empty path.
    const SlotSeg& back() const;
    void setBackIdx(int32_t index);
    const SlotSeg& seg(size_t i) const { return segs[i]; }
    int32_t rootIdx() const { return segs[0].index; }
    int32_t idx1() const { return segs[1].index; }
    int32_t idx2() const { return segs[2].index; }
    // A copy with the last segment's index changed by d.
    SlotPath withBackIdxPlus(int32_t d) const {
        SlotPath p = *this;
        p.setBackIdx(back().index + d);
        return p;
    }

    bool operator==(const SlotPath& o) const;

    // "(SlotPath d2 (叠:4) -> (层:1))"; "(SlotPath invalid)" for an invalid path.
    WStr text() const;
    // "(1st layer)" for a one-segment path of kind 2, else text().
    WStr layerText() const;
    // {"segs":[{"type":kind,"idx":index},...]} in path order; the literal
    // null for an invalid path (edit/edit_records.cpp).
    WStr toJson() const;
};
