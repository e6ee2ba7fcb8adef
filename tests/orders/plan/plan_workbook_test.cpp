/*
 * Exercises the layer that turns computed shipments into plan pages and the shipment-plan
 * workbook: publishing shipments onto new day pages, running an order load on the current page,
 * saving day shipments, writing the workbook from a template and reading it back, failed saves and
 * unusable templates, reopening ledger pages from today, and the unit-load plan refresh.
 * PlanWorkbookTest boots the quav account with today pinned to kMay30 and puts every touched
 * global back through ScopedRestore members and a ShipmentPagesGuard. PlanWorkbookArticlesTest
 * skips the boot and builds its articles from the order-sheet fixture in a scratch working folder.
 * All tests share theShipmentPlan, theCurrentPageId and theAccountProfile, so each starts by
 * clearing or overriding them.
 */
#include "orders/plan/plan_workbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "masterdata/boot.h"
#include "masterdata/plan_refresh.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "orders/order_sheet_fixture.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "selftest/shipment_pages_guard.h"
#include "shipfiles/otd_texts.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/boot_scope.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"
#include "support/source_dir.h"

namespace {

// 2024-05-30 (a Thursday) is day 19873; 1 June is 19875, 3 June 19877.
constexpr int32_t kMay30 = 19873;
constexpr int32_t kJune3 = 19877;
// One day after kJune3, so a page on it is a day-shipment page of a second, different day.
constexpr int32_t kJune4 = 19878;

// Wide text is turned into UTF-8 so that paths and texts can be compared as std::string and passed
// to std::filesystem.
std::string u8(const WStr& text) { return wstrToUtf8(text); }

// The quav account booted from the shipped data, today pinned to 30 May
// 2024, and every plan global put back afterwards. The output folder is
// the test's own (or the interop check's folder).
class PlanWorkbookTest : public BootScopeTest {
protected:
    // The data root is set before initSolver so the boot reads the shipped data. The rest clears
    // the shipment plan, page, ledger and name counter so that page ids and shipment names start
    // from the same point in every test.
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(7));
        theSettings.zxtEmf.qEmf3d.value = false;
        theSettings.dpp.qLkNSecondAttempt.value = false;
        theSettings.dpp.kSteps.value = 2;
        // Cleared here and again in TearDown so an override set by one test never reaches the
        // next.
        setK7Override(0, 0);
        theToday = kMay30;
        theShipmentPlan.clear();
        theCurrentPageId = 0;
        theInventoryLedger = InventoryLedger();
        theShipmentNameCounter = 0;
        useOutputFolder(std::filesystem::current_path() / "out");
    }
    void TearDown() override { setK7Override(0, 0); }

    // The folder is created before outputDir points at it. The trailing slash lets tests append a
    // file name directly to outputDir.
    void useOutputFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        theAccountProfile.outputDir = utf8ToWStr(folder.string() + "/");
    }

    // The sample order computed into one shipment.
    static Shipment computedSample() {
        Shipment s;
        s.compute(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"));
        return s;
    }

    // Three copies of the sample shipment on day-shipment pages: "P1" and
    // "P2" on its own shipping day, an unnamed one on the day after; plan
    // indexes 0, 1, 2.
    void publishThree(const Shipment& sample) {
        // The empty name makes the third shipment take its page's heading, the day text plus "A",
        // which the workbook test checks in column 5.
        const char16_t* names[] = {u"P1", u"P2", u""};
        const int32_t days[] = {sample.dayShipment, sample.dayShipment, sample.dayShipment + 1};
        for (int i = 0; i < 3; ++i) {
            Shipment copy = sample;
            copy.setName(names[i]);
            copy.dayShipment = days[i];
            copy.planIndex = i;
            // The 2 is the page kind that the other tests pass as makePageId's last argument for
            // day-shipment pages.
            publishToNewPage(std::move(copy), 2);
        }
    }

    // These restore their globals when the fixture is destroyed. pages_, declared last, is
    // destroyed first.
    ScopedRestore<std::optional<int32_t>> today_{theToday};
    ScopedRestore<InventoryLedger> ledger_{theInventoryLedger};
    ScopedRestore<WMS> wms_{theWMS};
    ScopedRestore<OWR> owr_{theOWR};
    ScopedRestore<OrderSheet> planSheet_{thePlanOrderSheet};
    ScopedRestore<PageId> page_{theCurrentPageId};
    ScopedRestore<uint32_t> counter_{theShipmentNameCounter};
    ShipmentPagesGuard pages_;
};

TEST_F(PlanWorkbookTest, PublishingMovesTheShipmentOntoANewDayPageAndSavesIt) {
    Shipment sample = computedSample();
    ASSERT_TRUE(sample.qHasCtrLoad);
    const size_t blocks = sample.load.baMap.size();
    sample.setName(u"published");
    sample.dayShipment = kJune3;
    const int32_t tabBefore = theTabIdCounter;
    // Each call gets a temporary copy. Two publishes on the same day get ids that differ only in
    // the low half, 0x2000 and then 0x2001, with the day shifted into the upper 16 bits.
    const PageId first = publishToNewPage(Shipment(sample), 2);
    const PageId second = publishToNewPage(Shipment(sample), 2);
    EXPECT_EQ(first, (static_cast<uint32_t>(kJune3) << 16) | 0x2000u);
    EXPECT_EQ(second, (static_cast<uint32_t>(kJune3) << 16) | 0x2001u);
    Shipment& page = shipmentOfPage(first);
    EXPECT_EQ(page.pageId, first);
    EXPECT_EQ(page.dayShipment, kJune3);
    EXPECT_EQ(page.name(), u"published");
    EXPECT_EQ(page.load.baMap.size(), blocks);
    // pageFlags[0][0] marks a day-shipment page. pageFlags[0][1] is the saved mark checked in
    // later tests.
    EXPECT_EQ(page.pageFlags[0][0], 1) << "a day-shipment page";
    EXPECT_TRUE(page.qHasCtrLoad);
    EXPECT_GT(page.tabId, tabBefore);
    // Publishing also saves the page as "<name>.mrwd.xlsx" in the output folder.
    EXPECT_TRUE(std::filesystem::exists(u8(theAccountProfile.outputDir) + "published.mrwd.xlsx"));
    EXPECT_EQ(theShipmentPlan.count(), 2u);
    // The shipment was passed as a copy, so moving it into the page leaves this one whole.
    EXPECT_EQ(sample.load.baMap.size(), blocks) << "the caller's copy stays as it was";
}

TEST_F(PlanWorkbookTest, TheOrderLoadRunsOnTheCurrentPagesShipment) {
    const PageId page = newPlanPage();
    const WStr name = currentShipment().name();
    // The new page's shipment is named from today, 30 May 2024, with the name counter cleared in
    // SetUp.
    EXPECT_EQ(name, u"240530-001");
    runOrderLoadOnCurrentPage(ExlRef(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"), 0));
    EXPECT_EQ(theCurrentPageId, page);
    const Shipment& s = shipmentOfPage(page);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_FALSE(s.load.baMap.empty());
    EXPECT_TRUE(s.load.qOrderCut());
    EXPECT_EQ(theShipmentPlan.count(), 1u) << "no other page is touched";
}

TEST_F(PlanWorkbookTest, TheDaySaveSavesDayShipmentsWithBlocksAndMarksEveryOne) {
    Shipment sample = computedSample();
    ASSERT_FALSE(sample.load.baMap.empty());
    // full and empty are kind-2 pages on two different days. out is a kind-1 page on the same day
    // as full, so it is not a day-shipment page even though it has blocks.
    const PageId full = makePageId(kJune3, 0, 2);
    const PageId empty = makePageId(kJune4, 0, 2);
    const PageId out = makePageId(kJune3, 0, 1);
    shipmentOfPage(full) = sample;
    shipmentOfPage(full).setName(u"full");
    shipmentOfPage(empty).setName(u"empty");
    shipmentOfPage(out) = sample;
    shipmentOfPage(out).setName(u"out");
    saveDayShipments();
    const std::string dir = u8(theAccountProfile.outputDir);
    EXPECT_TRUE(std::filesystem::exists(dir + "full.mrwd.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(dir + "empty.mrwd.xlsx")) << "a page without blocks is not saved";
    EXPECT_FALSE(std::filesystem::exists(dir + "out.mrwd.xlsx")) << "only day-shipment pages";
    EXPECT_EQ(shipmentOfPage(full).pageFlags[0][1], 1);
    EXPECT_EQ(shipmentOfPage(empty).pageFlags[0][1], 1);
    EXPECT_EQ(shipmentOfPage(out).pageFlags[0][1], 0);
    EXPECT_EQ(theCurrentPageId, empty) << "the last day-shipment page stays current";
}

// Three containers over two days; the workbook read back through our own
// reader here and with openpyxl in plan_workbook_check.py (which sets
// VUZI_PLAN_WORKBOOK_CHECK_DIR to its folder).
TEST_F(PlanWorkbookTest, WritesOneColumnPerContainerWithTotalsAndAverages) {
    // When the Python check sets this variable, the workbook goes to its folder so openpyxl can
    // read the same file.
    if (const char* dir = std::getenv("VUZI_PLAN_WORKBOOK_CHECK_DIR")) useOutputFolder(dir);
    const Shipment sample = computedSample();
    ASSERT_TRUE(sample.qHasCtrLoad);
    publishThree(sample);
    // The compute time is given in milliseconds. 125000 shows as "125sec" in the file name and as
    // "2:5" (2 minutes 5 seconds) on the time line.
    const WStr path = writeShipmentPlanTemplate(125000);

    // Equal loads: the average volume and weight fill rate are the one
    // load's; the on-time score depends on the shipping day (two on the
    // sample's day, one on the day after).
    const CtrLoad& load = sample.load;
    const WStr avgVolume = m3Text(loadedVolume(load, 1), 1);
    Shipment nextDay = sample;
    ++nextDay.dayShipment;
    const double otd3 = otdOnShipDay(sample), otd4 = otdOnShipDay(nextDay);
    ASSERT_GT(otd3, 0.0) << "the sample ships on a day its orders score on";
    // Worked example: two shipments on the sample's day and one on the day after give (otd3 + otd3
    // + otd4) / 3.
    const WStr avgOtd = pctText(static_cast<float>((otd3 + otd3 + otd4) / 3), 2, 0);
    EXPECT_EQ(path, theAccountProfile.outputDir + u"发货计划 柜数-3 平均净体积-" + avgVolume + u" 平均OTD-" + avgOtd +
                        u" 计算时长-125sec.xlsx");
    ASSERT_TRUE(std::filesystem::exists(u8(path)));

    const Exl exl(ExlRef(path, 0));
    ASSERT_TRUE(exl.isOpen());
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    // Row 0 holds the title, row 1 the headers, and rows 2 to n + 1 the articles, so row R is the
    // first row after them; it holds the receiver list.
    const int32_t R = n + 2;
    EXPECT_EQ(exl.getText(0, 1), u"5-30（周四） 排柜");
    EXPECT_EQ(exl.getText(1, 1), u"货号");
    EXPECT_EQ(exl.getText(1, 2), u"中文简称");
    EXPECT_EQ(exl.getText(1, 3), u"P1");
    EXPECT_EQ(exl.getText(1, 4), u"P2");
    // Columns 3 to 5 are the three shipments in plan order. Column 6 is left out, and column 7
    // holds the totals.
    EXPECT_EQ(exl.getText(1, 5), dayTextYYMMDD(sample.dayShipment + 1) + u"A") << "an unnamed shipment is headed by its page";
    EXPECT_EQ(exl.getText(1, 7), u"件数（发货合计）");
    int32_t allPieces = 0;
    const JnMap pieces = ncpByJa(load);
    for (int32_t a = 0; a < n; ++a) {
        EXPECT_EQ(exl.getText(a + 2, 1), utf8ToWStr(std::to_string(a)));
        EXPECT_EQ(exl.getText(a + 2, 2), theArtMaster.arts[static_cast<size_t>(a)].shortName);
        const auto it = pieces.find(static_cast<uint32_t>(a));
        const int32_t p = it == pieces.end() ? 0 : it->second;
        allPieces += p;
        for (int32_t c = 3; c <= 5; ++c) {
            if (p == 0) EXPECT_TRUE(exl.isEmpty(a + 2, c)) << a << "," << c;
            else EXPECT_EQ(exl.getInt(a + 2, c), -p) << a << "," << c;
        }
        if (p == 0) EXPECT_TRUE(exl.isEmpty(a + 2, 7)) << a;
        else EXPECT_EQ(exl.getInt(a + 2, 7), 3 * p) << a;
    }
    ASSERT_GT(allPieces, 0);
    const char16_t* labels[] = {u"总件数", u"净体积",    u"收货方港口限重", u"货重",        u"重量装载率",
                                u"OTD",    u"内销/外销", u"DateOrig 范围",  u"箱数合计"};
    // The nine summary labels start at the row after the receiver row.
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(exl.getText(R + 1 + i, 1), labels[i]);
    const int32_t first = sample.firstRcvIndex();
    ASSERT_GE(first, 0);
    // Domestic or export is decided by the country of the shipment's first receiver.
    const WStr domestic = theRcvMaster.countries[static_cast<size_t>(first)] == u"CN" ? u"内销" : u"外销";
    for (int32_t c = 3; c <= 5; ++c) {
        EXPECT_EQ(exl.getText(R, c), sample.rcvListText());
        EXPECT_EQ(exl.getInt(R + 1, c), allPieces);
        EXPECT_EQ(exl.getText(R + 6, c), pctText(static_cast<float>(c == 5 ? otd4 : otd3), 2, 0));
        EXPECT_EQ(exl.getText(R + 7, c), domestic);
        EXPECT_EQ(exl.getText(R + 8, c), orderDateRangeText(sample));
        EXPECT_EQ(exl.getInt(R + 9, c), c - 2) << "the running number";
        // Both the running number and the plan index plus one equal c - 2, because publishThree
        // gives column c the plan index c - 3.
        EXPECT_EQ(exl.getInt(R + 14, c), c - 2) << "the plan index plus one";
    }
    EXPECT_EQ(exl.getInt(R + 1, 7), 3 * allPieces);
    EXPECT_EQ(exl.getText(R + 1, 8), u"<-件数总计");
    EXPECT_EQ(exl.getText(R + 2, 7), avgVolume + u" m3");
    EXPECT_EQ(exl.getText(R + 2, 8), u"<-平均净体积");
    EXPECT_EQ(exl.getText(R + 5, 7), pctText(load.weightFillRate(1), 1, 0));
    EXPECT_EQ(exl.getText(R + 5, 8), u"<-平均重量装载率");
    EXPECT_EQ(exl.getText(R + 6, 7), avgOtd);
    EXPECT_EQ(exl.getText(R + 6, 8), u"<-平均OTD");
    EXPECT_EQ(exl.getText(R + 11, 1), u"排柜日期：5-30（周四）");
    EXPECT_EQ(exl.getText(R + 12, 1), u"计算时长：2:5");
}

TEST_F(PlanWorkbookTest, WithNoShipmentTheWorkbookKeepsItsArticlesAndZeroAverages) {
    // A separate "empty" subfolder keeps this workbook apart from the three-container one for the
    // Python check.
    if (const char* dir = std::getenv("VUZI_PLAN_WORKBOOK_CHECK_DIR"))
        useOutputFolder(std::filesystem::path(dir) / "empty");
    // With no shipment, the container count in the name is blank and both averages are zero. There
    // are no shipment columns, so the totals header moves left to column 4 and column 3 stays
    // empty.
    const WStr path = writeShipmentPlanTemplate(0);
    EXPECT_EQ(path, theAccountProfile.outputDir + u"发货计划 柜数- 平均净体积-" + m3Text(0, 1) + u" 平均OTD-" +
                        pctText(0.0f, 2, 0) + u" 计算时长-0sec.xlsx");
    const Exl exl(ExlRef(path, 0));
    ASSERT_TRUE(exl.isOpen());
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    const int32_t R = n + 2;
    EXPECT_EQ(exl.getText(0, 1), u"5-30（周四） 排柜");
    EXPECT_EQ(exl.getText(2, 1), u"0");
    EXPECT_EQ(exl.getText(1, 4), u"件数（发货合计）") << "the totals header in column 4";
    EXPECT_TRUE(exl.isEmpty(1, 3));
    EXPECT_EQ(exl.getText(R + 2, 4), m3Text(0, 1) + u" m3");
    EXPECT_EQ(exl.getText(R + 2, 5), u"<-平均净体积");
    EXPECT_EQ(exl.getText(R + 6, 5), u"<-平均OTD");
    EXPECT_EQ(exl.getText(R + 11, 1), u"排柜日期：5-30（周四）");
    EXPECT_TRUE(exl.isEmpty(R + 12, 1)) << "no compute time, no time line";
}

TEST_F(PlanWorkbookTest, AFailedSaveThrowsNamingTheFileAndRegistersNothing) {
    // The output folder's name is taken by a plain file: nothing can be saved in it.
    writeText(std::filesystem::current_path() / "gone", "a file");
    theAccountProfile.outputDir = utf8ToWStr((std::filesystem::current_path() / "gone").string() + "/");
    // chineseUi chooses the language of the error message: English first, then Chinese with the
    // same exception type.
    theAccountProfile.chineseUi = false;
    try {
        writeShipmentPlanTemplate(0);
        FAIL() << "the save into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Failed to save shipment plan:\nFile: ", 0), 0u) << text;
        // The message carries the full target path, folder included.
        EXPECT_NE(text.find("gone/发货计划 柜数-"), std::string::npos) << text;
    }
    theAccountProfile.chineseUi = true;
    try {
        writeShipmentPlanTemplate(0);
        FAIL() << "the save into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("保存发货计划失败：\n文件：", 0), 0u) << e.what();
    }
}

TEST_F(PlanWorkbookTest, TheDayPlanWritesTheReviewAndTheWorkbookAndSavesDayShipmentsForSomeAccounts) {
    const Shipment sample = computedSample();
    publishThree(sample);
    const std::string dir = u8(theAccountProfile.outputDir);
    const std::string third = u8(dayTextYYMMDD(sample.dayShipment + 1)) + "A";
    // The files written by publishing are removed so the existence checks below see only what
    // writeDayShipmentPlan saves.
    for (const std::string& name : {std::string("P1"), std::string("P2"), third})
        std::filesystem::remove(dir + name + ".mrwd.xlsx");
    theAccountProfile.isQuav = true;
    // For a quav account the workbook is written, but day shipments are neither saved nor marked
    // saved.
    const WStr path = writeDayShipmentPlan(1000);
    EXPECT_TRUE(std::filesystem::exists(u8(path)));
    EXPECT_FALSE(std::filesystem::exists(dir + "P1.mrwd.xlsx")) << "quav keeps its day shipments unsaved";
    EXPECT_EQ(shipmentOfPage(makePageId(sample.dayShipment, 0, 2)).pageFlags[0][1], 0);

    // With isForp also set, all three day shipments are saved, including the next-day page.
    theAccountProfile.isForp = true;
    writeDayShipmentPlan(1000);
    for (const std::string& name : {std::string("P1"), std::string("P2"), third})
        EXPECT_TRUE(std::filesystem::exists(dir + name + ".mrwd.xlsx")) << name;
    EXPECT_EQ(shipmentOfPage(makePageId(sample.dayShipment + 1, 0, 2)).pageFlags[0][1], 1);
}

TEST_F(PlanWorkbookTest, ReopeningReadsTheLedgerPagesFromTodayOnOnce) {
    // Four ledger pages: one before today, one of kind 2 today, one of kind 4 on 3 June, and one
    // already marked as read.
    const PageId past = makePageId(kMay30 - 1, 0, 2);
    const PageId today2 = makePageId(kMay30, 0, 2);
    const PageId later4 = makePageId(kJune3, 1, 4);
    const PageId marked = makePageId(kJune3, 2, 2);
    // at() only creates each ledger entry.
    for (PageId id : {past, today2, later4, marked}) theInventoryLedger.at(id);
    theShipmentPlan.readMarks[marked] = 1;
    shipmentOfPage(marked).setName(u"kept");
    DebugLogCapture log;
    openPlanShipmentsFromToday();
    EXPECT_EQ(pagesOfDay(2, kMay30 - 1).count(past), 0u) << "a page before today is left alone";
    EXPECT_EQ(theShipmentPlan.readMarks.count(past), 0u);
    for (PageId id : {today2, later4}) EXPECT_EQ(theShipmentPlan.readMarks[id], 1) << id;
    EXPECT_EQ(shipmentOfPage(marked).name(), u"kept") << "a page read before is not read again";
    // The count of three is today2, later4 and marked; the past page is never opened.
    EXPECT_EQ(theShipmentPlan.count(), 3u);
    // The day shipment of today was read from its own plan-page file, named
    // after its page (none exists here, so the reader logs the path).
    const std::string dir = u8(theAccountProfile.outputDir);
    bool readToday = false, readPast = false;
    for (const std::string& line : log.messages()) {
        // Today's day shipment is read from a file named after its page, 240530A. None exists, so
        // only the logged path shows the read.
        readToday = readToday || line.find(dir + "240530A") != std::string::npos;
        readPast = readPast || line.find(dir + "240529A") != std::string::npos;
    }
    EXPECT_TRUE(readToday);
    EXPECT_FALSE(readPast);
}

TEST_F(PlanWorkbookTest, ThePlanRefreshOfAUnitLoadAccountAllocatesTodayAndReopensItsPages) {
    const PageId later = makePageId(kJune3, 0, 2);
    theInventoryLedger.at(later);
    // 5 is a sentinel: the refresh overwrites it with today, while a non-unit-load account leaves
    // it as it is.
    theOWR.day = 5;
    Boot::refreshUnitLoadPlan();
    EXPECT_EQ(theOWR.day, kMay30);
    EXPECT_EQ(theShipmentPlan.readMarks[later], 1);

    theShipmentPlan.clear();
    theOWR.day = 5;
    theAccountProfile.isUnitLoad = false;
    Boot::refreshUnitLoadPlan();
    EXPECT_EQ(theOWR.day, 5) << "nothing outside the unit-load family";
    EXPECT_EQ(theShipmentPlan.count(), 0u);
}

}  // namespace

namespace {

// The built-in quav template in a scratch working folder, no account booted:
// articles come from the order-sheet fixture, one after another.
class PlanWorkbookArticlesTest : public testing::Test {
protected:
    // The body runs after profile_ and today_ have saved the originals, so these assignments are
    // undone when the test ends.
    PlanWorkbookArticlesTest() : cwd_(folder_.path()) {
        theToday = kMay30;
        theShipmentPlan.clear();
        theAccountProfile.shipmentPlanTemplatePath = u"data/quav/DispatchPlan.xlsx";
        theAccountProfile.outputDir = utf8ToWStr(folder_.path().string() + "/");
        theAccountProfile.isUnitLoad = true;
    }

    TestFolder folder_;
    WorkingFolderScope cwd_;
    MastersScope masters_;
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    ScopedRestore<std::optional<int32_t>> today_{theToday};
    ShipmentPagesGuard pages_;
};

TEST_F(PlanWorkbookArticlesTest, ArticleRowsAreInsertedOnlyBeyondTheTemplatesTwo) {
    // The template holds two article rows (2 and 3), "收货方" in row 4 and
    // its last label "箱数合计" in row 13; n articles past two push them down
    // by n - 2.
    struct Case {
        int32_t articles;
        int32_t receiverRow;
    };
    // Worked example: 3 articles push the receiver row from 4 to 5 and 5 articles push it to 7,
    // while 1 article leaves it at 4 rather than pulling it up.
    const Case cases[] = {{1, 4}, {2, 4}, {3, 5}, {5, 7}};
    int32_t made = 0;
    for (const Case& c : cases) {
        while (made < c.articles) orderfix::article(utf8ToWStr(std::to_string(10000001 + made++)), 1);
        const WStr path = writeShipmentPlanTemplate(0);
        const Exl exl(ExlRef(path, 0));
        ASSERT_TRUE(exl.isOpen()) << c.articles;
        EXPECT_EQ(exl.getText(c.receiverRow, 1), u"收货方") << c.articles;
        EXPECT_EQ(exl.getText(c.receiverRow + 9, 1), u"箱数合计") << c.articles;
        // The last article sits in row articles + 1 and is labelled with its index, articles - 1;
        // for 1 article that is row 2, "0".
        EXPECT_EQ(exl.getText(c.articles + 1, 1), utf8ToWStr(std::to_string(c.articles - 1))) << c.articles;
    }
}

TEST_F(PlanWorkbookArticlesTest, ATemplateThatCannotServeStopsTheWriterBeforeAnythingIsSaved) {
    orderfix::article(u"10000001", 1);
    // Both a missing file and a .xls path must throw.
    for (const char16_t* tpl : {u"missing/DispatchPlan.xlsx", u"data/quav/DispatchPlan.xls"}) {
        theAccountProfile.shipmentPlanTemplatePath = tpl;
        EXPECT_THROW(writeShipmentPlanTemplate(0), std::runtime_error) << u8(tpl);
    }
    // No file starting with "发货计划" may exist: the throw comes before any save.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("发货计划", 0), std::string::npos) << entry.path();
}

TEST(ShipmentPagesGuard, PutsThePagesAndTheCurrentPageBackAlsoAfterAThrow) {
    ScopedRestore<PageId> page(theCurrentPageId);
    ShipmentPagesGuard outer;
    theShipmentPlan.clear();
    shipmentOfPage(makePageId(kMay30, 0, 2)).setName(u"kept");
    theCurrentPageId = makePageId(kMay30, 0, 2);
    try {
        // The inner guard restores on stack unwinding, undoing the rename, the added kind-4 page
        // and the page switch.
        ShipmentPagesGuard inner;
        shipmentOfPage(makePageId(kMay30, 0, 2)).setName(u"changed");
        shipmentOfPage(makePageId(kMay30, 1, 4));
        theCurrentPageId = makePageId(kMay30, 1, 4);
        throw std::runtime_error("test body failed");
    } catch (const std::runtime_error&) {
    }
    // Only the page created before the inner guard is left.
    EXPECT_EQ(theShipmentPlan.count(), 1u);
    EXPECT_EQ(shipmentOfPage(makePageId(kMay30, 0, 2)).name(), u"kept");
    EXPECT_EQ(theCurrentPageId, makePageId(kMay30, 0, 2));
}

}  // namespace
