#include "runs/order_pack_summary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "load/load_world.h"
#include "masters/art_master.h"
#include "orders/order_pack.h"
#include "orders/order_sheet.h"
#include "shipment/shipment.h"

namespace {

using Json = nlohmann::json;

// 2026-03-02, a Monday: a pack of an empty sheet ships on its own day.
constexpr int32_t kMonday = 20514;

// The block-model world's UTTOP (ja 1): one piece of 100 x 100 x 100 mm
// (1,000,000 mm3) weighing 5 g. A load of three of them in one block, with
// an own net volume of 2,500,000 mm3 and an own weight of 7 g for mode 1; the
// container holds 12000 x 24000 x 4000 mm (1.152 x 10^12 mm3) and 26 t.
class OrderPackSummaryTest : public LoadWorldTest {
protected:
    void SetUp() override {
        LoadWorldTest::SetUp();
        savedToday_ = theToday;
        theToday = kMonday;
        // The shipment was made before the world: its container now.
        shipment.load.ctr = Ctr(0, Ctr::kDefaultWeight, 0);
        Art& art = theArtMaster.at(1);
        art.qVolOwn = 1;
        art.volOwn = 2500000;
        art.qWtOwn = 1;
        art.wtOwn = 7;
        add(shipment.load, blockOf({top(0), top(0), top(1)}));
        shipment.load.packShipDay = 20517;
        shipment.load.packOtd = 0.25f;
    }
    void TearDown() override {
        theToday = savedToday_;
        LoadWorldTest::TearDown();
    }

    // A pack of the empty sheet, shipped on kMonday.
    OrderPack pack(int64_t vfr, float otd, RpQtyMap q) {
        OrderPack p;
        p.sheet = &emptySheet;
        for (const auto& [rp, m] : q) p.rpSeq.push_back(rp);
        p.rpQty = std::move(q);
        p.day = kMonday;
        p.vfr_ = vfr;
        p.otd = otd;
        return p;
    }
    // The cut holds two packs, the larger first and unsorted: sorted, the
    // pack of 5 m3 is index 0 and the worked pack of 12.35 m3 index 1.
    void giveTheLoadTwoPacks() {
        cut.packSet.packs = {pack(12345678901, 0.875f, {{Rp{2}, JnMap{{3, 4}, {7, 1}}}}),
                             pack(5000000000, 0.5f, {{Rp{2}, JnMap{{3, 1}}}})};
        cut.packSet.qSorted = false;
        shipment.load.orderCut = &cut;
    }

    Shipment shipment;
    OrderSheet emptySheet;

private:
    std::optional<int32_t> savedToday_;
};

// The load's own figures, whatever pack is asked for: pieces, both volume
// and weight modes, the four fill rates (float32 quotients), the recorded
// day and score, blocks and flat lists.
TEST_F(OrderPackSummaryTest, LoadFiguresInBothModes) {
    const OrderPackSummary s = summarizeOrderPack(shipment, -1);
    EXPECT_EQ(s.loadedQty, 3);
    EXPECT_EQ(s.netVolumePms, 3000000);
    EXPECT_EQ(s.netVolumeOms, 7500000);
    EXPECT_EQ(s.weightPms, 15);
    EXPECT_EQ(s.weightOms, 21);
    EXPECT_EQ(s.frvPms, 3000000.0f / 1152000000000.0f);
    EXPECT_EQ(s.frvOms, 7500000.0f / 1152000000000.0f);
    EXPECT_EQ(s.frwtPms, 15.0f / 26000000.0f);
    EXPECT_EQ(s.frwtOms, 21.0f / 26000000.0f);
    EXPECT_EQ(s.dayShipment, 20517);
    EXPECT_EQ(s.otd, 0.25f);
    EXPECT_EQ(s.baCount, 1);
    EXPECT_EQ(s.s8Count, 0) << "blocks only: no flat lists";
}

// The pack fields are filled only for an index inside the sorted pack set.
TEST_F(OrderPackSummaryTest, PackFieldsOnlyForAnIndexInsideTheSortedSet) {
    giveTheLoadTwoPacks();
    struct Case {
        int32_t index;
        int64_t vfr;
        float otd;
        const char16_t* text;
        const char16_t* telemetry;
    };
    const Case cases[] = {
        {-1, 0, 0.0f, u"", u""},  // no pack
        {0, 5000000000, 0.5f, u"50.00 % | 5.00 m3", nullptr},
        {1, 12345678901, 0.875f, u"87.50 % | 12.35 m3",
         u"vfr=12.35, otd=87.50 %, dayShipment=20514, nJa=2, loadedNul=5, nOrder=0, mixHash=8360589143438135632, "
         u"jas=[3:4;7:1]"},
        {2, 0, 0.0f, u"", u""},  // the pack count: out of range
        {99, 0, 0.0f, u"", u""},
    };
    for (const Case& c : cases) {
        const OrderPackSummary s = summarizeOrderPack(shipment, c.index);
        EXPECT_EQ(s.selectedIndex, c.index);
        EXPECT_EQ(s.orderPackCount, 2) << c.index;
        EXPECT_EQ(s.selectedPackVfr, c.vfr) << c.index;
        EXPECT_EQ(s.selectedPackOtd, c.otd) << c.index;
        EXPECT_EQ(s.selectedPackText, c.text) << c.index;
        if (c.telemetry != nullptr) {
            EXPECT_EQ(s.selectedPackTelemetry, c.telemetry) << c.index;
        }
    }
    EXPECT_EQ(summarizeOrderPack(shipment, 1).loadedQty, 3) << "the load's figures stay the load's";
}

TEST_F(OrderPackSummaryTest, WithoutAnOrderCutNoPackWhateverTheIndex) {
    for (int32_t index : {-1, 0, 1}) {
        const OrderPackSummary s = summarizeOrderPack(shipment, index);
        EXPECT_EQ(s.selectedIndex, index);
        EXPECT_EQ(s.orderPackCount, 0);
        EXPECT_EQ(s.selectedPackVfr, 0);
        EXPECT_EQ(s.selectedPackOtd, 0.0f);
        EXPECT_TRUE(s.selectedPackText.empty());
        EXPECT_TRUE(s.selectedPackTelemetry.empty());
        EXPECT_EQ(s.netVolumePms, 3000000);
    }
}

TEST(OrderPackSummaryRecord, AnUnfilledSummaryIsEmptyWithIndexMinusOne) {
    const OrderPackSummary s;
    EXPECT_EQ(s.selectedIndex, -1);
    const Json j = selectedPackJson(s);
    EXPECT_EQ(j["selectedIndex"], 4294967295u);
    EXPECT_EQ(j["selectedPackVfr"], 0);
    EXPECT_EQ(j["selectedPackOtd"], 0.0);
    EXPECT_EQ(j["selectedPackText"], "");
    EXPECT_EQ(j["selectedPackTelemetry"], "");
}

// The whole block of a filled summary, worked out from the key table: the
// 32-bit index -1 unsigned, floats widened (0.87f is 0.8700000047683716),
// texts in UTF-8, keys in byte order.
TEST(OrderPackSummaryRecord, WholeBlockOfAFilledSummary) {
    OrderPackSummary s;
    s.selectedIndex = -1;
    s.orderPackCount = 5;
    s.baCount = 31;
    s.s8Count = 2;
    s.loadedQty = 640;
    s.netVolumePms = 60900000000;
    s.netVolumeOms = 61200000000;
    s.weightPms = 9000000;
    s.weightOms = 8000000;
    s.frvPms = 0.5f;
    s.frvOms = 0.25f;
    s.frwtPms = 0.125f;
    s.frwtOms = 0.75f;
    s.dayShipment = 20517;
    s.otd = 0.87f;
    s.selectedPackVfr = 12345678901;
    s.selectedPackOtd = 0.875f;
    s.selectedPackText = u"87.50 % | 12.35 m3";
    s.selectedPackTelemetry = u"\u88c5 jas=[3:4]";
    const Json want = Json::parse(R"({
      "baCount": 31, "dayShipment": 20517, "frvOms": 0.25, "frvPms": 0.5, "frwtOms": 0.75, "frwtPms": 0.125,
      "loadedQty": 640, "netVolumeOms": 61200000000, "netVolumePms": 60900000000, "orderPackCount": 5,
      "otd": 0.8700000047683716, "s8Count": 2, "selectedIndex": 4294967295, "selectedPackOtd": 0.875,
      "selectedPackTelemetry": "\u88c5 jas=[3:4]", "selectedPackText": "87.50 % | 12.35 m3",
      "selectedPackVfr": 12345678901, "weightOms": 8000000, "weightPms": 9000000})");
    const Json got = selectedPackJson(s);
    EXPECT_EQ(got, want);
    const std::string text = got.dump();
    EXPECT_LT(text.find("\"frvOms\""), text.find("\"frvPms\""));
    EXPECT_LT(text.find("\"selectedPackTelemetry\""), text.find("\"selectedPackText\""));
    EXPECT_NE(text.find("\"otd\":0.8700000047683716"), std::string::npos) << text;
}

}  // namespace
