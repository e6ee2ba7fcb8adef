/*
 * Tests the DPP floor-plan memo on the root floor of container spec 0: entries for id-count lists
 * with their L2k border solutions, packed step words, nose/door bytes and backtraced footprints,
 * plus the door-width and nose-height rejections and the BorderPieceSet beam with its
 * shortest-frontier pin. Entries come through theDppMemo.slotFor, which cooks each one on first
 * use, so every test first builds its world with makeDppTestWorld. The beam cases feed borders
 * into a two-slot set and check admissions, the members kept and the shortest frontier.
 */
#include "selftest/floor_spec_tests.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/dpp_trace.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/ldm.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/rows/count_words.h"
#include "solver/rows/floor_geometry.h"
#include "solver/rows/n0_extraction.h"
#include "solver/rows/profile.h"

namespace {

// The 100 x 100 floor without door recess or nose fitting, njdMax 4.
DppTestWorld defaultWorld() { return makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, 4); }

// The list's entry on the root floor of container type 0, cooked on demand.
DppRef refOf(const JnList* list) {
    return theDppMemo.slotFor(k7Root(0, false), list, theCtrSpecMaster.at(0).floorArea);
}
const DppEntry& entryOf(const JnList* list) { return theDppMemo.entry(refOf(list)); }

// The nose/door bytes of a solution.
const std::vector<uint8_t>& payloadOf(const DppEntry& e, int32_t i) { return *e.keyList(static_cast<size_t>(i)); }

const JnList* one(int32_t jd, int32_t n) { return JnList::one(static_cast<uint32_t>(jd), n); }

// The placed footprints of the entry's lzMin solution.
std::vector<DvFootprint> backtraceOf(const JnList* list, int32_t index) {
    // The solution at index is replayed through DppTrace into an Extraction, and its flip flag is
    // dropped.
    DppTrace trace(refOf(list), index);
    Extraction x;
    uint8_t flipped = 0;
    trace.extract(x, flipped);
    return x.footprints;
}

bool covers(const L2kBorder& a, const L2kBorder& b) {
    return Profile::contains(Profile::fromBorder(a), Profile::fromBorder(b), 2);
}

// Membership is checked by shape, not by order: the count, the shortest frontier from lzMinOf,
// then each expected border.
void expectBeamMembers(BorderPieceSet& beam, const std::vector<L2kBorder>& expected, int16_t least,
                       const std::string& label) {
    std::vector<L2kBorder> members;
    std::vector<int8_t> slots;
    beam.extract(members, slots);
    std::vector<Profile> profiles;
    for (const L2kBorder& m : members) profiles.push_back(Profile::fromBorder(m));
    if (members.size() != expected.size() || lzMinOf(profiles).first != least)
        throw std::runtime_error(label + " count and shortest frontier");
    for (const L2kBorder& e : expected)
        if (std::none_of(members.begin(), members.end(), [&](const L2kBorder& m) { return L2kBorder::sameShape(m, e); }))
            throw std::runtime_error(label + " retained member");
}

// Every candidate except the last must be admitted (insert returns 0 or more); only the last is
// checked against lastAdmitted.
void runBeamCase(bool pins, const std::vector<L2kBorder>& candidates, bool lastAdmitted,
                 const std::vector<L2kBorder>& expected, int16_t least, const std::string& label) {
    BorderPieceSet beam(2);
    unitTestCheck(!beam.pinLzMin(), "Shortest-frontier pin should default off");
    beam.pinLzMin() = pins;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const bool admitted = beam.insert(candidates[i]) >= 0;
        const bool want = i + 1 < candidates.size() || lastAdmitted;
        if (admitted != want) throw std::runtime_error(label + " admission");
    }
    expectBeamMembers(beam, expected, least, label);
}

}  // namespace

void testDppSingleRowExactPlacement() {
    const DppTestWorld w = defaultWorld();
    // Two 40 by 30 units share one 80 wide row 30 deep, leaving a 20 wide dent at z 0.
    const DppEntry& e = entryOf(one(w.jd40x30, 2));
    unitTestCheck(!e.solutions.empty(), "DPP single-row case should have a solution");
    unitTestCheck(e.lzMin == 30, "DPP single-row lzMin changed");
    unitTestCheck(e.lzMinIndex >= 0 && static_cast<size_t>(e.lzMinIndex) < e.solutions.size(),
                  "DPP single-row lzMin index invalid");
    const size_t i = static_cast<size_t>(e.lzMinIndex);
    const L2kBorder b = L2kBorder::copy(e.solutions[i]);
    unitTestCheck(b.protrudeW == 80 && b.protrudeZ == 30, "DPP single-row protruding segment changed");
    unitTestCheck(b.dentW == 20 && b.dentZ == 0, "DPP single-row dent segment changed");
    // The step word packs the last row's jd, orientation and unit count.
    const uint64_t row = e.steps[i];
    unitTestCheck(dvWordJd(row) == static_cast<uint32_t>(w.jd40x30), "DPP single-row d3 jd changed");
    unitTestCheck(dvWordOrient(row) == 0, "DPP single-row d3 orient changed");
    unitTestCheck(dvWordCount(row) == 2, "DPP single-row should place both pallets in one row");
    const std::vector<uint8_t>& payload = payloadOf(e, e.lzMinIndex);
    unitTestCheck(payload.size() == 1, "DPP single-row nose/door payload size changed");
    // Each payload byte holds the nose count in bits 6 and 7 and the door count in bits 0 to 5.
    unitTestCheck((payload[0] >> 6) == 1, "DPP single-row nose count changed");
    unitTestCheck((payload[0] & 63) == 0, "DPP single-row door count changed");
}

void testDppRejectsTightTwoRowCase() {
    const DppTestWorld w = defaultWorld();
    // Two 60 by 60 units need 120, side by side or one behind the other, more than the 100 square
    // floor gives either way.
    unitTestCheck(!runDpp(0, {one(w.jd60x60, 2)}), "DPP should reject two 60x60 pallets in a 100x100 container");
    unitTestCheck(entryOf(one(w.jd60x60, 2)).solutions.empty(),
                  "DPP tight two-row case should have no L2k solutions");
}

void testDppMultiTypeStableEquivalentLayout() {
    const DppTestWorld w = defaultWorld();
    const DppEntry& e =
        entryOf(JnList::two(static_cast<uint32_t>(w.jd40x30), 1, static_cast<uint32_t>(w.jd60x40), 1));
    // The 60 by 40 unit protrudes to z 40 over 60 of the width and the 40 by 30 unit fills the 40
    // wide dent to z 30; the last step is that smaller row.
    unitTestCheck(e.solutions.size() == 1, "DPP equivalent multi-type layout should keep one Pareto solution");
    const L2kBorder b = L2kBorder::copy(e.solutions[0]);
    unitTestCheck(b.protrudeW == 60 && b.protrudeZ == 40, "DPP equivalent multi-type protruding segment changed");
    unitTestCheck(b.dentW == 40 && b.dentZ == 30, "DPP equivalent multi-type dent segment changed");
    unitTestCheck(dvWordJd(e.steps[0]) == static_cast<uint32_t>(w.jd40x30),
                  "DPP equivalent multi-type should keep smaller-lx row as final D3");
    unitTestCheck(dvWordCount(e.steps[0]) == 1, "DPP equivalent multi-type final D3 count changed");
    const std::vector<uint8_t>& payload = payloadOf(e, 0);
    // One payload byte per id: the small row's byte carries no nose hit, the wide row's carries
    // one.
    unitTestCheck(payload.size() == 2, "DPP equivalent multi-type nose/door payload size changed");
    unitTestCheck(payload[0] < 64, "DPP equivalent multi-type small row nose count changed");
    unitTestCheck((payload[1] >> 6) == 1, "DPP equivalent multi-type wide row nose count changed");
}

void testDppPackedCountBacktrace() {
    const DppTestWorld w = defaultWorld();
    const uint32_t small = static_cast<uint32_t>(w.jd40x30);
    const uint32_t wide = static_cast<uint32_t>(w.jd60x40);
    const JnList* l3 = one(w.jd40x30, 3);
    // Three units of one id must come back as three footprints of that id.
    const int32_t i3 = entryOf(l3).lzMinIndex;
    unitTestCheck(i3 >= 0, "DPP repeated-count backtrace needs a solution");
    const std::vector<DvFootprint> repeated = backtraceOf(l3, i3);
    unitTestCheck(repeated.size() == 3, "DPP packed backtrace changed repeated count");
    for (const DvFootprint& f : repeated) unitTestCheck(f.jd == small, "DPP packed backtrace changed repeated D type");

    const JnList* l2 = JnList::two(small, 1, wide, 1);
    const int32_t i2 = entryOf(l2).lzMinIndex;
    unitTestCheck(i2 >= 0, "DPP mixed-count backtrace needs a solution");
    const std::vector<DvFootprint> mixed = backtraceOf(l2, i2);
    unitTestCheck(mixed.size() == 2, "DPP packed backtrace changed mixed count");
    // Counts per id, so the check does not depend on the order of the footprints.
    const auto count = [&](uint32_t jd) {
        return std::count_if(mixed.begin(), mixed.end(), [&](const DvFootprint& f) { return f.jd == jd; });
    };
    unitTestCheck(count(wide) == 1 && count(small) == 1, "DPP packed backtrace changed mixed D types");
}

void testDppRejectsDoorWidthConstraint() {
    DppTestWorld w = defaultWorld();
    // Without a door recess three 80 wide rows fit 90 deep. With a 70 wide door behind a 20 deep
    // frame, the third row (z 60 to 90) would pass z 80 at 80 wide, so no solution remains.
    unitTestCheck(runDpp(0, {one(w.jd80x30, 3)}), "DPP door-width control case should fit without a narrow door");
    w = makeDppTestWorld(100, 100, 70, 20, 0, 0, 0, 4);
    const JnList* l80 = one(w.jd80x30, 3);
    unitTestCheck(!runDpp(0, {l80}), "DPP should reject rows that enter a too-narrow door zone");
    unitTestCheck(entryOf(l80).solutions.empty(), "DPP door-width reject should have no L2k solutions");
}

void testDppNoseHeightCapacityRejectsTallPayload() {
    // Usable height 100; beside the 30 mm corner fitting 70 remain.
    const DppTestWorld w = makeDppTestWorld(100, 100, 100, 0, 20, 30, 10, 4);
    const uint32_t jd = static_cast<uint32_t>(w.jd40x30);
    const DppEntry& e = entryOf(one(w.jd40x30, 2));
    unitTestCheck(!e.solutions.empty(), "DPP nose control case should have a horizontal solution");
    unitTestCheck(e.lzMinIndex >= 0 && static_cast<size_t>(e.lzMinIndex) < e.solutions.size(),
                  "DPP nose control lzMin index invalid");
    // The solution as the floor planner hands it on: container type, the
    // unpacked counts of its ids and one nose/door byte per id.
    const DppEntry::Decoded x = e.decode(static_cast<size_t>(e.lzMinIndex));
    unitTestCheck(*JnList::counts(x.list) == std::vector<int32_t>{2},
                  "DPP nose output changed packed count reconstruction");
    const std::vector<uint8_t>& payload = *x.key;
    unitTestCheck(payload.size() == 1, "DPP nose control payload size changed");
    unitTestCheck((payload[0] >> 6) == 1, "DPP nose control should reserve one low nose slot");
    unitTestCheck((payload[0] & 63) == 0, "DPP nose control should not reserve a door slot");
    // One list of slot heights per id, one height per unit: 100 in the middle, 70 beside the
    // fitting.
    const NoseHeightSlots c = theCtrSpecMaster.at(0).noseHeightSlots(x.list, payload);
    unitTestCheck(c.heights.size() == 1, "DPP nose height capacity jd count changed");
    unitTestCheck(c.heights[0].size() == 2, "DPP nose height capacity slot count changed");
    unitTestCheck(c.heights[0][0] == 100, "DPP nose height capacity middle height changed");
    unitTestCheck(c.heights[0][1] == 70, "DPP nose height capacity low nose height changed");
    const std::map<uint32_t, std::vector<int16_t>> twoTall = {{jd, {100, 100}}};
    // Only one slot holds 100, so two units of height 100 fail (status 0) while one fits (status
    // 1).
    unitTestCheck(NoseHeightSlots::take(c, twoTall).status == 0,
                  "DPP nose height capacity should reject two tall payload slots");
    const std::map<uint32_t, std::vector<int16_t>> oneTall = {{jd, {100}}};
    unitTestCheck(NoseHeightSlots::take(c, oneTall).status == 1,
                  "DPP nose height capacity should accept one tall payload slot");
}

void testBeamLzMinPinKeepsShortestFrontier() {
    const L2kBorder a{600, 1400, 600, 600};
    const L2kBorder b2{600, 1300, 600, 700};
    const L2kBorder c{600, 1200, 600, 800};
    const L2kBorder d{1000, 1100, 200, 700};
    const L2kBorder e = L2kBorder::flat(1200, 1000);
    const L2kBorder x{1200, 1000, 0, 500};
    const L2kBorder y{1200, 1100, 0, 600};
    const L2kBorder n1{2370, 4169, -20, 3219};
    const L2kBorder n2{2370, 4169, -20, 3254};
    const L2kBorder n3{1200, 6000, 1150, 1000};
    const L2kBorder n4{1300, 5000, 1050, 2000};

    // No fixture border contains another, so any eviction comes from the beam's capacity rules
    // rather than from dominance.
    const std::vector<L2kBorder> fixture = {a, b2, c, d, e};
    for (size_t i = 0; i < fixture.size(); ++i)
        for (size_t j = i + 1; j < fixture.size(); ++j)
            unitTestCheck(!covers(fixture[i], fixture[j]) && !covers(fixture[j], fixture[i]),
                          "Pin fixture pairs must be incomparable");

    // With the pin off, d (the shortest frontier, 1100) is refused and a and b2 stay. With the pin
    // on, d is admitted and a is evicted; later arrivals shift the kept pair, and e (flat at 1000)
    // takes over the pin.
    runBeamCase(false, {a, b2, d}, false, {a, b2}, 1300, "Pin off");
    runBeamCase(true, {a, b2, d}, true, {b2, d}, 1100, "Pin takes larger area");
    runBeamCase(true, {a, b2, d, c}, true, {c, d}, 1100, "Ordinary eviction");
    runBeamCase(true, {a, b2, d, c, e}, true, {e, c}, 1000, "Displaced pin eviction");
    runBeamCase(true, {d, a, b2}, true, {d, b2}, 1100, "Lone pin bounds");
    runBeamCase(true, {y, e, x, b2, a}, true, {x, a}, 1000, "Swept pin transfer");

    BorderPieceSet dominated(2);
    dominated.pinLzMin() = true;
    // n2 differs from n1 only by a dent 35 deeper, so it is refused with -1; n1 stays as the pin
    // at 4169 through n3 and n4.
    dominated.insert(n1);
    unitTestCheck(dominated.insert(n2) == -1, "Dominated pin-taker should be rejected");
    dominated.insert(n3);
    dominated.insert(n4);
    expectBeamMembers(dominated, {n1, n3}, 4169, "Rejected pin-taker restores pin");

    BorderPieceSet preloaded(2);
    preloaded.pinLzMin() = true;
    // Borders loaded with assign still pin: d survives both insertions and ends beside c.
    preloaded.assign({a, d});
    unitTestCheck(preloaded.insert(b2) >= 0, "Preloaded beam should admit B2");
    unitTestCheck(preloaded.insert(c) >= 0, "Preloaded beam should admit C");
    expectBeamMembers(preloaded, {d, c}, 1100, "Preloaded pin survives eviction");
}
