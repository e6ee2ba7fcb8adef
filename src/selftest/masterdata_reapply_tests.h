#pragma once
// Self-tests of a computed quav page whose ground changes (category "Edit"):
// a masterdata reload keeps the page's container and its order availability,
// and a container the cargo does not fit (or a weight limit below it) drops
// the old layout. Each throws std::runtime_error with one English sentence at
// the first failed check and restores the account profile and the settings.
#include "core/wstr.h"

// The fixture folder of these tests: b_model/quav_simple_stack_add_20260626
// as findTestFixturesDir finds it (with its failure).
WStr quavSimpleStackFixtureDir();

void testMasterdataReapplyKeepsThePagesContainer();
void testMasterdataReapplyKeepsTheOrderAvailability();
void testContainerChangeDropsTheOldLayout();
