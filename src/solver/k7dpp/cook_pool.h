#pragma once
// The one worker pool of the program: it runs a batch of independent tail
// tasks of a Djk7 frontier cook on the calling thread and its worker threads.
// The caller publishes a batch, takes part in it and waits until every
// participant has finished; tasks are claimed one at a time with an atomic
// increment, so unequal costs balance. The first exception of a batch is
// kept and rethrown to the caller after the batch; the pool stays usable.
// Workers sleep between batches. Only one thread publishes at a time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

struct TailTask;

class CookPool {
public:
    using TaskRunner = void (*)(TailTask& task);

    // threadCount participants, the calling thread included (one fewer
    // workers are started). runner runs one task (cookTailTask unless a test
    // gives another). A thread that cannot start raises std::system_error.
    CookPool(uint32_t threadCount, TaskRunner runner);
    // Stops and joins the workers in order.
    ~CookPool();
    CookPool(const CookPool&) = delete;
    CookPool& operator=(const CookPool&) = delete;

    // Publishes the batch, runs tasks on this thread too, waits for the
    // workers and rethrows the batch's first exception.
    void runBatch(TailTask* tasks, uint32_t taskCount);
    uint32_t threadCount() const { return threadCount_; }

private:
    // Claims and runs tasks until none is left or one throws; never throws.
    void runTasks(TailTask* tasks, uint32_t taskCount);
    void workerLoop();

    uint32_t threadCount_;
    TaskRunner runner_;
    std::vector<std::thread> workers_;
    std::mutex poolMutex_;
    std::condition_variable workCv_;
    std::condition_variable doneCv_;
    std::exception_ptr firstError_;
    std::atomic<uint32_t> nextTask_{0};
    TailTask* tasks_ = nullptr;
    uint32_t taskCount_ = 0;
    uint32_t pendingWorkers_ = 0;
    uint32_t generation_ = 0;
    bool stopping_ = false;
};

// Participants of theCookPool, the process's pool: two (the caller and one
// worker), whatever the processor count.
inline constexpr uint32_t kCookPoolThreads = 2;

// theCookPool, built on first use (thread-safe) and stopped at process exit.
CookPool& theCookPool();
// Whether theCookPool has been built.
bool cookPoolBuilt();
// Nanoseconds the pool's worker threads have spent running tasks, over the
// process: each worker adds its time atomically after every batch it served
// (the calling thread's share is not counted). Only grows.
extern std::atomic<uint64_t> theCookPoolBusyNs;
// theCookPoolBusyNs as a signed count.
int64_t cookBusyNs();
