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

#include <string>

// The final path followed by ".tmp." and the process id.
WStr tmpFileNameFor(const WStr& path);
// The account's tmp folder, the name and ".z36", every run of separators
// collapsed to one.
WStr recipeCachePath(const WStr& name);
// Writes the bytes to the temporary name, then renames it over the path; on
// failure logs failureText followed by the path and keeps the former file.
void saveRecipeCacheFile(const WStr& path, const std::string& bytes, const WStr& failureText);

// The largest recipe file (MiB) an auto-mode solve may read now; the command
// layer registers the machine's memory budget at start-up. Without a hook
// nothing is read.
using RecipeReadBudgetHook = int64_t (*)();
void setRecipeReadBudgetHook(RecipeReadBudgetHook hook);
int64_t recipeReadBudgetMb();
