// Space planning of the single-container front: one planned space per
// request, by base layers (dorvek), the thin-carton search or slabs along z.
#include "config/account_profile.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_container.h"
#include "solver/rows/thin_carton_search.h"

// Sets the fill depth and loads recipes before planning. Dorvek wins over the thin-carton flag,
// and slabs along z are the default.
PlannedSpaces planSpaces(const Cuboid& space, const TRequests& requests) {
    autoFillDepth(space, requests);
    loadRequestedRecipes(requests);
    if (theAccountProfile.isDorvek) return planBaseLayers(space, requests);
    if (theAccountProfile.thinCartonSearch) return planByThinCartonSearch(space, requests);
    return gSpcTnsByLzs(space, requests);
}

PlannedSpaces gSpcTnsByLzs(const Cuboid& space, const TRequests& requests) {
    const Xzy size = space.size();
    std::vector<int16_t> lengths;
    lengths.reserve(requests.size());
    int32_t total = 0;
    for (const TRequest& r : requests) {
        // The shortest length holding the quantity; a request with none fails the whole plan.
        const std::optional<int16_t> len = theTMaster.at(r.first).gLMin(size, 1, r.second);
        if (!len) return {};
        lengths.push_back(*len);
        total += *len;
    }
    // For example, lengths 300 and 450 in a z of 800 give slabs [z0, z0+300) and [z0+300, z0+750),
    // leaving 50 unplanned.
    if (total > size.z) return {};
    PlannedSpaces out;
    out.reserve(requests.size());
    int z = space.z0;
    for (size_t i = 0; i < requests.size(); ++i) {
        out.emplace_back(Cuboid(space.x0, z, space.y0, space.x1, z + lengths[i], space.y1), requests[i]);
        z += lengths[i];
    }
    return out;
}

// The space and requests are copies, so layers can shrink both. A base type with no fit per layer
// fails the plan.
PlannedSpaces planBaseLayers(Cuboid space, TRequests requests) {
    PlannedSpaces base;
    for (TRequest& r : requests) {
        const T& t = theTMaster.at(r.first);
        if (!t.qBaseDorVek) continue;
        const int32_t perLayer = t.fitCount(Xz(space.dx(), space.dz()));
        if (perLayer <= 0) return {};
        const int h = t.gH();
        // For example, 20 per layer, a quantity of 55 and room for 5 layers give 2 layers: 40
        // units in a floor slab two heights thick, with 15 left to plan. Later base types stack on
        // top.
        const int32_t layers = std::min<int32_t>(space.dy() / h, r.second / perLayer);
        if (layers <= 0) continue;
        const int thickness = layers * h;
        base.emplace_back(space.slab(4, thickness), TRequest{r.first, perLayer * layers});
        space = space.slab(5, space.dy() - thickness);
        r.second -= perLayer * layers;
    }
    std::erase_if(requests, [](const TRequest& r) { return r.second <= 0; });
    PlannedSpaces rest = planByThinCartonSearch(space, requests);
    // When the layers place every request, the base layers alone are the plan.
    if (rest.empty() && !requests.empty()) return {};
    base.insert(base.end(), rest.begin(), rest.end());
    return base;
}

PlannedSpaces planByThinCartonSearch(const Cuboid& space, const TRequests& requests) {
    // Only the search's first plan is used.
    const std::vector<BorderRows> plans = thinCartonSearch(space, {BorderRows()}, requests);
    if (plans.empty()) return {};
    PlannedSpaces spaces = plans.front().boxes;
    dropEmptyAllocs(spaces);
    return spaces;
}
