#pragma once
// The single-type recipe cache file (one ".z36" file per box type in the
// account's tmp folder). Layout, little-endian, no gaps: the type's QuantGrid,
// R (u32), R recipes of 16 bytes, then one u32 recipe index per grid cell.
// The reader trusts no size it reads beyond the bytes the file holds and
// refuses a file that does not hold together (R = 0, R > cells, an index of R
// or more); a refused file leaves the type empty, ready to cook again. The
// writer replaces the file atomically. The T members live in box_type.h.
#include <cstdint>

#include "core/wstr.h"

// The final path followed by ".tmp." and the process id.
WStr tmpFileNameFor(const WStr& path);

// The largest recipe file (MiB) an auto-mode solve may read now; the command
// layer registers the machine's memory budget at start-up. Without a hook
// nothing is read.
using RecipeReadBudgetHook = int64_t (*)();
void setRecipeReadBudgetHook(RecipeReadBudgetHook hook);
int64_t recipeReadBudgetMb();
