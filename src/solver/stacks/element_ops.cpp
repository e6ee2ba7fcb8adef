/*
 * Answers the element operations for each kind of jje by dispatching on jjeKind. A Ue or E8 reads
 * its packed unit word or grid counts, an Ep reads its own word or walks its element list, and an
 * Eq takes the maximum or the sum over its members. Composite kinds recurse through partsOf or
 * sumOver, so nested Ep and Eq elements fold down to their Ue and E8 leaves. The gravity functions
 * collect (weight, height) pairs from the bottom up and combine them, offsetting each stacked
 * element by the heights below it.
 */
#include "solver/stacks/element_ops.h"

#include <algorithm>

#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

const Ue& ueOf(Jje e) { return theUeMaster.get(jjeIndex(e)); }
const E8& e8Of(Jje e) { return theE8Memo.at(jjeIndex(e)); }
const Ep& epOf(Jje e) { return theEpMemo.at(jjeIndex(e)); }
const Eq& eqOf(Jje e) { return theEqMemo.at(jjeIndex(e)); }

// The parts of a composite element: an Ep's elements or an Eq's members.
std::vector<Jje> partsOf(Jje e) {
    if (jjeKind(e) == kJjeEp) return epOf(e).elements;
    std::vector<Jje> out;
    if (jjeKind(e) == kJjeEq)
        for (const EqMember& m : eqOf(e).members) out.push_back(m.jje);
    return out;
}

template <typename T, typename F>
T sumOver(Jje e, F f) {
    T sum{};
    if (jjeKind(e) == kJjeEp) {
        for (Jje x : epOf(e).elements) sum += f(x);
    } else {
        for (const EqMember& m : eqOf(e).members) sum += f(m.jje);
    }
    return sum;
}

// Any kind other than Ue is read as an E8.
const U& uOf(Jje e) { return jjeKind(e) == kJjeUe ? ueOf(e).u : e8Of(e).u; }

int64_t ueNetVolume(UeKey key) {
    const E& e = atUeKey(key);
    const uint8_t f = gEFullVariant(e);
    // A full variant of 0 gives 0 instead of dividing; otherwise the share truncates, so volNet
    // 1000 with variant 1 of 3 gives 333.
    return f == 0 ? 0 : e.volNet * ueKeyVariant(key) / f;
}

Gywt combine(const std::vector<CountHeight>& pairs) {
    const CountHeight c = combineCountHeights(pairs);
    return Gywt{c.count, c.height};
}

void appendGywt(Jje e, int16_t y0, std::vector<CountHeight>& out);

// Each element stands on the one before it: heights 1200 and 800 from y0 = 0 put the second
// element's floor at 1200.
void appendStack(const std::vector<Jje>& elements, int16_t y0, std::vector<CountHeight>& out) {
    int16_t y = y0;
    for (Jje x : elements) {
        appendGywt(x, y, out);
        y = static_cast<int16_t>(y + gJjeHeight(x));
    }
}

void appendGywt(Jje e, int16_t y0, std::vector<CountHeight>& out) {
    const Gywt g = gJjeGywt(e, y0);
    out.push_back(CountHeight{g.weight, g.y});
}

}  // namespace

int32_t gJjeJdBase(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: case kJjeE8: return uOf(e).jd;
        case kJjeEp: return epOf(e).jdBase;
        default: return eqOf(e).jdBase;
    }
}

int32_t gJjeJdTop(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: case kJjeE8: return uOf(e).jd;
        // An empty Ep has no top footprint and answers -1.
        case kJjeEp: return epOf(e).elements.empty() ? -1 : gJjeJdBase(epOf(e).elements.back());
        default: return eqOf(e).jdTop;
    }
}

int16_t gJjeHeight(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: case kJjeE8: return static_cast<int16_t>(gHeightOfPacked(uOf(e).word));
        case kJjeEp: return gHeightOfPacked(epOf(e).word);
        default: {
            int16_t h = 0;
            // Members stand side by side, so the tallest one counts; an Eq with no members has
            // height 0.
            for (const EqMember& m : eqOf(e).members) h = std::max(h, gJjeHeight(m.jje));
            return h;
        }
    }
}

int32_t gJjeWeight(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: case kJjeE8: return gWeightOfPacked(uOf(e).word);
        case kJjeEp: return gWeightOfPacked(epOf(e).word);
        // A plain sum, wrapping like the 32-bit value it is.
        default: return static_cast<int32_t>(sumOver<int64_t>(e, gJjeWeight));
    }
}

int32_t gJjeTopLoad(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: case kJjeE8: return gTopLoadOfPacked(uOf(e).word);
        case kJjeEp: return gTopLoadOfPacked(epOf(e).word);
        // Sums in 64 bits and truncates to 32, like the weight.
        default: return static_cast<int32_t>(sumOver<int64_t>(e, gJjeTopLoad));
    }
}

int32_t gJjeUnitCount(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: return 1;
        case kJjeE8: return e8Of(e).nlwh.count();
        default: return sumOver<int32_t>(e, gJjeUnitCount);
    }
}

int32_t gJjeJue(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: return static_cast<int32_t>(jjeIndex(e));
        case kJjeE8: return static_cast<int32_t>(e8Of(e).jue());
        default: return -1;
    }
}

int64_t gJjeNetVolume(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: return ueNetVolume(ueOf(e).key);
        // For example, a 3 x 2 x 2 grid of a unit with net volume 600 gives 12 x 600 = 7200.
        case kJjeE8: return e8Of(e).nlwh.count() * ueNetVolume(e8Of(e).key);
        default: return sumOver<int64_t>(e, gJjeNetVolume);
    }
}

int64_t gJjeVol(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: case kJjeE8: return uOf(e).volume();
        default: return sumOver<int64_t>(e, gJjeVol);
    }
}

std::vector<S8> gJjeS8List(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: {
            const UeKey k = ueOf(e).key;
            return {S8(ueKeyJe(k), ueKeyVariant(k), 1)};
        }
        case kJjeE8: {
            const E8& g = e8Of(e);
            return {S8(ueKeyJe(g.key), ueKeyVariant(g.key), g.nlwh.count())};
        }
        // The parts' lists are joined in order without merging, so one article can appear several
        // times; gJjeEnul below merges them by je.
        default: {
            std::vector<S8> out;
            for (Jje x : partsOf(e)) {
                std::vector<S8> part = gJjeS8List(x);
                out.insert(out.end(), part.begin(), part.end());
            }
            return out;
        }
    }
}

JnMap gJjeEnul(Jje e) {
    JnMap out;
    switch (jjeKind(e)) {
        case kJjeUe: {
            const UeKey k = ueOf(e).key;
            out[ueKeyJe(k)] = ueKeyVariant(k);
            break;
        }
        case kJjeE8: {
            const E8& g = e8Of(e);
            // Variant 2 in a 3 x 2 x 2 grid gives 2 x 12 = 24 steps for the article.
            out[ueKeyJe(g.key)] = ueKeyVariant(g.key) * g.nlwh.count();
            break;
        }
        default:
            for (Jje x : partsOf(e))
                for (const auto& [je, n] : gJjeEnul(x)) out[je] += n;
    }
    return out;
}

Gywt gJjeGywt(Jje e, int16_t y0) {
    switch (jjeKind(e)) {
        case kJjeUe: {
            const Ue& u = ueOf(e);
            const Ey& ey = u.ey();
            const int16_t h = gHeightOfPacked(u.u.word);
            const int32_t m = gWeightOfPacked(u.u.word);
            // The pallet's weight sits at half its height and the goods' weight at the middle of
            // the rest: a base of 150 and a unit of 1350 put them at y0 + 75 and y0 + 750.
            const auto yBase = static_cast<int16_t>(y0 + ey.baseHeight / 2);
            const auto yGoods = static_cast<int16_t>(y0 + ey.baseHeight + (h - ey.baseHeight) / 2);
            return combine({{ey.baseWeight, yBase}, {m - ey.baseWeight, yGoods}});
        }
        case kJjeE8: {
            const E8& g = e8Of(e);
            const Jje unit = makeJje(kJjeUe, g.jue());
            const int16_t h = gJjeHeight(unit);
            const int32_t perLayer = g.nlwh.perLayer();
            std::vector<CountHeight> pairs;
            // Layer i stands at y0 + i x h and carries one unit's weight times the units per
            // layer; three layers of height 1000 start at y0, y0 + 1000 and y0 + 2000.
            for (int32_t i = 0; i < g.nlwh.nH(); ++i) {
                const Gywt one = gJjeGywt(unit, static_cast<int16_t>(y0 + i * h));
                pairs.push_back({one.weight * perLayer, one.y});
            }
            return combine(pairs);
        }
        case kJjeEp: {
            std::vector<CountHeight> pairs;
            appendStack(epOf(e).elements, y0, pairs);
            return combine(pairs);
        }
        default: {
            std::vector<CountHeight> pairs;
            // Members all stand on the same floor y0.
            for (const EqMember& m : eqOf(e).members) appendGywt(m.jje, y0, pairs);
            return combine(pairs);
        }
    }
}

Gywt gStacksGywt(const std::vector<std::vector<Jje>>& stacks, int16_t y0) {
    std::vector<CountHeight> pairs;
    // No stacks give whatever combineCountHeights makes of an empty list.
    if (stacks.empty()) return combine(pairs);
    appendStack(stacks[0], y0, pairs);
    int16_t top = y0;
    for (Jje x : stacks[0]) top = static_cast<int16_t>(top + gJjeHeight(x));
    // Every later stack starts at the base stack's top, beside the others rather than on them.
    for (size_t i = 1; i < stacks.size(); ++i) appendStack(stacks[i], top, pairs);
    return combine(pairs);
}

uint8_t gJjeDepth(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: return 0;
        case kJjeE8: return 1;
        default: {
            uint8_t deepest = 0;
            // An Ep holding an E8 and an Eq of E8s has depth 1 + max(1, 2) = 3, and one with no
            // parts has depth 1.
            for (Jje x : partsOf(e)) deepest = std::max(deepest, gJjeDepth(x));
            return static_cast<uint8_t>(deepest + 1);
        }
    }
}
