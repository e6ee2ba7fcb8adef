/*
 * Defines each thread's solver record and the scope helpers that count floor-plan time and move
 * geometry counters between a thread and its tail tasks.
 */
#include "solver/k7dpp/solver_thread_state.h"

#include "core/clock.h"

thread_local SolverThreadState tlsSolverState;

void GeometryTotals::add(const GeometryTotals& o) {
    foldEvents += o.foldEvents;
    foldAreaLost += o.foldAreaLost;
    equalityHits += o.equalityHits;
    equalityDifferentNoseDoor += o.equalityDifferentNoseDoor;
    anchorSteps += o.anchorSteps;
    anchorsTried += o.anchorsTried;
    pinRescues += o.pinRescues;
    dppSlots += o.dppSlots;
    dppCapacity += o.dppCapacity;
    djSlots += o.djSlots;
    djCapacity += o.djCapacity;
    ejSlots += o.ejSlots;
    ejCapacity += o.ejCapacity;
}

void SolverTimer::enter(int64_t& token) {
    token = 0;
    // Post-increment: only the call that finds depth 0 reads the clock; nested calls leave the
    // token at 0.
    if (tlsSolverState.floorPlanDepth++ == 0) token = static_cast<int64_t>(steadyNowNs());
}

void SolverTimer::leave(int64_t token) {
    SolverThreadState& s = tlsSolverState;
    if (--s.floorPlanDepth != 0) return;
    const int64_t now = static_cast<int64_t>(steadyNowNs());
    // A zero token, or a clock that did not advance, adds nothing.
    if (token != 0 && now > token) s.floorPlanNs += static_cast<uint64_t>(now - token);
}

GeometryTotalsAside::GeometryTotalsAside(GeometryTotals& taskTotals)
    : saved_(tlsSolverState.geometryTotals), task_(taskTotals) {
    tlsSolverState.geometryTotals = GeometryTotals();
}

GeometryTotalsAside::~GeometryTotalsAside() { handOver(); }

void GeometryTotalsAside::handOver() {
    // A second call, such as the destructor's after an explicit one, does nothing.
    if (handedOver_) return;
    handedOver_ = true;
    // Overwrites the task's block rather than adding to it; mergeGeometryTotals is the adding
    // step.
    task_ = tlsSolverState.geometryTotals;
    tlsSolverState.geometryTotals = saved_;
}

void mergeGeometryTotals(const GeometryTotals& taskTotals) { tlsSolverState.geometryTotals.add(taskTotals); }

void clearGeometryTotals() { tlsSolverState.geometryTotals = GeometryTotals(); }
