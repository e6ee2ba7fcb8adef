/*
 * Handles the floor fronts of the row planner. A Profile holds up to three (width, depth) bands
 * from x 0, of which runCount are used. Profiles can be reversed, tested for containment by a
 * sweep over both band lists, probed for the deepest band over an x range, and built from an
 * L2kBorder. The comparisons in mode 2 go through the two-band L2kBorder copy and in other modes
 * through the bands. mergeProfile folds a BandList of up to kMaxBands into a canonical three-band
 * key with the area it added. The legacy functions move a border through five spreadsheet columns.
 */
#include "solver/rows/profile.h"

#include <array>
#include <cstddef>
#include <utility>

#include "workbook/exl.h"

namespace {

using Bands = std::array<std::pair<int16_t, int16_t>, 3>;

Bands bandsOf(const Profile& p) { return {{{p.w0, p.d0}, {p.w1, p.d1}, {p.w2, p.d2}}}; }

}  // namespace

// Only the first n bands are reversed; the slots past them come out as zero bands.
Profile Profile::reversed(const Profile& p) {
    const int n = runCount(p);
    const Bands b = bandsOf(p);
    Bands out{};
    for (int k = 0; k < n; ++k) out[static_cast<size_t>(k)] = b[static_cast<size_t>(n - 1 - k)];
    return Profile{out[0].first, out[0].second, out[1].first, out[1].second, out[2].first, out[2].second};
}

// Sweeps x from 0 to a's total width. Within each span where neither list changes band, a's depth
// must be at least b's, and b counts as depth 0 past its end. With a = (10, 5), (10, 2) and b =
// (15, 4), the span x 0..10 passes (5 >= 4), but at x 10 depth 2 < 4 gives false.
bool Profile::covers(const Profile& p, const Profile& other) {
    const Bands a = bandsOf(p);
    const Bands b = bandsOf(other);
    const int na = runCount(p);
    const int nb = runCount(other);
    const int32_t total = int32_t{p.w0} + (na > 1 ? p.w1 : 0) + (na > 2 ? p.w2 : 0);
    int ia = 0;
    int ib = 0;
    int32_t endA = na > 0 ? a[0].first : 0;
    int32_t endB = nb > 0 ? b[0].first : 0;
    int32_t x = 0;
    while (x < total && ia < na) {
        const int16_t depthB = ib < nb ? b[static_cast<size_t>(ib)].second : int16_t{0};
        if (a[static_cast<size_t>(ia)].second < depthB) return false;
        const int32_t next = ib < nb && endB < endA ? endB : endA;
        x = next;
        while (ia < na && endA <= x) {
            ++ia;
            if (ia < na) endA += a[static_cast<size_t>(ia)].first;
        }
        while (ib < nb && endB <= x) {
            ++ib;
            if (ib < nb) endB += b[static_cast<size_t>(ib)].first;
        }
    }
    return true;
}

// A band counts only when it overlaps [x, x + length) by more than a touch; with no such band the
// result is 0.
int16_t Profile::maxDepthOver(const Profile& p, int16_t x, int16_t length) {
    const int n = runCount(p);
    const Bands b = bandsOf(p);
    int16_t best = 0;
    int16_t c = 0;
    for (int i = 0; i < n; ++i) {
        const auto [w, d] = b[static_cast<size_t>(i)];
        if (c < x + length && x < c + w && d > best) best = d;
        c = static_cast<int16_t>(c + w);
    }
    return best;
}

// The protruding band comes first and the dent band second; the third band stays empty.
Profile Profile::fromBorder(const L2kBorder& b) { return Profile{b.protrudeW, b.protrudeZ, b.dentW, b.dentZ, 0, 0}; }

namespace {

int16_t greatestDepth(const Profile& p) {
    int16_t d = 0;
    // Starts at 0, so a profile with no positive depth gives 0.
    for (int16_t v : {p.d0, p.d1, p.d2}) d = v > d ? v : d;
    return d;
}

bool keyLess3(const Profile& a, const Profile& b) {
    // Bands are compared in order, depth before width within each band.
    const int16_t ka[6] = {a.d0, a.w0, a.d1, a.w1, a.d2, a.w2};
    const int16_t kb[6] = {b.d0, b.w0, b.d1, b.w1, b.d2, b.w2};
    for (int i = 0; i < 6; ++i)
        if (ka[i] != kb[i]) return ka[i] < kb[i];
    return false;
}

// The containment sweep over two band lists of na and nb bands: false at the
// first x (before a's total width) where a's depth is below b's.
bool sweepContains(const int16_t* wa, const int16_t* da, int na, const int16_t* wb, const int16_t* db, int nb) {
    // The same sweep as Profile::covers, on bare arrays of any length.
    int32_t total = 0;
    for (int i = 0; i < na; ++i) total += wa[i];
    int ia = 0, ib = 0;
    int32_t endA = na > 0 ? wa[0] : 0;
    int32_t endB = nb > 0 ? wb[0] : 0;
    int32_t x = 0;
    while (x < total && ia < na) {
        const int16_t depthB = ib < nb ? db[ib] : int16_t{0};
        if (da[ia] < depthB) return false;
        x = ib < nb && endB < endA ? endB : endA;
        while (ia < na && endA <= x)
            if (++ia < na) endA += wa[ia];
        while (ib < nb && endB <= x)
            if (++ib < nb) endB += wb[ib];
    }
    return true;
}

// A band list of at most five bands held in fixed storage.
struct Bands5 {
    int16_t w[BandList::kMaxBands] = {};
    int16_t d[BandList::kMaxBands] = {};
    int n = 0;

    // Summed in 32 bits, since a 16-bit width times a 16-bit depth may not fit in 16.
    int32_t area() const {
        int32_t a = 0;
        for (int i = 0; i < n; ++i) a += int32_t{w[i]} * d[i];
        return a;
    }
    void reverse() {
        for (int i = 0, j = n - 1; i < j; ++i, --j) {
            std::swap(w[i], w[j]);
            std::swap(d[i], d[j]);
        }
    }
    // Adds a band, joining it to the last one when the depths are equal.
    void push(int16_t width, int16_t depth) {
        if (n > 0 && d[n - 1] == depth) {
            w[n - 1] = static_cast<int16_t>(w[n - 1] + width);
            return;
        }
        w[n] = width;
        d[n] = depth;
        ++n;
    }
};

// <0, 0, >0: the list against its own reverse, depths first, then widths.
int compareWithReverse(const Bands5& b) {
    // Depths decide before widths, so a list that is deeper at its start compares greater than its
    // reverse.
    for (int i = 0; i < b.n; ++i)
        if (b.d[i] != b.d[b.n - 1 - i]) return b.d[i] < b.d[b.n - 1 - i] ? -1 : 1;
    for (int i = 0; i < b.n; ++i)
        if (b.w[i] != b.w[b.n - 1 - i]) return b.w[i] < b.w[b.n - 1 - i] ? -1 : 1;
    return 0;
}

bool canonicalizeBands(Bands5& b) {
    // The greater of a list and its reverse is the canonical one. A list equal to its reverse
    // stays as it is, and the result tells whether it was reversed.
    if (compareWithReverse(b) >= 0) return false;
    b.reverse();
    return true;
}

// True when candidate c is preferred to the best of equal area b: greater
// depths at the first difference, a longer depth list when one is a prefix
// of the other, then greater widths at the first difference.
bool preferredOnTie(const Bands5& c, const Bands5& b) {
    // Only the depth and width arrays are compared; the areas are equal by the caller's test.
    const int n = c.n < b.n ? c.n : b.n;
    for (int i = 0; i < n; ++i)
        if (c.d[i] != b.d[i]) return c.d[i] > b.d[i];
    if (c.n != b.n) return c.n > b.n;
    for (int i = 0; i < n; ++i)
        if (c.w[i] != b.w[i]) return c.w[i] > b.w[i];
    return false;
}

Profile profileOf(const Bands5& b) {
    Profile p;
    int16_t* f[6] = {&p.w0, &p.d0, &p.w1, &p.d1, &p.w2, &p.d2};
    // Only the first three bands fit in a Profile; a shorter list leaves the rest zero.
    for (int i = 0; i < b.n && i < 3; ++i) {
        *f[2 * i] = b.w[i];
        *f[2 * i + 1] = b.d[i];
    }
    return p;
}

}  // namespace

bool Profile::compareRuns(const Profile& a, const Profile& b, uint8_t mode) {
    // Mode 2 compares the shapes of the two-band copies; any other mode asks for exact equality.
    if (mode == 2) return L2kBorder::sameShape(L2kBorder::copy(a), L2kBorder::copy(b));
    return a == b;
}

bool Profile::keyLess(const Profile& a, const Profile& b, uint8_t mode) {
    if (mode == 2) return L2kBorder::keyLess(L2kBorder::copy(a), L2kBorder::copy(b));
    return keyLess3(a, b);
}

bool Profile::kxLess(const Profile& a, const Profile& b, uint8_t mode) {
    if (mode == 2) return L2kBorder::kxLess(L2kBorder::copy(a), L2kBorder::copy(b));
    const int32_t aa = area(a), ba = area(b);
    if (aa != ba) return aa < ba;
    const int16_t ga = greatestDepth(a), gb = greatestDepth(b);
    if (ga != gb) return ga < gb;
    return keyLess3(a, b);
}

bool Profile::contains(const Profile& a, const Profile& b, uint8_t mode) {
    if (mode == 2) {
        const L2kBorder x = L2kBorder::copy(a), y = L2kBorder::copy(b);
        // When a's dent front reaches b's protrusion, a lies at or beyond every point of b;
        // otherwise each border field is checked against its counterpart.
        if (x.dentZ >= y.protrudeZ) return true;
        return x.protrudeZ >= y.protrudeZ && x.dentZ >= y.dentZ && x.dentW <= y.dentW;
    }
    return covers(a, b);
}

bool BandList::contains(const BandList& a, const BandList& b) {
    // A count above kMaxBands is held to kMaxBands.
    const int na = static_cast<int>(a.count < kMaxBands ? a.count : kMaxBands);
    const int nb = static_cast<int>(b.count < kMaxBands ? b.count : kMaxBands);
    return sweepContains(a.width, a.depth, na, b.width, b.depth, nb);
}

bool BandList::canonicalize(BandList& list) {
    Bands5 b;
    b.n = static_cast<int>(list.count < kMaxBands ? list.count : kMaxBands);
    for (int i = 0; i < b.n; ++i) {
        b.w[i] = list.width[i];
        b.d[i] = list.depth[i];
    }
    if (!canonicalizeBands(b)) return false;
    for (int i = 0; i < b.n; ++i) {
        list.width[i] = b.w[i];
        list.depth[i] = b.d[i];
    }
    return true;
}

// Zero-width bands are dropped and equal-depth neighbours joined. An empty list or one of zero
// area gives the default key. Up to three bands are kept as they are. More bands are cut into
// three consecutive groups, each group as wide as its bands and as deep as its deepest. Every cut
// is tried, and the one adding least area wins, with ties broken by preferredOnTie.
ProfileKey mergeProfile(const BandList& bands) {
    Bands5 list;
    const int n = static_cast<int>(bands.count < BandList::kMaxBands ? bands.count : BandList::kMaxBands);
    for (int i = 0; i < n; ++i)
        if (bands.width[i] != 0) list.push(bands.width[i], bands.depth[i]);
    ProfileKey key;
    if (list.n == 0 || list.area() == 0) return key;
    const bool m = canonicalizeBands(list);
    if (list.n <= 3) {
        key.profile = profileOf(list);
        key.flipped = m ? 1 : 0;
        return key;
    }
    Bands5 best;
    bool bestFlip = false;
    int32_t bestArea = 0;
    bool have = false;
    for (int h = 1; h < list.n; ++h) {
        for (int cut = h + 1; cut <= list.n - 1; ++cut) {
            const int from[3] = {0, h, cut};
            const int to[3] = {h, cut, list.n};
            Bands5 cand;
            for (int g = 0; g < 3; ++g) {
                int16_t w = 0, d = 0;
                for (int i = from[g]; i < to[g]; ++i) {
                    w = static_cast<int16_t>(w + list.w[i]);
                    d = list.d[i] > d ? list.d[i] : d;
                }
                cand.push(w, d);
            }
            const bool c = canonicalizeBands(cand);
            const int32_t a = cand.area();
            // With widths 10 and depths 5, 3, 4, 2 (area 140), the cuts give areas 160, 150 and
            // 160. The middle one, (10, 5), (20, 4), (10, 2), wins with foldLoss 10.
            if (!have || a < bestArea || (a == bestArea && preferredOnTie(cand, best))) {
                best = cand;
                bestFlip = c;
                bestArea = a;
                have = true;
            }
        }
    }
    key.profile = profileOf(best);
    key.foldLoss = bestArea - list.area();
    // The list may have been reversed once when merged and again when the chosen cut was
    // canonicalized. flipped records only whether the result faces the other way from the input.
    key.flipped = (m != bestFlip) ? 1 : 0;
    return key;
}

// Column c + 3 is not read; protrudeW comes back from the stored area. Since area = dentW × dentZ
// + protrudeZ × protrudeW and dentZ = protrudeZ − dentDepth, (area + dentDepth × dentW) /
// protrudeZ is the total width. protrudeZ 50, depth 20, dentW 40 and area 4200 give 5000 / 50 =
// 100, so protrudeW is 60. With protrudeZ 0, protrudeW comes out as −dentW.
int L2kBorder::readLegacyColumns(L2kBorder& b, const Exl& sheet, int32_t row, int32_t c) {
    const int16_t protrudeZ = static_cast<int16_t>(sheet.getShort(row, c));
    const int16_t dentDepth = static_cast<int16_t>(sheet.getShort(row, c + 1));
    const int16_t dentW = static_cast<int16_t>(sheet.getShort(row, c + 2));
    const int32_t area = sheet.getInt(row, c + 4);
    // Cells come from a file: the product and the sum are worked out in 64
    // bits, so no cell values overflow before the 16-bit result.
    const int64_t w = protrudeZ == 0 ? 0 : (int64_t{area} + int64_t{dentDepth} * dentW) / protrudeZ;
    b.protrudeZ = protrudeZ;
    b.dentZ = static_cast<int16_t>(protrudeZ - dentDepth);
    b.dentW = dentW;
    b.protrudeW = static_cast<int16_t>(w - dentW);
    return 5;
}

int L2kBorder::writeLegacyColumns(const L2kBorder& b, Exl& sheet, int32_t row, int32_t c) {
    sheet.setShort(row, c, b.protrudeZ);
    sheet.setShort(row, c + 1, b.dentDepth());
    sheet.setShort(row, c + 2, b.dentW);
    sheet.setShort(row, c + 3, b.protrudeW);
    // The area is written from the dent and protrusion so that readLegacyColumns can recover
    // protrudeW from it.
    sheet.setInt(row, c + 4, int32_t{b.dentW} * b.dentZ + int32_t{b.protrudeZ} * b.protrudeW);
    return 5;
}
