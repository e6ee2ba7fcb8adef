#pragma once
// Self-tests of a computed quav page whose ground changes (category "Edit"):
// a masterdata reload keeps the page's container and its order availability,
// and a container the cargo does not fit (or a weight limit below it) drops
// the old layout. Each throws std::runtime_error with one English sentence at
// the first failed check and restores the account profile and the settings.
#include <filesystem>
#include <functional>
#include <string>

#include "core/wstr.h"

// The fixture folder of these tests: b_model/quav_simple_stack_add_20260626
// as findTestFixturesDir finds it (with its failure).
WStr quavSimpleStackFixtureDir();

// Boots the account from the data folder (the data-root override), makes a
// fresh output folder below the temporary folder named by the prefix and a
// clock value, and runs the body with the fixture folder. Afterwards, also
// when the boot or the body throws, the folder is removed, the override
// cleared and the profile and the settings put back. A boot that answers
// false throws "the fixture's account failed to initialize"; one that throws
// passes its own error.
void withTestAccount(int32_t accountId, const std::filesystem::path& data, const std::string& prefix,
                     const std::function<void(const WStr&)>& body, const WStr& fixture);

void testMasterdataReapplyKeepsThePagesContainer();
void testMasterdataReapplyKeepsTheOrderAvailability();
void testContainerChangeDropsTheOldLayout();
