#pragma once
// Rows of the row planner: units of one D standing side by side across the
// container (DV), their expansion into footprints and classed units, and the
// candidate rows that fit a width. A row's length lies along x, its depth
// along z; millimetres in 16 bits.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "solver/rows/row_plan.h"

// Bytes a step entry counts in the memory estimates.
inline constexpr int entryBytes8 = 8;

// Classes of a unit of a planned row.
enum RowUnitKind : uint8_t {
    kCornerUnit = 0,  // touches a nose corner casting
    kPlainUnit = 1,
    kDoorZoneUnit = 2,
};

struct RowUnit {
    PlacedUnit unit;
    uint8_t kind = kPlainUnit;

    bool operator==(const RowUnit&) const = default;
};

// The most units a row holds.
inline constexpr int kMaxRowCount = 255;

// A row of count units of one D lying in one floor orientation.
struct DV {
    uint32_t jd = 0;
    uint8_t orient = 0;
    uint8_t count = 0;

    DV() = default;
    // Refuses (std::out_of_range) a count outside 1..255.
    DV(uint32_t jd, uint8_t orient, int count);
    bool operator==(const DV&) const = default;

    // The gap between neighbouring units: 0 for three turned units of a
    // plain D with the pitch exception, else the settings' x clearance.
    int16_t pitchGap() const;
    int16_t rowLength() const;
    int16_t depth() const;
    Xz extent() const { return Xz(rowLength(), depth()); }
    int32_t area() const { return int32_t{depth()} * rowLength(); }

    std::vector<DvFootprint> footprintsAt(int16_t x, int16_t z) const;
    std::vector<RowUnit> unitsAt(const Xzy& start) const;

    // Every row of the D that fits the width, in each allowed orientation (0
    // and 1; 1 not where long units may lie only broadwise), shortest first.
    // maxCount above 255 counts as 255.
    static std::vector<DV> candidatesFor(uint32_t jd, int16_t width, int maxCount);
};

// The candidate rows of each jd of the list with its count cap (cut to 255),
// each paired with the jd's index in the list, shortest first.
std::vector<std::pair<DV, uint8_t>> dvCandidatesForCounts(const std::vector<uint32_t>& jds,
                                                         const std::vector<int32_t>& caps, int16_t width);

std::vector<DvFootprint> footprintsFromUnits(const std::vector<RowUnit>& units);
