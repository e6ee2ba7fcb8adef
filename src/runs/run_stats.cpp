#include "runs/run_stats.h"

#include <stdexcept>

nlohmann::json buildRunStatsJson(const Shipment&) { throw std::logic_error("not built yet"); }

nlohmann::json buildOracleChecksJson() { throw std::logic_error("not built yet"); }
