// The layer makers: candidates, flat layers, same-height layers through the
// 2-D decks and the two-type combinations, and top layers through the DPP
// memo. Every layer goes through the layout checker's pallet view.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "shipment/pallet/pallet_world.h"
#include "core/text.h"
#include "solver/stacks/d_master.h"
#include "support/layout_checker.h"

namespace {

// Fixture adding one helper that turns a list of SKUs and counts into the two inputs the layer
// makers take: a count per geometry key and a representative box type per key.
class PltMakersTest : public PalletWorldTest {
protected:
    // The group map and the representative types of the given SKUs and counts.
    static std::pair<GeomCounts, RepTypes> groupOf(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
        GeomCounts g;
        RepTypes types;
        // Counts of SKUs sharing a geometry key add up under that key. Because emplace leaves an
        // existing key unchanged, the first SKU listed for a key supplies its representative box
        // type.
        for (const auto& [jSku, n] : entries) {
            g[skuGeomKey(jSku)] += n;
            types.emplace(skuGeomKey(jSku), jtOf(jSku));
        }
        return {g, types};
    }
};

// Two upright SKUs (600 x 500 and 400 x 500) and one that may lie down. Only the upright types
// give candidates, ordered by geometry key. Area is l * w, so 400 * 500 = 200000 and 600 * 500 =
// 300000.
TEST_F(PltMakersTest, CandidatesOfUprightTypesInKeyOrder) {
    const int32_t b = addSku(600, 500, 100, 1000, u"B");
    const int32_t a = addSku(400, 500, 100, 1000, u"A");
    const int32_t lying = addSku(300, 300, 100, 1000, false, u"lying", u"L");
    auto [g, types] = groupOf({{b, 3}, {a, 2}, {lying, 5}});
    g[skuGeomKey(a)] += 0;
    const std::vector<LayerCand> cands = layerCandidates(g, types);
    ASSERT_EQ(cands.size(), 2u) << "the type that may lie down gives none";
    EXPECT_EQ(cands[0].geomKey, skuGeomKey(a)) << "400 sorts before 600";
    EXPECT_EQ(cands[0].jT, jtOf(a));
    EXPECT_EQ(cands[0].qty, 2);
    EXPECT_EQ(cands[0].height, 100);
    EXPECT_EQ(cands[0].area, 200000);
    // The candidate carries the jd field of its box type, read from the type master.
    EXPECT_EQ(cands[0].jd, theTMaster.at(static_cast<uint32_t>(jtOf(a))).jd);
    EXPECT_EQ(cands[1].area, 300000);
    // A key whose count is zero yields no candidate.
    GeomCounts zero = {{skuGeomKey(a), 0}};
    EXPECT_TRUE(layerCandidates(zero, types).empty());
    // A key with no representative type in RepTypes makes layerCandidates throw std::out_of_range
    // instead of returning an empty list.
    GeomCounts unknown = {{12345, 1}};
    EXPECT_THROW(layerCandidates(unknown, types), std::out_of_range);
}

// One row of the flat-layer table: carton size and uprightness, the pallet spec, how many cartons
// are asked, the bottom height of the layer, and the count expected (0 when the layer must be
// empty).
struct FlatCase {
    const char* name;
    int l, w, h;
    bool upright;
    PltSpec spec;
    int32_t n;
    int bottom;
    int32_t count;  // 0: empty layer
};

TEST_F(PltMakersTest, FlatLayerOfOneType) {
    // On 1200 x 1000 with hMax 500, 500 x 500 cartons fit 2 x 2 = 4. A request of 3 cuts the layer
    // to 3. A bottom of 400 plus 100 mm reaches exactly 500 and still fits, but 401 passes it. 604
    // x 410 cartons fit three.
    const std::vector<FlatCase> cases = {
        {"four of 500 x 500", 500, 500, 100, true, PltSpec(1200, 1000, 500, 0), 9, 0, 4},
        {"cut to the request", 500, 500, 100, true, PltSpec(1200, 1000, 500, 0), 3, 0, 3},
        {"resting at 400", 500, 500, 100, true, PltSpec(1200, 1000, 500, 0), 9, 400, 4},
        {"would pass hMax", 500, 500, 100, true, PltSpec(1200, 1000, 500, 0), 9, 401, 0},
        {"footprint does not fit", 1300, 1100, 100, true, PltSpec(1200, 1000, 500, 0), 9, 0, 0},
        {"not upright only", 500, 500, 100, false, PltSpec(1200, 1000, 500, 0), 9, 0, 0},
        {"nothing asked", 500, 500, 100, true, PltSpec(1200, 1000, 500, 0), 0, 0, 0},
        {"negative bottom", 500, 500, 100, true, PltSpec(1200, 1000, 500, 0), 9, -1, 0},
        {"invalid spec", 500, 500, 100, true, PltSpec(1200, 1000, 500, -1), 9, 0, 0},
        {"three of 604 x 410", 604, 410, 305, true, PltSpec(1200, 1000, 2000, 0), 6, 0, 3},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a new SKU whose box type comes from that case's size and uprightness.
        const int32_t s = addSku(c.l, c.w, c.h, 1000, c.upright, u"S", u"S");
        const PltLayer layer = makeFlatLayer(c.spec, jtOf(s), c.n, c.bottom);
        EXPECT_EQ(layer.count, c.count);
        if (c.count == 0) {
            EXPECT_TRUE(layer.isEmpty());
            continue;
        }
        EXPECT_EQ(layer.unitCount(), c.count);
        EXPECT_EQ(layer.jT, jtOf(s));
        // A layer built from a box type holds no SKU yet, so jSku stays -1 and skuQty stays empty;
        // matching fills them later.
        EXPECT_EQ(layer.jSku, -1);
        EXPECT_TRUE(layer.skuQty.empty());
        EXPECT_EQ(layer.bounds().y0, c.bottom);
        EXPECT_EQ(layer.height(), c.h);
        // The stored extent must equal the size of the layer's bounding box.
        EXPECT_EQ(layer.extent, layer.bounds().size());
        EXPECT_TRUE(layout::checkPalletLayer(c.spec, layer, c.count));
    }
    // A type index of -1, or an index no type has, gives an empty layer rather than an exception.
    EXPECT_TRUE(makeFlatLayer(PltSpec(1200, 1000, 500, 0), -1, 4, 0).isEmpty());
    EXPECT_TRUE(makeFlatLayer(PltSpec(1200, 1000, 500, 0), 9999, 4, 0).isEmpty());
}

// A 600 x 500 and a 400 x 500 carton side by side fill the 1000 x 500 pallet exactly: 300000 +
// 200000 = 500000 mm2. So one same-height layer holds one of each.
TEST_F(PltMakersTest, TwoFootprintsOfOneHeightShareAMixedLayer) {
    const int32_t a = addSku(600, 500, 100, 1000, u"MFA");
    const int32_t b = addSku(400, 500, 100, 1000, u"MFB");
    const PltSpec spec(1000, 500, 300, 0);
    const auto [g, types] = groupOf({{a, 1}, {b, 1}});
    const PltLayer layer = makeSameHeightLayer(spec, g, types, 0);
    ASSERT_TRUE(layout::checkPalletLayer(spec, layer, 2));
    EXPECT_EQ(layer.count, 2);
    EXPECT_EQ(layer.boxes.size(), 2u) << "one box per carton";
    // jT -1 marks a layer that mixes box types.
    EXPECT_EQ(layer.jT, -1);
    EXPECT_EQ(layer.bounds(), Cuboid(0, 0, 0, 1000, 500, 100));
    EXPECT_EQ(layer.countsByKey(), (GeomCounts{{skuGeomKey(a), 1}, {skuGeomKey(b), 1}}));
    // The same through the two-type deck alone.
    const std::vector<LayerCand> cands = layerCandidates(g, types);
    ASSERT_EQ(cands.size(), 2u);
    // TwoTypeCombo lists i, j, total, kinds and area used, as the combination tests below check.
    // Here it is one carton of each candidate, two kinds, on 500000 mm2.
    const PltLayer two = makeTwoTypeLayer(spec, cands[0], cands[1], TwoTypeCombo{1, 1, 2, 2, 500000}, 0);
    EXPECT_TRUE(layout::checkPalletLayer(spec, two, 2));
    // A combination the deck cannot place whole gives nothing.
    EXPECT_TRUE(makeTwoTypeLayer(spec, cands[0], cands[1], TwoTypeCombo{2, 1, 3, 2, 800000}, 0).isEmpty());

    // Mixed heights are not one group; a bottom past hMax gives nothing.
    GeomCounts mixed = g;
    // A 200 mm carton makes the group span two heights, and the same-height maker refuses such a
    // group.
    const int32_t tall = addSku(500, 500, 200, 1000, u"tall");
    RepTypes more = types;
    mixed[skuGeomKey(tall)] = 1;
    more.emplace(skuGeomKey(tall), jtOf(tall));
    EXPECT_TRUE(makeSameHeightLayer(spec, mixed, more, 0).isEmpty());
    // A bottom of 201 plus 100 mm gives 301, over hMax 300. A negative bottom is refused too.
    EXPECT_TRUE(makeSameHeightLayer(spec, g, types, 201).isEmpty());
    EXPECT_TRUE(makeSameHeightLayer(spec, g, types, -1).isEmpty());
}

// With a single key, the same-height maker returns that key's flat layer: four 500 x 500 cartons
// on 1200 x 1000, resting at the given bottom of 100.
TEST_F(PltMakersTest, SameHeightLayerFallsBackToTheLeadingFlatLayer) {
    // One key only: the flat layer of that key.
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    const auto [g, types] = groupOf({{a, 9}});
    const PltLayer layer = makeSameHeightLayer(PltSpec(1200, 1000, 500, 0), g, types, 100);
    EXPECT_EQ(layer.count, 4);
    EXPECT_EQ(layer.jT, jtOf(a));
    EXPECT_EQ(layer.bounds().y0, 100);
}

// Four SKUs of two sizes, all 305 mm high. Only validity and a count from one to four are
// required, not a particular arrangement.
TEST_F(PltMakersTest, FourNearSizeTypesGiveAValidLayer) {
    const int32_t s1 = addSku(562, 407, 305, 6950, u"绕线机");
    const int32_t s2 = addSku(562, 407, 305, 9450, u"制冰厂");
    const int32_t s3 = addSku(604, 410, 305, 9450, u"果酱车间");
    const int32_t s4 = addSku(604, 410, 305, 9450, u"装订公司");
    const PltSpec spec(1200, 1000, 2000, 0);
    const auto [g, types] = groupOf({{s1, 1}, {s2, 1}, {s3, 1}, {s4, 1}});
    // SKUs of equal size share a geometry key even when their weights differ, so four SKUs give
    // two keys.
    ASSERT_EQ(g.size(), 2u) << "two geometries";
    const PltLayer layer = makeSameHeightLayer(spec, g, types, 0);
    EXPECT_GT(layer.count, 0);
    EXPECT_LE(layer.count, 4);
    EXPECT_TRUE(layout::checkPalletLayer(spec, layer, layer.count));
}

TEST_F(PltMakersTest, TwoTypeCombosByHand) {
    // P = 500000; A 300000 (2 asked), B 200000 (2 asked): at most 1 A, 2 B.
    LayerCand a{1, 0, 0, 2, 100, 300000};
    LayerCand b{2, 1, 1, 2, 100, 200000};
    // Combinations come sorted by area used, largest first: 1 A + 1 B = 500000, 2 B = 400000, 1 A
    // = 300000, 1 B = 200000. 1 A + 2 B (700000) and 2 A (600000) exceed the 500000 mm2 pallet.
    const std::vector<TwoTypeCombo> want = {
        {1, 1, 2, 2, 500000}, {0, 2, 2, 1, 400000}, {1, 0, 1, 1, 300000}, {0, 1, 1, 1, 200000}};
    EXPECT_EQ(twoTypeCombos(PltSpec(1000, 500, 300, 0), a, b), want);

    // Footprints without area divide nothing: no combination.
    for (int32_t bad : {0, -5}) {
        LayerCand z = a;
        z.area = bad;
        EXPECT_TRUE(twoTypeCombos(PltSpec(1000, 500, 300, 0), z, b).empty()) << bad;
        EXPECT_TRUE(twoTypeCombos(PltSpec(1000, 500, 300, 0), a, z).empty()) << bad;
    }
    // A default-constructed spec yields none either.
    EXPECT_TRUE(twoTypeCombos(PltSpec(), a, b).empty());
}

TEST_F(PltMakersTest, TwoTypeCombosAboveFiveThousandPairsKeepTheLargestCountsOfB) {
    // 101 x 101 pairs of 10000 mm2 on 1200000 mm2: for each i the five
    // largest j (from min(120 - i, 100)) and (i, 0).
    LayerCand a{1, 0, 0, 100, 100, 10000};
    LayerCand b{2, 1, 1, 100, 100, 10000};
    // 1200 x 1000 = 1200000 mm2 holds at most 120 cartons of 10000 mm2. For i = 0 the pair (0, 0)
    // is dropped, leaving j = 96..100 (five pairs). Each i = 1..100 keeps six pairs, so 5 + 600 =
    // 605.
    const std::vector<TwoTypeCombo> combos = twoTypeCombos(PltSpec(1200, 1000, 300, 0), a, b);
    EXPECT_EQ(combos.size(), 5u + 100u * 6u);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const TwoTypeCombo& c : combos) {
        EXPECT_TRUE(seen.emplace(c.i, c.j).second) << c.i << ", " << c.j;
        EXPECT_LE(c.areaUsed, 1200000);
        EXPECT_EQ(c.areaUsed, (c.i + c.j) * 10000);
        EXPECT_EQ(c.total, c.i + c.j);
        EXPECT_EQ(c.kinds, (c.i > 0) + (c.j > 0));
        EXPECT_FALSE(c.i == 0 && c.j == 0);
    }
    // Of the many pairs filling all 1200000 mm2, (20, 100) comes first.
    EXPECT_EQ(combos.front(), (TwoTypeCombo{20, 100, 120, 2, 1200000}));
    // (1, 0) is the smallest area kept. (0, 1) is absent because for i = 0 only j = 96..100
    // remain.
    EXPECT_EQ(combos.back(), (TwoTypeCombo{1, 0, 1, 1, 10000}));
    for (size_t k = 1; k < combos.size(); ++k) EXPECT_GE(combos[k - 1].areaUsed, combos[k].areaUsed);
}

// One 100 mm and one 200 mm carton share a top layer. Its height is the taller 200, and it starts
// at 0 because the top maker is given no bottom.
TEST_F(PltMakersTest, TallAndLowResidualShareATopLayer) {
    const int32_t low = addSku(500, 500, 100, 1000, u"LOWR");
    const int32_t tall = addSku(400, 400, 200, 1500, u"TALLR");
    const PltSpec spec(1200, 1000, 500, 0);
    const auto [r, types] = groupOf({{low, 1}, {tall, 1}});
    const PltLayer layer = makeTopLayer(spec, r, types);
    ASSERT_TRUE(layout::checkPalletLayer(spec, layer, 2));
    EXPECT_EQ(layer.height(), 200);
    EXPECT_EQ(layer.bounds().y0, 0);
    EXPECT_EQ(layer.jT, -1);
    EXPECT_EQ(layer.countsByKey(), r);

    PltSpec over = spec;
    over.overhangZ = 1;
    // A nonzero overhangZ makes both the top maker and the DPP maker return empty. An empty
    // residual also gives an empty layer.
    EXPECT_TRUE(makeTopLayer(over, r, types).isEmpty()) << "no top layers with overhang";
    EXPECT_TRUE(makeDppLayer(over, r, types).isEmpty());
    EXPECT_TRUE(makeTopLayer(spec, GeomCounts(), types).isEmpty());
}

TEST_F(PltMakersTest, TopLayerSelectionStaysWithinFourTypesAndThePalletArea) {
    // Six footprints of one height, three of each; the pallet takes at most
    // four footprint types and no more carton area than its own.
    std::vector<int32_t> skus;
    // Footprints from 300 x 250 to 400 x 250 in steps of 20 mm, all 150 mm high, three asked of
    // each.
    for (int k = 0; k < 6; ++k) skus.push_back(addSku(300 + 20 * k, 250, 150, 1000, u"R" + intText(k, false, 1)));
    GeomCounts r;
    RepTypes types;
    for (int32_t s : skus) {
        r[skuGeomKey(s)] = 3;
        types.emplace(skuGeomKey(s), jtOf(s));
    }
    const PltSpec spec(1200, 1000, 500, 0);
    const PltLayer layer = makeTopLayer(spec, r, types);
    ASSERT_FALSE(layer.isEmpty());
    EXPECT_TRUE(layout::checkPalletLayer(spec, layer, layer.count));
    std::set<int32_t> jds;
    // Counting distinct jd values over the placed boxes' types bounds the footprint types at four.
    for (const TBox& b : layer.boxes) jds.insert(theTMaster.at(b.placement.jt).jd);
    EXPECT_LE(jds.size(), 4u);
    EXPECT_LE(layer.cartonFootprint(), int64_t{1200} * 1000);
    for (const auto& [key, n] : layer.countsByKey()) EXPECT_LE(n, r.at(key));

    // A 701 x 701 carton stands only alone.
    const int32_t big = addSku(701, 701, 200, 1500, u"Top");
    GeomCounts two = {{skuGeomKey(big), 2}};
    RepTypes bigType = {{skuGeomKey(big), jtOf(big)}};
    const PltLayer one = makeTopLayer(spec, two, bigType);
    EXPECT_EQ(one.count, 1);
    EXPECT_TRUE(makeDppLayer(spec, two, bigType).isEmpty()) << "both do not fit: the DPP layout is refused";
}

// Orientation 0 keeps the 500 mm length along x, and orientation 1 turns it to a 400 x 500
// footprint. Orientation 2 would stand the carton on its side, which an upright-only type refuses.
// An unknown type or orientation index never fits.
TEST_F(PltMakersTest, TurnedUnitsKeepTheirOwnOrientation) {
    const int32_t a = addSku(500, 400, 100, 1000, u"A");
    EXPECT_TRUE(orientFits(jtOf(a), 0, Cuboid(0, 0, 0, 500, 400, 100)));
    EXPECT_FALSE(orientFits(jtOf(a), 0, Cuboid(0, 0, 0, 400, 500, 100)));
    EXPECT_TRUE(orientFits(jtOf(a), 1, Cuboid(0, 0, 0, 400, 500, 1)));
    EXPECT_FALSE(orientFits(jtOf(a), 2, Cuboid(0, 0, 0, 500, 100, 400))) << "upright only";
    EXPECT_FALSE(orientFits(-1, 0, Cuboid(0, 0, 0, 500, 400, 100)));
    EXPECT_FALSE(orientFits(jtOf(a), 9, Cuboid(0, 0, 0, 500, 400, 100)));
}

}  // namespace
