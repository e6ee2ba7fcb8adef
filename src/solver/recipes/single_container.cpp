/*
 * Decides how one container's space takes a list of (type, quantity) requests: packContainer
 * returns one FillSection per filled space, and qContainerFits only answers whether the requests
 * fit. For the G7 profile without dorvek, both first set the fill depth and load recipes. They
 * then try one request over the whole space or, for several requests, packSequential's run of
 * sections along z. Failing that, they fall back to planSpaces, whose spaces packContainer fills
 * in spaceFillOrder's order. Other profiles plan directly, and a spent budget gives an empty list
 * or false.
 */
#include "solver/recipes/single_container.h"

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/time_budget.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/rows/thin_carton_search.h"

// With no unit in the list, extent stays all zero and tboxBounds is never asked for the bounds of
// the list.
FillSection::FillSection(TBoxes list) : boxes(std::move(list)) {
    extent = tboxUnitCount(boxes) > 0 ? tboxBounds(boxes).size() : Xzy();
}

namespace {

bool frontRunsSequential() { return theAccountProfile.isG7 && !theAccountProfile.isDorvek; }

SpaceFillReq frontRequest(const Cuboid& space, uint8_t depth) {
    return SpaceFillReq(space, kFrontAnchor, theSettings.spaceFillMode, depth);
}

}  // namespace

bool qThreadTimeUp() { return timeBudgetSpent(); }

// The space argument is unused. Two requests give depth 2 and three give 1; a pinned depth or
// cache mode leaves the setting as it is.
void autoFillDepth(const Cuboid&, const TRequests& requests) {
    if (!theAccountProfile.isG7 || theSettings.t.isCacheMode() || theSettings.spaceFillDepthPinned) return;
    theSettings.spaceFillDepth = requests.size() <= 2 ? 2 : 1;
}

void loadRequestedRecipes(const TRequests& requests) {
    if (!theSettings.t.isAutoMode()) return;
    for (const TRequest& r : requests) {
        if (r.first < theTMaster.size()) theTMaster.at(r.first).loadForAuto();
    }
}

// Each round starts from the lowest unused index and moves to any later unused space whose box
// precedes the current choice by the side codes. After n rounds every index appears exactly once,
// and an empty plan gives an empty order.
std::vector<size_t> spaceFillOrder(const PlannedSpaces& spaces, const std::array<uint8_t, 3>& sides) {
    const size_t n = spaces.size();
    std::vector<bool> emitted(n, false);
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t round = 0; round < n; ++round) {
        size_t j = 0;
        while (emitted[j]) ++j;
        for (size_t k = j + 1; k < n; ++k) {
            if (!emitted[k] && spaces[k].box.precedes(spaces[j].box, sides)) j = k;
        }
        emitted[j] = true;
        order.push_back(j);
    }
    return order;
}

std::vector<FillSection> packSequential(const Cuboid& space, const TRequests& requests) {
    std::vector<FillSection> sections;
    Cuboid free = space;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (qThreadTimeUp()) return {};
        const uint8_t first = theSettings.spaceFillDepth;
        // Only the first request gets the settings' depth; later ones use 1, or 0 when that depth
        // is 0. A settings depth of 2 gives 2, 1, 1, ….
        const uint8_t depth = i == 0 ? first : (first != 0 ? 1 : 0);
        FillSection section(fillCountWithT(frontRequest(free, depth), requests[i]));
        if (section.unitCount() != requests[i].second) return {};
        const Cuboid bounds = tboxBounds(section.boxes);
        // A section must start at the free space's z-low face so that the next one can begin right
        // behind it.
        if (!bounds.within(free) || bounds.z0 != free.z0) return {};
        sections.push_back(std::move(section));
        // The last request needs no room behind it; every earlier one must leave some length, or
        // the whole run fails.
        if (i + 1 == requests.size()) return sections;
        const int d = free.z1 - bounds.z1;
        if (d <= 0) return {};
        free.z0 = bounds.z1;
    }
    return sections;
}

std::vector<FillSection> packContainer(const Cuboid& space, const TRequests& requests) {
    if (qThreadTimeUp()) return {};
    if (frontRunsSequential()) {
        autoFillDepth(space, requests);
        loadRequestedRecipes(requests);
        // A single request that misses its exact quantity fails here without trying planSpaces.
        if (requests.size() == 1) {
            FillSection section(fillCountWithT(frontRequest(space, theSettings.spaceFillDepth), requests[0]));
            if (section.unitCount() != requests[0].second) return {};
            std::vector<FillSection> one;
            one.push_back(std::move(section));
            return one;
        }
        if (requests.size() >= 2) {
            std::vector<FillSection> sections = packSequential(space, requests);
            if (!sections.empty()) return sections;
            if (qThreadTimeUp()) return {};
        }
    }
    const PlannedSpaces spaces = planSpaces(space, requests);
    std::vector<FillSection> sections;
    sections.reserve(spaces.size());
    for (size_t i : spaceFillOrder(spaces, {3, 1, 5})) {
        const PlannedSpace& s = spaces[i];
        // Sections follow the fill order, not the request order.
        sections.push_back(fillKxBox(s, kFrontAnchor, theSettings.spaceFillMode, theSettings.spaceFillDepth));
    }
    return sections;
}

bool qContainerFits(const Cuboid& space, const TRequests& requests) {
    if (qThreadTimeUp()) return false;
    if (frontRunsSequential()) {
        autoFillDepth(space, requests);
        loadRequestedRecipes(requests);
        if (requests.size() == 1) {
            // One request is judged by the type's count in the whole space size against its
            // quantity, without building blocks.
            return theTMaster.at(requests[0].first).count(space.size()) >= requests[0].second;
        }
        if (requests.size() >= 2) {
            if (!packSequential(space, requests).empty()) return true;
            if (qThreadTimeUp()) return false;
        }
    }
    // Reached for other profiles, for an empty request list, and after a failed sequential run
    // while time remains.
    return !planSpaces(space, requests).empty();
}
