#pragma once
// Unit variants. theUeMaster turns every unit entry E of theEMaster into one
// Ue per variant step of its unit type: the whole unit and each partial unit
// (a split pallet or carton group) the split rule allows. A Ue's index, the
// jue, names one unit of an article in one variant everywhere in the solver;
// Ue records are the kind-0 stack elements (solver/stacks/stack_element.h).
//
// UeKey, the identity of a variant (32 bits):
//   bits  0-11  je: the article's E
//   bits 12-19  the variant step
//   bits 20-31  jue: the Ue's own index
// Both je and jue therefore have a budget of 12 bits (0..4095).
//
// Index 0 is a sentinel (key 0, jd 0, no layer, word 67,108,863); real
// records start at jue 1 after a reset. Records live in one contiguous array.
// Main thread only.
#include <cstdint>
#include <vector>

#include "solver/stacks/stack_element.h"

struct E;
struct Ey;

using UeKey = uint32_t;

inline constexpr uint32_t kUeKeyBudget = 4095;

constexpr uint32_t ueKeyJe(UeKey key) { return key & 0xFFF; }
constexpr uint8_t ueKeyVariant(UeKey key) { return static_cast<uint8_t>((key >> 12) & 0xFF); }
constexpr uint32_t ueKeyJue(UeKey key) { return key >> 20; }
constexpr UeKey makeUeKey(uint32_t je, uint32_t variant, uint32_t jue) {
    return (je & 0xFFF) | (variant & 0xFF) << 12 | (jue & 0xFFF) << 20;
}

struct Ue {
    UeKey key = 0;
    U u;  // the E's jd, one layer, the unit type's word for the variant

    // The unit type of the unit's article.
    const Ey& ey() const;
};

class UeMaster {
public:
    // Empties the array (keeping its capacity), installs the sentinel and
    // restarts the jues at 1.
    void reset();
    // Gives the entries added since the last cook one Ue per variant step of
    // their unit types, and each entry its jue per step and its default
    // (full) jue. An entry past je 4095, or a variant that would get a jue
    // past 4095, throws std::runtime_error "UeMaster overflow: je or jue
    // exceeds UeKey 12-bit budget (4095)" before anything changes.
    void cook();

    const Ue& at(uint32_t jue) const { return ues_[jue]; }
    // The record; std::out_of_range "invalid vector subscript" past the end.
    const Ue& get(uint32_t jue) const;
    uint32_t size() const { return static_cast<uint32_t>(ues_.size()); }
    uint32_t nextJue() const { return nextJue_; }
    uint32_t cookedCount() const { return cooked_; }
    // The jue of the same article's remainder: variant nq - variant.
    int32_t complementJue(uint32_t jue) const;
    // Records in use x 24, for the memory report.
    int64_t memBytes() const { return static_cast<int64_t>(ues_.size()) * 24; }

private:
    std::vector<Ue> ues_;
    uint32_t nextJue_ = 0;
    uint32_t cooked_ = 0;
};

extern UeMaster theUeMaster;

// The E of a key's je (unchecked).
const E& atUeKey(UeKey key);
// The full unit's jue of an entry (the entry looked up with a check).
int32_t gDefaultJue(int32_t je);
// Pieces of a key's variant: variant x the unit type's pieces per step.
int32_t gUeKeyNcp(UeKey key);

// The quantity of one article that an element consumes: whole units and one
// kind of partial unit.
struct S8 {
    uint32_t je = 0;
    int32_t whole = 0;
    uint8_t partialVariant = 0;
    uint8_t partialCount = 0;

    S8() = default;
    // count units of the variant: the full variant gives count whole units;
    // exactly half of it count / 2 whole units and, when count is odd, one
    // partial unit; any other variant count partial units (kept to 8 bits).
    // The entry's full variant count is read from theEMaster.
    S8(uint32_t je, uint8_t variant, int32_t count);

    bool operator==(const S8&) const = default;

    // Takes o (the same article) out of s in place (solver/stacks/stack_req.cpp):
    // whole units subtract; o's partial units of variant g come from s's
    // partial units of g (then from broken whole units, each leaving its
    // complement F - g), or, when s holds the complementary variant, each
    // breaks one whole unit whose complement joins s's partial units. Partial
    // units of two variants that are not complementary cannot share one
    // record: s becomes zero, so no unit is offered twice. A je past the
    // entries throws std::out_of_range "invalid vector subscript".
    static void minus(S8& s, const S8& o);
    bool hasUnits() const { return whole > 0 || partialCount > 0; }
};
