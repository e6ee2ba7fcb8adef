#pragma once
// Self-test of the shipment history in the G7 edition: undo and redo bring
// back both the requested cargo quantity and the loose-cargo plan packed for
// it. Boots the g7 account from its data folder and leaves it booted; throws
// std::runtime_error with its sentence at the first failed check.

// G7: two packs of article 0 (quantity 1, then 2), each pushed to the
// history; undo shows quantity 1 and its plan, redo quantity 2 and its plan.
void testG7ShipmentUndoRestoresPreviousQuantity();
