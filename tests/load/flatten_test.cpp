// Flattening a load section by section while every binding group keeps its
// pieces, the binding groups and their order, qFlattenable, and the section
// sets with their cook.
#include "load/flatten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/realise.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ue_master.h"
#include "solver/skeleton/global_resets.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/world_state_scope.h"

namespace {

using Maps = std::vector<std::map<int32_t, int32_t>>;
using Groups = std::map<BindingKey, int32_t>;

// The block-model world with a 40' high cube (2352 x 12032 x 2698) and three
// furniture pallets: a sofa of 3 pieces, a table of 6 and a chair set of 8
// per unit (unit-load account).
class LoadFlattenTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        fixture = makeBModelTestWorld();
        setTestCtrDims(2352, 12032, 2698);
        sofa = pallet(u"SOFA-3S", 1200, 1000, 1250, 180000, 400000, 3);
        table = pallet(u"TABLE-OAK", 1100, 1000, 900, 250000, 600000, 6);
        chair = pallet(u"CHAIR-SET", 1150, 800, 1200, 120000, 300000, 8);
        heavy = pallet(u"PRESS-30T", 1200, 1000, 1000, 30000000, 31000000, 1);
        theArtMaster.refresh();
        theUeMaster.cook();
    }
    static uint32_t pallet(const WStr& name, int16_t a, int16_t b, int16_t h, int32_t weight, int32_t capacity,
                           int32_t ncp) {
        const OrientedFootprint fp(a, b, OrientSet::fromUpright(true, false));
        const int32_t je = theEMaster.intern(ncp, h, weight, capacity, 0, 0, fp, u"1", {});
        theUeMaster.cook();
        Art art;
        const auto ja = static_cast<int32_t>(theArtMaster.arts.size());
        art.nArtNo = 710000 + ja;
        art.setCatalogEntry(name, je);
        theArtMaster.append(art);
        return static_cast<uint32_t>(ja);
    }
    static CtrLoad load40() {
        CtrLoad load;
        load.ctr = Ctr(0, 26000000, 0);
        return load;
    }
    static testing::AssertionResult checked(const CtrLoad& load) {
        const CtrSpec& s = load.ctr.spec();
        return layout::checkBaMap(Cuboid(0, 0, 0, s.lx, s.lz, s.ly), load.baMap);
    }
    static int32_t ja(uint32_t j) { return static_cast<int32_t>(j); }

    uint32_t sofa = 0, table = 0, chair = 0, heavy = 0;
    BTopologyFixture fixture;

private:
    WorldStateScope world_;
};

// Three sections realised by zBaMap, units meant for rows 0 to 3 in turn
// (remembered rows outside order-cut mode), then flattened.
TEST_F(LoadFlattenTest, ThreeSectionsKeepEveryBindingGroupsPieces) {
    CtrLoad load = load40();
    ASSERT_TRUE(load.zBaMap({{{sofa, 8}, {table, 4}}, {{chair, 10}, {table, 4}}, {{sofa, 6}, {chair, 4}}}));
    int32_t n = 0;
    for (Ua* ua : load.allUas()) ua->setRowIndexUnbound(n++ % 4);
    const Groups before = bindingGroups(load);
    // By hand: section 0 holds 8 sofas (24 pieces) and 4 tables (24); the
    // rows cycle 0..3 over the units in block order, so only totals per
    // (section, article) are fixed here, and every row has a group.
    Maps perSection(3);
    for (const auto& [key, pieces] : before) {
        ASSERT_GE(key.section, 0);
        ASSERT_EQ(key.rqe, kNoRcvUnitKey);
        perSection[static_cast<size_t>(key.section)][key.ja] += pieces;
    }
    EXPECT_EQ(perSection, (Maps{{{ja(sofa), 24}, {ja(table), 24}},
                                {{ja(chair), 80}, {ja(table), 24}},
                                {{ja(sofa), 18}, {ja(chair), 32}}}));
    ASSERT_TRUE(load.qFlattenable());

    load.flatten();
    EXPECT_TRUE(checked(load));
    EXPECT_EQ(bindingGroups(load), before) << "(section, article, row, receiver) -> pieces";
    EXPECT_EQ(load.ncpByJaPerSection(), perSection);
    EXPECT_TRUE(load.ctrLit.qOk);
    ASSERT_EQ(load.ctrLit.sectionCount(), 3);
    for (size_t s = 0; s < 3; ++s)
        for (const auto& [j, pieces] : perSection[s])
            EXPECT_EQ(load.ctrLit.sections[s].requests.at(static_cast<uint32_t>(j)), pieces) << s;
    for (const Ua* ua : load.allUas()) EXPECT_TRUE(ua->qUnbound());
}

TEST_F(LoadFlattenTest, UnboundUnsectionedUnitsFlattenIntoOneSectionAndKeepNoSection) {
    CtrLoad load = load40();
    ASSERT_TRUE(load.zBaMap({{{sofa, 4}, {chair, 2}}}));
    for (Ua* ua : load.allUas()) {
        ua->setRowIndexUnbound(-1);
        ua->iSection = -1;
    }
    const Groups before = bindingGroups(load);
    ASSERT_EQ(before, (Groups{{BindingKey{kNoRcvUnitKey, -1, ja(sofa), -1}, 12},
                              {BindingKey{kNoRcvUnitKey, -1, ja(chair), -1}, 16}}));
    load.flatten();
    EXPECT_TRUE(checked(load));
    EXPECT_EQ(bindingGroups(load), before);
    for (const Ua* ua : load.allUas()) EXPECT_EQ(ua->iSection, -1);
    EXPECT_EQ(load.allUas().size(), 6u);
}

// Every block (id, block type, box) with its units' stored texts, bindings
// and receiver stamps.
std::vector<std::wstring> loadSnapshot(const CtrLoad& load) {
    std::vector<std::wstring> out;
    for (const auto& [iib, ba] : load.baMap) {
        const auto c = ba.cPos();
        std::wstring line = std::to_wstring(iib) + L" jb" + std::to_wstring(ba.jb) + L" " + std::to_wstring(c.x0) +
                            L"," + std::to_wstring(c.z0) + L"-" + std::to_wstring(c.x1) + L"," + std::to_wstring(c.z1) +
                            L" y" + std::to_wstring(c.y);
        for (const Ua& ua : ba.layout.uas)
            line += L" [" + wstrToWide(ua.payloadText({})) + L" bound " + std::to_wstring(!ua.qUnbound()) +
                    L" row " + std::to_wstring(ua.rowIndex()) + L" rqe " + std::to_wstring(ua.mSectionRqe) + L"]";
        out.push_back(line);
    }
    return out;
}

// Half of a split pallet stands beside two sofas: its group holds less than
// one unit, so the section plan has none of its article and the group finds
// no unit among the new blocks. Flatten refuses before it touches the load.
TEST_F(LoadFlattenTest, RefusesAGroupTheNewBlocksLackWithTheLoadUnchanged) {
    CtrLoad load = load40();
    ASSERT_TRUE(load.zBaMap({{{sofa, 2}}}));
    const int32_t split = BTopologyFixture::jaByJe(fixture.jeTopSplit);
    Ua half(static_cast<uint32_t>(fixture.jueTopSplit1));
    half.ja = split;
    half.iSection = 0;
    const uint32_t jd = theBMemo.at(Ba::fromUa(half, DvFootprint()).jb).jdBase;
    baMapInsert(load.baMap, Ba::fromUa(half, DvFootprint(jd, 0, Xzy(0, 8000, 0))));
    int32_t n = 0;
    for (Ua* ua : load.allUas()) ua->setRowIndexUnbound(n++ % 2);
    const Groups groups = bindingGroups(load);
    ASSERT_TRUE(std::any_of(groups.begin(), groups.end(), [split](const auto& g) { return g.first.ja == split; }));
    const std::vector<std::wstring> before = loadSnapshot(load);
    const Maps requests = load.requestsFromLayout();
    try {
        load.flatten();
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& x) {
        EXPECT_STREQ(x.what(), "invalid map<K, T> key");
    }
    EXPECT_EQ(loadSnapshot(load), before);
    EXPECT_EQ(bindingGroups(load), groups);
    EXPECT_EQ(load.requestsFromLayout(), requests);
}

TEST_F(LoadFlattenTest, QFlattenableCases) {
    CtrLoad empty = load40();
    EXPECT_FALSE(empty.qFlattenable()) << "an empty load";

    CtrLoad load = load40();
    ASSERT_TRUE(load.zBaMap({{{sofa, 2}}}));
    EXPECT_TRUE(load.qFlattenable());
    // One sofa meant for another row: 3 pieces in each of two groups, still
    // whole units.
    load.allUas().front()->setRowIndexUnbound(7);
    EXPECT_TRUE(load.qFlattenable());
}

TEST_F(LoadFlattenTest, BindingGroupsOrderAsUnsignedValues) {
    const std::vector<BindingKey> ascending = {
        {5, 2, 1, 0},  {kNoRcvUnitKey, 2, 1, 0}, {0, -1, 1, 0}, {0, 0, 2, 0},
        {0, 0, -1, 0}, {0, 0, 0, 1},             {0, 0, 0, -1},
    };
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_TRUE(ascending[i] < ascending[i + 1]) << i;
        EXPECT_FALSE(ascending[i + 1] < ascending[i]) << i;
    }
}

TEST_F(LoadFlattenTest, SetSectionSetsStoresThemAndScopesTheirArticles) {
    CtrLoad load = load40();
    const std::map<Rp, std::map<int32_t, int32_t>> sets = {{Rp{RcvUnitKey(4)}, {{ja(chair), 2}, {ja(sofa), 1}}},
                                                           {Rp{RcvUnitKey(2)}, {}},
                                                           {Rp{RcvUnitKey(2), RcvUnitKey(6)}, {{ja(heavy), 1}}}};
    load.uiState.selectBlock(7);
    load.setSectionSets(sets);
    EXPECT_EQ(load.sectionSets, sets);
    EXPECT_TRUE(load.uiState.selectedIibs.empty());
    ASSERT_NE(load.articleScope.arts, nullptr);
    EXPECT_EQ(*load.articleScope.arts, (std::vector<uint32_t>{sofa, chair, heavy}));
    // RP lists order element by element: {2} before {2, 6} before {4}.
    std::vector<Rp> order;
    for (const auto& [rp, arts] : load.sectionSets) order.push_back(rp);
    EXPECT_EQ(order, (std::vector<Rp>{Rp{2}, Rp{2, 6}, Rp{4}}));
    load.setSectionSets(load.sectionSets);
    EXPECT_EQ(load.sectionSets, sets) << "its own sets";
}

TEST_F(LoadFlattenTest, CookSectionSetsDropsASectionThatTrimsToNothing) {
    CtrLoad load = load40();
    const Rp a{RcvUnitKey(2)}, b{RcvUnitKey(4)}, c{RcvUnitKey(6)};
    // b asks for a 30 t press, which never starts in a 26 t container: its
    // count trims to 0 and the section goes, so c's chairs become section 1.
    load.setSectionSets({{a, {{ja(sofa), 4}}}, {b, {{ja(heavy), 1}}}, {c, {{ja(chair), 2}}}});
    ASSERT_NE(load.articleScope.arts, nullptr);
    EXPECT_EQ(*load.articleScope.arts, (std::vector<uint32_t>{sofa, chair, heavy}));
    load.cookSectionSets();
    ASSERT_EQ(load.ctrLit.sectionCount(), 2);
    EXPECT_EQ(load.ctrLit.sections[0].requests.at(sofa), 12);
    EXPECT_EQ(load.ctrLit.sections[1].requests.at(chair), 16);
    EXPECT_EQ(load.ctrLit.sections[1].requests.count(heavy), 0u);
}

TEST_F(LoadFlattenTest, CookSectionSetsTakesASetWithoutArticles) {
    CtrLoad load = load40();
    // Two sets and a single (article, count) entry: the empty set still has
    // its place, and is dropped like any section asking for nothing.
    load.setSectionSets({{Rp{RcvUnitKey(2)}, {}}, {Rp{RcvUnitKey(4)}, {{ja(sofa), 2}}}});
    load.cookSectionSets();
    ASSERT_EQ(load.ctrLit.sectionCount(), 1);
    EXPECT_EQ(load.ctrLit.sections[0].requests.at(sofa), 6);
}

}  // namespace

// The flatten search lays out whatever units it is given; a load whose
// container has since become too low (a lower spec) or too weak (a lower
// weight cap) for them is left as it is, with one debug-log line.
TEST_F(LoadFlattenTest, AContainerThatCanNoLongerHoldTheUnitsLeavesTheLoadUnchanged) {
    struct Case {
        const char* what;
        int16_t height;
        int32_t weightCap;
    };
    for (const Case& c : {Case{"lowered below the sofas", 1100, 26000000}, Case{"weight cap below the load", 2698, 500000}}) {
        SCOPED_TRACE(c.what);
        setTestCtrDims(2352, 12032, 2698);
        ctrMasterSync();
        CtrLoad load = load40();
        ASSERT_TRUE(load.zBaMap({{{sofa, 4}}}));
        for (Ua* ua : load.allUas()) ua->setRowIndexUnbound(0);
        const std::vector<std::wstring> before = loadSnapshot(load);
        const Groups groups = bindingGroups(load);
        setTestCtrDims(2352, 12032, c.height);
        ctrMasterSync();
        load.ctr = Ctr(0, c.weightCap, 0);
        DebugLogCapture log;
        load.flatten();
        EXPECT_EQ(loadSnapshot(load), before);
        EXPECT_EQ(bindingGroups(load), groups);
        const std::vector<std::string> lines = log.messages();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "CtrLoad::flatten refused: the container cannot hold the load's units"),
                  lines.end());
    }
    // The same load in the container it was made for flattens, within it.
    setTestCtrDims(2352, 12032, 2698);
    ctrMasterSync();
    CtrLoad load = load40();
    ASSERT_TRUE(load.zBaMap({{{sofa, 4}}}));
    load.flatten();
    EXPECT_EQ(load.baMap.size(), 4u);
    EXPECT_TRUE(checked(load));
}
