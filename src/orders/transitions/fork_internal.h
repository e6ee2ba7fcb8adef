#pragma once
// Helpers the transition files share; not part of the door.
#include <cstddef>
#include <vector>

#include "orders/transitions/transition_fork.h"
#include "solver/k7dpp/flatten.h"
#include "solver/rows/floor_geometry.h"

struct JnList;

// The first n lists interned (ascending je, zero counts left out).
std::vector<const JnList*> forkInternLists(const SectionLists& eLists, size_t n);
// The largest depth among the runs of a frontier: its floor length.
inline int16_t forkFrontierDepth(const Profile& p) { return floorLengthOf(p); }
// lz: the frontier depth of the last section with a block (30000 when none
// has one); area and nBa over every block of every section.
FloorScore forkFloorScore(const std::vector<Ske>& skes);
