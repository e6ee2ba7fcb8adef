#pragma once
// Self-test of a synthetic order row, one that the shipment fulfils itself
// (category "Edit"): it changes no on-time score, no ordered quantity, no
// balance and no route-point demand, yet stays available to a saved restore.
// Throws std::runtime_error with one English sentence at the first failed
// check; the receivers it adds are gone when it ends.

void testPhase2SyntheticOrderSheetExcludesSelfFulfilledSynthetic();
