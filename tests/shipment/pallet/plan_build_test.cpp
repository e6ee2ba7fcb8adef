// Building pallet plans: height groups, flat and top layers, SKU matching
// and the assembly of pallets, with every plan checked by the layout
// checker's pallet view. Expected figures are worked out from the carton and
// pallet sizes: 500 x 500 cartons lie four to a layer on 1200 x 1000; a
// layer is flat (may carry more) when its cartons cover at least 60 % of the
// pallet (720000 mm2 there).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/text.h"
#include "load/ctr.h"
#include "shipment/pallet/pallet_world.h"
#include "support/layout_checker.h"

namespace {

// Per-layer carton counts from bottom to top, so a whole sequence compares in one expectation.
std::vector<int32_t> layerCounts(const PltLayerSeq& seq) {
    std::vector<int32_t> out;
    for (const PltLayer& l : seq.layers) out.push_back(l.count);
    return out;
}

// Carton count of each pallet, in plan order.
std::vector<int32_t> seqCounts(const PltLoadPlan& plan) {
    std::vector<int32_t> out;
    for (const PltLayerSeq& s : plan.layerSeqs) out.push_back(s.count());
    return out;
}

// A layer's bottom height is the y0 of its bounds; Cuboid takes x0, z0, y0, then x1, z1, y1.
int16_t layerBottom(const PltLayer& l) { return l.bounds().y0; }

using PltBuildTest = PalletWorldTest;

// Empty, zero and negative demands all give an empty plan that still keeps the spec it was built
// for. buildForSku refuses a zero or negative count and an index with no SKU (99).
TEST_F(PltBuildTest, EmptyOrZeroDemandGivesAnEmptyPlan) {
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    const PltSpec spec(1200, 1000, 500, 0);
    for (const JnMap& demand : {JnMap(), demandOf({{a, 0}}), demandOf({{a, -3}})}) {
        const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(spec, demand);
        EXPECT_TRUE(plan.isEmpty());
        EXPECT_EQ(plan.spec, spec);
    }
    EXPECT_TRUE(PltLoadPlan::buildForSku(spec, a, 0).isEmpty());
    EXPECT_TRUE(PltLoadPlan::buildForSku(spec, a, -1).isEmpty());
    EXPECT_TRUE(PltLoadPlan::buildForSku(spec, 99, 5).isEmpty()) << "not a SKU";
}

TEST_F(PltBuildTest, InvalidSpecsPlanNoPallets) {
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    const JnMap demand = demandOf({{a, 9}});
    // The envelope of a blank container is all zero: no pallet, nothing read
    // outside the container specs.
    EXPECT_TRUE(PltLoadPlan::buildLayerSeqs(PltSpec::fromCtr(Ctr()), demand).isEmpty());
    // A negative weight cap and the five-argument spec here are refused as invalid, so no pallet
    // is planned.
    EXPECT_TRUE(PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, -1), demand).isEmpty());
    EXPECT_TRUE(PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 600, 500, 0), demand).isEmpty());
}

// Nine 500 x 500 x 100 cartons at four a layer give 4, 4, 1. The third layer rests at 200 and the
// stack ends at 300, weighing 9 x 1000 = 9000 g.
TEST_F(PltBuildTest, OneSkuStacksFullLayersUnderItsPartialTop) {
    const int32_t a = addSku(500, 500, 100, 1000, u"Layer");
    const PltLoadPlan plan = PltLoadPlan::buildForSku(PltSpec(1200, 1000, 500, 0), a, 9);
    ASSERT_TRUE(layout::checkPalletPlan(plan, 9));
    ASSERT_EQ(plan.layerSeqs.size(), 1u);
    ASSERT_EQ(plan.pltLoads.size(), 1u);
    EXPECT_TRUE(plan.pltLoads[0].baMap.empty());
    EXPECT_EQ(plan.pltLoads[0].spec, plan.spec);
    const PltLayerSeq& seq = plan.layerSeqs[0];
    EXPECT_TRUE(seq.isValid());
    EXPECT_EQ(layerCounts(seq), (std::vector<int32_t>{4, 4, 1}));
    EXPECT_EQ(layerBottom(seq.layers[0]), 0);
    EXPECT_EQ(layerBottom(seq.layers[2]), 200);
    EXPECT_EQ(seq.height(), 300);
    EXPECT_EQ(seq.qtyOfSku(a), 9);
    EXPECT_EQ(seq.weight(), 9000);
    EXPECT_EQ(seq.layers[0].jSku, a);
    EXPECT_EQ(seq.layers[0].jT, jtOf(a));
}

// One row of the split table: carton size and weight, the spec, the demand, and the expected
// cartons per pallet in plan order.
struct SplitCase {
    const char* name;
    int l, w, h;
    int32_t weight;
    PltSpec spec;
    int32_t demand;
    std::vector<int32_t> perPallet;
};

TEST_F(PltBuildTest, HeightAndWeightSplitPallets) {
    const std::vector<SplitCase> cases = {
        // 25 cartons: six layers of four and one carton. The top carton's
        // pallet takes four flat layers under it (500 mm), the rest go on.
        {"height", 500, 500, 100, 1000, PltSpec(1200, 1000, 500, 0), 25, {17, 8}},
        // Five layers of 100000 g reach the 500000 g cap exactly.
        {"weight cap", 500, 500, 100, 25000, PltSpec(1200, 1000, 1800, 500000), 24, {20, 4}},
        // The same under a cap one gram lower: four layers a pallet.
        {"weight cap minus one", 500, 500, 100, 25000, PltSpec(1200, 1000, 1800, 499999), 24, {16, 8}},
        // Three cartons of 604 x 410 cover 742920 mm2 of 1200000: flat.
        {"three-box layers", 604, 410, 305, 9450, PltSpec(1200, 1000, 2000, 0), 6, {6}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty masters, so the SKU and box types of earlier cases do not
        // carry over.
        resetAllMasters();
        const int32_t s = addSku(c.l, c.w, c.h, c.weight, u"S");
        const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(c.spec, demandOf({{s, c.demand}}));
        EXPECT_TRUE(layout::checkPalletPlan(plan, c.demand));
        EXPECT_EQ(seqCounts(plan), c.perPallet);
        EXPECT_EQ(plan.pltLoads.size(), plan.layerSeqs.size());
        // Every carton of these demands is planned, each on one of the pallets.
        EXPECT_EQ(plan.qtyBySku(), demandOf({{s, c.demand}}));
        for (const PltLayerSeq& seq : plan.layerSeqs) {
            EXPECT_TRUE(seq.isValid());
            EXPECT_LE(seq.height(), c.spec.hMax);
            // A cap of 0 is not checked; only a positive weightCap bounds the sequence weight.
            if (c.spec.weightCap > 0) {
                EXPECT_LE(seq.weight(), c.spec.weightCap);
            }
        }
    }
}

// Two SKUs of the same 500 x 500 x 100 size form one demand of 20: five layers of four reach hMax
// 500 on one pallet. Weight is 12 x 1000 + 8 x 1000 = 20000 g, or 12 x 1000 + 8 x 1200 = 21600 g.
TEST_F(PltBuildTest, SkusOfOneGeometryAreOneDemandMatchedBackInSkuOrder) {
    struct Case {
        const char* name;
        int32_t weightB;
        int64_t weight;
    };
    for (const Case c : {Case{"one box type", 1000, 20000}, Case{"one geometry, two weights", 1200, 21600}}) {
        SCOPED_TRACE(c.name);
        resetAllMasters();
        const int32_t a = addSku(500, 500, 100, 1000, u"A");
        const int32_t b = addSku(500, 500, 100, c.weightB, u"B");
        // Box types are interned from size, weight and uprightness, so only equal weights give the
        // same jT.
        EXPECT_EQ(jtOf(a) == jtOf(b), c.weightB == 1000);
        const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{a, 12}, {b, 8}}));
        ASSERT_TRUE(layout::checkPalletPlan(plan, 20));
        ASSERT_EQ(plan.layerSeqs.size(), 1u);
        const PltLayerSeq& seq = plan.layerSeqs[0];
        EXPECT_TRUE(seq.isValid());
        EXPECT_EQ(seq.count(), 20);
        EXPECT_EQ(seq.qtyOfSku(a), 12);
        EXPECT_EQ(seq.qtyOfSku(b), 8);
        EXPECT_EQ(seq.weight(), c.weight);
        EXPECT_EQ(plan.weight(), c.weight);
        // The lower jSku is matched first: three layers of A, two of B.
        ASSERT_EQ(seq.layers.size(), 5u);
        std::vector<int32_t> skus;
        for (const PltLayer& l : seq.layers) skus.push_back(l.jSku);
        // Layer order is not fixed by this test, so the SKUs are compared after sorting.
        std::sort(skus.begin(), skus.end());
        EXPECT_EQ(skus, (std::vector<int32_t>{a, a, a, b, b}));
    }
}

// Each SKU fills one layer of four. The 200 mm, 2500 g layer goes to the bottom, and the 100 mm
// layer rests on it at 200.
TEST_F(PltBuildTest, HeavierTallerFlatLayerGoesToTheBottom) {
    const int32_t low = addSku(500, 500, 100, 1000, u"LOW");
    const int32_t tall = addSku(500, 500, 200, 2500, u"TALL");
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{low, 4}, {tall, 4}}));
    ASSERT_TRUE(layout::checkPalletPlan(plan, 8));
    ASSERT_EQ(plan.layerSeqs.size(), 1u);
    const PltLayerSeq& seq = plan.layerSeqs[0];
    ASSERT_EQ(seq.layers.size(), 2u);
    EXPECT_EQ(seq.layers[0].jSku, tall);
    EXPECT_EQ(seq.layers[0].height(), 200);
    EXPECT_EQ(layerBottom(seq.layers[0]), 0);
    EXPECT_EQ(seq.layers[1].jSku, low);
    EXPECT_EQ(layerBottom(seq.layers[1]), 200);
}

// On 1000 x 500, each layer pairs one 600 x 500 with one 400 x 500 carton to cover the pallet. Two
// such layers carry the four cartons as mixed layers, with jT and jSku both -1.
TEST_F(PltBuildTest, EqualHeightFootprintsShareMixedLayers) {
    const int32_t a = addSku(600, 500, 100, 1000, u"MFA");
    const int32_t b = addSku(400, 500, 100, 1000, u"MFB");
    const PltSpec spec(1000, 500, 300, 0);
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(spec, demandOf({{a, 2}, {b, 2}}));
    ASSERT_TRUE(layout::checkPalletPlan(plan, 4));
    ASSERT_EQ(plan.layerSeqs.size(), 1u);
    const PltLayerSeq& seq = plan.layerSeqs[0];
    EXPECT_TRUE(seq.isValid());
    ASSERT_EQ(seq.layers.size(), 2u);
    for (const PltLayer& l : seq.layers) {
        EXPECT_EQ(l.jT, -1);
        EXPECT_EQ(l.jSku, -1);
        EXPECT_EQ(l.count, 2);
        EXPECT_EQ(l.skuQty, demandOf({{a, 1}, {b, 1}}));
        EXPECT_EQ(l.bounds().dx(), 1000);
        EXPECT_EQ(l.bounds().dz(), 500);
    }
}

TEST_F(PltBuildTest, SparseResidualsBecomeTopLayersWithFlatBases) {
    // One full Base layer, two Sparse cartons (two of four places: a top
    // layer), one 701 x 701 Top carton that only stands alone. The Top layer
    // is higher and goes first; the Base layer takes the pallet with the
    // smallest slack (500 - 200 - 150 = 150 against 250).
    const int32_t base = addSku(600, 500, 150, 1000, u"Base");
    const int32_t sparse = addSku(500, 500, 100, 1000, u"Sparse");
    const int32_t top = addSku(701, 701, 200, 1500, u"Top");
    const PltLoadPlan plan =
        PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{base, 4}, {sparse, 2}, {top, 1}}));
    ASSERT_TRUE(layout::checkPalletPlan(plan, 7));
    ASSERT_EQ(plan.layerSeqs.size(), 2u);
    EXPECT_EQ(plan.layerSeqs[0].qtyOfSku(base), 4);
    EXPECT_EQ(plan.layerSeqs[0].qtyOfSku(top), 1);
    EXPECT_EQ(plan.layerSeqs[0].layers.back().jSku, top) << "the top layer stays last";
    // The two Sparse cartons form the second pallet as a single layer.
    EXPECT_EQ(plan.layerSeqs[1].qtyOfSku(sparse), 2);
    EXPECT_EQ(plan.layerSeqs[1].layers.size(), 1u);
}

// Eight 600 x 500 Base cartons make two full layers of four. Each 701 x 701 Top carton stands
// alone, and 200 + 200 + 150 = 550 > 500. So each pallet carries one base layer at 0 and one Top
// carton at 200.
TEST_F(PltBuildTest, EachTopLayerGetsAFlatBase) {
    const int32_t base = addSku(600, 500, 200, 1000, u"Base");
    const int32_t top = addSku(701, 701, 150, 1500, u"Top");
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{base, 8}, {top, 2}}));
    ASSERT_TRUE(layout::checkPalletPlan(plan, 10));
    ASSERT_EQ(plan.layerSeqs.size(), 2u);
    for (const PltLayerSeq& seq : plan.layerSeqs) {
        ASSERT_EQ(seq.layers.size(), 2u);
        EXPECT_EQ(layerBottom(seq.layers[0]), 0);
        EXPECT_EQ(layerBottom(seq.layers[1]), 200);
        EXPECT_EQ(seq.qtyOfSku(base), 4);
        EXPECT_EQ(seq.qtyOfSku(top), 1);
    }
}

// One 500 x 500 x 100 and one 400 x 400 x 200 carton go into a single top layer, 200 high and of
// mixed types.
TEST_F(PltBuildTest, MixedHeightResidualsShareOneTopLayer) {
    const int32_t low = addSku(500, 500, 100, 1000, u"LOWR");
    const int32_t tall = addSku(400, 400, 200, 1500, u"TALLR");
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{low, 1}, {tall, 1}}));
    ASSERT_TRUE(layout::checkPalletPlan(plan, 2));
    ASSERT_EQ(plan.layerSeqs.size(), 1u);
    ASSERT_EQ(plan.layerSeqs[0].layers.size(), 1u);
    const PltLayer& layer = plan.layerSeqs[0].layers[0];
    EXPECT_EQ(layer.height(), 200);
    EXPECT_EQ(layer.skuQty, demandOf({{low, 1}, {tall, 1}}));
    EXPECT_EQ(layer.jT, -1);
}

// One row of the near-size table: the demand of each of the four SKUs, plus the pallet and
// first-pallet layer counts expected (0 where not fixed).
struct TeqlCase {
    const char* name;
    std::vector<int32_t> demand;
    size_t pallets;  // 0: not fixed
    size_t layers;   // of the first pallet; 0: not fixed
};

TEST_F(PltBuildTest, NearSizeCustomerCartonsPlanWholeAndValid) {
    // In "one demand at zero", two 562 x 407 and two 604 x 410 cartons cover 2 x 228734 + 2 x
    // 247640 = 952748 mm2 of 1200000. They form one mixed layer on one pallet.
    const std::vector<TeqlCase> cases = {
        {"one of each", {1, 1, 1, 1}, 0, 0},
        {"one demand at zero", {2, 0, 1, 1}, 1, 1},
        {"a full order", {60, 40, 30, 30}, 0, 0},
    };
    for (const TeqlCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetAllMasters();
        const std::vector<int32_t> skus = {
            addSku(562, 407, 305, 6950, u"北区绕线机", u"绕线机"),
            addSku(562, 407, 305, 9450, u"东方联合制冰厂", u"制冰厂"),
            addSku(604, 410, 305, 9450, u"草莓果酱灌装车间", u"果酱车间"),
            addSku(604, 410, 305, 9450, u"南河畔图书装订公司", u"装订公司"),
        };
        JnMap demand;
        int32_t total = 0;
        for (size_t i = 0; i < skus.size(); ++i) {
            demand[static_cast<uint32_t>(skus[i])] = c.demand[i];
            total += c.demand[i];
        }
        const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 2000, 0), demand);
        ASSERT_TRUE(layout::checkPalletPlan(plan, total));
        JnMap expected = demand;
        // A SKU asked at zero never appears in the plan, so zero entries are dropped before
        // comparing.
        JnMap::dropZeros(expected);
        EXPECT_EQ(plan.qtyBySku(), expected);
        for (const PltLayerSeq& seq : plan.layerSeqs) EXPECT_TRUE(seq.isValid());
        if (c.pallets > 0) {
            EXPECT_EQ(plan.layerSeqs.size(), c.pallets);
        }
        if (c.layers > 0) {
            ASSERT_FALSE(plan.layerSeqs.empty());
            EXPECT_EQ(plan.layerSeqs[0].layers.size(), c.layers);
            EXPECT_EQ(plan.layerSeqs[0].layers[0].jT, -1);
        }
    }
}

// The type that may lie down gives no candidate, and the 600 mm carton exceeds hMax 500. Only the
// four "ok" cartons are planned; the rest are left out without failing.
TEST_F(PltBuildTest, CartonsNoMakerCanPlaceAreLeftOut) {
    const int32_t lying = addSku(500, 500, 100, 1000, false, u"may lie down", u"L");
    const int32_t tooTall = addSku(500, 500, 600, 1000, u"tall");
    const int32_t ok = addSku(500, 500, 100, 1000, u"ok");
    const PltLoadPlan plan =
        PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0), demandOf({{lying, 4}, {tooTall, 4}, {ok, 4}}));
    EXPECT_TRUE(layout::checkPalletPlan(plan, 4));
    EXPECT_EQ(plan.qtyBySku(), demandOf({{ok, 4}}));
}

TEST_F(PltBuildTest, SameSkuSequenceStopsBelowHMax) {
    const int32_t a = addSku(500, 500, 100, 1000, u"Layer");
    struct Case {
        PltSpec spec;
        int32_t count;
        std::vector<int32_t> layers;
        int16_t height;
    };
    // Under hMax 250 a third layer of 100 mm would reach 300, so two layers (200) remain. A zero
    // count or an invalid spec gives no layers.
    const std::vector<Case> cases = {
        {PltSpec(1200, 1000, 500, 0), 9, {4, 4, 1}, 300},
        {PltSpec(1200, 1000, 250, 0), 9, {4, 4}, 200},
        {PltSpec(1200, 1000, 250, 1), 9, {4, 4}, 200},  // no weight cap applies
        {PltSpec(1200, 1000, 500, 0), 0, {}, 0},
        {PltSpec(1200, 1000, 500, -1), 9, {}, 0},
    };
    for (const Case& c : cases) {
        const PltLayerSeq seq = PltLayerSeq::buildSameSku(c.spec, a, c.count);
        EXPECT_EQ(layerCounts(seq), c.layers);
        EXPECT_EQ(seq.height(), c.height);
        if (!c.layers.empty() && c.spec.weightCap == 0) {
            EXPECT_TRUE(seq.isValid());
            EXPECT_TRUE(layout::checkPalletSeq(seq, seq.count()));
        }
    }
    // A SKU index past those added (7) and -1 give no layers.
    EXPECT_TRUE(PltLayerSeq::buildSameSku(PltSpec(1200, 1000, 500, 0), 7, 9).layers.empty());
    EXPECT_TRUE(PltLayerSeq::buildSameSku(PltSpec(1200, 1000, 500, 0), -1, 9).layers.empty());

    // Two full layers of 300 mm cartons and a partial third: 900 mm.
    const int32_t t = addSku(500, 500, 300, 1000, u"T");
    // Ten 300 mm cartons with hMax 1000: 4 + 4 + 2 cartons in three layers of 300, 900 mm in all.
    const PltLayerSeq three = PltLayerSeq::buildSameSku(PltSpec(1200, 1000, 1000, 0), t, 10);
    EXPECT_EQ(layerCounts(three), (std::vector<int32_t>{4, 4, 2}));
    EXPECT_EQ(three.height(), 900);
}

// ---- Matching and assembly on hand-built layers ----------------------------------

// n cartons of box type jt in a row along x from x = 0, standing at y.
PltLayer rowLayer(int32_t jt, int n, int y = 0) {
    // One box covers the whole row: n * l along x, w deep, h high from y. Its placement records n
    // x 1 x 1 of orientation 0.
    const T& t = theTMaster.at(static_cast<uint32_t>(jt));
    PltLayer l;
    l.boxes = {makeTBox(Cuboid(0, 0, y, n * t.l, t.w, y + t.h), makeTPlacement(static_cast<uint32_t>(jt), 0, Xzy(n, 1, 1)))};
    // jSku and skuQty are left unset for matchLayerSkus to fill.
    l.count = n;
    l.jT = jt;
    l.recomputeExtent();
    return l;
}

// A and B share one geometry but not one weight, and "other" has another geometry. Matching takes
// the layer's two cartons from the lowest jSku of that geometry first: 1 of A, then 1 of B. A's
// entry reaches zero and is removed, while "other" stays untouched.
TEST_F(PltBuildTest, MatchingTakesLowerSkusFirstAndReportsShortfall) {
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    const int32_t b = addSku(500, 500, 100, 1200, u"B");
    const int32_t other = addSku(400, 500, 100, 1000, u"O");
    PltLayer layer = rowLayer(jtOf(b), 2);
    JnMap demand = demandOf({{a, 1}, {b, 5}, {other, 3}});
    matchLayerSkus(layer, demand);
    EXPECT_EQ(layer.skuQty, demandOf({{a, 1}, {b, 1}}));
    EXPECT_EQ(layer.jSku, -1);
    EXPECT_EQ(layer.jT, jtOf(b));
    EXPECT_EQ(demand, demandOf({{b, 4}, {other, 3}})) << "A used up and removed";
    EXPECT_TRUE(layer.isValid(PltSpec(1200, 1000, 500, 0)));

    // Demand covers one of the two boxes, so skuQty holds 1 of A and the layer, with a single SKU,
    // is invalid.
    PltLayer short3 = rowLayer(jtOf(a), 2);
    JnMap little = demandOf({{a, 1}});
    matchLayerSkus(short3, little);
    EXPECT_EQ(short3.skuQty, demandOf({{a, 1}}));
    EXPECT_EQ(short3.jSku, a);
    EXPECT_TRUE(little.empty());
    EXPECT_FALSE(short3.isValid(PltSpec(1200, 1000, 500, 0))) << "two boxes, one SKU carton";
    // Its pallet is dropped in assembly.
    EXPECT_TRUE(assemblePallets(PltSpec(1200, 1000, 500, 0), {short3}, {}).empty());
}

TEST_F(PltBuildTest, AssemblyAddsHeightsWithoutWrapping) {
    // Two layers of 20000 mm would wrap a 16-bit sum below hMax 30000.
    const int32_t tall = addSku(600, 500, 20000, 1000, u"tower");
    PltLayer one = rowLayer(jtOf(tall), 2);
    JnMap d = demandOf({{tall, 4}});
    matchLayerSkus(one, d);
    PltLayer two = one;
    // One layer is 20000 mm and two would be 40000 > 30000, so assembly puts each layer on its own
    // pallet.
    const std::vector<PltLayerSeq> seqs = assemblePallets(PltSpec(1200, 1000, 30000, 0), {one, two}, {});
    ASSERT_EQ(seqs.size(), 2u);
    for (const PltLayerSeq& s : seqs) {
        EXPECT_EQ(s.layers.size(), 1u);
        EXPECT_TRUE(layout::checkPalletSeq(s, 2));
    }
}

TEST_F(PltBuildTest, AssemblyAndLayersAddWeightsWithoutWrapping) {
    // 600000000 g a carton: a layer of two weighs 1.2e9 g, two layers 2.4e9 g,
    // which a 32-bit sum would wrap below the 2e9 g cap.
    const int32_t heavy = addSku(600, 500, 100, 600000000, u"ingot");
    PltLayer one = rowLayer(jtOf(heavy), 2);
    JnMap d = demandOf({{heavy, 4}});
    matchLayerSkus(one, d);
    // 2 x 600000000 = 1200000000 g, under the 2000000000 g cap, so each layer alone may form a
    // pallet.
    EXPECT_EQ(one.weight(), 1200000000);
    const PltSpec spec(1200, 1000, 1000, 2000000000);
    const std::vector<PltLayerSeq> seqs = assemblePallets(spec, {one, one}, {});
    ASSERT_EQ(seqs.size(), 2u);
    PltLayerSeq both;
    both.spec = spec;
    both.layers = {one, one};
    // The second copy is raised by its 100 mm height to rest on the first.
    both.layers[1].shiftY(100);
    // 2400000000 g exceeds what a 32-bit signed int holds, so the weight must be summed wider to
    // compare above the cap.
    EXPECT_EQ(both.weight(), 2400000000);
    EXPECT_FALSE(both.isValid());

    // Four cartons of 1e9 g: 4e9 g for one layer, over the cap.
    const int32_t heavier = addSku(300, 500, 100, 1000000000, u"block");
    PltLayer four = rowLayer(jtOf(heavier), 4);
    JnMap d4 = demandOf({{heavier, 4}});
    matchLayerSkus(four, d4);
    // 4 x 1000000000 g exceeds the cap. Under a spec with cap 0 no weight limit applies, so the
    // same layer is valid there.
    EXPECT_EQ(four.weight(), 4000000000);
    EXPECT_FALSE(four.isValid(spec));
    EXPECT_TRUE(four.isValid(PltSpec(1200, 1000, 1000, 0)));
}

TEST_F(PltBuildTest, FlatLayerScoresWeighFootprintWeightAndExtent) {
    const int32_t small = addSku(250, 250, 100, 1000, u"small");
    const int32_t big = addSku(500, 500, 100, 3000, u"big");
    // Big: 2 cartons, mean 250000, weight 6000, extent 1000 x 500.
    // Small: 8 cartons, mean 62500, weight 8000, extent 2000 x 250.
    PltLayer b = rowLayer(jtOf(big), 2);
    JnMap db = demandOf({{big, 2}});
    matchLayerSkus(b, db);
    PltLayer s = rowLayer(jtOf(small), 8);
    JnMap ds = demandOf({{small, 8}});
    matchLayerSkus(s, ds);
    // Each term is divided by the largest among the layers and then weighted: 0.25 mean carton
    // footprint, 0.40 weight, 0.35 extent area. Both extents are 500000 mm2, so each layer gets
    // 1.0 there. This gives 0.25 + 0.3 + 0.35 = 0.9 for big and 0.0625 + 0.4 + 0.35 = 0.8125 for
    // small.
    const std::vector<double> scores = flatLayerScores({b, s});
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_DOUBLE_EQ(scores[0], 0.25 * 1.0 + 0.40 * (6000.0 / 8000.0) + 0.35 * 1.0);
    EXPECT_DOUBLE_EQ(scores[1], 0.25 * (62500.0 / 250000.0) + 0.40 * 1.0 + 0.35 * 1.0);
    // A layer without SKUs weighs its boxes' types for the score.
    PltLayer bare = rowLayer(jtOf(big), 2);
    // A single layer is its own maximum in each term: 0.25 + 0.40 + 0.35 = 1.
    EXPECT_DOUBLE_EQ(flatLayerScores({bare})[0], 1.0);
    EXPECT_TRUE(flatLayerScores({}).empty());
}

// ---- Generated demands -------------------------------------------------------------

TEST_F(PltBuildTest, GeneratedDemandsGivePlansWithinTheirLimits) {
    // A fixed seed makes the 24 trials repeat identically.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> skuCount(1, 6), size(200, 800), count(0, 60), heightPick(0, 3);
    const int heights[] = {150, 200, 305, 400};
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE(trial);
        resetAllMasters();
        // Odd trials cap the pallet at 400000 g; even trials have no weight cap.
        const bool capped = trial % 2 == 1;
        const PltSpec spec(1200, 1000, 1600, capped ? 400000 : 0);
        JnMap demand;
        const int n = skuCount(rng);
        for (int k = 0; k < n; ++k) {
            // Sides are drawn from 200..800 mm, each SKU gets one of four heights, and weights
            // grow by 1000 g with k.
            const int32_t jSku = addSku(size(rng), size(rng), heights[heightPick(rng)], 5000 + 1000 * k,
                                        u"P" + intText(k, false, 1));
            demand[static_cast<uint32_t>(jSku)] = count(rng);
        }
        const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(spec, demand);
        EXPECT_EQ(plan.pltLoads.size(), plan.layerSeqs.size());
        int64_t planned = 0;
        // Cartons no maker can place may be left out, so each planned quantity is only bounded by
        // its demand, never equal to it by rule.
        for (const auto& [jSku, n2] : plan.qtyBySku()) {
            EXPECT_LE(n2, demand[jSku]) << "SKU " << jSku;
            EXPECT_GT(n2, 0);
            planned += n2;
        }
        EXPECT_TRUE(layout::checkPalletPlan(plan, planned));
        for (const PltLayerSeq& seq : plan.layerSeqs) {
            EXPECT_TRUE(seq.isValid());
            EXPECT_LE(seq.height(), spec.hMax);
            if (capped) {
                EXPECT_LE(seq.weight(), spec.weightCap);
            }
            int tops = 0;
            // A layer is sparse when its carton footprint covers under 60 % of the pallet. In
            // integers that is 1000 * footprint < 600 * x * z, i.e. under 720000 mm2 on 1200 x
            // 1000.
            for (size_t k = 0; k + 1 < seq.layers.size(); ++k)
                tops += 1000 * seq.layers[k].cartonFootprint() < 600 * int64_t{spec.x} * spec.z ? 1 : 0;
            EXPECT_EQ(tops, 0) << "only the last layer may be sparse";
        }
        // Display rows come one per planned carton, each holding exactly one carton.
        const std::vector<DisplayS8> cartons = plan.displayS8s();
        EXPECT_EQ(static_cast<int64_t>(cartons.size()), planned);
        for (const DisplayS8& c : cartons) EXPECT_EQ(c.cartons(), 1);
    }
}

}  // namespace
