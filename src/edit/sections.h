#pragma once
// The sections of a load's units and the per-section requests its layout
// holds: CtrLoad::sectionOfUa, CtrLoad::requestsFromLayout,
// CtrLoad::ncpByJaPerSection and layoutMatches, and the small section
// queries of the edit rules: the z ranges of the sections
// (CtrLoad::sectionRanges, edit/section_ranges.h), the section of a z range,
// the receiver key of the nearest keyed block, the RP list of a key and
// whether a layer path lies in a section. All are declared with the load
// (load/ctr_load.h) and are queries; only the strict block look-up of
// nearestKeyedBlockRqe fails.
#include "edit/section_ranges.h"
#include "load/ctr_load.h"
