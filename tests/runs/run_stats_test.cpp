// The run statistics and the oracle counters of a computed shipment, on
// shipments whose counters and order context are set by hand.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "masters/row_plan_oracle.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "runs/run_stats.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "support/scoped_state.h"

namespace {

// A shipment whose load counted 3 relight passes, 40 lights, 25 of them on
// the layout and 9 probed, after 2 receiver-selection iterations over 5
// receiver units, with light options of 2 sections.
void setShipmentCounters(Shipment& s) {
    s.load.nRelight = 3;
    s.load.nLightTest = 40;
    s.load.nLightQuick = 25;
    s.load.nLightSlow = 9;
    s.metrics.rcvIterations = 2;
    s.metrics.rcvUnits = 5;
    s.load.ctrLit = CtrLit(2);
}

TEST(RunStatsJson, WithoutAnOrderCutTheCutSideCountsAreZero) {
    Shipment s;
    setShipmentCounters(s);
    const nlohmann::json want = {
        {"articles", 0},         {"lightPasses", 3},       {"lightProbes", 9},        {"lights", 40},
        {"lightsOnLayout", 25},  {"orderLines", 0},        {"orderPacksAccepted", 0}, {"orderPacksComputed", 0},
        {"orderPacksKept", 0},   {"rcvIterations", 2},     {"rcvUnits", 5},           {"receiversInCut", 0},
        {"receiversInOrder", 0}, {"rpSequences", 0},       {"sectionsToLoad", 2},
    };
    EXPECT_EQ(buildRunStatsJson(s), want);
    EXPECT_EQ(buildRunStatsJson(s).dump(),
              "{\"articles\":0,\"lightPasses\":3,\"lightProbes\":9,\"lights\":40,\"lightsOnLayout\":25,"
              "\"orderLines\":0,\"orderPacksAccepted\":0,\"orderPacksComputed\":0,\"orderPacksKept\":0,"
              "\"rcvIterations\":2,\"rcvUnits\":5,\"receiversInCut\":0,\"receiversInOrder\":0,\"rpSequences\":0,"
              "\"sectionsToLoad\":2}");
}

TEST(RunStatsJson, AnActiveOrderCutGivesItsCounts) {
    // Five order rows: one article three times, two others once; three
    // receiver keys in the order, two in the cut, one route-point sequence.
    OrderSheet sheet;
    sheet.nRow = 5;
    sheet.rowJa = {4, 4, 7, 4, 9};
    sheet.rcvKeys = {2, 3, 6};
    OrderCut cut;
    cut.sheet = &sheet;
    cut.routePoints.rps = {2, 6};
    cut.routePoints.sequences.resize(1);
    cut.orderPacksComputed = 12;
    cut.accepted = 7;
    cut.packSet.packs.resize(3);
    Shipment s;
    setShipmentCounters(s);
    s.load.orderCut = &cut;
    const nlohmann::json j = buildRunStatsJson(s);
    const struct {
        const char* key;
        int want;
    } rows[] = {
        {"articles", 3},       {"orderLines", 5},      {"orderPacksAccepted", 7}, {"orderPacksComputed", 12},
        {"orderPacksKept", 3}, {"receiversInCut", 2},  {"receiversInOrder", 3},   {"rpSequences", 1},
        {"lightPasses", 3},    {"sectionsToLoad", 2},
    };
    for (const auto& r : rows) EXPECT_EQ(j.at(r.key), r.want) << r.key;
    EXPECT_EQ(j.size(), 15u);
    s.load.orderCut = nullptr;
}

TEST(RunStatsJson, ACutWithoutRoutePointsCountsAsNone) {
    OrderSheet sheet;
    sheet.nRow = 2;
    sheet.rowJa = {1, 2};
    OrderCut cut;
    cut.sheet = &sheet;
    cut.orderPacksComputed = 4;
    Shipment s;
    s.load.orderCut = &cut;
    const nlohmann::json j = buildRunStatsJson(s);
    EXPECT_EQ(j.at("articles"), 0);
    EXPECT_EQ(j.at("orderLines"), 0);
    EXPECT_EQ(j.at("orderPacksComputed"), 0);
    s.load.orderCut = nullptr;
}

class OracleChecksJson : public testing::Test {
protected:
    ~OracleChecksJson() override {
        registerK7ModeSource(nullptr);
        tlsSolverState = savedState_;
    }
    ScopedRestore<Settings> settings_{theSettings};
    SolverThreadState savedState_ = tlsSolverState;
};

uint8_t modeThree() { return 3; }
uint8_t modeTwo() { return 2; }

TEST_F(OracleChecksJson, EmptyUnlessTheOracleRunsInModeThree) {
    tlsSolverState.oracleTotals = OracleTotals{1, 2, 3, 4, 5, 6, 7};
    const struct {
        bool on;
        uint8_t (*mode)();
        bool filled;
    } cases[] = {{false, modeThree, false}, {true, modeTwo, false}, {true, modeThree, true}};
    for (const auto& c : cases) {
        theSettings.dpp.lknOracle = c.on;
        registerK7ModeSource(c.mode);
        const nlohmann::json j = buildOracleChecksJson();
        if (!c.filled) {
            EXPECT_EQ(j, nlohmann::json::object());
            continue;
        }
        // Counters in the block's order bounds, overlap, clearance, frontier,
        // noseDoor, sectionOverlap, sections; keys in byte order.
        EXPECT_EQ(j.dump(),
                  "{\"oracle\":{\"bounds\":1,\"clearance\":3,\"frontier\":4,\"noseDoor\":5,\"overlap\":2,"
                  "\"sectionOverlap\":6,\"sections\":7}}");
    }
}

}  // namespace
