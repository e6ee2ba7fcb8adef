#pragma once
// Bodies of the self-tests (category "Edit") on how a load's cargo is
// counted and listed per stop: in free-load mode the loaded pieces stay
// under their own stop number, empty stops keeping their slots, so that the
// light options read back from them restore every stop; in order-cut mode
// the cargo lists follow each unit's resolved stop, titled by the route
// stop and its receivers, with the units of no stop in a last list. Each
// throws std::runtime_error with one English sentence at the first failed
// check.

// Boots the H7 account (id 1) and leaves it booted.
void testFreeLoadQuantitiesStayUnderTheirOwnSection();
// Puts the receivers master back.
void testSectionListsDeriveSectionByReceiverForOrderCut();
