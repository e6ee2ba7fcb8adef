#pragma once
// Self-tests of how a load and its units see tab-local article rows: a unit
// or a load read for a tab binds the tab's row of each article, one read for
// the main scope the catalog row; the load's article scope follows the tab
// when it is recomputed from its source mode or remapped; every change of
// the scope ends a pending add or placement choice.
void testCtrLoadUseAnbAc3TabScope();
void testCtrLoadUseAnbAc3ClearsStalePlacementModes();
void testUaReadUsesTabScope();
void testCtrLoadReadUsesTabScope();
