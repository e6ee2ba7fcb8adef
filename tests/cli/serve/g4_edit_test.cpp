/*
 * Tests the edit evaluator over documents built with the helpers from g4_test_doc.h. Areas covered
 * are the document check, signature-first addressing, each edit kind's geometry, the placement
 * check behind outside_space, overlap and unsupported, the merging of flush twin blocks, and the
 * fingerprint. Most tests run g4EditEvaluate with one command and compare the result's document,
 * status, violations, error and i_result. Unless stated otherwise the worked numbers use a 600 by
 * 400 by 350 carton. A randomised test compares the placement check with referenceViolations, a
 * direct pairwise definition.
 */
#include "cli/serve/g4_edit.h"

#include <gtest/gtest.h>

#include <random>

#include "cli/serve/g4_test_doc.h"

using namespace g4test;

namespace {

// Sums the carton counts in 64 bits, so that splits and merges can be checked for keeping every
// carton.
int64_t cartons(const G4EditDoc& d) {
    int64_t total = 0;
    for (const G4EditBlock& b : d.blocks) total += int64_t{b.n.x} * b.n.z * b.n.y;
    return total;
}

// The expected sizes are (x, z, y) with y vertical: codes 0 and 1 keep h upright, 2 and 3 stand w
// upright, 4 and 5 stand l upright; any other code gives a zero size.
TEST(G4EditOrientedSize, SixCodesAndOthers) {
    const G4EditType t{600, 400, 350, kAllOrients};
    const Xzy want[6] = {{600, 400, 350}, {400, 600, 350}, {600, 350, 400},
                         {350, 600, 400}, {400, 350, 600}, {350, 400, 600}};
    for (unsigned o = 0; o < 6; ++o) EXPECT_EQ(orientedSize(t, o), want[o]) << o;
    EXPECT_EQ(orientedSize(t, 6), Xzy(0, 0, 0));
}

TEST(G4EditValidate, EmptyDocumentIsLegal) {
    const G4EditResult r = g4EditEvaluate(makeDoc(), G4EditCmd{});
    EXPECT_EQ(r.status, kG4Legal);
    EXPECT_TRUE(r.violations.empty());
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.i_result, kNoIdx);
}

// Each spoiling is checked under assess, move and add with the same expected error, so the
// document check decides before any kind-specific work. In the last case block 0's grid fault is
// reported rather than block 1's unknown type.
TEST(G4EditValidate, DocumentCheckRejectsWholeRequest) {
    struct Case {
        const char* name;
        void (*spoil)(G4EditDoc&);
        const char* error;
    };
    const Case cases[] = {
        {"box not count times carton", [](G4EditDoc& d) { d.blocks[1].spc.x1 += 1; }, "block_not_grid"},
        {"zero count", [](G4EditDoc& d) { d.blocks[1].n.z = 0; }, "block_not_grid"},
        {"orientation 6", [](G4EditDoc& d) { d.blocks[1].orient = 6; }, "block_not_grid"},
        {"unknown type", [](G4EditDoc& d) { d.blocks[1].jt = 3; }, "bad_type"},
        {"type without size", [](G4EditDoc& d) { d.types[0].h = 0; }, "bad_type"},
        {"type before grid", [](G4EditDoc& d) { d.blocks[0].spc.x1 += 1; d.blocks[1].jt = 9; }, "block_not_grid"},
    };
    for (const Case& c : cases) {
        G4EditDoc doc = makeDoc();
        addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
        addBlock(doc, Xzy(600, 0, 0), Xzy(2, 1, 1));
        c.spoil(doc);
        for (uint8_t kind : {kG4Assess, kG4Move, kG4Add}) {
            // The add goes to a point far from both blocks, so only the document check can fail
            // it.
            G4EditCmd cmd = kind == kG4Add ? addCmd(Xzy(0, 2000, 0)) : cmdOn(doc, kind, 0);
            EXPECT_EQ(g4EditEvaluate(doc, cmd).error, c.error) << c.name << " kind " << int{kind};
        }
    }
}

// The signature is block 1's while the index names block 0; the survivor of the delete is block 0,
// so the signature wins. Once the signature matches nothing, the index is not used as a fallback,
// whichever block it names.
TEST(G4EditValidate, AddressesBySignatureFirst) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(1000, 0, 0), Xzy(1, 1, 1));
    G4EditCmd cmd = cmdOn(doc, kG4Delete, 1);
    cmd.i = 0;  // a valid index whose block differs from sig
    G4EditResult r = g4EditEvaluate(doc, cmd);
    ASSERT_EQ(r.doc.blocks.size(), 1u);
    EXPECT_EQ(r.doc.blocks[0], doc.blocks[0]);

    cmd.sig.spc.x0 = 5;  // matches nothing
    EXPECT_EQ(g4EditEvaluate(doc, cmd).error, "block_not_found");
    cmd.i = 1;
    EXPECT_EQ(g4EditEvaluate(doc, cmd).error, "block_not_found");
}

TEST(G4EditValidate, RangesThatDoNotFitTheBlock) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(2, 3, 2));
    // The block has 2, 3 and 2 cartons on x, z and y, so valid indices are 0 to 1, 0 to 2 and 0 to
    // 1; the last range has y hi equal to the count.
    const BlockRange bad[] = {
        {Xzy(0, 0, 0), Xzy(2, 0, 0)},   // hi beyond the last carton
        {Xzy(1, 0, 0), Xzy(0, 0, 0)},   // lo above hi
        {Xzy(-1, 0, 0), Xzy(0, 0, 0)},  // negative lo
        {Xzy(0, 0, 0), Xzy(0, 0, 2)},
    };
    for (const BlockRange& range : bad) {
        G4EditCmd cmd = cmdOn(doc, kG4Split, 0);
        cmd.range = range;
        cmd.hasRange = true;
        EXPECT_EQ(g4EditEvaluate(doc, cmd).error, "bad_range");
    }
}

TEST(G4EditValidate, SplitOutAnInnerBottomCarton) {
    G4EditDoc doc = makeDoc();
    // A 3 by 3 by 2 grid spans 1800 by 1200 by 700. Splitting out carton (1, 1, 0) leaves 1 + 9 +
    // 3 + 3 + 1 + 1 = 18 cartons in six pieces, the range being block 0 and i_result.
    addBlock(doc, Xzy(0, 0, 0), Xzy(3, 3, 2));
    G4EditCmd cmd = cmdOn(doc, kG4Split, 0);
    cmd.range = BlockRange{Xzy(1, 1, 0), Xzy(1, 1, 0)};
    cmd.hasRange = true;
    const G4EditResult r = g4EditEvaluate(doc, cmd);
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.status, kG4Legal);
    EXPECT_EQ(r.i_result, 0u);
    // The range, above, in front, behind, left, right.
    ASSERT_EQ(r.doc.blocks.size(), 6u);
    EXPECT_EQ(r.doc.blocks[0].spc, Cuboid(600, 400, 0, 1200, 800, 350));
    EXPECT_EQ(r.doc.blocks[0].n, Xzy(1, 1, 1));
    EXPECT_EQ(r.doc.blocks[1].spc, Cuboid(0, 0, 350, 1800, 1200, 700));
    EXPECT_EQ(r.doc.blocks[2].spc, Cuboid(0, 0, 0, 1800, 400, 350));
    EXPECT_EQ(r.doc.blocks[3].spc, Cuboid(0, 800, 0, 1800, 1200, 350));
    EXPECT_EQ(r.doc.blocks[4].spc, Cuboid(0, 400, 0, 600, 800, 350));
    EXPECT_EQ(r.doc.blocks[5].spc, Cuboid(1200, 400, 0, 1800, 800, 350));
    EXPECT_EQ(cartons(r.doc), 18);
    for (size_t a = 0; a < r.doc.blocks.size(); ++a)
        for (size_t b = a + 1; b < r.doc.blocks.size(); ++b)
            EXPECT_FALSE(r.doc.blocks[a].spc.overlaps(r.doc.blocks[b].spc)) << a << " " << b;
}

TEST(G4EditValidate, SplitOfTheMiddleLayerKeepsEveryPieceAGrid) {
    G4EditDoc doc = makeDoc();
    // The range takes all three columns of the middle two rows in the middle layer, so piece 0
    // counts 3, 2, 1.
    addBlock(doc, Xzy(0, 0, 0), Xzy(3, 3, 3));
    G4EditCmd cmd = cmdOn(doc, kG4Split, 0);
    cmd.range = BlockRange{Xzy(0, 1, 1), Xzy(2, 2, 1)};
    cmd.hasRange = true;
    const G4EditResult r = g4EditEvaluate(doc, cmd);
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(cartons(r.doc), 27);
    // Re-assessing the split document finds every piece an exact grid.
    EXPECT_TRUE(g4EditEvaluate(r.doc, G4EditCmd{}).error.empty());
    EXPECT_EQ(r.doc.blocks[0].n, Xzy(3, 2, 1));
}

TEST(G4EditValidate, Rotate90KeepsCornerAndCounts) {
    G4EditDoc doc = makeDoc();
    // Orientation 0 becomes 1, swapping the x and z carton sizes about the fixed low corner: two
    // columns of 400 across and three rows of 600 deep.
    addBlock(doc, Xzy(100, 150, 0), Xzy(2, 3, 1));
    const G4EditResult r = g4EditEvaluate(doc, cmdOn(doc, kG4Rotate90, 0));
    ASSERT_TRUE(r.error.empty());
    const G4EditBlock& b = r.doc.blocks[0];
    EXPECT_EQ(b.orient, 1);
    EXPECT_EQ(b.n, Xzy(2, 3, 1));
    EXPECT_EQ(b.spc, Cuboid(100, 150, 0, 100 + 2 * 400, 150 + 3 * 600, 350));
    EXPECT_EQ(r.status, kG4Legal);
}

TEST(G4EditValidate, TipToADisallowedOrientationIsRefusedUnchanged) {
    G4EditDoc doc = makeDoc(kUprightOrients);
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    G4EditCmd cmd = cmdOn(doc, kG4Tip, 0);
    cmd.orient_to = 2;
    const G4EditResult r = g4EditEvaluate(doc, cmd);
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_TRUE(hasViolation(r, "orientation_not_allowed", 0));
    EXPECT_EQ(r.doc.blocks[0], doc.blocks[0]);
}

// Four layers of 350 are 1400, under the 2000 ceiling; orientation 4 stands 600 high, so 4 * 600 =
// 2400. Unlike the disallowed tip, the refused result holds the tipped block.
TEST(G4EditValidate, TipUnderALowCeilingLeavesTheSpace) {
    G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2352, 12032, 2000));
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 4), 0);  // four layers of 350
    G4EditCmd cmd = cmdOn(doc, kG4Tip, 0);
    cmd.orient_to = 4;  // the 600 side up: 2400 high
    const G4EditResult r = g4EditEvaluate(doc, cmd);
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_TRUE(hasViolation(r, "outside_space", 0));
    EXPECT_EQ(r.doc.blocks[0].spc.y1, 2400);
}

TEST(G4EditValidate, GrowStepsAndTheirRefusals) {
    G4EditDoc doc = makeDoc();
    // Two rows of 400 from z 1000 make the block span z 1000 to 1800 with a single column on x.
    addBlock(doc, Xzy(0, 1000, 0), Xzy(1, 2, 1));
    struct Case {
        uint8_t axis;
        uint32_t side;
        int32_t steps;
        const char* error;
    };
    // Each bad case is zero steps, a side other than 0 or 1, or a shrink that leaves no carton: -2
    // on the two z rows, -1 on the one x column.
    const Case bad[] = {{1, 1, 0, "bad_steps"}, {1, 1, -2, "bad_steps"}, {1, 2, 1, "bad_steps"}, {0, 0, -1, "bad_steps"}};
    for (const Case& c : bad) {
        G4EditCmd cmd = cmdOn(doc, kG4Grow, 0);
        cmd.axis = c.axis;
        cmd.side = c.side;
        cmd.steps = c.steps;
        EXPECT_EQ(g4EditEvaluate(doc, cmd).error, c.error) << int{c.axis} << " " << c.side << " " << c.steps;
    }
    // Two steps on the high side of z add two rows: z1 goes from 1800 to 2600 and the count to 4.
    G4EditCmd cmd = cmdOn(doc, kG4Grow, 0);
    cmd.axis = 1;
    cmd.side = 1;
    cmd.steps = 2;
    G4EditResult r = g4EditEvaluate(doc, cmd);
    EXPECT_EQ(r.doc.blocks[0].spc, Cuboid(0, 1000, 0, 600, 2600, 350));
    EXPECT_EQ(r.doc.blocks[0].n, Xzy(1, 4, 1));
    EXPECT_EQ(r.status, kG4Legal);

    // The refused result holds the grown block, its z0 now negative.
    cmd.side = 0;
    cmd.steps = 3;  // 1200 below z0 = 1000: through the front wall
    r = g4EditEvaluate(doc, cmd);
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_TRUE(hasViolation(r, "outside_space", 0));
    EXPECT_EQ(r.doc.blocks[0].spc.z0, -200);

    // 1000 * 400 = 400000 does not fit a 16-bit coordinate, so the block is kept unchanged yet
    // outside_space is still reported.
    cmd.steps = 1000;
    cmd.side = 1;  // 1000 rows of 400 beyond 16 bits: the block stays as it was
    r = g4EditEvaluate(doc, cmd);
    EXPECT_TRUE(hasViolation(r, "outside_space", 0));
    EXPECT_EQ(r.doc.blocks[0], doc.blocks[0]);
}

TEST(G4EditValidate, MoveDropsOntoItsNewSupportAndNeverWraps) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 2));     // a stack 700 high
    addBlock(doc, Xzy(1000, 0, 0), Xzy(1, 1, 1));  // the carton to move
    G4EditCmd cmd = cmdOn(doc, kG4Move, 1);
    cmd.dxz = Xz(-1000, 0);
    // g4EditValidate places the moved carton on the 700-high stack and leaves it a separate block,
    // while g4EditEvaluate also merges it below.
    G4EditResult r = g4EditValidate(doc, cmd);
    EXPECT_EQ(r.doc.blocks[1].spc, Cuboid(0, 0, 700, 600, 400, 1050));
    EXPECT_EQ(r.status, kG4Legal);
    // Evaluated, it lands flush on its twin and merges upward.
    r = g4EditEvaluate(doc, cmd);
    ASSERT_EQ(r.doc.blocks.size(), 1u);
    EXPECT_EQ(r.i_result, 0u);
    EXPECT_EQ(r.doc.blocks[0].n, Xzy(1, 1, 3));
    // 1000 + 32000 exceeds the 16-bit limit of 32767, so the move is refused with the block
    // unchanged rather than wrapped to a negative x.
    cmd.dxz = Xz(32000, 0);
    r = g4EditEvaluate(doc, cmd);
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_TRUE(hasViolation(r, "outside_space", 1));
    EXPECT_EQ(r.doc.blocks[1], doc.blocks[1]);
}

TEST(G4EditValidate, AddChoosesTheFirstOrientationThatFits) {
    // A corridor 500 wide: LWH (600 across) does not fit, WLH (400 across) does.
    G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 500, 3000, 2000));
    G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0)));
    ASSERT_EQ(r.i_result, 0u);
    EXPECT_EQ(r.doc.blocks[0].orient, 1);
    EXPECT_EQ(r.doc.blocks[0].spc, Cuboid(0, 0, 0, 400, 600, 350));

    doc = makeDoc();
    r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0)));
    EXPECT_EQ(r.doc.blocks[0].orient, 0);

    // Only 380 high: the upright type never lies down and is refused; the
    // all-orientation type lies on its side (orientation 2: 350 up).
    doc = makeDoc(kUprightOrients, Cuboid(0, 0, 0, 2000, 2000, 340));
    r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0)));
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_EQ(r.i_result, kNoIdx);
    EXPECT_EQ(r.doc, doc);
    EXPECT_TRUE(hasViolation(r, "outside_space", 0));

    // At 380 high orientation 0 already fits, since it stands 350 high, so it is the one chosen.
    doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2000, 2000, 380));
    r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0)));
    ASSERT_EQ(r.i_result, 0u);
    EXPECT_EQ(r.doc.blocks[0].orient, 0);
}

TEST(G4EditValidate, AddWithAnExplicitOrientation) {
    G4EditDoc doc = makeDoc();
    // Orientation 3 gives 350 across, 600 deep and 400 high.
    G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0), Xz(), 3));
    ASSERT_EQ(r.i_result, 0u);
    EXPECT_EQ(r.doc.blocks[0].orient, 3);
    EXPECT_EQ(r.doc.blocks[0].spc, Cuboid(0, 0, 0, 350, 600, 400));

    // An orientation the type does not allow is refused, as a tip would be.
    doc = makeDoc(kUprightOrients);
    r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0), Xz(), 3));
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_EQ(r.i_result, kNoIdx);
    EXPECT_TRUE(hasViolation(r, "orientation_not_allowed"));
    EXPECT_EQ(r.doc, doc);
}

TEST(G4EditValidate, AddLandsOnWhatLiesUnderIt) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 2));
    // The stack spans x 0 to 600 and 700 high; a carton from x 300 rests on half its footprint.
    // From x 600 it only touches the stack's side.
    G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(300, 0, 0)));
    ASSERT_NE(r.i_result, kNoIdx);
    EXPECT_EQ(r.doc.blocks[r.i_result].spc.y0, 700);
    EXPECT_EQ(r.status, kG4Warnings);  // half its footprint in the air
    // A footprint that only touches the block's edge lands on the floor.
    r = g4EditEvaluate(doc, addCmd(Xzy(600, 0, 0)));
    EXPECT_EQ(r.doc.blocks[r.i_result].spc.y0, 0);
}

TEST(G4EditValidate, AddWithAnOpeningEndsAtThePoint) {
    G4EditDoc doc = makeDoc();
    // An opening of -1 on both axes makes the point the carton's high x and z corner: 2352 - 600 =
    // 1752 and 12032 - 400 = 11632.
    const G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(2352, 12032, 0), Xz(-1, -1)));
    ASSERT_EQ(r.i_result, 0u);
    EXPECT_EQ(r.doc.blocks[0].spc, Cuboid(1752, 11632, 0, 2352, 12032, 350));
    EXPECT_EQ(r.status, kG4Legal);
}

TEST(G4EditValidate, AddTypeErrors) {
    G4EditDoc doc = makeDoc();
    // The last argument asks for type 1 while only type 0 exists; after a type is added at index
    // 1, its zero length is refused the same way.
    EXPECT_EQ(g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0), Xz(), -1, 1)).error, "bad_type");
    doc.types.push_back(G4EditType{0, 400, 300, kAllOrients});
    EXPECT_EQ(g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0), Xz(), -1, 1)).error, "bad_type");
}

TEST(G4EditValidate, AddNearTheLimitNeverMakesAnInvertedBox) {
    G4EditDoc doc = makeDoc(kUprightOrients);
    // 32600 + 600 passes the 16-bit limit, so the add is refused and no block with its high corner
    // below its low one is produced.
    const G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(32600, 0, 0)));
    EXPECT_EQ(r.status, kG4Refused);
    EXPECT_EQ(r.doc, doc);
    for (const G4EditBlock& b : r.doc.blocks) EXPECT_TRUE(b.spc.isNonEmpty());
}

TEST(G4PlacementCheck, SupportFractions) {
    G4EditDoc doc = makeDoc();
    // The upper carton spans x 300 to 900 over the lower one's 0 to 600: 300 * 400 of its 600 *
    // 400 footprint is carried, a fraction of 0.5.
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(300, 0, 350), Xzy(1, 1, 1));  // half on the lower carton
    G4EditResult r = g4EditEvaluate(doc, G4EditCmd{});
    ASSERT_EQ(r.violations.size(), 1u);
    EXPECT_EQ(r.violations[0], (G4Violation{"unsupported", 1, kNoIdx, 0.5}));
    EXPECT_EQ(r.status, kG4Warnings);

    // Deleting the only support is a warning, not a refusal.
    r = g4EditEvaluate(doc, cmdOn(doc, kG4Delete, 0));
    EXPECT_EQ(r.status, kG4Warnings);
    ASSERT_EQ(r.violations.size(), 1u);
    // After the delete the upper carton is index 0 and rests on nothing, fraction 0.
    EXPECT_EQ(r.violations[0], (G4Violation{"unsupported", 0, kNoIdx, 0.0}));

    // A top that only touches along an edge carries nothing.
    doc.blocks[1] = block(doc, Xzy(600, 0, 350), Xzy(1, 1, 1));
    r = g4EditEvaluate(doc, G4EditCmd{});
    EXPECT_TRUE(hasViolation(r, "unsupported", 1));
    EXPECT_EQ(r.violations[0].fraction, 0.0);
}

TEST(G4PlacementCheck, OverlapAndOutsideAreReportedEveryTime) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(2000, 0, 0), Xzy(1, 1, 1));  // through the right wall
    addBlock(doc, Xzy(100, 100, 0), Xzy(1, 1, 1));
    // Block 1 passes the right wall and blocks 0 and 2 overlap; outside_space is listed before
    // overlap.
    const G4EditResult r = g4EditEvaluate(doc, G4EditCmd{});
    EXPECT_EQ(r.status, kG4Refused);
    ASSERT_EQ(r.violations.size(), 2u);
    EXPECT_EQ(r.violations[0], (G4Violation{"outside_space", 1, kNoIdx, 1.0}));
    EXPECT_EQ(r.violations[1], (G4Violation{"overlap", 0, 2, 1.0}));
    // The move of an unrelated block reports the old overlap again.
    G4EditCmd move = cmdOn(doc, kG4Move, 1);
    move.dxz = Xz(-500, 2000);
    EXPECT_TRUE(hasViolation(g4EditEvaluate(doc, move), "overlap", 0, 2));
}

// The placement check by its definition: every pair, every support; of the
// overlapping pairs the first `cap` in (i, j) order, and all of them counted
// in `overlaps`.
std::vector<G4Violation> referenceViolations(const G4EditDoc& d, size_t cap = SIZE_MAX, uint64_t* overlaps = nullptr) {
    std::vector<G4Violation> out;
    const size_t n = d.blocks.size();
    for (size_t k = 0; k < n; ++k)
        if (!d.blocks[k].spc.within(d.space)) out.push_back({"outside_space", Idx(k), kNoIdx, 1.0});
    uint64_t pairs = 0;
    for (size_t j = 0; j < n; ++j)
        for (size_t k = j + 1; k < n; ++k)
            if (d.blocks[j].spc.overlaps(d.blocks[k].spc) && pairs++ < cap)
                out.push_back({"overlap", Idx(j), Idx(k), 1.0});
    if (overlaps != nullptr) *overlaps = pairs;
    for (size_t k = 0; k < n; ++k) {
        const Cuboid& c = d.blocks[k].spc;
        // A block on the floor is never unsupported.
        if (c.y0 <= 0) continue;
        const int64_t area = int64_t{c.dx()} * c.dz();
        int64_t s = 0;
        for (size_t m = 0; m < n; ++m) {
            const Cuboid& o = d.blocks[m].spc;
            // Only blocks whose top is exactly at this block's bottom can carry it; a contact with
            // zero width in x or z adds nothing.
            if (m == k || o.y1 != c.y0) continue;
            const int64_t ox = std::min(c.x1, o.x1) - std::max(c.x0, o.x0);
            const int64_t oz = std::min(c.z1, o.z1) - std::max(c.z0, o.z0);
            if (ox > 0 && oz > 0) s += ox * oz;
        }
        if (s < area) out.push_back({"unsupported", Idx(k), kNoIdx, double(s) / double(area)});
    }
    return out;
}

TEST(G4PlacementCheck, AgreesWithThePairwiseDefinition) {
    // A fixed seed keeps the 300 random rounds repeatable.
    std::mt19937 rng(17);
    int seen[3] = {0, 0, 0};  // outside, overlap, unsupported
    for (int round = 0; round < 300; ++round) {
        G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2000, 3000, 1400));
        doc.types.push_back(G4EditType{100, 50, 70, kAllOrients});
        const int count = 1 + static_cast<int>(rng() % 40);
        for (int k = 0; k < count; ++k) {
            const Idx jt = rng() % 2;
            const uint8_t o = static_cast<uint8_t>(rng() % 6);
            // Positions use a 50 grid for the 600 carton and a 10 grid for the small type, in
            // layers at multiples of 350, with random orientation.
            const int16_t step = jt == 0 ? 50 : 10;
            const Xzy lo(static_cast<int>(rng() % 45) * step, static_cast<int>(rng() % 65) * step,
                         static_cast<int>(rng() % 4) * 350);
            addBlock(doc, lo, Xzy(1 + rng() % 3, 1 + rng() % 3, 1 + rng() % 2), o, jt);
        }
        const G4EditResult r = g4EditEvaluate(doc, G4EditCmd{});
        const std::vector<G4Violation> want = referenceViolations(doc);
        ASSERT_EQ(r.violations, want) << "round " << round;
        for (const G4Violation& v : want) ++seen[v.code == "outside_space" ? 0 : v.code == "overlap" ? 1 : 2];
        const bool refused = std::any_of(want.begin(), want.end(), [](const G4Violation& v) {
            return v.code != "unsupported";
        });
        // Any outside_space or overlap refuses; unsupported alone gives warnings, and no violation
        // at all is legal.
        EXPECT_EQ(r.status, refused ? kG4Refused : want.empty() ? kG4Legal : kG4Warnings);
    }
    // Each of the three codes must have been seen more than 50 times, so the comparison exercised
    // all of them.
    for (int c : seen) EXPECT_GT(c, 50);
}

// A pile of blocks where most pairs overlap lists the first thousand pairs
// in (i, j) order and counts them all; the same pile under the cap lists
// every pair.
TEST(G4PlacementCheck, ListsTheFirstThousandOverlapsAndCountsThemAll) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2000, 3000, 1400));
        const int count = 40 + static_cast<int>(rng() % 160);
        for (int k = 0; k < count; ++k) {
            // 600 x 400 cartons within 900 x 700 of the front left corner:
            // nearly every pair overlaps.
            addBlock(doc, Xzy(static_cast<int>(rng() % 7) * 50, static_cast<int>(rng() % 7) * 50, 0), Xzy(1, 1, 1));
        }
        uint64_t total = 0;
        // kG4MaxListedOverlaps is the cap the reference applies; the evaluator must list the same
        // first pairs and report the full count in overlapTotal.
        const std::vector<G4Violation> want = referenceViolations(doc, kG4MaxListedOverlaps, &total);
        const G4EditResult r = g4EditEvaluate(doc, G4EditCmd{});
        ASSERT_EQ(r.violations, want) << "round " << round;
        EXPECT_EQ(r.overlapTotal, total);
        EXPECT_EQ(r.status, kG4Refused);
    }
    // Exactly the cap: 46 twins make 1035 pairs, 45 make 990.
    for (const int twins : {45, 46}) {
        G4EditDoc doc = makeDoc();
        for (int k = 0; k < twins; ++k) addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
        const G4EditResult r = g4EditEvaluate(doc, G4EditCmd{});
        // n twins make n(n - 1) / 2 pairs: 45 give 990, all listed and ending at (43, 44); 46 give
        // 1035, cut at 1000.
        const uint64_t pairs = static_cast<uint64_t>(twins) * (twins - 1) / 2;
        EXPECT_EQ(r.overlapTotal, pairs);
        ASSERT_EQ(r.violations.size(), std::min<uint64_t>(pairs, 1000));
        // Twin j overlaps the 45 - j after it: twins 0 to 36 make 999
        // pairs, so the thousandth is (37, 38) when 46 twins overlap.
        if (twins == 46) { EXPECT_EQ(r.violations.back(), (G4Violation{"overlap", 37, 38, 1.0})); }
        if (twins == 45) { EXPECT_EQ(r.violations.back(), (G4Violation{"overlap", 43, 44, 1.0})); }
    }
}

// A refused add reports the overlaps of its last candidate, counted too.
TEST(G4PlacementCheck, RefusedAddKeepsItsOverlapCount) {
    G4EditDoc doc = makeDoc(kUprightOrients);
    for (int k = 0; k < 50; ++k) addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    // A carton at the same place with an opening: no drop, 50 more pairs.
    const G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0), Xz(1, 1)));
    EXPECT_EQ(r.status, kG4Refused);
    // 50 twins give 1225 pairs, and the new carton overlaps all 50, making 1275 counted but only
    // 1000 listed.
    EXPECT_EQ(r.overlapTotal, 50u * 49u / 2u + 50u);
    EXPECT_EQ(r.violations.size(), 1000u);
}

TEST(G4MergeBlocks, FlushTwinsJoin) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    // Added flush beside its twin along x.
    G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(600, 0, 0), Xz(1, 1), 0));
    ASSERT_EQ(r.doc.blocks.size(), 1u);
    EXPECT_EQ(r.i_result, 0u);
    EXPECT_EQ(r.doc.blocks[0].n, Xzy(2, 1, 1));
    EXPECT_EQ(r.doc.blocks[0].spc, Cuboid(0, 0, 0, 1200, 400, 350));
    EXPECT_EQ(r.status, kG4Legal);
    // Added on top of its twin.
    r = g4EditEvaluate(doc, addCmd(Xzy(0, 0, 0), Xz(), 0));
    ASSERT_EQ(r.doc.blocks.size(), 1u);
    EXPECT_EQ(r.doc.blocks[0].n, Xzy(1, 1, 2));
    // A turned neighbour stays its own block.
    r = g4EditEvaluate(doc, addCmd(Xzy(600, 0, 0), Xz(1, 1), 1));
    EXPECT_EQ(r.doc.blocks.size(), 2u);
}

TEST(G4MergeBlocks, MergedIndexFollowsEarlierRemovals) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(1200, 0, 0), Xzy(1, 1, 1));  // 0: the right twin
    addBlock(doc, Xzy(0, 5000, 0), Xzy(1, 1, 1));  // 1: far away
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));     // 2: the left twin
    // A carton between them joins both; the result names the one block left.
    const G4EditResult r = g4EditEvaluate(doc, addCmd(Xzy(600, 0, 0), Xz(1, 1), 0));
    ASSERT_EQ(r.doc.blocks.size(), 2u);
    EXPECT_EQ(r.doc.blocks[r.i_result].spc, Cuboid(0, 0, 0, 1800, 400, 350));
    EXPECT_EQ(r.doc.blocks[r.i_result].n, Xzy(3, 1, 1));
}

TEST(G4MergeBlocks, DeleteDoesNotMerge) {
    G4EditDoc doc = makeDoc();
    for (int k = 0; k < 3; ++k) addBlock(doc, Xzy(600 * k, 0, 0), Xzy(1, 1, 1));
    // Deleting the middle carton leaves two blocks that are not flush, and a delete reports
    // i_result as kNoIdx.
    const G4EditResult r = g4EditEvaluate(doc, cmdOn(doc, kG4Delete, 1));
    EXPECT_EQ(r.doc.blocks.size(), 2u);
    EXPECT_EQ(r.i_result, kNoIdx);
}

TEST(G4Fingerprint, WorkedValueAndOrderIndependence) {
    G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 600, 400, 350));
    EXPECT_EQ(doc.fingerprint(), 2166136261u);
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    // The block's text is its six cuboid coordinates, the zero orient and jt, then the three
    // counts, joined by commas.
    EXPECT_EQ(doc.blocks[0].text(), "0,0,0,600,400,350,0,0,1,1,1");
    EXPECT_EQ(doc.fingerprint(), 2865870366u);

    G4EditDoc a = makeDoc();
    addBlock(a, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(a, Xzy(0, 1000, 0), Xzy(2, 1, 1));
    G4EditDoc b = a;
    // Swapping the block order keeps the fingerprint, while shifting one block by 1 in x changes
    // it.
    std::swap(b.blocks[0], b.blocks[1]);
    EXPECT_EQ(a.fingerprint(), b.fingerprint());
    b.blocks[0].spc.x0 += 1;
    b.blocks[0].spc.x1 += 1;
    EXPECT_NE(a.fingerprint(), b.fingerprint());
}

TEST(G4EditValidate, EveryKindAcceptedAndRefused) {
    // Block 0: two cartons at the front left; block 1: one turned carton
    // against the right wall.
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(2, 1, 1));
    // Turned to 400 wide, the carton at x 1952 ends at 2352, against the right wall; rotating,
    // tipping to 0 or growing it on x pushes it past the wall.
    addBlock(doc, Xzy(1952, 0, 0), Xzy(1, 1, 1), 1);
    G4EditDoc crowded = doc;  // an extra carton overlapping block 0
    addBlock(crowded, Xzy(100, 0, 0), Xzy(1, 1, 1), 1);

    struct Case {
        const char* name;
        const G4EditDoc* doc;
        G4EditCmd cmd;
        G4Status want;
        const char* code;  // the violation that refuses, or ""
    };
    auto on = [&](const G4EditDoc& d, uint8_t kind, Idx i) { return cmdOn(d, kind, i); };
    std::vector<Case> cases;
    cases.push_back({"assess", &doc, G4EditCmd{}, kG4Legal, ""});
    cases.push_back({"assess overlap", &crowded, G4EditCmd{}, kG4Refused, "overlap"});
    {
        G4EditCmd c = on(doc, kG4Move, 0);
        c.dxz = Xz(0, 1000);
        cases.push_back({"move", &doc, c, kG4Legal, ""});
        c.dxz = Xz(0, -1);
        cases.push_back({"move through the front wall", &doc, c, kG4Refused, "outside_space"});
        c.dxz = Xz(1000, 0);  // lands on the wall block's top, half in the air
        cases.push_back({"move onto a block", &doc, c, kG4Warnings, "unsupported"});
    }
    cases.push_back({"rotate90", &doc, on(doc, kG4Rotate90, 0), kG4Legal, ""});
    cases.push_back({"rotate90 through the wall", &doc, on(doc, kG4Rotate90, 1), kG4Refused, "outside_space"});
    {
        G4EditCmd c = on(doc, kG4Tip, 0);
        c.orient_to = 2;
        cases.push_back({"tip", &doc, c, kG4Legal, ""});
        c.orient_to = 5;  // 350 across per carton, 400 deep, 600 high: fine; the wall block is not hit
        cases.push_back({"tip on end", &doc, c, kG4Legal, ""});
        G4EditCmd w = on(doc, kG4Tip, 1);
        w.orient_to = 0;
        cases.push_back({"tip through the wall", &doc, w, kG4Refused, "outside_space"});
    }
    {
        G4EditCmd c = on(doc, kG4Split, 0);
        c.range = BlockRange{Xzy(1, 0, 0), Xzy(1, 0, 0)};
        c.hasRange = true;
        cases.push_back({"split", &doc, c, kG4Legal, ""});
        G4EditCmd bad = on(crowded, kG4Split, 0);
        bad.range = c.range;
        bad.hasRange = true;
        cases.push_back({"split in a crowded layout", &crowded, bad, kG4Refused, "overlap"});
    }
    cases.push_back({"delete", &doc, on(doc, kG4Delete, 1), kG4Legal, ""});
    cases.push_back({"delete leaves the overlap", &crowded, on(crowded, kG4Delete, 1), kG4Refused, "overlap"});
    {
        G4EditCmd c = on(doc, kG4Grow, 0);
        c.axis = 1;
        c.steps = 3;
        cases.push_back({"grow", &doc, c, kG4Legal, ""});
        G4EditCmd w = on(doc, kG4Grow, 1);
        w.axis = 0;
        w.steps = 1;
        cases.push_back({"grow through the wall", &doc, w, kG4Refused, "outside_space"});
    }
    cases.push_back({"add", &doc, addCmd(Xzy(0, 5000, 0)), kG4Legal, ""});
    // From x 1400 with opening (1, 1) the carton reaches 2000, past block 1's start at 1952, and
    // does not drop, so it overlaps block 1.
    cases.push_back({"add into a block", &doc, addCmd(Xzy(1400, 0, 0), Xz(1, 1), 0), kG4Refused, "overlap"});

    for (const Case& c : cases) {
        const G4EditResult r = g4EditEvaluate(*c.doc, c.cmd);
        EXPECT_TRUE(r.error.empty()) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, c.want) << c.name;
        if (*c.code) {
            EXPECT_TRUE(hasViolation(r, c.code)) << c.name;
        }
        // A legal result has no violations at all, warnings included.
        if (c.want == kG4Legal) {
            EXPECT_TRUE(r.violations.empty()) << c.name;
        }
    }
}

TEST(G4EditValidate, TheCallersDocumentIsNeverChanged) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(2, 2, 2));
    const G4EditDoc before = doc;
    // The loop runs every kind code from assess to grow, with fields set so most kinds do real
    // work; add follows separately because it needs a point.
    for (uint8_t kind = kG4Assess; kind <= kG4Grow; ++kind) {
        G4EditCmd cmd = cmdOn(doc, kind, 0);
        cmd.steps = 1;
        cmd.dxz = Xz(100, 100);
        cmd.orient_to = 3;
        g4EditEvaluate(doc, cmd);
    }
    g4EditEvaluate(doc, addCmd(Xzy(1500, 0, 0)));
    EXPECT_EQ(doc, before);
}

}  // namespace
