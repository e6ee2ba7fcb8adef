#pragma once
// Self-tests of the J7 SKU master (how a row is numbered, validated and how
// the master empties) and of the edition article readers on invalid rows.
void testSkuMasterContracts();
// The article readers of quav, H7 and J7 drop rows without a positive
// quantity or a height and read on; quav keeps only positive order-system
// volume and weight overrides, and its order reader never overwrites them
// with zeros.
void testEModelReadersRejectInvalidRowsAndZeroOmsOverrides();
