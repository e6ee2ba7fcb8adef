#include "solver/rows/handoff.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../k7dpp/flatten_fixture.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "solver/stacks/ue_master.h"
#include "solver/blocks/br.h"
#include "solver/blocks/etob_memo.h"
#include "solver/k7dpp/ldm.h"
#include "solver/rows/count_words.h"
#include "solver/rows/nose_library.h"

namespace {

class HandoffTest : public FlattenWorld {
protected:
    void SetUp() override {
        FlattenWorld::SetUp();
        savedN3_ = theSettings.qN3;
        NoseLibrary::clearAll();
        theLDM.reset();
        theLDM.clearIndexes();
        theEtoBMemo.reset();
        requests() = 0;
        flattens() = 0;
        specsAsked().clear();
    }
    void TearDown() override {
        theEtoBMemo.reset();
        theLDM.reset();
        theLDM.clearIndexes();
        NoseLibrary::clearAll();
        theSettings.qN3 = savedN3_;
        FlattenWorld::TearDown();
    }

    static int& requests() {
        static int n = 0;
        return n;
    }
    static int& flattens() {
        static int n = 0;
        return n;
    }
    // Stand-in for the block model's request of a candidate: every unit of
    // its footprint counts as a plain unit of the plan.
    static std::vector<int32_t>& specsAsked() {
        static std::vector<int32_t> specs;
        return specs;
    }
    static const JwList* plainRequest(const Br& c, int32_t jCtrSpec) {
        ++requests();
        specsAsked().push_back(jCtrSpec);
        std::vector<JwPair> pairs;
        const std::vector<uint32_t>& ids = *JnList::ids(c.dnc);
        const std::vector<int32_t>& counts = *JnList::counts(c.dnc);
        for (size_t k = 0; k < ids.size(); ++k) pairs.push_back({ids[k], CountWord::pack(counts[k], 0, 0)});
        normalizeWordPairs(pairs);
        return JwList::fromPairs(pairs);
    }
    static Ske noFlatten(const Ctr&, const JnList*) {
        ++flattens();
        return Ske{};
    }
    static HandoffSources sources() { return HandoffSources{plainRequest, noFlatten}; }
    static Ctr ctr(int32_t jCtrSpec = 0, int32_t weightLimit = Ctr::kDefaultWeight) {
        return ctrOfSpec(jCtrSpec, weightLimit);
    }
    static uint32_t article(int16_t l, int16_t w, int16_t h = 1000, int32_t weight = 10000) {
        return piece(l, w, h, weight);
    }

private:
    bool savedN3_ = false;
};


int64_t unitsOf(const JnList* list) {
    int64_t n = 0;
    for (int32_t c : *JnList::counts(list)) n += c;
    return n;
}

void expectSameSke(const Ske& a, const Ske& b, const char* name) {
    EXPECT_EQ(a.list, b.list) << name;
    EXPECT_EQ(a.jCtrSpec, b.jCtrSpec) << name;
    EXPECT_EQ(a.frame, b.frame) << name;
    EXPECT_EQ(a.footprints, b.footprints) << name;
    EXPECT_EQ(a.placements.size(), b.placements.size()) << name;
}

// With the N3 route off the skeleton is the cooked floor's shortest slot and
// the start test is the plain fit test, for loads that fit and ones that do not.
TEST_F(HandoffTest, RouteOffIsTheCookedFloorAndThePlainFitTest) {
    theSettings.qN3 = false;
    const uint32_t a = article(1200, 800), b = article(1000, 600);
    struct Case {
        const char* name;
        const JnList* list;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"one article", JnList::one(a, 4), true},
        {"two articles", JnList::two(a, 2, b, 3), true},
        {"longer than the floor", JnList::one(a, 200), false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(qCanStartWith(ctr(), k.list, sources()), k.fits) << k.name;
        EXPECT_EQ(qCanStartWith(ctr(), k.list, sources()), qFitsList(ctr(), k.list)) << k.name;
        if (!k.fits) continue;
        const Ske ske = floorSkeWith(ctr(), k.list, false, sources());
        expectSameSke(ske, gskeForCtr(ctr(), k.list), k.name);
        EXPECT_TRUE(checkSke(ske, unitsOf(k.list))) << k.name;
    }
    EXPECT_EQ(requests(), 0) << "no plan is looked for";
    EXPECT_EQ(flattens(), 0);
    EXPECT_TRUE(qCanStartWith(ctr(), JnList::empty(), sources()));
}

// Too heavy or too large for the container: the route is refused before any
// plan is looked for, whatever the store holds.
TEST_F(HandoffTest, TooHeavyOrTooLargeNeverTakesTheRoute) {
    theSettings.qN3 = true;
    const uint32_t a = article(1200, 800, 1000, 500000);  // 500 kg
    struct Case {
        const char* name;
        const JnList* list;
        int32_t limit;
    };
    const std::vector<Case> cases = {
        {"heavier than the limit", JnList::one(a, 4), 1999999},
        {"more than the usable volume", JnList::one(a, 1000), std::numeric_limits<int32_t>::max()},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(qN3FeasibleWith(ctr(0, k.limit), k.list, sources())) << k.name;
        EXPECT_EQ(qCanStartWith(ctr(0, k.limit), k.list, sources()), qFitsList(ctr(0, k.limit), k.list)) << k.name;
    }
    EXPECT_EQ(requests(), 0);
}

Ske onePlacement(const Ctr& c, const JnList* list) {
    Ske ske;
    ske.list = list;
    ske.jCtrSpec = c.jCtrSpec;
    ske.placements[7] = BaHead{};
    return ske;
}

// A flatten result with a placement is taken as it is: neither the route
// nor the cooked floor is consulted.
TEST_F(HandoffTest, APlacedFlattenResultWins) {
    theSettings.qN3 = true;
    const uint32_t a = article(1200, 800);
    const HandoffSources src{plainRequest, onePlacement};
    const Ske ske = floorSkeWith(ctr(), JnList::one(a, 4), true, src);
    EXPECT_EQ(ske.placements.size(), 1u);
    EXPECT_EQ(ske.placements.count(7), 1u);
    EXPECT_EQ(requests(), 0);
    EXPECT_EQ(producerCalls(), 0) << "the cooked floor was not read";
}

// An empty flatten result falls through to the cooked floor (no plan).
TEST_F(HandoffTest, AnEmptyFlattenResultFallsThrough) {
    theSettings.qN3 = false;
    const uint32_t a = article(1200, 800);
    const Ske ske = floorSkeWith(ctr(), JnList::one(a, 4), true, sources());
    EXPECT_EQ(flattens(), 1);
    expectSameSke(ske, gskeForCtr(ctr(), JnList::one(a, 4)), "fallback");
}

// A container of the second type looks its plan up among the candidates of
// its own type only.
TEST_F(HandoffTest, ThePlanIsLookedUpUnderTheContainersOwnType) {
    theSettings.qN3 = true;
    const uint32_t a = article(300, 200, 500);
    const JnList* list = JnList::one(a, 2);
    n3HandleWith(ctr(1), list, sources());
    ASSERT_FALSE(specsAsked().empty()) << "the candidates were asked for their requests";
    for (int32_t s : specsAsked()) EXPECT_EQ(s, 1);
    specsAsked().clear();
    n3HandleWith(ctr(0), list, sources());
    ASSERT_FALSE(specsAsked().empty());
    for (int32_t s : specsAsked()) EXPECT_EQ(s, 0);
}

}  // namespace
