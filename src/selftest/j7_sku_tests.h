#pragma once
// Self-tests of the J7 SKU master (how a row is numbered, validated and how
// the master empties) and of the edition article readers on invalid rows.
void testSkuMasterContracts();
// One "Skus" row with 序号 and 出货箱数 reads into one J7 article of one
// piece per unit and integer millimetre sizes, and into one SKU whose box
// type carries the sizes, the grams and 只平放; 出货箱数 is the SKU's demand.
void testJ7MasterdataIgnoresShipmentBoxCount();
// "Skus" size headers naming centimetres ("长CM") read their fractional
// values as whole millimetres rounded up.
void testJ7CmMasterdataDimsCeilToMm();
// The article readers of quav, H7 and J7 drop rows without a positive
// quantity or a height and read on; quav keeps only positive order-system
// volume and weight overrides, and its order reader never overwrites them
// with zeros.
void testEModelReadersRejectInvalidRowsAndZeroOmsOverrides();
