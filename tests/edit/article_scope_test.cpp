#include "edit/article_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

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
    EXPECT_EQ(load.sectionCount(), 4);
    load.ctrLit = CtrLit(6);
    EXPECT_EQ(load.sectionCount(), 6);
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
        load.ctrLit.sections[1].setRequests(JnMap{{{1, 3}}});
        loadThreeBlocks(load, before);
        load.insertSection(c.index);
        EXPECT_EQ(sectionsOf(load), c.expected) << c.what;
        ASSERT_EQ(load.ctrLit.sectionCount(), 3) << c.what;
        // The new section is a default one; section 1's requests moved with it.
        EXPECT_TRUE(load.ctrLit.sections[c.index].requests.empty()) << c.what;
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
    EXPECT_THROW(load.insertSection(3), std::out_of_range);
    EXPECT_THROW(load.removeSection(2), std::out_of_range);
    EXPECT_THROW(load.insertSection(0xffffffffu), std::out_of_range);
    EXPECT_EQ(sectionsOf(load), before);
    EXPECT_EQ(load.ctrLit.sectionCount(), 2);

    enterOrderCut(load);
    load.insertSection(0);
    load.removeSection(0);
    EXPECT_EQ(sectionsOf(load), before);
    EXPECT_EQ(load.ctrLit.sectionCount(), 2);
}

TEST_F(ArticleScopeTest, TabLocalArticleFindsTheTabRowOfTheSameNameId) {
    for (int32_t ja = 0; ja < theArtMaster.nArt; ++ja) theArtMaster.at(ja).nArtKey = 100 + ja;
    theArtMaster.refresh();
    const int32_t local = theArtMaster.tabRowFor(kTop, 7);
    ASSERT_NE(local, kTop);
    const int32_t keyless = kTiny;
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

}  // namespace
