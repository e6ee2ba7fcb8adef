/*
 * Runs the gap-fill self-test on a load holding two copies of the fixture's base unit block, with
 * one row block ending 100 before the door. Honeycomb fills are trimmed at the door end, and the
 * test checks that only the fill lying beyond the row's door-side end is dropped. A fresh copy of
 * the same load then has its door-end blocks pushed, and the row must end exactly at the container
 * length. A guard copies the account profile and settings on entry and writes them back on exit.
 */
#include "selftest/gap_fill_tests.h"

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/space_loss.h"
#include "masters/ctr_spec.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// Puts the account profile and the settings back when the test ends, also
// when a check throws.
class ProfileAndSettingsGuard {
public:
    // Both globals are copied when the guard is built. The destructor writes them back, and it
    // also runs during unwinding when unitTestCheck throws.
    ProfileAndSettingsGuard() : profile_(theAccountProfile), settings_(theSettings) {}
    ~ProfileAndSettingsGuard() {
        theAccountProfile = profile_;
        theSettings = settings_;
    }
    // Copying is disabled, so only this one object writes the saved state back.
    ProfileAndSettingsGuard(const ProfileAndSettingsGuard&) = delete;
    ProfileAndSettingsGuard& operator=(const ProfileAndSettingsGuard&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};

// Each call interns a makeJje(kJjeUe, jueBase) entry in theEpMemo and builds a block from it at
// its default position, before any move.
Ba baseUnitBlock(const BTopologyFixture& f) {
    return makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
}

// A fill record whose box spans z0..z1, every other coordinate 0.
HoneycombPlacement fillAt(int16_t z0, int16_t z1) {
    HoneycombPlacement h;
    h.panel = 0;
    h.count = 0;
    h.box = Cuboid(0, z0, 0, 0, z1, 0);
    return h;
}

}  // namespace

std::pair<CtrLoad, uint32_t> makeBackdoorRowLoad(const BTopologyFixture& f) {
    CtrLoad load;
    // The container length along z: the row is placed against it, and pushDoorEndBlocks is
    // expected to reach it.
    const int32_t length = load.ctrSpec().lz;
    Ba r = baseUnitBlock(f);
    // Shifts r so its z1 ends 100 short of the length. For example, with length 12000 and r.z1
    // 500, the shift is 11400 and z1 becomes 11900.
    r.moveBy(Xz(0, length - r.cPos().z1 - 100));
    Ba q = baseUnitBlock(f);
    // Shifts q so its z1 equals r's z0, so q touches r on the side away from the door.
    q.moveBy(Xz(0, r.cPos().z0 - q.cPos().z1));
    const uint32_t id = r.iib;
    load.baMap.emplace(q.iib, q);
    load.baMap.emplace(r.iib, r);
    // Looks the block up by id in the map, so the check runs on the stored block and not on the
    // local r.
    unitTestCheck(load.qDoorEndBlock(load.baMap.at(id)), "test Ba should be detected as a backdoor row");
    return {load, id};
}

void testGapFillBackdoorRowSettingControlsMoveAndDoorFill() {
    ProfileAndSettingsGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();

    auto [load1, a] = makeBackdoorRowLoad(f);
    // d is the row's door-side end. Fills are classed by whether they start before it.
    const int16_t d = load1.baMap.at(a).cPos().z1;
    // One fill list for a: the first fill spans d-100..d, before the row's end; the second spans
    // d..d+100, between the row and the door.
    HoneycombMap fills{{a, {{fillAt(static_cast<int16_t>(d - 100), d), fillAt(d, static_cast<int16_t>(d + 100))}}}};
    load1.trimDoorEndFills(fills);
    // Every fill that is left must start before d, so the d..d+100 fill must be gone.
    for (const auto& list : fills.at(a))
        for (const HoneycombPlacement& h : list)
            unitTestCheck(h.box.z0 < d, "default gap fill should suppress honeycomb between the row and backdoor");
    // Exactly one fill must remain in list 0: the one ending at d.
    unitTestCheck(fills.at(a).at(0).size() == 1, "default gap fill should keep non-door-side honeycomb fills");

    // A fresh load, so the push is not affected by the trim above.
    auto [load2, b] = makeBackdoorRowLoad(f);
    load2.pushDoorEndBlocks();
    // r started 100 short of the door, so it must have moved by 100 along z.
    unitTestCheck(load2.baMap.at(b).cPos().z1 == load2.ctrSpec().lz,
                  "backdoor row setting on should restore legacy move-to-door behavior");
}
