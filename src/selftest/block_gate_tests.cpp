/*
 * Two block-model gate checks. One checks the forklift gate between a base grid footprint and
 * upper grid footprints. The other checks where placeGrid anchors a single unit inside a slot for
 * two different corners. Footprints come from interning a grid of a unit in the E8 memo and
 * reading the D of its jd from the D master.
 */
#include "selftest/floor_spec_tests.h"

#include "core/geometry.h"
#include "core/orientation.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/fill_records.h"
#include "solver/recipes/unit_placement.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"

namespace {

// The footprint of a grid of the unit lying only in orientation 0.
const D& gridFootprint(int32_t jue, Nlwh counts) {
    // The grid is interned first so the D returned comes from a memo entry that exists.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(jue), counts, 1);
    return theDMaster.get(static_cast<uint32_t>(theE8Memo.at(je8).u.jd));
}

}  // namespace

void testForkliftBaseThenUpperRequiresEqualNz() {
    const BTopologyFixture f = makeBModelTestWorld();
    const D& base = gridFootprint(f.jueBase, Nlwh(2, 3, 1));
    const D& covered = gridFootprint(f.jueTop, Nlwh(1, 3, 1));
    // The base is 2×3 and covered is 1×3, so their Z counts match while X differs. Narrow is 1×2,
    // so its Z count of 2 differs from the base's 3.
    const D& narrow = gridFootprint(f.jueTop, Nlwh(1, 2, 1));
    unitTestCheck(D::forkliftGate(base, 0, covered),
                  "forklift gate should allow covered upper with equal Z count even when X differs");
    unitTestCheck(!D::forkliftGate(base, 0, narrow), "forklift gate should reject upper over base when Z counts differ");
}

void testE8BlockAnchorsToLayTowardCorner() {
    // The T master is cleared before and after, so the interned T key starts from an empty master
    // and is not left behind for later tests.
    theTMaster.clear();
    const T& t = theTMaster.at(internTKey(tKeyOf(50, 30, 20, 0, false)));
    const RectTag slot(Rect4(0, 0, 150, 100), 0);
    const TBox a = placeGrid(Nlwh(1, 1, 1), slot, t, Corner{0, 2});
    // The same unit and slot are placed twice; only the corner differs, with {0, 2} against {1,
    // 3}.
    const TBox b = placeGrid(Nlwh(1, 1, 1), slot, t, Corner{1, 3});
    unitTestCheck(b.box.x1 == 150 && b.box.z1 == 100,
                  "M2: E8 block must anchor flush to the lay-toward X1/Z1 corner");
    unitTestCheck(a.box.x0 == 0 && a.box.z0 == 0, "M2: the X0/Z0 corner still anchors at the slot origin");
    // In the 150 by 100 slot, the far-corner block's extent 150 - x0 must equal the origin block's
    // x1, and likewise for Z, so both placements share one size and orientation.
    unitTestCheck(150 - b.box.x0 == a.box.x1 && 100 - b.box.z0 == a.box.z1 &&
                      a.placement.orientation == b.placement.orientation,
                  "M2: the corner must not change the block footprint or orientation");
    theTMaster.clear();
}
