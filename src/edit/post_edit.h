#pragma once
// The after-edit pass of a load and its two smaller refreshes:
// CtrLoad::postEdit with its section rules postEditGuessISection (plain
// mode) and postEditGuessRqe (order-cut mode), CtrLoad::refreshAfterEdit and
// CtrLoad::refreshPvs, declared with the load (load/ctr_load.h).
//
// The pass brings the derived state back in line with the blocks after an
// edit; the refreshes serve callers that replaced the whole layout (compute,
// realise, cook, open, undo, redo). None of them fails, touches the undo
// history or writes a replay record. Placement levels are never rebuilt in
// the G7 and J7 editions. Main thread only.
#include "load/ctr_load.h"
