#pragma once
// The single-container front: given the inner space of one container and a
// list of requests (box type, carton quantity), decide where the cartons go
// and return the filled blocks, one section per filled space.
//
// Three strategies, tried in this order for the G7 edition (not the dorvek
// account): one request into the whole space; the requests one after another
// along the length (z), each from where the previous one ended; a plan of
// one space per request (planSpaces: base layers for dorvek, the thin-carton
// search, or consecutive slabs along z), filled in a fixed order. Other
// editions plan directly.
//
// Every space-fill request made here is anchored (2, 0, 4): z-low first,
// then x-low, then the floor; it carries the settings' count mode and a fill
// depth. The front writes the settings' fill depth (automatic rule) and, in
// auto compute mode, makes box types load their recipe caches.
//
// Failure is an empty section list, never an exception of the front's own; a
// spent time budget inside the counts and searches below surfaces as
// G7SearchTimeLimitExpired, which passes through to the caller.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/solver_records.h"
#include "solver/recipes/fill_records.h"

// A request: (jt, cartons), in the caller's order.
using TRequest = std::pair<uint32_t, int32_t>;
using TRequests = std::vector<TRequest>;

// A space of the container meant for one request: its box, jt and quantity.
using PlannedSpace = BoxAlloc;
using PlannedSpaces = std::vector<PlannedSpace>;

// The blocks that fill one space and the extent of their bounding box (all 0
// when the list holds no unit).
struct FillSection {
    TBoxes boxes;
    Xzy extent;

    FillSection() = default;
    explicit FillSection(TBoxes list);
    int64_t unitCount() const { return tboxUnitCount(boxes); }
};
using FillSections = std::vector<FillSection>;

// The anchor of every space fill of the front.
inline constexpr SideTriple kFrontAnchor{{2, 0, 4}};

std::vector<FillSection> packContainer(const Cuboid& space, const TRequests& requests);
// One section per request, laid one after another along z; empty when one
// request does not fill to its exact quantity or leaves no room behind it.
std::vector<FillSection> packSequential(const Cuboid& space, const TRequests& requests);
bool qContainerFits(const Cuboid& space, const TRequests& requests);
// The calling thread has an active budget and it is spent.
bool qThreadTimeUp();
// With the G7 flag on, compute mode not cache and the depth not pinned: the
// settings' fill depth becomes 2 for up to two requests, 1 for more.
void autoFillDepth(const Cuboid& space, const TRequests& requests);
// Auto compute mode only: every requested type loads its recipe cache file.
void loadRequestedRecipes(const TRequests& requests);
// The indices of the spaces in fill order: repeatedly the first not yet
// taken, replaced by any later one that precedes it by the side codes.
std::vector<size_t> spaceFillOrder(const PlannedSpaces& spaces, const std::array<uint8_t, 3>& sides);

// Space planning: one space per loaded request.
PlannedSpaces planSpaces(const Cuboid& space, const TRequests& requests);
// Consecutive slabs along z from the space's z0, one per request in order,
// each as long as its request needs; empty when one does not fit or the
// lengths add up to more than the space.
PlannedSpaces gSpcTnsByLzs(const Cuboid& space, const TRequests& requests);
// Whole flat layers of the base-layer types on the floor, then the
// thin-carton plan of the rest of the space and the requests.
PlannedSpaces planBaseLayers(Cuboid space, TRequests requests);
// The spaces of the thin-carton search's best plan, those of no quantity
// dropped; empty when it finds none.
PlannedSpaces planByThinCartonSearch(const Cuboid& space, const TRequests& requests);
