#include "solver/blocks/side_avoid_produce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/console_log.h"
#include "produce_world.h"
#include "solver/blocks/ba_heads.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/side_avoid_fix.h"
#include "solver/rows/floor_geometry.h"
#include "support/layout_checker.h"

namespace {

class SideAvoidProduceTest : public ProduceWorld {
protected:
    void SetUp() override {
        ProduceWorld::SetUp();
        tall = carton(125);
        fixedTall = carton(125, 300, 100, OrientSet(1));
        low = carton(100, 1000, 200);
    }

    // The Br that places floor solution h as realised (the fix's DVs and
    // counts when a fix is stored for it).
    static std::optional<Br> brOf(const JnList* list, uint32_t h, const SideAvoidFix* fix) {
        QBrReq q = qBrReqOf(h);
        if (fix != nullptr && fix->br) return fix->br;
        if (fix != nullptr) q.sideCodes = sideCodesOf(fix->counts);
        return q.probe(list);
    }

    // Every unit of every block of slot i realised from dent side `flip`,
    // with the corner fittings, the door frame's lintel and its two recesses
    // as obstacles: inside the container, nothing overlapping, `units` units
    // in all.
    static testing::AssertionResult realisesSoundly(const EJK7& e, int32_t i, uint8_t flip, int64_t units) {
        const uint32_t h = e.solutions.handles.at(static_cast<size_t>(i));
        const SideAvoidFix* fix = e.storedFix(h, flip);
        uint8_t frame = flip;
        const Ske ske = e.gske(i, frame);
        const std::optional<Br> br = brOf(e.key.list, h, fix);
        if (!br) return testing::AssertionFailure() << "no Br places the floor of slot " << i;
        const std::optional<std::vector<BaHead>> heads = baHeadsFromDvs(0, ske.footprints, *br);
        if (!heads) return testing::AssertionFailure() << "the Br does not fit the floor of slot " << i;
        const CtrSpec& s = spec();
        std::vector<Cuboid> boxes = {s.topCornerBox(0), s.topCornerBox(1),
                                     Cuboid(0, s.zDoorZone, s.lyDoor, s.lx, s.lz, s.ly),
                                     Cuboid(0, s.zDoorZone, 0, s.dxDoor, s.lz, s.lyDoor),
                                     Cuboid(s.xDoorRight, s.zDoorZone, 0, s.lx, s.lz, s.lyDoor)};
        for (const BaHead& head : *heads) {
            const Rect4 r = head.footprint.rect();
            const Corner anchor{static_cast<uint8_t>(r.x1 == s.lx ? 1 : 0), 2};
            for (const TBox& g : B::placeUnits(theBMemo.at(head.jb), RectTag(r, head.footprint.pos.y), anchor))
                for (int32_t u = 0; u < g.unitCount(); ++u) boxes.push_back(TBox::boxAt(g, u));
        }
        return layout::check(layout::Expectation{s.innerBox, {}, units + 5}, boxes);
    }

    uint32_t tall = 0;       // 300 x 100 x 125, either way round: two stacked reach into a fitting
    uint32_t fixedTall = 0;  // the same, lengthwise only: one floor solution
    uint32_t low = 0;        // 1000 x 200 x 100
};

enum class Request { AboveVolume, TwoFixed, TwoFixedNarrow, TallsAndLow, ThreeTall, NoFloorRoom, Empty };

struct ProduceCase {
    std::string name;
    Request request;
    uint8_t mode = 2;
    bool sideAvoid = true;
    bool kept = false;     // the entry keeps solutions
    size_t fixes = 0;
    int32_t attempt = 0;
    int32_t pass = 0;
    int32_t plus1 = 0;
    bool qBrFailed = false;  // some placement check failed
    bool lookedUp = true;    // the E-to-BB entry was asked for
    bool tiedMinima = false;  // two kept profiles share the shortest floor
};

void PrintTo(const ProduceCase& c, std::ostream* os) { *os << c.name; }

class ProduceCases : public SideAvoidProduceTest, public testing::WithParamInterface<ProduceCase> {
protected:
    const JnList* requestOf(Request r) {
        switch (r) {
            case Request::AboveVolume: return JnList::one(tall, 1000);
            case Request::TwoFixed: return JnList::one(fixedTall, 2);
            case Request::TwoFixedNarrow:
                // 550 wide: a stack anywhere across the nose meets a fitting.
                install(3000, 550);
                return JnList::one(fixedTall, 2);
            case Request::TallsAndLow: return JnList::two(tall, 2, low, 1);
            case Request::ThreeTall: return JnList::one(tall, 3);
            case Request::NoFloorRoom:
                // 600 long: 40 cartons fit by volume, but their 20 stacks
                // need more floor than there is.
                install(600);
                return JnList::one(tall, 40);
            case Request::Empty: return JnList::empty();
        }
        return JnList::empty();
    }
};

TEST_P(ProduceCases, CountersFixesAndKeptSolutions) {
    const ProduceCase& c = GetParam();
    useMode(c.mode);
    theSettings.qSideAvoid = c.sideAvoid;
    const JnList* list = requestOf(c.request);
    const EJK7 e = produce(list);
    const SideAvoidStats& stats = theSideAvoidStats;

    EXPECT_EQ(e.key.list, list);
    EXPECT_EQ(!e.solutions.profiles.empty(), c.kept);
    EXPECT_EQ(e.storedFixes.size(), c.fixes);
    EXPECT_EQ(stats.attempt, c.attempt);
    EXPECT_EQ(stats.pass, c.pass);
    EXPECT_EQ(stats.plus1, c.plus1);
    EXPECT_EQ(stats.qBr(0) + stats.qBr(1) + stats.qBr(2) + stats.qBr(3) > 0, c.qBrFailed);
    EXPECT_EQ(theEtoBBMemo.size() > 0, c.lookedUp);

    // lzMin: the smallest deepest run of the kept profiles, the first of
    // equal ones; 30000 and 0 when nothing is kept.
    ASSERT_EQ(e.solutions.handles.size(), e.solutions.profiles.size());
    int16_t lz = kNoFloorLength;
    int32_t slot = 0;
    int ties = 0;
    for (size_t i = 0; i < e.solutions.profiles.size(); ++i) {
        const int16_t d = SideAvoid::deepestRun(e.solutions.profiles[i]);
        if (d < lz) {
            lz = d;
            slot = static_cast<int32_t>(i);
            ties = 0;
        } else if (d == lz) {
            ++ties;
        }
    }
    EXPECT_EQ(e.solutions.lzMin, lz);
    EXPECT_EQ(e.solutions.lzMinSlot, slot);
    EXPECT_EQ(ties > 0, c.tiedMinima);
    EXPECT_LE(e.solutions.profiles.size(), 10u);

    // Fixes come in pairs, one per dent side, for solutions the entry keeps.
    for (const auto& [key, fix] : e.storedFixes) {
        EXPECT_TRUE(fix.ok);
        ASSERT_TRUE(fix.end.has_value());
        EXPECT_NE(e.storedFix(key.first, static_cast<uint8_t>(1 - key.second)), nullptr);
        const auto& handles = e.solutions.handles;
        EXPECT_NE(std::find(handles.begin(), handles.end(), key.first), handles.end());
    }

    // In mode 3 the thread's counters take the kept profiles and the width.
    const GeometryTotals& totals = tlsSolverState.geometryTotals;
    EXPECT_EQ(totals.ejSlots, c.mode == 3 ? e.solutions.profiles.size() : 0u);
    EXPECT_EQ(totals.ejCapacity, c.mode == 3 && c.lookedUp ? 10u : 0u);

    // Every kept solution realises into a sound layout from both dent sides.
    int64_t units = 0;
    for (int32_t n : *JnList::counts(list)) units += n;
    for (size_t i = 0; i < e.solutions.profiles.size(); ++i)
        for (uint8_t flip = 0; flip < 2; ++flip) {
            SCOPED_TRACE("slot " + std::to_string(i) + " flip " + std::to_string(flip));
            EXPECT_TRUE(realisesSoundly(e, static_cast<int32_t>(i), flip, units));
        }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProduceCases,
    testing::Values(
        ProduceCase{"AboveTheVolumeNoLookup", Request::AboveVolume, 2, true, false, 0, 0, 0, 0, false, false},
        ProduceCase{"FlagOffFallsBackToPlus1", Request::TwoFixed, 2, false, true, 0, 0, 0, 1, true},
        ProduceCase{"FlagOnKeepsTheRepair", Request::TwoFixed, 2, true, true, 2, 1, 1, 0, true},
        ProduceCase{"FlagOnInModeThreeRepairsEachFailure", Request::TwoFixedNarrow, 3, true, true, 4, 2, 2, 0, true,
                    true, true},
        ProduceCase{"APassingSolutionLeavesTheFailuresUnrepaired", Request::TallsAndLow, 3, true, true, 0, 0, 0, 0,
                    true},
        ProduceCase{"EqualShortestFloorsGiveTheFirst", Request::ThreeTall, 3, true, true, 0, 0, 0, 0, true, true,
                    true},
        ProduceCase{"NoFloorRoomGivesNoPlus1", Request::NoFloorRoom, 2, true, false, 0, 0, 0, 0, false},
        ProduceCase{"AnEmptyRequestUsesItsEntry", Request::Empty, 2, true, false, 0, 0, 0, 0, false}),
    [](const testing::TestParamInfo<ProduceCase>& info) { return info.param.name; });

// The flatten table produces its new entries with the producer the test
// binary registered at start, once per key, and their solutions realise
// into sound layouts.
TEST_F(SideAvoidProduceTest, TheFlattenTableProducesEntriesWithTheStartedProducer) {
    theSettings.qSideAvoid = true;
    const JnList* list = JnList::one(fixedTall, 2);
    const Jjk7 h = ejk7Intern(FlattenKey(list, root()));
    const EJK7* e = ejk7Entry(h);
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->solutions.profiles.empty());
    EXPECT_EQ(theSideAvoidStats.pass, 1) << "the entry was made by the side-avoid producer";
    EXPECT_EQ(e->storedFixes.size(), 2u);

    const SideAvoidStats before = theSideAvoidStats;
    EXPECT_EQ(ejk7Intern(FlattenKey(list, root())), h);
    EXPECT_EQ(theSideAvoidStats.attempt, before.attempt) << "a held key is not produced again";

    const EJK7 direct = produce(list);
    EXPECT_EQ(direct.solutions.profiles, e->solutions.profiles);
    EXPECT_EQ(direct.solutions.handles, e->solutions.handles);

    for (size_t i = 0; i < e->solutions.profiles.size(); ++i)
        for (uint8_t flip = 0; flip < 2; ++flip) {
            uint8_t f = flip;
            const Ske viaHandle = gskeAt(h + static_cast<uint32_t>(i), f);
            EXPECT_EQ(viaHandle.frame.to, e->solutions.profiles[i]) << "the realised end is the kept one";
            EXPECT_TRUE(realisesSoundly(*e, static_cast<int32_t>(i), flip, 2));
        }
    const Ctr c = ctrOfSpec(0, 1000000);
    EXPECT_TRUE(qFitsList(c, list));
}

// A second section is produced on the first one's flatten handle: its
// floor starts where the first (repaired) section ends and the two lie side
// by side on one floor.
TEST_F(SideAvoidProduceTest, ASectionIsProducedOnTheSectionBeforeIt) {
    theSettings.qSideAvoid = true;
    const std::vector<const JnList*> lists = {JnList::one(fixedTall, 2), JnList::one(low, 2)};
    const Ctr c = ctrOfSpec(0, 1000000);
    ASSERT_TRUE(qFitsSections(c, lists));
    EXPECT_EQ(theSideAvoidStats.pass, 1) << "the first section's nose stack was repaired";
    const std::vector<Ske> skes = flattenSections(c, lists);
    ASSERT_EQ(skes.size(), 2u);
    EXPECT_EQ(skes[1].frame.from, skes[0].frame.to);
    ASSERT_EQ(skes[0].footprints.size(), 1u);
    EXPECT_FALSE(spec().overlapsAnyNose(skes[0].footprints[0].rect())) << "the repaired stack left the fittings";
    // One stack of two per section.
    std::vector<layout::Box> floor;
    for (const Ske& ske : skes)
        for (const DvFootprint& dv : ske.footprints) floor.push_back(layout::floorBox(dv.rect()));
    EXPECT_TRUE(layout::checkFloor(Xz(spec().lx, spec().lz), floor, 2));
}

// The E-to-BB memo belongs to the K7 family: the latch keeps it while the
// mode stays and empties it when the mode changes, so a producer back in two
// bands after a three-band run does the work of a cold one, not less because
// the memo still holds blocks that passed on the other mode's floors.
TEST_F(SideAvoidProduceTest, AModeChangeStartsTheEToBBMemoAfresh) {
    theSettings.qSideAvoid = true;
    const auto latch = [](uint8_t mode) {
        theSettings.dpp.kSteps.value = mode;
        theConsoleLog.flush();
        testing::internal::CaptureStdout();
        EXPECT_EQ(k7ModeLatch(), mode);
        theConsoleLog.flush();
        testing::internal::GetCapturedStdout();
    };
    const auto counters = [] {
        const SideAvoidStats& s = theSideAvoidStats;
        return std::vector<int32_t>{s.qBr(0), s.qBr(1), s.qBr(2), s.qBr(3), s.plus1, s.attempt, s.pass};
    };
    const JnList* list = JnList::one(fixedTall, 2);
    const EJK7 cold = produce(list);
    const std::vector<int32_t> coldCounters = counters();
    ASSERT_EQ(theSideAvoidStats.pass, 1) << "the nose stack is repaired";
    const size_t held = theEtoBBMemo.size();
    ASSERT_GT(held, 0u);

    latch(2);
    EXPECT_EQ(theEtoBBMemo.size(), held) << "an unchanged mode keeps the memo";
    latch(3);
    EXPECT_EQ(theEtoBBMemo.size(), 0u) << "a new mode empties the memo";
    produce(list);
    EXPECT_GT(theEtoBBMemo.size(), 0u);
    latch(2);
    EXPECT_EQ(theEtoBBMemo.size(), 0u) << "the way back empties it again";

    theSideAvoidStats.clear();
    const EJK7 warm = produce(list);
    EXPECT_EQ(counters(), coldCounters);
    EXPECT_EQ(warm.solutions.profiles, cold.solutions.profiles);
    EXPECT_EQ(warm.solutions.handles, cold.solutions.handles);
    EXPECT_EQ(warm.storedFixes.size(), cold.storedFixes.size());
}

}  // namespace
