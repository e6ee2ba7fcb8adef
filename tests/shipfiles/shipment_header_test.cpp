// The header block of the load-plan sheet, the day-plan switches and the
// plan-page file of a shipment.
#include "shipfiles/shipment_header.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/route_points.h"
#include "orders/page_id.h"
#include "shipfiles/plan_files.h"
#include "shipment/shipment.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"

namespace {

// Each test works in a folder named by the process id. profile_ puts theAccountProfile back after
// each test, undoing the Chinese UI flag and the output folder set in SetUp.
class ShipmentHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vuzi_header_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);  // a leftover of an ended process with our id
        std::filesystem::create_directories(dir_);
        theAccountProfile.chineseUi = true;
        // The trailing slash matters: basePath joins outputDir directly with the page's stem, as
        // ThePlanPageFileIsTheBasePathAsItStands checks.
        theAccountProfile.outputDir = utf8ToWStr(dir_.string() + "/");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A new workbook whose first sheet is "装箱图".
    WStr newBook(const char* name) {
        const WStr path = utf8ToWStr((dir_ / name).string());
        EXPECT_TRUE(Exl::createNew(path, u"装箱图"));
        return path;
    }
    // The nine labels of a template, the first with a full-width colon.
    static void writeLabels(Exl& book, bool withSeal) {
        // The title contains "箱号" inside a longer text, and write leaves its right-hand cell
        // empty.
        book.setText(0, 0, u"集装箱号与装箱计划");  // a title holding "箱号"
        book.setText(2, 0, u"发票号：");
        book.setText(2, 3, u"客户单号");
        book.setText(3, 0, u"船公司");
        book.setText(3, 3, u"批次号");
        book.setText(4, 0, u"出单人");
        book.setText(4, 3, u"复核人");
        book.setText(5, 0, u"提单号");
        book.setText(5, 3, u"箱号");
        if (withSeal) book.setText(6, 0, u"铅封号");
    }
    static ShipmentHeaderTexts sample() {
        // Nine fields in label order, so index 3 is beside 批次号 and index 8 (the seal) beside 铅封号.
        return {u"INV-1", u"PO 77", u"COSCO", u"12345", u"王", u"李", u"BL9", u"CSQU3054383", u"SL-001"};
    }

    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    std::filesystem::path dir_;
};

TEST_F(ShipmentHeaderTest, WrittenBesideItsLabelsAndReadBack) {
    const WStr path = newBook("header.xlsx");
    Exl book(ExlRef(path, 0));
    writeLabels(book, true);
    ShipmentHeader::write(sample(), book);
    // Each value right of its label; the title cell's "箱号" is not a label.
    EXPECT_EQ(book.getText(2, 1), u"INV-1");
    EXPECT_EQ(book.getText(2, 4), u"PO 77");
    EXPECT_EQ(book.getText(5, 4), u"CSQU3054383");
    EXPECT_EQ(book.getText(0, 1), u"");
    EXPECT_EQ(book.getText(6, 1), u"SL-001");
    ASSERT_TRUE(book.save());

    Exl again(ExlRef(path, 0));
    ShipmentHeaderTexts read;
    // Filling with "stale" first proves that read overwrites every field, including the ones it
    // finds no value for.
    read.fill(u"stale");
    ShipmentHeader::read(read, again);
    EXPECT_EQ(read, sample());
}

TEST_F(ShipmentHeaderTest, AMissingLabelLeavesItsFieldOutAndTheOthersInPlace) {
    const WStr path = newBook("noseal.xlsx");
    Exl book(ExlRef(path, 0));
    writeLabels(book, false);
    ShipmentHeader::write(sample(), book);
    // The search covers 100x100 cells and returns a default ExlPos when the text is absent.
    EXPECT_EQ(book.findCell(u"SL-001", 100, 100), ExlPos()) << "the seal number has no cell";
    EXPECT_EQ(book.getText(3, 1), u"COSCO");

    ShipmentHeaderTexts read;
    read.fill(u"stale");
    ShipmentHeader::read(read, book);
    ShipmentHeaderTexts expected = sample();
    expected[8] = u"";
    EXPECT_EQ(read, expected);

    book.setInt(3, 4, 4711);
    ShipmentHeader::read(read, book);
    EXPECT_EQ(read[3], u"4711") << "a number reads as integer text";
}

TEST_F(ShipmentHeaderTest, DayFlagsReadTheRowFromColumnOne) {
    const WStr path = newBook("flags.xlsx");
    Exl book(ExlRef(path, 0));
    book.setText(3, 0, u"YES");  // column 0 is not a switch
    book.setText(3, 1, u"YES");
    book.setInt(3, 2, 0);
    book.setInt(3, 3, 1);
    book.setText(3, 4, u"NO");
    book.setInt(3, 6, 5);
    // The row is read from column 1 into sw[0..5]. "YES" and any nonzero number (1, or 5 in column
    // 6) set a switch; 0, "NO" and an empty cell clear it. flags keeps a reference to sw, so a
    // write through saved() lands in sw[1].
    std::array<uint8_t, 6> sw{1, 1, 1, 1, 1, 1};
    ShipmentDayFlags flags(sw);
    flags.read(book, 3);
    EXPECT_EQ(sw, (std::array<uint8_t, 6>{1, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(flags.qDayPlanned());
    EXPECT_FALSE(flags.qSwitch3());
    flags.saved() = 1;
    EXPECT_EQ(sw[1], 1);
}

TEST_F(ShipmentHeaderTest, PlanPageRouteModeOutsideItsRangeIsZero) {
    DebugLogCapture log;
    struct Case {
        int32_t stored;
        uint8_t mode;
        bool logged;
    };
    // Stored modes 0, 1 and 3 are kept. 7 and -1 become 0, and each one logs a line containing
    // "mode N ".
    const Case cases[] = {{3, 3, false}, {0, 0, false}, {1, 1, false}, {7, 0, true}, {-1, 0, true}};
    for (const Case& c : cases) {
        RoutePoints rp;
        setPlanPageRouteMode(rp, c.stored);
        EXPECT_EQ(rp.mode, c.mode) << c.stored;
        const auto lines = log.messages();
        const bool named = !lines.empty() && lines.back().find("mode " + std::to_string(c.stored) + " ") !=
                                                 std::string::npos;
        EXPECT_EQ(named, c.logged) << c.stored;
    }
}

// A plan-page sheet: the fourth of its workbook.
TEST_F(ShipmentHeaderTest, PlanPageSheetFillsTheShipment) {
    const PageId page = makePageId(19787, 1, 2);  // 2024-03-05, page B
    const WStr made = newBook("plan-page.xlsx");
    {
        Exl book(ExlRef(made, 0));
        // The test opens 计划页 as sheet index 3, after 装箱图, data and artnos.
        book.selectSheet(u"data");
        book.selectSheet(u"artnos");
        book.selectSheet(u"计划页");
        // Layout: B2 "YES" sets the load flag, B3 the name, row 4 the switches from column B, B5
        // the route mode, B6 the page id, row 7 the day-page pairs up to the first empty cell, and
        // row 9 onward the header labels.
        book.setText(1, 1, u"YES");
        book.setText(2, 1, u"计划A");
        book.setText(3, 2, u"YES");  // switch 1
        book.setText(3, 4, u"YES");  // switch 3
        book.setInt(4, 1, 3);
        book.setInt(5, 1, static_cast<int32_t>(page));
        book.setText(6, 0, u"19790-2");
        book.setText(6, 1, u"19791-3");
        book.setText(6, 3, u"19792-4");  // after the end cell: not read
        book.setText(8, 0, u"发票号");
        book.setText(8, 1, u"INV-9");
        ASSERT_TRUE(book.save());
    }
    Exl sheet(ExlRef(made, 3));
    Shipment s;
    s.headerBlock[1] = u"old";
    readPlanPageSheet(s, sheet);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(s.name(), u"计划A");
    // Switch 0 follows the page's kind (2), set when the page is taken.
    EXPECT_EQ(s.pageFlags[0], (std::array<uint8_t, 6>{1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(s.routePoints.mode, 3);
    EXPECT_EQ(s.pageId, page);
    EXPECT_EQ(s.dayShipment, 19787);
    // C7 is empty, so "19792-4" in D7 lies past the end and is ignored.
    EXPECT_EQ(s.pagesByDay, (std::map<int32_t, int32_t>{{19790, 2}, {19791, 3}}));
    EXPECT_EQ(s.headerBlock[0], u"INV-9");
    EXPECT_EQ(s.headerBlock[1], u"") << "a label the sheet lacks reads as empty";
}

// The file is looked for at the base path itself: the output folder and the
// display name's stem, without an extension.
TEST_F(ShipmentHeaderTest, ThePlanPageFileIsTheBasePathAsItStands) {
    const PageId page = makePageId(19787, 1, 2);  // "240305B"
    // An empty workbook copied to a path with no extension, so only a lookup at the exact base
    // path finds it.
    std::filesystem::copy_file(std::filesystem::path(wstrToUtf8(newBook("x.xlsx"))), dir_ / "240305B");
    DebugLogCapture log;
    Shipment s;
    s.pageId = page;
    const WStr base = basePath(s);
    ASSERT_EQ(base, utf8ToWStr((dir_ / "240305B").string()));
    // The copied book holds no plan-page data, so the name stays empty. The log must still name
    // the path that was tried.
    readPlanPageFile(s);
    bool named = false;
    for (const std::string& line : log.messages()) named = named || line.find(wstrToUtf8(base)) != std::string::npos;
    EXPECT_TRUE(named) << "the facade names the path it was given";
    EXPECT_EQ(s.name(), u"");
}

TEST_F(ShipmentHeaderTest, AMissingPlanPageFileReadsAsEmpty) {
    DebugLogCapture log;
    Shipment s;
    s.shipmentName = u"nowhere";
    s.qHasCtrLoad = true;
    s.headerBlock[2] = u"old";
    s.pagesByDay = {{5, 5}};
    // A missing file resets every field: the load flag, the switches, the route mode, the page id,
    // the day pages and the header texts.
    readPlanPageFile(s);
    EXPECT_FALSE(s.qHasCtrLoad);
    EXPECT_EQ(s.name(), u"");
    EXPECT_EQ(s.pageFlags[0], (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.routePoints.mode, 0);
    EXPECT_EQ(s.pageId, 0u);
    EXPECT_TRUE(s.pagesByDay.empty());
    EXPECT_EQ(s.headerBlock, ShipmentHeaderTexts{});
    EXPECT_FALSE(log.messages().empty()) << "the facade says why the file did not open";
}

}  // namespace
