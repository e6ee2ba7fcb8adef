/*
 * Builds a nested element tree in the b-model test world and checks its derived values. An Ep
 * holds tiny unit u0; an inner Eq holds u0 at 0 and u1 at 50; the outer Eq holds that Ep at 0 and
 * the inner Eq at 50; and a stack Ep puts base unit b under the outer Eq. The checks cover unit
 * counts, volumes, the envelope, net height, base and top d records, unit lists, combined gravity,
 * and the boxes placeUnits emits. A check in between compares a two-unit E8 grid's S8 list with a
 * record built directly from the grid.
 */
#include "selftest/value_layer_tests.h"

#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "core/orientation.h"
#include "masters/ey.h"
#include "selftest/b_topology_checks.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/fill_records.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// The units an element's unit list holds of E je; -1 when it names no je.
int32_t enulUnits(Jje e, int32_t je) {
    // Returning -1 keeps "not listed" apart from a listed count of zero.
    const JnMap enul = gJjeEnul(e);
    const auto it = enul.find(static_cast<uint32_t>(je));
    return it == enul.end() ? -1 : it->second;
}

// The gravity of the parts (each at its own height) combined.
Gywt combinedGywt(const std::vector<Gywt>& parts) {
    std::vector<CountHeight> pairs;
    // Each part's weight is passed as the count and its y as the height, so the expected gravity
    // comes from combineCountHeights, not from gJjeGywt on the parent.
    for (const Gywt& g : parts) pairs.push_back(CountHeight{g.weight, g.y});
    const CountHeight c = combineCountHeights(pairs);
    return Gywt{c.count, c.height};
}

void checkGywt(const Gywt& got, const Gywt& want, const char* weightChanged, const char* centreChanged) {
    unitTestCheck(got.weight == want.weight, weightChanged);
    unitTestCheck(got.y == want.y, centreChanged);
}

struct PlacedCase {
    Cuboid box;
    const char* message;
};

void checkPlaced(const std::vector<TBox>& placed, const std::vector<PlacedCase>& want, const char* countChanged) {
    unitTestCheck(placed.size() == want.size(), countChanged);
    // Boxes are compared position by position, so placeUnits must emit the units in the listed
    // order.
    for (size_t i = 0; i < want.size(); ++i) unitTestCheck(placed[i].box == want[i].box, want[i].message);
}

const D& dAt(int32_t jd) { return theDMaster.get(static_cast<uint32_t>(jd)); }

}  // namespace

void testNestedEqEpValueLayer() {
    const BTopologyFixture f = makeBModelTestWorld();
    const Jje u0 = unitOf(f.jueTiny);
    const Jje u1 = unitOf(f.jueTinyAlt);
    const Jje b = unitOf(f.jueBase);
    const Jje p = makeJje(kJjeEp, theEpMemo.intern({u0}));
    const Jje inner = makeJje(kJjeEq, theEqMemo.intern({memberAt(0, u0), memberAt(50, u1)}));
    const Jje outer = makeJje(kJjeEq, theEqMemo.intern({memberAt(0, p), memberAt(50, inner)}));
    const Jje stack = makeJje(kJjeEp, theEpMemo.intern({b, outer}));
    const Eq& o = theEqMemo.at(jjeIndex(outer));
    const Ep& s = theEpMemo.at(jjeIndex(stack));

    // The outer layer counts, sizes and weighs every unit of its nested members once.
    unitTestCheck(gJjeUnitCount(outer) == 3, "nested Eq value layer nue changed");
    // u0 occurs twice, once in p and once in inner, and u1 once, giving 2 * vol(u0) + vol(u1) and
    // the count of 3 above.
    unitTestCheck(gJjeVol(outer) == 2 * gJjeVol(u0) + gJjeVol(u1), "nested Eq value layer vol changed");
    unitTestCheck(gJjeNetVolume(outer) == 2 * gJjeNetVolume(u0) + gJjeNetVolume(u1),
                  "nested Eq value layer netVolume changed");
    // The members sit at x offsets 0 and 50, and the inner's second unit adds another 50, so the
    // units end at x 150, as the placed boxes below show.
    unitTestCheck(o.envelope() == Rect4(0, 0, 150, 100), "nested Eq envelope changed");
    // The envelope area is 150 * 100 = 15000, so net height is net volume divided by that area,
    // truncated to int16_t.
    unitTestCheck(o.netHeight == static_cast<int16_t>(gJjeNetVolume(outer) / 15000),
                  "nested Eq net height should reuse its envelope area");
    unitTestCheck(o.jdBase != -1, "nested Eq value layer baseJd missing");
    // All three units share one height, so the top d record must equal the base one.
    unitTestCheck(o.jdTop == o.jdBase, "equal-height nested Eq should expose full topJd");
    unitTestCheck(enulUnits(outer, f.jeTiny) == 2, "nested Eq value layer top tiny enul changed");
    unitTestCheck(enulUnits(outer, f.jeTinyAlt) == 1, "nested Eq value layer top tiny alt enul changed");

    // A grid of two stacked units reports its own quantity record.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTiny), Nlwh(1, 1, 2), 1);
    const E8& grid = theE8Memo.at(je8);
    const S8 x(ueKeyJe(grid.key), ueKeyVariant(grid.key), grid.nlwh.count());
    const std::vector<S8> list = gJjeS8List(makeJje(kJjeE8, je8));
    // The partial variant and count are compared only when either record has a partial count.
    const bool partial = !list.empty() && (list[0].partialCount != 0 || x.partialCount != 0);
    unitTestCheck(list.size() == 1 && list[0].je == x.je && list[0].whole == x.whole &&
                      (!partial || (list[0].partialVariant == x.partialVariant &&
                                    list[0].partialCount == x.partialCount)),
                  "JJe E8 split-aware consumption dispatch changed");

    // At base height 200, the outer layer's gravity must equal p and inner combined, each taken at
    // that same height.
    checkGywt(gJjeGywt(outer, 200), combinedGywt({gJjeGywt(p, 200), gJjeGywt(inner, 200)}),
              "nested Eq value layer gywt weight changed", "nested Eq value layer gywt center changed");

    // Placed at height 200 in the 150 by 100 rect, the three units are 50 wide at x 0, 50 and 100,
    // each spanning z 200 to 300.
    checkPlaced(o.placeUnits(RectTag(Rect4(0, 0, 150, 100), 200), Corner{0, 2}),
                {{Cuboid(0, 0, 200, 50, 100, 300), "nested Eq Ep-member S8 changed"},
                 {Cuboid(50, 0, 200, 100, 100, 300), "nested Eq inner first S8 changed"},
                 {Cuboid(100, 0, 200, 150, 100, 300), "nested Eq inner second S8 changed"}},
                "nested Eq value layer S8 count changed");

    // The stack adds the base unit to the layer it carries.
    unitTestCheck(gJjeUnitCount(stack) == 4, "Ep(Eq) value layer nue changed");
    // The stack counts 4 units, the base plus the outer layer's three, and its volumes are the two
    // sums.
    unitTestCheck(gJjeVol(stack) == gJjeVol(outer) + gJjeVol(b), "Ep(Eq) value layer vol changed");
    unitTestCheck(gJjeNetVolume(stack) == gJjeNetVolume(outer) + gJjeNetVolume(b),
                  "Ep(Eq) value layer netVolume changed");
    unitTestCheck(s.jdBase != -1, "Ep(Eq) value layer baseJd missing");
    // The stack's base d must be covered by b's base and itself cover the outer layer's base, so
    // it lies between the two.
    unitTestCheck(dAt(gJjeJdBase(b)).qCovers(dAt(s.jdBase)),
                  "Ep(Eq) value layer baseJd no longer derives from base layer");
    unitTestCheck(dAt(s.jdBase).qCovers(dAt(gJjeJdBase(outer))),
                  "Ep(Eq) value layer baseJd no longer supports nested Eq layer");
    unitTestCheck(s.topJdBase() == gJjeJdBase(outer), "Ep(Eq) value layer topJd changed");
    unitTestCheck(enulUnits(stack, f.jeBase) == 1, "Ep(Eq) value layer base enul changed");
    unitTestCheck(enulUnits(stack, f.jeTiny) == 2, "Ep(Eq) value layer top tiny enul changed");
    unitTestCheck(enulUnits(stack, f.jeTinyAlt) == 1, "Ep(Eq) value layer top tiny alt enul changed");

    // The outer layer's gravity is taken at b's height, because the layer rests on top of b.
    checkGywt(gJjeGywt(stack, 0), combinedGywt({gJjeGywt(b, 0), gJjeGywt(outer, gJjeHeight(b))}),
              "Ep(Eq) value layer gywt weight changed", "Ep(Eq) value layer gywt center changed");

    // At height 0 the base fills 300 by 100 from z 0 to 100, and the layer's three units sit on it
    // from z 100 to 200 at the same x offsets as before.
    checkPlaced(s.placeUnits(RectTag(Rect4(0, 0, 300, 100), 0), Corner{0, 2}),
                {{Cuboid(0, 0, 0, 300, 100, 100), "Ep(Eq) base S8 changed"},
                 {Cuboid(0, 0, 100, 50, 100, 200), "Ep(Eq) nested Ep-member S8 changed"},
                 {Cuboid(50, 0, 100, 100, 100, 200), "Ep(Eq) nested inner first S8 changed"},
                 {Cuboid(100, 0, 100, 150, 100, 200), "Ep(Eq) nested inner second S8 changed"}},
                "Ep(Eq) value layer S8 count changed");
}
