#pragma once
// Self-tests of the G7 shipment workbook end to end: a loose-cargo plan saved
// and reopened (sheets, manifest, tab-local saved articles, the saved
// container as a runtime-only row, both data-sheet tags, the refused payload
// version), and the G7 open refusing files it did not save, in the UI
// language of the moment. Both start from resetTestMasters; the round trip
// restores nothing, the refusal test restores only the account profile.
#include <cstdint>
#include <vector>

#include "solver/recipes/box_type.h"
#include "solver/skeleton/flat_items.h"

// One list of one item: one box of the article at (x, z, y) in its first
// allowed orientation, counts {ja: 1}.
FlatItems makeTestFlatList(int32_t ja, int16_t x, int16_t z, int16_t y);
// The box-type keys of each list's items, list by list.
std::vector<std::vector<TKey>> placementTKeysByGroup(const std::vector<FlatItems>& groups);

void testG7ShipmentSaveRoundTrip();
void testG7ShipmentOpenRefusesOtherFiles();
