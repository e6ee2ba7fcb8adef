/*
 * Hands the cartons of each packed block to the request rows of the block's type. Each row's
 * consecutive run of cartons is cut into rectangular grid pieces, which are then written as JSON.
 * gridOf turns a block into counts and one carton's size, cutG7AnswerPieces tracks what each row
 * still wants, and cutRun splits one run.
 */
#include "cli/g7/g7_answer.h"

#include <algorithm>

namespace {

struct BlockGrid {
    Cuboid box;
    uint8_t orient = 0;
    int32_t nx = 0, nz = 0, ny = 0;
    int16_t ux = 0, uz = 0, uy = 0;
};

BlockGrid gridOf(const TBox& block) {
    BlockGrid g;
    g.box = block.box;
    g.orient = block.placement.orientation;
    g.nx = block.placement.nx;
    g.nz = block.placement.nz;
    g.ny = block.placement.ny;
    // One carton's size is the block extent over its count; a zero count gives 0.
    g.ux = static_cast<int16_t>(g.nx != 0 ? block.box.dx() / g.nx : 0);
    g.uz = static_cast<int16_t>(g.nz != 0 ? block.box.dz() / g.nz : 0);
    g.uy = static_cast<int16_t>(g.ny != 0 ? block.box.dy() / g.ny : 0);
    return g;
}

// Cuts cartons s .. e - 1 of one block for one row.
void cutRun(const BlockGrid& g, int32_t section, size_t row, int64_t s, int64_t e, std::vector<G7AnswerPiece>& out) {
    const int64_t k = int64_t{g.nx} * g.ny;
    const int32_t x0 = g.box.x0, z0 = g.box.z0, y0 = g.box.y0;
    // With nx 4 and ny 3 (k 12), cartons 2..18 are cut as follows: a partial row of 2 (ix 2), rows
    // 1 and 2 of layer 0 (8 cartons), row 0 of layer 1 (4), then 3 more. Every step takes at least
    // one carton, so the loop ends.
    while (s < e) {
        const int64_t count = e - s;
        const int32_t ix = static_cast<int32_t>(s % g.nx);
        const int32_t iy = static_cast<int32_t>((s % k) / g.nx);
        const int32_t iz = static_cast<int32_t>(s / k);
        G7AnswerPiece p;
        p.section = section;
        p.orient = g.orient;
        p.unit = Xzy(g.ux, g.uz, g.uy);
        p.row = row;
        int64_t used = 0;
        if (ix > 0 || count < g.nx) {
            const int32_t m = static_cast<int32_t>(std::min<int64_t>(count, g.nx - ix));
            p.spc = {x0 + ix * g.ux, z0 + iz * g.uz, y0 + iy * g.uy,
                     x0 + (ix + m) * g.ux, z0 + (iz + 1) * g.uz, y0 + (iy + 1) * g.uy};
            p.n = {m, 1, 1};
            used = m;
        } else if (iy > 0 || count < k) {
            const int32_t r = static_cast<int32_t>(std::min<int64_t>(count / g.nx, g.ny - iy));
            p.spc = {x0, z0 + iz * g.uz, y0 + iy * g.uy, x0 + g.nx * g.ux, z0 + (iz + 1) * g.uz, y0 + (iy + r) * g.uy};
            p.n = {g.nx, 1, r};
            used = int64_t{r} * g.nx;
        } else {
            // This branch is reached only at the start of a layer with at least k cartons left, so
            // layers is at least 1.
            const int32_t layers = static_cast<int32_t>(count / k);
            p.spc = {x0, z0 + iz * g.uz, y0, x0 + g.nx * g.ux, z0 + (iz + layers) * g.uz, y0 + g.ny * g.uy};
            p.n = {g.nx, layers, g.ny};
            used = int64_t{layers} * k;
        }
        out.push_back(p);
        s += used;
    }
}

}  // namespace

G7AnswerCut cutG7AnswerPieces(const std::vector<FillSection>& sections, const TRequests& rows) {
    G7AnswerCut cut;
    cut.remaining.reserve(rows.size());
    for (const TRequest& r : rows) cut.remaining.push_back(r.second);
    for (size_t i = 0; i < sections.size(); ++i) {
        for (const TBox& block : sections[i].boxes) {
            const BlockGrid g = gridOf(block);
            const int64_t h = int64_t{g.nx} * g.nz * g.ny;
            if (h <= 0) continue;
            int64_t t = 0;
            // t counts the block's cartons already handed out, so each row takes the next
            // consecutive run. With 10 cartons and rows wanting 6 and 7, the first row takes 0..5
            // and the second takes 6..9 and keeps 3 remaining. Cartons that no row wants get no
            // piece.
            for (size_t row = 0; row < rows.size() && t < h; ++row) {
                if (rows[row].first != block.placement.jt || cut.remaining[row] <= 0) continue;
                const int64_t c = std::min<int64_t>(cut.remaining[row], h - t);
                cut.remaining[row] -= static_cast<int32_t>(c);
                cutRun(g, static_cast<int32_t>(i), row, t, t + c, cut.pieces);
                t += c;
            }
        }
    }
    return cut;
}

std::string g7PieceJson(const G7AnswerPiece& p, const std::string& cargo) {
    std::string s = "{\"section\":" + std::to_string(p.section) + ",\"spc\":[";
    for (size_t i = 0; i < 6; ++i) {
        if (i) s += ',';
        s += std::to_string(p.spc[i]);
    }
    s += "],\"orient\":" + std::to_string(p.orient) + ",\"unit\":[" + std::to_string(p.unit.x) + ',' +
         std::to_string(p.unit.z) + ',' + std::to_string(p.unit.y) + "],\"n\":[" + std::to_string(p.n[0]) + ',' +
         std::to_string(p.n[1]) + ',' + std::to_string(p.n[2]) + "],\"cargo\":" + cargo + '}';
    return s;
}
