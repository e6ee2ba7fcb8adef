#include "runs/human_plan.h"

#include <stdexcept>

#include "shipment/shipment.h"

JnMap unitRemainders(const JnMap&) { throw std::logic_error("not built yet"); }

JnMap sectionUnitRemainders(const std::vector<JnMap>&) { throw std::logic_error("not built yet"); }

nlohmann::json humanPlanAnalysisJson(Shipment&) { throw std::logic_error("not built yet"); }
