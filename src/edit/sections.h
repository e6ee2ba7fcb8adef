#pragma once
// The sections of a load's units and the per-section requests its layout
// holds: CtrLoad::sectionOfUa, CtrLoad::requestsFromLayout,
// CtrLoad::ncpByJaPerSection and layoutMatches, declared with the load
// (load/ctr_load.h). All are queries; none fails.
#include "load/ctr_load.h"
