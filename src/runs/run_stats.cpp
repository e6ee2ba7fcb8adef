/*
 * Builds two JSON objects for the run record from state the compute left. The run statistics
 * always take the load's light counters, the receiver-selection metrics and the section count; the
 * eight cut-side keys are first set to 0 and then overwritten only when the load belongs to an
 * order cut. The oracle object reads the calling thread's counters, so it must run on the thread
 * that computed.
 */
#include "runs/run_stats.h"

#include <set>

#include "masters/row_plan_oracle.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/solver_thread_state.h"

nlohmann::json buildRunStatsJson(const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    const ShipmentMetrics& m = shipment.metrics;
    nlohmann::json j = nlohmann::json::object();
    j["lightPasses"] = static_cast<uint32_t>(load.nRelight);
    j["lightProbes"] = static_cast<uint32_t>(load.nLightSlow);
    j["lights"] = static_cast<uint32_t>(load.nLightTest);
    j["lightsOnLayout"] = static_cast<uint32_t>(load.nLightQuick);
    j["rcvIterations"] = static_cast<uint32_t>(m.rcvIterations);
    j["rcvUnits"] = static_cast<uint32_t>(m.rcvUnits);
    j["sectionsToLoad"] = static_cast<int32_t>(load.ctrLit.sections.size());
    // Zeros go in first so every key exists even without a cut; the object sorts keys, so the
    // order of insertion does not matter.
    for (const char* key : {"articles", "orderLines", "orderPacksAccepted", "orderPacksComputed", "orderPacksKept",
                            "receiversInCut", "receiversInOrder", "rpSequences"})
        j[key] = 0;
    if (!load.qOrderCut()) return j;
    const OrderCut& cut = *load.orderCut;
    const OrderSheet& sheet = *cut.sheet;
    j["receiversInOrder"] = static_cast<uint32_t>(sheet.rcvKeys.size());
    j["receiversInCut"] = static_cast<uint32_t>(cut.routePoints.rps.size());
    j["rpSequences"] = static_cast<uint32_t>(cut.routePoints.sequences.size());
    j["orderPacksComputed"] = static_cast<uint32_t>(cut.orderPacksComputed);
    j["orderPacksAccepted"] = static_cast<uint32_t>(cut.accepted);
    j["orderPacksKept"] = static_cast<uint32_t>(cut.packSet.size());
    j["orderLines"] = sheet.nRow;
    std::set<uint32_t> articles;
    // The loop stops at whichever of nRow and rowJa's size is smaller, and the set drops repeats:
    // rows with article indexes 3, 3 and 5 give 2.
    for (uint32_t r = 0; r < sheet.nRow && r < sheet.rowJa.size(); ++r) articles.insert(sheet.rowJa[r]);
    j["articles"] = static_cast<uint32_t>(articles.size());
    return j;
}

nlohmann::json buildOracleChecksJson() {
    // While the oracle is inactive the result is an empty object, with no "oracle" key.
    if (!lknOracleActive()) return nlohmann::json::object();
    const OracleTotals& o = tlsSolverState.oracleTotals;
    return {{"oracle",
             {{"bounds", o.bounds},
              {"clearance", o.clearance},
              {"frontier", o.frontier},
              {"noseDoor", o.noseDoor},
              {"overlap", o.overlap},
              {"sectionOverlap", o.sectionOverlap},
              {"sections", o.sections}}}};
}
