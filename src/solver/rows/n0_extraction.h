#pragma once
// Replays N0 steps on the real floor: the units of each row as footprints in
// physical x (z from the growth origin), the floor left empty beside a row
// (side gaps), and the flipped bit that says at which side wall the
// protruding band stands (0: at x = 0).
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/profile.h"

struct CtrSpec;

// The units and gaps of a chain of extracted rows.
struct Extraction {
    int32_t jCtrSpec = -1;
    ProfileStep step;  // from the floor before the first row to the one after the last
    std::vector<DvFootprint> footprints;
    std::vector<uint8_t> rowCounts;
    std::vector<Rect4> sideGaps;

    // Takes over the other's end profile and frame, and appends its lists.
    void append(const Extraction& other);
    // The units, end frontier and row counts as a plan for the row-plan check.
    ExtractedRowPlan rowPlan() const;
};

// One step from border before to child, as the N0 step took it. Units and
// gaps are appended only when asked for; flipped is always updated.
void extractN0Step(const CtrSpec& spec, const L2kBorder& before, const L2kBorder& child, const DV& dv,
                   bool doorFirst, bool wantUnits, std::vector<DvFootprint>& units, bool wantGaps,
                   std::vector<Rect4>& gaps, uint8_t& flipped);
