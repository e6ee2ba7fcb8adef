#pragma once
// A pallet world for the Br search: one container 2400 high whose positions
// under the nose corner fittings take 1300 and in the door zone 2300 (cap
// heights {0, 1300, 2300, 2400}: default cap 3, nose 1, door 2), and pallets
// of 1200 x 1000 made on demand. Every Br a test makes is checked by the
// layout checker: each position's units placed on a floor spot of their own
// must lie inside the footprint and under the position's cap, never overlap,
// and count up to the Br's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br_search.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/stack_fixture.h"
#include "support/layout_checker.h"

// The units of every position of the search, each position on a floor spot of
// its own, checked against its cap, in a space `height` high; the count must
// be `units` (not counted when negative).
inline testing::AssertionResult brLayoutOk(const BrSearch& s, int64_t units, int height) {
    // A square cell that holds the widest footprint of the search
    // (composite footprints of seeded grids are wider than one pallet).
    int kCell = 1300;
    for (const BhSeq& g : s.groups)
        for (const Bh& bh : g.positions)
            if (bh.b.hasBase()) kCell = std::max({kCell, int(B::dBase(bh.b).fp[0].x), int(B::dBase(bh.b).fp[0].z)});
    const int kPerRow = 30000 / kCell;  // the spots stay within 16-bit coordinates
    std::vector<Cuboid> boxes;
    int spot = 0;
    for (const BhSeq& g : s.groups) {
        for (const Bh& bh : g.positions) {
            if (!bh.b.hasBase()) continue;
            const Xz d = B::dBase(bh.b).fp[0];  // the footprint's extent as it lies
            const int x0 = spot % kPerRow * kCell;
            const int z0 = spot / kPerRow * kCell;
            ++spot;
            for (const TBox& t : B::placeUnits(bh.b, RectTag(Rect4(x0, z0, x0 + d.x, z0 + d.z), 0), Corner{0, 2})) {
                const Cuboid& c = t.box;
                if (c.y1 > bh.capHeight()) return testing::AssertionFailure() << "a unit stands above its cap";
                if (c.x0 < x0 || c.z0 < z0 || c.x1 > x0 + kCell || c.z1 > z0 + kCell)
                    return testing::AssertionFailure() << "a unit left its floor spot";
                for (int32_t i = 0; i < t.unitCount(); ++i) boxes.push_back(TBox::boxAt(t, i));
            }
        }
    }
    layout::Expectation e;
    e.space = Cuboid(0, 0, 0, kPerRow * kCell, (spot / kPerRow + 1) * kCell, height);
    e.expectedTotal = units;
    return layout::check(e, boxes);
}

class BrWorld : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        savedSpecs_ = theCtrSpecMaster;
        setTestCtrSpec(2350, 12000, 2400, 1300, 2300);
    }
    void TearDown() override {
        theCtrSpecMaster = savedSpecs_;
        StackTest::TearDown();
    }

    // A pallet article: 1200 x 1000, height h, of `pieces` pieces split by
    // `rule`; its je.
    static uint32_t pallet(int16_t h, int32_t weight = 200000, int32_t capacity = 2000000, const WStr& rule = u"1",
                           int32_t pieces = 1, int16_t l = 1200, int16_t w = 1000) {
        const int32_t je =
            theEMaster.intern(pieces, h, weight, capacity, 0, 0, OrientedFootprint(l, w, OrientSet(3)), rule, {});
        theUeMaster.cook();
        return static_cast<uint32_t>(je);
    }
    static uint32_t jdOf(uint32_t je) { return static_cast<uint32_t>(theEMaster.at(static_cast<int32_t>(je)).jd); }
    static const JnList* request(const JnMap& m) { return JnList::fromMap(m); }
    static FloorRequest floor(uint32_t jd, int32_t n, uint8_t sideCode = 0) {
        return FloorRequest{0, JnList::one(jd, n), {sideCode}};
    }
    static CapRequest capsFor(uint32_t jd, std::vector<int16_t> caps) {
        return CapRequest{JnList::one(jd, static_cast<int32_t>(caps.size())), {std::move(caps)}};
    }
    static const Ed* edOf(const std::vector<uint32_t>& jes) { return &theEdMemo.getOrCook(gic(jes)); }

    // The units of every position of the search, each position on a floor
    // spot of its own, checked against its cap; the count must be `units`.
    static testing::AssertionResult layoutOk(const BrSearch& s, int64_t units) { return brLayoutOk(s, units, 2400); }

private:
    CtrSpecMaster savedSpecs_;
};
