#include <gtest/gtest.h>

#include <cstdlib>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "selftest/etob_census_guard.h"
#include "solver/blocks/br_world.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/stacks/d_master.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace {

// A search holding the candidate's blocks, each on a position of the
// container's full height, for the layout checker.
BrSearch asSearch(const Br& br, int32_t jCtrSpec) {
    BrSearch s;
    for (Bc bc : br.bcs) {
        BhSeq g;
        g.reset(jCtrSpec);
        std::vector<B> blocks;
        for (uint32_t jb : *bc) blocks.push_back(theBMemo.at(jb));
        g.assignBlocks(blocks);
        s.groups.push_back(std::move(g));
    }
    return s;
}

// The whole units of each article that the candidate's blocks hold.
const JnList* fullUnitCountsOf(const Br& c) {
    JnMap m = gBcsEnul(c.bcs);
    for (auto& [je, n] : m) n /= fullVariantOf(je);
    return JnList::fromMap(m);
}

// Every candidate: no empty bc, as many bcs as footprints, each bc's blocks
// on its own footprint, the layout sound under the container's height and
// the units those of the request. Where units may stand split into parts,
// a part is a box of its own: the boxes are then not counted, the whole
// units of each article still are.
void expectSoundCands(const std::vector<Br>& cands, const JnList* req, int32_t jCtrSpec, bool splitParts = false) {
    int64_t units = 0;
    for (int32_t n : *JnList::counts(req)) units += n;
    if (splitParts) units = -1;
    const int height = theCtrSpecMaster.at(jCtrSpec).ly;
    for (const Br& c : cands) {
        ASSERT_EQ(c.bcs.size(), static_cast<size_t>(JnList::distinctCount(c.dnc)));
        for (size_t i = 0; i < c.bcs.size(); ++i) {
            ASSERT_FALSE(c.bcs[i]->empty());
            EXPECT_EQ(static_cast<int32_t>(c.bcs[i]->size()), (*JnList::counts(c.dnc))[i]);
            for (uint32_t jb : *c.bcs[i]) EXPECT_EQ(theBMemo.at(jb).jdBase, (*JnList::ids(c.dnc))[i]);
        }
        EXPECT_TRUE(JnList::equals(fullUnitCountsOf(c), req));
        EXPECT_TRUE(brLayoutOk(asSearch(c, jCtrSpec), units, height));
    }
}

class EtoBMemoTest : public BrWorld {
protected:
    static void expectSound(const std::vector<Br>& cands, const JnList* req) { expectSoundCands(cands, req, 0); }
};

TEST_F(EtoBMemoTest, ASingleArticleIsSettledAsCoreStacksOfItsFootprint) {
    const uint32_t a = pallet(1000);
    const JnList* req = JnList::one(a, 5);
    const EtoBEntry& e = theEtoBMemo.lookup(req, 0);
    ASSERT_EQ(e.cands.size(), 1u);
    EXPECT_EQ(e.cands[0].dnc, JnList::one(jdOf(a), 3));  // two stacks of two and one alone
    expectSound(e.cands, req);
}

TEST_F(EtoBMemoTest, ACookedEntryIsReturnedWithoutACookOrANote) {
    const uint32_t a = pallet(1000);
    const JnList* req = JnList::one(a, 4);
    CensusScope census;
    EtoBCensusGuard cooks(true);
    const EtoBEntry& first = theEtoBMemo.lookup(req, 0);
    EXPECT_EQ(CensusScope::count("theEtoBMemo"), 1);
    EXPECT_EQ(etobCookCensus().cooksBegun, 1u);
    EXPECT_EQ(&theEtoBMemo.lookup(req, 0), &first);
    EXPECT_EQ(CensusScope::count("theEtoBMemo"), 1);
    EXPECT_EQ(etobCookCensus().cooksBegun, 1u);
    EXPECT_EQ(etobCookCensus().byTag[2].count, 1u);
}

TEST_F(EtoBMemoTest, BaseAndTopUnitsOfOneFootprintGiveSoundCandidates) {
    const uint32_t base = pallet(1200, 300000, 2000000);
    const uint32_t top = pallet(900, 100000, 0);
    const JnList* req = JnList::two(base, 2, top, 2);
    const EtoBEntry& e = theEtoBMemo.lookup(req, 0);
    ASSERT_FALSE(e.cands.empty());
    expectSound(e.cands, req);
    for (size_t i = 1; i < e.cands.size(); ++i)
        EXPECT_LE(theDMaster.totalArea(e.cands[i - 1].dnc), theDMaster.totalArea(e.cands[i].dnc));
}

TEST_F(EtoBMemoTest, MixedFootprintsGiveSoundCandidates) {
    const uint32_t big = pallet(1000, 300000, 2000000);
    const uint32_t small = pallet(800, 100000, 500000, u"1", 1, 1000, 800);
    const JnList* req = JnList::two(big, 3, small, 4);
    const EtoBEntry& e = theEtoBMemo.lookup(req, 0);
    ASSERT_FALSE(e.cands.empty());
    EXPECT_LE(e.cands.size(), 5u);
    expectSound(e.cands, req);
}

TEST_F(EtoBMemoTest, PlusOneListsRaiseEachFootprintOfTheEntry) {
    const uint32_t big = pallet(1000);
    const uint32_t small = pallet(800, 100000, 500000, u"1", 1, 1000, 800);
    const EtoBEntry& e = theEtoBMemo.lookup(JnList::two(big, 1, small, 1), 0);
    const uint32_t jdBig = jdOf(big), jdSmall = jdOf(small);
    struct Case {
        const char* name;
        const JnList* given;
        std::set<const JnList*> expected;
    };
    const uint32_t other = theDMaster.findOrAdd(OrientedFootprint(500, 500, OrientSet(3)));
    const Case cases[] = {
        {"nothing given", JnList::empty(), {JnList::one(jdBig, 1), JnList::one(jdSmall, 1)}},
        {"counts by footprint", JnList::one(jdSmall, 2),
         {JnList::two(jdBig, 1, jdSmall, 2), JnList::one(jdSmall, 3)}},
        // As many ids as the entry has footprints, but others: still by jd.
        {"other footprints given", JnList::two(jdBig, 4, other, 7),
         {JnList::one(jdBig, 5), JnList::two(jdBig, 4, jdSmall, 1)}},
    };
    for (const Case& c : cases) {
        JnListSet out;
        e.plus1Lists(out, c.given);
        EXPECT_EQ(std::set<const JnList*>(out.begin(), out.end()), c.expected) << c.name;
    }
}

TEST_F(EtoBMemoTest, AContainerSpecificationOutsideTheMasterIsRefused) {
    const JnList* req = JnList::one(pallet(1000), 2);
    EXPECT_THROW(theEtoBMemo.lookup(req, -1), std::out_of_range);
    EXPECT_THROW(theEtoBMemo.lookup(req, 1), std::out_of_range);
    EXPECT_THROW(theEtoBBMemo.lookup(req, -1), std::out_of_range);
    EXPECT_EQ(theEtoBMemo.size(), 0u);
}

class EtoBMemoChild : public EtoBMemoTest {
protected:
    void SetUp() override {
        EtoBMemoTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(EtoBMemoChild, ACookThatThrowsLeavesNoEntryBehind) {
    EXPECT_EXIT(
        {
            const JnList* req = JnList::one(pallet(1000), 3);
            setenv("QX5_ETOB_COOK_CENSUS", "bad", 1);
            try {
                theEtoBMemo.lookup(req, 0);
                std::_Exit(1);
            } catch (const std::invalid_argument&) {
            }
            if (theEtoBMemo.size() != 0) std::_Exit(2);
            setenv("QX5_ETOB_COOK_CENSUS", "", 1);
            std::_Exit(theEtoBMemo.lookup(req, 0).cands.size() == 1 ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(EtoBMemoChild, CombiningStepsPrintTheirCensusLineAtExit) {
    EXPECT_EXIT(
        {
            setenv("QX5_ETOB_COOK_CENSUS", "1", 1);
            const uint32_t a = pallet(1000);
            theEtoBBMemo.lookup(JnList::one(a, 3), 0);
            theEtoBBMemo.lookup(JnList::one(a, 4), 0);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^\\[EtoBCookCensus\\] \\{\"schema\":1,\"searches\":\\{\"byTag\":\\{[^\n]*\"whole\":\\{[^\n]*\"count\":2,"
        "[^\n]*\"steps\":\\{\"count\":2,\"detail\":\\[\\{\"empty\":0,\"hit\":0,\"miss\":0,\"missNs\":\\[\\],\"seeds\":0,"
        "[^\n]*\"wholeHit\":0,[^\n]*\\}\\],\"failed\":0,[^\n]*\\}\\}\n$");
}

// ---- E-to-BB ----

TEST_F(EtoBMemoTest, WithoutSeedsAnEntryHoldsTheCoveringWholeCandidatesByArea) {
    const uint32_t base = pallet(1200, 300000, 2000000);
    const uint32_t top = pallet(900, 100000, 0);
    const JnList* req = JnList::two(base, 2, top, 2);
    const EtoBBEntry& bb = theEtoBBMemo.lookup(req, 0);
    const EtoBEntry& e = theEtoBMemo.lookup(req, 0);
    std::vector<Br> expected;
    for (const Br& c : e.cands)
        if (bb.qCoversRequest(c)) expected.push_back(c);
    EXPECT_EQ(bb.cands, expected);
    expectSound(bb.cands, req);
}

TEST_F(EtoBMemoTest, ACandidateOverACapFailsThePoolProbeWithItsBlock) {
    const uint32_t a = pallet(1000);
    const JnList* req = JnList::one(a, 4);
    EtoBBEntry& bb = theEtoBBMemo.lookup(req, 0);
    ASSERT_EQ(bb.cands.size(), 1u);
    const Br& c = bb.cands[0];
    ASSERT_EQ(c.dnc, JnList::one(jdOf(a), 2));
    // Side code: one position under the nose fittings (1300 mm): a stack of
    // two (2000 mm) cannot stand there.
    QBrReq q{0, c.dnc, {0x40}};
    const ProbeResult p = bb.poolProbe(q);
    EXPECT_FALSE(p.pick);
    ASSERT_TRUE(p.failed);
    EXPECT_TRUE(p.fail.found);
    EXPECT_EQ(p.fail.jd, jdOf(a));
    EXPECT_EQ(p.fail.h, 2000);
    EXPECT_EQ(p.fail.hcap, 1300);
    EXPECT_EQ(p.fail.overshoot, 700);
    const QBrResult r = theEtoBBMemo.qBrAppend(bb, q);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, kQBrPoolProbe);
    EXPECT_EQ(r.fail, p.fail);
    ASSERT_TRUE(r.br);
    EXPECT_EQ(*r.br, c);
    // Three positions, one under the nose: the search of site c builds one.
    const QBrReq wide{0, JnList::one(jdOf(a), 3), {0x40}};
    const QBrResult ok = theEtoBBMemo.qBrAppend(bb, wide);
    EXPECT_TRUE(ok.ok);
    ASSERT_EQ(bb.cands.size(), 2u);
    EXPECT_EQ(bb.cands[1].dnc, wide.dnc);
    EXPECT_TRUE(bb.poolProbe(wide).pick);
    expectSound(bb.cands, req);
}

TEST_F(EtoBMemoTest, AFloorWithAFootprintOutsideTheRequestSkipsTheWholeSearch) {
    const uint32_t a = pallet(1000);
    const uint32_t b = pallet(1000, 200000, 2000000, u"1", 1, 1000, 800);
    EtoBBEntry& bb = theEtoBBMemo.lookup(JnList::one(a, 4), 0);
    const size_t before = bb.cands.size();
    const QBrResult r = theEtoBBMemo.qBrAppend(bb, QBrReq{0, JnList::two(jdOf(a), 1, jdOf(b), 2), {0, 0}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, kQBrNone);
    EXPECT_FALSE(r.fail.found);
    EXPECT_EQ(bb.cands.size(), before);
}

TEST_F(EtoBMemoTest, SeedsCombineWithTheCandidatesOfTheirRemainders) {
    // Stacks of one of each fill 2300 of the 2400 mm.
    const uint32_t a = pallet(1200);
    const uint32_t b = pallet(1100, 150000, 2000000);
    theSettings.q_ebgen_activated = true;
    theSettings.q_ebgen_by_height = true;
    const JnList* req = JnList::two(a, 4, b, 2);
    EtoBCensusGuard census(true);
    const EtoBBEntry& bb = theEtoBBMemo.lookup(req, 0);
    ASSERT_FALSE(bb.cands.empty());
    expectSound(bb.cands, req);
    const EtoBStepDetail& d = etobCookCensus().steps.detail.at(0);
    EXPECT_GT(d.seeds, 0u);
    EXPECT_EQ(d.seeds, d.empty + d.hit + d.missNs.size());
    EXPECT_EQ(tlsSolverState.etobCensusSite, 2);
    bool seeded = false;
    for (const Br& c : bb.cands) seeded = seeded || c.seed.has_value();
    EXPECT_TRUE(seeded);
}

TEST_F(EtoBMemoTest, SameArticlePreferencePicksTheFewestMixedBlocks) {
    const uint32_t a = pallet(900, 200000, 2000000);
    const uint32_t b = pallet(900, 253000, 2000000);
    const JnList* req = JnList::two(a, 5, b, 5);
    EtoBBEntry bb;
    bb.req = req;
    bb.jCtrSpec = 0;
    const uint32_t jbAA = theBMemo.intern(B(theEpMemo.intern({makeJje(kJjeUe, gDefaultJue(a)), makeJje(kJjeUe, gDefaultJue(a))})));
    const uint32_t jbBB = theBMemo.intern(B(theEpMemo.intern({makeJje(kJjeUe, gDefaultJue(b)), makeJje(kJjeUe, gDefaultJue(b))})));
    const uint32_t jbAB = theBMemo.intern(B(theEpMemo.intern({makeJje(kJjeUe, gDefaultJue(b)), makeJje(kJjeUe, gDefaultJue(a))})));
    const uint32_t jd = jdOf(a);
    std::vector<uint32_t> mixed(5, jbAB), pure{jbAA, jbAA, jbBB, jbBB, jbAB};
    Br allMixed, mostlyPure;
    allMixed.bcs = {gbcOf(mixed)};
    allMixed.dnc = JnList::one(jd, 5);
    mostlyPure.bcs = {gbcOf(pure)};
    mostlyPure.dnc = allMixed.dnc;
    bb.cands = {allMixed, mostlyPure};
    const QBrReq q{0, allMixed.dnc, {0}};
    theAccountProfile.qSameJePreference = false;
    EXPECT_EQ(bb.poolProbe(q).pick, allMixed);
    theAccountProfile.qSameJePreference = true;
    EXPECT_EQ(bb.poolProbe(q).pick, mostlyPure);
}

// ---- Mixes of the quav articles ----

// The shipped quav account booted: requests of a few pallets of its articles
// for its 40' high cube (2668 mm of usable height).
class EtoBQuavMix : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(7));
        theEtoBMemo.reset();
    }
    void TearDown() override { theEtoBMemo.reset(); }

    static uint32_t jeOfArticle(int artNo) {
        const auto it = theArtMaster.artNoIndex.find(artNo);
        if (it == theArtMaster.artNoIndex.end()) {
            ADD_FAILURE() << "article " << artNo << " is not in the quav master data";
            return 0;
        }
        return static_cast<uint32_t>(theArtMaster.jeOf(it->second));
    }
    static int32_t highCube() {
        for (const CtrRow& r : theCtrMaster.rows)
            if (r.id == u"40HQ") return r.jCtrSpec;
        ADD_FAILURE() << "no 40HQ in the quav master data";
        return 0;
    }
};

// Each mix: whole pallets per article, and the floor positions of the best
// candidate worked out from the pallets' sizes.
TEST_F(EtoBQuavMix, EveryPalletOfASmallMixIsPlaced) {
    struct Mix {
        const char* name;
        std::vector<std::pair<int, int>> pallets;  // article number, whole pallets
        int32_t positions;
    };
    const std::vector<Mix> mixes = {
        // A bookcase pallet (1900 x 1000, 1500 high) takes no TV bench pallet
        // (1800 x 1000, 1500 high) on top: 3000 > 2668, two positions.
        {"bookcase and TV bench", {{70412244, 1}, {70412268, 1}}, 2},
        // A sofa pallet (2150 x 1000, 1800 high) and a dining table pallet
        // (1650 x 1000, 1350 high): 3150 > 2668.
        {"sofa and dining table", {{70378683, 1}, {70412220, 1}}, 2},
        // A wardrobe pallet (2050 x 1150, 1700 high) and a shoe cabinet
        // pallet (1200 x 1000, 1500 high): 3200 > 2668.
        {"wardrobe and shoe cabinet", {{50378684, 1}, {70412367, 1}}, 2},
    };
    const int32_t spec = highCube();
    for (const Mix& m : mixes) {
        SCOPED_TRACE(m.name);
        JnMap units;
        for (const auto& [artNo, n] : m.pallets) units[jeOfArticle(artNo)] += n;
        const JnList* req = JnList::fromMap(units);
        const EtoBEntry& e = theEtoBMemo.lookup(req, spec);
        ASSERT_FALSE(e.cands.empty());
        expectSoundCands(e.cands, req, spec);
        int32_t positions = 0;
        for (int32_t n : *JnList::counts(e.cands.front().dnc)) positions += n;
        EXPECT_EQ(positions, m.positions);
    }
}

// Two bed-frame pallets (2100 x 1250, 1400 high, carrying 600 kg), a dining
// chair pallet (1200 x 1000, 2000 high, halves of 1075), three marble-top
// table pallets (1200 x 1000, 900 high, 380 kg, carrying only 200 kg, so
// nothing stands on them) and a shoe cabinet pallet (1200 x 1000, 1500 high,
// halves of 825, carrying 800 kg). The bed frames need two positions of
// their own (2800 > 2668 mm, and no smaller footprint carries them). Their
// tops take two 1200 x 1000 columns each; over a whole bed frame a column is
// 1268 mm high, which holds one marble table or one chair half and nothing
// more, and with three halves on one bed and one on the other only the
// second has room (two columns of 1893), still too little for the two chair
// halves and three tables. So a third position is needed, at least
// 1200 x 1000: there the shoe cabinet carries a table (2400 mm), and each bed
// frame a table and a chair half side by side (2475 mm, 499 kg). The best
// candidate covers 2 x 2100 x 1250 + 1200 x 1000 = 6,450,000 mm2. Its search
// needs more than three trials at a step, so only the ones with the least
// volume left to place find it.
TEST_F(EtoBQuavMix, TheBestCandidateOfFourArticlesIsFoundAmongManyTrials) {
    const uint32_t bed = jeOfArticle(70412213), chair = jeOfArticle(70412237), table = jeOfArticle(70412312),
                   shoes = jeOfArticle(70412367);
    const JnList* req = JnList::fromMap(JnMap{{bed, 2}, {chair, 1}, {table, 3}, {shoes, 1}});
    const int32_t spec = highCube();
    ASSERT_EQ(theCtrSpecMaster.at(spec).ly, 2668);
    const auto jdOf = [](uint32_t je) { return static_cast<uint32_t>(theEMaster.at(static_cast<int32_t>(je)).jd); };
    ASSERT_EQ(jdOf(chair), jdOf(table));
    ASSERT_EQ(jdOf(shoes), jdOf(table));
    const EtoBEntry& e = theEtoBMemo.lookup(req, spec);
    ASSERT_FALSE(e.cands.empty());
    EXPECT_EQ(e.cands.front().dnc, JnList::fromMap(JnMap{{jdOf(bed), 2}, {jdOf(table), 1}}));
    EXPECT_EQ(theDMaster.totalArea(e.cands.front().dnc), 6450000);
    expectSoundCands(e.cands, req, spec, true);
}

}  // namespace
