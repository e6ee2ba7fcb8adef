#pragma once
// Self-tests of the board's article rows: which articles a load's article
// scope holds under the search-first board, the views, the family ticks and
// the source selector, and what a masterdata reapply and the shipment's undo
// and redo leave on the board. Each throws std::runtime_error with its sentence on a
// failed check and puts back every process-wide record it replaces.

void testAnbViewSwitchBriefFiltersOnlyOnSwitch();
void testAnbViewSwitchBriefKeepsRequestedRow();
void testAnbViewSwitchFamiliesAndView();
void testCtrLoadUseAnbAc3HiddenSelectorKeepsOrderRows();
void testAnbSearchFirstMasterdataReapplyDropsSearchAdded();
void testAnbViewSwitchUndoRedoKeepRow();
void testAnbSearchFirstOrderLoadDropsShowAll();
