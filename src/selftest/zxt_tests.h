#pragma once
// Bodies of the 2-D plan label self-tests (category "Viz2d"): the label rows
// of a block's unit layers with the grid summaries of its E8 layers, and the
// grouping of raised blocks with the one block they stand inside. Each
// throws std::runtime_error with one English sentence at the first failed
// check.

void testBaZxtUsesLayerRowsAndE8Summaries();
void testBaZxtGroupsOnlyLinearContainedRaisedB();
