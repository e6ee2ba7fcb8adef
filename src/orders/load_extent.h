#pragma once
// The box a 3-D view of a container load is fitted around. Main thread only
// (reads the container specification master).
#include "core/geometry.h"

struct CtrLoad;

// The specification's inner box grown (Cuboid::grow) by every block's box
// (its position and its B's base height), blocks by id. Without blocks it is
// the inner box itself; a block standing past a wall widens the box on that
// side only. The container's specification must exist (ctrSpec's failure
// otherwise).
Cuboid extentBox(const CtrLoad& load);
