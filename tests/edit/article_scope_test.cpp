/*
 * Checks how a container load numbers its sections and builds its article scope, using the
 * block-model world of LoadWorldTest. Section tests lay three blocks side by side with
 * loadThreeBlocks, feeding each unit a section from a list; they then insert or remove a section
 * and read the units' sections back in layout order. Scope tests first change the board switches
 * in the global settings through BoardSwitches, the family flags and name ids in theArtMaster, or
 * the account edition. They then call refreshArticleScope, resetArticleScope, rescopeArticlesToTab
 * or syncLightsToScope and read the list, extraArticles and the section lights. Name id changes
 * are followed by refresh before tab rows are looked up.
 */
#include "edit/article_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "load/load_world.h"
#include "masters/art_master.h"
#include "support/layout_checker.h"

namespace {

using Jas = std::vector<uint32_t>;

// Articles of the block-model world: UTBASE 0, UTTOP 1, UTTINY 4.
constexpr int32_t kBase = 0, kTop = 1, kTopSplit = 2, kTiny = 4;

class ArticleScopeTest : public LoadWorldTest {
protected:
    // Three blocks side by side on the floor: the stack UTBASE, UTTOP,
    // UTTINY at x 0, a double UTBASE at x 400 and one more stack at x 800;
    // the units' sections from the list, block by block in layout order.
    void loadThreeBlocks(CtrLoad& load, const std::vector<int32_t>& sections) {
        const B stack = f.threeLevelStackB();
        const B twice = f.doubleBaseB();
        const B* bs[] = {&stack, &twice, &stack};
        size_t next = 0;
        for (int i = 0; i < 3; ++i) {
            Ba ba = makeTestBaFromB(*bs[i]);
            BTopologyFixture::bindUaJa(ba, 0);
            for (Ua& ua : ba.layout.uas) ua.iSection = sections.at(next++);
            ba.moveBy(Xz(static_cast<int16_t>(400 * i), 0));
            load.baMap.emplace(ba.iib, ba);
        }
        ASSERT_EQ(next, sections.size());
        ASSERT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
    }
    static std::vector<int32_t> sectionsOf(const CtrLoad& load) {
        std::vector<int32_t> out;
        for (const Ua* ua : load.allUas()) out.push_back(ua->iSection);
        return out;
    }
    static Jas scopeOf(const CtrLoad& load) {
        // 99999 stands for "no list at all", so a null scope never compares equal to an empty one.
        return load.articleScope.arts ? *load.articleScope.arts : Jas{99999};
    }
    static bool inScope(const CtrLoad& load, int32_t ja) {
        const Jas s = scopeOf(load);
        return std::find(s.begin(), s.end(), static_cast<uint32_t>(ja)) != s.end();
    }
};

TEST_F(ArticleScopeTest, SectionCountTakesTheHighestUnitSectionOutsideOrderCutMode) {
    CtrLoad load;  // one light section
    loadThreeBlocks(load, {0, 3, -1, 1, 1, 0, 0, 0});
    // Outside order-cut mode the count is the larger of the lit sections and the highest unit
    // section plus one. Here that is 3 + 1 = 4 against one lit section, then 6 against 4.
    EXPECT_EQ(load.sectionCount(), 4);
    load.ctrLit = CtrLit(6);
    EXPECT_EQ(load.sectionCount(), 6);
    // In order-cut mode the three RP lists decide the count, and unit sections are ignored.
    enterOrderCut(load);  // three RP lists
    EXPECT_EQ(load.sectionCount(), 3);
    CtrLoad none;
    none.ctrLit = CtrLit(0);
    EXPECT_EQ(none.sectionCount(), 0);
}

TEST_F(ArticleScopeTest, InsertingASectionMovesTheUnitsAtAndAboveIt) {
    struct Case {
        const char* what;
        uint32_t index;
        std::vector<int32_t> expected;
    };
    const std::vector<int32_t> before = {0, 1, -1, 1, 0, 1, 0, 1};
    const Case cases[] = {
        {"at 0 every unit moves up", 0, {1, 2, -1, 2, 1, 2, 1, 2}},
        {"at 1 section 1 moves up", 1, {0, 2, -1, 2, 0, 2, 0, 2}},
        {"at 2, the end, none moves", 2, before},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        load.ctrLit = CtrLit(2);
        // Section 1 gets a request so the test can see where its data ends up after the insert.
        load.ctrLit.sections[1].setRequests(JnMap{{{1, 3}}});
        loadThreeBlocks(load, before);
        // Units at or above the index move up by one, and -1 stays -1. At index 1, the 1s become 2
        // and the 0s stay.
        load.insertSection(c.index);
        EXPECT_EQ(sectionsOf(load), c.expected) << c.what;
        ASSERT_EQ(load.ctrLit.sectionCount(), 3) << c.what;
        // The new section is a default one; section 1's requests moved with it.
        EXPECT_TRUE(load.ctrLit.sections[c.index].requests.empty()) << c.what;
        // Section 1 shifts to 2 when the insert lands at or below it; at index 2 it stays where it
        // is.
        const uint32_t old1 = c.index <= 1 ? 2 : 1;
        EXPECT_EQ(load.ctrLit.sections[old1].requests, (JnMap{{{1, 3}}})) << c.what;
    }
}

TEST_F(ArticleScopeTest, RemovingASectionMovesTheUnitsAboveItDown) {
    struct Case {
        const char* what;
        uint32_t index;
        std::vector<int32_t> expected;
    };
    const std::vector<int32_t> before = {0, 1, 2, -1, 2, 1, 0, 2};
    const Case cases[] = {
        // Section 0's units keep 0 and so belong to the former section 1.
        {"section 0 of three", 0, {0, 0, 1, -1, 1, 0, 0, 1}},
        {"section 1 of three", 1, {0, 1, 1, -1, 1, 1, 0, 1}},
        {"the last section", 2, before},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        load.ctrLit = CtrLit(3);
        loadThreeBlocks(load, before);
        // Units above the index move down by one, units at it keep their number, and -1 stays.
        // Removing 1 turns 2 into 1 and leaves 1 as 1. Removing the last section, 2, leaves the
        // units on 2 while the count drops to 2.
        load.removeSection(c.index);
        EXPECT_EQ(sectionsOf(load), c.expected) << c.what;
        EXPECT_EQ(load.ctrLit.sectionCount(), 2) << c.what;
    }
}

TEST_F(ArticleScopeTest, SectionEditsChangeNothingInOrderCutModeOrPastTheEnd) {
    const std::vector<int32_t> before = {0, 1, -1, 1, 0, 1, 0, 1};
    CtrLoad load;
    load.ctrLit = CtrLit(2);
    loadThreeBlocks(load, before);
    // Insert takes indices up to the count, here 2, and remove takes indices below it. Anything
    // past that, including the largest uint32_t, throws and leaves units and sections unchanged.
    EXPECT_THROW(load.insertSection(3), std::out_of_range);
    EXPECT_THROW(load.removeSection(2), std::out_of_range);
    EXPECT_THROW(load.insertSection(0xffffffffu), std::out_of_range);
    EXPECT_EQ(sectionsOf(load), before);
    EXPECT_EQ(load.ctrLit.sectionCount(), 2);

    // In order-cut mode both edits return without a change and without a throw.
    enterOrderCut(load);
    load.insertSection(0);
    load.removeSection(0);
    EXPECT_EQ(sectionsOf(load), before);
    EXPECT_EQ(load.ctrLit.sectionCount(), 2);
}

TEST_F(ArticleScopeTest, TabLocalArticleFindsTheTabRowOfTheSameNameId) {
    // Distinct name ids, 100 + ja, let each article be matched to a tab row; refresh runs before
    // tabRowFor looks them up.
    for (int32_t ja = 0; ja < theArtMaster.nArt; ++ja) theArtMaster.at(ja).nArtKey = 100 + ja;
    theArtMaster.refresh();
    // The tab-7 row for UTTOP must be a row other than the catalog one, which the cases below rely
    // on.
    const int32_t local = theArtMaster.tabRowFor(kTop, 7);
    ASSERT_NE(local, kTop);
    const int32_t keyless = kTiny;
    // This article loses its name id, and then maps to itself even in tab 7.
    theArtMaster.at(keyless).nArtKey = kArtUnset;
    theArtMaster.refresh();
    struct Case {
        const char* what;
        int32_t ja, tab, expected;
    };
    const Case cases[] = {
        {"tab 0 keeps the article", kTop, 0, kTop},
        {"the tab's own row", kTop, 7, local},
        {"another tab falls back to the catalog row", kTop, 8, kTop},
        {"no tab row: the catalog row", kBase, 7, kBase},
        {"an index past the articles", 5000, 7, 5000},
        {"a negative index", -1, 7, -1},
        {"no name id", keyless, 7, keyless},
    };
    for (const Case& c : cases) EXPECT_EQ(tabLocalArticle(c.ja, c.tab), c.expected) << c.what;
}

TEST_F(ArticleScopeTest, FamilyFilterFollowsTheTwoSwitches) {
    theArtMaster.at(kTop).qSetA = 1;       // first family flag
    theArtMaster.at(kTopSplit).qSetB = 1;  // second family flag
    struct Case {
        uint8_t mode, tick;
        bool base, top, split;
    };
    // Read off the table: mode 1 with tick 0 passes only the second flag, and mode 0 with tick 1
    // passes only the first. Both switches on pass every article, including UTBASE with no flag;
    // both off pass none.
    const Case cases[] = {
        {1, 1, true, true, true},
        {1, 0, false, false, true},
        {0, 1, false, true, false},
        {0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passesFamilyFilter(kBase, c.mode, c.tick), c.base) << int(c.mode) << int(c.tick);
        EXPECT_EQ(passesFamilyFilter(kTop, c.mode, c.tick), c.top) << int(c.mode) << int(c.tick);
        EXPECT_EQ(passesFamilyFilter(kTopSplit, c.mode, c.tick), c.split) << int(c.mode) << int(c.tick);
    }
}

// The settings' board switches for one test.
class BoardSwitches {
public:
    // Writes the two switches into the global settings for one scope. The destructor restores them
    // even when an assertion returns early.
    BoardSwitches(uint8_t searchFirst, uint8_t sourceSelector) {
        theSettings.ui.qAnbSearchFirst = searchFirst;
        theSettings.ui.qAnbSourceSelector = sourceSelector;
    }
    ~BoardSwitches() { theSettings.ui = saved_; }

private:
    // A default member initializer runs before the constructor body, so this copy holds the
    // settings from before the switches are written.
    UiSettings saved_ = theSettings.ui;
};

TEST_F(ArticleScopeTest, AnEmptyLoadShowsAnEmptyBoardAndItsLevelsTakeTheScope) {
    CtrLoad load;
    load.rebuildPvs();
    ASSERT_FALSE(load.uiState.pvSets.empty());
    load.uiState.qAddUnit = 1;
    load.uiState.qPvSelected = 1;
    // With no block, refresh still makes a list, empty rather than null, and ends any add-unit or
    // point selection.
    load.refreshArticleScope(0);
    ASSERT_NE(load.articleScope.arts, nullptr);
    EXPECT_TRUE(load.articleScope.arts->empty());
    EXPECT_EQ(load.uiState.qAddUnit, 0);
    EXPECT_EQ(load.uiState.qPvSelected, 0);
    // Every level shares the load's list by pointer, and with nothing in scope no level has a
    // point.
    for (const auto& [h, level] : load.uiState.pvSets) {
        EXPECT_EQ(level.scope.arts, load.articleScope.arts) << "level " << h;
        EXPECT_TRUE(level.pvs.empty()) << "level " << h;
    }
}

TEST_F(ArticleScopeTest, LoadedArticlesAreTheBoardAndStayWhateverTheFilter) {
    BoardSwitches on(1, 0);
    CtrLoad load;
    loadThreeBlocks(load, {0, 0, 0, 0, 0, 0, 0, 0});
    load.qFilterMode = 0;
    load.qFilterTick = 0;
    load.extraArticles = {kTopSplit};
    // Under mode 0 and tick 0 the family filter passes nothing, yet the loaded articles stay and
    // are added to extraArticles. The split row remains in extraArticles but stays off the list.
    load.refreshArticleScope(0);
    // The added article fails the closed filter; the loaded ones stay.
    EXPECT_EQ(scopeOf(load), (Jas{kBase, kTop, kTiny}));
    EXPECT_EQ(load.extraArticles, (std::set<int32_t>{kBase, kTop, kTopSplit, kTiny}));
    load.qFilterTick = 1;
    // With tick 1 an article with the first flag passes, so the split row now joins the list in
    // its ascending place.
    theArtMaster.at(kTopSplit).qSetA = 1;
    load.refreshArticleScope(0);
    EXPECT_EQ(scopeOf(load), (Jas{kBase, kTop, kTopSplit, kTiny}));
}

TEST_F(ArticleScopeTest, SearchFirstKeepsArticlesRequestedAboveZero) {
    struct Case {
        const char* what;
        uint8_t searchFirst;
        int32_t count;
        bool inScope;
    };
    const Case cases[] = {
        {"requested 1", 1, 1, true},
        {"requested 0", 1, 0, false},
        {"requested 1 without search-first", 0, 1, false},
    };
    for (const Case& c : cases) {
        BoardSwitches sw(c.searchFirst, 0);
        CtrLoad load;
        load.ctrLit = CtrLit(2);
        // A request in section 1 counts. With search-first on and a count above zero, the article
        // enters both the list and extraArticles.
        load.ctrLit.sections[1].setRequests(JnMap{{{kTopSplit, c.count}}});
        load.refreshArticleScope(0);
        EXPECT_EQ(inScope(load, kTopSplit), c.inScope) << c.what;
        EXPECT_EQ(load.extraArticles.count(kTopSplit) == 1, c.inScope) << c.what;
        // The request goes; in the brief view the row stays until a reset.
        load.ctrLit = CtrLit(2);
        load.refreshArticleScope(0);
        EXPECT_EQ(inScope(load, kTopSplit), c.inScope) << c.what;
        load.resetArticleScope(0);
        EXPECT_FALSE(inScope(load, kTopSplit)) << c.what;
        EXPECT_TRUE(load.extraArticles.empty()) << c.what;
    }
}

TEST_F(ArticleScopeTest, InOrderCutModeTheOrdersArticlesFollowTheViewAndSelector) {
    struct Case {
        const char* what;
        int32_t mode;
        uint8_t selector;
        bool ordered;
    };
    const Case cases[] = {
        {"brief, selector hidden", 0, 0, true},
        {"brief, selector shown", 0, 1, false},
        {"order view, selector shown", 1, 1, true},
        {"order view, selector hidden", 1, 0, true},
    };
    // The order rows name kTopSplit twice plus article 3. The list keeps each article once, in row
    // order, followed by the extra UTTINY.
    sheet.rowJa = {kTopSplit, kTopSplit, 3};
    for (const Case& c : cases) {
        BoardSwitches sw(1, c.selector);
        CtrLoad load;
        enterOrderCut(load);
        load.scopeMode = c.mode;
        load.extraArticles = {kTiny};
        load.ctrLit.sections[0].setRequests(JnMap{{{5, 3}}});  // no search-first with an order cut
        load.refreshArticleScope(0);
        const Jas expected = c.ordered ? Jas{kTopSplit, 3, kTiny} : Jas{kTiny};
        // Only the brief view with the selector shown drops the ordered articles, and the refresh
        // never changes the extras.
        EXPECT_EQ(scopeOf(load), expected) << c.what;
        EXPECT_EQ(load.extraArticles, (std::set<int32_t>{kTiny})) << c.what;
    }
}

TEST_F(ArticleScopeTest, TheAllViewListsTheTabsCatalogWithItsOwnRows) {
    for (int32_t ja = 0; ja < theArtMaster.nArt; ++ja) theArtMaster.at(ja).nArtKey = 100 + ja;
    theArtMaster.at(3).qDeleted = 1;  // off the catalog
    theArtMaster.refresh();
    const int32_t local = theArtMaster.tabRowFor(kTop, 7);
    CtrLoad load;
    load.scopeMode = 2;
    // Article 3 is deleted but named in extraArticles, so it still shows: in tab 0 at its
    // ascending place, and in tab 7 after the tab's catalog.
    load.extraArticles = {3};
    load.refreshArticleScope(0);
    EXPECT_EQ(scopeOf(load), (Jas{0, 1, 2, 3, 4, 5}));
    load.refreshArticleScope(7);
    // The tab's catalog order, UTTOP by the tab's row, then the rest ascending.
    EXPECT_EQ(scopeOf(load), (Jas{0, static_cast<uint32_t>(local), 2, 4, 5, 3}));
}

TEST_F(ArticleScopeTest, SetAndRescopeKeepOrderAndMapToTheTab) {
    for (int32_t ja = 0; ja < theArtMaster.nArt; ++ja) theArtMaster.at(ja).nArtKey = 100 + ja;
    theArtMaster.refresh();
    const uint32_t local = static_cast<uint32_t>(theArtMaster.tabRowFor(kTop, 7));
    CtrLoad load;
    load.articleScope = ArtJeList{};
    // With no list to rescope, the scope stays null rather than becoming empty.
    load.rescopeArticlesToTab(7);  // no list: nothing
    EXPECT_EQ(load.articleScope.arts, nullptr);

    // setArticleScope keeps the given order; nothing sorts it.
    load.setArticleScope({kTiny, kTop, local, kBase});
    EXPECT_EQ(scopeOf(load), (Jas{kTiny, kTop, local, kBase}));
    const auto* before = load.articleScope.arts;
    load.uiState.qAddUnit = 1;
    // Tab 0 maps every article to itself, so the same list object stays and the add-unit state is
    // left alone.
    load.rescopeArticlesToTab(0);
    EXPECT_EQ(load.articleScope.arts, before);
    EXPECT_EQ(load.uiState.qAddUnit, 1);  // no ending at all

    load.rescopeArticlesToTab(7);
    // UTTOP maps to its tab-7 row, which is already in the list, so the duplicate goes: {kTiny,
    // kTop, local, kBase} becomes {kTiny, local, kBase}, and qAddUnit is reset.
    EXPECT_EQ(scopeOf(load), (Jas{kTiny, local, kBase}));
    EXPECT_EQ(load.uiState.qAddUnit, 0);
    for (const auto& [h, level] : load.uiState.pvSets) EXPECT_EQ(level.scope.arts, load.articleScope.arts);
}

TEST_F(ArticleScopeTest, LightsKeepExactlyTheLoadedScopedAndSectionArticles) {
    CtrLoad load;
    loadThreeBlocks(load, {0, 0, 0, 0, 0, 0, 0, 0});
    load.setArticleScope({kTopSplit});
    load.sectionSets[Rp{}] = {{3, 2}};
    // Article 5 is requested but is neither loaded, scoped nor in a section set; UTTOP is both
    // requested and loaded.
    load.ctrLit.sections[0].setRequests(JnMap{{{5, 2}, {kTop, 1}}});
    load.syncLightsToScope();
    std::vector<uint32_t> lit;
    for (const auto& [ja, light] : load.ctrLit.sections[0].lights) lit.push_back(ja);
    // The lights come out ascending: the loaded UTBASE, UTTOP and UTTINY, the scoped kTopSplit and
    // the section set's 3. The request for 5 is dropped and the one for UTTOP is kept.
    EXPECT_EQ(lit, (Jas{kBase, kTop, kTopSplit, 3, kTiny}));
    EXPECT_EQ(load.ctrLit.sections[0].requests, (JnMap{{{kTop, 1}}}));
    EXPECT_EQ(load.nRelight, 1);  // one relight pass over the section
}

TEST_F(ArticleScopeTest, NoSectionToLightRunsNoRelightPass) {
    CtrLoad load;
    enterOrderCut(load);
    // Order-cut mode with no RP lists leaves no section to light.
    load.rpLists.clear();  // an order cut without RP lists yet
    load.ctrLit.sections[0].setRequests(JnMap{{{kTop, 1}}});
    load.syncLightsToScope();
    EXPECT_EQ(load.nRelight, 0);
    CtrLoad none;
    none.ctrLit = CtrLit(0);
    none.syncLightsToScope();
    EXPECT_EQ(none.nRelight, 0);
}

TEST_F(ArticleScopeTest, LightsAreNotSyncedInTheG7AndJ7Editions) {
    for (const bool g7 : {true, false}) {
        CtrLoad load;
        load.ctrLit.sections[0].setRequests(JnMap{{{5, 2}}});
        // The profile is restored before any check, so a failing expectation cannot leave the
        // edition set for later tests.
        const AccountProfile saved = theAccountProfile;
        theAccountProfile.isG7 = g7;
        theAccountProfile.isJ7 = !g7;
        load.syncLightsToScope();
        theAccountProfile = saved;
        // In either edition the request for 5 and its light stay exactly as set.
        EXPECT_EQ(load.ctrLit.sections[0].requests, (JnMap{{{5, 2}}}));
        EXPECT_EQ(load.ctrLit.sections[0].lights.count(5), 1u);
    }
}

}  // namespace
