#pragma once
// The order worksheet of an open gort shipment replaced by another sheet of
// the same workbook: the shipment is computed again from the new sheet, the
// old sheet's reservations come back, only the new sheet's pallets are
// loaded, the old sheet's undo history is retired before the new baseline,
// the page, a search-added article and the display flags survive, and the
// cargo-request memory never brings the old load back. Works in the folder
// "order_worksheet_replacement_test" below the working folder, which it
// removes; the profile, the settings and the data root are put back.

void testOrderWorksheetReplacementRetiresHistory();
