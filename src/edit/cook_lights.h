#pragma once
// Cooking a load's light options: CtrLoad::CookCtrLit (both forms) and the
// relight pass CtrLoad::relightCtrLit, declared with the load
// (load/ctr_load.h), and the helpers of their J7 road and closing log line.
//
// Counts: the light options' requests are pieces; the start check, the
// realisation and the relight pass take units (pieces / the article's
// pieces per unit, integer division). Main thread only.
#include <cstdint>
#include <string>

#include "core/id_count.h"
#include "load/ctr_load.h"

// The J7 road's carton demand: for each article of the requests with a
// count above 0 (ascending ja) the SKU whose short name ("中文简称") equals
// the article's short name, trying the SKU at the article's own index first
// and then every SKU from index 0; counts meeting on one SKU add up.
// Articles at or above the article count, and articles no SKU names, are
// left out.
JnMap cookSkuDemand(const JnMap& requests);

// The debug-log line that ends a cook: the cooked flag and the load's six
// relight statistics, e.g. "CtrLoad::CookCtrLit done: qok=1, relight
// passes=2, lights tested=6 (quick 4, slow 2), slow tests 310 us, relight
// 920 us".
std::string cookStatsLine(const CtrLoad& load);
