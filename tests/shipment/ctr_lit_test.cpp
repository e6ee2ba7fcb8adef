// The light options of a container load: requests per section, lights by
// the section options, the load's article scope and a new article master.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/text.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "shipment/ctr_lit.h"
#include "solver/stacks/d_master.h"

namespace {

class CtrLitTest : public MastersTest {
protected:
    // A catalog article of the given name whose unit holds ncp pieces.
    static uint32_t article(const WStr& name, int32_t ncp) {
        Art a;
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.nArtKey = theArtMaster.nextKey();
        a.je = theEMaster.intern(ncp, 1000, 100000, 500000, 0, 0, OrientedFootprint(1200, 1000, OrientSet{3}), u"1",
                                 {});
        a.setName(name);
        a.resetT();
        theArtMaster.append(a);
        theArtMaster.refresh();
        return static_cast<uint32_t>(a.ja);
    }
    // Eight articles of one piece per unit: ja 0..7.
    static void eightArticles() {
        for (int i = 0; i < 8; ++i) article(u"art" + intText(i, false, 1), 1);
    }
};

TEST_F(CtrLitTest, ConstructionAndShape) {
    const CtrLit one;
    EXPECT_TRUE(one.qOk);
    ASSERT_EQ(one.sectionCount(), 1);
    EXPECT_EQ(one.sections[0].options, (std::vector<uint8_t>{1, 0}));
    CtrLit three(3);
    EXPECT_EQ(three.sectionCount(), 3);
    three.sections[1].requests[4] = 9;
    three.insertSection(1);
    EXPECT_TRUE(three.sections[1].requests.empty());
    EXPECT_EQ(three.sections[2].requests.at(4), 9);
    three.eraseSection(1);
    EXPECT_EQ(three.sections[1].requests.at(4), 9);
    // Indexes that are no section change nothing.
    EXPECT_THROW(three.insertSection(4), std::out_of_range);
    EXPECT_THROW(three.eraseSection(3), std::out_of_range);
    EXPECT_THROW(three.eraseSection(-1), std::out_of_range);
    EXPECT_EQ(three.sectionCount(), 3);

    three.sections[0].lights[2] = 2;
    three.sections[0].options = {0, 1};
    three.qOk = false;
    three.reset();
    ASSERT_EQ(three.sectionCount(), 1);
    EXPECT_TRUE(three.qOk);
    EXPECT_TRUE(three.sections[0].lights.empty() && three.sections[0].requests.empty());
    EXPECT_EQ(three.sections[0].options, (std::vector<uint8_t>{1, 0}));
}

TEST_F(CtrLitTest, OptionsDecideWhichArticlesAreLit) {
    eightArticles();
    struct Case {
        std::vector<uint8_t> options;
        int8_t requested, other;
    };
    const Case cases[] = {{{1, 0}, 4, -1}, {{1, 1}, 4, 4}, {{0, 0}, -1, -1}, {{0, 1}, -1, 4}};
    for (const Case& c : cases) {
        CtrLitSection s;
        s.setRequests(JnMap{{3, 10}});
        s.syncArticles({3, 7});
        s.relight(c.options);
        EXPECT_EQ(s.lights.at(3), c.requested);
        EXPECT_EQ(s.lights.at(7), c.other);
        EXPECT_EQ(s.names.at(7), u"art7");
    }
    // A request of 0 pieces still counts as requested; a lit light keeps its
    // judged value.
    CtrLitSection s;
    s.setRequests(JnMap{{3, 0}});
    s.syncArticles({3, 7});
    s.lights[3] = 2;
    s.relight({1, 0});
    EXPECT_EQ(s.lights.at(3), 2);
    s.relight({0, 0});
    EXPECT_EQ(s.lights.at(3), -1);
}

TEST_F(CtrLitTest, SyncKeepsTheScopeAndRelightAllJudgesAgain) {
    eightArticles();
    CtrLit lit(2);
    lit.setRequests({JnMap{{1, 5}, {6, 2}}, JnMap{{2, 1}}});
    lit.syncArticles({1, 2, 4});
    EXPECT_EQ(lit.sections[0].requests, (JnMap{{1, 5}}));
    EXPECT_EQ(lit.sections[0].lights, (std::map<uint32_t, int8_t>{{1, 4}, {2, -1}, {4, -1}}));
    // Names stay for articles out of scope.
    EXPECT_EQ(lit.sections[0].names.at(6), u"art6");
    lit.sections[0].lights[1] = 2;
    lit.sections[1].lights[2] = 0;
    lit.relightAll();
    EXPECT_EQ(lit.sections[0].lights.at(1), 4);
    EXPECT_EQ(lit.sections[0].lights.at(4), -1);
    EXPECT_EQ(lit.sections[1].lights.at(2), 4);
    // Fewer maps drop sections.
    lit.setRequests({JnMap{{0, 1}}});
    EXPECT_EQ(lit.sectionCount(), 1);
    // An index that is no article is refused before anything changes.
    CtrLitSection s;
    EXPECT_THROW(s.addLight(99), std::out_of_range);
    EXPECT_TRUE(s.lights.empty());
}

TEST_F(CtrLitTest, RequestsInUnitsAndInWholeUnits) {
    const uint32_t five = article(u"five", 5);
    const uint32_t hundred = article(u"hundred", 100);
    CtrLit lit;
    lit.setRequests({JnMap{{five, 7}, {hundred, 250}}});
    lit.sections[0].requests[five] = 7;
    EXPECT_EQ(lit.requestsBySection(), (std::vector<JnMap>{JnMap{{five, 1}, {hundred, 2}}}));
    lit.sections[0].requests[five] = 4;
    lit.sections[0].requests[hundred] = 80;
    EXPECT_EQ(lit.requestsBySection(), (std::vector<JnMap>{JnMap{{five, 0}, {hundred, 0}}}));

    lit.sections[0].requests[hundred] = 250;
    lit.sections[0].requests[five] = 12;
    EXPECT_EQ(requestsOfCtrLit(lit), (std::vector<JnMap>{JnMap{{five, 10}, {hundred, 200}}}));
    lit.sections[0].requests[hundred] = 80;
    EXPECT_EQ(requestsOfCtrLit(lit), (std::vector<JnMap>{JnMap{{five, 10}}}));
    // The light options themselves are left as they were.
    EXPECT_EQ(lit.sections[0].requests.at(hundred), 80);
}

TEST_F(CtrLitTest, SameRequestsIgnoresZerosAndEmptyTrailingSections) {
    const std::vector<JnMap> one = {JnMap{{1, 3}}};
    EXPECT_TRUE(sameRequests(one, {JnMap{{1, 3}}, JnMap{}}));
    EXPECT_TRUE(sameRequests(one, {JnMap{{1, 3}, {2, 0}}, JnMap{{4, 0}}}));
    EXPECT_FALSE(sameRequests(one, {JnMap{{1, 3}}, JnMap{{4, 1}}}));
    EXPECT_FALSE(sameRequests(one, {JnMap{{1, 4}}}));
    EXPECT_FALSE(sameRequests(one, {JnMap{}, JnMap{{1, 3}}}));
}

TEST_F(CtrLitTest, ACopyIsIndependent) {
    eightArticles();
    CtrLit source;
    source.setRequests({JnMap{{2, 4}}});
    CtrLit copy = source;
    copy.sections[0].requests[2] = 9;
    copy.sections[0].lights[2] = 0;
    EXPECT_EQ(source.sections[0].requests.at(2), 4);
    EXPECT_EQ(source.sections[0].lights.at(2), -1);
}

TEST_F(CtrLitTest, RejaFollowsArticlesByName) {
    eightArticles();
    CtrLitSection s;
    s.setRequests(JnMap{{2, 10}, {5, 3}, {6, 4}});
    s.lights[2] = 2;
    s.lights[5] = 0;
    s.lights[6] = 4;
    // The old ja 5 had the name art6 too, so two old articles meet on one.
    s.names[5] = u"art6";
    // A new master: art2 now at 0, art6 at 1.
    theArtMaster.clear();
    article(u"art2", 1);
    article(u"art6", 1);
    s.reja(0);
    EXPECT_EQ(s.requests, (JnMap{{0, 10}, {1, 7}}));
    // Of lights meeting on one article the later old ja wins.
    EXPECT_EQ(s.lights, (std::map<uint32_t, int8_t>{{0, 2}, {1, 4}}));
    EXPECT_EQ(s.names, (std::map<uint32_t, WStr>{{0, u"art2"}, {1, u"art6"}}));

    // Names that no article holds are dropped.
    CtrLitSection gone;
    gone.requests[0] = 1;
    gone.lights[0] = 4;
    gone.names[0] = u"nowhere";
    gone.reja(0);
    EXPECT_TRUE(gone.requests.empty() && gone.lights.empty() && gone.names.empty());
}

TEST_F(CtrLitTest, RejaInATabPrefersTheTabRow) {
    const uint32_t catalog = article(u"sofa", 1);
    CtrLitSection s;
    s.setRequests(JnMap{{catalog, 60}});
    s.lights[catalog] = 4;
    const int32_t tabRow = theArtMaster.tabRowFor(static_cast<int32_t>(catalog), 3);
    theArtMaster.refresh();
    ASSERT_NE(tabRow, static_cast<int32_t>(catalog));
    CtrLitSection inTab = s;
    inTab.reja(3);
    EXPECT_EQ(inTab.requests, (JnMap{{static_cast<uint32_t>(tabRow), 60}}));
    EXPECT_EQ(inTab.lights.size(), 1u);
    s.reja(0);
    EXPECT_EQ(s.requests, (JnMap{{catalog, 60}}));
}

}  // namespace
