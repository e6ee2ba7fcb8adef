#pragma once
// One stack element as the reports that list elements write it: its kind as
// "type" ("Ue", "E8", "Ep", "Eq", "Unknown"), its id "jje" and what the
// element operations answer for it: "height" (mm), "nue" (units), "baseJd"
// and "topJd" (footprints), "netVolume" (mm3), "weight" and
// "weightCapacity" (g).
#include <nlohmann/json.hpp>

#include "solver/stacks/stack_element.h"

nlohmann::ordered_json elementReportJson(Jje e);
