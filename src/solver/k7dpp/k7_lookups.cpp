/*
 * Answers solution and depth queries for a handle by dispatching on its family bits. Family 0 goes
 * to the seed table, family 2 to the Djk7 table, and family 3 to the flatten callbacks registered
 * through registerK7EFamily. The same callbacks also size, clear and walk back the flatten table.
 */
#include "solver/k7dpp/k7_lookups.h"

#include <algorithm>

#include "core/jn_list.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/rows/floor_geometry.h"

namespace {

const K7EFamily* theEFamily = nullptr;

const std::vector<Profile>& noSolutions() {
    // A static empty list, so the returned reference outlives the call.
    static const std::vector<Profile> none;
    return none;
}

}  // namespace

void registerK7EFamily(const K7EFamily* family) { theEFamily = family; }

const std::vector<Profile>& k7Solutions(Jjk7 handle) {
    switch (jjk7Family(handle)) {
        case 0: {
            const K7SeedKey* key = theK7SeedTable.find(handle);
            return key != nullptr ? key->profiles : noSolutions();
        }
        case 2: {
            const Frontier* f = theK7DTable.find(handle);
            return f != nullptr ? f->solutions() : noSolutions();
        }
        case 3:
            // An E handle is answered only when a family with that callback is registered.
            return theEFamily != nullptr && theEFamily->solutions ? theEFamily->solutions(handle) : noSolutions();
        default:
            return noSolutions();
    }
}

int16_t k7LzMin(Jjk7 handle) {
    switch (jjk7Family(handle)) {
        case 2: {
            const Frontier* f = theK7DTable.find(handle);
            return f != nullptr ? f->lzMin() : kNoFloorLength;
        }
        case 3:
            return theEFamily != nullptr && theEFamily->lzMin ? theEFamily->lzMin(handle) : kNoFloorLength;
        default:
            // Seeds (family 0) and family 1 report 0 rather than the no-floor value.
            return 0;
    }
}

bool qK7Empty(Jjk7 handle) { return k7Solutions(handle).empty(); }

int32_t k7FrontArea(Jjk7 handle) {
    const std::vector<Profile>& sols = k7Solutions(handle);
    return sols.empty() ? 0 : Profile::area(sols.front());
}

uint32_t k7LzMinRef(Jjk7 handle) {
    if (jjk7Family(handle) != 3) return 0;
    // A registered family that lacks lzMinRef leaves the handle itself.
    return theEFamily != nullptr && theEFamily->lzMinRef ? theEFamily->lzMinRef(handle) : handle;
}

void clearK7DTable() { theK7DTable.clear(); }

void clearK7ETable() {
    if (theEFamily != nullptr && theEFamily->clear) theEFamily->clear();
}

uint32_t k7ETableCount() { return theEFamily != nullptr && theEFamily->count ? theEFamily->count() : 0; }

void k7ResetIfOverCap() {
    if (std::max(theK7DTable.count(), k7ETableCount()) > kK7ResetCap) K7ResetStats();
}

std::vector<uint32_t> ejk7ChainBack(uint32_t final, const std::vector<const JnList*>& lists) {
    const size_t n = lists.size();
    std::vector<uint32_t> chain(n + 1, kNoJjk7);
    chain[n] = final;
    // k counts from n - 1 down to 0 on an unsigned size. For lists [A, empty, B] and final F:
    // chain[3] = F, chain[2] = pred(F), chain[1] = chain[2], chain[0] = pred(chain[1]).
    for (size_t k = n; k-- > 0;) {
        if (lists[k] == nullptr || JnList::isEmpty(lists[k]))
            chain[k] = chain[k + 1];
        else
            chain[k] = theEFamily != nullptr && theEFamily->pred ? theEFamily->pred(chain[k + 1]) : kNoJjk7;
    }
    return chain;
}
