#pragma once
// The order context of a load as its quantities show it: setting the cut
// (CtrLoad::setOrderCut), the pieces by order row and of unbound units, the
// receivers the bound rows belong to, and unbinding every unit
// (CtrLoad::unbindAll). Declared with the load (load/ctr_load.h). Queries
// walk the blocks in id order and the units in layout order. Main thread
// only.
#include "load/ctr_load.h"
