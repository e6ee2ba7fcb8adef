/*
 * Tests the label and value texts of the load summary rows. It covers how labels follow UI
 * language and account family, how volume, weight and fill rates are formatted, the CBM and
 * quantity texts, the weight-centre excess texts, and how many rows summaryRows gives. Blocks are
 * placed through baseAt, and ownVolume and ownWeight override article 0 so values can be chosen
 * exactly. The tests change theAccountProfile, theSettings and theArtMaster in place.
 */
#include "drawing/summary_texts.h"

#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "plan_world.h"

namespace {

// The block-model container: 12000 x 24000 x 4000, a usable volume of
// 1,152,000,000,000 mm3 and the default 26 t limit. UTBASE (article 0) is one
// piece a unit, 10 g; UTTOPSPLIT (article 2) 20 pieces in two halves.
class SummaryTextsTest : public PlanWorldTest {
protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        theAccountProfile.chineseUi = true;
        load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
    }
    // One UTBASE block centred on (x, z).
    void baseAt(int x, int z) { add(load, blockAt(singleBaseB(), static_cast<int16_t>(x - 150), static_cast<int16_t>(z - 50))); }
    // Sets the override flag together with its value, so later cases in a loop replace the earlier
    // volume.
    void ownVolume(int64_t v) {
        theArtMaster.arts[0].qVolOwn = 1;
        theArtMaster.arts[0].volOwn = v;
    }
    void ownWeight(int32_t w) {
        theArtMaster.arts[0].qWtOwn = 1;
        theArtMaster.arts[0].wtOwn = w;
    }
    CtrLoad load;
};

TEST_F(SummaryTextsTest, LabelsFollowFamilyAndLanguage) {
    struct Case {
        const char* what;
        bool chinese, g7, h7;
        std::vector<WStr> labels;  // volume, cubic fill rate, weight, weight fill rate
    };
    const Case cases[] = {
        {"unit load, English", false, false, false, {u"Net Volume：", u"Net Cubic Fill Rate：", u"Weight：", u"Weight FR："}},
        {"G7, English", false, true, false, {u"Volume：", u"Cubic Fill Rate：", u"Weight：", u"Weight FR："}},
        {"unit load, Chinese", true, false, false, {u"净体积：", u"净体EQU：", u"货重：", u"货重EQU："}},
        {"H7, Chinese", true, false, true, {u"货体积：", u"体积率：", u"货物重：", u"货重装载率："}},
    };
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        theAccountProfile.isG7 = c.g7;
        theAccountProfile.isH7 = c.h7;
        const std::vector<WStr> got = {volumeRow(load, 0).label, cubicFillRateRow(load, 0).label,
                                       weightRow(load, 0).label, weightFillRateRow(load, 0).label};
        EXPECT_EQ(got, c.labels) << c.what;
    }
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(qtySummaryRow(load).label, u"Qty：");
    // The default limit of 26,000,000 g reads as 26.00T.
    EXPECT_EQ(rcvWeightCapRow(load), (SummaryRow{u"Rcv Weight Cap：", u"26.00T"}));
    EXPECT_EQ(spaceLossRows(load)[0].label, u"Horizontal Loss：");
    EXPECT_EQ(spaceLossRows(load)[1].label, u"Vertical Loss：");
}

TEST_F(SummaryTextsTest, VolumeWeightAndFillRateValues) {
    baseAt(6000, 12000);
    struct Case {
        int64_t volume;
        const char16_t* volumeText;
        const char16_t* rate;
    };
    // The volume text rounds and the rate text truncates, both against the 1,152,000,000,000 mm3
    // container. 33,125,000,000 mm3 reads as 33.13 m3, while its share of 0.02875 reads as 2.8 %.
    // A share of 1.0717 shows that rates above 100 % are not clamped.
    const Case cases[] = {
        {33125000000, u"33.13 m3", u"2.8 %"},
        {1234567890123, u"1,234.57 m3", u"107.1 %"},
        // 0.005 of the container.
        {5760000000, u"5.76 m3", u"< 1%"},
        // 0.8765: truncated, not rounded.
        {1009728000000, u"1,009.73 m3", u"87.6 %"},
    };
    for (const Case& c : cases) {
        ownVolume(c.volume);
        EXPECT_EQ(volumeRow(load, 1).value, c.volumeText) << c.volume;
        EXPECT_EQ(cubicFillRateRow(load, 1).value, c.rate) << c.volume;
    }
    ownWeight(1234567);
    EXPECT_EQ(weightRow(load, 1).value, u"1.23T");
    EXPECT_EQ(weightRow(load, 0).value, u"0.00T");  // 10 g
    EXPECT_EQ(loadedWeightText(load), u"0.00T");
    // 1,234,567 of 26,000,000 g.
    EXPECT_EQ(weightFillRateRow(load, 1).value, u"4.7 %");
    CtrLoad empty;
    empty.ctr = load.ctr;
    // A load without blocks gives the bare text "0" rather than a percentage.
    EXPECT_EQ(cubicFillRateRow(empty, 0).value, u"0");
}

TEST_F(SummaryTextsTest, ACapacityOfZeroReadsError) {
    baseAt(6000, 12000);
    load.ctr.volume = 0;
    load.ctr.weightOverride = 0;
    // A capacity of zero shows "error" for both rates instead of dividing by zero.
    EXPECT_EQ(cubicFillRateRow(load, 0).value, u"error");
    EXPECT_EQ(weightFillRateRow(load, 0).value, u"error");
}

TEST_F(SummaryTextsTest, CbmTextTruncatesTenthsAndLeavesZeroPartsEmpty) {
    baseAt(6000, 12000);
    // 12,000,000,000 mm3 is 12.0 CBM and drops its zero tenth; 400,000,000 is 0.4 and drops its
    // zero whole part; 3,999,999,999 truncates to 3.9.
    const std::pair<int64_t, const char16_t*> cases[] = {
        {12000000000, u"12. CBM"}, {400000000, u".4 CBM"}, {12450000000, u"12.4 CBM"}, {3999999999, u"3.9 CBM"},
    };
    for (const auto& [v, text] : cases) {
        ownVolume(v);
        EXPECT_EQ(loadedCbmText(load), text) << v;
    }
}

TEST_F(SummaryTextsTest, QuantityCountsWholeUnitsAndPieces) {
    EXPECT_EQ(qtySummaryRow(load).value, u"0托=0件");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(qtySummaryRow(load).value, u"0uls=0pcs");
    // Three UTBASE units (3 pieces) and three half units of UTTOPSPLIT (30
    // pieces, one whole unit of 20).
    for (int i = 0; i < 3; ++i) baseAt(1000 + 400 * i, 1000);
    const B half(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(f.jueTopSplit1))}));
    for (int i = 0; i < 3; ++i) add(load, blockAt(half, static_cast<int16_t>(3000 + 200 * i), 3000));
    theAccountProfile.chineseUi = true;
    // The counts give 3 + 1 = 4 units and 3 + 30 = 33 pieces, so the 30 half-unit pieces add one
    // whole unit of 20, not one and a half.
    EXPECT_EQ(qtySummaryRow(load).value, u"4托=33件");
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(qtySummaryRow(load).value, u"4uls=33pcs");
}

TEST_F(SummaryTextsTest, WeightCentreExcessTexts) {
    struct Case {
        const char* what;
        int x, z;
        int32_t ownWeight;  // 0: the unit weight, 10 g
        bool chinese;
        WStr leftRight, frontBack;
    };
    const Case cases[] = {
        {"on the floor centre", 6000, 12000, 0, true, u"无左右偏载", u"无前后偏重"},
        {"on the floor centre, English", 6000, 12000, 0, false, u"at center left-right", u"at center front-back"},
        // 2 x 10 x 2870 / 1435 = 40 g to the left.
        {"a tiny excess", 8870, 12000, 0, true, u"偏重 左多0.0 T", u"无前后偏重"},
        {"a tiny excess, English", 8870, 12000, 0, false, u"0.0 T to the left", u"at center front-back"},
        // 2 x 1,234,567 x 5460 / 10920 = 1,234,567 g to the back.
        {"towards the door", 6000, 17460, 1234567, true, u"无左右偏载", u"偏重 后多1.2 T"},
        // 2 x 1,234,567 x -2870 / 1435 and 2 x 1,234,567 x -5460 / 10920.
        {"right and front, English", 3130, 6540, 1234567, false, u"4.9 T to the right", u"1.2 T to the front"},
    };
    for (const Case& c : cases) {
        CtrLoad one;
        one.ctr = load.ctr;
        add(one, blockAt(singleBaseB(), static_cast<int16_t>(c.x - 150), static_cast<int16_t>(c.z - 50)));
        // An ownWeight of 0 clears the override, so the 10 g unit weight applies.
        theArtMaster.arts[0].qWtOwn = c.ownWeight != 0;
        theArtMaster.arts[0].wtOwn = c.ownWeight;
        theAccountProfile.chineseUi = c.chinese;
        const std::vector<SummaryRow> rows = weightCentreRows(one);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].label, c.chinese ? u"货物重心：" : u"WeightCenter：") << c.what;
        EXPECT_EQ(rows[0].value, c.leftRight) << c.what;
        // The front-back text rides in a second row with an empty label.
        EXPECT_EQ(rows[1].label, u"") << c.what;
        EXPECT_EQ(rows[1].value, c.frontBack) << c.what;
    }
    CtrLoad empty;
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(weightCentreRows(empty)[0].value, u"无左右偏载");
    EXPECT_EQ(weightCentreRows(empty)[1].value, u"无前后偏重");
}

TEST_F(SummaryTextsTest, ZeroRailwaySettingsGiveNoExcess) {
    // A divisor of zero or below gives no excess. Otherwise the results match 2 x weight x offset
    // / divisor, as in 2 x 10 x -2870 / 1435 = -40.
    EXPECT_EQ(weightExcess(1000000, 100, 0), 0);
    EXPECT_EQ(weightExcess(1000000, 100, -5), 0);
    EXPECT_EQ(weightExcess(1234567, 5460, 10920), 1234567);
    EXPECT_EQ(weightExcess(10, -2870, 1435), -40);
    // With a track gauge of 0, the same block 2870 right of centre that showed a left-right excess
    // above shows none.
    theSettings.railway.trackGauge.value = 0;
    baseAt(8870, 12000);
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(weightCentreRows(load)[0].value, u"无左右偏载");
}

TEST_F(SummaryTextsTest, TheRunSummaryHasSevenRowsOrNineWithSpaceLoss) {
    baseAt(6000, 12000);
    std::vector<SummaryRow> rows = summaryRows(load);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].label, u"净体积：");
    EXPECT_EQ(rows[4].label, u"数量：");
    EXPECT_EQ(rows[6].label, u"");
    // With the space-loss report on, the horizontal and vertical loss rows are inserted at
    // positions 2 and 3, giving nine rows.
    theSettings.summary.qSpaceLossReport.value = true;
    rows = summaryRows(load);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[2].label, u"水平损失：");
    EXPECT_EQ(rows[3].label, u"垂直损失：");
    EXPECT_EQ(rows[8].label, u"");
}

}  // namespace
