// The on-time lines and the order-date range of a shipment.
#include "shipfiles/otd_texts.h"

#include <gtest/gtest.h>

#include "core/date.h"
#include "load/load_world.h"
#include "shipment/shipment.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"

namespace {

// Row 0 of the world's sheet: received on day 100, planned for day 104 with
// a lead time of 4 days, on time from day 103 to 105. Days 100 to 108 are
// 1970-04-11 to 1970-04-19.
class OtdTextsTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        OrderRow& r = sheet.rows[0];
        r.rcvDate = 100;
        r.origDate = 104;
        r.leadTime = 4;
        r.leadTimeCap = 4;
        r.onTimeFrom = 103;
        r.onTimeTo = 105;
        r.unitPrice = 250;
        s = std::make_unique<Shipment>();
    }
    // The shipment's load in order-cut mode with one unit bound to row 0.
    void loadRowZero() {
        enterOrderCut(s->load);
        add(s->load, blockOf({top(0, 0)}));
        s->qHasCtrLoad = true;
    }
    ScopedRestore<std::optional<int32_t>> today_{theToday};
    std::unique_ptr<Shipment> s;
};

TEST_F(OtdTextsTest, ScoresOfTheThreeDaysAroundTheShipDay) {
    loadRowZero();
    s->dayShipment = 106;
    // 105 inside the window; 106 two days from 104: 1 - 2/4; 107: 1 - 3/4.
    EXPECT_EQ(otdByDay(*s), (std::map<int32_t, float>{{105, 1.0f}, {106, 0.5f}, {107, 0.25f}}));
    EXPECT_EQ(otdOnShipDay(*s), 0.5f);
    EXPECT_EQ(gxxsMdotd(*s), (std::vector<WStr>{u"4-16:  100.00 %", u"4-17:  50.00 %", u"4-18:  25.00 %"}));
}

TEST_F(OtdTextsTest, WithoutALoadOrAnOrderCut) {
    struct Case {
        const char* what;
        bool load;
        int32_t day;
        std::vector<WStr> lines;
    };
    const Case cases[] = {
        {"no load", false, 106, {u"4-16:  -", u"4-17:  -", u"4-18:  -"}},
        // Day 0 has the empty day text.
        {"day 1 without a load", false, 1, {u":  -", u"1-2:  -", u"1-3:  -"}},
        // A load of no order cut scores 0, which zero mode 0 writes as nothing.
        {"a load of no order cut", true, 106, {u"4-16:  ", u"4-17:  ", u"4-18:  "}},
    };
    for (const Case& c : cases) {
        Shipment x;
        x.dayShipment = c.day;
        if (c.load) {
            add(x.load, blockOf({top(0)}));
            x.qHasCtrLoad = true;
        }
        EXPECT_EQ(gxxsMdotd(x), c.lines) << c.what;
        EXPECT_EQ(otdOnShipDay(x), 0.0f) << c.what;
    }
    loadRowZero();
    s->dayShipment = 1;
    EXPECT_EQ(gxxsMdotd(*s).front(), u":  ") << "day 0 scores 0 with rows";
}

TEST_F(OtdTextsTest, NoShipDayGivesNoLinesAndALogLine) {
    DebugLogCapture log;
    loadRowZero();
    s->dayShipment = 0;
    EXPECT_TRUE(gxxsMdotd(*s).empty());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Error: Shipment gxxsMdotd()"}));
}

TEST_F(OtdTextsTest, OrderDateRangeOfTheLoadedRows) {
    setToday(u"2024-03-05");
    EXPECT_EQ(orderDateRangeText(*s), u"") << "no order sheet";

    loadRowZero();
    // Order days of real dates: the range starts from day 1000 upward.
    sheet.rows[0].origDate = 19790;  // 2024-03-08
    sheet.rows[1].origDate = 19700;  // not loaded
    sheet.rows[2].origDate = 19786;  // 2024-03-04
    add(s->load, blockOf({top(2, 2)}, Rect4(0, 100, 100, 200)));
    EXPECT_EQ(orderDateRangeText(*s), u"3-4~3-8");

    // Only synthetic rows: today + 1000 (2026-11-30) and day 1000 (1972-09-27).
    sheet.rows[0].qSynthetic = 1;
    sheet.rows[2].qSynthetic = 1;
    EXPECT_EQ(orderDateRangeText(*s), u"11-30~9-27");
}

}  // namespace
