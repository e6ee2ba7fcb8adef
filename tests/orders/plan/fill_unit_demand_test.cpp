#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../../solver/k7dpp/flatten_fixture.h"
#include "config/settings.h"
#include "masters/art_master.h"
#include "orders/plan/plan.h"
#include "solver/skeleton/ska.h"
#include "solver/stacks/ue_master.h"
#include "support/scoped_state.h"

namespace {

// The accepted units of a unit key's container on the flatten world's 20'
// container (2,350 x 5,900, 2,390 high) with a weight limit of 450 kg, so
// that weight alone decides what it holds: chests of 100 kg, desks of 50 kg
// and stools of 30 kg, all small enough for the floor many times over.
class FillUnitDemandTest : public FlattenWorld {
protected:
    void SetUp() override {
        FlattenWorld::SetUp();
        settings_.emplace(theSettings);
        theSettings.qN3 = false;
        chest = article(u"chest", 1200, 800, 100000);
        desk = article(u"desk", 1000, 600, 50000);
        stool = article(u"stool", 500, 400, 30000);
        ASSERT_EQ(theArtMaster.at(static_cast<int32_t>(chest)).gWeight(0), 100000);
        ASSERT_EQ(theArtMaster.at(static_cast<int32_t>(stool)).gWeight(0), 30000);
    }
    void TearDown() override {
        settings_.reset();
        FlattenWorld::TearDown();
    }
    static uint32_t article(const WStr& name, int16_t l, int16_t w, int32_t weight) {
        const int32_t ja = theArtMaster.addCatalogArt(name, l, w, 600, weight, 0);
        theUeMaster.cook();
        return static_cast<uint32_t>(ja);
    }
    static Ctr container() { return Ctr(0, 450000, VolWt(10000000000, 225000)); }

    uint32_t chest = 0, desk = 0, stool = 0;

private:
    std::optional<ScopedRestore<Settings>> settings_;
};

TEST_F(FillUnitDemandTest, EachItemTakesTheLargestCountThatStillFits) {
    using Items = std::vector<std::pair<int32_t, int32_t>>;
    const auto ja = [](uint32_t a) { return static_cast<int32_t>(a); };
    struct Case {
        const char* name;
        JnMap accepted;
        Items items;
        JnMap expected;
    };
    const Case cases[] = {
        {"fits whole", {}, {{ja(chest), 3}}, {{chest, 3}}},
        {"four of ten more chests reach 450 kg", {{chest, 1}}, {{ja(chest), 10}}, {{chest, 4}}},
        // 400 kg of chests leave room for one desk; the second desk item
        // finds none.
        {"one desk, then none", {{chest, 4}}, {{ja(desk), 5}, {ja(desk), 3}}, {{chest, 4}, {desk, 1}}},
        {"a full container adds an entry of 0", {{chest, 4}, {desk, 1}}, {{ja(stool), 3}},
         {{chest, 4}, {desk, 1}, {stool, 0}}},
        {"items in the given order", {{chest, 2}}, {{ja(desk), 2}, {ja(chest), 3}}, {{chest, 3}, {desk, 2}}},
        // 150 kg of stools and 300 kg of chests fill it exactly: no desk.
        {"exactly the limit", {}, {{ja(stool), 5}, {ja(chest), 3}, {ja(desk), 9}}, {{chest, 3}, {desk, 0}, {stool, 5}}},
        // What was accepted is not checked again: nothing more goes in.
        {"accepted over the limit", {{chest, 5}}, {{ja(desk), 2}}, {{chest, 5}, {desk, 0}}},
    };
    for (const Case& k : cases) EXPECT_EQ(fillUnitDemand(container(), k.accepted, k.items), k.expected) << k.name;
}

// The count found is where loadability falls off: one more unit of the item
// does not fit, the count found does.
TEST_F(FillUnitDemandTest, TheCountFoundIsTheBoundaryOfTheContainerCheck) {
    const Ctr c = container();
    JnMap got = fillUnitDemand(c, {{stool, 1}}, {{static_cast<int32_t>(stool), 40}});
    Ctr k7 = c;
    k7.use_CtrCap_k7();
    EXPECT_EQ(got[stool], 15);  // 15 x 30 kg = 450 kg
    EXPECT_TRUE(qCanHold(k7, got));
    got[stool] += 1;
    EXPECT_FALSE(qCanHold(k7, got));
}

}  // namespace
