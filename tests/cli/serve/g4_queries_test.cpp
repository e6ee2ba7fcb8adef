/*
 * Tests the editing queries on a G4 document: the capabilities of a selected block (rows each face
 * may grow or shrink, with a grade), whether a face is outer, the alternative orientations and the
 * delete grade, then the extreme-point anchors and the placement guidance vertices. Each test
 * builds a document with the shared test helpers, queries it, and compares against numbers worked
 * by hand from the default carton and space. Several tests also check that the query leaves the
 * document unchanged. The grow counts are cross-checked by running real grow commands through
 * g4EditEvaluate, so the reported rows must match what an edit accepts.
 */
#include "cli/serve/g4_queries.h"

#include <gtest/gtest.h>

#include "cli/serve/g4_test_doc.h"

using namespace g4test;

namespace {

// Passes the document's own block value as the selection, so the lookup succeeds; a block value
// that differs from every block in the document gives block_not_found instead.
G4Capabilities capsOf(const G4EditDoc& doc, Idx i, const BlockRange& range) {
    return g4EditCapabilitiesOf(doc, i, doc.blocks[i], range);
}

G4Capabilities capsOf(const G4EditDoc& doc, Idx i) { return capsOf(doc, i, BlockRange::whole(doc.blocks[i])); }

// Evaluates a grow command on block i without applying it; only the returned status and result are
// read, and doc itself is not modified.
G4EditResult growBy(const G4EditDoc& doc, Idx i, uint8_t axis, uint32_t side, int32_t steps) {
    G4EditCmd cmd = cmdOn(doc, kG4Grow, i);
    cmd.axis = axis;
    cmd.side = side;
    cmd.steps = steps;
    return g4EditEvaluate(doc, cmd);
}

// Faces are indexed in Xzy order, low side then high side: 0 and 1 are x, 2 and 3 are z, 4 and 5
// are y, so 4 is the floor side and 5 is the top.
TEST(G4Capabilities, FloorBlockFacesAndWalls) {
    G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2400, 2000, 1400));
    addBlock(doc, Xzy(0, 0, 0), Xzy(2, 2, 1));  // 1200 x 800 x 350 in the corner
    const G4EditDoc before = doc;
    const G4Capabilities caps = capsOf(doc, 0);
    ASSERT_TRUE(caps.error.empty());
    EXPECT_EQ(doc, before);
    // x low against the wall; x high: 1200 mm of 600 mm rows.
    EXPECT_EQ(caps.faces[0].grow, (G4FaceRows{0, kG4Refused}));
    EXPECT_EQ(caps.faces[1].grow, (G4FaceRows{2, kG4Legal}));
    EXPECT_EQ(caps.faces[3].grow, (G4FaceRows{3, kG4Legal}));  // 1200 / 400
    EXPECT_EQ(caps.faces[4].grow, (G4FaceRows{0, kG4Refused}));  // the floor
    EXPECT_EQ(caps.faces[5].grow, (G4FaceRows{3, kG4Legal}));  // 1050 / 350
    // Two rows shrink to one; a single layer never shrinks.
    EXPECT_EQ(caps.faces[1].shrink, (G4FaceRows{1, kG4Legal}));
    EXPECT_EQ(caps.faces[4].shrink, (G4FaceRows{0, kG4Refused}));
    EXPECT_EQ(caps.faces[5].shrink, (G4FaceRows{0, kG4Refused}));
    // A selection of the whole block touches every outer surface, so all six faces are outer.
    for (const G4Face& f : caps.faces) EXPECT_TRUE(f.outer);
    EXPECT_EQ(caps.deleteStatus, kG4Legal);

    // Growing by exactly the reported rows stays inside; one more leaves.
    for (int f = 0; f < 6; ++f) {
        const G4Face& face = caps.faces[f];
        // Faces with no room are skipped; each face with rows is probed at its exact boundary,
        // where rows must pass and rows + 1 must be refused.
        if (face.grow.rows == 0) continue;
        EXPECT_NE(growBy(doc, 0, face.axis, face.side, face.grow.rows).status, kG4Refused) << f;
        EXPECT_EQ(growBy(doc, 0, face.axis, face.side, face.grow.rows + 1).status, kG4Refused) << f;
    }
}

// Block 0 spans x 0..600, so the twin at x 1200 leaves room for exactly one 600 mm row; the turned
// block starts at z 401, only 1 mm past block 0's z high of 400.
TEST(G4Capabilities, NarrowGapAndANeighbourAhead) {
    G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2400, 2000, 1400));
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(1200, 0, 0), Xzy(1, 1, 1));  // a twin one row away along x
    addBlock(doc, Xzy(0, 401, 0), Xzy(1, 1, 1), 1);  // 1 mm beyond z high, turned
    const G4Capabilities caps = capsOf(doc, 0);
    EXPECT_EQ(caps.faces[1].grow, (G4FaceRows{1, kG4Legal}));  // rows before the twin, not after merging
    EXPECT_EQ(caps.faces[3].grow, (G4FaceRows{0, kG4Refused}));
}

// The 2 x 2 x 2 block floats from y 350 to 1050, so growing down by one 350 mm row reaches the
// floor, while growing sideways keeps it hanging and only warns.
TEST(G4Capabilities, HangingBlock) {
    G4EditDoc doc = makeDoc(kAllOrients, Cuboid(0, 0, 0, 2400, 2000, 1400));
    addBlock(doc, Xzy(600, 400, 350), Xzy(2, 2, 2));
    const G4Capabilities caps = capsOf(doc, 0);
    EXPECT_EQ(caps.faces[1].grow.status, kG4Warnings);
    EXPECT_EQ(caps.faces[4].grow, (G4FaceRows{1, kG4Legal}));  // down to the floor
    // The present orientation carries the selection's own grade.
    EXPECT_EQ(caps.orientations[0].status, kG4Warnings);
}

TEST(G4Capabilities, InnerFacesAndOrientationRows) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(3, 3, 3));
    // The range holds inclusive low and high cell indices: x 1..1, z 0..1, y 1..2 of a 3 x 3 x 3
    // block give counts (1, 2, 2). It touches only the z low side and the y high side, so only
    // faces 2 and 5 are outer.
    const G4Capabilities caps = capsOf(doc, 0, BlockRange{Xzy(1, 0, 1), Xzy(1, 1, 2)});
    ASSERT_TRUE(caps.error.empty());
    EXPECT_FALSE(caps.faces[0].outer);
    EXPECT_FALSE(caps.faces[1].outer);
    EXPECT_TRUE(caps.faces[2].outer);
    EXPECT_FALSE(caps.faces[3].outer);
    EXPECT_FALSE(caps.faces[4].outer);
    EXPECT_TRUE(caps.faces[5].outer);
    // An inner face can neither grow nor shrink, since other cartons of the same block lie beyond
    // it.
    EXPECT_EQ(caps.faces[0].grow, (G4FaceRows{0, kG4Refused}));
    EXPECT_EQ(caps.faces[0].shrink, (G4FaceRows{0, kG4Refused}));
    ASSERT_EQ(caps.orientations.size(), 6u);
    // Every orientation offers the same cell counts, each with that orientation's unit size.
    for (uint8_t o = 0; o < 6; ++o) {
        EXPECT_EQ(caps.orientations[o].orient, o);
        EXPECT_EQ(caps.orientations[o].n, Xzy(1, 2, 2));
        EXPECT_EQ(caps.orientations[o].unit, orientedSize(doc.types[0], o));
    }
    G4EditDoc upright = makeDoc(kUprightOrients);
    addBlock(upright, Xzy(0, 0, 0), Xzy(1, 1, 1));
    EXPECT_EQ(capsOf(upright, 0).orientations.size(), 2u);
}

TEST(G4Capabilities, DeletingASupportWarnsAndErrorsComeFromTheSplit) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(0, 0, 350), Xzy(1, 1, 1), 1);
    // Block 1 rests on block 0's top at y 350, so deleting block 0 would leave it unsupported.
    EXPECT_EQ(capsOf(doc, 0).deleteStatus, kG4Warnings);

    G4EditBlock stranger = doc.blocks[0];
    stranger.spc.x0 = 7;
    EXPECT_EQ(g4EditCapabilitiesOf(doc, 0, stranger, BlockRange{}).error, "block_not_found");
    // With inclusive indices, x 0..1 does not fit inside a 1 x 1 x 1 block.
    EXPECT_EQ(capsOf(doc, 0, BlockRange{Xzy(0, 0, 0), Xzy(1, 0, 0)}).error, "bad_range");
    // Block 1's height stops being whole cartons, and the query on block 0 still reports
    // block_not_grid and returns no orientations.
    doc.blocks[1].spc.y1 += 3;
    const G4Capabilities broken = g4EditCapabilitiesOf(doc, 0, doc.blocks[0], BlockRange{});
    EXPECT_EQ(broken.error, "block_not_grid");
    EXPECT_TRUE(broken.orientations.empty());
}

// With 10 mm cartons, block 0's x high face has 31990 mm of room, or 3199 rows, which is reported
// as 1000. The 1200-row block can shrink by 1199 along z, which is also reported as 1000.
TEST(G4Capabilities, RowsAreCappedAtAThousand) {
    G4EditDoc doc;
    doc.space = Cuboid(0, 0, 0, 32000, 32000, 3000);
    doc.types.push_back(G4EditType{10, 10, 10, kAllOrients});
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(0, 10000, 0), Xzy(1, 1200, 1));
    EXPECT_EQ(capsOf(doc, 0).faces[1].grow.rows, 1000);
    const G4Capabilities tall = capsOf(doc, 1);
    EXPECT_EQ(tall.faces[3].shrink, (G4FaceRows{1000, kG4Legal}));
}

TEST(G4Anchors, OriginThenFreeCornersWithoutRepeats) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(600, 0, 0), Xzy(1, 1, 1));
    // The point (600, 0, 0) is both block 1's origin and block 0's x high corner, and it appears
    // in the expected list only once.
    const std::vector<G4Anchor> pts = extremePoints(doc);
    const std::vector<G4Anchor> want = {{0, 0, 0},   {600, 0, 0},   {0, 400, 0},   {600, 400, 0},
                                        {0, 0, 350}, {1200, 0, 0}, {1200, 400, 0}, {600, 0, 350}};
    EXPECT_EQ(pts, want);
}

TEST(G4Guidance, EmptyFloorHasItsFourCorners) {
    const G4EditDoc doc = makeDoc();
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    ASSERT_EQ(pvs.size(), 4u);
    // The corners come x first, then z; open points from each corner into the room, away from the
    // walls that meet there.
    const Xzy pos[4] = {{0, 0, 0}, {0, 12032, 0}, {2352, 0, 0}, {2352, 12032, 0}};
    const Xz open[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pvs[k].pos, pos[k]) << k;
        EXPECT_EQ(pvs[k].open, open[k]) << k;
        EXPECT_FALSE(pvs[k].edge);
        EXPECT_EQ(pvs[k].support, -1);
        EXPECT_EQ(pvs[k].status, kG4Legal);
        EXPECT_EQ(pvs[k].orient, 0);
        // 2352 / 600 = 3 rows more across, 12032 / 400 = 30 along, 2698 / 350 = 7 up.
        EXPECT_EQ(pvs[k].rows, Xzy(1 + 2, 1 + 29, 1 + 6)) << k;
    }
    // The carton placed at the far corner is pushed back by its own size: 2352 - 600 = 1752 and
    // 12032 - 400 = 11632.
    EXPECT_EQ(pvs[3].spc, Cuboid(1752, 11632, 0, 2352, 12032, 350));
}

TEST(G4Guidance, CornersEdgesAndTopOfABlockOnTheLeftWall) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 2000, 0), Xzy(1, 1, 1));
    const G4EditDoc before = doc;
    const std::vector<G4Guidance> pvs = g4EditGuidance(doc, 0);
    EXPECT_EQ(doc, before);
    struct Want {
        Xzy pos;
        Xz open;
        bool edge;
        uint8_t edgeAxis;
        int32_t support;
    };
    // Floor points in x-then-z order; the block's free outer corners
    // (600, 2000) and (600, 2400) are convex and give no vertex.
    const Want want[] = {
        {{0, 0, 0}, {1, 1}, false, 0, -1},         {{0, 2000, 0}, {1, -1}, false, 0, -1},
        {{0, 2400, 0}, {1, 1}, false, 0, -1},      {{0, 12032, 0}, {1, -1}, false, 0, -1},
        {{600, 0, 0}, {1, 1}, true, 0, -1},        {{600, 12032, 0}, {1, -1}, true, 0, -1},
        {{2352, 0, 0}, {-1, 1}, false, 0, -1},     {{2352, 2000, 0}, {-1, 1}, true, 1, -1},
        {{2352, 2400, 0}, {-1, 1}, true, 1, -1},   {{2352, 12032, 0}, {-1, -1}, false, 0, -1},
        {{0, 2000, 350}, {1, 1}, false, 0, 0},     {{0, 2400, 350}, {1, -1}, false, 0, 0},
        {{600, 2000, 350}, {-1, 1}, false, 0, 0},  {{600, 2400, 350}, {-1, -1}, false, 0, 0},
    };
    ASSERT_EQ(pvs.size(), std::size(want));
    for (size_t k = 0; k < pvs.size(); ++k) {
        EXPECT_EQ(pvs[k].pos, want[k].pos) << k;
        EXPECT_EQ(pvs[k].open, want[k].open) << k;
        EXPECT_EQ(pvs[k].edge, want[k].edge) << k;
        EXPECT_EQ(pvs[k].edgeAxis, want[k].edgeAxis) << k;
        EXPECT_EQ(pvs[k].support, want[k].support) << k;
    }
    // A carton set on the top sits at the top's height without dropping, and
    // may not grow beyond the top: it warns, so its rows still count.
    const G4Guidance& top = pvs[10];
    EXPECT_EQ(top.status, kG4Legal);
    EXPECT_EQ(top.spc, Cuboid(0, 2000, 350, 600, 2400, 700));
    EXPECT_EQ(top.rows.y, 1 + 5);  // (2698 - 700) / 350
}

TEST(G4Guidance, SeamOfTwoFlushBlocksAndATightCorner) {
    G4EditDoc doc = makeDoc();
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 1));
    addBlock(doc, Xzy(600, 0, 0), Xzy(1, 1, 1));
    bool sawSeam = false;
    for (const G4Guidance& g : g4EditGuidance(doc, 0)) {
        // Both blocks end at z 400, and x 600 is where they meet, so this floor point sits on a
        // seam rather than at a free corner.
        if (g.pos != Xzy(600, 400, 0)) continue;
        sawSeam = true;
        EXPECT_TRUE(g.edge);
        EXPECT_EQ(g.edgeAxis, 0);
        EXPECT_EQ(g.open, Xz(1, 1));
    }
    EXPECT_TRUE(sawSeam);

    // A corner with 2 mm of room is listed, refused, with rows (0, 0, 0).
    G4EditDoc tight = makeDoc();
    addBlock(tight, Xzy(0, 0, 0), Xzy(3, 1, 1));
    // The three-carton block ends at x 1800, so this turned block leaves a 2 mm gap, which is too
    // narrow for any carton.
    addBlock(tight, Xzy(1802, 0, 0), Xzy(1, 1, 1), 1);
    bool sawTight = false;
    for (const G4Guidance& g : g4EditGuidance(tight, 0)) {
        if (g.pos != Xzy(1800, 0, 0)) continue;
        sawTight = true;
        EXPECT_EQ(g.open, Xz(1, 1));
        EXPECT_EQ(g.status, kG4Refused);
        EXPECT_EQ(g.rows, Xzy(0, 0, 0));
        // A refused vertex carries an empty cuboid instead of a placement.
        EXPECT_EQ(g.spc, Cuboid());
    }
    EXPECT_TRUE(sawTight);
}

TEST(G4Guidance, CoveredTopGivesNoVertex) {
    G4EditDoc doc = makeDoc();
    // The block is two layers tall, so the face at y 350 between its layers is covered and must
    // not produce a vertex.
    addBlock(doc, Xzy(0, 0, 0), Xzy(1, 1, 2));
    for (const G4Guidance& g : g4EditGuidance(doc, 0)) EXPECT_NE(g.pos.y, 350);
}

}  // namespace
