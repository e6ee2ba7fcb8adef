#pragma once
// Self-tests of the workbook input and output: the native reader, the patch
// writer (template saves, styles, pictures), safe zip extraction, the
// workbook facade's backend, Save As and same-path saves, the unit-load
// master data Save As and the legacy five-column nose border. Every file is
// written into a scratch folder of the system temporary folder that the test
// removes, also when a check fails.

void testXlsxProbeReadNative();
void testXlsxPatchTemplateSave();
void testXlsxPatchReusesNewStyles();
void testZipExtractToFolderRejectsUnsafePaths();
void testExlXlsxPatchWriteNative();
void testXlsxPatchPictureExactMm();
void testXlsxPatchPictureHeightScale();
void testExlXlsxSaveAsKeepsTemplateProbe();
void testExlXlsxSaveOverwritesSamePath();
void testExlXlsxNativeBackend();
void testL2kLegacyColumnRoundTrip();
void testVamoSaveMasterdataAsCopyPreservesWorkbookContent();
void testVamoSaveMasterdataAsRejectsExternallyChangedSource();
void testVamoMasterdataPatchPreservesWorkbookContent();
// The customer accounts forp, quav, benk and wadu save their single master
// data workbook under a new name; gort (articles in a workbook of their own)
// and a demo account whose receivers come from a second workbook are refused.
void testVamoCustomerSingleWorkbookMasterdataSaveAs();
void testVamoCustomerMultiWorkbookMasterdataSaveAsBlocked();
