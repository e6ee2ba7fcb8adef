#pragma once
// The boot's gate for the receiver master sheet ("收货方表" / "receiver
// master") of the unit-load family: open, duplicate headers noted, the
// groups "Rcv", "限重" and "R_Cty" (each its own only header, found by
// containment), and a first data row in the leftmost column whose header
// contains "Rcv". Rows are not checked one by one: RcvMaster::load reads
// them as they stand. Failures are thrown as std::runtime_error with the
// master data failure frame. Main thread only.
#include "workbook/exl_ref.h"

namespace Boot {

void ReceiverMaster(const ExlRef& ref);

}  // namespace Boot
