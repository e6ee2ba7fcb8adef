#pragma once
// Self-tests of the articles a shipment workbook keeps (category Shipment):
// the unit difference text and the saved piece-count rule, the H7 saved
// article sheet read back, the H7 and G7 saved-versus-current reports, and
// the saved articles used as tab-local rows. Each builds its articles in
// memory and writes its own small workbook in the working folder, removed
// before and after; the profile flags and the masters stay as the test
// leaves them.
void testShipmentArtFieldDiffE();
void testShipmentArtVersionCompatibility();
void testH7SavedArtsE6RoundTrip();
void testH7ShipmentArtVersionReport();
void testG7ShipmentArtVersionReport();
void testH7UseSavedArtsForDiff();
void testG7UseSavedArtsForDiff();
