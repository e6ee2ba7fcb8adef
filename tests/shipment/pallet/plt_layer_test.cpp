// Layers, layer sequences and the plan record: geometry keys, the queries,
// and the validity rules that tie a layer's boxes, count and SKU
// quantities together.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shipment/pallet/pallet_world.h"
#include "support/layout_checker.h"

namespace {

// One grid block: the cuboid holds counts.x by counts.z by counts.y cartons of box type jt in the
// given orientation.
TBox grid(uint32_t jt, const Cuboid& box, Xzy counts, uint8_t orientation = 0) {
    return makeTBox(box, makeTPlacement(jt, orientation, counts));
}

// A and A heavy differ only in weight, N only in x size (400 instead of 500), so the tests can
// tell geometry apart from weight.
class PltLayerTest : public PalletWorldTest {
protected:
    void SetUp() override {
        PalletWorldTest::SetUp();
        a = addSku(500, 500, 100, 1000, u"A");
        heavyA = addSku(500, 500, 100, 1200, u"A heavy");
        narrow = addSku(400, 500, 100, 1000, u"N");
    }
    // Four cartons of A in a 2 x 2 grid from the floor to 100.
    PltLayer fourOfA(int y0 = 0) const {
        // The fields are filled first and recomputeExtent runs last, so height and bounds reflect
        // the single block at y0 .. y0 + 100.
        PltLayer l;
        l.boxes = {grid(static_cast<uint32_t>(jtOf(a)), Cuboid(0, 0, y0, 1000, 1000, y0 + 100), Xzy(2, 2, 1))};
        l.count = 4;
        l.jT = jtOf(a);
        l.jSku = a;
        l.skuQty[static_cast<uint32_t>(a)] = 4;
        l.recomputeExtent();
        return l;
    }

    // Stay -1 until SetUp registers the SKUs, the same value an empty layer uses for no SKU.
    int32_t a = -1, heavyA = -1, narrow = -1;
};

TEST_F(PltLayerTest, GeometryKeyPacksSizesAndOrientationsWithoutWeight) {
    // Each size takes 16 bits, x from bit 0, z from bit 16 and height from bit 32, with an
    // orientation value from bit 48; weight has no field.
    const uint64_t expectedA = 500u | uint64_t{500} << 16 | uint64_t{100} << 32 | uint64_t{3} << 48;
    EXPECT_EQ(tGeomKey(jtOf(a)), expectedA);
    EXPECT_NE(jtOf(a), jtOf(heavyA)) << "the weight is part of the box type";
    EXPECT_EQ(skuGeomKey(a), expectedA);
    EXPECT_EQ(skuGeomKey(heavyA), expectedA) << "the key ignores the weight";
    const uint64_t expectedN = 400u | uint64_t{500} << 16 | uint64_t{100} << 32 | uint64_t{3} << 48;
    EXPECT_EQ(skuGeomKey(narrow), expectedN);
    // A SKU added with the false flag gets a different value in the top bits while its sizes stay
    // the same.
    const int32_t lying = addSku(500, 500, 100, 1000, false, u"lying", u"L");
    EXPECT_EQ(skuGeomKey(lying), 500u | uint64_t{500} << 16 | uint64_t{100} << 32 | uint64_t{63} << 48);
    // Negative, one past the end and far out of range all give key 0, and likewise for box type
    // indices.
    for (int32_t bad : {-1, static_cast<int32_t>(theSkuMaster.skus.size()), 1000}) EXPECT_EQ(skuGeomKey(bad), 0u);
    for (int32_t bad : {-1, static_cast<int32_t>(theTMaster.size())}) EXPECT_EQ(tGeomKey(bad), 0u);
}

TEST_F(PltLayerTest, EmptyLayerHasNoHeightAndIsNotValid) {
    const PltLayer empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.bounds(), Cuboid());
    EXPECT_EQ(empty.jSku, -1);
    EXPECT_EQ(empty.jT, -1);
    EXPECT_FALSE(empty.isValid(PltSpec(1200, 1000, 500, 0)));
}

TEST_F(PltLayerTest, QueriesOfOneLayer) {
    // Built at y 200, so bounds run 200 .. 300 while the height is only the layer's own 100.
    const PltLayer l = fourOfA(200);
    EXPECT_EQ(l.height(), 100);
    EXPECT_EQ(l.bounds(), Cuboid(0, 0, 200, 1000, 1000, 300));
    EXPECT_EQ(l.boxCuboids().size(), 1u) << "a grid block counts as one box";
    EXPECT_EQ(l.unitCount(), 4);
    EXPECT_EQ(l.weight(), 4000);
    // 4 cartons of 500 * 500 * 100 = 100,000,000 mm3, and 4 footprints of 250,000 mm2.
    EXPECT_EQ(l.volume(), int64_t{4} * 500 * 500 * 100);
    EXPECT_EQ(l.cartonFootprint(), int64_t{4} * 500 * 500);
    PltLayer noSku = l;
    noSku.skuQty.clear();
    // Without SKU quantities the weight falls back to the box type's weight times count; without a
    // type as well it is 0.
    EXPECT_EQ(noSku.weight(), 4000) << "without SKUs: the type's weight times count";
    noSku.jT = -1;
    EXPECT_EQ(noSku.weight(), 0);
}

TEST_F(PltLayerTest, SkusOfOneGeometryKeepTheirOwnWeights) {
    PltLayer l = fourOfA();
    l.skuQty.clear();
    l.skuQty[static_cast<uint32_t>(a)] = 1;
    l.skuQty[static_cast<uint32_t>(heavyA)] = 3;
    // Two SKUs of one geometry may share the block, and each carton weighs as its own SKU: 1000 +
    // 3 * 1200 = 4600.
    EXPECT_EQ(l.weight(), 1000 + 3 * 1200);
    EXPECT_TRUE(l.isValid(PltSpec(1200, 1000, 500, 0)));
    l.skuQty[999] = 5;  // not a SKU: adds no weight, but breaks the count
    EXPECT_EQ(l.weight(), 1000 + 3 * 1200);
    // The quantities now sum to 1 + 3 + 5 = 9 against a count of 4.
    EXPECT_FALSE(l.isValid(PltSpec(1200, 1000, 500, 0)));
}

struct LayerValidityCase {
    const char* name;
    // Applied to a fresh four-carton layer and a fresh 1200 x 1000 x 500 spec, so no case affects
    // another.
    std::function<void(PltLayer&, PltSpec&)> change;
    bool valid;
};

TEST_F(PltLayerTest, ValidityTiesBoxesCountAndSkuQuantities) {
    const uint32_t ja = static_cast<uint32_t>(jtOf(a));
    const uint32_t skuA = static_cast<uint32_t>(a);
    const std::vector<LayerValidityCase> cases = {
        {"as built", [](PltLayer&, PltSpec&) {}, true},
        {"no boxes", [](PltLayer& l, PltSpec&) { l.boxes.clear(); }, false},
        {"count above the boxes", [](PltLayer& l, PltSpec&) { l.count = 5; }, false},
        {"one SKU carton short", [&](PltLayer& l, PltSpec&) { l.skuQty[skuA] = 3; }, false},
        {"no SKU matched", [](PltLayer& l, PltSpec&) { l.skuQty.clear(); }, false},
        {"SKU of another geometry",
         [&](PltLayer& l, PltSpec&) {
             l.skuQty.clear();
             l.skuQty[static_cast<uint32_t>(narrow)] = 4;
         },
         false},
        {"split between two weights of one geometry",
         [&](PltLayer& l, PltSpec&) {
             l.skuQty[skuA] = 2;
             l.skuQty[static_cast<uint32_t>(heavyA)] = 2;
         },
         true},
        {"two boxes overlap",
         [&](PltLayer& l, PltSpec&) {
             // The extra box covers the grid's quadrant from 500 to 1000 in x and z.
             l.boxes.push_back(grid(ja, Cuboid(500, 500, 0, 1000, 1000, 100), Xzy(1, 1, 1)));
             l.count = 5;
             l.skuQty[skuA] = 5;
         },
         false},
        {"a second box beside the grid",
         [&](PltLayer& l, PltSpec& s) {
             // Widening the pallet to 1500 leaves room for the extra box at x 1000 .. 1500.
             s.x = 1500;
             l.boxes.push_back(grid(ja, Cuboid(1000, 0, 0, 1500, 500, 100), Xzy(1, 1, 1)));
             l.count = 5;
             l.skuQty[skuA] = 5;
         },
         true},
        {"past the pallet's x", [](PltLayer& l, PltSpec& s) { s.x = 999; (void)l; }, false},
        {"over hMax", [](PltLayer&, PltSpec& s) { s.hMax = 99; }, false},
        {"weight over the cap", [](PltLayer&, PltSpec& s) { s.weightCap = 3999; }, false},
        {"weight at the cap", [](PltLayer&, PltSpec& s) { s.weightCap = 4000; }, true},
        {"invalid spec", [](PltLayer&, PltSpec& s) { s.weightCap = -1; }, false},
    };
    for (const LayerValidityCase& c : cases) {
        PltLayer l = fourOfA();
        PltSpec spec(1200, 1000, 500, 0);
        c.change(l, spec);
        EXPECT_EQ(l.isValid(spec), c.valid) << c.name;
        if (c.valid) {
            // Each case that should pass is also checked by the layout checker against the layer's
            // count.
            EXPECT_TRUE(layout::checkPalletLayer(spec, l, l.count)) << c.name;
        }
    }
}

TEST_F(PltLayerTest, SequenceQueriesAndValidity) {
    PltLayerSeq seq;
    seq.spec = PltSpec(1200, 1000, 500, 0);
    EXPECT_FALSE(seq.isValid()) << "no layers";
    EXPECT_EQ(seq.height(), 0);
    seq.layers = {fourOfA(0), fourOfA(100)};
    PltLayer partial;
    // A one-carton layer of A heavy on two full layers of A: 9 cartons, 8 * 1000 + 1200 = 9200 g,
    // with the top at 300.
    partial.boxes = {grid(static_cast<uint32_t>(jtOf(heavyA)), Cuboid(0, 0, 200, 500, 500, 300), Xzy(1, 1, 1))};
    partial.count = 1;
    partial.skuQty[static_cast<uint32_t>(heavyA)] = 1;
    seq.layers.push_back(partial);
    EXPECT_TRUE(seq.isValid());
    EXPECT_TRUE(layout::checkPalletSeq(seq, 9));
    EXPECT_EQ(seq.count(), 9);
    EXPECT_EQ(seq.qtyOfSku(a), 8);
    EXPECT_EQ(seq.qtyOfSku(heavyA), 1);
    EXPECT_EQ(seq.qtyOfSku(narrow), 0);
    EXPECT_EQ(seq.qtyOfSku(-1), 0);
    EXPECT_EQ(seq.weight(), 8 * 1000 + 1200);
    // Two grid blocks and one single box make three boxes.
    EXPECT_EQ(seq.boxes().size(), 3u);
    EXPECT_EQ(seq.height(), 300);

    PltLayerSeq capped = seq;
    // The cap applies to the whole stack: 9199 is below its 9200 g though each layer alone stays
    // under it.
    capped.spec.weightCap = 9199;
    EXPECT_FALSE(capped.isValid()) << "each layer is under the cap, the stack is not";
    capped.spec.weightCap = 9200;
    EXPECT_TRUE(capped.isValid());

    PltLayerSeq clash = seq;
    // Moved to 50 .. 150, this layer overlaps the first one at 0 .. 100, though each passes alone.
    clash.layers[1] = fourOfA(50);
    EXPECT_TRUE(clash.layers[0].isValid(clash.spec));
    EXPECT_TRUE(clash.layers[1].isValid(clash.spec));
    EXPECT_FALSE(clash.isValid()) << "the second layer reaches into the first";

    PltLayerSeq badSpec = seq;
    // A floor of 600 above hMax 500 makes the spec itself invalid.
    badSpec.spec.hMin = 600;
    EXPECT_FALSE(badSpec.isValid());
}

TEST_F(PltLayerTest, PlanQueriesReadSequencesOrLoads) {
    const PltSpec spec(1200, 1000, 500, 0);
    PltLoadPlan plan(spec);
    EXPECT_TRUE(plan.isEmpty());
    EXPECT_FALSE(plan.hasLayerSeqs());
    EXPECT_EQ(plan.spaceVolume(), 0);
    PltLayerSeq seq;
    // The sequence's spec differs from the plan's, so the volumes show which spec is read.
    seq.spec = PltSpec(1100, 1000, 400, 0);
    seq.layers = {fourOfA(0)};
    plan.layerSeqs.push_back(seq);
    EXPECT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.hasLayerSeqs());
    EXPECT_EQ(plan.spaceVolume(), int64_t{1100} * 1000 * 400) << "no loads: the sequences' specs";
    plan.pltLoads.emplace_back(spec);
    plan.pltLoads.emplace_back(PltSpec(1000, 800, 1000, 0));
    // Once loads exist only their specs count: 600,000,000 + 800,000,000 mm3, whatever the
    // sequences' specs are.
    EXPECT_EQ(plan.spaceVolume(), int64_t{1200} * 1000 * 500 + int64_t{1000} * 800 * 1000);
    plan.layerSeqs.push_back(seq);
    plan.layerSeqs.back().layers.push_back(fourOfA(100));
    // Quantities sum over all sequences: 4 from the first and 4 + 4 from the second.
    EXPECT_EQ(plan.qtyBySku(), demandOf({{a, 12}}));
    EXPECT_EQ(plan.weight(), 12000);
    EXPECT_EQ(plan.netVolume(), int64_t{12} * 500 * 500 * 100);
}

}  // namespace
