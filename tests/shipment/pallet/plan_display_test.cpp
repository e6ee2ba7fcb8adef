// The display layout of a pallet plan: cells side by side, the merged block
// map with its references, the per-carton records and the envelope.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "selftest/test_worlds.h"
#include "shipment/pallet/pallet_world.h"
#include "solver/stacks/ep_memo.h"
#include "support/layout_checker.h"

namespace {

// Builds a plan whose own spec is taken from the first entry and holds one empty load per entry,
// in order; the list must not be empty, since front() is read before the loop.
PltLoadPlan planOfLoads(const std::vector<PltSpec>& specs) {
    PltLoadPlan plan(specs.front());
    for (const PltSpec& s : specs) plan.pltLoads.emplace_back(s);
    return plan;
}

// Expected cell: the index of the load it shows and its frame as Rect4(x0, z0, x1, z1).
struct CellCase {
    uint32_t load;
    Rect4 frame;
};

TEST(PltDisplayCells, TwoLoadsSideBySideAlongZ) {
    // Pitches 1400 (x) and 1200 (z); one row of two, centred on z = 0.
    const PltLoadPlan plan = planOfLoads({PltSpec(1200, 1000, 1600, 0), PltSpec(1200, 1000, 1600, 0)});
    const std::vector<PltCell> cells = plan.displayCells();
    // A frame is the cell offset plus the load's footprint: offset z -600 plus depth 1000 gives
    // -600 .. 400, and the second cell runs 600 .. 1600, both from x 0 to 1200.
    const std::vector<CellCase> want = {{0, Rect4(0, -600, 1200, 400)}, {1, Rect4(0, 600, 1200, 1600)}};
    ASSERT_EQ(cells.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(cells[i].loadIndex, want[i].load);
        EXPECT_EQ(cells[i].frame(), want[i].frame) << i;
        EXPECT_EQ(cells[i].spec, plan.pltLoads[i].spec);
    }
    // The envelope pads the outermost frame edges by 500: x 0 - 500 and 1200 + 500, z -600 - 500
    // and 1600 + 500.
    EXPECT_EQ(plan.displayEnvelope(), Rect4(-500, -1100, 1700, 2100));
    // A plan with no loads yields no cells and the default rectangle as envelope, not a padded
    // empty one.
    EXPECT_TRUE(PltLoadPlan(PltSpec(1200, 1000, 1600, 0)).displayCells().empty());
    EXPECT_EQ(PltLoadPlan(PltSpec(1200, 1000, 1600, 0)).displayEnvelope(), Rect4());
}

TEST(PltDisplayCells, SevenLoadsMakeTwoRowsTheSecondCentred) {
    const PltLoadPlan plan = planOfLoads(std::vector<PltSpec>(7, PltSpec(1200, 1000, 1600, 0)));
    const std::vector<PltCell> cells = plan.displayCells();
    ASSERT_EQ(cells.size(), 7u);
    // Row 0 at x = -700, z = -3000 .. 3000 by 1200; row 1 at x = 700, z = 0.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i].offset, Xz(-700, i * 1200 - 3000)) << i;
    // The lone seventh cell is centred on its own row, so its z offset is 0 rather than continuing
    // the first row's sequence.
    EXPECT_EQ(cells[6].offset, Xz(700, 0));
}

TEST(PltDisplayCells, MixedSpecsKeepTheirFootprintsAndSharePitches) {
    // Pitches from the largest sizes: x 1200 + 200, z 1100 + 200.
    const PltLoadPlan plan = planOfLoads({PltSpec(1200, 1000, 1600, 0), PltSpec(1100, 1100, 1600, 0)});
    const std::vector<PltCell> cells = plan.displayCells();
    ASSERT_EQ(cells.size(), 2u);
    // Offsets use the shared z pitch 1300 (so ±650), but each frame keeps its own load's
    // footprint: the second is 1100 wide and 1100 deep, ending at 650 + 1100 = 1750.
    EXPECT_EQ(cells[0].frame(), Rect4(0, -650, 1200, 350));
    EXPECT_EQ(cells[1].frame(), Rect4(0, 650, 1100, 1750));
    const Rect4 env = plan.displayEnvelope();
    for (const PltCell& c : cells) EXPECT_TRUE(c.frame().within(env));
    // Padding the frames by 500 gives x -500 .. 1700 and z -650 - 500 .. 1750 + 500.
    EXPECT_EQ(env, Rect4(-500, -1150, 1700, 2250));
}

TEST(PltDisplayCells, ManyPalletsHoldTheirOffsetsInsteadOfWrapping) {
    // 300 pallets of 1200 mm: 50 rows of 1400 mm, far past the 16-bit range;
    // rows never jump to the other side, they stop at its edge.
    const PltLoadPlan plan = planOfLoads(std::vector<PltSpec>(300, PltSpec(1200, 1000, 1600, 0)));
    const std::vector<PltCell> cells = plan.displayCells();
    ASSERT_EQ(cells.size(), 300u);
    // With six cells per row, 300 cells make 50 rows whose centred offsets would be (r - 24.5) *
    // 1400, that is ±34300, so the outermost rows saturate at the int16 limits.
    EXPECT_EQ(cells.front().offset.x, -32768);
    EXPECT_EQ(cells.back().offset.x, 32767);
    // Compared six apart, so each cell against the same column of the previous row: clamping may
    // make rows coincide but never reverses their order.
    for (size_t i = 6; i < cells.size(); ++i) EXPECT_GE(cells[i].offset.x, cells[i - 6].offset.x) << i;
    // Frames clamp too, so x1 = offset + 1200 saturates instead of falling below x0.
    for (const PltCell& c : cells) EXPECT_LE(c.frame().x0, c.frame().x1);
    const Rect4 env = plan.displayEnvelope();
    EXPECT_EQ(env.x0, -32768);
    EXPECT_EQ(env.x1, 32767);

    // Wide pallets: the second row's frame and the margin pass 32767.
    const PltLoadPlan wide = planOfLoads(std::vector<PltSpec>(7, PltSpec(30000, 1000, 1600, 0)));
    const std::vector<PltCell> wc = wide.displayCells();
    // Pitch 30000 + 200 puts the two rows at ±15100; the frame end 15100 + 30000 = 45100 is cut to
    // 32767.
    EXPECT_EQ(wc[6].offset.x, 15100);
    EXPECT_EQ(wc[6].frame(), Rect4(15100, 0, 32767, 1000));
    const Rect4 we = wide.displayEnvelope();
    // The low side needs no clamp: -15100 minus the 500 margin is still in range.
    EXPECT_EQ(we.x0, -15100 - 500);
    EXPECT_EQ(we.x1, 32767);
    for (const PltCell& c : wc) EXPECT_TRUE(c.frame().within(we));
}

// Block-model fixture, so the blocks below can be built from an interned block element.
class PltDisplayBlocksTest : public BModelWorldTest {};

// The merged map renumbers blocks 0, 1, ... in load order, so the two local ids 7 do not collide;
// the optional reference vector maps each new id back to its load and local id.
TEST_F(PltDisplayBlocksTest, SameLocalIdsStayDistinctAndResolve) {
    PltLoadPlan plan = planOfLoads({PltSpec(1200, 1000, 1600, 0), PltSpec(1100, 1100, 1600, 0)});
    Ba base = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
    base.iib = 7;
    Ba other = base;
    other.moveBy(Xz(100, 200));
    // Same local id in both loads; the second block is also moved within its own load.
    plan.pltLoads[0].baMap.emplace(7, base);
    plan.pltLoads[1].baMap.emplace(7, other);

    const BaMap bare = plan.displayBaMap();
    // Pre-filled with a stale entry: the call replaces the vector's contents, as the size 2 below
    // shows, rather than appending.
    std::vector<PltBaRef> refs{PltBaRef{5, 5}};
    const BaMap map = plan.displayBaMap(&refs);
    ASSERT_EQ(bare.size(), 2u);
    ASSERT_EQ(map.size(), 2u);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0], (PltBaRef{0, 7}));
    EXPECT_EQ(refs[1], (PltBaRef{1, 7}));
    const std::vector<PltCell> cells = plan.displayCells();
    for (const auto& [id, ba] : map) {
        EXPECT_EQ(ba.iib, id);
        ASSERT_LT(id, refs.size());
        EXPECT_TRUE(refs[id].isValid());
        const PltLoad& load = plan.pltLoads[static_cast<size_t>(refs[id].load)];
        const Ba& source = load.baMap.at(static_cast<uint32_t>(refs[id].iib));
        // Merged blocks are shifted in x and z by their cell's offset, while the height y is left
        // alone.
        EXPECT_EQ(ba.cPos().rect(), source.cPos().rect().shifted(cells[static_cast<size_t>(refs[id].load)].offset));
        EXPECT_EQ(ba.cPos().y, source.cPos().y);
        // Asking for references changes only that side output, not the map.
        EXPECT_EQ(bare.at(id).cPos(), ba.cPos()) << "the same map with and without references";
    }
    // A reference with a negative load or a negative id is invalid.
    EXPECT_FALSE((PltBaRef{-1, 0}.isValid()));
    EXPECT_FALSE((PltBaRef{0, -1}.isValid()));

    // The envelope holds every frame and every moved block, 500 mm beyond
    // the outermost.
    const Rect4 env = plan.displayEnvelope();
    Rect4 outer = cells[0].frame();
    // The expected envelope is rebuilt by hand: start from the first frame, grow by every frame
    // and every merged block rectangle, then pad by 500.
    for (const PltCell& c : cells) outer.grow(c.frame());
    for (const auto& [id, ba] : map) outer.grow(ba.cPos().rect());
    EXPECT_EQ(env, Rect4(outer.x0 - 500, outer.z0 - 500, outer.x1 + 500, outer.z1 + 500));
}

using PltDisplayCartonsTest = PalletWorldTest;

// Three SKUs of equal size and weight share one box type, so each carton record must take its
// label from the SKU quantities, not from the type.
TEST_F(PltDisplayCartonsTest, OneRecordPerCartonLabelledWithItsOwnSku) {
    const int32_t a = addSku(500, 500, 100, 1000, u"Same T A", u"A");
    const int32_t b = addSku(500, 500, 100, 1000, u"Same T B", u"B");
    // Its short label is empty, and the record then shows the full name, as the expected labels
    // show.
    const int32_t n = addSku(500, 500, 100, 1000, true, u"Full name only", u"");
    ASSERT_EQ(jtOf(a), jtOf(b));
    ASSERT_EQ(jtOf(a), jtOf(n));
    // One grid block of four cartons matched to 1 A, 2 B and 1 of N.
    PltLayer layer;
    // One 1000 x 1000 x 100 block split 2 x 2 x 1 gives four 500 x 500 x 100 cartons.
    layer.boxes = {makeTBox(Cuboid(0, 0, 0, 1000, 1000, 100), makeTPlacement(static_cast<uint32_t>(jtOf(a)), 0, Xzy(2, 2, 1)))};
    layer.count = 4;
    // Labels are handed out in SKU order while quantities last: A once, B twice, then N.
    layer.skuQty = demandOf({{a, 1}, {b, 2}, {n, 1}});
    const std::vector<DisplayS8> recs = layer.displayS8s();
    ASSERT_EQ(recs.size(), 4u);
    std::vector<WStr> labels;
    for (const DisplayS8& r : recs) {
        labels.push_back(r.label);
        EXPECT_EQ(r.cartons(), 1);
        EXPECT_EQ(r.box.placement.jt, static_cast<uint32_t>(jtOf(a)));
        EXPECT_EQ(r.box.box.size(), Xzy(500, 500, 100));
        EXPECT_EQ(r.ja, -1);
        EXPECT_TRUE(r.sectionLabel.empty());
    }
    EXPECT_EQ(labels, (std::vector<WStr>{u"A", u"B", u"B", u"Full name only"}));
    // Splitting the block must yield four carton boxes that do not overlap.
    EXPECT_FALSE(Cuboid::anyOverlap({recs[0].box.box, recs[1].box.box, recs[2].box.box, recs[3].box.box}));

    // A carton without a SKU left gets an empty label.
    layer.skuQty = demandOf({{a, 1}});
    const std::vector<DisplayS8> unmatched = layer.displayS8s();
    ASSERT_EQ(unmatched.size(), 4u);
    EXPECT_EQ(unmatched[0].label, u"A");
    EXPECT_TRUE(unmatched[3].label.empty());
}

TEST_F(PltDisplayCartonsTest, PlanRecordsMoveWithTheirCells) {
    const int32_t a = addSku(500, 500, 100, 1000, u"A");
    const int32_t b = addSku(500, 500, 100, 1000, u"B");
    // The test expects 25 cartons to need two layer sequences, hence two cells.
    const PltLoadPlan plan = PltLoadPlan::buildForSku(PltSpec(1200, 1000, 500, 0), a, 25);
    ASSERT_EQ(plan.layerSeqs.size(), 2u);
    const std::vector<PltCell> cells = plan.displayCells();
    const std::vector<DisplayS8> all = plan.displayS8s();
    EXPECT_EQ(all.size(), 25u);
    size_t k = 0;
    for (const PltCell& c : cells) {
        // Per-load records are in the load's own coordinates; the plan's list concatenates them in
        // cell order, each shifted by its cell offset in x and z with y unchanged, which the
        // running index k checks.
        const std::vector<DisplayS8> own = plan.seqS8s(c.loadIndex);
        for (const DisplayS8& r : own) {
            ASSERT_LT(k, all.size());
            EXPECT_EQ(all[k].box.box, r.box.box.shifted(Xzy(c.offset.x, c.offset.z, 0)));
            EXPECT_TRUE(Rect4(all[k].box.box.x0, all[k].box.box.z0, all[k].box.box.x1, all[k].box.box.z1)
                            .within(c.frame()));
            ++k;
        }
    }
    // A load index past the sequences gives no records.
    EXPECT_TRUE(plan.seqS8s(2).empty());
    const Rect4 env = plan.displayEnvelope();
    for (const DisplayS8& r : all) EXPECT_TRUE(r.box.box.footprint().within(env));
    (void)b;
}

}  // namespace
