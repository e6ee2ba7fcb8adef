#pragma once
// An independent check of the floor plans the row planner and the K7 flatten
// produce: every plan is tested against the container geometry, and what a
// correct plan must never contain is counted into the calling thread's
// oracle totals (tlsSolverState), which the order-run report publishes as
// "oracle". The check changes nothing in the plan.
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "masters/ctr_spec.h"
#include "solver/rows/row_plan.h"

struct JnList;

// What one check found.
struct OracleCounts {
    int64_t bounds = 0;
    int64_t overlap = 0;
    int64_t clearance = 0;
    int64_t frontier = 0;
    int64_t noseDoor = 0;
    int64_t sectionOverlap = 0;
    uint8_t valid = 0;

    bool operator==(const OracleCounts&) const = default;
};

// The cook entry a plan was made for: its J list and the nose and door hits
// stored with it.
struct RowPlanCookEntry {
    const JnList* list = nullptr;
    NoseDoorCounts noseDoor = nullptr;
};

// The K7 mode in force (2 or 3). The K7 latch registers its own reading;
// until one is registered the mode is the Dpp settings' kSteps.
using K7ModeSource = uint8_t (*)();
void registerK7ModeSource(K7ModeSource source);  // null puts the settings back
uint8_t k7ModeInForce();

// The check runs only while the settings' LkN-oracle switch is on and the K7
// mode in force is 3.
bool lknOracleActive();

// Checks the plan (footprints mirrored about the length first when it grows
// from the door, so that every test runs from the nose) and adds its counts
// to the thread's oracle totals, one more check to `sections`:
//   overlap         1 when any two footprints overlap;
//   noseDoor        1 when the footprints' nose and door hits differ from the
//                   entry's;
//   bounds          footprints outside the door outline;
//   sectionOverlap  neighbour rectangles along the same z closer than the x
//                   clearance on both sides, and occupied rectangles
//                   overlapped;
//   frontier        footprints (as planned) whose shadow, widened by the x
//                   clearance on each side, the plan's frontier does not cover;
//   clearance       pairs of rows closer than the x clearance.
OracleCounts checkRowPlan(const ExtractedRowPlan& plan, const RowPlanCookEntry& entry, bool doorFirst,
                          const std::vector<Rect4>& neighbours, const std::vector<Rect4>& occupied);
