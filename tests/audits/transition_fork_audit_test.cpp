// The transition fork audit: the section mixes of a load, the enumeration's
// border counts under the caps of 3 toppers per base and 96 forks, and the
// refusal of a section no container has.
#include <gtest/gtest.h>

#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/transition_fork_audit.h"
#include "masters/e_master.h"
#include "selftest/transition_fork_fixtures.h"
#include "support/thrown_text.h"
#include "support/world_state_scope.h"

using nlohmann::json;

namespace {

// n pieces of one height, each a little wider than the one before: their
// je. Bases (by height) fall back to ascending je; toppers go by unit
// volume, the widest first.
std::vector<int32_t> pieces(int n, int16_t height) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(addTestPieceE(static_cast<int16_t>(500 + i), 400, height, 10, 1000));
    return out;
}

JnMap mixOf(const std::vector<int32_t>& jes) {
    JnMap m;
    for (int32_t je : jes) m[static_cast<uint32_t>(je)] = 1;
    return m;
}

}  // namespace

using TransitionForkAuditReport = BModelWorldTest;

TEST_F(TransitionForkAuditReport, OneSectionHasOneMixAndNoBorder) {
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 0});
    const json r = transitionForkAuditReport(load, u"s.xlsx", u"");
    EXPECT_EQ(r["nSections"], 1);
    EXPECT_EQ(r["menuls"], json::array({json::array({json{{"je", static_cast<uint32_t>(f.jeBase)}, {"n", 2}}})}));
    EXPECT_EQ(r["borders"], json::array());
    EXPECT_EQ(r["forks"], json::array());
    EXPECT_EQ(r["nForks"], 0);
    EXPECT_EQ(r["qCapHit"], false);
    EXPECT_EQ(r["qPlanCoversCargo"], true);
}

TEST_F(TransitionForkAuditReport, AnEmptyLoadHasNoMixes) {
    CtrLoad load;
    const json r = transitionForkAuditReport(load, u"s.xlsx", u"");
    EXPECT_EQ(r["qPlanCoversCargo"], false);
    EXPECT_EQ(r["nBa"], 0);
    EXPECT_EQ(r["nSections"], 0);
    EXPECT_EQ(r["menuls"], json::array());
    EXPECT_EQ(r["borders"], json::array());
    EXPECT_EQ(r["forks"], json::array());
}

TEST_F(TransitionForkAuditReport, SectionsZeroAndTwoGiveAnEmptyMiddleMix) {
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 2});
    const json r = transitionForkAuditReport(load, u"s.xlsx", u"");
    ASSERT_EQ(r["nSections"], 3);
    EXPECT_EQ(r["menuls"][1], json::array());
    ASSERT_EQ(r["borders"].size(), 2u);
    EXPECT_EQ(r["borders"][0]["nTopperCands"], 0);  // the middle mix tops border 0
    EXPECT_EQ(r["borders"][1]["nBaseCands"], 0);    // and bases border 1
    EXPECT_EQ(r["nForks"], 0);
}

TEST_F(TransitionForkAuditReport, UnitsWithoutASectionAreOnlyCounted) {
    CtrLoad load;
    addTestBlock(load, 1, f.threeLevelStackB(), 0, 0, {-1, 0, -1});
    const json r = transitionForkAuditReport(load, u"s.xlsx", u"");
    EXPECT_EQ(r["nUa"], 3);
    EXPECT_EQ(r["nUaNoSection"], 2);
    EXPECT_EQ(r["menuls"], json::array({json::array({json{{"je", static_cast<uint32_t>(f.jeTop)}, {"n", 1}}})}));
}

TEST_F(TransitionForkAuditReport, ASectionNoContainerHasIsRefused) {
    for (int32_t section : {4096, -5}) {
        CtrLoad load;
        addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, section});
        EXPECT_EQ(runtimeErrorText([&] { transitionForkAuditReport(load, u"s.xlsx", u""); }),
                  "Section index out of range in s.xlsx: " + std::to_string(section));
    }
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 4095});
    EXPECT_EQ(transitionForkAuditReport(load, u"s.xlsx", u"")["nSections"], 4096);
}

TEST_F(TransitionForkAuditReport, CapsCountPairsAndStopEmitting) {
    // Border 0: 5 bases, 4 toppers: 20 pairs, 15 within 3 toppers a base.
    const std::vector<int32_t> bases = pieces(5, 300);
    const std::vector<int32_t> toppers = pieces(4, 200);
    const json r = transitionForkMixesJson({mixOf(bases), mixOf(toppers)});
    const json& b = r["borders"][0];
    EXPECT_EQ(b["nBaseCands"], 5);
    EXPECT_EQ(b["nTopperCands"], 4);
    EXPECT_EQ(b["nPairs"], 20);
    EXPECT_EQ(b["nAfterTopperCap"], 15);
    EXPECT_EQ(b["nEmitted"], 15);
    EXPECT_EQ(r["qCapHit"], true);
    // A fork: the base's unit height and the topper's unit volume.
    const json& fork = r["forks"][0];
    EXPECT_EQ(fork["jeBase"], static_cast<uint32_t>(bases[0]));
    EXPECT_EQ(fork["jeTopper"], static_cast<uint32_t>(toppers[3]));
    EXPECT_EQ(fork["hUWholeBase"], 300);
    EXPECT_EQ(fork["netVolumeTopper"], int64_t{503} * 400 * 200);
}

TEST_F(TransitionForkAuditReport, AfterNinetySixForksLaterBordersEmitNothing) {
    // 33 bases with 3 toppers each: 99 pairs at border 0, 96 emitted; the
    // border after it still counts its candidates.
    const std::vector<int32_t> bases = pieces(33, 300);
    const std::vector<int32_t> toppers = pieces(3, 200);
    const json r = transitionForkMixesJson({mixOf(bases), mixOf(toppers), mixOf(bases)});
    EXPECT_EQ(r["nForks"], 96);
    EXPECT_EQ(r["borders"][0]["nEmitted"], 96);
    const json& later = r["borders"][1];
    EXPECT_EQ(later["nBaseCands"], 3);
    EXPECT_EQ(later["nTopperCands"], 33);
    EXPECT_EQ(later["nPairs"], 99);
    EXPECT_EQ(later["nAfterTopperCap"], 9);
    EXPECT_EQ(later["nEmitted"], 0);
    EXPECT_EQ(r["qCapHit"], true);
}
