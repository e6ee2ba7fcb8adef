#pragma once
// Self-tests of the container master: the geometry rule that refuses sizes
// leaving no room past margins, corner fittings and door frame; and the sync
// after a container change, which rebuilds the specifications and empties
// what was made from them while the articles stay.
void testCtrGeometryIssue();
void testCtrMasterSyncPreservesArtMaster();
