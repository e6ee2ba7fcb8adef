#pragma once
// Processor time in tests that check how work grows with the size of the
// input: the test compares the time of a small and a large input, so a
// shared, loaded machine (which stretches the wall clock far more than the
// thread's own processor time) moves both alike.
#include <time.h>

namespace vuzi_test {

// Seconds of processor time that `run` took on the calling thread.
template <class F>
double threadCpuSecondsOf(F&& run) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    run();
    return now() - start;
}

}  // namespace vuzi_test
