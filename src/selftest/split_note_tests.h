#pragma once
// Body of the self-test of the split-unit notes of the load-plan sheet for
// the account gort: a unit made of two equal halves, two half units of one
// article in a load, and the one note row they give. Throws
// std::runtime_error with one English sentence at the first failed check.
// Builds its masters and a 40H container in memory and leaves them in
// place; only the account profile and the settings are put back.
void testGortHalfSplitNotes();
