#pragma once
// The reference for the footprint tables that fill on demand: the whole table
// of a footprint built at once, row by row, every cell left to right, the
// half below the diagonal copied from its transpose with the cut direction
// turned. Tests compare every cell the product fills with it; benchmarks
// time it as the cost of a table built whole.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/dr_memo.h"
#include "solver/recipes/quant.h"

struct DrWholeTable {
    Xz footprint;
    Quant quant;
    uint32_t rows = 0;
    uint32_t cols = 0;
    std::vector<DrCell> cells;  // cell (r, c) at r x cols + c

    DrWholeTable(Xz fp, int16_t xcap, int16_t zcap) : footprint(fp) {
        zcap = std::max(xcap, zcap);
        quant = Quant::fromSeeds({fp.x, fp.z}, zcap);
        rows = quant.toJ(xcap) + 1u;
        cols = quant.toJ(zcap) + 1u;
        build();
    }

    const DrCell& at(uint32_t r, uint32_t c) const { return cells[size_t{r} * cols + c]; }

private:
    void build() {
        cells.assign(size_t{rows} * cols, DrCell{});
        const int a = footprint.x;
        const int b = footprint.z;
        if (a <= 0 || b <= 0) return;
        const int64_t unitArea = int64_t{a} * b;
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < r; ++c) {
                DrCell t = cells[size_t{c} * cols + r];
                t.cutDir ^= 1;
                cells[size_t{r} * cols + c] = t;
            }
            const int e = quant.toL(r);
            for (uint32_t c = r; c < cols; ++c) {
                const int f = quant.toL(c);
                int32_t best = std::max((f / b) * (e / a), (e / b) * (f / a));
                if (best == 0) continue;
                uint8_t dir = 0;
                int16_t pos = 0;
                uint8_t pieces = 1;
                const int32_t bound = static_cast<int32_t>(int64_t{e} * f / unitArea);
                bool final = best == bound;
                for (int d = 0; d < 2; ++d) {
                    const int side = d == 0 ? e : f;
                    for (uint32_t k = 1, kEnd = quant.toJ(side / 2); !final && k <= kEnd; ++k) {
                        const int stop = quant.toL(k);
                        const uint32_t other = quant.toJ(side - stop);
                        const DrCell& u = d == 0 ? at(k, c) : at(r, k);
                        const DrCell& v = d == 0 ? at(other, c) : at(r, other);
                        if (u.count <= 0 || v.count <= 0 || u.count + v.count < best) continue;
                        const uint8_t p = static_cast<uint8_t>(std::min(255, int{u.pieces} + int{v.pieces}));
                        if (u.count + v.count > best || p < pieces) {
                            best = u.count + v.count;
                            pieces = p;
                            dir = static_cast<uint8_t>(d);
                            pos = static_cast<int16_t>(stop);
                            final = best == bound;
                        }
                    }
                }
                cells[size_t{r} * cols + c] = DrCell{best, pieces, dir, pos};
            }
        }
    }
};
