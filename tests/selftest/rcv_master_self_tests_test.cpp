// The receivers master self-tests run as the program runs them, and the
// milk-run row check they share with the masterdata tests.
#include "selftest/rcv_master_tests.h"

#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/milk_run_master.h"
#include "support/scoped_state.h"
#include "support/self_test_run.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Each of these runs one named self-test of its group as the program runs it and expects that test
// to pass.
TEST(RcvMasterSelfTests, TheReloadTestPasses) {
    expectSelfTestsPassInOrder(u"RcvMasterReload", "Masterdata", {"RcvMasterReloadKeepsCountryPerReceiver"});
}

TEST(RcvMasterSelfTests, TheQuavLeadTimeTestPasses) {
    expectSelfTestsPassInOrder(u"QuavChineseReceiver", "Shipment", {"QuavChineseReceiverShipsTwoWorkdaysAhead"});
}

// Calls the lead-time self-test directly from the benk account and checks what it leaves behind.
// The profile must be benk again, not quav, and theToday must again be the day of the system
// clock.
TEST(RcvMasterSelfTests, TheLeadTimeTestPutsTheProfileAndTodayBack) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    MastersScope::useAccount(u"benk");
    testQuavChineseReceiverShipsTwoWorkdaysAhead();
    EXPECT_FALSE(theAccountProfile.isQuav);
    EXPECT_TRUE(theAccountProfile.isBenk);
    EXPECT_EQ(theToday, dayOfTime(static_cast<int64_t>(std::time(nullptr)))) << "today is the real day again";
}

// The receiver workbook has a header row on Sheet1 and one row per receiver, with 26000 in the
// weight cap column of every row. RcvMaster loads that as 26000000, a factor of 1000.
TEST(RcvMasterSelfTests, TheReceiverWorkbookHoldsHeaderAndRows) {
    TestFolder folder;
    const WStr path = utf8ToWStr((folder / "r.xlsx").string());
    writeReceiverWorkbook(path, {{u"111-AA", u"CN"}, {u"222-BB", u"US"}});
    Exl book(ExlRef(path, 0));
    EXPECT_EQ(book.currentSheetName(), u"Sheet1");
    EXPECT_EQ(book.getTexts(0, 0).at(2), u"限重");
    EXPECT_EQ(book.getText(2, 0), u"222-BB");
    EXPECT_EQ(book.getText(2, 1), u"US");
    EXPECT_DOUBLE_EQ(book.getNumber(1, 2), 26000.0);
    RcvMaster m;
    m.load(ExlRef(path, 0));
    EXPECT_EQ(m.weightCaps, (std::vector<int32_t>{26000000, 26000000}));
    // Asking for a workbook below a path that is a plain file must throw runtime_error.
    writeText(folder / "file", "x");
    EXPECT_THROW(writeReceiverWorkbook(utf8ToWStr((folder / "file" / "r.xlsx").string()), {}), std::runtime_error)
        << "no workbook below a file";
}

// Each test starts from an empty receivers master, the vamo0 account and two routes of two and
// three receivers. The receivers master and the account profile are restored afterward.
class MilkRunRowsTest : public testing::Test {
protected:
    void SetUp() override {
        theRcvMaster = RcvMaster();
        MastersScope::useAccount(u"vamo0");
        master.routes = {{u"384-STO", u"312-DT"}, {u"101-DT", u"102-DT", u"103-DT"}};
    }
    // The message of the check's failure; empty when it passes.
    std::string failure(const std::vector<std::vector<WStr>>& rows) {
        try {
            expectMilkRunRows(master, rows, u"2-store");
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    MilkRunMaster master;

private:
    ScopedRestore<RcvMaster> saved_{theRcvMaster};
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(MilkRunRowsTest, RowsInTheRoutesOrderPass) {
    EXPECT_EQ(failure({{u"384-STO", u"312-DT"}, {u"101-DT", u"102-DT", u"103-DT"}}), "");
    EXPECT_EQ(failure({}), "");
}

// Messages count rows from 1. A second row whose receivers differ from the second route fails as
// row 2, and a row naming the first route in reverse fails the loading-order check.
TEST_F(MilkRunRowsTest, EachFailedCheckNamesItsRow) {
    struct Case {
        std::vector<std::vector<WStr>> rows;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{u"384-STO", u"312-DT"}, {u"384-STO", u"999-DT"}}, "QUAV 2-store row 2 should match"},
        {{{u"312-DT", u"384-STO"}}, "QUAV 2-store row 1 should preserve container-head-to-tail loading order"},
    };
    for (const Case& k : cases) EXPECT_EQ(failure(k.rows), k.message);
    // gort keeps both keys of a receiver named twice in one section.
    MastersScope::useAccount(u"gort");
    // Under gort a repeated 312-DT is kept, so a row of three receivers against a two-receiver
    // route fails the count check.
    EXPECT_EQ(failure({{u"384-STO", u"312-DT", u"312-DT"}}), "QUAV 2-store row 1 should preserve receiver count");
    MastersScope::useAccount(u"vamo0");
    // A third route with the first route's receivers in the other order makes the same passing row
    // fail the one-sequence check.
    master.routes.push_back({u"312-DT", u"384-STO"});
    EXPECT_EQ(failure({{u"384-STO", u"312-DT"}}), "QUAV 2-store row 1 should have exactly one sequence");
}

}  // namespace
