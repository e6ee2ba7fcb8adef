#pragma once
// Self-tests of how the article master keeps one article in several scopes
// (catalog rows, historical rows, tab-local what-if rows, saved-only rows)
// and how its catalog, legacy and effective lookups resolve between them;
// the effective catalog of a tab with the forp account's filters; catalog
// edits in place (unit entry, G7 box type, soft delete, append). Each test
// starts from resetTestMasters and leaves its masters as they end.
void testArtScopedLookupWrappers();
void testArtWhatIfScopeMetadata();
void testArtFilterTabScope();
void testArtWhatIfAppendReuse();
void testArtCatalogE6Mutation();
void testArtCatalogE6AddDelete();
void testArtCatalogG7Mutation();
void testArtSavedOnlyE6TabScope();
