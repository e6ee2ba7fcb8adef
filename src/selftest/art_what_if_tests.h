#pragma once
// Self-tests of the edits of tab-local (what-if) article rows: creating and
// rebinding them to unit entries or G7 box types, their effect on lookups,
// the default and effective catalogs and a load's article scope, promoting
// them into their catalog row, reverting them, and the row counters and
// thresholds that ask for a compaction. Each test but the compaction check
// starts from resetTestMasters and leaves its masters as they end.
void testArtWhatIfRebindJe();
void testArtWhatIfE6Mutation();
void testVamoPilotWhatIfE6Mutation();
void testArtWhatIfG7Mutation();
void testArtPromoteWhatIfG7ToCatalog();
void testArtPromoteWhatIfE6ToCatalog();
void testArtWhatIfCounters();
void testArtWhatIfRevert();
void testArtWhatIfCompactionCheck();
