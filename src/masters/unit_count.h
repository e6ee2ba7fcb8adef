#pragma once
// Unit counts with partial units. A UnitCount holds, for one unit entry, a
// number of full units and at most one kind of partial unit: a step of the
// unit type's split rule and how many such parts. Two partial kinds whose
// steps add up to the full variant count (nq) pair into full units; any other
// two kinds cannot share one record, so an addition or subtraction that
// would need them is refused whole and leaves the record as it was.
#include <cstdint>
#include <utility>
#include <vector>

struct UnitCount {
    int32_t je = 0;
    int32_t full = 0;
    uint8_t step = 0;  // of the partial units; 0 when there are none
    int8_t part = 0;   // callers keep partial counts below 128

    bool operator==(const UnitCount&) const = default;
    bool empty() const { return full == 0 && part == 0; }

    // Adds o (the same je) in place: full units add; partial units of one
    // step add, of complementary steps pair into full units. Partial units of
    // two steps that are not complementary are refused: false, nothing
    // changed. A je past the entries throws std::out_of_range "invalid
    // vector subscript".
    bool add(const UnitCount& o);
    // Subtracts o (the same je) in place: full units subtract; partial units
    // come from partial units of the same step, then from broken full units
    // (each leaving its complementary remainder); partial units of a
    // complementary step each break one full unit. Partial units of a step the
    // record cannot give or hold are refused: false, nothing changed. The same
    // index check as add.
    bool subtract(const UnitCount& o);
};

// n units of a step of entry je: the full step gives n full units, half of
// it n / 2 full units and one part when n is odd, any other step n parts.
UnitCount unitCountOf(int32_t je, uint8_t step, int32_t n);

// Each record of others is added to the first record of list with its je, or
// appended when there is none. Answers the records that were refused.
std::vector<UnitCount> mergeUnitCounts(std::vector<UnitCount>& list, const std::vector<UnitCount>& others);
// Each given record is subtracted from the first record of list with its je
// (records without one are ignored), then the empty records are removed.
// Answers the records that were refused.
std::vector<UnitCount> subtractUnitCount(std::vector<UnitCount>& list, const UnitCount& one);
std::vector<UnitCount> subtractUnitCounts(std::vector<UnitCount>& list, const std::vector<UnitCount>& others);
// Removes the empty records, keeping the order of the others.
void compactUnitCounts(std::vector<UnitCount>& list);

std::vector<UnitCount> unitCountsOfPairs(const std::vector<std::pair<int32_t, int32_t>>& pairs);
// (je, full) per record; partial units are left out.
std::vector<std::pair<int32_t, int32_t>> pairsOfUnitCounts(const std::vector<UnitCount>& list);
std::vector<int32_t> jesOfUnitCounts(const std::vector<UnitCount>& list);
// Ascending distinct je of the non-empty records whose unit type is heavier
// than it bears (Ey::isOverCapacitySingle).
std::vector<int32_t> specialJesOfUnitCounts(const std::vector<UnitCount>& list);
