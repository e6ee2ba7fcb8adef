#include "solver/recipes/quant.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/binary_io.h"

namespace {

std::vector<uint16_t> stopTable(const std::vector<int16_t>& stops, int16_t cap) {
    if (cap < 0) return {};
    const int last = cap;
    std::vector<uint16_t> table(static_cast<size_t>(last) + 1, 0);
    const size_t n = stops.size();
    for (size_t i = 0; i < n; ++i) {
        const int from = std::max<int>(stops[i], 0);
        const int to = i + 1 < n ? std::min<int>(stops[i + 1] - 1, last) : last;
        for (int length = from; length <= to; ++length) table[static_cast<size_t>(length)] = static_cast<uint16_t>(i);
    }
    return table;
}

// Writes v over [from, to), four values to a word where it can.
void fillRun(uint16_t* from, uint16_t* to, uint16_t v) {
    const uint64_t four = uint64_t{v} * 0x0001000100010001u;
    for (; to - from >= 4; from += 4) std::memcpy(from, &four, sizeof four);
    for (; from != to; ++from) *from = v;
}

}  // namespace

Quant Quant::fromSeeds(const std::vector<int16_t>& seeds, int16_t cap) {
    Quant q;
    q.cap = cap;
    if (cap < 0) return q;
    const int last = cap;
    // Every sum of whole multiples of the seeds that stays within the cap.
    // A seed that repeats adds no length: each distinct one is swept once.
    std::vector<int16_t> distinct;
    distinct.reserve(seeds.size());
    for (const int16_t seed : seeds)
        if (seed > 0 && seed <= last) distinct.push_back(seed);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // One bit per length 0..last, 64 to a word. Each seed closes the set
    // under adding it: shifting by seed, 2 seed, 4 seed, ... and or-ing
    // in each time doubles the multiples covered until they pass the cap.
    const size_t words = static_cast<size_t>(last) / 64 + 1;
    std::vector<uint64_t> reach(words, 0);
    uint64_t* const r = reach.data();
    r[0] = 1;
    for (const int16_t seed : distinct) {
        for (int64_t shift = seed; shift <= last; shift *= 2) {
            const size_t whole = static_cast<size_t>(shift) / 64;
            const unsigned bits = static_cast<unsigned>(shift % 64);
            // From the top down, so every source word is still unshifted.
            for (size_t w = words; w-- > whole;) {
                const size_t from = w - whole;
                uint64_t moved = r[from] << bits;
                if (bits != 0 && from > 0) moved |= r[from - 1] >> (64 - bits);
                r[w] |= moved;
            }
        }
    }
    // Lengths past the cap in the last word are not lengths of the axis.
    const unsigned tail = static_cast<unsigned>(last % 64) + 1;
    if (tail < 64) r[words - 1] &= (uint64_t{1} << tail) - 1;
    size_t marked = 0;
    for (size_t w = 0; w < words; ++w) marked += static_cast<size_t>(std::popcount(r[w]));
    // Beyond 3000 marked lengths, keep only lengths at least a gap apart.
    const int gap = marked > 3000 ? std::max(last / 2000, 2) : 1;
    // The stops, visiting the marked lengths only, and the stop of every
    // length as runs from one kept stop to the next (0 is always the first).
    q.stops.reserve(gap == 1 ? marked : static_cast<size_t>(last / gap) + 1);
    q.jsByL.resize(static_cast<size_t>(last) + 1);
    uint16_t* const js = q.jsByL.data();
    int lastKept = 0;
    uint16_t j = 0;
    // The next stop is the first marked length a gap past the last one.
    for (int from = 0; from <= last;) {
        size_t w = static_cast<size_t>(from) / 64;
        uint64_t bits = r[w] & (~uint64_t{0} << (from % 64));
        while (bits == 0 && ++w < words) bits = r[w];
        if (bits == 0) break;
        const int length = static_cast<int>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
        if (!q.stops.empty()) fillRun(js + lastKept, js + length, j);
        j = static_cast<uint16_t>(q.stops.size());
        q.stops.push_back(static_cast<int16_t>(length));
        lastKept = length;
        from = length + gap;
    }
    fillRun(js + lastKept, js + last + 1, j);
    return q;
}

Quant Quant::fromStops(std::vector<int16_t> stops, int16_t cap) {
    Quant q;
    q.cap = cap;
    q.setStops(std::move(stops));
    return q;
}

void Quant::setStops(std::vector<int16_t> newStops) {
    stops = std::move(newStops);
    jsByL = stopTable(stops, cap);
}

void Quant::write(std::ostream& out) const {
    binio::writeLE(out, cap);
    binio::writeLE(out, static_cast<uint32_t>(stops.size()));
    binio::writeLEValues(out, stops);
    binio::writeLE(out, static_cast<uint32_t>(jsByL.size()));
    binio::writeLEValues(out, jsByL);
}

void Quant::read(std::istream& in) {
    Quant q;
    uint32_t n = 0;
    uint32_t m = 0;
    bool ok = binio::readLE(in, q.cap) && q.cap >= 0;
    ok = ok && binio::readLE(in, n) && n != 0 && n <= static_cast<uint32_t>(q.cap) + 1;
    ok = ok && binio::readLEValues(in, n, q.stops) && q.stops[0] == 0;
    for (uint32_t i = 1; ok && i < n; ++i) ok = q.stops[i] > q.stops[i - 1] && q.stops[i] <= q.cap;
    ok = ok && binio::readLE(in, m) && m == static_cast<uint32_t>(q.cap) + 1;
    ok = ok && binio::readLEValues(in, m, q.jsByL);
    for (uint32_t length = 0; ok && length < m; ++length) {
        const uint32_t j = q.jsByL[length];
        ok = j < n && q.stops[j] <= static_cast<int>(length) &&
             (j + 1 >= n || q.stops[j + 1] > static_cast<int>(length));
    }
    if (!ok) {
        in.setstate(std::ios::failbit);
        return;
    }
    *this = std::move(q);
}

namespace {

// The stops of a quantiser up to a limit: the index of the limit's stop + 1.
uint32_t stopsUpTo(const Quant& q, int limit) {
    return q.jsByL.empty() ? 0 : q.toJ(std::min<int>(limit, q.cap)) + 1u;
}

}  // namespace

QuantGrid::QuantGrid(Quant x, Quant z, Quant y) : q0(std::move(x)), q1(std::move(z)), q2(std::move(y)) {
    countX = stopsUpTo(q0, kCapX);
    countY = stopsUpTo(q2, kCapY);
    countXY = countX * countY;
}

bool QuantGrid::grow(int zLength) {
    // The empty grid has no layer to grow; a length beyond the cap is the cap.
    if (q1.jsByL.empty()) return false;
    const uint32_t j = q1.toJ(std::clamp<int>(zLength, 0, q1.cap));
    if (j < layersZ) return false;
    layersZ = static_cast<uint16_t>(j + 1);
    cells = (j + 1) * countXY;
    return true;
}

void QuantGrid::write(std::ostream& out) const {
    binio::writeLE(out, countX);
    binio::writeLE(out, countY);
    binio::writeLE(out, layersZ);
    binio::writeLE(out, countXY);
    binio::writeLE(out, cells);
    q0.write(out);
    q1.write(out);
    q2.write(out);
}

void QuantGrid::read(std::istream& in) {
    QuantGrid g;
    const bool ok = binio::readLE(in, g.countX) && binio::readLE(in, g.countY) && binio::readLE(in, g.layersZ) &&
                    binio::readLE(in, g.countXY) && binio::readLE(in, g.cells) &&
                    uint64_t{g.countXY} == uint64_t{g.countX} * uint64_t{g.countY} &&
                    uint64_t{g.countXY} * g.layersZ == uint64_t{g.cells};
    if (!ok) {
        in.setstate(std::ios::failbit);
        return;
    }
    g.q0.read(in);
    if (in) g.q1.read(in);
    if (in) g.q2.read(in);
    if (!in) return;
    // The head must fit its quantisers, or cell indexes of sizes within the
    // caps would fall outside the cells (a damaged cache file).
    if (g.countX != stopsUpTo(g.q0, kCapX) || g.countY != stopsUpTo(g.q2, kCapY) ||
        g.layersZ > g.q1.stops.size()) {
        in.setstate(std::ios::failbit);
        return;
    }
    *this = std::move(g);
}
