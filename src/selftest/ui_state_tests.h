#pragma once
// Bodies of the selection-state self-tests (category "Edit"): normalising the
// selected layer paths of a block drops duplicates and paths that no longer
// resolve, in order, and reports whether the selection changed. Each throws
// std::runtime_error with one English sentence at the first failed check.

void testUIStateNormalizesEqMemberSlotPaths();
