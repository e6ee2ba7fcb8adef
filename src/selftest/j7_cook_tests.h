#pragma once
// Self-tests of the J7 pallet edition's whole data path: a "Skus" sheet of a
// masterdata workbook read into the SKU and article masters, a light request
// cooked into a pallet plan that carries exactly the requested quantity, and
// (teql) the shipment's history of light requests stepping back and forth.
// Each works in its own folder under the working folder, removed at the end,
// and restores the account profile (and the settings) it changed, also after
// a failed check, whose English sentence it throws as std::runtime_error.

// J7: the default J7 account's cook stores a pallet plan with the requested
// quantity and leaves the container's block map empty.
void testJ7CookUsesLayerPlanWithoutCtrBaMap();
// J7: account teql plans the Anb quantity, not the sheet's shipment box
// count; undo and redo of the request recook the plan.
void testTeqlJ7LayerPlanUsesAnbQuantity();
