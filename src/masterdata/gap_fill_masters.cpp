/*
 * Tells whether gap fill can run: both fill masters need entries.
 */
#include "masterdata/gap_fill_masters.h"

#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"

bool hasGapFillMasters() { return theDunnageMaster.count() > 0 && theHoneycombMaster.count() > 0; }
