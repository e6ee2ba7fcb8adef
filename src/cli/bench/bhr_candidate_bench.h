#pragma once
// The Bhr candidate micro-benchmark (--bhr-candidate-bench): times the whole
// and pair placements, the context copy and the whole and split additions of
// the Br search on the block-model world, and prints one line
// "\n[BhrCandidateBench] iterations=... sink=..." to standard output.
#include <cstdint>

// Iterations and base stacks are raised to at least 1. A phase that fails in
// any iteration throws std::runtime_error with its text ("Bhr candidate
// benchmark whole place failed", "... split place failed", "... whole add
// failed", "... split add failed"); nothing is printed then. Replaces the
// process's account profile, settings, masters and memos with the world.
void runBhrCandidateBench(int32_t iterations, int32_t nBase);
