#pragma once
// Self-tests of flattening a load: it is offered only when every owner
// (order row, unmatched receiver, section of free load) holds whole pallets,
// it keeps order allocations, balances, extras and the board and relights,
// free load without a section keeps none,
// and the section kernel reserves floor for later sections, chains its
// frontiers and dent sides and starts at an occupied nose. Each body throws
// std::runtime_error with its sentence when a check fails.

void testFlattenRequiresWholePalletsPerOwner();
void testFlattenReservesLaterSections();
void testFlattenPreservesOrdersExtrasAndLights();
void testFlattenPreservesUnassignedFreeLoad();
