// Realising a load from per-section requests: the section texts, the
// skeleton list, applying skeletons, and zBaMap on a 40' high cube of
// furniture pallets (every realised load through the layout checker's
// Ba-map view) with its failure paths and their debug-log lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/ctr_spec.h"
#include "load/realise.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "solver/stacks/ue_master.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/world_state_scope.h"

namespace {

using Maps = std::vector<std::map<int32_t, int32_t>>;

// Each section is written as sN= followed by "key,value " pairs in ascending key order, sections
// joined by ", " in braces; a zero value leaves nothing after the comma, so {5,0},{0,7} gives "0,7
// 5, ".
TEST(SectionsText, WritesEachSectionsPairsWithATrailingBlank) {
    struct Case {
        Maps sections;
        std::string expected;
    };
    const Case cases[] = {
        {{{{3, 12}}, {}}, "{s0=3,12 , s1=}"},
        {{{{5, 4}}}, "{s0=5,4 }"},
        {{{}}, "{s0=}"},
        {{}, "{}"},
        {{{{5, 0}, {0, 7}}}, "{s0=0,7 5, }"},
        {{{}, {}, {{1, 2}, {10, 30}}}, "{s0=, s1=, s2=1,2 10,30 }"},
        {{{{-1, 1000}}}, "{s0=-1,1000 }"},
    };
    for (const Case& c : cases) EXPECT_EQ(wstrToUtf8(sectionsText(c.sections)), c.expected) << c.expected;
}

TEST(MakeSkaList, HoldsEmptySkeletons) {
    // Zero gives an empty list; each skeleton starts with no blocks, no flat lists and a null list
    // pointer.
    EXPECT_TRUE(makeSkaList(0).empty());
    const std::vector<Ska> three = makeSkaList(3);
    ASSERT_EQ(three.size(), 3u);
    for (const Ska& s : three) {
        EXPECT_TRUE(s.blocks.empty());
        EXPECT_TRUE(s.flatLists.empty());
        EXPECT_EQ(s.ske.list, nullptr);
    }
}

// The block-model world with a 40' high cube (2352 x 12032 x 2698) and three
// furniture pallet articles of several pieces per unit, for the profile's
// edition (unit-load by default).
class RealiseTest : public MastersTest {
protected:
    // The art master refresh and the unit-master cook run last, after the three pallets are added.
    void SetUp() override {
        MastersTest::SetUp();
        makeBModelTestWorld();
        setTestCtrDims(2352, 12032, 2698);
        // Arguments are name, footprint, height, weight and capacity in grams, and pieces per
        // unit, e.g. a 180 kg sofa of 3 pieces.
        sofa = pallet(u"SOFA-3S", 1200, 1000, 1250, 180000, 400000, 3);
        table = pallet(u"TABLE-OAK", 1100, 1000, 900, 250000, 600000, 6);
        chair = pallet(u"CHAIR-SET", 1150, 800, 1200, 120000, 300000, 8);
        theArtMaster.refresh();
        theUeMaster.cook();
    }

    static uint32_t pallet(const WStr& name, int16_t a, int16_t b, int16_t h, int32_t weight, int32_t capacity,
                           int32_t ncp) {
        return addTestPallet(name, a, b, h, weight, capacity, ncp);
    }
    static CtrLoad load40() {
        CtrLoad load;
        // A 26,000,000 g (26 t) weight limit.
        load.ctr = Ctr(0, 26000000, 0);
        return load;
    }
    static testing::AssertionResult checked(const CtrLoad& load) {
        const CtrSpec& s = load.ctr.spec();
        // The blocks must lie within the cuboid from the origin to the spec's lx, lz and ly.
        return layout::checkBaMap(Cuboid(0, 0, 0, s.lx, s.lz, s.ly), load.baMap);
    }
    // Units -> pieces, per section, as the load's layout counts them.
    static Maps pieces(const std::vector<JnMap>& requests) {
        Maps out;
        for (const JnMap& m : requests) {
            std::map<int32_t, int32_t> p;
            for (const auto& [ja, n] : m)
                if (n != 0) p[static_cast<int32_t>(ja)] = n * gArtNcp(theArtMaster.at(static_cast<int32_t>(ja)));
            out.push_back(p);
        }
        return out;
    }

    uint32_t sofa = 0, table = 0, chair = 0;

private:
    WorldStateScope world_;
};

TEST_F(RealiseTest, ThreeSectionsOfFurniturePalletsAreRealisedSectionBySection) {
    const std::vector<JnMap> requests{
        {{sofa, 8}, {table, 4}},
        {{chair, 10}, {table, 4}},
        {{sofa, 6}, {chair, 4}},
    };
    CtrLoad load = load40();
    // A default block, also selected, which the realisation must remove together with the
    // selection.
    const Ba stale;
    load.baMap.emplace(stale.iib, stale);  // replaced by the realisation
    load.uiState.selectBlock(stale.iib);
    ASSERT_TRUE(load.zBaMap(requests));
    ASSERT_FALSE(load.baMap.empty());
    EXPECT_EQ(load.baMap.count(stale.iib), 0u);
    EXPECT_TRUE(checked(load));
    // Pieces per section as asked: 8 sofas of 3 pieces are 24, and so on.
    EXPECT_EQ(load.ncpByJaPerSection(),
              (Maps{{{static_cast<int32_t>(sofa), 24}, {static_cast<int32_t>(table), 24}},
                    {{static_cast<int32_t>(chair), 80}, {static_cast<int32_t>(table), 24}},
                    {{static_cast<int32_t>(sofa), 18}, {static_cast<int32_t>(chair), 32}}}));
    // Every unit carries its section, unbound; section 0 nearest the nose.
    std::map<int32_t, int32_t> units;
    std::map<int32_t, int16_t> lowestZ;
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) {
            EXPECT_TRUE(ua.qUnbound());
            ASSERT_GE(ua.iSection, 0);
            ASSERT_LE(ua.iSection, 2);
            ++units[ua.iSection];
            // The first block seen sets a section's z0; later blocks can only lower it.
            auto [it, fresh] = lowestZ.emplace(ua.iSection, ba.cPos().z0);
            if (!fresh) it->second = std::min(it->second, ba.cPos().z0);
        }
    // Units per section: 8 + 4 = 12, 10 + 4 = 14 and 6 + 4 = 10.
    EXPECT_EQ(units, (std::map<int32_t, int32_t>{{0, 12}, {1, 14}, {2, 10}}));
    // Lowest z rises with the section index, so sections follow each other along the length.
    EXPECT_LT(lowestZ[0], lowestZ[1]);
    EXPECT_LT(lowestZ[1], lowestZ[2]);
    EXPECT_TRUE(load.uiState.selectedIibs.empty());
}

TEST_F(RealiseTest, SectionsWithNothingKeepTheirPlace) {
    struct Case {
        const char* what;
        std::vector<JnMap> requests;
    };
    const Case cases[] = {
        {"one section", {{{sofa, 4}}}},
        {"an empty section in between", {{{sofa, 4}}, {}, {{chair, 2}}}},
        {"a zero count asks for nothing", {{{table, 0}, {sofa, 2}}, {{chair, 2}}}},
        {"leading empty sections", {{}, {{table, 0}}, {{chair, 3}}}},
    };
    for (const Case& c : cases) {
        CtrLoad load = load40();
        ASSERT_TRUE(load.zBaMap(c.requests)) << c.what;
        EXPECT_TRUE(checked(load)) << c.what;
        Maps expected = pieces(c.requests);
        Maps got = load.ncpByJaPerSection();
        // Both lists are brought to the same length so that a trailing empty section on one side
        // equals an absent one on the other.
        got.resize(std::max(got.size(), expected.size()));
        expected.resize(got.size());
        EXPECT_EQ(got, expected) << c.what;
    }
}

TEST_F(RealiseTest, NothingAskedGivesAnEmptyLoadAndTrue) {
    // Three ways of asking nothing: no sections, only empty sections, and a zero count.
    for (const std::vector<JnMap>& requests :
         {std::vector<JnMap>{}, std::vector<JnMap>{{}, {}}, std::vector<JnMap>{{{sofa, 0}}}}) {
        DebugLogCapture log;
        CtrLoad load = load40();
        const Ba stale;
        load.baMap.emplace(stale.iib, stale);
        EXPECT_TRUE(load.zBaMap(requests)) << requests.size();
        EXPECT_TRUE(load.baMap.empty());
        EXPECT_TRUE(load.flatLists.empty());
        // An empty request succeeds and clears the stale block without writing a log line.
        EXPECT_TRUE(log.messages().empty());
    }
}

TEST_F(RealiseTest, AContainerThatCannotStartEmptiesTheLoadSilently) {
    struct Case {
        const char* what;
        int32_t weightLimit;
        std::vector<JnMap> requests;
    };
    const Case cases[] = {
        {"over the weight limit", 1000000, {{{table, 5}}}},  // 1250 kg of tables in one tonne
        {"longer than the container", 26000000, {{{table, 60}}}},
    };
    for (const Case& c : cases) {
        DebugLogCapture log;
        CtrLoad load;
        load.ctr = Ctr(0, c.weightLimit, 0);
        const Ba stale;
        load.baMap.emplace(stale.iib, stale);
        load.uiState.selectBlock(stale.iib);
        // Failing here returns false and empties the blocks, flat lists and selection, yet logs
        // nothing, unlike the mismatch case below.
        EXPECT_FALSE(load.zBaMap(c.requests)) << c.what;
        EXPECT_TRUE(load.baMap.empty()) << c.what;
        EXPECT_TRUE(load.flatLists.empty()) << c.what;
        EXPECT_TRUE(load.uiState.selectedIibs.empty()) << c.what;
        EXPECT_TRUE(log.messages().empty()) << c.what;
    }
}

TEST_F(RealiseTest, ARealisationShortOfTheRequestsIsLoggedAndDropped) {
    // Article 5 made weightless, in a container without a weight limit: the
    // start test passes, the solver lays nothing.
    const OrientedFootprint fp(600, 400, OrientSet::fromUpright(true, false));
    // A new element is interned and article 5 rebound to it; the art master is then refreshed and
    // the units cooked again.
    const int32_t je = theEMaster.intern(1, 400, 0, 0, 0, 0, fp, u"1", {});
    theUeMaster.cook();
    ASSERT_GT(theArtMaster.arts.size(), 5u);
    theArtMaster.rebindJe(5, je);
    theArtMaster.refresh();
    theUeMaster.cook();
    const uint32_t five = 5;
    DebugLogCapture log;
    CtrLoad load;
    load.ctr = Ctr(0, 0, 0);
    EXPECT_FALSE(load.zBaMap({{{five, 4}}}));
    EXPECT_TRUE(load.baMap.empty());
    // The line shows the request through sectionsText and an empty realised section.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"CtrLoad::zBaMap realized qty mismatch, req={s0=5,4 }, loaded={s0=}"}));
}

TEST_F(RealiseTest, ApplySkasStampsSectionsAndKeepsTheFirstBlockOfAnId) {
    // One skeleton per section; the empty middle section yields a skeleton without blocks.
    const std::vector<Ska> skas = solveSkeletons(Ctr(0, 26000000, 0), {{{sofa, 2}}, {}, {{chair, 2}}});
    ASSERT_EQ(skas.size(), 3u);
    EXPECT_TRUE(skas[1].blocks.empty());
    ASSERT_FALSE(skas[0].blocks.empty());
    ASSERT_FALSE(skas[2].blocks.empty());

    CtrLoad load = load40();
    load.applySkas(skas);
    // The map holds every block of both skeletons, so their ids do not collide.
    EXPECT_EQ(load.baMap.size(), skas[0].blocks.size() + skas[2].blocks.size());
    for (const auto& [iib, ba] : load.baMap)
        for (const Ua& ua : ba.layout.uas) EXPECT_EQ(ua.iSection, skas[0].blocks.count(iib) ? 0 : 2);

    // A block id taken twice: the first skeleton's block stays.
    std::vector<Ska> twice{skas[0], skas[0]};
    load.applySkas(twice);
    // The second copy's blocks share the first copy's ids, so the map keeps only one copy of each.
    EXPECT_EQ(load.baMap.size(), skas[0].blocks.size());
    for (const Ua* ua : load.allUas()) EXPECT_EQ(ua->iSection, 0);

    // One skeleton: every unit section 0, also for the skeleton of section 2.
    load.applySka(skas[2]);
    // applySka replaces the whole map instead of adding to it.
    EXPECT_EQ(load.baMap.size(), skas[2].blocks.size());
    for (const Ua* ua : load.allUas()) EXPECT_EQ(ua->iSection, 0);

    // An empty list clears the map.
    load.applySkas({});
    EXPECT_TRUE(load.baMap.empty());
}

}  // namespace
