/*
 * Tests the container-level skeleton entry points on the flatten world's 20' container: makeSka
 * and makeSkas assemble and fill loads from article requests, qCanStart decides whether a list of
 * sections may start from weight and floor length, and qCanHold is compared with the plain fit
 * test. The fixture switches qN3 off and restores it and the article weight mode afterwards. Each
 * article is added to the catalog and the units are cooked at once, so makeSka finds them. Helpers
 * count units and pieces per article and check the blocks against the container's cuboid.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../k7dpp/flatten_fixture.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "solver/skeleton/ska.h"

namespace {

// The container checks and the assembly of container loads on the flatten
// world's 20' container (2,350 x 5,900), with articles of one piece per
// unit.
class SkaCtrTest : public FlattenWorld {
protected:
    void SetUp() override {
        FlattenWorld::SetUp();
        savedN3_ = theSettings.qN3;
        savedMode_ = theAccountProfile.artWeightMode;
        theSettings.qN3 = false;
        chest = article(u"chest", 1200, 800, 100000);  // 100 kg
        desk = article(u"desk", 1000, 600, 50000);
    }
    void TearDown() override {
        theSettings.qN3 = savedN3_;
        theAccountProfile.artWeightMode = savedMode_;
        FlattenWorld::TearDown();
    }

    static uint32_t article(const WStr& name, int16_t l, int16_t w, int32_t weight) {
        const int32_t ja = theArtMaster.addCatalogArt(name, l, w, 1000, weight, 0);
        // Cooking right after adding makes the article's units exist before any skeleton is built.
        theUeMaster.cook();
        return static_cast<uint32_t>(ja);
    }
    static Ctr ctr(int32_t weightLimit = Ctr::kDefaultWeight) { return ctrOfSpec(0, weightLimit); }
    static int64_t units(const Ska& ska) {
        int64_t n = 0;
        for (const auto& [id, ba] : ska.blocks) n += static_cast<int64_t>(ba.layout.uas.size());
        return n;
    }
    // Units with no article (ja -1) are skipped; the rest add their pieces per article.
    static std::map<int32_t, int32_t> placed(const Ska& ska) {
        std::map<int32_t, int32_t> out;
        for (const auto& [id, ba] : ska.blocks)
            for (const Ua& ua : ba.layout.uas)
                if (ua.ja != -1) out[ua.ja] += ua.ncp();
        return out;
    }
    static testing::AssertionResult checked(const Ska& ska) {
        const CtrSpec& s = spec(0);
        return layout::checkBaMap(Cuboid(0, 0, 0, s.lx, s.lz, s.ly), ska.blocks);
    }

    uint32_t chest = 0;
    uint32_t desk = 0;

private:
    bool savedN3_ = false;
    int32_t savedMode_ = 0;
};

TEST_F(SkaCtrTest, AContainerLoadIsAssembledAndFilled) {
    const JnVec requests{{chest, 3}, {desk, 2}};
    const Ska ska = makeSka(ctr(), requests, false);
    EXPECT_EQ(ska.ske.list, jeListOfJaMap(JnMap::fromJnVec(requests)));
    ASSERT_TRUE(checked(ska));
    // One piece per unit makes 3 + 2 = 5 units.
    EXPECT_EQ(units(ska), 5);
    EXPECT_EQ(placed(ska), (std::map<int32_t, int32_t>{{static_cast<int32_t>(chest), 3}, {static_cast<int32_t>(desk), 2}}));
}

TEST_F(SkaCtrTest, NoWeightLimitNoSkeleton) {
    // A limit of 0 or -1 gives a null list and no blocks, yet makeSkas still returns one result
    // for the one section.
    for (const int32_t limit : {0, -1}) {
        const Ska one = makeSka(ctr(limit), {{chest, 3}}, false);
        EXPECT_EQ(one.ske.list, nullptr) << limit;
        EXPECT_TRUE(one.blocks.empty()) << limit;
        const std::vector<Ska> single = makeSkas(ctr(limit), {{{chest, 3}}});
        ASSERT_EQ(single.size(), 1u);
        EXPECT_TRUE(single[0].blocks.empty()) << limit;
    }
}

// Result i belongs to section i; no section gives no Ska.
TEST_F(SkaCtrTest, SectionsAreAssembledInOrder) {
    const std::vector<JnVec> sections{{{chest, 2}}, {{desk, 3}}, {{chest, 1}, {desk, 1}}};
    const std::vector<Ska> skas = makeSkas(ctr(), sections);
    ASSERT_EQ(skas.size(), 3u);
    const std::vector<std::map<int32_t, int32_t>> expected{{{static_cast<int32_t>(chest), 2}},
                                                           {{static_cast<int32_t>(desk), 3}},
                                                           {{static_cast<int32_t>(chest), 1}, {static_cast<int32_t>(desk), 1}}};
    BaMap all;
    for (size_t i = 0; i < skas.size(); ++i) {
        EXPECT_EQ(skas[i].ske.list, JnList::fromVec(jaToJeVec(sections[i]))) << i;
        EXPECT_EQ(placed(skas[i]), expected[i]) << i;
        all.insert(skas[i].blocks.begin(), skas[i].blocks.end());
    }
    // The sections share one floor.
    EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, spec(0).lx, spec(0).lz, spec(0).ly), all));
    EXPECT_TRUE(makeSkas(ctr(), {}).empty());
}

TEST_F(SkaCtrTest, StartingNeedsWeightThenEverySectionThenTheLength) {
    struct Case {
        const char* name;
        std::vector<JnMap> sections;
        int32_t limit;
        bool starts;
    };
    // Four chests at 100000 and two desks at 50000 weigh 400000 + 100000 = 500000, which equals
    // the limit and starts; one gram less refuses.
    const std::vector<Case> cases = {
        {"no section", {}, 0, true},
        {"only zero counts, even without a weight limit", {{{chest, 0}}, {}}, 0, true},
        {"two sections that fit", {{{chest, 4}}, {{desk, 3}}}, Ctr::kDefaultWeight, true},
        {"exactly the weight limit", {{{chest, 4}}, {{desk, 2}}}, 500000, true},
        {"a gram too heavy", {{{chest, 4}}, {{desk, 2}}}, 499999, false},
        {"too long for the floor", {{{chest, 20}}, {{desk, 20}}}, Ctr::kDefaultWeight * 10, false},
    };
    for (const Case& k : cases) EXPECT_EQ(qCanStart(ctr(k.limit), k.sections), k.starts) << k.name;

    // Refused by weight before any floor state is made.
    const uint32_t before = theK7ETable.count();
    EXPECT_FALSE(qCanStart(ctr(1000), {{{chest, 200}}}));
    EXPECT_EQ(theK7ETable.count(), before);

    // A middle section without requests changes nothing.
    for (const int32_t n : {3, 12}) {
        const JnMap first{{chest, n}}, last{{desk, n}};
        // A middle section of zero counts gives the same answer as leaving it out, both for a
        // small and a large request.
        EXPECT_EQ(qCanStart(ctr(), {first, {{chest, 0}}, last}), qCanStart(ctr(), {first, last})) << n;
    }

    // The article weight mode decides which weight counts.
    theArtMaster.at(static_cast<int32_t>(chest)).wtOwn = 1000;
    theArtMaster.at(static_cast<int32_t>(chest)).qWtOwn = 1;
    theAccountProfile.artWeightMode = 1;
    EXPECT_TRUE(qCanStart(ctr(4000), {{{chest, 4}}}));
    theAccountProfile.artWeightMode = 0;
    EXPECT_FALSE(qCanStart(ctr(4000), {{{chest, 4}}}));
}

TEST_F(SkaCtrTest, HoldingIsThePlainFitTestWithTheRouteOff) {
    // An empty map fits even a container with no weight limit.
    EXPECT_TRUE(qCanHold(ctr(0), {}));
    const std::vector<JnMap> maps{{{chest, 4}}, {{chest, 2}, {desk, 3}}, {{desk, 40}}, {{chest, 0}}};
    for (const int32_t limit : {Ctr::kDefaultWeight, 450000})
        for (const JnMap& m : maps)
            EXPECT_EQ(qCanHold(ctr(limit), m), qFitsList(ctr(limit), jeListOfJaMap(m))) << JnMap::text(m).size();
}

}  // namespace
