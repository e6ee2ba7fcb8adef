/*
 * Fixtures for the section-identity tests. runSectionIdentityGuessFixture builds a two-pallet
 * block and binds its lower unit to a companion order row. It stamps the upper unit's stored stop,
 * runs postEdit in order-cut mode with the upper unit selected, and copies back what that unit
 * ends with. TwoStopWorld holds two dated order rows for receivers a and b, swapped in the crossed
 * variant, and an OrderCut over them. It then places one top unit into a load or a shipment. The
 * cut points into the world's own sheet, so the world must outlive every load or shipment it sets
 * up.
 */
#include "selftest/section_identity_fixtures.h"

#include "core/date.h"
#include "core/std_errors.h"
#include "masters/art_master.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

// Clears the top two bits of jue before making the element.
Jje untaggedUnit(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue) & 0x3FFFFFFFu); }

SectionIdentityGuessOutcome runSectionIdentityGuessFixture(const BTopologyFixture& fixture, int32_t upperUnit,
                                                           const std::vector<OrderRow>& rows, int32_t companionInput,
                                                           const std::vector<RcvUnitKey>& routeKeys,
                                                           const std::vector<std::vector<RcvUnitKey>>& rpLists,
                                                           int32_t upperStoredStop) {
    const B b(theEpMemo.intern({untaggedUnit(fixture.jueBase), untaggedUnit(upperUnit)}));
    unitTestCheck(qLayoutValid(b), "Section-identity guess fixture must build a valid two-pallet block");
    Ba ba = makeTestBaFromB(b);
    BTopologyFixture::bindUaJa(ba, 0);
    std::vector<Ua>& uas = ba.layout.uas;
    unitTestCheck(uas.size() == 2, "Section-identity guess fixture must expose two Ua rows");

    OrderSheet sheet;
    sheet.rows = rows;
    sheet.refresh();

    SectionIdentityGuessOutcome out;
    // sheet.refresh() can reorder the rows. rowRemap maps each input position (sheetRow - 1) to
    // the row's iRow after the refresh, and -1 marks a position that no row came back to.
    out.rowRemap.assign(rows.size(), -1);
    for (const OrderRow& r : sheet.rows) {
        const int32_t position = r.sheetRow - 1;
        unitTestCheck(position >= 0 && static_cast<size_t>(position) < rows.size(),
                      "Section-identity guess fixture lost an input order row");
        out.rowRemap[static_cast<size_t>(position)] = static_cast<int32_t>(r.iRow);
    }
    unitTestCheck(companionInput >= 0 && static_cast<size_t>(companionInput) < rows.size() &&
                      out.rowRemap[static_cast<size_t>(companionInput)] != -1,
                  "Section-identity guess fixture could not remap the companion order after date sorting");
    // The companion is bound by its remapped index, because the input position may no longer be
    // its place in the sheet.
    uas[0].bindOrderRow(&sheet, out.rowRemap[static_cast<size_t>(companionInput)]);
    uas[1].iSection = upperStoredStop;

    CtrLoad load;
    const uint32_t id = baMapInsert(load.baMap, ba);
    // The sheet and the cut are locals that outlive postEdit. The outcome copies plain values out
    // of the load before the load is destroyed.
    OrderCut cut(&sheet, routeKeys, 0, today() + 2);
    load.setOrderCut(&cut);
    load.rpLists = rpLists;
    // Slot 1 is the upper unit, the one whose binding and sections are reported.
    load.uiState.select({id}, {SlotPath::of(kSegEpElement, 1)});
    load.postEdit(false);

    const Ua& upper = mapAt(load.baMap, id).layout.uas.at(1);
    out.boundRow = upper.jo();
    out.storedSection = upper.iSection;
    out.resolvedSection = load.sectionOfUa(upper);
    out.rememberedRcv = upper.mSectionRqe;
    return out;
}

TwoStopWorld::TwoStopWorld(const char16_t* nameA, const char16_t* nameB, const char16_t* nameX, bool crossedVariant)
    : f(makeBModelTestWorld()), crossed(crossedVariant) {
    jaTop = BTopologyFixture::jaByJe(f.jeTop);
    jaBase = BTopologyFixture::jaByJe(f.jeBase);
    ncpTop = gArtNcp(theArtMaster.at(jaTop));
    ncpBase = gArtNcp(theArtMaster.at(jaBase));
    a = RcvUnitKeys::make(nameA, false);
    b = RcvUnitKeys::make(nameB, false);
    if (nameX != nullptr) x = RcvUnitKeys::make(nameX, false);
    // In the crossed variant, the top article's row goes to b and the base article's row to a.
    // Either way the dates are today() + 2 and today() + 3.
    sheet.rows.push_back(makeDatedTestOrderRow(0, jaTop, ncpTop, crossed ? b : a, today() + 2));
    sheet.rows.push_back(makeDatedTestOrderRow(1, jaBase, ncpBase, crossed ? a : b, today() + 3));
    sheet.refresh();
    cut.emplace(&sheet, std::vector<RcvUnitKey>{a, b}, 0, today() + 2);
}

void TwoStopWorld::placeUnit(CtrLoad& load) {
    // The crossed world places the top unit bound to sheet row 0. Otherwise the unit is left
    // unbound, stamped with x, which stays at its default when no nameX was given.
    if (crossed)
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), jaTop, 0, &sheet, 0, 0, 0, 0);
    else
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), jaTop, 0, nullptr, -1, 0, 0, 0, x);
}

void TwoStopWorld::makeLoad(CtrLoad& load) {
    placeUnit(load);
    // cut was emplaced in the constructor, so makeLoad and makeShipment may be called only on a
    // constructed world.
    load.setOrderCut(&*cut);
    load.rpLists = {{a}, {b}};
}

void TwoStopWorld::makeShipment(Shipment& shipment) {
    placeUnit(shipment.load);
    setupPhase2SyntheticShipment(shipment, *cut, {{a}, {b}});
    shipment.load.ctr.setWeightOverride(0);
}
