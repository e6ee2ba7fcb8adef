#pragma once
// Bodies of the 2-D plan drawing self-tests (category "Viz2d"): each draws
// into a plan page in the working folder, reads the metafile's records back
// (pens, fonts, texts, lines) and checks what was drawn. Each throws
// std::runtime_error with one English sentence at the first failed check;
// the account profile and the settings are put back.

void testEmf2dBlackLineSettingControlsStrokes();
void testEmf2dUnitOrientationVisualLanguage();
void testEmf2dConsolidatesRepeatedLabels();
void testEmf2dQuavPlacesUpperStacksInThreeRows();
void testEmf2dQuavBridgeLabelsStayInsideTheirFootprints();
void testEmf2dQuavKeepsUaIdReadableWhenLabelShrinks();
void testEmf2dUsesAccountTextFontWeight();
void testEmf2dRotatesTallBaTextWhenEnabled();
void testEmf2dZStopLabelsStayInsideFrame();
void testEmf2dZStopLabelsDoNotOverlap();
void testEmf2dQuavFillSheetKeepsTextReadable();
void testEmf2dWorkbookSaveCooksZStops();
