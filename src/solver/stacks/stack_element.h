#pragma once
// Stack elements and packed unit words.
//
// Everything that can stand on one floor position is a stack element with a
// 32-bit id, the jje: a single unit variant (Ue), a grid block of one variant
// (E8), a vertical stack of elements (Ep) or a layer of members side by side
// (Eq). Each kind is interned by its own table; the id carries the kind in
// its top two bits and the index in that table below:
//
//   bits 30-31  kind: 0 Ue, 1 E8, 2 Ep, 3 Eq
//   bits  0-29  jue, je8, jep or jeq
//
// The packed unit word (64 bits) is the physical summary of an element:
//
//   bits 52-63  height, mm (12 bits, 0..4095)
//   bits 26-51  weight, g (26 bits, 0..67,108,863)
//   bits  0-25  top-load capacity, g (26 bits; all ones: unlimited)
//
// Ue and E8 records embed a U pair: the footprint jd, a layer count (1 for a
// Ue, nH for an E8) and the word. A blank or sentinel record carries the word
// 67,108,863: height 0, weight 0, unlimited capacity.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "solver/stacks/unit_word.h"

using Jje = uint32_t;

enum JjeKind : uint32_t { kJjeUe = 0, kJjeE8 = 1, kJjeEp = 2, kJjeEq = 3 };

inline constexpr uint32_t kJjeIndexMask = (1u << 30) - 1;
inline constexpr uint64_t kPackedField26 = (uint64_t{1} << 26) - 1;
// Height 0, weight 0, unlimited capacity.
inline constexpr uint64_t kBlankUnitWord = kPackedField26;
// The capacity of a unit type without a limit, stored as all ones.
inline constexpr int32_t kUnlimitedUnitCapacity = 2147483647;

// kind << 30 | index masked to 30 bits.
constexpr Jje makeJje(uint32_t kind, uint32_t index) { return kind << 30 | (index & kJjeIndexMask); }
constexpr uint32_t jjeKind(Jje id) { return id >> 30; }
constexpr uint32_t jjeIndex(Jje id) { return id & kJjeIndexMask; }

// "Ue", "E8", "Ep", "Eq"; "Unknown" for any other kind (the element
// report's "type").
WStr jjeKindName(uint32_t kind);
// The one-character kind letters of the stack checks: "托", "组", "叠", "层";
// "?" for any other kind.
WStr jjeKindLetter(uint32_t kind);

// The jje of each 30-bit index, tagged Ue or E8, in input order.
std::vector<Jje> jjeListOfUe(const std::vector<uint32_t>& ids);
std::vector<Jje> jjeListOfE8(const std::vector<uint32_t>& ids);

// A space (or an extent) with the load it may carry: x, z, y in mm, v in g.
struct L3v {
    int16_t x = 0;
    int16_t z = 0;
    int16_t y = 0;
    int32_t v = 0;

    bool operator==(const L3v&) const = default;
};

// A height (mm) and a weight capacity (g) that a column must stay within.
struct HeightWeight {
    int16_t height = 0;
    int32_t weight = 0;
};

// The value Ue and E8 records embed.
struct U {
    int32_t jd = 0;
    uint16_t layers = 0;
    uint64_t word = kBlankUnitWord;

    U() = default;
    U(int32_t jd_, uint16_t layers_, uint64_t word_) : jd(jd_), layers(layers_), word(word_) {}
    // One unit: one layer.
    U(int32_t jd_, uint64_t word_) : jd(jd_), layers(1), word(word_) {}

    bool operator==(const U&) const = default;

    // Grids of units (unit_grid.cpp).
    // The grid of nL x nW (an NlwOs word) x nH units: the grid's composite
    // footprint, nH layers, the height and weight multiplied, and as top load
    // nL x nW times what one column still carries, (t - m (nH - 1)), held
    // at 0 when negative and at 67,108,863 when higher.
    static U ofGrid(const U& unit, uint32_t nlw, uint16_t nH);
    // The footprint's area (mm2) and the box volume height x area (mm3).
    int32_t area() const;
    int64_t volume() const;
    // The most layers of this U within a limit: the smallest of the top-load
    // bound (t / m + 1, at most 127, 127 for a weightless unit), the height
    // bound and the weight bound. A unit of height 0 has no height bound and
    // a weightless one no weight bound.
    int16_t maxLayers(const HeightWeight& limit) const;
    // One space per allowed footprint of the D, in its list order:
    // (extent x, extent z, hAbove, loadAbove).
    std::vector<L3v> l3vsOn(int16_t hAbove, int32_t loadAbove) const;
    // The spaces left above this U standing in `space`: the footprints that
    // fit the space's floor, the height left and the load both still allow.
    // Memoised; the reference holds until the first call after the next
    // reset of theDMaster.
    const std::vector<L3v>& l3vsAbove(const L3v& space) const;
};

// The word's fields of a U (packUnitWord in solver/stacks/unit_word.h builds
// words: each value cut to its field, so a capacity of 2,147,483,647 is
// stored as all ones).
constexpr int32_t gHeightOfPacked(const U& u) { return gHeightOfPacked(u.word); }
constexpr int32_t gWeightOfPacked(const U& u) { return gWeightOfPacked(u.word); }
constexpr int32_t gTopLoadOfPacked(const U& u) { return gTopLoadOfPacked(u.word); }

// The weight and absolute centre-of-gravity height of an element.
struct Gywt {
    int32_t weight = 0;
    int16_t y = 0;

    bool operator==(const Gywt&) const = default;
};
