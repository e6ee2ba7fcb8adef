/*
 * Exercises the per-thread solver state tlsSolverState: what a new thread starts with, how nested
 * timing scopes add only the outermost interval to floorPlanNs, and how a task's geometry counters
 * are set aside, handed over and merged back. SolverTimerScope and GeometryTotalsAside are scope
 * guards, and the tests check that they restore depth and counters even when an exception unwinds
 * through them. The fixture copies the whole thread state in SetUp and writes it back in TearDown,
 * so each test may overwrite tlsSolverState freely.
 */
#include "solver/k7dpp/solver_thread_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

class SolverThreadStateTest : public testing::Test {
protected:
    void SetUp() override { saved_ = tlsSolverState; }
    void TearDown() override { tlsSolverState = saved_; }

    // Counters 1, 2, ..., 13 in report order.
    static GeometryTotals counting(uint64_t base) {
        // Each counter gets base plus its position, so counting(1) is 1..13 and counting(100) is
        // 100..112. Since every field differs, a merge that adds into the wrong field changes a
        // checked value.
        GeometryTotals t;
        uint64_t v = base;
        // The list order must stay the report order, or the positions the tests rely on
        // (pinRescues 7th, ejCapacity 13th) shift.
        for (uint64_t* f : {&t.foldEvents, &t.foldAreaLost, &t.equalityHits, &t.equalityDifferentNoseDoor,
                            &t.anchorSteps, &t.anchorsTried, &t.pinRescues, &t.dppSlots, &t.dppCapacity,
                            &t.djSlots, &t.djCapacity, &t.ejSlots, &t.ejCapacity})
            *f = v++;
        return t;
    }

    SolverThreadState saved_;
};

TEST_F(SolverThreadStateTest, NewThreadStartsZeroedWithCensusSiteTwo) {
    SolverThreadState seen;
    tlsSolverState.floorPlanNs = 77;
    // The lambda runs on a new thread and copies that thread's own tlsSolverState, so the 77
    // written here must not appear in seen.
    std::thread([&] { seen = tlsSolverState; }).join();
    EXPECT_EQ(seen.etobCensusSite, 2);
    EXPECT_EQ(seen.floorPlanNs, 0u);
    EXPECT_EQ(seen.floorPlanDepth, 0);
    EXPECT_EQ(seen.geometryTotals, GeometryTotals());
    EXPECT_EQ(seen.oracleTotals, OracleTotals());
}

TEST_F(SolverThreadStateTest, NestedClockScopesCountTheOutermostIntervalOnce) {
    tlsSolverState.floorPlanNs = 0;
    tlsSolverState.floorPlanDepth = 0;
    int64_t outer = -1, inner = -1;
    // The outermost enter writes a nonzero value into outer, and the nested enter writes 0, which
    // leave then treats as adding no time.
    SolverTimer::enter(outer);
    EXPECT_NE(outer, 0);
    SolverTimer::enter(inner);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(tlsSolverState.floorPlanDepth, 2);
    // Sleeping 2 ms makes the outer interval at least 2,000,000 ns; the 60 s upper bound only
    // rules out a wild value.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    SolverTimer::leave(inner);
    EXPECT_EQ(tlsSolverState.floorPlanNs, 0u);  // nested: nothing added yet
    SolverTimer::leave(outer);
    EXPECT_EQ(tlsSolverState.floorPlanDepth, 0);
    EXPECT_GE(tlsSolverState.floorPlanNs, 2'000'000u);
    EXPECT_LT(tlsSolverState.floorPlanNs, 60'000'000'000u);
}

TEST_F(SolverThreadStateTest, ClockScopeBalancesDepthWhenLeftByException) {
    tlsSolverState.floorPlanDepth = 0;
    try {
        // Both scopes are destroyed while the exception unwinds, and depth returns to 0 only if
        // each one leaves.
        SolverTimerScope outer;
        SolverTimerScope inner;
        throw std::runtime_error("cook failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(tlsSolverState.floorPlanDepth, 0);
}

TEST_F(SolverThreadStateTest, TailTaskCountsFromZeroAndHandsOverItsOwnCounters) {
    tlsSolverState.geometryTotals = counting(100);
    GeometryTotals task;
    {
        // Inside the aside the thread counts from zero; on scope exit the caller's counting(100)
        // comes back and the task's own counts land in task.
        GeometryTotalsAside aside(task);
        EXPECT_EQ(tlsSolverState.geometryTotals, GeometryTotals());
        tlsSolverState.geometryTotals.anchorSteps = 5;
        tlsSolverState.geometryTotals.ejCapacity = 9;
        aside.handOver();
        aside.handOver();  // a second hand-over changes nothing
    }
    EXPECT_EQ(tlsSolverState.geometryTotals, counting(100));
    GeometryTotals expected;
    expected.anchorSteps = 5;
    expected.ejCapacity = 9;
    EXPECT_EQ(task, expected);
}

TEST_F(SolverThreadStateTest, TailTaskLeftByExceptionStillHandsOver) {
    tlsSolverState.geometryTotals = counting(1);
    GeometryTotals task;
    try {
        // The aside is destroyed during unwinding and still moves pinRescues 3 into task.
        GeometryTotalsAside aside(task);
        tlsSolverState.geometryTotals.pinRescues = 3;
        throw std::runtime_error("task failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(tlsSolverState.geometryTotals, counting(1));
    EXPECT_EQ(task.pinRescues, 3u);
}

// A task's counters, whether it ran here or on another thread, reach the
// caller exactly once, through the merge.
TEST_F(SolverThreadStateTest, TaskCountersAreMergedOnceWhereverTheTaskRan) {
    tlsSolverState.geometryTotals = counting(10);
    GeometryTotals here, there;
    {
        GeometryTotalsAside aside(here);
        tlsSolverState.geometryTotals.dppSlots = 4;
    }
    // This aside starts from the new thread's zeroed counters, so only 6 and 1 reach there.
    std::thread([&] {
        GeometryTotalsAside aside(there);
        tlsSolverState.geometryTotals.dppSlots = 6;
        tlsSolverState.geometryTotals.foldEvents = 1;
    }).join();
    // The asides left the caller's counters alone; only these merges add 4 + 6 to dppSlots and 1
    // to foldEvents.
    mergeGeometryTotals(here);
    mergeGeometryTotals(there);
    GeometryTotals expected = counting(10);
    expected.dppSlots += 10;
    expected.foldEvents += 1;
    EXPECT_EQ(tlsSolverState.geometryTotals, expected);
}

TEST_F(SolverThreadStateTest, MergeAddsEachCounterToItsOwnPosition) {
    tlsSolverState.geometryTotals = counting(1);
    mergeGeometryTotals(counting(100));
    const GeometryTotals t = tlsSolverState.geometryTotals;
    EXPECT_EQ(t.foldEvents, 101u);
    // pinRescues is the 7th field: 7 in counting(1) and 106 in counting(100).
    EXPECT_EQ(t.pinRescues, 7u + 106u);
    EXPECT_EQ(t.ejCapacity, 13u + 112u);
}

TEST_F(SolverThreadStateTest, ClearingZeroesEveryGeometryCounterOnly) {
    tlsSolverState.geometryTotals = counting(1);
    tlsSolverState.oracleTotals.sections = 4;
    tlsSolverState.floorPlanNs = 8;
    // Only geometryTotals is zeroed; oracleTotals and floorPlanNs keep their values.
    clearGeometryTotals();
    EXPECT_EQ(tlsSolverState.geometryTotals, GeometryTotals());
    EXPECT_EQ(tlsSolverState.oracleTotals.sections, 4u);
    EXPECT_EQ(tlsSolverState.floorPlanNs, 8u);
}

}  // namespace
