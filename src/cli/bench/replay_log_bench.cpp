#include "cli/bench/replay_log_bench.h"

#include <stdexcept>

int ReplayLogBench(int32_t, int32_t) { throw std::logic_error("not built yet"); }
uint64_t directorySizeBytes(const std::filesystem::path&) { throw std::logic_error("not built yet"); }
