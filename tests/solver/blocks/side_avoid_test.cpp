/*
 * Tests the side-avoid repairs for blocks that reach into a corner fitting of the container. They
 * cover the clearance check of a placed block, the reshaping of its top layers, the floor shifts
 * that move DVs clear, the Br check, and the building of block heads from a floor. The fixture
 * saves three globals: the spec master, the K7 latch mode and the x clearance. It then forces mode
 * 3 and zero clearance, installs a 3000-long corner-fitting spec and interns a two-layer pair
 * block, which most failures and Brs below name; TearDown puts the saved values back. The helpers
 * build DVs, failed probe results and floors, and expand placed blocks into unit cuboids for the
 * layout checker.
 */
#include "solver/blocks/side_avoid.h"
#include "solver/blocks/ba_heads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_world.h"
#include "corner_ctr_spec.h"
#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/recipes/fill_records.h"
#include "solver/stacks/e8_memo.h"
#include "support/layout_checker.h"

namespace {

// Builds a DV of jd `jd` with corners (x0, z0)-(x1, z1) at height y; each coordinate is narrowed
// to int16_t, so it must fit that range.
DvFootprint dvAt(uint32_t jd, int x0, int z0, int x1, int z1, int y = 0) {
    return DvFootprint(jd, 0, BlockPos{static_cast<int16_t>(x0), static_cast<int16_t>(z0), static_cast<int16_t>(x1),
                                       static_cast<int16_t>(z1), static_cast<int16_t>(y)});
}

// The floor boxes of the DVs and every unit of the blocks standing on them
// (block i on DV i, anchored at the DV's corner at its own wall and the
// nose), checked as one layout inside the container.
void expectLayout(const CtrSpec& spec, const std::vector<DvFootprint>& dvs, const std::vector<B>& blocks,
                  const std::vector<Corner>& anchors) {
    // Each DV gives one floor box, and the number of DVs is what checkFloor is told to expect.
    std::vector<layout::Box> floor;
    for (const DvFootprint& dv : dvs) floor.push_back(layout::floorBox(dv.pos.rect()));
    EXPECT_TRUE(layout::checkFloor(Xz(spec.lx, spec.lz), floor, static_cast<int64_t>(dvs.size())));
    std::vector<Cuboid> units;
    // Only the first blocks.size() DVs get blocks, so a call with no blocks checks the floor
    // alone; anchors needs one entry per block.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (const TBox& g : B::placeUnits(blocks[i], RectTag(dvs[i].pos.rect(), dvs[i].pos.y), anchors[i]))
            for (int32_t u = 0; u < g.unitCount(); ++u) units.push_back(TBox::boxAt(g, u));
    EXPECT_TRUE(layout::check(layout::Expectation{spec.innerBox, {}, -1}, units));
}

// Places b at height 0 on r from the given corner and expands each placed group into one cuboid
// per unit, so the tests can read where each unit landed.
std::vector<Cuboid> unitsOf(const B& b, const Rect4& r, Corner anchor) {
    std::vector<Cuboid> out;
    for (const TBox& g : B::placeUnits(b, RectTag(r, 0), anchor))
        for (int32_t u = 0; u < g.unitCount(); ++u) out.push_back(TBox::boxAt(g, u));
    return out;
}

// The corner-fitting container of corner_ctr_spec.h, 3000 long: 199 of room
// under the fittings, 190 in the door zone.
class SideAvoidTest : public BlockWorld {
protected:
    // The globals are saved before they are overridden, and the pair is interned only after the
    // spec is installed; jd is the pair's base jd and dList asks for one unit of it.
    void SetUp() override {
        BlockWorld::SetUp();
        savedSpecs_ = theCtrSpecMaster;
        savedMode_ = theK7Latch.mode;
        savedGap_ = theSettings.clearance.xClearance.value;
        theK7Latch.mode = 3;
        theSettings.clearance.xClearance.value = 0;
        install(3000);
        pair = topPair();
        jbPair = theBMemo.intern(pair);
        jd = pair.jdBase;
        dList = JnList::one(jd, 1);
    }
    // The three saved globals go back before the base TearDown, so later tests never see mode 3 or
    // the 3000-long spec.
    void TearDown() override {
        theCtrSpecMaster = savedSpecs_;
        theK7Latch.mode = savedMode_;
        theSettings.clearance.xClearance.value = savedGap_;
        BlockWorld::TearDown();
    }
    void install(int16_t length) { installCornerCtrSpec(length); }
    const CtrSpec& spec() const { return theCtrSpecMaster.at(0); }
    // A failed pool probe naming the pair at jd with DV index id; found = false marks the block as
    // not found. Its Br holds one bc with the pair for dList, the request the shape repair checks
    // it against.
    QBrResult failureAt(uint32_t id, bool found = true) const {
        QBrResult f;
        f.ok = false;
        f.kind = kQBrPoolProbe;
        f.fail.found = found;
        f.fail.jd = jd;
        f.fail.id = id;
        f.fail.jb = jbPair;
        f.fail.ijd = 0;
        f.singleJd = static_cast<int32_t>(jd);
        Br br;
        br.bcs = {gbcOne(jbPair)};
        br.dnc = dList;
        f.br = br;
        return f;
    }
    // Wraps the DVs in a floor with empty profiles and one count entry, the number of DVs,
    // narrowed to uint8_t.
    static DjLayout floorOf(std::vector<DvFootprint> dvs) {
        const uint8_t n = static_cast<uint8_t>(dvs.size());
        return DjLayout{Profile{}, 0, Profile{}, 0, std::move(dvs), {n}, {}};
    }

    B pair;
    uint32_t jbPair = 0;
    uint32_t jd = 0;
    const JnList* dList = nullptr;
    CtrSpecMaster savedSpecs_;
    uint8_t savedMode_ = 2;
    int16_t savedGap_ = 0;
};

// At the left wall's nose, 0..300 by 0..100, the pair's tops rise into the casting band; the same
// block in mid-floor clears.
TEST_F(SideAvoidTest, ThePairReachesIntoTheLeftCastingBand) {
    EXPECT_FALSE(qBClearsCorner(spec(), pair, DvPlace{Rect4(0, 0, 300, 100), 0}, Corner{0, 2}, 0));
    EXPECT_TRUE(qBClearsCorner(spec(), pair, DvPlace{Rect4(400, 500, 700, 600), 0}, Corner{0, 2}, 0));
}

// A position needs a found block and an index that names a DV: index 1 is past the single DV, so
// neither a position nor a plan is given.
TEST_F(SideAvoidTest, FailedBlockPositionNeedsAFoundBlockOnTheFloor) {
    const DjLayout layout = floorOf({dvAt(jd, 0, 0, 300, 100)});
    EXPECT_FALSE(SideAvoid::failedBPosition(layout, failureAt(0, false).fail, spec()).has_value());
    EXPECT_FALSE(SideAvoid::failedBPosition(layout, failureAt(1).fail, spec()).has_value());
    EXPECT_FALSE(SideAvoid::planBShape(layout, failureAt(1).fail, spec()).has_value());
    const auto pos = SideAvoid::failedBPosition(layout, failureAt(0).fail, spec());
    ASSERT_TRUE(pos.has_value());
    EXPECT_EQ(*pos, (FailedBPosition{0, jbPair, 0, 0}));
}

// A one-layer base block already clears the casting, so the plan keeps it: no shifts, newJb equal
// to the original, side 0.
TEST_F(SideAvoidTest, ABlockThatAlreadyClearsPlansNoShiftAndKeepsItsJb) {
    const B low = blockOf({base});
    const uint32_t jbLow = theBMemo.intern(low);
    const DjLayout layout = floorOf({dvAt(jd, 0, 0, 300, 100)});
    QokFail qok = failureAt(0).fail;
    qok.jb = jbLow;
    const auto plan = SideAvoid::planBShape(layout, qok, spec());
    ASSERT_TRUE(plan.has_value());
    EXPECT_TRUE(plan->shifts.empty());
    EXPECT_EQ(plan->newJb, int64_t{jbLow});
    EXPECT_EQ(plan->side, 0);
}

// Each case puts the block against its own wall, where it fails. It then checks that topEqAway
// keeps the base jd but changes the jep, and that every unit above the floor starts at least 100
// from the wall end of the DV.
TEST_F(SideAvoidTest, ATopEqIsMovedAwayFromTheCastingWithoutChangingTheFootprint) {
    // The pair at the right wall has its tops toward that wall.
    const std::optional<B> rightPair = B::withTopEqPair(jepOf({base}), jepOf({top}), jepOf({top}), Corner{1, 2});
    ASSERT_TRUE(rightPair.has_value());
    struct Case {
        std::string name;
        B block;
        Rect4 dv;
        Corner anchor;
        Corner away;
    };
    const std::vector<Case> cases = {
        {"left wall toward X1Z1", pair, Rect4(0, 0, 300, 100), Corner{0, 2}, Corner{1, 3}},
        {"right wall toward X0Z1", *rightPair, Rect4(700, 0, 1000, 100), Corner{1, 2}, Corner{0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DvPlace place{c.dv, 0};
        EXPECT_FALSE(qBClearsCorner(spec(), c.block, place, c.anchor, c.anchor.xSide));
        const std::optional<B> moved = SideAvoid::topEqAway(c.block, place, c.anchor, c.away);
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->jdBase, c.block.jdBase);
        EXPECT_NE(moved->jep, c.block.jep);
        // The top units now keep to the far end of the base.
        for (const Cuboid& u : unitsOf(*moved, c.dv, c.anchor)) {
            if (u.y0 == 0) continue;
            if (c.away.xSide == 1) {
                EXPECT_GE(u.x0, c.dv.x0 + 100);
            } else {
                EXPECT_LE(u.x1, c.dv.x1 - 100);
            }
        }
    }
}

// The tower has three layers. Its top Ue is made an Eq in the far corner of the 100 x 100 unit
// directly below it, once per orientation of the tiny unit.
TEST_F(SideAvoidTest, ATopUeMovesInsideItsImmediateSupportAndAOneLayerBlockNever) {
    // base 300 wide, one top unit 100 wide on it, a tiny unit 50 wide on top.
    const B tower = blockOf({base, top, tiny});
    const Rect4 r(0, 0, 300, 100);
    const std::vector<B> shaped = SideAvoid::topUeAsEq(tower, DvPlace{r, 0}, Corner{0, 2}, Corner{1, 3});
    ASSERT_FALSE(shaped.empty());
    // One block per orientation of the tiny unit: 50 x 100 and 100 x 50,
    // each in the far corner of the 100 x 100 support, not of the base.
    ASSERT_EQ(shaped.size(), 2u);
    // Expected footprints of the tiny layer, in the order of the shaped blocks: 50 across in the
    // x-far half, then 50 deep in the z-far half.
    const std::vector<Rect4> tops = {Rect4(50, 0, 100, 100), Rect4(0, 50, 100, 100)};
    for (size_t i = 0; i < shaped.size(); ++i) {
        EXPECT_EQ(shaped[i].jdBase, tower.jdBase);
        int found = 0;
        for (const Cuboid& u : unitsOf(shaped[i], r, Corner{0, 2}))
            if (u.y0 >= 200) {
                EXPECT_EQ(u.footprint(), tops[i]);
                ++found;
            }
        EXPECT_EQ(found, 1);
    }
    // With no layer above the base there is nothing to move, so no blocks come back.
    EXPECT_TRUE(SideAvoid::topUeAsEq(blockOf({base}), DvPlace{r, 0}, Corner{0, 2}, Corner{1, 3}).empty());
    // A top Eq is not a Ue.
    EXPECT_TRUE(SideAvoid::topUeAsEq(pair, DvPlace{r, 0}, Corner{0, 2}, Corner{1, 3}).empty());
    // Nor is a top E8 of two units, though it would fit its support.
    const uint32_t je8 = theE8Memo.intern(jueOf(top), Nlwh(2, 1, 1), OrientSet::mask(0));
    const B gridTop = blockOf({base, makeJje(kJjeE8, je8)});
    EXPECT_TRUE(SideAvoid::topUeAsEq(gridTop, DvPlace{r, 0}, Corner{0, 2}, Corner{1, 3}).empty());
}

// Shift requests are (kind, distance) pairs: 150 for kind 0, the move across, and 200 for kind 2,
// the move back. A block that already clears gets none.
TEST_F(SideAvoidTest, CornerShiftRequestsAndTheShapePlan) {
    const DvPlace place{Rect4(0, 0, 300, 100), 0};
    // The pair's tops stand at x 0..200: 150 across and 200 back clear it.
    const std::vector<CornerShiftReq> reqs = SideAvoid::cornerShiftReqs(spec(), pair, place, Corner{0, 2}, 0);
    EXPECT_EQ(reqs, (std::vector<CornerShiftReq>{{0, 150}, {2, 200}}));
    EXPECT_TRUE(SideAvoid::cornerShiftReqs(spec(), blockOf({base}), place, Corner{0, 2}, 0).empty());

    // The plan re-shapes the top and takes the smallest remaining move.
    const DjLayout layout = floorOf({dvAt(jd, 0, 0, 300, 100)});
    // Here the failure names the pair, so the plan swaps in a reshaped block and keeps one shift.
    const auto plan = SideAvoid::planBShape(layout, failureAt(0).fail, spec());
    ASSERT_TRUE(plan.has_value());
    EXPECT_NE(plan->newJb, int64_t{jbPair});
    ASSERT_EQ(plan->shifts.size(), 1u);
    // With the tops reshaped, the remaining move is shorter than the bare pair's smaller request
    // of 150.
    EXPECT_LT(std::abs(plan->shifts[0].dx) + std::abs(plan->shifts[0].dz), 150);
    const B& shaped = theBMemo.at(static_cast<uint32_t>(plan->newJb));
    // The shifts are applied to the DVs, and the reshaped block must clear the casting and form a
    // sound layout at its new place.
    const std::vector<DvFootprint> moved = *SideAvoidGeom::shiftDvs(layout.dvs, plan->shifts);
    EXPECT_TRUE(qBClearsCorner(spec(), shaped, DvPlace{moved[0].pos.rect(), 0}, plan->anchor, 0));
    expectLayout(spec(), moved, {shaped}, {plan->anchor});
}

// A neighbour DV, 300..850 along the nose row, blocks the 150 push across. So DV 0 alone moves
// back: DvShift {0, 0, 200} is DV index, dx and dz.
TEST_F(SideAvoidTest, WhenTheXMoveIsBlockedByTheOppositeWallTheZMoveIsChosen) {
    // A neighbour fills the nose row up to the right casting: the chain
    // pushed across runs into it.
    const DjLayout layout = floorOf({dvAt(jd, 0, 0, 300, 100), dvAt(jd + 1000, 300, 0, 850, 100)});
    const ShiftResult r = SideAvoid::shiftForB(layout, 0, pair, Corner{0, 2}, 0, {{0, 150}, {2, 200}}, spec());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.shifts, (std::vector<DvShift>{{0, 0, 200}}));
}

// qBrDvsClearCorners checks each DV against the blocks of the Br's bc for its jd, using the height
// available at the DV's place.
TEST_F(SideAvoidTest, TheBrCheckRefusesATallBlockOffTheCastingOrBlocksThatDoNotMatchTheFloor) {
    Br br;
    br.bcs = {gbcOne(jbPair)};
    br.dnc = dList;
    // Middle of the floor: room enough.
    EXPECT_TRUE(qBrDvsClearCorners(spec(), {dvAt(jd, 400, 500, 700, 600)}, br));
    // Under the left casting, reaching into it.
    EXPECT_FALSE(qBrDvsClearCorners(spec(), {dvAt(jd, 0, 0, 300, 100)}, br));
    // Between the castings the full height is free.
    EXPECT_TRUE(qBrDvsClearCorners(spec(), {dvAt(jd, 300, 0, 600, 100)}, br));
    // The door zone leaves 190: too low, and no casting to clear.
    EXPECT_FALSE(qBrDvsClearCorners(spec(), {dvAt(jd, 400, 2800, 700, 2900)}, br));
    // Two blocks for one DV.
    std::vector<uint32_t> two = {jbPair, jbPair};
    // One bc holding two blocks for a single DV of that jd does not match the floor and is refused
    // even in mid-floor.
    br.bcs = {gbcOf(two)};
    EXPECT_FALSE(qBrDvsClearCorners(spec(), {dvAt(jd, 400, 500, 700, 600)}, br));
}

// Each case runs SideAvoid::fix with a recheck that always passes or never passes; the recheck is
// given the moved DVs and their nose and door counts.
TEST_F(SideAvoidTest, FloorShiftRepairs) {
    const auto always = [](const std::vector<DvFootprint>&, NoseDoorCounts) { return true; };
    const auto never = [](const std::vector<DvFootprint>&, NoseDoorCounts) { return false; };
    struct Case {
        std::string name;
        std::vector<DvFootprint> dvs;
        bool found;
        int32_t singleJd;
        bool recheckPasses;
        bool ok;
        std::vector<DvShift> shifts;
    };
    // A singleJd of -1 gives the fix no jd to work on, so it repairs nothing.
    const int32_t j = static_cast<int32_t>(jd);
    const std::vector<Case> cases = {
        {"no key: no repair", {dvAt(jd, 0, 0, 300, 100)}, false, -1, true, false, {}},
        {"x and z both pass: the smaller wins", {dvAt(jd, 0, 0, 300, 100)}, false, j, true, true, {{0, 150, 0}}},
        {"valid but the block check still fails", {dvAt(jd, 0, 0, 300, 100)}, false, j, false, false, {}},
        {"both castings: one joint +z shift",
         {dvAt(jd, 0, 0, 300, 100), dvAt(jd, 700, 0, 1000, 100)},
         false,
         j,
         true,
         true,
         {{0, 0, 200}, {1, 0, 200}}},
        {"a door-zone failure asks for no shift", {dvAt(jd, 400, 2800, 700, 2900)}, false, j, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every failure here has found = false, so the block position is absent and only a floor
        // shift can repair.
        QBrResult failure = failureAt(0, c.found);
        failure.singleJd = c.singleJd;
        const DjLayout layout = floorOf(c.dvs);
        const JnList* list = JnList::one(jd, static_cast<int32_t>(c.dvs.size()));
        const SideAvoidFix f = c.recheckPasses ? SideAvoid::fix(spec(), list, layout, failure, always)
                                               : SideAvoid::fix(spec(), list, layout, failure, never);
        EXPECT_EQ(f.ok, c.ok);
        EXPECT_EQ(f.shifts, c.shifts);
        // For each repaired floor, the shifted DVs must form a sound floor, and the counts must
        // show no nose hit on side 0.
        if (!f.ok) continue;
        const std::vector<DvFootprint> moved = *SideAvoidGeom::shiftDvs(c.dvs, f.shifts);
        expectLayout(spec(), moved, {}, {});
        ASSERT_NE(f.counts, nullptr);
        EXPECT_EQ(noseHits(f.counts, 0), 0u);
    }
}

// Pushing both nose DVs back would move the third DV, x 50..350, which overlaps the left recess
// across, toward the recess at z 400..500. The fix is refused.
TEST_F(SideAvoidTest, AZChainIntoTheDoorRecessIsRefused) {
    install(500);  // the recesses at x 0..100 and 900..1000, z 400..500
    const DjLayout layout =
        floorOf({dvAt(jd, 0, 0, 300, 100), dvAt(jd, 700, 0, 1000, 100), dvAt(7, 50, 250, 350, 300)});
    const QBrResult failure = failureAt(0, false);
    const auto passes = [](const std::vector<DvFootprint>&, NoseDoorCounts) { return true; };
    const SideAvoidFix f = SideAvoid::fix(spec(), JnList::one(jd, 2), layout, failure, passes);
    EXPECT_FALSE(f.ok);
}

// The recheck always fails, so no floor shift can pass; the fix succeeds only by swapping the
// reshaped block into the single bc and keeping the request's D list.
TEST_F(SideAvoidTest, TheShapeRepairReplacesTheBlockInItsBc) {
    const DjLayout layout = floorOf({dvAt(jd, 0, 0, 300, 100)});
    const auto fails = [](const std::vector<DvFootprint>&, NoseDoorCounts) { return false; };
    const SideAvoidFix f = SideAvoid::fix(spec(), dList, layout, failureAt(0), fails);
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(f.br.has_value());
    EXPECT_EQ(f.br->dnc, dList);
    ASSERT_EQ(f.br->bcs.size(), 1u);
    ASSERT_EQ(f.br->bcs[0]->size(), 1u);
    EXPECT_NE((*f.br->bcs[0])[0], jbPair);
    // A Br of another D list is not this request's.
    QBrResult other = failureAt(0);
    // Changing the failure's Br to another D list makes fixBShape refuse, because the Br no longer
    // belongs to dList.
    other.br->dnc = JnList::one(jd, 2);
    EXPECT_FALSE(SideAvoid::fixBShape(spec(), dList, layout, other).ok);
}

// adaptBr rewrites a Br for a shape plan: an unchanged jb leaves it equal, and a swap replaces the
// block in bc k and drops the seed.
TEST_F(SideAvoidTest, AdaptBrChecksThePlanAgainstTheBr) {
    Br br;
    br.bcs = {gbcOne(jbPair)};
    br.dnc = dList;
    br.seed = CandSeed(gbcOne(jbPair));
    BShapePlan same;
    same.origJb = jbPair;
    same.newJb = jbPair;
    EXPECT_EQ(SideAvoid::adaptBr(br, same), br);
    const uint32_t jbLow = theBMemo.intern(blockOf({base}));
    BShapePlan swap = same;
    swap.newJb = jbLow;
    const auto adapted = SideAvoid::adaptBr(br, swap);
    ASSERT_TRUE(adapted.has_value());
    EXPECT_EQ(adapted->bcs[0], gbcOne(jbLow));
    EXPECT_FALSE(adapted->seed.has_value());
    BShapePlan wrongK = swap;
    // A plan whose k points past the only bc is refused.
    wrongK.k = 1;
    EXPECT_FALSE(SideAvoid::adaptBr(br, wrongK).has_value());
    // The bc does not hold the block the plan replaces.
    BShapePlan wrongJb = swap;
    wrongJb.origJb = jbLow;
    wrongJb.newJb = jbPair;
    EXPECT_FALSE(SideAvoid::adaptBr(br, wrongJb).has_value());
}

// Block heads from a floor: the same container, blocks on DVs.
using BaHeadsTest = SideAvoidTest;

// The one bc lists the low block and the pair for two DVs of jd. Heads give the pair the mid-floor
// DV, with 300 of room, and the low block the DV under the casting, with 199.
TEST_F(BaHeadsTest, TheTallBlockGetsTheDvWithMoreHeadRoom) {
    const uint32_t jbLow = theBMemo.intern(blockOf({base}));
    // DV 0 under the left casting (199 of room), DV 1 in the middle (300),
    // DV 2 of a jd no bc covers.
    const std::vector<DvFootprint> dvs = {dvAt(jd, 0, 0, 300, 100), dvAt(jd, 300, 500, 600, 600),
                                          dvAt(jd + 1000, 0, 1000, 100, 1100)};
    std::vector<uint32_t> list = {jbLow, jbPair};
    Br br;
    br.bcs = {gbcOf(list)};
    br.dnc = JnList::one(jd, 2);
    const auto heads = baHeadsFromDvs(0, dvs, br);
    ASSERT_TRUE(heads.has_value());
    ASSERT_EQ(heads->size(), 3u);
    EXPECT_EQ((*heads)[1].jb, jbPair);
    EXPECT_EQ((*heads)[0].jb, jbLow);
    EXPECT_EQ((*heads)[0].footprint, dvs[0]);
    // A DV whose jd no bc covers gets a blank head: jb 0 and the footprint jd set to all ones.
    EXPECT_EQ((*heads)[2].jb, 0u);
    EXPECT_EQ((*heads)[2].footprint.jd, 0xFFFFFFFFu);
    EXPECT_NE((*heads)[0].iib, (*heads)[1].iib);
    expectLayout(spec(), {dvs[0], dvs[1]}, {theBMemo.at(jbLow), pair}, {Corner{0, 2}, Corner{0, 2}});

    // Placed blocks carry the DV's corner at its height, side 0 and the jb; the map is keyed by
    // iib and keeps the blank head too.
    const std::vector<PlacedB> placed = placedBsOf(*heads);
    EXPECT_EQ(placed[1], (PlacedB{Xzy(300, 500, 0), 0, static_cast<int32_t>(jbPair)}));
    const std::map<uint32_t, BaHead> byId = placementMapOf(*heads);
    EXPECT_EQ(byId.size(), 3u);
    EXPECT_EQ(byId.at((*heads)[1].iib).jb, jbPair);
}

// An empty Br leaves every head blank but still gives each a distinct iib.
TEST_F(BaHeadsTest, AnEmptyBrGivesBlankHeadsAndABcOfAnotherFloorIsRefused) {
    const std::vector<DvFootprint> dvs = {dvAt(jd, 300, 500, 600, 600), dvAt(jd, 600, 500, 900, 600)};
    const auto blank = baHeadsFromDvs(0, dvs, Br{});
    ASSERT_TRUE(blank.has_value());
    EXPECT_NE((*blank)[0].iib, (*blank)[1].iib);
    for (const BaHead& h : *blank) EXPECT_EQ(h.jb, 0u);
    // One block for two DVs of its jd, or three.
    Br br;
    // A bc must hold exactly one block per DV of its jd, so one block or three for the two DVs is
    // refused.
    br.bcs = {gbcOne(jbPair)};
    EXPECT_FALSE(baHeadsFromDvs(0, dvs, br).has_value());
    std::vector<uint32_t> three = {jbPair, jbPair, jbPair};
    br.bcs = {gbcOf(three)};
    EXPECT_FALSE(baHeadsFromDvs(0, dvs, br).has_value());
    EXPECT_FALSE(baHeadsFromDvs(5, dvs, Br{}).has_value());
}

TEST_F(BaHeadsTest, HeadsStackedExactlyAreLinkedBothWays) {
    const uint32_t jbLow = theBMemo.intern(blockOf({base}));  // 100 high, uniform base
    const uint32_t jbMixed = theBMemo.intern(blockOf({base, top}));
    // Each head sits on a 300 x 100 DV at z 500..600. The low block is 100 high, so an upper head
    // at y 100 rests exactly on it.
    const auto head = [&](uint32_t jb, int x0, int y) {
        BaHead h;
        h.initPlaced(jb, dvAt(jd, x0, 500, x0 + 300, 600, y));
        return h;
    };
    struct Case {
        std::string name;
        uint32_t lowerJb;
        int upperX0;
        int upperY;
        bool linked;
    };
    const std::vector<Case> cases = {
        {"exactly on top", jbLow, 100, 100, true},
        {"rectangles only touching", jbLow, 300, 100, false},
        {"a gap in y", jbLow, 100, 110, false},
        {"a lower base of mixed footprints", jbMixed, 100, 200, false},
    };
    // linkSupport is called in every case, but it links the heads only where qSitsOn holds, adding
    // each head's iib to the other's list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaHead lower = head(c.lowerJb, 0, 0);
        BaHead upper = head(jbLow, c.upperX0, c.upperY);
        EXPECT_EQ(qSitsOn(upper, lower), c.linked);
        linkSupport(lower, upper);
        if (c.linked) {
            EXPECT_EQ(upper.below, std::vector<uint32_t>{lower.iib});
            EXPECT_EQ(lower.above, std::vector<uint32_t>{upper.iib});
        } else {
            EXPECT_TRUE(upper.below.empty() && lower.above.empty());
        }
    }
}

}  // namespace
