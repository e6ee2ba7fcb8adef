/*
 * Tests that resetAllMasters brings the global masters and memos back to their start-up state
 * while leaving the container template and the interning tables alone, that ctrMasterSync blanks
 * the template and clears only block and K7 state, and that registered reset listeners run at
 * their steps in a fixed order. The fixture copies the container template and resets before and
 * after each test, so tests can write to globals freely. Listeners are registered once at static
 * initialisation and record only while a listener test turns the log on. The cook tests check that
 * adding articles keeps earlier unit and type ids and that the g7 account leaves unit and stack
 * memos untouched.
 */
#include <gtest/gtest.h>

#include "core/intern.h"
#include "core/jn_list.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/tt_master.h"
#include "masterdata/article_book_fixture.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/ed_memo.h"
#include "solver/skeleton/global_resets.h"
#include "shipfiles/sku_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// The masters start and end each test empty, as start-up leaves them; the
// container template is put back.
class GlobalResetsTest : public testing::Test {
protected:
    void SetUp() override {
        // The template is copied before anything runs because tests write to it and ctrMasterSync
        // blanks it, while the reset itself leaves it as it stands; TearDown resets first and
        // copies it back last.
        savedTemplate_ = theCtrTemplate;
        resetAllMasters();
    }
    void TearDown() override {
        resetAllMasters();
        theCtrTemplate = savedTemplate_;
    }

    // Seeds the D, T and article masters by hand so the reset has something to clear; every
    // parallel vector of the article master gets one entry per article, and nArt, qwt and mJac are
    // set alongside, so expectArticlesEmpty can check each of them.
    static void fillMasters() {
        // Two footprints of equal size that differ only in their orientation set are separate
        // entries, which the first test asserts as a count of 2.
        theDMaster.findOrAdd(OrientedFootprint(1200, 800, OrientSet(3)));
        theDMaster.findOrAdd(OrientedFootprint(1200, 800, OrientSet(1)));
        theTMaster.internSize(600, 400, 300, OrientSet(63));
        for (int32_t i = 0; i < 3; ++i) {
            Art a;
            a.ja = i;
            a.nArtKey = i + 1;
            a.nArtNo = 100 + i;
            // Gives the names "carton A", "carton B" and "carton C" for i = 0, 1, 2.
            a.name = u"carton " + WStr(1, static_cast<char16_t>(u'A' + i));
            a.codeText = a.name;
            theArtMaster.arts.push_back(a);
            theArtMaster.artNoIndex[a.nArtNo] = i;
            theArtMaster.nameIds[a.name] = a.nArtKey;
            // The key is widened to 64 bits before the multiply; article 1 has nArtKey 2 and so
            // the key 20000.
            theArtMaster.tabKeyIndex[int64_t{a.nArtKey} * 10000] = i;
            theArtMaster.jttOfJa.push_back(0);
            theArtMaster.jer.push_back(i);
            theArtMaster.codeTexts.push_back(a.codeText);
            theArtMaster.artNames.push_back(a.name);
            theArtMaster.ncpOfJa.push_back(1);
            theArtMaster.nqOfJa.push_back(1);
        }
        theArtMaster.nArt = 3;
        theArtMaster.qwt = 1;
        theArtMaster.mJac = gic({0, 1, 2});
    }

    // Checks every field fillMasters touched, scalars included: qwt must be back to 0 and mJac to
    // null.
    static void expectArticlesEmpty() {
        const ArtMaster& m = theArtMaster;
        EXPECT_TRUE(m.arts.empty());
        EXPECT_EQ(m.nArt, 0);
        EXPECT_TRUE(m.artNoIndex.empty() && m.nameIds.empty() && m.tabKeyIndex.empty());
        EXPECT_TRUE(m.jttOfJa.empty() && m.jer.empty() && m.codeTexts.empty() && m.artNames.empty() &&
                    m.ncpOfJa.empty() && m.nqOfJa.empty());
        EXPECT_EQ(m.qwt, 0);
        EXPECT_EQ(m.mJac, nullptr);
    }

private:
    Ctr savedTemplate_;
};

TEST_F(GlobalResetsTest, ResetAllMastersEmptiesTheMasters) {
    fillMasters();
    // Set only to show afterwards that the reset did not touch the template.
    theCtrTemplate.jCtrSpec = 4;
    ASSERT_EQ(theDMaster.count(), 2u);

    resetAllMasters();
    EXPECT_EQ(theDMaster.count(), 0u);
    EXPECT_EQ(theTMaster.size(), 0u);
    EXPECT_EQ(theDDMaster.size(), 0u);
    expectArticlesEmpty();
    // Ids start again from 0.
    EXPECT_EQ(theDMaster.findOrAdd(OrientedFootprint(1200, 800, OrientSet(3))), 0u);
    EXPECT_EQ(theDMaster.get(0).jdd, 0u);
    // The container template is not the reset's business.
    EXPECT_EQ(theCtrTemplate.jCtrSpec, 4);
}

// Memos keyed by interned sequences and lists may hold them across boots: the
// reset leaves the interning tables alone.
TEST_F(GlobalResetsTest, InternedSequencesAndListsOutliveTheReset) {
    // The same vectors are interned before and after the reset, so pointer equality below shows
    // the tables kept their entries.
    const std::vector<uint32_t> ids{0x64000001u, 0x64000002u};
    const std::vector<int32_t> counts{-0x64000001, 3};
    const std::vector<uint8_t> bytes{0x64, 0, 7};
    const auto* gi = gic(ids);
    const auto* gn = gnc(counts);
    const auto* gb = gcc(bytes);
    const JnList* list = JnList::fromVectors(ids, counts);

    fillMasters();
    resetAllMasters();

    EXPECT_EQ(gic(ids), gi);
    EXPECT_EQ(gnc(counts), gn);
    EXPECT_EQ(gcc(bytes), gb);
    EXPECT_EQ(JnList::fromVectors(ids, counts), list);
    EXPECT_EQ(*gi, ids);
    EXPECT_EQ(*gn, counts);
    EXPECT_EQ(*gb, bytes);
    // The list's accessors still hand out the very interned vectors made before the reset.
    EXPECT_EQ(JnList::ids(list), gi);
    EXPECT_EQ(JnList::counts(list), gn);
}

TEST_F(GlobalResetsTest, CtrMasterSyncBlanksTheTemplateAndKeepsArticles) {
    fillMasters();
    theCtrTemplate.jCtrSpec = 2;
    theCtrTemplate.qDent = 1;
    theCtrTemplate.dent.protrudeZ = 900;
    theCtrTemplate.weightLimit = 24000000;
    theCtrTemplate.weightOverride = 20000000;
    theCtrTemplate.usableLength = 12032;
    theCtrTemplate.floorArea = 28294144;

    // Afterwards the weight limit and cap both read 26000000 and the override is empty, while the
    // articles and both footprints stay.
    ctrMasterSync();
    EXPECT_EQ(theCtrTemplate.jCtrSpec, -1);
    EXPECT_EQ(theCtrTemplate.qDent, 0);
    EXPECT_EQ(theCtrTemplate.dent.protrudeZ, 0);
    EXPECT_EQ(theCtrTemplate.weightLimit, 26000000);
    EXPECT_EQ(theCtrTemplate.weightCap, 26000000);
    EXPECT_FALSE(theCtrTemplate.weightOverride.has_value());
    EXPECT_EQ(theCtrTemplate.usableLength, 0);
    EXPECT_EQ(theCtrTemplate.floorArea, 0);
    EXPECT_EQ(theArtMaster.arts.size(), 3u);
    EXPECT_EQ(theDMaster.count(), 2u);
}

// Listeners that note their step while a test listens, and what the tables
// they follow or precede look like at that moment.
struct ListenLog {
    // While off, listeners fired by resets in other tests record nothing.
    bool on = false;
    std::vector<std::string> steps;
};
ListenLog theListenLog;

void note(const std::string& what) {
    if (theListenLog.on) theListenLog.steps.push_back(what);
}

// The lambda runs once during static initialisation of this file, so every listener is in place
// before any test starts.
const bool kListenersRegistered = [] {
    registerResetListener(ResetStep::FrontTTnp, [] { note("front"); });
    // The expected note reads the count plus one, so the K7 reset has already been counted when
    // this listener runs.
    registerResetListener(ResetStep::K7Maps, [] { note("k7 " + std::to_string(k7ResetCount())); });
    registerResetListener(ResetStep::EtoBMemo, [] { note("etob"); });
    // The generators run after the E8 memo and before the Ep memo.
    registerResetListener(ResetStep::EpGen, [] {
        // In the full reset this reads one E8 entry while the Ep memo still holds more than one,
        // which pins the step between the E8 and Ep resets.
        note("epgen e8=" + std::to_string(theE8Memo.size()) + " ep>1=" + std::to_string(theEpMemo.size() > 1));
    });
    // The notes come out as "sku 1" then "sku 2": listeners of one step run in registration order
    // and the repeated one runs only once.
    const ResetListener first = [] { note("sku 1"); };
    registerResetListener(ResetStep::SkuQtyMaster, first);
    registerResetListener(ResetStep::SkuQtyMaster, [] { note("sku 2"); });
    registerResetListener(ResetStep::SkuQtyMaster, first);  // kept once
    return true;
}();

class ResetListenersTest : public GlobalResetsTest {
protected:
    void SetUp() override {
        GlobalResetsTest::SetUp();
        // The log is switched on after the base SetUp and off before the base TearDown, so only
        // the reset inside the test is recorded.
        theListenLog = ListenLog{true, {}};
    }
    void TearDown() override {
        theListenLog.on = false;
        GlobalResetsTest::TearDown();
    }
};

TEST_F(ResetListenersTest, ResetAllMastersRunsTheStepsInOrder) {
    // Interns a unit-load entry, cooks its units and interns an Ep entry of two units, so the Ep
    // memo is above its single entry when the EpGen step runs.
    const int32_t je =
        theEMaster.intern(1, 900, 40000, 1000000, 0, 0, OrientedFootprint(1200, 1000, OrientSet(3)), u"1", {});
    theUeMaster.cook();
    const Jje unit = makeJje(kJjeUe, static_cast<uint32_t>(gDefaultJue(je)));
    theEpMemo.intern({unit, unit});
    const int32_t resets = k7ResetCount();
    resetAllMasters();
    // The full order is the SKU quantity step, the generators, the E-to-B memo, the K7 maps and
    // last the front table.
    EXPECT_EQ(theListenLog.steps,
              (std::vector<std::string>{"sku 1", "sku 2", "epgen e8=1 ep>1=1", "etob",
                                        "k7 " + std::to_string(resets + 1), "front"}));
}

TEST_F(ResetListenersTest, AfterTheResetOnlyTheSentinelsAreLeft) {
    // A pushed SKU gives the reset something to clear; afterwards the unit master and both memos
    // are down to one entry each.
    theSkuMaster.push(Sku{});
    const int32_t resets = k7ResetCount();
    resetAllMasters();
    EXPECT_EQ(theUeMaster.size(), 1u);
    EXPECT_EQ(theE8Memo.size(), 1u);
    EXPECT_EQ(theBMemo.size(), 1u);
    EXPECT_EQ(k7ResetCount(), resets + 1);
    EXPECT_EQ(theSkuMaster.size, 0);
    EXPECT_TRUE(theSkuMaster.skus.empty());
}

TEST_F(ResetListenersTest, CtrMasterSyncRunsTheBlockAndK7StepsOnly) {
    fillMasters();
    // The seed table and the B memo each gain one entry, the B memo going from 1 to 2, so the sync
    // visibly empties them.
    theK7SeedTable.intern(K7SeedKey(0, false, Profile()));
    ASSERT_EQ(theK7SeedTable.count(), 1u);
    theBMemo.intern(B(theEpMemo.intern({})));
    ASSERT_EQ(theBMemo.size(), 2u);
    const int32_t resets = k7ResetCount();
    ctrMasterSync();
    EXPECT_EQ(theK7SeedTable.count(), 0u);
    EXPECT_EQ(theBMemo.size(), 1u);
    EXPECT_EQ(theListenLog.steps, (std::vector<std::string>{"etob", "k7 " + std::to_string(resets + 1)}));
    EXPECT_EQ(theArtMaster.arts.size(), 3u);
    EXPECT_EQ(theCtrTemplate.jCtrSpec, -1);
}

// ---- Cooking what depends on the articles -----------------------------------------

class ArticleCookTest : public ArticleBookTest {
protected:
    // A catalog row of a new one-piece unit entry, appended without refresh.
    static int32_t appendArticle(const WStr& name, int16_t l, int16_t w) {
        Art a;
        // The new article takes the next index and a catalog number of 500 plus that index; append
        // does not refresh, so tests must call cookArticleDependents.
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.nArtNo = 500 + a.ja;
        a.setCatalogEntry(name, theEMaster.internPiece(l, w, 900, 30000, 100000));
        theArtMaster.append(a);
        return a.ja;
    }
    static int32_t jueOf(int32_t ja) { return theEMaster.get(theArtMaster.at(ja).je).jueDefault; }
    // The comparison table must hold one entry for each ordered pair of entries, so its size is
    // the entry count squared.
    static size_t entryPairs() { return static_cast<size_t>(theEMaster.count()) * theEMaster.count(); }
};

TEST_F(ArticleCookTest, AddedArticlesGetUnitsAndEarlierIdsStay) {
    useAccount(u"h7");
    const int32_t sofa = appendArticle(u"sofa", 1200, 1000);
    cookArticleDependents();
    EXPECT_EQ(theArtMaster.nArt, 1);
    EXPECT_EQ(theEMaster.footprintCmp.size(), entryPairs());
    const int32_t sofaJue = jueOf(sofa);
    ASSERT_GE(sofaJue, 1);
    const UeKey sofaKey = theUeMaster.at(static_cast<uint32_t>(sofaJue)).key;
    const int32_t sofaJtt = theArtMaster.at(sofa).jtt;
    ASSERT_GE(sofaJtt, 0);

    const int32_t chair = appendArticle(u"chair", 1000, 800);
    cookArticleDependents();
    EXPECT_EQ(theArtMaster.nArt, 2);
    EXPECT_EQ(theArtMaster.findByName(u"chair"), chair);
    EXPECT_EQ(theEMaster.footprintCmp.size(), entryPairs());
    // Cooking again after the chair is added keeps the sofa's unit id, unit key and type id
    // unchanged.
    EXPECT_EQ(jueOf(sofa), sofaJue);
    EXPECT_EQ(theUeMaster.at(static_cast<uint32_t>(sofaJue)).key, sofaKey);
    EXPECT_EQ(theArtMaster.at(sofa).jtt, sofaJtt);
    const int32_t chairJue = jueOf(chair);
    // The chair's unit is created after the sofa's and refers back to the chair's own entry.
    EXPECT_GT(chairJue, sofaJue);
    EXPECT_EQ(ueKeyJe(theUeMaster.at(static_cast<uint32_t>(chairJue)).key),
              static_cast<uint32_t>(theArtMaster.at(chair).je));
    EXPECT_GE(theArtMaster.at(chair).jtt, 0);
    EXPECT_EQ(theTTMaster.nSynced, 2);
    // Grouped stacking is off: footprints and grids wait.
    EXPECT_EQ(theD6Memo.processed, 0);
    EXPECT_EQ(theE8Memo.syncedCount(), 0u);
}

TEST_F(ArticleCookTest, GroupedStackingAlsoCooksFootprintsAndGrids) {
    useAccount(u"h7");
    // With grouped stacking on, the cook also processes the D6 memo and syncs the E8 memo for
    // every entry.
    theSettings.q_ebgen_activated = true;
    appendArticle(u"sofa", 1200, 1000);
    cookArticleDependents();
    EXPECT_GT(theD6Memo.processed, 0);
    EXPECT_EQ(theE8Memo.syncedCount(), static_cast<uint32_t>(theEMaster.count()));
}

TEST_F(ArticleCookTest, TheG7FamilyLeavesUnitsAndStackMemosAlone) {
    useAccount(u"g7");
    theSettings.q_ebgen_activated = true;
    // A unit entry the unit cook would pick up, and a box-type article.
    theEMaster.internPiece(1200, 1000, 900, 30000, 100000);
    theArtMaster.addWhatIfArt(u"carton", 600, 400, 300, 8000, false, true);
    // Taken before the cook, so an equal count afterwards shows no unit was added.
    const uint32_t ues = theUeMaster.size();
    cookArticleDependents();
    // Only the box-type article counts; the type table stays empty and nothing is synced.
    EXPECT_EQ(theArtMaster.nArt, 1);
    EXPECT_EQ(theEMaster.footprintCmp.size(), entryPairs());
    EXPECT_TRUE(theTTMaster.recs.empty());
    EXPECT_EQ(theTTMaster.nSynced, 0);
    EXPECT_EQ(theUeMaster.size(), ues);
    EXPECT_EQ(theUeMaster.cookedCount(), 0u);
    EXPECT_EQ(theD6Memo.processed, 0);
    EXPECT_EQ(theE8Memo.size(), 1u);
    EXPECT_EQ(theE8Memo.syncedCount(), 0u);
}

TEST_F(ArticleCookTest, LoadingAWorkbookReadsAndCooksItsArticles) {
    useAccount(u"vamo0");
    const WStr first = pathOf("first.xlsx");
    writeUnitLoadBook(first, {furnitureBookArticles()[0], furnitureBookArticles()[1]});
    loadArticlesAndCook(first);
    ASSERT_EQ(theArtMaster.nArt, 2);
    const int32_t sofaJue = jueOf(0);
    ASSERT_GE(sofaJue, 1);

    // A second book with one more article: only that one is added.
    const WStr second = pathOf("second.xlsx");
    // The second book repeats article 0 and brings article 3, so the count rises by one and the
    // new article lands at index 2.
    writeUnitLoadBook(second, {furnitureBookArticles()[0], furnitureBookArticles()[3]});
    loadArticlesAndCook(second);
    ASSERT_EQ(theArtMaster.nArt, 3);
    EXPECT_EQ(theArtMaster.at(2).codeText, u"20310048");
    EXPECT_EQ(jueOf(0), sofaJue);
    for (int32_t ja = 0; ja < 3; ++ja) {
        EXPECT_GE(theArtMaster.at(ja).jtt, 0) << ja;
        EXPECT_GE(jueOf(ja), 1) << ja;
    }

    // A missing workbook throws and leaves the three articles as they were.
    EXPECT_THROW(loadArticlesAndCook(pathOf("missing.xlsx")), std::runtime_error);
    EXPECT_EQ(theArtMaster.nArt, 3);
    EXPECT_EQ(theArtMaster.arts.size(), 3u);
}

}  // namespace
