/*
 * Checks how the three-band PieceSet beam admits profiles. checkArrival fills a four-slot beam
 * either with one insert per profile or with one assign. Beside each returned slot it keeps a path
 * and a word, as a cook would, then checks the area cap, duplicate rejection, F6's pin rescue and
 * the sorted read-out. testLkNBeamCheckin pins the fixture areas and runs both arrival modes. It
 * then uses small beams for the length cap, equal-rank eviction, pin ties, the cap value per
 * second member, read-out order against area order, and pointwise-ordered pairs. Every beam is
 * local to its check.
 */
#include "selftest/lkn_beam_tests.h"

#include <array>
#include <vector>

#include "selftest/unit_test_check.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/rows/profile.h"

namespace {

// Fixed six-field fixtures shared by the checks. The areas of F1 to F6 are pinned at the start of
// testLkNBeamCheckin. V1 and V2 are a pair that Profile::within orders but compareRuns tells
// apart.
const Profile F1{20, 150, 80, 0, 0, 0};
const Profile F2{20, 160, 20, 10, 60, 0};
const Profile F3{20, 140, 30, 30, 50, 0};
const Profile F4{20, 125, 40, 40, 40, 0};
const Profile F5{20, 150, 30, 30, 50, 0};
const Profile F6{25, 118, 50, 31, 25, 0};
const Profile E1{20, 140, 40, 30, 40, 0};
const Profile E2{20, 140, 50, 30, 30, 0};
const Profile K1{20, 125, 50, 40, 30, 0};
const Profile K2{20, 125, 40, 35, 40, 0};
const Profile C1{60, 40, 20, 30, 20, 0};
const Profile C3{100, 40, 0, 0, 0, 0};
const Profile H1{20, 180, 80, 0, 0, 0};
const Profile V1{1, 2, 1, 1, 2, 0};
const Profile V2{1, 3, 1, 2, 2, 0};
// Value-initialised profile, inserted first in the cap checks so that the second member alone sets
// the cap.
const Profile Z{};

// A three-band beam with the pin on, its length cap engaged and no area cap.
PieceSet beam(int capacity, int16_t lengthCap) {
    // Callers pass capacities from 1 to 10, all within int8_t.
    PieceSet b(static_cast<int8_t>(capacity));
    b.pinLzMin = true;
    b.mode = 3;
    // depthLimit takes the length cap. 200 admits every fixture, while 117 rejects F6, whose
    // message gives its length as 118.
    b.depthLimit = lengthCap;
    return b;
}

// False for an out-of-range slot (rather than indexing past the end) or a dead slot (negative
// slot). Otherwise true only when the profile equals p over three runs.
bool holds(const PieceSet& b, size_t slot, const Profile& p) {
    return slot < b.items().size() && b.items()[slot].slot >= 0 &&
           Profile::compareRuns(b.items()[slot].profile, p, 3);
}

// The two arrival modes of the first four figure profiles, each with what a
// cook keeps beside every slot.
void checkArrival(bool batch) {
    PieceSet b = beam(4, 200);
    // Side arrays indexed by slot. They are written only when insert returns a slot, so a
    // rejection leaves them untouched.
    std::array<int32_t, 4> path{};
    std::array<uint64_t, 4> word{};
    const Profile f[] = {F1, F2, F3, F4};
    if (batch) {
        // Batch arrival places the four in order, so slots 0..3 get paths 0..3 and words 1..4, the
        // same values the insert loop writes.
        b.assign({F1, F2, F3, F4});
        path = {0, 1, 2, 3};
        word = {1, 2, 3, 4};
    } else {
        for (int i = 0; i < 4; ++i) {
            const int s = b.insert(f[i]);
            if (s >= 0) {
                path[static_cast<size_t>(s)] = i;
                word[static_cast<size_t>(s)] = static_cast<uint64_t>(i + 1);
            }
            // In a beam that is not yet full, each insert lands in the next slot, so slot equals
            // arrival index.
            unitTestCheck(s == i, "Initial members should occupy their arrival slots");
        }
    }
    const char* capMessage = "Rank 5400 should lose to the ordinary cap 5200, excluding the rank-5700 pin";
    // Once four members are in, rejectAbove must hold exactly 5200 and F5 must come back as -1.
    unitTestCheck(b.rejectAbove.has_value() && *b.rejectAbove == 5200, capMessage);
    unitTestCheck(b.insert(F5) == -1, capMessage);

    const char* dupMessage = "Every duplicate should keep the first path and its nose/door word, including the pin";
    // Re-inserting each member must return -1. Writes happen only on a non-negative slot, so if a
    // duplicate got a slot, path and word would show i + 10 and i + 20.
    for (int i = 0; i < 4; ++i) {
        const int s = b.insert(f[i]);
        if (s >= 0) {
            path[static_cast<size_t>(s)] = i + 10;
            word[static_cast<size_t>(s)] = static_cast<uint64_t>(i + 20);
        }
        unitTestCheck(s == -1 && path[static_cast<size_t>(i)] == i && word[static_cast<size_t>(i)] == uint64_t(i + 1),
                      dupMessage);
    }

    // F6 must land in slot 3, replacing F4, with rescued set.
    const int s = b.insert(F6);
    if (s >= 0) {
        path[static_cast<size_t>(s)] = 5;
        word[static_cast<size_t>(s)] = 6;
    }
    unitTestCheck(s == 3 && b.rescued,
                  "Rank 5275 at length 118 should rescue the new pin and evict the displaced rank-5700 pin");

    std::vector<Profile> profiles;
    std::vector<int8_t> tags;
    // Each tag is the slot a profile came from, so its path and word are looked up through the
    // tag.
    b.extract(profiles, tags);
    unitTestCheck(profiles.size() == 4, "The pinned beam should retain four members");
    const Profile expected[] = {F1, F2, F3, F6};
    const int32_t paths[] = {0, 1, 2, 5};
    const uint64_t words[] = {1, 2, 3, 6};
    for (size_t j = 0; j < 4; ++j) {
        // Casting through uint8_t turns a negative int8_t tag into a large value, which fails tag
        // < 4 instead of indexing negatively.
        const size_t tag = static_cast<uint8_t>(tags[j]);
        unitTestCheck(Profile::compareRuns(profiles[j], expected[j], 3) && tag < 4 && path[tag] == paths[j] &&
                          word[tag] == words[j],
                      "Read-out should sort by hull rank and retain the selected paths and words");
    }
}

}  // namespace

void testLkNBeamCheckin() {
    unitTestCheck(Profile::area(F1) == 3000 && Profile::area(F2) == 3400 && Profile::area(F3) == 3700 &&
                      Profile::area(F4) == 4100 && Profile::area(F5) == 3900 && Profile::area(F6) == 4500,
                  "Figure 6(f) should retain its area ratios");
    checkArrival(false);
    checkArrival(true);

    {
        // A cap of 117 is one below F6's length in the message, so even an empty beam stays empty.
        PieceSet b = beam(4, 117);
        unitTestCheck(b.insert(F6) == -1 && b.live() == 0, "The length cap should reject even the first pin candidate");
    }
    {
        PieceSet b = beam(3, 200);
        // Three slots holding F4, F3 and E1. E2 must replace slot 1, while slots 0 and 2 keep F4
        // and E1.
        b.assign({F4, F3, E1});
        unitTestCheck(b.insert(E2) == 1 && holds(b, 0, F4) && holds(b, 2, E1),
                      "An equal rank should evict the first maximum ordinary slot");
    }
    {
        // With one slot the only member is the pin. K1 is rejected, while K2 replaces it in slot 0
        // and rescued stays false.
        PieceSet b = beam(1, 200);
        b.insert(F4);
        const char* message =
            "Pin ties should keep the earlier member unless the new rank is smaller; no rescue without an ordinary member";
        unitTestCheck(b.insert(K1) == -1 && holds(b, 0, F4), message);
        unitTestCheck(b.insert(K2) == 0 && !b.rescued && holds(b, 0, K2), message);
    }
    // Each pair is the member inserted after Z into a two-slot beam, and the rejectAbove value
    // expected afterwards.
    const std::pair<Profile, int32_t> caps[] = {{F2, 4000}, {C1, 3200}, {F1, 3000}, {C3, 4000}};
    for (const auto& [t, cap] : caps) {
        PieceSet b = beam(2, 200);
        b.insert(Z);
        b.insert(t);
        unitTestCheck(b.rejectAbove.has_value() && *b.rejectAbove == cap,
                      "The cap should use the minimal two-band hull, or the exact one/two-band area");
    }
    {
        PieceSet b = beam(2, 200);
        // Assigned as F2 then H1. After extract, items() itself is reordered to H1 then F2,
        // although F2 has the smaller area.
        b.assign({F2, H1});
        std::vector<Profile> profiles;
        std::vector<int8_t> tags;
        b.extract(profiles, tags);
        unitTestCheck(b.items().size() >= 2 && Profile::compareRuns(b.items()[0].profile, H1, 3) &&
                          Profile::compareRuns(b.items()[1].profile, F2, 3) &&
                          Profile::area(b.items()[1].profile) < Profile::area(b.items()[0].profile),
                      "Output should follow hull rank even when exact areas have the opposite order");
    }
    unitTestCheck(Profile::within(V1, V2, 3) && !Profile::compareRuns(V1, V2, 3),
                  "The unequal three-band pair should be pointwise ordered");
    // Ten slots and a length cap of 100. In both orders each profile keeps its arrival slot and
    // both stay live.
    for (const auto& [first, second] : {std::pair{V1, V2}, std::pair{V2, V1}}) {
        PieceSet b = beam(10, 100);
        const int s0 = b.insert(first);
        const int s1 = b.insert(second);
        unitTestCheck(s0 == 0 && s1 == 1 && b.live() == 2,
                      "Pointwise containment should neither reject nor replace in either arrival order");
    }
}
