/*
 * Holds the arithmetic of stack requests. It subtracts one article count from another, including
 * partial units of a variant, converts fill shares to and from volumes, and splits a request into
 * one request per space left above an E8 grid. S8List removes counts article by article.
 * wantBaseArticles lists the articles of a request that need a base.
 */
#include "solver/stacks/stack_req.h"

#include <algorithm>

#include "core/jn_list.h"
#include "masters/e_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"

void S8::minus(S8& s, const S8& o) {
    const uint8_t fullVariant = gEFullVariant(theEMaster.get(static_cast<int32_t>(s.je)));
    s.whole -= o.whole;
    if (o.partialCount == 0) return;
    const int32_t a = o.partialCount;
    const uint8_t g = o.partialVariant;
    // Partials of different variants combine only when they add up to the full variant: then a
    // whole units are split and their remaining parts join s's partials. Any other mix empties s.
    if (s.partialCount > 0 && s.partialVariant != g) {
        if (s.partialVariant + g == fullVariant) {
            s.partialCount = static_cast<uint8_t>(s.partialCount + a);
            s.whole -= a;
        } else {
            s.whole = 0;
            s.partialCount = 0;
            s.partialVariant = 0;
        }
        return;
    }
    if (s.partialCount >= a) {
        s.partialCount = static_cast<uint8_t>(s.partialCount - a);
        s.partialVariant = g;
        return;
    }
    // Example: s has 5 whole units and no partial; o has 2 partials of variant 1; the full variant
    // is 3. Then s keeps 3 whole units and 2 partials of variant 2.
    const int32_t k = a - s.partialCount;
    s.partialCount = static_cast<uint8_t>(k);
    s.partialVariant = static_cast<uint8_t>(fullVariant - g);
    s.whole -= k;
}

int64_t shareOfVolume(int32_t minFill, int64_t whole) {
    // minFill counts ten-thousandths, so 8500 of 1,000,000 gives 850,000; the float product is
    // truncated.
    const float share = static_cast<float>(minFill) / 10000.0f;
    const float v = share * static_cast<float>(whole);
    return static_cast<int64_t>(v);
}

int32_t shareFilling(int64_t lack, int64_t vol) {
    if (vol == 0) return 0;
    // This inverts shareOfVolume, rounding to the nearest unit: a lack of 425,000 in a volume of
    // 500,000 gives 8500. A zero volume gives 0.
    const float f = static_cast<float>(lack) / static_cast<float>(vol) * 10000.0f + 0.5f;
    return static_cast<int32_t>(f);
}

int64_t StackReq::minVolume() const { return shareOfVolume(minFill, l3vVolume(box)); }

int64_t StackReq::minFloorArea() const { return shareOfVolume(minFill, int64_t{box.x} * box.z); }

std::vector<StackReq> StackReq::above(uint32_t je8) const {
    const E8& grid = theE8Memo.at(je8);
    const std::vector<L3v>& spaces = grid.u.l3vsAbove(box);
    // With no space above, nothing is copied or subtracted.
    if (spaces.empty()) return {};
    std::vector<S8> rest = items;
    for (const S8& s : gJjeS8List(makeJje(kJjeE8, je8))) S8List::minusOne(rest, s);
    // lack is what a full-height column on the grid's area must still add. Example: minFill 8000,
    // box.y 2000 and area 1,000,000 need 1.6e9; a grid volume of 1.0e9 leaves 6e8. A space of
    // 1.2e9 then gets minFill 5000.
    const int64_t lack = shareOfVolume(minFill, int64_t{box.y} * grid.u.area()) - grid.u.volume();
    std::vector<StackReq> out;
    out.reserve(spaces.size());
    for (const L3v& s : spaces) out.push_back(StackReq{rest, s, shareFilling(lack, l3vVolume(s)), je8, 1});
    return out;
}

namespace S8List {

JnVec jnPairs(const std::vector<S8>& items) {
    JnVec out;
    out.reserve(items.size());
    // Only whole counts enter each pair; partial units are left out.
    for (const S8& s : items) out.push_back(JnPair{s.je, s.whole});
    return out;
}

const JnList* jnList(const std::vector<S8>& items) {
    return JnList::fromMap(JnMap::fromJnVec(jnPairs(items)));
}

void minusOne(std::vector<S8>& items, const S8& o) {
    // Only the first entry of o's article is reduced.
    for (S8& s : items)
        if (s.je == o.je) {
            S8::minus(s, o);
            break;
        }
    // Every entry left without units is dropped, not only the one reduced.
    std::erase_if(items, [](const S8& s) { return !s.hasUnits(); });
}

void minusEach(std::vector<S8>& items, const std::vector<S8>& others) {
    for (const S8& o : others) minusOne(items, o);
}

}  // namespace S8List

std::vector<uint32_t> wantBaseArticles(const std::vector<S8>& items) {
    std::vector<uint32_t> out;
    for (const S8& s : items) {
        const E& e = theEMaster.get(static_cast<int32_t>(s.je));
        if (s.hasUnits() && gEEy(e).isOverCapacitySingle()) out.push_back(s.je);
    }
    // Sorting and removing duplicates lists each article once, in ascending order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
