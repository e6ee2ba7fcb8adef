#pragma once
// What every thread's solvers must not share: the time budget of the running
// search, the floor-plan clock and the counters the run reports print. Each
// thread has its own record, tlsSolverState; nothing here takes a lock.
#include <cstdint>


// The LkN cook counters of the run reports, in report order.
struct GeometryTotals {
    uint64_t foldEvents = 0;
    uint64_t foldAreaLost = 0;
    uint64_t equalityHits = 0;
    uint64_t equalityDifferentNoseDoor = 0;
    uint64_t anchorSteps = 0;
    uint64_t anchorsTried = 0;
    uint64_t pinRescues = 0;
    uint64_t dppSlots = 0;
    uint64_t dppCapacity = 0;
    uint64_t djSlots = 0;
    uint64_t djCapacity = 0;
    uint64_t ejSlots = 0;
    uint64_t ejCapacity = 0;

    bool operator==(const GeometryTotals&) const = default;
};

// What the row-plan oracle check found, summed over the checks of a thread.
struct OracleTotals {
    uint64_t bounds = 0;          // footprints outside the door outline
    uint64_t overlap = 0;         // plans with overlapping footprints
    uint64_t clearance = 0;       // pairs of rows closer than the x clearance
    uint64_t frontier = 0;        // footprints the plan's frontier does not cover
    uint64_t noseDoor = 0;        // plans whose nose and door hits differ from the stored ones
    uint64_t sectionOverlap = 0;  // clashes with other sections and placed blocks
    uint64_t sections = 0;        // checks run

    bool operator==(const OracleTotals&) const = default;
};

// The running search's time budget is not here: the ground keeps each
// thread's active budget (activeTimeBudget in core/time_budget.h), so that the
// counts below the solvers can check it.
struct SolverThreadState {
    int32_t etobCensusSite = 2;        // E-to-B cook census site of the current scope
    uint64_t floorPlanNs = 0;          // time in outermost floor-plan clock scopes
    int32_t floorPlanDepth = 0;        // open floor-plan clock scopes
    GeometryTotals geometryTotals;
    OracleTotals oracleTotals;
};

extern thread_local SolverThreadState tlsSolverState;
