/*
 * Tests CookPool with a fake runner that counts each run per candidate, spins so that tasks
 * overlap, and throws for candidates marked in theFailing. Pools of 1, 2 and 4 threads must run
 * every task of a batch exactly once and return only when no task is still running. They must also
 * pass exactly one exception from a failing batch to the caller, then serve the next batch.
 * cookBusyNs must not fall when a worker pool runs, and must not move for a one-thread pool.
 */
#include "solver/k7dpp/cook_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "solver/k7dpp/djk7.h"

namespace {

// Fake tasks: each run counts itself; the candidates listed in failing throw.
std::array<std::atomic<int>, 64> theRuns;
std::atomic<uint64_t> theFailing{0};
std::atomic<int> theRunningNow{0};

void countingRunner(TailTask& task) {
    theRunningNow.fetch_add(1);
    theRuns[task.candidate].fetch_add(1);
    // volatile keeps the spin loop from being removed, so tasks overlap on the workers.
    volatile uint64_t spin = 0;
    for (int i = 0; i < 20000; ++i) spin = spin + static_cast<uint64_t>(i);
    // The counter drops before any throw, so a failing task still leaves theRunningNow at 0.
    theRunningNow.fetch_sub(1);
    // Parsed as (failing >> candidate) & 1, because >> binds tighter than &.
    if (theFailing.load() >> task.candidate & 1) throw std::runtime_error("task " + std::to_string(task.candidate));
}

std::vector<TailTask> tasksOf(uint32_t n) {
    std::vector<TailTask> tasks(n);
    for (uint32_t i = 0; i < n; ++i) tasks[i].candidate = i;
    // Clears the counters with each new batch, so the checks count only that batch.
    for (auto& r : theRuns) r.store(0);
    return tasks;
}

class CookPoolTest : public testing::TestWithParam<uint32_t> {
protected:
    // Clears the failing mask even after an assertion failure, so the next test starts with no
    // task marked to throw.
    void TearDown() override { theFailing.store(0); }
};

TEST_P(CookPoolTest, EveryTaskRunsOnceAndTheCallerWaitsForTheWorkers) {
    CookPool pool(GetParam(), countingRunner);
    for (int batch = 0; batch < 3; ++batch) {
        std::vector<TailTask> tasks = tasksOf(40);
        pool.runBatch(tasks.data(), static_cast<uint32_t>(tasks.size()));
        EXPECT_EQ(theRunningNow.load(), 0) << "no task still running after the batch";
        for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(theRuns[i].load(), 1) << "batch " << batch << " task " << i;
    }
}

TEST_P(CookPoolTest, FirstFailureReachesTheCallerAndThePoolServesTheNextBatch) {
    CookPool pool(GetParam(), countingRunner);
    struct Case {
        const char* name;
        uint64_t failing;
    };
    // Whether one, two or all ten tasks throw, exactly one exception must reach the caller.
    for (const Case& c : {Case{"first task throws", 1}, Case{"two tasks throw", 0b101}, Case{"every task", ~0ull}}) {
        theFailing.store(c.failing);
        std::vector<TailTask> tasks = tasksOf(10);
        int caught = 0;
        try {
            pool.runBatch(tasks.data(), 10);
        } catch (const std::runtime_error& e) {
            ++caught;
            EXPECT_EQ(std::string(e.what()).rfind("task ", 0), 0u) << c.name;
        }
        EXPECT_EQ(caught, 1) << c.name;
        EXPECT_EQ(theRunningNow.load(), 0) << c.name;
        theFailing.store(0);
        tasks = tasksOf(10);
        EXPECT_NO_THROW(pool.runBatch(tasks.data(), 10)) << c.name;
        for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(theRuns[i].load(), 1) << c.name << " task " << i;
    }
}

TEST_P(CookPoolTest, EmptyBatchAndIdleStop) {
    CookPool pool(GetParam(), countingRunner);
    pool.runBatch(nullptr, 0);
    EXPECT_EQ(pool.threadCount(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Threads, CookPoolTest, testing::Values(1u, 2u, 4u),
                         [](const testing::TestParamInfo<uint32_t>& p) { return "t" + std::to_string(p.param); });

TEST(CookPoolBusy, WorkerTimeOnlyGrows) {
    const int64_t before = cookBusyNs();
    CookPool pool(2, countingRunner);
    std::vector<TailTask> tasks = tasksOf(20);
    pool.runBatch(tasks.data(), 20);
    const int64_t after = cookBusyNs();
    // Time from a pool with workers can only add to the counter.
    EXPECT_GE(after, before);
    CookPool inline1(1, countingRunner);
    tasks = tasksOf(20);
    inline1.runBatch(tasks.data(), 20);
    EXPECT_EQ(cookBusyNs(), after) << "a pool without workers adds no worker time";
}

}  // namespace
