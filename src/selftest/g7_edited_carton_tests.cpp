/*
 * Exercises the edit-time search of a container load on the G7 account. Each test boots the
 * solver, builds light options the way the board does, and runs editSearch on an empty load with
 * one weight limit. It then reads back the cooked requests, the flat plan and the first section's
 * lights. The two sequence tests end by emptying the masters and restoring profile and settings
 * through endEditSequence.
 */
#include "selftest/g7_edited_carton_tests.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/std_errors.h"
#include "core/time_budget.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "selftest/search_time_limit.h"
#include "selftest/unit_test_check.h"
#include "shipment/ctr_lit.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/flat_items.h"
#include "solver/skeleton/global_resets.h"

namespace {

// The G7 account and the container every edit of these tests loads into.
constexpr uint32_t kG7Account = 2;
// 26000000 g is 26 t; every empty load gets this limit.
constexpr int32_t kWeightLimit = 26000000;  // g

// Light options as the board hands them over: judged lights (qOk set), one
// section with the given requests, lights kept to the given articles.
CtrLit editLights(const JnMap& requests, const std::vector<uint32_t>& lit) {
    // setRequests takes a list with one request map per section, so passing a single map yields
    // exactly one section.
    CtrLit lights;
    lights.qOk = true;
    lights.setRequests({requests});
    lights.syncArticles(lit);
    return lights;
}

CtrLoad emptyLoad() {
    CtrLoad load;
    load.ctr = Ctr(0, kWeightLimit, 0);
    return load;
}

// Runs the edit-time search and reports its duration in whole milliseconds.
struct TimedSearch {
    bool loaded = false;
    int64_t ms = 0;
};

// The clock spans editSearch only, so building the lights and the load does not count against the
// budgets checked by the callers.
TimedSearch timedEditSearch(CtrLoad& load, const CtrLit& lit) {
    const auto start = std::chrono::steady_clock::now();
    TimedSearch r;
    r.loaded = load.editSearch(lit);
    r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return r;
}

// The tests compare this value with 2, which their messages call green.
int8_t firstSectionLight(const CtrLoad& load, uint32_t ja) {
    return mapAt(vectorAt(load.ctrLit.sections, 0).lights, ja);
}

// The end of an edit sequence: every master emptied, the account profile and
// settings as they were before the boot.
void endEditSequence(const AccountProfile& profile, const Settings& settings) {
    resetAllMasters();
    theTMaster.clear();
    theAccountProfile = profile;
    theSettings = settings;
}

}  // namespace

// Two cases. First, article b is lit with 4 but only a is requested; after the search, b must be
// absent from the cooked requests and no cooked count may be 0. Second, an explicit {b, 0} request
// must still let editSearch report success.
void testG7CookCtrLitToleratesZeroLightEntries() {
    // What the cook loads is checked here, not how fast.
    const TimeBudget unhurried(kSelfTestSearchLimitMs);
    unitTestCheck(initSolver(kG7Account), "H1 test should initialize G7 solver");
    unitTestCheck(theArtMaster.arts.size() >= 2, "H1 test needs >= 2 G7 articles");
    const uint32_t a = 0, b = 1;

    CtrLit lit1;
    lit1.qOk = true;
    lit1.setRequests({JnMap{{a, 1}}});
    lit1.sections.front().lights[a] = 4;
    lit1.sections.front().lights[b] = 4;  // lit, not requested
    CtrLoad p = emptyLoad();
    // The verdict of this search is not checked; only what it cooks into section 0's requests is
    // checked.
    p.editSearch(lit1);
    const JnMap& cooked = vectorAt(p.ctrLit.sections, 0).requests;
    unitTestCheck(cooked.find(b) == cooked.end(), "lights loop must not add a zero-count entry for an unloaded article");
    for (const auto& [ja, n] : cooked) unitTestCheck(n != 0, "cooked mancp must not contain zero-count entries");

    CtrLit lit2;
    lit2.qOk = true;
    lit2.setRequests({JnMap{{a, 1}, {b, 0}}});
    CtrLoad q = emptyLoad();
    unitTestCheck(q.editSearch(lit2), "an explicit zero-count request entry must not fail the full-quantity verdict");
}

void testG7EditedSingleCartonQuantitySequence() {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    unitTestCheck(initSolver(kG7Account), "edited single-carton sequence should initialize the G7 solver");
    unitTestCheck(!theArtMaster.arts.empty(), "edited single-carton sequence needs article A");
    const uint32_t edited = static_cast<uint32_t>(theArtMaster.addWithBoxType(0, 77, 310, 250, 228, 0, false, false));

    // Quantities rise and fall in an uneven order, and each gets a fresh empty load. Every step is
    // therefore a full search that must hit the exact count, a green light and the 900 ms budget.
    for (const int32_t quantity : {3737, 1000, 100, 1, 50, 500, 1000, 300}) {
        const CtrLit lit = editLights(JnMap{{edited, quantity}}, {edited});
        CtrLoad load = emptyLoad();
        const TimedSearch search = timedEditSearch(load, lit);
        unitTestCheck(search.loaded, "310x250x228 edited article A should load the requested quantity");
        unitTestCheck(flatLoadNcpByJa(load.flatLists) == JnMap{{edited, quantity}},
                      "edited article A plan should contain every requested carton");
        unitTestCheck(firstSectionLight(load, edited) == 2,
                      "edited article A quantity light should be green when one more carton fits");
        unitTestCheck(search.ms < 900, "edited article A compute and light probe should finish inside the UI budget");
    }
    endEditSequence(savedProfile, savedSettings);
}

void testG7EditedSecondCartonUsesRemainingSpaceFirst() {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    unitTestCheck(initSolver(kG7Account), "edited two-carton sequence should initialize the G7 solver");
    unitTestCheck(theArtMaster.arts.size() >= 2, "edited two-carton sequence needs articles A and B");
    const uint32_t first = static_cast<uint32_t>(theArtMaster.addWithBoxType(0, 78, 310, 250, 228, 0, false, false));
    const uint32_t second = static_cast<uint32_t>(theArtMaster.addWithBoxType(1, 79, 700, 460, 80, 0, false, false));
    // Unlike the single-carton test, one load is shared by the whole sequence, so each search
    // starts from the plan the previous quantity left.
    CtrLoad load = emptyLoad();

    // The first carton stays at 3737 while the second goes 386, 286, 50, 1. The first two steps
    // only have to finish within 1200 ms; the last two must also load exactly, keep two sections
    // and finish within 900 ms.
    for (const int32_t quantity : {386, 286, 50, 1}) {
        const CtrLit lit = editLights(JnMap{{first, 3737}, {second, quantity}}, {first, second});
        const TimedSearch search = timedEditSearch(load, lit);
        unitTestCheck(search.ms < 1200, "edited two-carton search should stay inside the bounded UI time");
        if (quantity > 50) continue;
        unitTestCheck(search.loaded, "the second edited carton should load in the space after article A");
        unitTestCheck(flatLoadNcpByJa(load.flatLists) == JnMap{{first, 3737}, {second, quantity}},
                      "two-carton quick plan should contain every requested carton");
        unitTestCheck(load.flatLists.size() == 2,
                      "two-carton quick plan should keep one front-to-door section per carton type");
        // Sections are compared by their head items: the second's z0 must be at or beyond the
        // first's z1, so the second carton starts where the first carton's section ends.
        unitTestCheck(flatItemsHead(load.flatLists[1]).z0 >= flatItemsHead(load.flatLists[0]).z1,
                      "the second carton section must start after the first carton section");
        unitTestCheck(firstSectionLight(load, second) == 2,
                      "the second-carton quantity light should be green when one more carton fits");
        unitTestCheck(search.ms < 900, "the quick remaining-space plan and lights should finish inside the UI budget");
    }
    endEditSequence(savedProfile, savedSettings);
}
