#pragma once
// Bodies of the add-article self-tests (category "Edit"): an article pick
// without a target changes nothing, and emptying the selection empties the
// derived add buckets. Each throws std::runtime_error with one English
// sentence at the first failed check.

void testDoJaFueIgnoresArticlePickWithoutActiveTarget();
void testUiStateResetClearsDerivedFueBuckets();
