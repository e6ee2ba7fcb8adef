/*
 * Runs each published batch on the calling thread and the pool's workers, which meet on poolMutex_
 * and two condition variables. runBatch stores the tasks, resets the claim counter and bumps
 * generation_. Each worker wakes on the new generation, drains tasks outside the lock, then counts
 * itself off in pendingWorkers_. The caller drains alongside them, waits until that count is zero,
 * and only then reads firstError_, so a rethrown exception always belongs to the finished batch.
 */
#include "solver/k7dpp/cook_pool.h"

#include "core/clock.h"
#include "solver/k7dpp/djk7.h"

std::atomic<uint64_t> theCookPoolBusyNs{0};

namespace {

std::atomic<bool> thePoolBuilt{false};

}  // namespace

CookPool::CookPool(uint32_t threadCount, TaskRunner runner) : threadCount_(threadCount), runner_(runner) {
    // Numbering starts at 1 because the caller is participant 0: a threadCount of 2 starts one
    // worker, and 0 or 1 start none.
    for (uint32_t i = 1; i < threadCount_; ++i) workers_.emplace_back([this] { workerLoop(); });
}

CookPool::~CookPool() {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        stopping_ = true;
    }
    workCv_.notify_all();
    for (std::thread& t : workers_) t.join();  // a failure here ends the process (noexcept destructor)
    firstError_ = nullptr;
    workers_.clear();
}

void CookPool::runTasks(TailTask* tasks, uint32_t taskCount) {
    for (;;) {
        const uint32_t i = nextTask_.fetch_add(1, std::memory_order_seq_cst);
        if (i >= taskCount) return;
        try {
            runner_(tasks[i]);
        } catch (...) {
            std::lock_guard<std::mutex> lock(poolMutex_);
            if (!firstError_) firstError_ = std::current_exception();
            // Only this participant stops claiming; the others keep draining, so tasks after the
            // failing one may still run.
            return;
        }
    }
}

void CookPool::workerLoop() {
    std::unique_lock<std::mutex> lock(poolMutex_);
    uint32_t served = 0;
    for (;;) {
        // served and generation_ both start at 0, so a new worker sleeps until the first batch;
        // runBatch waits for every worker before returning, so no worker can miss a generation.
        workCv_.wait(lock, [&] { return stopping_ || generation_ != served; });
        if (stopping_) return;
        served = generation_;
        TailTask* tasks = tasks_;
        const uint32_t count = taskCount_;
        lock.unlock();
        const uint64_t start = steadyNowNs();
        runTasks(tasks, count);
        theCookPoolBusyNs.fetch_add(steadyNowNs() - start);
        lock.lock();
        if (--pendingWorkers_ == 0) doneCv_.notify_one();
    }
}

void CookPool::runBatch(TailTask* tasks, uint32_t taskCount) {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        firstError_ = nullptr;
        tasks_ = tasks;
        taskCount_ = taskCount;
        nextTask_.store(0);
        pendingWorkers_ = static_cast<uint32_t>(workers_.size());
        ++generation_;
    }
    workCv_.notify_all();
    runTasks(tasks, taskCount);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(poolMutex_);
        doneCv_.wait(lock, [&] { return pendingWorkers_ == 0; });
        tasks_ = nullptr;
        taskCount_ = 0;
        error = firstError_;
    }
    if (error) std::rethrow_exception(error);
}

CookPool& theCookPool() {
    static CookPool pool(kCookPoolThreads, cookTailTask);
    thePoolBuilt.store(true);
    return pool;
}

bool cookPoolBuilt() { return thePoolBuilt.load(); }

int64_t cookBusyNs() { return static_cast<int64_t>(theCookPoolBusyNs.load()); }
