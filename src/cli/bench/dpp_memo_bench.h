#pragma once
// The DPP memo micro-benchmark: on the 100 x 100 floor-planner test world it
// times the seeding of two memo entries, their cached lookups and the DPP
// floor-plan entry, and prints one "[DppMemoBench]" line to the standard
// output. A lookup or run that stops giving its expected answer throws
// std::runtime_error with the failure text; nothing is printed then. It
// replaces the process's masters and settings with its world.
#include <cstdint>

void runDppMemoBench(int64_t iterations);
