// The texts the shipment compute logs of loads, order packs and day lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "orders/order_pack.h"
#include "orders/order_sheet.h"
#include "shipment/compute_telemetry.h"
#include "solver/skeleton/ba_world.h"
#include "support/scoped_state.h"

namespace {

std::string utf8(const WStr& w) { return wstrToUtf8(w); }

TEST(TelemetryTexts, DaysRange) {
    struct Case {
        std::vector<int32_t> days;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "-"},
        {{20445}, "20445~20445"},
        {{20450, 20441, 20447}, "20441~20450"},  // smallest and largest, whatever the order
        {{0, 20441}, "~20441"},                  // 0 printed as an empty text
        {{-3, 5}, "-3~5"},                       // signed
        {{0}, "~"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(daysRangeText(c.days)), c.expected) << c.expected;
}

TEST(TelemetryTexts, BlockPositionsPrintAsUnsigned16BitValues) {
    struct Case {
        BlockPos pos;
        const char* expected;
    };
    const Case cases[] = {
        {BlockPos{0, 0, 1200, 1000, 0}, "(0,0,0)"},
        {BlockPos{1200, 2400, 2352, 3400, 900}, "(1200,2400,900)"},
        {BlockPos{-1, -2, 10, 10, -32768}, "(65535,65534,32768)"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(blockPosText(c.pos)), c.expected) << c.expected;
}

TEST(TelemetryTexts, AnEmptyPackSetIsAnEmptyList) { EXPECT_EQ(utf8(packMetricsText(OrderPackSet())), "[]"); }

// Pack lines need the packs' order sheet for the best shipping day: an empty
// sheet gives every day the score 0, so the best day is the first working
// day from the pack's own day.
class PackTexts : public MastersTest {
protected:
    PackTexts() : today_(theToday) { theToday = ymdDayOf(2026, 12, 15); }

    OrderPack pack(int32_t day, int64_t vfr, float otd) {
        OrderPack p;
        p.sheet = &sheet_;
        p.day = day;
        p.vfr_ = vfr;
        p.otd = otd;
        return p;
    }

    ScopedRestore<std::optional<int32_t>> today_;
    OrderSheet sheet_;
};

TEST_F(PackTexts, PackLinesCarryIndexShortTextAndShippingDay) {
    const int32_t monday = ymdDayOf(2026, 12, 21);
    const OrderPack p = pack(monday, 12340000000, 0.5f);
    EXPECT_EQ(utf8(packLineText(p, 3)), "pack[3] " + utf8(p.shortText()) + ", dayShipment=" + std::to_string(monday));
    // Day 0 (a Thursday, so a working day) prints as an empty text.
    const OrderPack first = pack(0, 1000000000, 0.0f);
    EXPECT_EQ(utf8(packLineText(first, 0)), "pack[0] " + utf8(first.shortText()) + ", dayShipment=");

    OrderPackSet set;
    set.packs = {first, p};
    EXPECT_EQ(utf8(packMetricsText(set)), "[pack[0] " + utf8(first.shortText()) + ", dayShipment=; pack[1] " +
                                              utf8(p.shortText()) + ", dayShipment=" + std::to_string(monday) + "]");
}

// Loads of single sofa units (1200 x 1000, 900 high: 1.08 m3 of net volume
// each) and of two sofas stacked (1800 high).
class LoadTexts : public BaWorld {
protected:
    Ba single(const BlockPos& pos) { return blockAt(layoutOf({ueOf(unit(sofa))}, {unit(sofa)}), pos); }
    Ba stacked(const BlockPos& pos) {
        return blockAt(layoutOf({ueOf(unit(sofa)), ueOf(unit(sofa))}, {unit(sofa), unit(sofa)}), pos);
    }
    static BlockPos at(int16_t x0, int16_t z0) {
        return BlockPos{x0, z0, static_cast<int16_t>(x0 + 1200), static_cast<int16_t>(z0 + 1000), 0};
    }
    static std::string entry(const Ba& ba, const char* pos, int h) {
        return "iib=" + std::to_string(ba.iib) + ", pos=" + pos + ", h=" + std::to_string(h) +
               ", jb=" + std::to_string(ba.jb);
    }
};

TEST_F(LoadTexts, FrontBlocksListTheEightNearestTheNoseByZThenX) {
    CtrLoad load;
    EXPECT_EQ(utf8(frontBlocksText(load)), "[]");

    // Ten blocks, made in an order unlike their places: two rows across the
    // floor (x 0 and 1200) from z 0 to z 4000, and one more block at z
    // 1000 behind the first row of x 0.
    std::vector<Ba> blocks = {
        single(at(1200, 4000)), single(at(0, 4000)),  stacked(at(1200, 0)), single(at(0, 3000)),
        single(at(1200, 2000)), stacked(at(0, 0)),    single(at(0, 2000)),  single(at(1200, 1000)),
        single(at(0, 1000)),    single(at(1200, 3000)),
    };
    for (const Ba& ba : blocks) load.baMap.emplace(ba.iib, ba);
    ASSERT_TRUE(blocksFit(load.baMap, Cuboid(0, 0, 0, 2400, 12032, 2698)));
    ASSERT_EQ(load.baMap.size(), 10u);

    const std::string expected = "[" + entry(blocks[5], "(0,0,0)", 1800) + "; " +
                                 entry(blocks[2], "(1200,0,0)", 1800) + "; " + entry(blocks[8], "(0,1000,0)", 900) +
                                 "; " + entry(blocks[7], "(1200,1000,0)", 900) + "; " +
                                 entry(blocks[6], "(0,2000,0)", 900) + "; " + entry(blocks[4], "(1200,2000,0)", 900) +
                                 "; " + entry(blocks[3], "(0,3000,0)", 900) + "; " +
                                 entry(blocks[9], "(1200,3000,0)", 900) + "]";
    EXPECT_EQ(utf8(frontBlocksText(load)), expected);
}

TEST_F(LoadTexts, FrontBlocksSortBySignedPositions) {
    CtrLoad load;
    // A block pushed 10 mm past the nose sorts first though its z prints as
    // 65526.
    const Ba behind = single(at(0, 1000));
    const Ba past = single(BlockPos{0, -10, 1200, 990, 0});
    load.baMap.emplace(behind.iib, behind);
    load.baMap.emplace(past.iib, past);
    EXPECT_EQ(utf8(frontBlocksText(load)),
              "[" + entry(past, "(0,65526,0)", 900) + "; " + entry(behind, "(0,1000,0)", 900) + "]");
}

TEST_F(LoadTexts, LoadMetricsCountBlocksUnitsAndBothVolumes) {
    CtrLoad load;
    load.ctrLit = CtrLit(1);
    EXPECT_EQ(utf8(loadMetricsText(load)),
              "vfrPms=0.00, vfrOms=0.00, baCount=0, uaCount=0, sectionCount=1, ctrLitQok=YES");

    for (int16_t z = 0; z < 3000; z += 1000) {
        const Ba ba = single(at(0, z));
        load.baMap.emplace(ba.iib, ba);
    }
    const Ba two = stacked(at(1200, 0));
    load.baMap.emplace(two.iib, two);
    load.ctrLit = CtrLit(3);
    load.ctrLit.qOk = false;
    // Five sofas of 1.08 m3; with their own net volume of 0.9 m3 set, the
    // net figure is 4.5 m3.
    theArtMaster.at(sofa).volOwn = 900000000;
    theArtMaster.at(sofa).qVolOwn = 1;
    EXPECT_EQ(utf8(loadMetricsText(load)),
              "vfrPms=5.40, vfrOms=4.50, baCount=4, uaCount=5, sectionCount=3, ctrLitQok=NO");
}

}  // namespace
