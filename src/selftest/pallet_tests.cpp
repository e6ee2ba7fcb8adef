/*
 * Self-tests for pallet layer sequences, pallet load plans, the space-spec adapters, the
 * acceptance rules of pallet and case loads, and the display cells of a plan. Each test first
 * rebuilds the shared masters, with resetTestMasters (sometimes followed by
 * setTestPalletContainer) or makeBModelTestWorld, and only then adds SKUs or blocks, since the ids
 * the checks rely on come from that fresh state. It then builds through PltLayerSeq::buildSameSku,
 * PltLoadPlan::buildForSku, PltLoadPlan::buildLayerSeqs or by hand, and reads the result back
 * through counts, heights, weights and display records. theAccountProfile is the only global a
 * test changes and puts back.
 */
#include "selftest/pallet_tests.h"

#include <cstdint>
#include <map>
#include <vector>

#include "config/account_profile.h"
#include "core/geometry.h"
#include "core/id_count.h"
#include "core/std_errors.h"
#include "core/wstr.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/sku_master.h"
#include "shipment/pallet/pallet.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba_head.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// One carton row of a test's SKU fixture; every SKU of these tests stands
// upright only.
struct SkuRow {
    // The three carton sides, passed to addTestSkuRow in this order; the checks below read height
    // as the layer's vertical step, for example 100 per layer.
    int16_t length;
    int16_t width;
    int16_t height;
    int32_t weight;
    // The short name is the label the display records carry: the shared-jT test counts its boxes
    // under "A" and "B".
    const char16_t* fullName;
    const char16_t* shortName;
};

// Adds the rows in order; their jSku are 0, 1, ... after resetTestMasters.
std::vector<int32_t> addSkus(const std::vector<SkuRow>& rows) {
    // Ids come back in row order, so sku[i] always belongs to rows[i] in the tests below.
    std::vector<int32_t> out;
    for (const SkuRow& r : rows)
        out.push_back(addTestSkuRow(r.length, r.width, r.height, r.weight, 1, r.fullName, r.shortName));
    return out;
}

// The box type of a SKU, looked up in theSkuMaster.
int32_t jTOf(int32_t jSku) { return theSkuMaster.at(jSku).jT; }

// The count of a SKU in a quantity map; 0 when absent.
int32_t qtyIn(const JnMap& m, int32_t jSku) {
    // JnMap keys are unsigned, so the signed SKU index is cast before the lookup.
    const auto it = m.find(static_cast<uint32_t>(jSku));
    // Zero for a missing SKU lets a check treat "never loaded" and "loaded 0" alike, as the
    // reduced-oil test does for its zero-demand SKU.
    return it == m.end() ? 0 : it->second;
}

// The count of a SKU in a quantity map; an absent SKU is a failed lookup.
int32_t qtyAt(const JnMap& m, int32_t jSku) {
    const auto it = m.find(static_cast<uint32_t>(jSku));
    // Here a missing SKU fails through throwInvalidMapKey instead of reading as 0, so a mixed
    // layer that lost a SKU cannot pass a count check by accident.
    if (it == m.end()) throwInvalidMapKey();
    return it->second;
}

// Sums every display record, so a total equal to the demand shows each loaded carton appears once;
// the split plan of 25 cartons must give 25.
int64_t cartonsOf(const std::vector<DisplayS8>& records) {
    int64_t n = 0;
    for (const DisplayS8& r : records) n += r.cartons();
    return n;
}

// Arguments follow the L3v fields x, z, y, v; y is the height and v the weight, so a 1200×1000
// pallet 1600 high with cap 1500000 is sameL3v(v, 1200, 1000, 1600, 1500000).
bool sameL3v(const L3v& v, int16_t x, int16_t z, int16_t y, int32_t w) {
    return v.x == x && v.z == z && v.y == y && v.v == w;
}

// Edges included.
bool rectWithin(const Rect4& inner, const Rect4& outer) {
    // A rectangle equal to the outer one counts as within, so a plan whose envelope is exactly one
    // cell frame still passes.
    return outer.x0 <= inner.x0 && outer.z0 <= inner.z0 && inner.x1 <= outer.x1 && inner.z1 <= outer.z1;
}

Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }

// The block of the one-unit UTBASE stack of the block-model world, at the origin.
Ba baseBlock(const BTopologyFixture& f) { return makeTestBaFromB(B(theEpMemo.internOne(unitOf(f.jueBase)))); }

// The four customer cartons of near sizes, all 305 high.
const std::vector<SkuRow> kTeqlSkus = {
    {562, 407, 305, 6950, u"北区绕线机", u"绕线机"},
    {562, 407, 305, 9450, u"东方联合制冰厂", u"制冰厂"},
    {604, 410, 305, 9450, u"草莓果酱灌装车间", u"果酱车间"},
    {604, 410, 305, 9450, u"南河畔图书装订公司", u"装订公司"},
};

}  // namespace

void testSpcSpecAdapters() {
    // Max-height spec; overhangX is set so the check on the SpcSpec can see the flag carried over.
    PltSpec mp(1200, 1000, 1600, 1500000);
    mp.overhangX = 1;
    // A weight cap of 0 acts as "no cap": its L3v weight is checked below to be 30000000, not 0.
    const PltSpec zp(1200, 1000, 2000, 0);
    // The five-argument form gives a height range, here 900 to 1600, and so kind kSpcHeightRange.
    const PltSpec rp(1200, 1000, 900, 1600, 1500000);
    const CaseSpec cs(600, 400, 300, 25000);
    // A negative weight cap, and below a zero case height, are the two inputs isValid must refuse.
    const PltSpec np(1200, 1000, 1600, -1);
    const CaseSpec zc(600, 400, 0, 25000);

    const SpcSpec s1 = mp.toSpcSpec();
    unitTestCheck(mp.isValid(), "max-height PltSpec should be valid");
    unitTestCheck(s1.isValid(), "max-height PltSpec should produce a valid SpcSpec");
    unitTestCheck(s1.kind == kSpcMaxHeight, "max-height PltSpec should produce max-height SpcSpec");
    unitTestCheck(s1.x == 1200 && s1.z == 1000, "PltSpec should preserve footprint");
    unitTestCheck(s1.hMin == 0 && s1.hMax == 1600, "PltSpec should preserve max height");
    unitTestCheck(s1.weightCap == 1500000, "PltSpec should preserve weight cap");
    // Only nonzero is asked of overhangX, so any truthy encoding of the flag passes; the unset Z
    // flag must stay 0.
    unitTestCheck(s1.overhangX != 0 && s1.overhangZ == 0, "PltSpec should preserve overhang flags");
    unitTestCheck(sameL3v(mp.maxL3v(), 1200, 1000, 1600, 1500000), "PltSpec should expose max L3v capacity");
    unitTestCheck(zp.maxL3v().v == 30000000, "PltSpec without weight cap should expose WvCtrMax to L3v");

    const SpcSpec s3 = rp.toSpcSpec();
    unitTestCheck(rp.isValid(), "range-height PltSpec should be valid");
    unitTestCheck(s3.kind == kSpcHeightRange, "range-height PltSpec should produce range-height SpcSpec");
    unitTestCheck(s3.hMin == 900 && s3.hMax == 1600, "PltSpec should preserve height range");
    // The range spec's capacity is read from the SpcSpec side, so both sides must report hMax and
    // the cap the same way.
    unitTestCheck(sameL3v(s3.maxL3v(), 1200, 1000, 1600, 1500000), "SpcSpec should expose max L3v capacity");

    const SpcSpec s5 = cs.toSpcSpec();
    unitTestCheck(cs.isValid(), "CaseSpec should be valid");
    unitTestCheck(s5.isValid(), "CaseSpec should produce a valid SpcSpec");
    unitTestCheck(s5.kind == kSpcFixed, "CaseSpec should produce fixed-height SpcSpec");
    // A case has one fixed height, so hMin and hMax both become its 300.
    unitTestCheck(s5.hMin == 300 && s5.hMax == 300, "CaseSpec should preserve fixed height");
    unitTestCheck(sameL3v(cs.fixedL3v(), 600, 400, 300, 25000), "CaseSpec should expose fixed L3v capacity");

    unitTestCheck(!np.isValid(), "negative PltSpec weight cap should be invalid");
    unitTestCheck(!zc.isValid(), "zero-height CaseSpec should be invalid");
}

void testPltLayerSeqSameSkuPartialTop() {
    resetTestMasters();
    const int32_t sku = addSkus({{500, 500, 100, 1000, u"LayerTestProduct", u"Layer"}})[0];
    // A 500×500 carton fits 1200/500 = 2 by 1000/500 = 2, so 4 per layer; 9 cartons give layers of
    // 4, 4 and 1, 3 × 100 = 300 high under the 500 limit, weighing 9 × 1000 = 9000, with the top
    // layer starting at 2 × 100 = 200.
    const PltLayerSeq seq = PltLayerSeq::buildSameSku(PltSpec(1200, 1000, 500, 0), sku, 9);

    unitTestCheck(seq.isValid(), "same-SKU pallet layer sequence should be valid");
    unitTestCheck(seq.layers.size() == 3, "same-SKU pallet sequence should use two full layers and one partial top");
    unitTestCheck(seq.layers[0].count == 4 && seq.layers[1].count == 4 && seq.layers[2].count == 1,
                  "same-SKU pallet sequence should keep full layers below the partial top");
    unitTestCheck(seq.height() == 300, "same-SKU pallet sequence should stack layers bottom-up");
    unitTestCheck(seq.count() == 9 && seq.qtyOfSku(sku) == 9,
                  "same-SKU pallet sequence should report loaded SKU quantity");
    unitTestCheck(seq.weight() == 9000, "same-SKU pallet sequence should sum loaded carton weight");
    unitTestCheck(seq.layers[0].bounds().y0 == 0, "bottom layer should start at pallet floor");
    unitTestCheck(seq.layers[2].bounds().y0 == 200, "partial top layer should sit above full layers");
}

void testPltLayerSeqSameSkuStopsAtHeightLimit() {
    resetTestMasters();
    const int32_t sku = addSkus({{500, 500, 100, 1000, u"LayerTestProduct", u"Layer"}})[0];
    // With hMax 250, two layers reach 200 and a third would reach 300, so the sequence stops at 2
    // layers and 8 cartons, leaving 1 of the 9 unloaded.
    const PltLayerSeq seq = PltLayerSeq::buildSameSku(PltSpec(1200, 1000, 250, 0), sku, 9);

    unitTestCheck(seq.isValid(), "height-limited same-SKU pallet sequence should be valid for the loaded layers");
    unitTestCheck(seq.layers.size() == 2,
                  "height-limited same-SKU pallet sequence should stop before over-height layer");
    unitTestCheck(seq.count() == 8, "height-limited same-SKU pallet sequence should leave excess demand unloaded");
    unitTestCheck(seq.height() == 200, "height-limited same-SKU pallet sequence should keep height under PltSpec.hMax");
}

void testPltLoadPlanLayerSeqSameSkuSplitsPalletLoads() {
    resetTestMasters();
    const int32_t sku = addSkus({{500, 500, 100, 1000, u"LayerTestProduct", u"Layer"}})[0];
    // One 500-high pallet holds 5 layers of 4, that is 20, so 25 cartons need two loads.
    const PltLoadPlan plan = PltLoadPlan::buildForSku(PltSpec(1200, 1000, 500, 0), sku, 25);

    unitTestCheck(!plan.isEmpty(), "layer-sequence pallet plan should not be empty");
    unitTestCheck(plan.hasLayerSeqs(), "layer-sequence pallet plan should expose layer sequences");
    unitTestCheck(plan.pltLoads.size() == 2,
                  "height-limited layer plan should split excess demand to another pallet load");
    unitTestCheck(plan.layerSeqs.size() == 2, "layer plan should keep one PltLayerSeq per PltLoad");
    // The split expected is not 20 + 5: the first load takes 4 full layers plus the single-carton
    // top (17), and the second the last 2 full layers (8), so the residual rests on flat layers.
    unitTestCheck(plan.layerSeqs[0].qtyOfSku(sku) == 17,
                  "first pallet load should support the residual top layer with flat bases");
    unitTestCheck(plan.layerSeqs[1].qtyOfSku(sku) == 8, "second pallet load should carry the remaining flat layers");
    unitTestCheck(qtyIn(plan.qtyBySku(), sku) == 25, "layer plan should report total loaded SKU demand");
    unitTestCheck(cartonsOf(plan.displayS8s()) == 25, "layer plan display S8s should represent every loaded carton");
}

void testPltLoadPlanLayerSeqsSplitsByWeightCap() {
    resetTestMasters();
    const int32_t sku = addSkus({{500, 500, 100, 25000, u"Heavy flat", u"Heavy"}})[0];
    // Each carton weighs 25000, so the 500000 cap stops a load at 20 cartons, 5 layers of 4 and
    // 500 high, far below the 1800 height limit; the weight cap, not the height, decides the split
    // of 24 into 20 and 4.
    const PltLoadPlan plan =
        PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 1800, 500000), JnMap{{static_cast<uint32_t>(sku), 24}});

    unitTestCheck(plan.pltLoads.size() == 2,
                  "weight-limited layer plan should split excess demand to another pallet load");
    unitTestCheck(plan.layerSeqs.size() == 2,
                  "weight-limited layer plan should keep one layer sequence per pallet load");
    unitTestCheck(plan.layerSeqs[0].count() == 20,
                  "first weight-limited pallet load should stop at the pallet weight cap");
    unitTestCheck(plan.layerSeqs[1].count() == 4, "second weight-limited pallet load should carry the remaining layer");
    unitTestCheck(qtyIn(plan.qtyBySku(), sku) == 24, "weight-limited layer plan should report total loaded demand");
    for (const PltLayerSeq& seq : plan.layerSeqs) {
        unitTestCheck(seq.isValid(), "weight-limited layer sequence should be valid");
        unitTestCheck(seq.weight() <= 500000, "each layer sequence should stay within the pallet weight cap");
    }
}

void testPltLoadPlanLayerSeqsConsolidatesSameT() {
    resetTestMasters();
    // Same sides and same weight, so the setup check expects one shared jT.
    const std::vector<int32_t> sku =
        addSkus({{500, 500, 100, 1000, u"Same T A", u"A"}, {500, 500, 100, 1000, u"Same T B", u"B"}});
    unitTestCheck(jTOf(sku[0]) == jTOf(sku[1]), "test setup should create two SKUs sharing one jT");

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(
        PltSpec(1200, 1000, 500, 0), JnMap{{static_cast<uint32_t>(sku[0]), 12}, {static_cast<uint32_t>(sku[1]), 8}});
    unitTestCheck(!plan.isEmpty(), "shared-jT layer plan should not be empty");
    unitTestCheck(plan.pltLoads.size() == 1,
                  "shared-jT SKU demand should solve as one combined T demand when it fits one pallet");
    unitTestCheck(plan.layerSeqs.size() == 1, "shared-jT layer plan should keep one layer sequence");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "shared-jT matched layer sequence should be valid");
    unitTestCheck(seq.count() == 20, "shared-jT layer plan should load total T demand");
    unitTestCheck(seq.qtyOfSku(sku[0]) == 12, "shared-jT layer plan should match back first SKU quantity");
    unitTestCheck(seq.qtyOfSku(sku[1]) == 8, "shared-jT layer plan should match back second SKU quantity");
    const JnMap planned = plan.qtyBySku();
    unitTestCheck(qtyIn(planned, sku[0]) == 12 && qtyIn(planned, sku[1]) == 8,
                  "shared-jT layer plan should report matched SKU demand");
    // Net volume is 20 × 500 × 500 × 100 = 500000000, and space is 1200 × 1000 × 500 = 600000000,
    // one pallet load; the rate 500/600 shows as 83.3 % below.
    unitTestCheck(plan.netVolume() == 500000000, "pallet plan summary volume should use loaded T volume");
    unitTestCheck(plan.spaceVolume() == 600000000,
                  "pallet plan summary denominator should use pallet-load space volume");
    // 20 cartons × 1000 = 20000, shown as 0.02T in the summary.
    unitTestCheck(plan.weight() == 20000, "pallet plan summary weight should use loaded T weight");

    // The Chinese labels come out only with chineseUi on; the old value is put back right after
    // summary and before any check, so a failing check cannot leave the profile changed for later
    // tests.
    const bool chinese = theAccountProfile.chineseUi;
    theAccountProfile.chineseUi = true;
    const std::vector<PltSummaryRow> rows = plan.summary();
    theAccountProfile.chineseUi = chinese;
    unitTestCheck(rows.size() == 4, "J7 pallet summary should have four rows");
    unitTestCheck(rows[0].first == u"净体积：", "J7 pallet summary should label net volume");
    unitTestCheck(rows[0].second == u"0.50 m3", "J7 pallet summary should show loaded T volume");
    unitTestCheck(rows[1].first == u"净体积EQU：", "J7 pallet summary should label pallet volume rate");
    unitTestCheck(rows[1].second == u"83.3 %", "J7 pallet summary should divide by summed pallet spaces");
    unitTestCheck(rows[2].first == u"货重：", "J7 pallet summary should label total weight");
    unitTestCheck(rows[2].second == u"0.02T", "J7 pallet summary should show loaded T weight");
    // "1托-20件" puts together the one pallet load and the 20 pieces of this plan.
    unitTestCheck(rows[3].second == u"1托-20件", "J7 pallet summary should show pallet-load and piece counts");

    std::map<WStr, int64_t> byLabel;
    int64_t total = 0;
    // Each record must be one carton with one SKU label, so grouping by label recovers the 12 and
    // 8 of the demand.
    for (const DisplayS8& r : plan.displayS8s()) {
        byLabel[r.label] += r.cartons();
        total += r.cartons();
        unitTestCheck(r.cartons() == 1, "shared-jT display should split grouped blocks to physical boxes");
        unitTestCheck(r.label.find(u'+') == WStr::npos, "shared-jT display should not merge SKU labels");
    }
    unitTestCheck(total == 20, "shared-jT display S8s should represent every loaded carton");
    unitTestCheck(byLabel[u"A"] == 12 && byLabel[u"B"] == 8,
                  "shared-jT display should match every physical box back to one SKU");
}

void testPltLoadPlanLayerSeqsConsolidatesSameGeometryDifferentWeight() {
    resetTestMasters();
    const std::vector<int32_t> sku =
        addSkus({{500, 500, 100, 1000, u"Same Geo A", u"GA"}, {500, 500, 100, 1200, u"Same Geo B", u"GB"}});
    unitTestCheck(jTOf(sku[0]) != jTOf(sku[1]),
                  "test setup should create different full jT values because weight differs");

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(
        PltSpec(1200, 1000, 500, 0), JnMap{{static_cast<uint32_t>(sku[0]), 12}, {static_cast<uint32_t>(sku[1]), 8}});
    unitTestCheck(plan.pltLoads.size() == 1,
                  "same-geometry SKU demand should solve as one combined layer demand even when weights differ");
    unitTestCheck(plan.layerSeqs.size() == 1, "same-geometry layer plan should keep one layer sequence");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "same-geometry matched layer sequence should be valid");
    unitTestCheck(seq.qtyOfSku(sku[0]) == 12, "same-geometry layer plan should match back first SKU quantity");
    unitTestCheck(seq.qtyOfSku(sku[1]) == 8, "same-geometry layer plan should match back second SKU quantity");
    // The weights stay per SKU: 12 × 1000 + 8 × 1200 = 12000 + 9600 = 21600.
    unitTestCheck(seq.weight() == 21600, "same-geometry layer plan should retain SKU-specific weights");
}

void testPltLoadPlanLayerSeqsMixesSameHeightFootprintsWithDpp() {
    resetTestMasters();
    // The pallet container is set to the same 1000×500×300 as the PltSpec below.
    setTestPalletContainer(1000, 500, 300);
    const std::vector<int32_t> sku = addSkus(
        {{600, 500, 100, 1000, u"Mix Footprint A", u"MFA"}, {400, 500, 100, 1000, u"Mix Footprint B", u"MFB"}});

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(
        PltSpec(1000, 500, 300, 0), JnMap{{static_cast<uint32_t>(sku[0]), 2}, {static_cast<uint32_t>(sku[1]), 2}});
    unitTestCheck(plan.pltLoads.size() == 1, "same-height mixed-footprint demand should fit one pallet load");
    unitTestCheck(plan.layerSeqs.size() == 1, "mixed-footprint plan should keep one layer sequence");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "mixed-footprint DPP layer sequence should be valid");
    unitTestCheck(seq.layers.size() == 2, "mixed-footprint demand should build two bottom-up layers");
    for (const PltLayer& layer : seq.layers) {
        // A layer of several box types reports jT as -1, not the type of one of its cartons.
        unitTestCheck(layer.jT == -1, "mixed-footprint layer should not pretend to have one jT");
        unitTestCheck(layer.count == 2, "mixed-footprint layer should contain two cartons");
        unitTestCheck(qtyAt(layer.skuQty, sku[0]) == 1, "mixed-footprint layer should match one SKU A carton");
        unitTestCheck(qtyAt(layer.skuQty, sku[1]) == 1, "mixed-footprint layer should match one SKU B carton");
        const Cuboid box = layer.bounds();
        unitTestCheck(box.dx() == 1000, "mixed-footprint layer should fill pallet length");
        unitTestCheck(box.dz() == 500, "mixed-footprint layer should fill pallet width");
    }
    unitTestCheck(seq.qtyOfSku(sku[0]) == 2, "mixed-footprint sequence should load all SKU A demand");
    unitTestCheck(seq.qtyOfSku(sku[1]) == 2, "mixed-footprint sequence should load all SKU B demand");
}

void testPltLoadPlanLayerSeqsTeqlFourSkuHangRegression() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 2000);
    const std::vector<int32_t> sku = addSkus(kTeqlSkus);

    JnMap demand;
    // One carton of each of the four SKUs; the checks only ask that the plan returns at all and
    // that each SKU is loaded once with valid sequences.
    for (int32_t j : sku) demand[static_cast<uint32_t>(j)] = 1;
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 2000, 0), demand);
    unitTestCheck(!plan.isEmpty(), "TEQL four-SKU pallet plan should not hang or return empty");
    const JnMap planned = plan.qtyBySku();
    unitTestCheck(qtyIn(planned, sku[0]) == 1, "TEQL plan should load 绕线机");
    unitTestCheck(qtyIn(planned, sku[1]) == 1, "TEQL plan should load 制冰厂");
    unitTestCheck(qtyIn(planned, sku[2]) == 1, "TEQL plan should load 果酱车间");
    unitTestCheck(qtyIn(planned, sku[3]) == 1, "TEQL plan should load 装订公司");
    for (const PltLayerSeq& seq : plan.layerSeqs)
        unitTestCheck(seq.isValid(), "TEQL four-SKU layer sequence should remain valid after DPP fallback");
}

void testPltLoadPlanLayerSeqsTeqlReducedOilKeepsMixedLayer() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 2000);
    const std::vector<int32_t> sku = addSkus(kTeqlSkus);

    // The entry with quantity 0 is kept in the map, so the planner must load nothing of it rather
    // than reject the demand.
    const JnMap demand{{static_cast<uint32_t>(sku[0]), 2},
                       {static_cast<uint32_t>(sku[1]), 0},
                       {static_cast<uint32_t>(sku[2]), 1},
                       {static_cast<uint32_t>(sku[3]), 1}};
    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 2000, 0), demand);
    unitTestCheck(plan.layerSeqs.size() == 1, "reduced-oil TEQL plan should use one pallet load");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "reduced-oil TEQL mixed layer sequence should be valid");
    // One layer is possible, for example the two 562×407 cartons side by side along z (814) next
    // to the two 604×410 ones (820), using 562 + 604 = 1166 of the 1200 length.
    unitTestCheck(seq.layers.size() == 1, "reduced-oil TEQL demand should fit one mixed base layer");
    unitTestCheck(seq.layers[0].jT == -1, "reduced-oil TEQL layer should keep mixed-footprint DPP layout");
    unitTestCheck(seq.qtyOfSku(sku[0]) == 2, "reduced-oil TEQL plan should load 绕线机");
    unitTestCheck(seq.qtyOfSku(sku[1]) == 0, "reduced-oil TEQL plan should not load 制冰厂");
    unitTestCheck(seq.qtyOfSku(sku[2]) == 1, "reduced-oil TEQL plan should load 果酱车间");
    unitTestCheck(seq.qtyOfSku(sku[3]) == 1, "reduced-oil TEQL plan should load 装订公司");
}

void testPltLoadPlanLayerSeqsCombinesDifferentHeightFlatLayers() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 500);
    const std::vector<int32_t> sku =
        addSkus({{500, 500, 100, 1000, u"Low flat layer", u"LOW"}, {500, 500, 200, 2500, u"Tall flat layer", u"TALL"}});

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(
        PltSpec(1200, 1000, 500, 0), JnMap{{static_cast<uint32_t>(sku[0]), 4}, {static_cast<uint32_t>(sku[1]), 4}});
    unitTestCheck(plan.layerSeqs.size() == 1, "different-height flat layers should share one pallet load");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "different-height flat layer sequence should be valid");
    unitTestCheck(seq.layers.size() == 2, "different-height flat demand should produce two layers");
    // The 200-high layer of heavier cartons (2500 each) must be the base, which puts the 100-high
    // layer at y0 200.
    unitTestCheck(seq.layers[0].height() == 200, "heavier/taller flat layer should be the base layer");
    unitTestCheck(seq.layers[0].bounds().y0 == 0, "base flat layer should start at pallet floor");
    unitTestCheck(seq.layers[1].bounds().y0 == 200, "second flat layer should be stacked above base");
    unitTestCheck(seq.qtyOfSku(sku[0]) == 4, "combined flat-layer load should include low layer SKU");
    unitTestCheck(seq.qtyOfSku(sku[1]) == 4, "combined flat-layer load should include tall layer SKU");
}

void testPltLoadPlanLayerSeqsBuildsMixedHeightTopLayer() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 500);
    const std::vector<int32_t> sku =
        addSkus({{500, 500, 100, 1000, u"Low residual", u"LOWR"}, {400, 400, 200, 1500, u"Tall residual", u"TALLR"}});

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(
        PltSpec(1200, 1000, 500, 0), JnMap{{static_cast<uint32_t>(sku[0]), 1}, {static_cast<uint32_t>(sku[1]), 1}});
    unitTestCheck(plan.layerSeqs.size() == 1, "mixed-height residuals should fit one top-layer pallet load");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "mixed-height top-layer sequence should be valid");
    unitTestCheck(seq.layers.size() == 1, "mixed-height residual demand should become one top layer");
    unitTestCheck(seq.layers[0].height() == 200, "mixed-height top layer height should be max carton height");
    unitTestCheck(seq.qtyOfSku(sku[0]) == 1, "mixed-height top layer should load low residual SKU");
    unitTestCheck(seq.qtyOfSku(sku[1]) == 1, "mixed-height top layer should load tall residual SKU");
}

void testPltLoadPlanLayerSeqsStacksThreeBoxFlatLayers() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 2000);
    const int32_t sku = addSkus({{604, 410, 305, 9450, u"Syrup workshop", u"Syrup"}})[0];

    const PltLoadPlan plan =
        PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 2000, 0), JnMap{{static_cast<uint32_t>(sku), 6}});
    unitTestCheck(plan.layerSeqs.size() == 1, "three-box flat layers should share one pallet load");
    const PltLayerSeq& seq = plan.layerSeqs[0];
    unitTestCheck(seq.isValid(), "three-box flat layer stack should be valid");
    unitTestCheck(seq.layers.size() == 2, "six syrup boxes should form two three-box flat layers");
    unitTestCheck(seq.layers[0].count == 3 && seq.layers[1].count == 3,
                  "each syrup flat layer should contain three boxes");
    unitTestCheck(seq.layers[0].bounds().y0 == 0, "first syrup layer should start at pallet floor");
    unitTestCheck(seq.layers[1].bounds().y0 == 305, "second syrup layer should stack above first");
    unitTestCheck(seq.qtyOfSku(sku) == 6, "syrup stack should load all requested boxes");
}

void testPltLoadPlanLayerSeqsRejectsSparseMultiBoxFlatLayer() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 500);
    // The four 600×500 bases fill one 1200×1000 layer 150 high; the two 500×500 cartons cover only
    // 500000 of the 1200000 floor, and the 701×701 carton is 200 high.
    const std::vector<int32_t> sku = addSkus({{600, 500, 150, 1000, u"Base flat", u"Base"},
                                              {500, 500, 100, 1000, u"Sparse residual", u"Sparse"},
                                              {701, 701, 200, 1500, u"Large top", u"Top"}});

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 500, 0),
                                                         JnMap{{static_cast<uint32_t>(sku[0]), 4},
                                                               {static_cast<uint32_t>(sku[1]), 2},
                                                               {static_cast<uint32_t>(sku[2]), 1}});
    // The sparse pair counts as a top layer, so it cannot go under the 701 box; the first load
    // gets base 150 + top 200 = 350, and the pair needs a second load.
    unitTestCheck(plan.layerSeqs.size() == 2,
                  "sparse multi-box residual should be a top layer and force a second top-layer load");
    unitTestCheck(plan.layerSeqs[0].isValid(), "first sparse-residual sequence should be valid");
    unitTestCheck(plan.layerSeqs[1].isValid(), "second sparse-residual sequence should be valid");
    unitTestCheck(plan.layerSeqs[0].qtyOfSku(sku[0]) == 4, "first sequence should contain the dense base flat layer");
    unitTestCheck(plan.layerSeqs[0].qtyOfSku(sku[2]) == 1,
                  "first sequence should use its top-layer slot for the large top box");
    unitTestCheck(plan.layerSeqs[1].qtyOfSku(sku[1]) == 2,
                  "sparse multi-box residual should not stack below another top layer");
}

void testPltLoadPlanLayerSeqsFillsTopLayerLoadsWithFlatBases() {
    resetTestMasters();
    setTestPalletContainer(1200, 1000, 500);
    // Eight bases make two full 200-high layers of 4; the two 701×701 tops cannot share one layer,
    // since 701 + 701 exceeds both 1200 and 1000.
    const std::vector<int32_t> sku =
        addSkus({{600, 500, 200, 1000, u"Base flat", u"Base"}, {701, 701, 150, 1500, u"Large top", u"Top"}});

    const PltLoadPlan plan = PltLoadPlan::buildLayerSeqs(
        PltSpec(1200, 1000, 500, 0), JnMap{{static_cast<uint32_t>(sku[0]), 8}, {static_cast<uint32_t>(sku[1]), 2}});
    // Two bases under one top would be 200 + 200 + 150 = 550 > 500, so each load gets one base
    // layer and one top: 350 high, 4 bases and 1 top each.
    unitTestCheck(plan.layerSeqs.size() == 2,
                  "top-layer seeded assembly should place flat bases under both top layers");
    for (const PltLayerSeq& seq : plan.layerSeqs) {
        unitTestCheck(seq.isValid(), "top-layer seeded sequence should be valid");
        unitTestCheck(seq.layers.size() == 2, "each top-layer load should have one flat base layer and one top layer");
        unitTestCheck(seq.layers[0].bounds().y0 == 0, "flat base layer should rest on the pallet floor");
        unitTestCheck(seq.layers[1].bounds().y0 == 200, "top layer should remain above the flat base layer");
        unitTestCheck(seq.qtyOfSku(sku[0]) == 4, "each top-layer load should receive one flat base layer");
        unitTestCheck(seq.qtyOfSku(sku[1]) == 1, "each top-layer load should keep one top-layer box");
    }
}

void testPackageLoadContracts() {
    // The block-model world supplies the UTBASE unit whose one-unit block weighs 10, as the weight
    // check shows.
    const BTopologyFixture f = makeBModelTestWorld();
    const Ba ba = baseBlock(f);
    BaMap first;
    baMapInsert(first, ba);

    const PltSpec p(1200, 1000, 500, 0);
    // 1200 × 1000 = 1200000.
    unitTestCheck(p.footprintArea() == 1200000, "PltSpec should expose its widened pallet footprint area");

    // BaMap(first) passes a copy, so first stays available for the later loads built from it.
    const PltLoad load(p, BaMap(first));
    unitTestCheck(load.isValid(), "PltLoad should accept an in-bounds non-clashing BaMap");
    unitTestCheck(!load.isEmpty(), "PltLoad should report loaded BaMap");
    unitTestCheck(load.weight() == 10, "PltLoad should sum loaded B weights");
    const JnMap quantities = load.qtyByArticle();
    const std::map<int32_t, int32_t> expected = baMapNcpByJa(first);
    // Equal sizes plus a match of each expected entry rule out both missing and extra articles.
    bool same = quantities.size() == expected.size();
    for (const auto& [ja, n] : expected) {
        const auto it = quantities.find(static_cast<uint32_t>(ja));
        same = same && it != quantities.end() && it->second == n;
    }
    unitTestCheck(same, "PltLoad should expose loaded article quantities");

    // A cap of 5 is below the block's weight of 10, so the load must be refused.
    unitTestCheck(!PltLoad(PltSpec(1200, 1000, 500, 5), BaMap(first)).isValid(),
                  "PltLoad should reject BaMap over the weight cap");

    Ba moved = ba;
    // Shifting by 1300 in x puts the block past the 1200 pallet length, which only the overhangX
    // allowance tolerates.
    moved.moveBy(Xz(1300, 0));
    BaMap overrun;
    baMapInsert(overrun, moved);
    unitTestCheck(!PltLoad(p, BaMap(overrun)).isValid(), "PltLoad should reject hard X overrun");
    PltSpec overhang = p;
    overhang.overhangX = 1;
    unitTestCheck(PltLoad(overhang, BaMap(overrun)).isValid(), "PltLoad should honor X overhang allowance");

    // The block fits under a fixed case height of 200 but not under 50.
    unitTestCheck(CaseLoad(CaseSpec(500, 500, 200, 0), BaMap(first)).isValid(),
                  "CaseLoad should accept cargo inside fixed case height");
    unitTestCheck(!CaseLoad(CaseSpec(500, 500, 50, 0), BaMap(first)).isValid(),
                  "CaseLoad should reject cargo over fixed case height");

    Ba twin = ba;
    // A fresh iib gives the copy an id of its own, so it sits in the map beside the original at
    // the same place and the two clash.
    twin.iib = nextIib();
    BaMap clash = first;
    baMapInsert(clash, twin);
    // clash is not used afterwards, so it is moved into the case load.
    unitTestCheck(!CaseLoad(CaseSpec(500, 500, 200, 0), std::move(clash)).isValid(),
                  "CaseLoad should reject clashing BaMap");
}

void testPltLoadPlanMixedSpecCells() {
    const BTopologyFixture f = makeBModelTestWorld();
    PltLoadPlan plan(PltSpec(1200, 1000, 1600, 0));
    PltLoad first(PltSpec(1200, 1000, 1600, 0));
    // The second load has a different pallet spec, 1100×1100, so each cell must take its own
    // footprint.
    PltLoad second(PltSpec(1100, 1100, 1600, 0));

    Ba base = baseBlock(f);
    // Both loads key their block with the same local iib 7, so a display map keyed only by local
    // iib would keep one block of the two.
    base.iib = 7;
    first.baMap.emplace(7, base);
    // Two UTTOP units interned as one block, a different cargo from the first load's base block.
    Ba pair = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueTop), unitOf(f.jueTop)})));
    pair.iib = 7;
    second.baMap.emplace(7, pair);
    plan.pltLoads.push_back(first);
    plan.pltLoads.push_back(second);

    const std::vector<PltCell> cells = plan.displayCells();
    unitTestCheck(cells.size() == 2, "mixed PltLoadPlan should create one cell per PltLoad");
    unitTestCheck(cells[0].loadIndex == 0, "first mixed PltLoad cell should reference first load");
    unitTestCheck(cells[1].loadIndex == 1, "second mixed PltLoad cell should reference second load");
    const Rect4 frame0 = cells[0].frame();
    const Rect4 frame1 = cells[1].frame();
    unitTestCheck(frame0.x1 - frame0.x0 == 1200 && frame0.z1 - frame0.z0 == 1000,
                  "first mixed PltLoad cell should use its load's PltSpec footprint");
    unitTestCheck(frame1.x1 - frame1.x0 == 1100 && frame1.z1 - frame1.z0 == 1100,
                  "second mixed PltLoad cell should use its load's PltSpec footprint");
    const Rect4 envelope = plan.displayEnvelope();
    unitTestCheck(rectWithin(frame0, envelope), "mixed PltLoadPlan display envelope should include first cell frame");
    unitTestCheck(rectWithin(frame1, envelope), "mixed PltLoadPlan display envelope should include second cell frame");

    // Called first without and then with the reference vector; both forms must keep the two
    // blocks.
    unitTestCheck(plan.displayBaMap().size() == 2,
                  "mixed PltLoadPlan temporary display map should keep both same-local-iib Bas");
    std::vector<PltBaRef> refs;
    const BaMap shown = plan.displayBaMap(&refs);
    unitTestCheck(shown.size() == 2, "mixed PltLoadPlan display map should keep both same-local-iib Bas");
    unitTestCheck(refs.size() == 2, "mixed PltLoadPlan display map should return one PltBaRef per displayed Ba");
    // Each display key is a view id that equals the shown Ba's iib and indexes refs, and each ref
    // leads back to its load and to that load's own iib 7.
    for (const auto& [view, ba] : shown) {
        unitTestCheck(ba.iib == view, "display Ba key should match synthetic view iib");
        unitTestCheck(view < refs.size(), "display Ba view id should resolve to a PltBaRef");
        const PltBaRef& ref = refs[view];
        unitTestCheck(ref.isValid(), "display PltBaRef should be valid");
        unitTestCheck(ref.load >= 0 && static_cast<size_t>(ref.load) < plan.pltLoads.size(),
                      "display PltBaRef should resolve to a PltLoad");
        unitTestCheck(ref.iib == 7, "display PltBaRef should preserve local pallet-load iib");
        unitTestCheck(plan.pltLoads[static_cast<size_t>(ref.load)].baMap.count(7) == 1,
                      "display PltBaRef should resolve into its owning PltLoad");
    }
}
