#pragma once
// Bodies of the unit-edit self-tests (category "Edit"): article, count,
// section and order-binding changes of one unit addressed through an Eq
// member stack, a blocked multi-unit layer, a section no-op; the section a
// choice derives under an order cut; and the support the replayed unit-edit
// tests share. Each throws std::runtime_error with one English sentence at
// the first failed check.
#include <cstdint>

#include "load/rcv_unit_key.h"
#include "load/slot_path.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/ba.h"

// Rows 0 to 3 with the row key, one per unit of the block in flat order
// (article and pieces of the unit, due today + 2 + row), then the target
// row with the target key for the unit at `selected`; the sheet refreshed.
// selectedRow and targetRow are set to those rows' indexes; throws "UaEdit
// order test setup failed to find selected path" when no flat layer is the
// selected path.
// UTBASE carrying an Eq of two UTTOP members, with the unit jueOnTop on top
// of member 0 (slot path 1/0/1); throws "Phase1 test setup failed to build
// top-Eq pair" or `phase2` when the B is not valid. Without a unit: UTTINY
// and "Phase2 test setup failed to build top-Eq member stack".
Ba uaEditMemberStackBa(const BTopologyFixture& f, int32_t jueOnTop, const char* phase2);
Ba uaEditMemberStackBa(const BTopologyFixture& f);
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
