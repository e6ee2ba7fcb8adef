#pragma once
// Self-tests of the H7 and G7 master data sheets as they are read and saved:
// the English H7 workbook reads like the Chinese one; saving an H7 workbook
// that declares no length unit makes millimetres explicit and changes no
// cell token; an H7 article sheet save writes only the current catalog rows;
// G7 blank, zero and given weights stay apart through reading, writing and
// an in-place save, which keeps the sheet's own columns. Each puts back the
// profile, settings or masters it changes (or empties the masters it filled)
// and removes its files.
void testH7EnglishMasterdataReadsLikeChinese();
void testH7LegacyMmGoldenParity();
void testH7MasterdataSaveE6SkipsWhatIfRows();
// A code lookup that hits a deleted container falls back to the first active
// one, and an H7 container sheet save writes only the active rows.
void testH7MasterdataSaveSkipsDeletedContainers();
void testG7WeightFlagScansAllRows();
void testG7CatalogSavePreservesWeightColumnShape();
