/*
 * Checks stack building and placement-point splitting against subjects the test builds itself.
 * Pallets from the Pallet table are interned into theEMaster and the unit master is cooked. A
 * StackReq from wantBaseQuery then asks theEqGen or theE8Gen for bases, and offeredFor picks out
 * the bases for the top pallet. Each base must keep the weight above its bottom pallet within that
 * pallet's top load, and the expected two-high and mixed shapes must appear. The other two tests
 * compare the pair orders of a placement point, and the weight and centre height of one unit, an
 * E8 stack and an Ep column.
 */
#include "selftest/stack_regression_tests.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/placement_point.h"
#include "solver/stacks/e8_gen.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/stack_req.h"
#include "solver/stacks/ue_master.h"
#include "solver/stacks/unit_word.h"

namespace {

// The pallets of the want-base tests, by length, width, height, weight and
// the load they carry on top (grams).
struct Pallet {
    int16_t l, w, h;
    int32_t weight, topLoad;
};
constexpr Pallet kTop{2000, 800, 500, 100000, 0};         // carries nothing: wants a base
// A top load of 250000 over a weight of 200000 allows one more of itself (250000 / 200000 rounds
// down to 1), so two high is the tallest column of it.
constexpr Pallet kSelf{1000, 800, 400, 200000, 250000};   // carries one of itself
// 150000 is below its own 200000, so no copy of itself can go on top of it.
constexpr Pallet kWeak{1000, 800, 400, 200000, 150000};   // carries none of itself

int32_t internPallet(const Pallet& p) { return theEMaster.internPiece(p.l, p.w, p.h, p.weight, p.topLoad); }

// Returns the unit's packed word, which gHeightOfPacked, gWeightOfPacked and gTopLoadOfPacked
// read.
uint64_t unitWord(uint32_t jue) { return theUeMaster.at(jue).u.word; }

// One request of 20 whole units per E of the master, in the inner box of
// container spec 0.
StackReq wantBaseQuery() {
    StackReq req;
    // Every E in the master gets an item, so the request must be built after all pallets are
    // interned.
    for (int32_t je = 0; je < theEMaster.count(); ++je) {
        S8 item;
        item.je = static_cast<uint32_t>(je);
        item.whole = 20;
        req.items.push_back(item);
    }
    const Cuboid inner = theCtrSpecMaster.at(0).innerBox;
    // The inner box goes into L3v as dx, dz, dy, an axis order that differs from Cuboid's; the
    // fourth part keeps the default req.box.v.
    req.box = L3v{inner.dx(), inner.dz(), inner.dy(), req.box.v};
    return req;
}

std::vector<uint32_t> offeredFor(const std::map<uint32_t, std::vector<uint32_t>>& answer, int32_t je) {
    const auto it = answer.find(static_cast<uint32_t>(je));
    // Returns a copy of the bases listed for je, or an empty list when the answer has no entry for
    // it.
    return it == answer.end() ? std::vector<uint32_t>() : it->second;
}

}  // namespace

void testSpc2sOffersBothOrders() {
    const PlacementPoint point(Anchor(0, 0, Corner{1, 3}), 0);
    const Xzy a(40, 30, 50);
    const Xzy b(20, 30, 60);
    const auto pairs = point.pairBoxesBothWays({FootprintHeight{Xz(a.x, a.z), a.y}},
                                               {FootprintHeight{Xz(b.x, b.z), b.y}});
    // Exactly two pairs must come out each way; a pair with any other sizes counts in neither
    // tally.
    int aThenB = 0;
    int bThenA = 0;
    for (const auto& [first, second] : pairs) {
        if (first.size() == a && second.size() == b)
            ++aThenB;
        else if (first.size() == b && second.size() == a)
            ++bThenA;
    }
    unitTestCheck(aThenB == 2 && bThenA == 2,
                  "Every gSpc2s pair should hold one space sized for A and one sized for B");
}

void testStackedUeYwtAbsoluteY0() {
    const BTopologyFixture world = makeBModelTestWorld();
    // Masking with kJjeIndexMask leaves only the index part of jueTop, which makeJje then combines
    // with the Ue kind.
    const uint32_t u = static_cast<uint32_t>(world.jueTop) & kJjeIndexMask;
    const int16_t h = gHeightOfPacked(unitWord(u));
    const Jje ue = makeJje(kJjeUe, u);
    // Raising the unit by 500 must change only its centre height, and by exactly 500.
    const Gywt g0 = gJjeGywt(ue, 0);
    const Gywt g500 = gJjeGywt(ue, 500);
    unitTestCheck(g500.weight == g0.weight, "raised Ue gywt weight changed");
    unitTestCheck(g500.y == g0.y + 500, "Ue gywt must offset center height by absolute y0");
    // An E8 of Nlwh(1, 1, 2) stacks two of the unit, so its weight doubles and its centre rises by
    // half of h; for example, with h 400 and g0.y 200 it sits at 400.
    const Gywt e = gJjeGywt(makeJje(kJjeE8, theE8Memo.intern(u, Nlwh(1, 1, 2), 1)), 0);
    unitTestCheck(e.weight == 2 * g0.weight, "stacked E8 gywt weight changed");
    unitTestCheck(e.y == h / 2 + g0.y, "stacked E8 CG must sit half a layer above single-Ue CG");
    // An Ep column of the same two units must match the E8 stack in both weight and centre.
    const Gywt p = gJjeGywt(makeJje(kJjeEp, theEpMemo.intern({ue, ue})), 0);
    unitTestCheck(p.weight == e.weight, "Ep-stack and E8-stack gywt weight diverged");
    unitTestCheck(p.y == e.y, "Ep-stack and E8-stack CG diverged");
}

void testWantBaseColumnsStayWithinBottomPalletLoad() {
    makeBModelTestWorld();
    // The world is rebuilt and the generator reset, so no base built by an earlier test is reused.
    theEqGen.reset();
    const int32_t top = internPallet(kTop);
    const int32_t self = internPallet(kSelf);
    const int32_t weak = internPallet(kWeak);
    // Cooked after all three pallets are interned, so each one has the default unit that
    // gDefaultJue reads.
    theUeMaster.cook();
    S8 topItem;
    topItem.je = static_cast<uint32_t>(top);
    topItem.whole = 20;
    // Setup check: the top pallet's zero top load must put it among the articles that want a base.
    const std::vector<uint32_t> wanting = wantBaseArticles({topItem});
    unitTestCheck(std::find(wanting.begin(), wanting.end(), static_cast<uint32_t>(top)) != wanting.end(),
                  "test setup: the top should want a base");

    const std::vector<uint32_t> bases = offeredFor(theEqGen.wbQuery(wantBaseQuery(), std::nullopt), top);
    unitTestCheck(!bases.empty(), "the pallet that cannot be stacked upon was offered no base");
    const int32_t selfUnit = gDefaultJue(self);
    const int32_t weakUnit = gDefaultJue(weak);
    bool twoHighSelf = false;
    bool mixed = false;
    // Every member of every offered base must be an Ep column whose pallets above the bottom weigh
    // no more than the bottom carries. With kSelf, a column of 2 gives 200000 × 1 ≤ 250000 and
    // passes, while a column of 3 gives 400000 and fails.
    for (const uint32_t jeq : bases) {
        bool onSelf = false;
        bool onWeak = false;
        size_t smallest = SIZE_MAX;
        for (const EqMember& m : theEqMemo.at(jeq).members) {
            unitTestCheck(jjeKind(m.jje) == kJjeEp, "a base member should be a column");
            const std::vector<Jje>& column = theEpMemo.at(jjeIndex(m.jje)).elements;
            const int32_t bottom = gJjeJue(column.front());
            const uint64_t word = unitWord(static_cast<uint32_t>(bottom));
            // int64_t keeps the product of weight and count from overflowing int32_t.
            unitTestCheck(int64_t{gWeightOfPacked(word)} * (int64_t(column.size()) - 1) <= gTopLoadOfPacked(word),
                          "a base column holds more pallets than its bottom one can carry");
            onSelf = onSelf || bottom == selfUnit;
            onWeak = onWeak || bottom == weakUnit;
            smallest = std::min(smallest, column.size());
        }
        // A two-high base of self alone is the one kSelf allows; a base with both self and weak
        // bottoms counts as the mixed one.
        twoHighSelf = twoHighSelf || (onSelf && !onWeak && smallest == 2);
        mixed = mixed || (onSelf && onWeak);
    }
    unitTestCheck(twoHighSelf, "the two-high base of the pallet type that carries one of itself is missing");
    unitTestCheck(mixed, "the one-high mixed base is missing");
}

void testWantBaseE8BlocksStayWithinBottomPalletLoad() {
    makeBModelTestWorld();
    // Only the E8 generator is reset here; the world rebuild clears the rest.
    theE8Gen.reset();
    const int32_t top = internPallet(kTop);
    const int32_t self = internPallet(kSelf);
    theUeMaster.cook();
    const std::vector<uint32_t> bases = offeredFor(theE8Gen.basesByArticle(wantBaseQuery()), top);
    unitTestCheck(!bases.empty(), "the pallet that cannot be stacked upon was offered no base");
    bool twoHighSelf = false;
    for (const uint32_t je8 : bases) {
        const E8& grid = theE8Memo.at(je8);
        const uint64_t word = unitWord(grid.jue());
        // nH is the block's layer count; n - 1 pallets rest on the bottom one, the same rule the
        // column test applies.
        const int32_t n = grid.nlwh.nH();
        unitTestCheck(int64_t{n - 1} * gWeightOfPacked(word) <= gTopLoadOfPacked(word),
                      "a base block is more pallets high than its bottom one can carry");
        // ueKeyJe takes the E out of the grid's key, so a two-high block of kSelf sets the flag.
        twoHighSelf = twoHighSelf || (ueKeyJe(grid.key) == static_cast<uint32_t>(self) && n == 2);
    }
    unitTestCheck(twoHighSelf, "the two-high base of the pallet type that carries one of itself is missing");
}
