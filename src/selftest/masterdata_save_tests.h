#pragma once
// Self-tests of saving master data back (category Masterdata): the write
// switch of the settings, and an H7 account's Save As into a fresh workbook
// and its refusal of inconsistent runtime data. Each works in a fresh folder
// below the system's temporary folder and leaves the masters empty and the
// profile and settings as it found them.
void testMasterdataFileWritesDisabledSetting();
void testH7SaveMasterdataAsFreshWorkbook();
void testH7SaveMasterdataAsRejectsInvalidRuntimeData();
// In-place saves of a selected copy of the h7 workbook: a refusal of
// duplicate runtime names changes nothing; a save writes the copy in
// millimetres and leaves the account's own workbook alone.
void testH7SaveActiveMasterdataRejectsInvalidRuntimeData();
void testH7SaveActiveMasterdataUsesSelectedWorkbook();
// G7: an in-place save into a selected legacy workbook keeps its shape (no
// weight column added) and writes only it; a Save As writes a fresh
// workbook with the edited cargo and container values in millimetres.
void testG7SaveActiveMasterdataPreservesSelectedWorkbookShape();
void testG7SaveMasterdataAsFreshWorkbook();
