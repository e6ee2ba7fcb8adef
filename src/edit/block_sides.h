#pragma once
// Two geometric services of a load that the drawings and the height check
// use: CtrLoad::qDoorEndBlock and CtrLoad::blockSideFlags (declared with the
// load, load/ctr_load.h). Lengths from the load's container: its usable
// length (Ctr::usableLength) and its specification's usable width.
#include "load/ctr_load.h"
