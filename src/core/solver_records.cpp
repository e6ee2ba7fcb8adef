/*
 * Compacts an allocation list in place with erase-remove, dropping zero and negative counts.
 */
#include "core/solver_records.h"

#include <algorithm>

void dropEmptyAllocs(std::vector<BoxAlloc>& allocs) {
    allocs.erase(std::remove_if(allocs.begin(), allocs.end(), [](const BoxAlloc& a) { return a.count <= 0; }),
                 allocs.end());
}
