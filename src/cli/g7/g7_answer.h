#pragma once
// The pieces of a G7 pack answer: the blocks of the filled sections handed
// to the request rows and cut into rectangular pieces, each naming one row's
// cargo and each a regular grid of equal cartons.
//
// A block of nx x nz x ny cartons numbers them along x first, then upward,
// then along z: carton s sits at column s mod nx, row (s mod nx*ny) div nx,
// layer s div (nx*ny). Rows of the block's type take cartons in request
// order while they still want some; a row's run is cut into a partial row,
// then whole rows of one layer, then whole layers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/single_container.h"

struct G7AnswerPiece {
    int32_t section = 0;           // index of the section that holds the piece
    std::array<int32_t, 6> spc{};  // x0, z0, y0, x1, z1, y1 in mm
    uint8_t orient = 0;            // the block's orientation code
    Xzy unit;                      // one carton as placed along x, z, y
    std::array<int32_t, 3> n{};    // cartons along x, z, y
    size_t row = 0;                // the request row the cartons belong to
};

struct G7AnswerCut {
    std::vector<G7AnswerPiece> pieces;
    std::vector<int32_t> remaining;  // per request row, cartons not placed
};

// Hands the sections' cartons to the rows (one (jt, quantity) per request
// row, in request order) and cuts each row's share of a block into pieces.
G7AnswerCut cutG7AnswerPieces(const std::vector<FillSection>& sections, const TRequests& rows);

// {"section":I,"spc":[...],"orient":O,"unit":[...],"n":[...],"cargo":C},
// C the stored cargo text of the piece's row.
std::string g7PieceJson(const G7AnswerPiece& piece, const std::string& cargo);
