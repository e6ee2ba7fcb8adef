#pragma once
// The global resets of the solver's masters, memos and caches. Ids handed out
// by them refer to one another, so they are cleared together, never one by
// one, each routine in a fixed order.

// Clears every master, memo and cache that master data feeds, back to the
// empty state of start-up, before an account's master data is read. The
// container-spec, container, receiver, milk-run, dunnage and honeycomb
// masters are kept.
void resetAllMasters();

// After the container master changed (a runtime row appended): the container
// specifications are rebuilt from the rows and the container template becomes
// blank again (so the next use of a container resets what depends on it),
// keeping the articles and units. Throws the specification limit message,
// changing nothing, when the rows hold too many distinct geometries.
void ctrMasterSync();
