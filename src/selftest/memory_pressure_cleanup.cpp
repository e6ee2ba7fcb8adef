/*
 * Frees memory in three steps: K7 caches are reset only when the snapshot's pressure level is 1 or
 * higher, then every box type holding recipes has them cleared and the pair-recipe cache is
 * emptied.
 */
#include "selftest/memory_pressure_cleanup.h"

#include "solver/k7dpp/k7_latch.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/pair_recipes.h"

MemoryPressureCleanupResult memoryPressureCleanup(const MemoryStatus& snapshot) {
    MemoryPressureCleanupResult r;
    r.before = snapshot;
    if (memoryPressureLevel(snapshot) >= 1) {
        K7ResetStats();
        r.cachesDropped = true;
    }
    for (uint32_t jt = 0; jt < theTMaster.size(); ++jt) {
        T& t = theTMaster.at(jt);
        if (!t.hasRecipes()) continue;
        t.clearRecipeCacheMemory();
        ++r.recipeTypesCleared;
    }
    // The loaded pair count is read before clear empties the cache.
    r.pairCombosCleared = static_cast<int32_t>(thePairRecipeCache.loadedPairs());
    thePairRecipeCache.clear();
    r.after = readMemoryStatus();
    return r;
}
