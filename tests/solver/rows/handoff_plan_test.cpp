// The handoff on a real plan: the block model's candidates of a load, the
// LkN store's plan for one of them, the blocks realised on the plan's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../k7dpp/flatten_fixture.h"
#include "config/settings.h"
#include "masters/ctr_fixture.h"
#include "masters/masters_fixture.h"
#include "selftest/lkn_handoff_tests.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/flatten_search.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/handoff.h"
#include "solver/rows/nose_library.h"

namespace {

class HandoffPlanTest : public testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = theSettings;
        savedLatch_ = theK7Latch;
        savedState_ = tlsSolverState;
        world_ = makeN3HandoffTestWorld();
    }
    void TearDown() override {
        theSettings = savedSettings_;
        theK7Latch = savedLatch_;
        tlsSolverState = savedState_;
        NoseLibrary::clearAll();
        theLDM.reset();
        theLDM.clearIndexes();
    }
    static Ctr ctr(int32_t weightLimit = Ctr::kDefaultWeight) { return ctrOfSpec(0, weightLimit); }

    N3HandoffWorld world_;

private:
    CtrMastersScope ctrScope_;
    MastersScope masters_;
    FakeProducerScope producer_;
    Settings savedSettings_;
    K7ModePair savedLatch_;
    SolverThreadState savedState_;
};

TEST_F(HandoffPlanTest, TheSelfTestPasses) { EXPECT_NO_THROW(testLkNN3Handoff()); }

// The handoff's blocks: an all-zero frame, one block on each of the plan's
// units in the plan's own layout, all inside the container.
TEST_F(HandoffPlanTest, BlocksStandOnThePlansUnits) {
    const Ctr c = ctr();
    ASSERT_TRUE(qN3Feasible(c, world_.whole));
    const LkNSeed& plan = theLDM.at(n3Handle(c, world_.whole));
    const Ske ske = handoffSke(c, world_.whole);
    EXPECT_EQ(ske.list, world_.whole);
    EXPECT_EQ(ske.jCtrSpec, 0);
    EXPECT_EQ(ske.frame, ProfileStep());
    EXPECT_TRUE(checkPlacements(ske, 4));
    std::vector<DvFootprint> units = DvFootprint::fromUnits(plan.units);
    ASSERT_EQ(ske.placements.size(), units.size());
    for (const auto& [iib, head] : ske.placements) {
        const auto it = std::find_if(units.begin(), units.end(), [&](const DvFootprint& u) {
            return u.jd == head.footprint.jd && u.rect() == head.footprint.rect();
        });
        ASSERT_NE(it, units.end()) << "a block off the plan's units";
        units.erase(it);
    }
    const Ske viaFloor = floorSke(c, world_.whole, false);
    EXPECT_EQ(viaFloor.frame, ProfileStep()) << "without a flatten the skeleton is the handoff";
    EXPECT_EQ(viaFloor.footprints, ske.footprints);
}

// The route's edge cases on the real sources, with the plan in the store.
TEST_F(HandoffPlanTest, TheRouteAndItsFallbacks) {
    struct Case {
        const char* name;
        bool qN3;
        int32_t weightLimit;
        bool volumeOver;  // the container type's usable volume below the load's
        bool handoff;     // the skeleton is the handoff's
    };
    const std::vector<Case> cases = {
        {"route on", true, Ctr::kDefaultWeight, false, true},
        {"route off", false, Ctr::kDefaultWeight, false, false},
        {"heavier than the limit", true, 39999, false, false},
        {"more than the usable volume", true, Ctr::kDefaultWeight, true, false},
    };
    const int64_t volume = theCtrSpecMaster.at(0).volume;
    for (const Case& k : cases) {
        theSettings.qN3 = k.qN3;
        theCtrSpecMaster.specs[0].volume = k.volumeOver ? listVolume(world_.whole) - 1 : volume;
        const Ctr c = ctr(k.weightLimit);
        EXPECT_NE(n3Handle(c, world_.whole), -1) << k.name << ": the plan is there";
        EXPECT_EQ(qN3Feasible(c, world_.whole), k.handoff || !k.qN3) << k.name;
        const Ske ske = floorSke(c, world_.whole, false);
        if (k.handoff) {
            EXPECT_EQ(ske.frame, ProfileStep()) << k.name;
            EXPECT_TRUE(qCanHoldList(c, world_.whole)) << k.name;
        } else {
            const Ske cooked = gskeForCtr(c, world_.whole);
            EXPECT_EQ(ske.frame, cooked.frame) << k.name;
            EXPECT_EQ(ske.footprints, cooked.footprints) << k.name;
            EXPECT_EQ(qCanHoldList(c, world_.whole), qFitsList(c, world_.whole)) << k.name;
        }
        EXPECT_TRUE(checkPlacements(ske, static_cast<int64_t>(ske.placements.size()))) << k.name;
    }
    theCtrSpecMaster.specs[0].volume = volume;
}

// A flatten result with placements is taken as it is.
TEST_F(HandoffPlanTest, APlacedFlattenResultWins) {
    const Ctr c = ctr();
    const Ske flat = flattenOne(c, world_.whole);
    ASSERT_FALSE(flat.placements.empty());
    const Ske ske = floorSke(c, world_.whole, true);
    EXPECT_EQ(ske.frame, flat.frame);
    EXPECT_EQ(ske.footprints, flat.footprints);
    EXPECT_NE(ske.frame, ProfileStep()) << "not the handoff's zero frame";
    EXPECT_TRUE(checkPlacements(ske, 4));
}

}  // namespace
