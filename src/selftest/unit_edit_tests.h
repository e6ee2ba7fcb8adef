#pragma once
// Bodies of the unit-edit self-tests (category "Edit"): article, count,
// section and order-binding changes of one unit addressed through an Eq
// member stack, a blocked multi-unit layer, a section no-op; the section a
// choice derives under an order cut; and the support the replayed unit-edit
// tests share. Each throws std::runtime_error with one English sentence at
// the first failed check.
#include <cstdint>

#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "load/slot_path.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/ba.h"

// Rows 0 to 3 with the row key, one per unit of the block in flat order
// (article and pieces of the unit, due today + 2 + row), then the target
// row with the target key for the unit at `selected`; the sheet refreshed.
// selectedRow and targetRow are set to those rows' indexes; throws "UaEdit
// order test setup failed to find selected path" when no flat layer is the
// selected path.
// The world of the order tests: the top-Eq member stack (topEqMemberStackB)
// marked from p, its units bound to rows 0 to 3 of receiver A ("UT-RCV"),
// the target row of receiver B (its E twin) open, the cut set on the load
// after the block went in; ba is the block as inserted under id.
struct UaEditOrderWorld {
    CtrLoad load;
    Ba ba;
    OrderSheet sheet;
    OrderCut cut;
    uint32_t id = 0;
    int32_t selectedRow = -1;
    int32_t targetRow = -1;
    RcvUnitKey a = kNoRcvUnitKey;
    RcvUnitKey b = kNoRcvUnitKey;
    int32_t ncpBefore = 0;  // pieces of the unit at slot path 1/0/1
};
void buildUaEditOrderWorld(UaEditOrderWorld& w, const BTopologyFixture& f, int32_t p);
OrderSheet setupUaEditOrderTest(const Ba& ba, const SlotPath& selected, RcvUnitKey rowKey, RcvUnitKey targetKey,
                                int32_t& selectedRow, int32_t& targetRow);
void expectUaEditEqMemberArticleChange(const Ba& ba, const SlotPath& s, int32_t ja, uint32_t jue, int32_t p);
void expectUaEditEqMemberNcpChange(const Ba& ba, const SlotPath& s, int32_t ja, int32_t ncp, int32_t p);
void expectUaEditEqMemberOrderBind(const Ba& ba, const SlotPath& s, RcvUnitKey rqe, int32_t jo, int32_t p,
                                   int32_t section);

void testUaEditChangeSectionEqMemberPath();
void testUaEditChangeArticleEqMemberPath();
void testUaEditChangeNcpEqMemberPath();
void testUaEditBindOrderEqMemberPath();
void testUaEditChangeSectionWithOrderContextEqMemberPath();
void testUaEditBlocksMultiUaE8Path();
void testUaEditNoOpSectionEqMemberPath();

void testUaEditNewSectionOrderlessTranslatesToReceiver();
void testUaEditNewSectionDoesNotGuessBackToNearbyOrder();
void testUaEditNewSectionGatesOnDerivedNotStaleStored();

void testOrderlessUaSectionRqeDerivesSectionBucket();
