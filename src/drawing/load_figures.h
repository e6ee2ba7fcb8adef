#pragma once
// The summary figures of a load that the load-plan sheets, the whole-order
// run and the shipment history read: pieces, units and split surplus per
// article, loaded volume and weight, the clear of a load, and the checks of
// one block (height, stacks, reverse stop pair). Declared with the load
// (load/ctr_load.h); all but CtrLoad::clear are queries that walk the load
// once and build fresh values. Main thread only.
#include "load/ctr_load.h"
