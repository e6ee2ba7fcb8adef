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

    // Adds each counter of other to the counter of the same name.
    void add(const GeometryTotals& other);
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

// The floor-plan clock. Only outermost scopes count: a nested enter/leave
// pair changes the depth but not the total, so no time is counted twice.
// The token is the steady-clock reading of an outermost scope, 0 when nested.
struct SolverTimer {
    static void enter(int64_t& token);
    static void leave(int64_t token);
};

// Opens a floor-plan clock scope for its lifetime (left also by exception).
class SolverTimerScope {
public:
    SolverTimerScope() { SolverTimer::enter(token_); }
    ~SolverTimerScope() { SolverTimer::leave(token_); }
    SolverTimerScope(const SolverTimerScope&) = delete;
    SolverTimerScope& operator=(const SolverTimerScope&) = delete;

private:
    int64_t token_ = 0;
};

// Sets the thread's geometry counters aside for a tail task: they are saved
// and zeroed; the task counts from zero. handOver (at the task's end, normal
// or by exception) copies what the task counted into its own block and puts
// the saved counters back. The destructor hands over when handOver was not
// called, so an exception cannot lose the caller's counters.
class GeometryTotalsAside {
public:
    explicit GeometryTotalsAside(GeometryTotals& taskTotals);
    ~GeometryTotalsAside();
    GeometryTotalsAside(const GeometryTotalsAside&) = delete;
    GeometryTotalsAside& operator=(const GeometryTotalsAside&) = delete;

    void handOver();

private:
    GeometryTotals saved_;
    GeometryTotals& task_;
    bool handedOver_ = false;
};

// Adds a finished task's counters to the calling thread's.
void mergeGeometryTotals(const GeometryTotals& taskTotals);
// Sets the calling thread's 13 geometry counters to 0.
void clearGeometryTotals();
