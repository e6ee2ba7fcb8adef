#pragma once
// Self-test of the order import warning of a normal order load (category
// SavedOrderSnapshot): the benk order fixture with one row of an unknown
// article and one of quantity zero. Works in a folder of its own below the
// working folder, removed at the end; the account profile, the settings and
// the data root are put back, the masters keep benk's boot.

void testOrderLoadReportsSkippedRows();
