/*
 * Self-tests of the stop-order warnings that CtrLoad::checkStacks returns for one block, and of
 * Ba::commonSection. Each test takes a block from the block-model world and inserts it into a
 * fresh CtrLoad with putBlock or baMapInsert. It then stamps iSection on the units, with setStops
 * or by hand, and reads the warning texts back through hasSectionDropWarning or
 * blockWarningsContain. The Chinese UI is switched on so that a drop can be found by "回落" and a
 * mix by "同层". The switches on theSettings are written back at the end of a passing test, and
 * ProfileAndSwitchesScope also writes them back when a check throws.
 */
#include "selftest/section_check_tests.h"

#include <initializer_list>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/wstr.h"
#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// A text of one character or none is skipped even when it matches, so only a text longer than that
// can make the answer true.
bool anyTextHolds(const std::vector<WStr>& texts, const WStr& word) {
    for (const WStr& t : texts)
        if (t.size() > 1 && t.find(word) != WStr::npos) return true;
    return false;
}

// The stored stops of the block's units, in list order.
void setStops(CtrLoad& load, uint32_t iib, std::initializer_list<int32_t> stops) {
    // Stops go onto the first units in list order. A list longer than the block's units throws
    // std::out_of_range from at(), and a shorter one leaves the remaining units' stops as they
    // were.
    std::vector<Ua>& uas = load.baMap.at(iib).layout.uas;
    size_t i = 0;
    for (int32_t s : stops) uas.at(i++).iSection = s;
}

// The block of b in the load, its units bound to their articles.
uint32_t putBlock(CtrLoad& load, const B& b) {
    // The returned id is the key that baMapInsert gives the block in load.baMap.
    Ba ba = makeTestBaFromB(b);
    BTopologyFixture::bindUaJa(ba, 0);
    return baMapInsert(load.baMap, ba);
}

}  // namespace

// Unlike hasSectionDropWarning, this has no length filter: any text that holds the given text
// counts.
bool blockWarningsContain(const CtrLoad& load, uint32_t iib, const char16_t* text) {
    for (const WStr& t : load.checkStacks(iib))
        if (t.find(text) != WStr::npos) return true;
    return false;
}

bool hasSectionDropWarning(const CtrLoad& load, uint32_t iib) {
    return anyTextHolds(load.checkStacks(iib), u"回落");
}

void testSectionDropFollowsRealSupportChains() {
    const BTopologyFixture f = makeBModelTestWorld();
    // Not put back by this test; it makes checkStacks answer in Chinese, so the search for "回落"
    // works.
    theAccountProfile.chineseUi = true;
    const bool savedCheck = theSettings.qTransitionSectionCheck;
    // The drop warning is not given while this switch is off (see the next test), so it is forced
    // on and the old value is kept for the end.
    theSettings.qTransitionSectionCheck = true;
    CtrLoad load;
    const uint32_t b = putBlock(load, f.topEqMemberStackB());
    // The four stops of each row below rely on exactly these four units, in the order base, m0,
    // the tiny unit on m0, m1.
    unitTestCheck(load.baMap.at(b).layout.uas.size() == 4, "top-Eq member stack should hold four flat uas");

    struct Row {
        std::initializer_list<int32_t> stops;  // base, m0, the tiny unit on m0, m1
        bool drop;
        const char* message;
    };
    // Worked rows: {0,1,0,1} puts 0 on the tiny unit above m0's 1, a drop. {0,0,1,0} gives m1 a 0
    // beside the tiny unit's 1, and since m1 does not rest on it there is no drop. {2,0,0,0} drops
    // from the base into the members. {1,-1,0,-1} carries the base's 1 up through the unstamped
    // m0, so the tiny unit's 0 is a drop.
    const Row rows[] = {
        {{0, 0, 1, 0}, false, "Side-by-side Eq branches never support each other, so their sections must not be compared"},
        {{0, 1, 0, 1}, true, "A drop inside one Eq member's own stack must still be flagged"},
        {{2, 0, 0, 0}, true, "A drop from the layer below the Eq up into a member must still be flagged"},
        {{1, -1, 0, -1}, true, "An unstamped layer must pass the section below it upward, not reset the chain"},
    };
    // Every row overwrites all four stops, so no row depends on the one before it.
    for (const Row& r : rows) {
        setStops(load, b, r.stops);
        unitTestCheck(hasSectionDropWarning(load, b) == r.drop, r.message);
    }
    // Reached only when every row passes, because unitTestCheck throws at the first failure and
    // the switch then stays on.
    theSettings.qTransitionSectionCheck = savedCheck;
}

void testSectionDropWarningIsAdvisoryAndOffByDefault() {
    const BTopologyFixture f = makeBModelTestWorld();
    theAccountProfile.chineseUi = true;
    const bool savedCheck = theSettings.qTransitionSectionCheck;
    // Both switches are saved because this test turns each of them on and off.
    const bool savedFallback = theSettings.qTransitionSectionReverseFallback;
    CtrLoad load;

    const uint32_t a = putBlock(load, f.doubleBaseB());
    unitTestCheck(load.baMap.at(a).layout.uas.size() >= 2, "Section-drop test needs a stack of at least two uas");
    std::vector<Ua>& column = load.baMap.at(a).layout.uas;
    // Puts stop 1 under stop 0. This is the falling shape that the drop warning flags once the
    // switch is on and the fallback is off.
    column.front().iSection = 1;
    column.back().iSection = 0;

    theSettings.qTransitionSectionCheck = false;
    unitTestCheck(!hasSectionDropWarning(load, a),
                  "With the transition-section switch off the section-drop warning must not appear at all");
    theSettings.qTransitionSectionCheck = true;
    theSettings.qTransitionSectionReverseFallback = false;
    unitTestCheck(hasSectionDropWarning(load, a), "A ba whose sections drop going up should be flagged");
    // With the fallback on, this exact two-whole-pallet column is let through.
    theSettings.qTransitionSectionReverseFallback = true;
    unitTestCheck(!hasSectionDropWarning(load, a),
                  "An enabled account must accept the exact adjacent two-whole-pallet reverse shape");

    // A second block in the same load shows that the fallback only covers two layers: stops
    // {1,0,0} in three layers are still a drop.
    const uint32_t c = putBlock(load, f.threeLevelStackB());
    unitTestCheck(load.baMap.at(c).layout.uas.size() == 3,
                  "Section-drop boundary test needs exactly three whole-pallet layers");
    setStops(load, c, {1, 0, 0});
    unitTestCheck(hasSectionDropWarning(load, c),
                  "Reverse fallback must not hide a section drop in a three-layer column");

    // The fallback is still on here. Reversing block a to 0 below 1 is the allowed direction, so
    // it must pass on its own merits.
    std::vector<Ua>& again = load.baMap.at(a).layout.uas;
    again.front().iSection = 0;
    again.back().iSection = 1;
    unitTestCheck(!hasSectionDropWarning(load, a),
                  "The allowed transition direction (earlier-unloaded on top) must not be flagged");
    // All units get stop 2, so no two layers differ and nothing can drop.
    for (Ua& ua : again) ua.iSection = 2;
    unitTestCheck(!hasSectionDropWarning(load, a), "A single-section ba must not be flagged");

    theSettings.qTransitionSectionCheck = savedCheck;
    theSettings.qTransitionSectionReverseFallback = savedFallback;
}

void testSectionMixInOneFlatLayerIsFlagged() {
    const BTopologyFixture f = makeBModelTestWorld();
    theAccountProfile.chineseUi = true;
    const bool savedCheck = theSettings.qTransitionSectionCheck;
    theSettings.qTransitionSectionCheck = true;
    CtrLoad load;
    // Builds a block from a single E8 element of the top unit, so that all its units lie in one
    // flat layer. The next two checks guard that fixture.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    const uint32_t e = putBlock(load, B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
    unitTestCheck(B::layerFlatCount(load.baMap.at(e).b()) == 1, "E8 fixture should collapse into one flat layer");
    std::vector<Ua>& uas = load.baMap.at(e).layout.uas;
    unitTestCheck(uas.size() >= 2, "E8 fixture should hold more than one ua in that layer");
    for (Ua& ua : uas) ua.iSection = 0;
    // "同层" is the Chinese text of the mix warning; with every stop set to 0 it must be absent.
    unitTestCheck(!anyTextHolds(load.checkStacks(e), u"同层"), "A uniform-section E8 layer must not be flagged");
    // Changing only the last unit's stop is enough to mix the layer.
    uas.back().iSection = 1;
    unitTestCheck(anyTextHolds(load.checkStacks(e), u"同层"),
                  "Sections differing inside one flat layer must be flagged, or a stacked E8 goes unreported");
    theSettings.qTransitionSectionCheck = savedCheck;
}

namespace {

// Puts the account profile and the two stop-order switches back.
class ProfileAndSwitchesScope {
public:
    // Copies the whole account profile and both switches at construction. The destructor writes
    // them back, and this also runs during unwinding when a check throws.
    ProfileAndSwitchesScope()
        : profile_(theAccountProfile),
          check_(theSettings.qTransitionSectionCheck),
          fallback_(theSettings.qTransitionSectionReverseFallback) {}
    ~ProfileAndSwitchesScope() {
        theAccountProfile = profile_;
        theSettings.qTransitionSectionCheck = check_;
        theSettings.qTransitionSectionReverseFallback = fallback_;
    }
    // Copying is deleted, so each scope writes the saved values back exactly once.
    ProfileAndSwitchesScope(const ProfileAndSwitchesScope&) = delete;
    ProfileAndSwitchesScope& operator=(const ProfileAndSwitchesScope&) = delete;

private:
    AccountProfile profile_;
    bool check_;
    bool fallback_;
};

}  // namespace

void testBaWarningsFollowAccountLanguage() {
    const BTopologyFixture f = makeBModelTestWorld();
    ProfileAndSwitchesScope scope;
    theSettings.qTransitionSectionCheck = true;
    theSettings.qTransitionSectionReverseFallback = false;
    CtrLoad load;
    Ba ba = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(ba, 0);
    // The stop unloaded first sits below.
    ba.layout.uas.front().iSection = 1;
    ba.layout.uas.back().iSection = 0;
    // The stops are stamped before insertion, so the block enters the map already holding the
    // falling shape.
    const uint32_t id = baMapInsert(load.baMap, ba);

    // A fresh default profile each time makes chineseUi the only field that differs between the
    // two halves.
    theAccountProfile = AccountProfile();
    theAccountProfile.chineseUi = false;
    // Both the presence of the own-language text and the absence of the other language's text are
    // checked, so a warning given in both languages fails.
    unitTestCheck(blockWarningsContain(load, id, u"Stops fall back"),
                  "a non-Chinese account must get the unload-order warning in English");
    unitTestCheck(!blockWarningsContain(load, id, u"箱段"),
                  "a non-Chinese account must not be shown the Chinese warning text");
    theAccountProfile = AccountProfile();
    theAccountProfile.chineseUi = true;
    unitTestCheck(blockWarningsContain(load, id, u"箱段自下而上回落"), "a Chinese account must keep the Chinese warning text");
    unitTestCheck(!blockWarningsContain(load, id, u"Stops fall back"),
                  "a Chinese account must not be shown the English warning text");
}

void testMixedSectionBaHasNoSingleSection() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(ba, 3);
    std::vector<Ua>& uas = ba.layout.uas;
    unitTestCheck(uas.size() >= 2, "Mixed-section test needs a stack of at least two uas");
    for (Ua& ua : uas) ua.iSection = 3;
    // Worked cases: all units 3 gives 3; then the last unit 4 gives none; all units -1 gives none;
    // then the last unit 5 gives 5, because a -1 is treated as no section.
    unitTestCheck(ba.commonSection() == 3, "A Ba whose uas all share one section should report that section");
    uas.back().iSection = 4;
    unitTestCheck(!ba.commonSection().has_value(), "A Ba holding two different sections should report no single section");
    for (Ua& ua : uas) ua.iSection = -1;
    unitTestCheck(!ba.commonSection().has_value(), "A Ba with no stamped section should report no single section");
    uas.back().iSection = 5;
    unitTestCheck(ba.commonSection() == 5, "Unstamped uas should not hide the one section that is stamped");
}
