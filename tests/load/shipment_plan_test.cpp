/*
 * Tests the shipment plan: a global registry of Shipment pages whose ids pack a day, a number and
 * one of eight kinds, plus the current page id, the name counter, closing, the boot read marks,
 * unit binding in order-cut mode and the k7 mode latch. New names join a six-digit prefix made
 * from theToday with the counter after it is raised, and skip any name already present as a file
 * in the output folder. PlanPagesTest fixes today at day 19873 and points the output folder at a
 * fresh test folder; PlanPagesWorldTest uses the receivers and order sheet of LoadWorldTest and
 * installs the plan hooks.
 */
#include "load/shipment_plan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "load/ctr.h"
#include "load/load_world.h"
#include "masterdata/boot.h"
#include "masters/masters_fixture.h"
#include "orders/inventory_ledger.h"
#include "orders/stock_view.h"
#include "session/step_counters.h"
#include "selftest/shipment_pages_guard.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

// 2024-05-30 is day 19873 (2024-01-01 is day 19723, plus 31 + 29 + 31 + 30
// + 29); the day after tomorrow, 2024-06-01, is day 19875.
constexpr int32_t kMay30 = 19873;
constexpr int32_t kJune1 = 19875;

// what() is copied into a std::string so find can search it.
std::string messageOf(const std::exception& e) { return e.what(); }

// Every global the plan pages touch is put back afterwards: the pages and
// the current page, the name counter, today, the ledger, the stock views,
// the profile. Today is 30 May 2024 and the output folder is the test's.
class PlanPagesTest : public testing::Test {
protected:
    // Members are built in declaration order, so folder_ exists and each ScopedRestore has taken
    // its global before the body changes it; the trailing slash is there because file names are
    // appended to outputDir.
    PlanPagesTest()
        : counter_(theShipmentNameCounter),
          today_(theToday),
          ledger_(theInventoryLedger),
          wms_(theWMS),
          owr_(theOWR),
          profile_(theAccountProfile) {
        theShipmentPlan.clear();
        theCurrentPageId = 0;
        theShipmentNameCounter = 0;
        theToday = kMay30;
        theInventoryLedger = InventoryLedger();
        theAccountProfile.outputDir = utf8ToWStr(folder_.path().string() + "/");
    }

    // Creates an empty file so the name check finds that name taken; the ASSERT returns early from
    // this void function on failure.
    void touch(const std::string& name) const {
        const int fd = ::open((folder_.path() / name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        ::close(fd);
    }

    TestFolder folder_;
    MastersScope masters_;
    ShipmentPagesGuard pages_;
    ScopedRestore<uint32_t> counter_;
    ScopedRestore<std::optional<int32_t>> today_;
    ScopedRestore<InventoryLedger> ledger_;
    ScopedRestore<WMS> wms_;
    ScopedRestore<OWR> owr_;
    ScopedRestore<AccountProfile> profile_;
};

// The first currentShipment call registers kind 0, day 0, number 0; before it no page exists, and
// a later call returns the same object.
TEST_F(PlanPagesTest, TheCurrentShipmentIsTheDefaultShipmentOfPageZeroCreatedOnFirstUse) {
    EXPECT_EQ(theShipmentPlan.count(), 0u);
    EXPECT_FALSE(currentPageExists());
    Shipment& first = currentShipment();
    EXPECT_TRUE(currentPageExists());
    EXPECT_EQ(theShipmentPlan.count(), 1u);
    ASSERT_EQ(pagesOfKind(0).size(), 1u);
    EXPECT_EQ(pagesOfKind(0).begin()->first, 0);
    ASSERT_EQ(pagesOfDay(0, 0).count(0u), 1u);
    EXPECT_EQ(&pagesOfDay(0, 0).at(0u), &first);
    EXPECT_EQ(&currentShipment(), &first) << "the second call finds the same page";
    EXPECT_EQ(&currentCtrLoad(), &first.load);
    EXPECT_EQ(first.name(), u"");
    EXPECT_FALSE(first.qHasCtrLoad);
    EXPECT_TRUE(first.load.baMap.empty());
}

// New pages go under kind 4 on the day two past today, 19873 + 2 = 19875; the two ids differ by
// one in their low bits, and each also becomes the current page and takes the next name and a
// larger tab id.
TEST_F(PlanPagesTest, NewPagesOnTheThirtiethOfMayAreUnitQtyPagesOfTheFirstOfJune) {
    const PageId a = newPlanPage();
    const PageId b = newPlanPage();
    EXPECT_EQ(a, (static_cast<uint32_t>(kJune1) << 16) | 0x4000u);
    EXPECT_EQ(b, (static_cast<uint32_t>(kJune1) << 16) | 0x4001u);
    EXPECT_EQ(theCurrentPageId, b);
    EXPECT_EQ(shipmentOfPage(a).name(), u"240530-001");
    EXPECT_EQ(shipmentOfPage(b).name(), u"240530-002");
    EXPECT_EQ(shipmentOfPage(a).pageId, a);
    EXPECT_EQ(shipmentOfPage(b).pageId, b);
    EXPECT_GT(shipmentOfPage(b).tabId, shipmentOfPage(a).tabId) << "each new page takes a new tab";
    EXPECT_EQ(shipmentOfPage(a).savedPath, u"");
    EXPECT_EQ(shipmentOfPage(a).qSaveAsRequired, 0);
    EXPECT_EQ(theShipmentPlan.count(), 2u);
    EXPECT_EQ(pagesOfDay(4, kJune1).size(), 2u);
}

// Only the exact file name with the .mrwd.xlsx suffix is checked; its presence makes the first
// page skip counter 1 and take 2.
TEST_F(PlanPagesTest, AShipmentFileOfTheNameInTheOutputFolderMakesTheFirstNewShipmentTheNext) {
    touch("240530-001.mrwd.xlsx");
    newPlanPage();
    EXPECT_EQ(currentShipment().name(), u"240530-002");
    newPlanPage();
    EXPECT_EQ(currentShipment().name(), u"240530-003");
}

// The counter is raised before the name is made: 998 gives 999, 999 gives 1000, with no wrap and
// no cap at three digits. A new theToday changes only the prefix; 41 still gives 042.
TEST_F(PlanPagesTest, TheNameCounterRunsOnAndGrowsPastThreeDigits) {
    struct Case {
        uint32_t before;
        const char16_t* name;
    };
    const Case cases[] = {
        {0, u"240530-001"},   {8, u"240530-009"},     {123, u"240530-124"},
        {998, u"240530-999"}, {999, u"240530-1000"}, {12344, u"240530-12345"},
    };
    for (const Case& c : cases) {
        theShipmentNameCounter = c.before;
        EXPECT_EQ(newShipmentName(), c.name) << c.before;
        EXPECT_EQ(theShipmentNameCounter, c.before + 1);
    }
    theToday = ymdDayOf(2031, 1, 2);
    theShipmentNameCounter = 41;
    EXPECT_EQ(newShipmentName(), u"310102-042");
}

// With every name from 1 to 100000 present as a file, the call throws a runtime_error whose
// message holds the folder path. The counter is left at 100000, so the next call starts at 100001,
// which is free.
TEST_F(PlanPagesTest, AHundredThousandTakenNamesThrowNamingTheOutputFolderInsteadOfOverwriting) {
    for (int n = 1; n <= 100000; ++n) {
        std::string digits = std::to_string(n);
        if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        touch("240530-" + digits + ".mrwd.xlsx");
    }
    try {
        newShipmentName();
        FAIL() << "a name was given although every checked name is taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(messageOf(e).find(folder_.path().string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(theShipmentNameCounter, 100000u);
    // The counter stays past the taken names: the next call finds a free one.
    EXPECT_EQ(newShipmentName(), u"240530-100001");
}

// One page per kind gives 8, three more give 11; asking again for an existing id adds nothing.
TEST_F(PlanPagesTest, CountCoversThePagesOfAllEightKinds) {
    for (int32_t kind = 0; kind < 8; ++kind) shipmentOfPage(makePageId(kMay30, 0, kind));
    shipmentOfPage(makePageId(kMay30, 1, 2));
    shipmentOfPage(makePageId(kJune1, 0, 2));
    shipmentOfPage(makePageId(kJune1, 3, 7));
    EXPECT_EQ(theShipmentPlan.count(), 11u);
    EXPECT_EQ(pagesOfKind(2).size(), 2u);
    EXPECT_EQ(pagesOfDay(2, kMay30).size(), 2u);
    shipmentOfPage(makePageId(kMay30, 0, 2));  // there already
    EXPECT_EQ(theShipmentPlan.count(), 11u);
}

// Kinds 8 to 15 throw the checked array subscript error from every call that indexes by kind,
// while currentPageExists and switchPlanPage just return false; no page is created in any case.
TEST_F(PlanPagesTest, PageKindsEightToFifteenAreRefusedAndNeverRegistered) {
    for (const int32_t kind : {8, 9, 15}) {
        const PageId id = makePageId(kMay30, 0, kind);
        auto expectRefused = [&](auto&& call, const char* what) {
            try {
                call();
                ADD_FAILURE() << what << " took kind " << kind;
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "invalid array<T, N> subscript") << what;
            }
        };
        expectRefused([&] { shipmentOfPage(id); }, "shipmentOfPage");
        expectRefused([&] { pagesOfKind(kind); }, "pagesOfKind");
        expectRefused([&] { pagesOfDay(kind, kMay30); }, "pagesOfDay");
        expectRefused([&] { closePlanPage(id); }, "closePlanPage");
        theCurrentPageId = id;
        EXPECT_FALSE(currentPageExists()) << kind;
        expectRefused([&] { currentShipment(); }, "currentShipment");
        theCurrentPageId = 0;
        EXPECT_FALSE(switchPlanPage(id)) << kind;
        EXPECT_EQ(theCurrentPageId, 0u);
    }
    EXPECT_EQ(theShipmentPlan.count(), 0u);
}

TEST_F(PlanPagesTest, ThePageSwitchTakesOnlyARegisteredPage) {
    const PageId there = makePageId(kJune1, 2, 3);
    shipmentOfPage(there);
    struct Case {
        PageId id;
        bool taken;
    };
    // Only the registered id matches: the right day alone, or the right number under another kind,
    // is refused.
    const Case cases[] = {
        {makePageId(kMay30, 2, 3), false},  // no such day
        {makePageId(kJune1, 1, 3), false},  // the day, not the page
        {makePageId(kJune1, 2, 2), false},  // the number in another kind
        {there, true},
    };
    for (const Case& c : cases) {
        theCurrentPageId = 0;
        EXPECT_EQ(switchPlanPage(c.id), c.taken) << c.id;
        // A refused switch leaves the current page at 0.
        EXPECT_EQ(theCurrentPageId, c.taken ? c.id : 0u) << c.id;
    }
    EXPECT_EQ(theShipmentPlan.count(), 1u) << "the switch creates nothing";
}

// The table shows that closing removes the page's movement in every case; kinds 0 and 1 keep the
// shipment and its read mark, kinds 2 and above erase both. With the inventory constraint on, WMS
// is cooked for kinds 0 to 2 and OWR only for kind 2; with it off, nothing is cooked.
TEST_F(PlanPagesTest, ClosingAPageRemovesItsShipmentAndMovementAndCooksTheStockViewsByKind) {
    struct Case {
        int32_t kind;
        bool constraint;
        bool shipmentErased;
        bool wmsCooked;
        bool owrCooked;
    };
    const Case cases[] = {
        {0, true, false, true, false}, {1, true, false, true, false}, {2, true, true, true, true},
        {3, true, true, false, false}, {4, true, true, false, false}, {7, true, true, false, false},
        {2, false, true, false, false},
    };
    for (const Case& c : cases) {
        theShipmentPlan.clear();
        theInventoryLedger = InventoryLedger();
        theAccountProfile.qInventoryConstraint = c.constraint;
        const PageId id = makePageId(kJune1, 0, c.kind);
        const PageId other = makePageId(kJune1, 1, c.kind);
        shipmentOfPage(id);
        shipmentOfPage(other);
        theShipmentPlan.readMarks[id] = 1;
        // Gives the closed page a named movement so its removal can be checked.
        theInventoryLedger.at(id).name = u"closing";
        DebugLogCapture log;
        closePlanPage(id);
        const std::vector<std::string> lines = log.messages();
        // Cooking is seen only through the debug lines WMS::cook and OWR::cookXgr.
        auto logged = [&](const char* text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
        const std::string tag = "kind " + std::to_string(c.kind) + (c.constraint ? " on" : " off");
        EXPECT_EQ(pagesOfDay(c.kind, kJune1).count(id) == 0, c.shipmentErased) << tag;
        EXPECT_EQ(pagesOfDay(c.kind, kJune1).count(other), 1u) << tag;
        EXPECT_EQ(theInventoryLedger.movements[static_cast<size_t>(c.kind)][kJune1].count(id), 0u) << tag;
        EXPECT_EQ(theShipmentPlan.readMarks.count(id) == 0, c.shipmentErased) << tag;
        EXPECT_EQ(logged("WMS::cook"), c.wmsCooked) << tag;
        EXPECT_EQ(logged("OWR::cookXgr"), c.owrCooked) << tag;
    }
}

TEST_F(PlanPagesTest, TheBootMarksOnlyTheUnitQtyPagesAsRead) {
    registerShipmentPlanHooks();
    const PageId unitQty = makePageId(kJune1, 0, 4);
    const PageId unitQty2 = makePageId(kJune1 + 1, 5, 4);
    const PageId day = makePageId(kJune1, 0, 2);
    shipmentOfPage(unitQty);
    shipmentOfPage(unitQty2);
    shipmentOfPage(day);
    // Kind 4 pages on any day are marked 1, while the kind 2 page gets no mark at all.
    Boot::flagPlanShipmentLoads();
    EXPECT_EQ(theShipmentPlan.readMarks[unitQty], 1);
    EXPECT_EQ(theShipmentPlan.readMarks[unitQty2], 1);
    EXPECT_EQ(theShipmentPlan.readMarks.count(day), 0u);
}

// The block-model world with its receivers and order sheet (load_world.h).
class PlanPagesWorldTest : public LoadWorldTest {
protected:
    PlanPagesWorldTest() : page_(theCurrentPageId) {
        theShipmentPlan.clear();
        theCurrentPageId = 0;
        registerShipmentPlanHooks();
    }

    ShipmentPagesGuard pages_;
    ScopedRestore<PageId> page_;
};

// Outside order-cut mode a new unit stays unbound, keeps its row in rememberedRow and leaves the
// row balance at 100.
TEST_F(PlanPagesWorldTest, ANewUnitIsBoundToItsRowInTheOrderSheetOfTheCurrentLoad) {
    // Outside order-cut mode the unit only remembers its row.
    const Ua loose(1, 0, 1);
    EXPECT_TRUE(loose.qUnbound());
    EXPECT_EQ(loose.rememberedRow, 1);
    EXPECT_EQ(sheet.bal[1], 100);

    // Once the current load is in order-cut mode, the unit binds to row 1, its remembered row
    // becomes -1 and its ncp pieces come off that row only.
    enterOrderCut(currentCtrLoad());
    const Ua bound(1, 0, 1);
    EXPECT_FALSE(bound.qUnbound());
    EXPECT_EQ(bound.jo(), 1);
    EXPECT_EQ(bound.rememberedRow, -1);
    EXPECT_EQ(sheet.bal[1], 100 - bound.ncp()) << "the unit's pieces are taken off its row";
    EXPECT_EQ(sheet.bal[0], 100);

    // Another current page without an order cut binds nothing.
    theCurrentPageId = makePageId(kJune1, 0, 4);
    const Ua elsewhere(1, 0, 2);
    EXPECT_TRUE(elsewhere.qUnbound());
    EXPECT_EQ(sheet.bal[2], 100);
}

TEST_F(PlanPagesWorldTest, TheK7ModeChangeDerivesThePlanContainersAgain) {
    ScopedRestore<Settings> settings(theSettings);
    // Built before the mode changes, so it holds the capacities the re-derived container must
    // match.
    const Ctr fresh(0, 26000000, int64_t{0});
    Shipment& planned = shipmentOfPage(makePageId(kJune1, 0, 2));
    planned.load.ctr = fresh;
    planned.load.ctr.volume = 1;  // stale capacities
    planned.load.ctr.k7Seed = 0xDEADBEE0u;
    Shipment& stale = shipmentOfPage(makePageId(kJune1, 1, 2));
    // An index past the end of the spec master gives a container with no specification.
    stale.load.ctr.jCtrSpec = static_cast<int32_t>(theCtrSpecMaster.specs.size()) + 3;  // no longer in the master
    stale.load.ctr.volume = 5;

    // The first call records the current kSteps; flipping it between 2 and 3 and calling again
    // re-derives every plan container from its specification, giving a fresh volume and the seed a
    // Ctr built after the change carries.
    k7ModeLatch();
    theSettings.dpp.kSteps.value = theSettings.dpp.kSteps.value == 3 ? 2 : 3;
    k7ModeLatch();
    EXPECT_EQ(planned.load.ctr.volume, fresh.volume);
    EXPECT_NE(planned.load.ctr.k7Seed, 0xDEADBEE0u);
    const Ctr after(0, 26000000, int64_t{0});
    EXPECT_EQ(planned.load.ctr.k7Seed, after.k7Seed) << "the handle of the new mode's table";
    EXPECT_EQ(stale.load.ctr.volume, 5) << "a container of no specification is left alone";

    planned.load.ctr.volume = 1;
    // Without a mode change the latch re-derives nothing, so the stale volume stays.
    k7ModeLatch();  // unchanged mode: nothing is derived
    EXPECT_EQ(planned.load.ctr.volume, 1);
    // Flips back and latches so the latch has recorded the mode held by the settings restored at
    // the end.
    theSettings.dpp.kSteps.value = theSettings.dpp.kSteps.value == 3 ? 2 : 3;
    k7ModeLatch();
}

}  // namespace

// The replay manifest asks for the current page's shipment without making a
// page for it.
TEST_F(PlanPagesWorldTest, TheReplayShipmentIdIsTheCurrentPagesShipmentAndMakesNoPage) {
    // The hook is installed by registerShipmentPlanHooks in the fixture. Unlike currentShipment,
    // it returns an empty id for an unregistered current page and creates none; once the page
    // exists it returns that shipment's shipmentName.
    ASSERT_TRUE(gReplayCurrentShipmentId);
    const PageId page = makePageId(kJune1, 0, 4);
    theCurrentPageId = page;
    EXPECT_EQ(gReplayCurrentShipmentId(), u"");
    EXPECT_FALSE(currentPageExists());
    EXPECT_EQ(pagesOfKind(4).count(kJune1), 0u);
    shipmentOfPage(page).shipmentName = u"SH-0042";
    EXPECT_EQ(gReplayCurrentShipmentId(), u"SH-0042");
}
