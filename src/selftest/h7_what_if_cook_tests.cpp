/*
 * Tests H7 tab-local article rows made by mutateWhatIfE. The first test cooks a shipment's light
 * options for catalog article 0, then edits the article's sizes for one tab. It rescopes the load
 * to that tab and cooks the local row. The first solved block must then show the edited length,
 * width and height. The second test puts a request of 60 on a local row and re-resolves the
 * section within the tab. The request and its light must stay on the local row and not move to
 * catalog row 0. Both run under BootedWorldGuard after initSolver(kH7Account).
 */
#include "selftest/h7_what_if_cook_tests.h"

#include <optional>
#include <vector>

#include "core/id_count.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// Account number passed to initSolver to boot the H7 solver.
constexpr uint32_t kH7Account = 1;

// The sizes of catalog article 0's unit entry, read from a copy of it.
struct UnitSizes {
    int16_t l, w, h;
    int32_t weight, capacity;
};

UnitSizes firstArticleSizes() {
    const E e = gArtE(theArtMaster.at(0));
    const D& d = gED(e);
    // Length and width come from the unit's base sizes. Height is cast to int16_t to fit the
    // struct's field.
    return {d.baseLength(), d.baseWidth(), static_cast<int16_t>(gEHeight(e)), gEWeight(e), gECapacity(e)};
}

// The light options of one section asking for pieces of one article, kept
// to the load's articles, applied with all three switches on.
void cookRequest(Shipment& shipment, uint32_t ja, int32_t pieces) {
    CtrLit lights;
    JnMap request;
    request[ja] = pieces;
    lights.setRequests(std::vector<JnMap>{request});
    const std::vector<uint32_t>* arts = shipment.load.articleScope.arts;
    // A null article list pointer is treated as an empty list.
    lights.syncArticles(arts ? *arts : std::vector<uint32_t>());
    // Applied with no first input (nullopt) and all three switches true.
    shipment.ApplyFk4Inputs(std::nullopt, lights, true, true, true);
}

}  // namespace

void testH7WhatIfCookUsesLocalGeometry() {
    const BootedWorldGuard world;
    unitTestCheck(initSolver(kH7Account), "H7 what-if geometry test should initialize H7 solver");
    const UnitSizes s = firstArticleSizes();

    Shipment shipment;
    const int32_t tab = shipment.newTabId();
    // The container is built with 0 as its first and third arguments and 26000000 as its second.
    shipment.load.ctr = Ctr(0, 26000000, 0);
    const std::vector<uint32_t>* catalog = theArtMaster.mJac;
    // Scopes the load to every catalog article; a null catalog pointer gives an empty scope.
    shipment.load.articleScope = artJeListOf(catalog ? *catalog : std::vector<uint32_t>());
    cookRequest(shipment, 0, 2);
    unitTestCheck(shipment.load.ctrLit.qOk, "H7 catalog geometry seed should cook");
    unitTestCheck(!shipment.load.baMap.empty(), "H7 catalog geometry seed should create a block");

    // Each edited size differs from the catalog size by 33, 23 or 15, so a footprint of catalog
    // sizes fails the checks. For example, catalog sizes 1000, 800 and 600 become 1033, 823 and
    // 615.
    const int16_t l = static_cast<int16_t>(s.l + 33);
    const int16_t w = static_cast<int16_t>(s.w + 23);
    const int16_t h = static_cast<int16_t>(s.h + 15);
    // The returned local index is used as the article key of the second request. Weight and
    // capacity are also raised by 1000.
    const int32_t local = theArtMaster.mutateWhatIfE(0, tab, l, w, h, s.weight + 1000, s.capacity + 1000);
    theUeMaster.cook();
    // Rescoping to the tab puts the local what-if row in the load's article list before the cook.
    shipment.load.rescopeArticlesToTab(tab);
    cookRequest(shipment, static_cast<uint32_t>(local), 2);
    unitTestCheck(shipment.load.ctrLit.qOk, "H7 tab-local geometry should cook");
    unitTestCheck(!shipment.load.baMap.empty(), "H7 tab-local geometry should create a block");

    // Takes the block with the lowest key in the map.
    const Ba& first = shipment.load.baMap.begin()->second;
    const BlockPos& pos = first.cPos();
    const int16_t dx = static_cast<int16_t>(pos.x1 - pos.x0);
    const int16_t dz = static_cast<int16_t>(pos.z1 - pos.z0);
    // Length may lie along x or z, so either extent may match. The same holds for width.
    unitTestCheck(dx == l || dz == l, "H7 tab-local geometry should use edited length in solved block footprint");
    unitTestCheck(dx == w || dz == w, "H7 tab-local geometry should use edited width in solved block footprint");
    // Two pieces were requested, so the stack's top must be at twice the edited height. For
    // example, h = 615 gives 1230.
    unitTestCheck(static_cast<int16_t>(first.b().baseHeight + pos.y) == static_cast<int16_t>(2 * h),
                  "H7 tab-local geometry should use edited height in solved block stack");
}

void testH7CtrLitRejaKeepsTabLocalQty() {
    const BootedWorldGuard world;
    unitTestCheck(initSolver(kH7Account), "H7 CtrLit reja test should initialize H7 solver");
    Shipment shipment;
    const int32_t tab = shipment.newTabId();
    const UnitSizes s = firstArticleSizes();
    // The local row differs from article 0 only by a height 10 lower.
    const int32_t local = theArtMaster.mutateWhatIfE(0, tab, s.l, s.w, static_cast<int16_t>(s.h - 10), s.weight,
                                                     s.capacity);
    theUeMaster.cook();
    const uint32_t ja = static_cast<uint32_t>(local);

    CtrLitSection section;
    JnMap request;
    request[ja] = 60;
    section.setRequests(request);
    // After reja(tab), the request must still sit on the local key with 60, no key 0 may appear,
    // and a light must exist for the local key.
    section.reja(tab);
    unitTestCheck(section.requests.count(ja) != 0, "H7 tab-local reja should keep quantity on the local what-if row");
    unitTestCheck(section.requests.at(ja) == 60, "H7 tab-local reja changed local row quantity");
    unitTestCheck(section.requests.count(0) == 0,
                  "H7 tab-local reja should not move quantity back to the hidden catalog row");
    unitTestCheck(section.lights.count(ja) != 0,
                  "H7 tab-local reja should keep traffic-light row on the local what-if row");
}
