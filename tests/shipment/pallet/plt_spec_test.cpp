// Pallet and case envelopes: validity, conversion to the space spec and the
// fill capacity, the box fit rules, and the loads that check placed blocks
// against them.
#include <gtest/gtest.h>

#include <vector>

#include "load/ctr.h"
#include "masters/ctr_spec_master.h"
#include "masters/tkey_cells.h"
#include "shipfiles/sku_master.h"
#include "solver/recipes/box_type.h"
#include "selftest/test_worlds.h"
#include "shipment/pallet/pallet.h"
#include "solver/stacks/ep_memo.h"
#include "support/world_state_scope.h"

namespace {

// A named spec and whether isValid should hold for it.
struct SpecValidityCase {
    const char* name;
    PltSpec spec;
    bool valid;
};

TEST(PltSpecValidity, FollowsThePalletRule) {
    // Four arguments give x, z, maximum height and weight cap; five put the minimum height before
    // the maximum.
    PltSpec overX(1200, 1000, 1600, 1500000);
    overX.overhangX = 1;
    // Valid needs positive x, z and hMax, 0 <= hMin <= hMax and a cap of 0 or more; the overhang
    // flags play no part.
    const std::vector<SpecValidityCase> cases = {
        {"plain maximum height", PltSpec(1200, 1000, 1600, 1500000), true},
        {"no cap", PltSpec(1200, 1000, 2000, 0), true},
        {"height range", PltSpec(1200, 1000, 900, 1600, 1500000), true},
        {"range of one height", PltSpec(1200, 1000, 1600, 1600, 0), true},
        {"overhang does not matter", overX, true},
        {"negative cap", PltSpec(1200, 1000, 1600, -1), false},
        {"zero x", PltSpec(0, 1000, 1600, 0), false},
        {"zero z", PltSpec(1200, 0, 1600, 0), false},
        {"zero height", PltSpec(1200, 1000, 0, 0), false},
        {"floor above the height", PltSpec(1200, 1000, 1700, 1600, 0), false},
        {"negative floor", PltSpec(1200, 1000, -1, 1600, 0), false},
        {"all zero", PltSpec(), false},
    };
    for (const SpecValidityCase& c : cases) {
        EXPECT_EQ(c.spec.isValid(), c.valid) << c.name;
        // The space spec follows the same rule (its kind is never 0), but a
        // negative floor becomes the floor 0 of a plain maximum height.
        EXPECT_EQ(c.spec.toSpcSpec().isValid(), c.valid || c.spec.hMin < 0) << c.name;
    }
    EXPECT_FALSE(SpcSpec().isValid()) << "a default space spec has kind 0";
}

TEST(PltSpecConversion, KeepsFootprintHeightsCapAndFlags) {
    PltSpec mp(1200, 1000, 1600, 1500000);
    // footprintArea is x * z = 1200 * 1000.
    EXPECT_EQ(mp.footprintArea(), 1200000);
    mp.overhangX = 1;
    const SpcSpec s1 = mp.toSpcSpec();
    // Four-argument specs convert to the maximum-height kind with floor 0, and the cap and
    // overhang flags are copied.
    EXPECT_EQ(s1.kind, kSpcMaxHeight);
    EXPECT_EQ(s1.x, 1200);
    EXPECT_EQ(s1.z, 1000);
    EXPECT_EQ(s1.hMin, 0);
    EXPECT_EQ(s1.hMax, 1600);
    EXPECT_EQ(s1.weightCap, 1500000);
    EXPECT_EQ(s1.overhangX, 1);
    EXPECT_EQ(s1.overhangZ, 0);
    EXPECT_EQ(s1.reserved, 0);
    // maxL3v carries x, z, hMax and the cap as its last field.
    EXPECT_EQ(mp.maxL3v(), (L3v{1200, 1000, 1600, 1500000}));

    // A zero cap does not give 0 in that field; the pallet and the space spec both put the same
    // fixed value there.
    EXPECT_EQ(PltSpec(1200, 1000, 2000, 0).maxL3v().v, 30000000);
    EXPECT_EQ(PltSpec(1200, 1000, 2000, 0).toSpcSpec().maxL3v().v, 30000000);

    const SpcSpec s3 = PltSpec(1200, 1000, 900, 1600, 1500000).toSpcSpec();
    // A floor above zero gives the height-range kind, which keeps both heights, while maxL3v still
    // uses hMax.
    EXPECT_EQ(s3.kind, kSpcHeightRange);
    EXPECT_EQ(s3.hMin, 900);
    EXPECT_EQ(s3.hMax, 1600);
    EXPECT_EQ(s3.maxL3v(), (L3v{1200, 1000, 1600, 1500000}));

    const CaseSpec cs(600, 400, 300, 25000);
    EXPECT_TRUE(cs.isValid());
    const SpcSpec s5 = cs.toSpcSpec();
    EXPECT_TRUE(s5.isValid());
    // A case converts to the fixed kind: floor and ceiling both equal its height and there is no
    // overhang.
    EXPECT_EQ(s5.kind, kSpcFixed);
    EXPECT_EQ(s5.hMin, 300);
    EXPECT_EQ(s5.hMax, 300);
    EXPECT_EQ(s5.overhangX + s5.overhangZ, 0);
    EXPECT_EQ(cs.fixedL3v(), (L3v{600, 400, 300, 25000}));
    // A zero case cap gives the same fixed value as a zero pallet cap.
    EXPECT_EQ(CaseSpec(600, 400, 300, 0).fixedL3v().v, 30000000);
    EXPECT_FALSE(CaseSpec(600, 400, 0, 25000).isValid());
    EXPECT_FALSE(CaseSpec(600, 400, 300, -5).isValid());
}

struct FitCase {
    const char* name;
    Cuboid box;
    bool fits;
};

TEST(SpcSpecFits, ChecksEachBoxAgainstTheEnvelope) {
    // Cuboids read (x0, z0, y0, x1, z1, y1); a box fits when each coordinate lies between 0 and x,
    // z or hMax inclusive and each extent is positive.
    const SpcSpec s = PltSpec(1200, 1000, 500, 0).toSpcSpec();
    const std::vector<FitCase> cases = {
        {"inside", Cuboid(0, 0, 0, 1200, 1000, 500), true},
        {"touching every face", Cuboid(600, 500, 400, 1200, 1000, 500), true},
        {"above hMax", Cuboid(0, 0, 401, 100, 100, 501), false},
        {"below the floor", Cuboid(0, 0, -1, 100, 100, 99), false},
        {"past x", Cuboid(1101, 0, 0, 1201, 100, 100), false},
        {"before x", Cuboid(-1, 0, 0, 99, 100, 100), false},
        {"past z", Cuboid(0, 901, 0, 100, 1001, 100), false},
        {"flat box", Cuboid(0, 0, 0, 100, 100, 0), false},
        {"inverted box", Cuboid(100, 0, 0, 0, 100, 100), false},
    };
    // Each box is checked on its own as a one-element list.
    for (const FitCase& c : cases) EXPECT_EQ(s.fits({c.box}), c.fits) << c.name;
    // One failing box fails the list.
    EXPECT_FALSE(s.fits({Cuboid(0, 0, 0, 100, 100, 100), Cuboid(0, 0, 0, 100, 100, 600)}));

    // The overhang flags free their axis only.
    PltSpec over(1200, 1000, 500, 0);
    over.overhangX = 1;
    // With the x flag a box may start and end past 1200.
    EXPECT_TRUE(over.toSpcSpec().fits({Cuboid(1300, 0, 0, 1600, 100, 100)}));
    // The z edge still binds with only the x flag set.
    EXPECT_FALSE(over.toSpcSpec().fits({Cuboid(0, 1000, 0, 100, 1100, 100)}));
    // The height bound still binds as well.
    EXPECT_FALSE(over.toSpcSpec().fits({Cuboid(1300, 0, 0, 1600, 100, 600)}));

    // hMin is not compared with boxes.
    EXPECT_TRUE(PltSpec(1200, 1000, 400, 500, 0).toSpcSpec().fits({Cuboid(0, 0, 0, 100, 100, 100)}));

    // An empty list fits even an invalid spec; a box never does.
    EXPECT_TRUE(SpcSpec().fits({}));
    // An invalid spec rejects any box, however small.
    EXPECT_FALSE(SpcSpec().fits({Cuboid(0, 0, 0, 1, 1, 1)}));
}

TEST(PltSpecFromCtr, UsesTheContainerSpecAndRefusesABlankContainer) {
    WorldStateScope world;
    // A blank container has no spec: the all-zero envelope, on which a plan
    // has no pallets (nothing is read outside the container type master).
    const PltSpec blank = PltSpec::fromCtr(Ctr());
    // The blank container yields the default PltSpec, which fails isValid.
    EXPECT_EQ(blank, PltSpec());
    EXPECT_FALSE(blank.isValid());
    Ctr past;
    // A spec index past the end of the master is treated like a blank container.
    past.jCtrSpec = static_cast<int32_t>(theCtrSpecMaster.specs.size()) + 3;
    EXPECT_EQ(PltSpec::fromCtr(past), PltSpec());

    // Adds or reuses a plain 1200 x 1000 x 1800 spec; the rest needs a non-negative index.
    const int32_t s = theCtrSpecMaster.findOrAddPlain(1200, 1000, 1800);
    ASSERT_GE(s, 0);
    Ctr ctr;
    ctr.jCtrSpec = s;
    ctr.weightLimit = 900000;
    // x, z and height come from the container spec, and the cap from the container's weight limit.
    const PltSpec p = PltSpec::fromCtr(ctr);
    EXPECT_EQ(p, PltSpec(1200, 1000, 1800, 900000));
    // A height override replaces hMax.
    ctr.setHeightOverride(1500);
    EXPECT_EQ(PltSpec::fromCtr(ctr).hMax, 1500);
}

// Loads on the block-model world: UTBASE is 300 x 100 x 100 and weighs 10 g.
class PltLoadTest : public BModelWorldTest {
protected:
    // Copies of this block keep its iib; tests assign nextIib() where two of them must coexist in
    // one map.
    Ba baseBlock() const { return makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase))))); }
    // Keys each block by its iib; the blocks are taken by value and moved into the map.
    BaMap mapOf(std::vector<Ba> blocks) const {
        BaMap m;
        for (Ba& b : blocks) m.emplace(b.iib, std::move(b));
        return m;
    }
};

TEST_F(PltLoadTest, AcceptsBlocksInsideTheEnvelopeUnderTheCap) {
    const Ba one = baseBlock();
    const Cuboid box = one.box();
    ASSERT_EQ(box.volume(), int64_t{300} * 100 * 100);
    Ba two = one;
    // A fresh iib gives both blocks their own key, and at x 400 the 300-wide blocks (0 .. 300 and
    // 400 .. 700) do not touch.
    two.iib = nextIib();
    two.moveBy(Xz(400, 0));
    const BaMap pair = mapOf({one, two});

    const PltLoad load(PltSpec(1200, 1000, 500, 0), pair);
    EXPECT_TRUE(load.isValid());
    EXPECT_FALSE(load.isEmpty());
    // Two blocks of 10 g each.
    EXPECT_EQ(load.weight(), 20);
    JnMap expectedQty;
    // Expected quantities come from the block map's own per-article count, converted to the load's
    // key type.
    for (const auto& [ja, n] : baMapNcpByJa(pair)) expectedQty[static_cast<uint32_t>(ja)] = n;
    EXPECT_EQ(load.qtyByArticle(), expectedQty);

    struct CapCase {
        int32_t cap;
        bool valid;
    };
    // Caps below the 20 g total fail, a cap equal to it passes, and 0 means no cap.
    for (const CapCase c : {CapCase{5, false}, CapCase{19, false}, CapCase{20, true}, CapCase{0, true}})
        EXPECT_EQ(PltLoad(PltSpec(1200, 1000, 500, c.cap), pair).isValid(), c.valid) << "cap " << c.cap;

    EXPECT_TRUE(PltLoad(PltSpec(1200, 1000, 500, 0)).isEmpty());
    EXPECT_TRUE(PltLoad(PltSpec(1200, 1000, 500, 0)).isValid()) << "an empty map fits any valid spec";
    EXPECT_FALSE(PltLoad(PltSpec(1200, 1000, 500, -1)).isValid());
}

TEST_F(PltLoadTest, HardEdgesAndOverhang) {
    Ba moved = baseBlock();
    // Moved to 1300 .. 1600 in x, past the 1200 pallet edge but within z and height.
    moved.moveBy(Xz(1300, 0));
    const BaMap beyond = mapOf({moved});
    PltSpec p(1200, 1000, 500, 0);
    EXPECT_FALSE(PltLoad(p, beyond).isValid());
    p.overhangX = 1;
    EXPECT_TRUE(PltLoad(p, beyond).isValid());
    p.overhangX = 0;
    p.overhangZ = 1;
    EXPECT_FALSE(PltLoad(p, beyond).isValid()) << "the z flag does not free x";
}

TEST_F(PltLoadTest, CaseLoadKeepsItsHeightAndRejectsClashes) {
    const Ba one = baseBlock();
    // The block is 100 high: a case height of 200 or exactly 100 holds it, while 50 does not.
    EXPECT_TRUE(CaseLoad(CaseSpec(500, 500, 200, 0), mapOf({one})).isValid());
    EXPECT_TRUE(CaseLoad(CaseSpec(500, 500, 100, 0), mapOf({one})).isValid()) << "the top may touch the lid";
    EXPECT_FALSE(CaseLoad(CaseSpec(500, 500, 50, 0), mapOf({one})).isValid());
    Ba clash = one;
    // Same position with a new id, so the two blocks overlap.
    clash.iib = nextIib();
    EXPECT_FALSE(CaseLoad(CaseSpec(500, 500, 200, 0), mapOf({one, clash})).isValid());
    EXPECT_FALSE(CaseLoad(CaseSpec(500, 500, 200, 5), mapOf({one})).isValid()) << "10 g over a 5 g cap";
}

TEST_F(PltLoadTest, PlanWeightReadsBlocksOnlyWithoutSequences) {
    const PltSpec spec(1200, 1000, 500, 0);
    PltLoadPlan plan(spec);
    // Two loads of one 10 g block each; each map is separate, so equal iibs do not clash.
    plan.pltLoads.emplace_back(spec, mapOf({baseBlock()}));
    plan.pltLoads.emplace_back(spec, mapOf({baseBlock()}));
    EXPECT_EQ(plan.weight(), 20);
    EXPECT_FALSE(plan.hasLayerSeqs());
    // With sequences the blocks' weight no longer counts: one SKU carton of
    // 700 g on the sequence.
    Sku sku;
    // A carton type of 500 x 500 x 100 weighing 700 g; the SKU is appended, so its index is the
    // last in the master.
    sku.jT = static_cast<int32_t>(internTKey(makeTKey(500, 500, 100, 700, true, true)));
    sku.id9cn = u"carton";
    sku.id5cn = u"c";
    theSkuMaster.push(sku);
    const int32_t jSku = static_cast<int32_t>(theSkuMaster.skus.size()) - 1;
    plan.layerSeqs.push_back(PltLayerSeq::buildSameSku(spec, jSku, 1));
    ASSERT_EQ(plan.layerSeqs[0].count(), 1);
    // With a sequence present the weight comes from its 700 g carton alone, ignoring the 20 g of
    // blocks.
    EXPECT_EQ(plan.weight(), 700);
}

}  // namespace
