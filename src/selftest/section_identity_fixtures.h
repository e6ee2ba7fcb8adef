#pragma once
// Fixtures of the section-identity self-tests: the guess fixture, a block of
// two stacked units whose lower unit is bound and whose upper unit goes
// through the order-cut after-edit pass; and the two-stop world, one unit on
// a load whose RP lists are [[A], [B]], either stamped with an alien
// receiver or bound to a row of the second stop while its stored stop still
// names the first. Every function expects makeBModelTestWorld first and a
// RcvMasterGuard around the receivers it adds. Failures throw
// std::runtime_error with the sentence quoted below. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "orders/order_cut.h"
#include "orders/order_row.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "solver/stacks/stack_element.h"

struct Shipment;

// A unit id without its two tag bits, as a stack element.
Jje untaggedUnit(int32_t jue);

// The upper unit of the guess fixture's block after the pass, and per input
// row the row index the sheet's refresh gave it (-1 when not found).
struct SectionIdentityGuessOutcome {
    int32_t boundRow = -1;         // Ua::jo
    int32_t storedSection = -1;    // iSection
    int32_t resolvedSection = -1;  // CtrLoad::sectionOfUa
    RcvUnitKey rememberedRcv = kNoRcvUnitKey;
    std::vector<int32_t> rowRemap;
};

// The block UTBASE below upperUnit, units bound to their articles; the sheet
// of the rows (input order, refreshed); the lower unit bound to the row of
// input position companionInput, the upper one unbound, unstamped, with the
// given stored stop; a load in order-cut mode over a cut of routeKeys (mode 0,
// shipping day today + 2) with the RP lists, its selection the upper unit,
// and CtrLoad::postEdit(false). Throws "Section-identity guess fixture must
// build a valid two-pallet block", "Section-identity guess fixture must
// expose two Ua rows", "Section-identity guess fixture lost an input order
// row" or "Section-identity guess fixture could not remap the companion order
// after date sorting".
SectionIdentityGuessOutcome runSectionIdentityGuessFixture(const BTopologyFixture& fixture, int32_t upperUnit,
                                                           const std::vector<OrderRow>& rows, int32_t companionInput,
                                                           const std::vector<RcvUnitKey>& routeKeys,
                                                           const std::vector<std::vector<RcvUnitKey>>& rpLists,
                                                           int32_t upperStoredStop);

// The two-stop world. Alien: row 0 UTTOP for A (today + 2), row 1 UTBASE
// for B (today + 3), the unit stamped with X. Crossed: row 0 UTTOP for B,
// row 1 UTBASE for A, the unit bound to row 0. The unit is one UTTOP of
// stored stop 0; the cut runs over [A, B], mode 0, shipping day today + 2.
// Not copyable: the cut points into the sheet.
struct TwoStopWorld {
    BTopologyFixture f;
    int32_t jaTop = -1, jaBase = -1, ncpTop = 0, ncpBase = 0;
    RcvUnitKey a = kNoRcvUnitKey, b = kNoRcvUnitKey, x = kNoRcvUnitKey;
    bool crossed = false;
    OrderSheet sheet;
    std::optional<OrderCut> cut;

    // makeBModelTestWorld, the receivers (x only when given), the rows and
    // the cut.
    TwoStopWorld(const char16_t* nameA, const char16_t* nameB, const char16_t* nameX, bool crossedVariant);
    TwoStopWorld(const TwoStopWorld&) = delete;
    TwoStopWorld& operator=(const TwoStopWorld&) = delete;

    // The unit as a one-unit block at (0, 0, 0) under block id 0, in the
    // first orientation its footprint allows (makeTestBaForUa).
    void placeUnit(CtrLoad& load);
    // A default load holding the unit, in order-cut mode on the cut with the
    // RP lists [[A], [B]].
    void makeLoad(CtrLoad& load);
    // The unit in the shipment's load, setupPhase2SyntheticShipment with the
    // cut and [[A], [B]], and a weight override of 0 on its container.
    void makeShipment(Shipment& shipment);
};
