#pragma once
// Moves of the selected blocks of a load and the validity tests they use:
// CtrLoad::moveBlocks, selectionCollides, blockSupported,
// selectionPlacementValid, qBlockPlacementValid and canNudgeToSide, declared
// with the load (load/ctr_load.h). Support is read from the load's placement
// levels (UIState::pvSets) as they stand; nothing here rebuilds them. Main
// thread only.
#include "load/ctr_load.h"
