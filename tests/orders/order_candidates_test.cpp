/*
 * Checks reorderRpLists, which reorders each route point's list of (article, count) entries by a
 * strategy, and the names of the strategies. One test uses plain numeric entries to check the
 * count and reverse orders, and that an unknown strategy or a single-entry list comes back
 * unchanged. The fixture registers catalog articles in the global article master and then cooks
 * theUeMaster. Their sizes are chosen so that total volume, footprint area, height, unit count and
 * article index each decide a pair in turn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../solver/k7dpp/flatten_fixture.h"
#include "config/account_profile.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"

namespace {

// Article orderings of the reorder strategies, on articles whose volume,
// footprint and height are chosen so that each key decides in turn.
class ReorderTest : public FlattenWorld {
protected:
    void SetUp() override {
        FlattenWorld::SetUp();
        // 0.12 m3 each: 600 x 400 x 500 (area 0.24 m2) and 400 x 300 x 1000 (0.12 m2).
        wide = art(u"wide", 600, 400, 500);
        tall = art(u"tall", 400, 300, 1000);
        wide2 = art(u"wide2", 600, 400, 500);
        small = art(u"small", 300, 200, 500);  // 0.03 m3, area 0.06 m2, height 500
        theUeMaster.cook();
    }
    static uint32_t art(const WStr& name, int16_t l, int16_t w, int16_t h) {
        return static_cast<uint32_t>(theArtMaster.addCatalogArt(name, l, w, h, 10000, 0));
    }
    // Wraps one list under route point 2 and reads it back, so a case sees the order of that list
    // alone.
    static JnVec sorted(JnVec v, ReorderStrategy s) {
        const RpLists out = reorderRpLists({{Rp{2}, v}}, s);
        return out.at(Rp{2});
    }

    uint32_t wide = 0, tall = 0, wide2 = 0, small = 0;
};

TEST(ReorderStrategies, NamesAndCountDesc) {
    EXPECT_EQ(reorderStrategyName(ReorderStrategy::Original), u"Original");
    EXPECT_EQ(reorderStrategyName(ReorderStrategy::TotalVolumeDesc), u"TotalVolumeDesc");
    EXPECT_EQ(reorderStrategyName(ReorderStrategy::HeightAsc), u"HeightAsc");
    EXPECT_EQ(reorderStrategyName(static_cast<ReorderStrategy>(9)), u"Unknown");
    const RpLists in{{Rp{2}, JnVec{{7, 5}, {3, 5}, {9, 8}}}, {Rp{4}, JnVec{{1, 2}}}};
    // Count 8 comes first; the two entries of count 5 end up as 3 before 7. Reverse gives the same
    // list only because this input is the reverse of it.
    EXPECT_EQ(reorderRpLists(in, ReorderStrategy::CountDesc).at(Rp{2}), (JnVec{{9, 8}, {3, 5}, {7, 5}}));
    EXPECT_EQ(reorderRpLists(in, ReorderStrategy::Reverse).at(Rp{2}), (JnVec{{9, 8}, {3, 5}, {7, 5}}));
    EXPECT_EQ(reorderRpLists(in, ReorderStrategy::Original), in);
    EXPECT_EQ(reorderRpLists(in, static_cast<ReorderStrategy>(9)), in);
    // a single entry is reordered by no strategy
    const RpLists one{{Rp{4}, JnVec{{1, 2}}}};
    // Strategies 0 to 5 all leave a single-entry list as it is.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(reorderRpLists(one, static_cast<ReorderStrategy>(s)), one);
    // The comparison is strict: an entry is not ordered before an equal one.
    EXPECT_FALSE(reorderBefore({3, 5}, {3, 5}, ReorderStrategy::CountDesc));
}

TEST_F(ReorderTest, KeysDecideInTurn) {
    struct Case {
        const char* name;
        JnVec in;
        ReorderStrategy s;
        JnVec out;
    };
    // Area is per unit: in the area case, small's 9 units (0.54 m2 in all) still come last, behind
    // 0.24 and 0.12. wide, wide2 and small 8 all total 0.24 m3; small's 0.06 m2 puts it after the
    // two, which tie on everything but their index. In HeightAsc, small and wide tie at 500 and
    // small's smaller area comes first.
    const std::vector<Case> cases = {
        {"volume first", {{small, 2}, {wide, 1}}, ReorderStrategy::TotalVolumeDesc, {{wide, 1}, {small, 2}}},
        {"equal volume: larger area first", {{tall, 1}, {wide, 1}}, ReorderStrategy::TotalVolumeDesc, {{wide, 1}, {tall, 1}}},
        {"equal volume and area: more units first, then ja", {{wide2, 2}, {wide, 2}, {tall, 1}, {small, 8}},
         ReorderStrategy::TotalVolumeDesc, {{wide, 2}, {wide2, 2}, {small, 8}, {tall, 1}}},
        {"area first", {{small, 9}, {tall, 1}, {wide, 1}}, ReorderStrategy::AreaDesc, {{wide, 1}, {tall, 1}, {small, 9}}},
        {"height ascending, then area ascending", {{tall, 1}, {wide, 1}, {small, 1}}, ReorderStrategy::HeightAsc,
         {{small, 1}, {wide, 1}, {tall, 1}}},
    };
    for (const Case& k : cases) EXPECT_EQ(sorted(k.in, k.s), k.out) << k.name;
}

}  // namespace
