/*
 * Tests cutG7AnswerPieces, which hands a section's placed cartons to request rows in order. It
 * splits a block into whole slabs, then a row, then single cartons, and reports what each row
 * still lacks. It also tests g7PieceJson's fixed key order. Every block comes from block(), with
 * orientation 3 and a 100 x 200 x 50 unit standing on the floor.
 */
#include <gtest/gtest.h>

#include "cli/g7/g7_answer.h"

namespace {

// A block of nx x nz x ny cartons of 100 x 200 x 50 at (x0, z0, 0).
TBox block(uint32_t jt, int nx, int nz, int ny, int x0 = 0, int z0 = 0) {
    TPlacement p;
    p.jt = jt;
    p.orientation = 3;
    p.nx = static_cast<int16_t>(nx);
    p.nz = static_cast<int16_t>(nz);
    p.ny = static_cast<int16_t>(ny);
    TBox b;
    // The counts are multiplied by the unit's 100, 200 and 50, so the box always holds exactly nx
    // x nz x ny units.
    b.box = Cuboid(x0, z0, 0, x0 + 100 * nx, z0 + 200 * nz, 50 * ny);
    b.placement = p;
    return b;
}

// Each list becomes one fill section, in order, and its position is the section index.
std::vector<FillSection> sections(std::vector<TBoxes> lists) {
    std::vector<FillSection> out;
    for (TBoxes& l : lists) out.emplace_back(std::move(l));
    return out;
}

struct Expected {
    std::array<int32_t, 6> spc;
    std::array<int32_t, 3> n;
    size_t row;
};

void expectPieces(const G7AnswerCut& cut, const std::vector<Expected>& want) {
    // Asserting the size first keeps the indexing below within both vectors.
    ASSERT_EQ(cut.pieces.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(cut.pieces[i].spc, want[i].spc) << i;
        EXPECT_EQ(cut.pieces[i].n, want[i].n) << i;
        EXPECT_EQ(cut.pieces[i].row, want[i].row) << i;
        EXPECT_EQ(cut.pieces[i].unit, Xzy(100, 200, 50)) << i;
        EXPECT_EQ(cut.pieces[i].orient, 3) << i;
    }
}

TEST(G7AnswerPieces, TenOfTwelveAreALayerARowAndOneCarton) {
    // The 3 x 2 x 2 block holds 12 cartons. Ten are taken as the full z-slab of 3 x 2 = 6, then an
    // x-row of 3, then 1 single carton.
    const G7AnswerCut cut = cutG7AnswerPieces(sections({{block(0, 3, 2, 2)}}), {{0, 10}});
    expectPieces(cut, {{{0, 0, 0, 300, 200, 100}, {3, 1, 2}, 0},
                       {{0, 200, 0, 300, 400, 50}, {3, 1, 1}, 0},
                       {{0, 200, 50, 100, 400, 100}, {1, 1, 1}, 0}});
    EXPECT_EQ(cut.remaining, std::vector<int32_t>{0});
}

TEST(G7AnswerPieces, TwoRowsOfOneTypeShareABlock) {
    // Row 0 takes 3 + 1 = 4 cartons. Row 1 continues in the same block with the 2 left in that
    // layer, then the whole second slab of 6, for 8.
    const G7AnswerCut cut = cutG7AnswerPieces(sections({{block(0, 3, 2, 2)}}), {{0, 4}, {0, 8}});
    expectPieces(cut, {{{0, 0, 0, 300, 200, 50}, {3, 1, 1}, 0},
                       {{0, 0, 50, 100, 200, 100}, {1, 1, 1}, 0},
                       {{100, 0, 50, 300, 200, 100}, {2, 1, 1}, 1},
                       {{0, 200, 0, 300, 400, 100}, {3, 1, 2}, 1}});
    EXPECT_EQ(cut.remaining, (std::vector<int32_t>{0, 0}));
}

TEST(G7AnswerPieces, ARowContinuesInTheNextBlockAndSection) {
    // The first section is empty. The 2 cartons of the first block fall 3 short of 5, so the next
    // block gives a row of 2 and then 1 carton.
    const G7AnswerCut cut =
        cutG7AnswerPieces(sections({{}, {block(0, 1, 2, 1), block(0, 2, 3, 1, 500, 0)}}), {{0, 5}});
    expectPieces(cut, {{{0, 0, 0, 100, 400, 50}, {1, 2, 1}, 0}, {{500, 0, 0, 700, 200, 50}, {2, 1, 1}, 0},
                       {{500, 200, 0, 600, 400, 50}, {1, 1, 1}, 0}});
    for (const G7AnswerPiece& p : cut.pieces) EXPECT_EQ(p.section, 1);
}

TEST(G7AnswerPieces, UntakenCartonsAndOtherTypesGetNoPiece) {
    // Only the type-0 block has a carton for row 0, leaving 2 short. The type-1 block is never
    // used, and type 2 has no block, so its 1 stays.
    const G7AnswerCut cut = cutG7AnswerPieces(sections({{block(1, 2, 2, 2), block(0, 1, 1, 1)}}), {{0, 3}, {2, 1}});
    expectPieces(cut, {{{0, 0, 0, 100, 200, 50}, {1, 1, 1}, 0}});
    EXPECT_EQ(cut.remaining, (std::vector<int32_t>{2, 1}));
}

TEST(G7AnswerPieces, PieceJsonKeepsItsKeyOrder) {
    G7AnswerPiece p;
    p.section = 2;
    p.spc = {0, 400, 0, 300, 800, 2400};
    p.orient = 1;
    p.unit = Xzy(100, 200, 300);
    p.n = {3, 2, 8};
    EXPECT_EQ(g7PieceJson(p, "\"A\""),
              R"({"section":2,"spc":[0,400,0,300,800,2400],"orient":1,"unit":[100,200,300],"n":[3,2,8],"cargo":"A"})");
}

}  // namespace
