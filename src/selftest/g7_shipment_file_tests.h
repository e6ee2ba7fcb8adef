#pragma once
// Self-tests of the G7 shipment workbook end to end: a loose-cargo plan saved
// and reopened (sheets, manifest, tab-local saved articles, the saved
// container as a runtime-only row, both data-sheet tags, the refused payload
// version), and the G7 open refusing files it did not save, in the UI
// language of the moment. Both start from resetTestMasters; the round trip
// restores nothing, the refusal test restores only the account profile.
void testG7ShipmentSaveRoundTrip();
void testG7ShipmentOpenRefusesOtherFiles();
