#pragma once
// Self-tests of the J7 pallet file: a saved pallet workbook and its reopening
// (with an empty SKU master and after the current SKUs changed), and the
// refusal of a pallet workbook whose manifest declares the retired length
// lattice. Each works in its own folder below the working folder and puts
// the profile and settings back.
void testJ7PltLoadPlanSaveOpenRoundTrip();
void testJ7PltLoadPlanRejectsRetiredLengthLattice();
