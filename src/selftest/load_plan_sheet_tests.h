#pragma once
// The self-test of the load-plan sheet's QR switch (category
// "LoadPlanShare"): it throws std::runtime_error with one English sentence at
// the first failed check.

// A shipment whose cargo table reaches the bottom of the first page, written
// twice on the built-in unit-load template: with ZxtEmf qShareQr off the
// table runs on through rows 44 to 52 with no page break and no picture but
// the plan; with it on (and a viewer host) the QR picture and its caption
// take those rows and the table goes on at row 53 behind a break.
void testShareQrSaveSettingGate();
