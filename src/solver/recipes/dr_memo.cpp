#include "solver/recipes/dr_memo.h"

#include <algorithm>
#include <string>

#include "core/intern.h"
#include "core/text.h"

DrMemo theDrMemo;

namespace {

uint8_t sumPieces(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(255, int{a} + int{b})); }

}  // namespace

DrEntry::DrEntry(Xz footprint_, int16_t xcap_, int16_t zcap_)
    : footprint(footprint_), xcap(xcap_), zcap(std::max(xcap_, zcap_)) {
    quant = Quant::fromSeeds({footprint.x, footprint.z}, zcap);
    area = int32_t{footprint.x} * footprint.z;
    rows = quant.toJ(xcap) + 1u;
    cols = quant.toJ(zcap) + 1u;
    build();
}

void DrEntry::build() {
    const size_t cells = size_t{rows} * cols;
    countTable.assign(cells, 0);
    piecesTable.assign(cells, 0);
    cutDirTable.assign(cells, 0);
    cutPosTable.assign(cells, 0);
    const int a = footprint.x;
    const int b = footprint.z;
    if (a <= 0 || b <= 0) return;  // a footprint without area fits nowhere
    const int64_t unitArea = int64_t{a} * b;
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < r; ++c) {  // the transposed floor, already built
            const size_t from = size_t{c} * cols + r;
            const size_t to = size_t{r} * cols + c;
            countTable[to] = countTable[from];
            piecesTable[to] = piecesTable[from];
            cutDirTable[to] = static_cast<uint8_t>(cutDirTable[from] ^ 1);
            cutPosTable[to] = cutPosTable[from];
        }
        const int e = quant.toL(r);
        for (uint32_t c = r; c < cols; ++c) {
            const size_t at = size_t{r} * cols + c;
            const int f = quant.toL(c);
            int32_t best = std::max((f / b) * (e / a), (e / b) * (f / a));
            if (best == 0) continue;  // all zero already
            uint8_t dir = 0;
            int16_t pos = 0;
            uint8_t pieces = 1;
            const int32_t bound = static_cast<int32_t>(int64_t{e} * f / unitArea);
            bool final = best == bound;
            const auto consider = [&](int32_t u, int32_t v, uint8_t pu, uint8_t pv, uint8_t d, int stop) {
                if (u <= 0 || v <= 0 || u + v < best) return;
                const uint8_t p = sumPieces(pu, pv);
                if (u + v > best || p < pieces) {
                    best = u + v;
                    pieces = p;
                    dir = d;
                    pos = static_cast<int16_t>(stop);
                    final = best == bound;
                }
            };
            // Cuts across one side of the floor: parts (k, rest) along x in
            // direction 0, along z in direction 1.
            const auto cutsAcross = [&](int side, uint8_t d) {
                for (uint32_t k = 1, kEnd = quant.toJ(side / 2); !final && k <= kEnd; ++k) {
                    const int stop = quant.toL(k);
                    const uint32_t other = quant.toJ(side - stop);
                    const size_t p = d == 0 ? size_t{k} * cols + c : size_t{r} * cols + k;
                    const size_t q = d == 0 ? size_t{other} * cols + c : size_t{r} * cols + other;
                    consider(countTable[p], countTable[q], piecesTable[p], piecesTable[q], d, stop);
                }
            };
            cutsAcross(e, 0);
            cutsAcross(f, 1);
            countTable[at] = best;
            piecesTable[at] = pieces;
            cutDirTable[at] = dir;
            cutPosTable[at] = pos;
        }
    }
}

std::pair<uint8_t, int16_t> DrEntry::cutAt(int x, int z) const {
    const size_t at = cellOf(x, z);
    return {cutDirTable[at], cutPosTable[at]};
}

std::pair<int16_t, bool> DrEntry::minLength(Xz floor, int axis, int32_t need) const {
    if (axis != 0 && axis != 1) return {0, false};
    if (need <= 0) return {0, true};
    if (count(floor.x, floor.z) < need) return {0, false};
    // Searching along z with x fixed; along x the roles of the axes and of
    // the footprint's sides swap.
    const bool alongZ = axis == 1;
    const int fixed = alongZ ? floor.x : floor.z;
    const int own = alongZ ? floor.z : floor.x;
    const int a = alongZ ? footprint.x : footprint.z;
    const int b = alongZ ? footprint.z : footprint.x;
    const uint32_t fixedJ = quant.toJ(fixed);
    const auto countAt = [&](uint32_t j) { return alongZ ? cell(fixedJ, j) : cell(j, fixedJ); };
    uint32_t lo = quant.toJ(static_cast<int>(int64_t{need} * area / quant.toL(fixedJ)));
    if (countAt(lo) == need) return {quant.toL(lo), true};
    const auto ceilDiv = [](int64_t n, int64_t d) { return (n + d - 1) / d; };
    int64_t upper = 30000;
    if (fixed >= a) upper = std::min<int64_t>(upper, b * ceilDiv(need, fixed / a));
    if (fixed >= b) upper = std::min<int64_t>(upper, a * ceilDiv(need, fixed / b));
    upper = std::min<int64_t>(upper, own);
    uint32_t hi = quant.toJ(static_cast<int>(upper));
    while (hi > lo + 1) {
        const uint32_t mid = (hi + lo) / 2;
        if (countAt(mid) < need)
            lo = mid;
        else
            hi = mid;
    }
    return {quant.toL(hi), true};
}

uint32_t DrMemo::findOrAdd(Xz footprint, int16_t xcap, int16_t zcap) {
    zcap = std::max(xcap, zcap);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const DrEntry& e = *entries_[i];
        if (e.footprint == footprint && e.xcap == xcap && e.zcap == zcap) return static_cast<uint32_t>(i);
    }
    entries_.push_back(std::make_unique<DrEntry>(footprint, xcap, zcap));
    const uint32_t index = static_cast<uint32_t>(entries_.size() - 1);
    if (theCacheFamilies.enabled) {
        const std::string text = "lw=" + std::to_string(footprint.x) + "x" + std::to_string(footprint.z) +
                                 " xcap=" + std::to_string(xcap) + " zcap=" + std::to_string(zcap) +
                                 " jdr=" + std::to_string(index);
        theCacheFamilies.note("theDrMemo", utf8ToWStr(text));
    }
    return index;
}
