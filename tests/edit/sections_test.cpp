/*
 * Checks how a unit's section is resolved and how per-section unit counts are built and compared.
 * In plain mode a unit's own iSection decides. After enterOrderCut, the receiver of the bound
 * order row decides, else the remembered mSectionRqe, and the lowest list holding that key wins.
 * requestsFromLayout turns these sections into one count map per section, and layoutMatches
 * compares such maps with an expected table after cutting or padding to n sections.
 */
#include "edit/sections.h"

#include <gtest/gtest.h>

#include "load/load_world.h"

namespace {

using Maps = std::vector<std::map<int32_t, int32_t>>;

class SectionsTest : public LoadWorldTest {};

TEST_F(SectionsTest, SectionOfUaFollowsTheReceiverInOrderCutMode) {
    struct Case {
        const char* what;
        bool orderCut;
        int32_t iSection;
        int32_t row;         // bound row, -1 unbound
        int32_t rememberedKey;  // index into keys, -1 none
        int32_t expected;
    };
    // A bound unit in plain mode still gives 4, because rows only count after enterOrderCut. An
    // unbound unit with no key keeps its iSection only while that index is inside the lists;
    // otherwise the result is -1.
    const Case cases[] = {
        {"plain mode: own section", false, 4, 2, -1, 4},
        {"bound, row's receiver in list 2, own section 0", true, 0, 2, -1, 2},
        {"unbound, remembered key of list 1", true, 0, -1, 1, 1},
        {"unbound, no key, section 5 of 3 lists", true, 5, -1, -1, -1},
        {"unbound, no key, section 1 of 3 lists", true, 1, -1, -1, 1},
        {"unbound, no key, section -1", true, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        if (c.orderCut) enterOrderCut(load);
        Ua ua = top(c.iSection, c.row);
        if (c.rememberedKey != -1) ua.mSectionRqe = keys[static_cast<size_t>(c.rememberedKey)];
        EXPECT_EQ(load.sectionOfUa(ua), c.expected) << c.what;
    }
}

TEST_F(SectionsTest, AKeyHeldByTwoListsBelongsToTheLowerOne) {
    CtrLoad load;
    enterOrderCut(load);
    load.rpLists = {{keys[0]}, {keys[1], keys[2]}, {keys[2]}};
    // The receiver of row 2 sits in both list 1 and list 2, and the lower index is returned. A
    // remembered key that no list holds gives -1.
    EXPECT_EQ(load.sectionOfUa(top(0, 2)), 1);
    Ua stranger = top(0);
    stranger.mSectionRqe = 99;
    EXPECT_EQ(load.sectionOfUa(stranger), -1);
}

TEST_F(SectionsTest, RequestsFromLayoutCountUnitsOutsideEveryListInAnExtraSection) {
    CtrLoad load;
    enterOrderCut(load);
    add(load, blockOf({top(0, 2), top(0, 0)}));
    add(load, blockOf({top(5)}));  // no key, section 5 of 3 lists
    // top(0, 2) counts in section 2 and top(0, 0) in section 0. The unkeyed top(5) lands at index
    // 3, one past the three lists.
    EXPECT_EQ(load.requestsFromLayout(), (Maps{{{1, 1}}, {}, {{1, 1}}, {{1, 1}}}));
    // Without the stray unit there is no extra section.
    load.baMap.erase(std::prev(load.baMap.end()));
    EXPECT_EQ(load.requestsFromLayout(), (Maps{{{1, 1}}, {}, {{1, 1}}}));
}

TEST_F(SectionsTest, RequestsFromLayoutInPlainModeUseTheUnitsOwnSections) {
    CtrLoad load;
    add(load, blockOf({top(0), top(2), top(-1)}));
    add(load, blockOf({top(2)}));
    // top(-1) is dropped. The two top(2) units in different blocks add up in one entry, {1, 2}.
    EXPECT_EQ(load.requestsFromLayout(), (Maps{{{1, 1}}, {}, {{1, 2}}}));
}

TEST_F(SectionsTest, LayoutMatchesCutsOrPadsToTheSectionCount) {
    struct Case {
        const char* what;
        bool orderCut;
        int32_t n;
        Maps expected;
        bool matches;
    };
    // Order-cut layout: section 0 one UTTOP, section 2 one UTTOP, one stray
    // unit in the extra section. Plain layout: sections 0 and 2.
    const Case cases[] = {
        {"order cut, extra section ignored", true, 3, {{{1, 1}}, {}, {{1, 1}}}, true},
        {"order cut, cut to one section", true, 1, {{{1, 1}}}, true},
        {"order cut, four sections take in the extra one", true, 4, {{{1, 1}}, {}, {{1, 1}}, {{1, 1}}}, true},
        {"order cut, padded to five", true, 5, {{{1, 1}}, {}, {{1, 1}}, {{1, 1}}, {}}, true},
        {"order cut, wrong count", true, 3, {{{1, 2}}, {}, {{1, 1}}}, false},
        {"expected zero count never matches", true, 3, {{{1, 1}}, {{1, 0}}, {{1, 1}}}, false},
        {"plain, all sections", false, 3, {{{1, 1}}, {}, {{1, 1}}}, true},
        {"plain, a unit at section n or above", false, 2, {{{1, 1}}, {}}, false},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        if (c.orderCut) {
            enterOrderCut(load);
            // top(7) has no key and lies past the lists, so it fills the extra section. Only n = 4
            // or more takes that section in.
            add(load, blockOf({top(0, 0), top(0, 2), top(7)}));
        } else {
            add(load, blockOf({top(0), top(2)}));
        }
        EXPECT_EQ(layoutMatches(load, c.n, c.expected), c.matches) << c.what;
    }
}

}  // namespace
