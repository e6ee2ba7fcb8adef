/*
 * Runs the DPP and Djk7 floor-planner self-tests against small test worlds, plus checks of the
 * jjk7 bit layout, IsPermutator sampling, u64 field packing and the 2-D occupancy field. The floor
 * tests share one path. smallWorld resets every global table and fixes njdMax. Then
 * theDppMemo.slotFor or djk7 cooks a footprint count list for spec 0 under an area cap. The result
 * is read back through the memo, theK7DTable or the returned jjk7 handle. With njdMax 1, djk7
 * builds a two-type list through the segmented DJ path rather than a DPP-backed frontier. Settings
 * and fault switches changed mid-test are restored before the checks that follow them.
 */
#include "selftest/dpp_tests.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/clock.h"
#include "core/jn_list.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/cache_telemetry.h"
#include "solver/k7dpp/cook_pool.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/is_permutator.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/k7dpp/spc2d_occ.h"
#include "solver/k7dpp/u64_fields.h"
#include "solver/stacks/d_master.h"

namespace {

// The 100 x 100 floor without door recess or nose fitting.
DppTestWorld smallWorld(int32_t njdMax) { return makeDppTestWorld(100, 100, 100, 0, 0, 0, 0, njdMax); }

// The floor area of spec 0, used as the area cap that leaves the whole floor available.
int32_t floorAreaA() { return theCtrSpecMaster.at(0).floorArea; }

// listL1 holds two 40x30 footprints, and listL2 holds one 40x30 and one 60x40; the counts follow
// each id.
const JnList* listL1(const DppTestWorld& w) { return JnList::one(static_cast<uint32_t>(w.jd40x30), 2); }
const JnList* listL2(const DppTestWorld& w) {
    return JnList::two(static_cast<uint32_t>(w.jd40x30), 1, static_cast<uint32_t>(w.jd60x40), 1);
}

// Fails on a size mismatch first, then compares the profiles pairwise with compareRuns.
void expectSameProfiles(const std::vector<Profile>& a, const std::vector<Profile>& b, const char* message) {
    unitTestCheck(a.size() == b.size(), message);
    for (size_t i = 0; i < a.size(); ++i) unitTestCheck(Profile::compareRuns(a[i], b[i], 3), message);
}

// Every field is compared, so a subset entry filled while cooking a larger list must equal a fresh
// cook in counts, shortest length and its index, solutions, keys, steps and predecessors.
void expectSameDppEntry(const DppEntry& s, const DppEntry& e, const char* message) {
    unitTestCheck(s.itemCount == e.itemCount && s.packedCounts == e.packedCounts && s.lzMin == e.lzMin &&
                      s.lzMinIndex == e.lzMinIndex,
                  message);
    expectSameProfiles(s.solutions, e.solutions, message);
    unitTestCheck(s.keys == e.keys, message);
    unitTestCheck(s.steps == e.steps, message);
    unitTestCheck(s.preds == e.preds, message);
}

// Valid means parts are non-empty, at most k long, all but the last exactly k, and positions below
// n, each covered once. For example, n 5 and k 4 allows {4 positions}{1 position}.
void checkOrderedPartition(const Partition& p, uint32_t n, uint32_t k, const std::string& label) {
    std::vector<int> seen(n, 0);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].empty() || p[i].size() > k) throw std::runtime_error(label + " part size invalid");
        if (i + 1 < p.size() && p[i].size() != k) throw std::runtime_error(label + " non-final part should be full");
        for (uint32_t pos : p[i]) {
            if (pos >= n) throw std::runtime_error(label + " position out of range");
            ++seen[pos];
        }
    }
    for (int c : seen)
        if (c != 1) throw std::runtime_error(label + " should cover every position once");
}

}  // namespace

void testJjk7UpdatedBitAllocation() {
    // The context has all bits set except the low four. The checks expect bits 26 to 31 from the
    // context, 2 in bits 24 to 25, 123 shifted left by 4 (0x7B0) in bits 4 to 23, and zero in the
    // low four bits.
    const Jjk7 context = ~0xFu;
    const Jjk7 h = makeJjk7(context, 2, 123);
    unitTestCheck((h >> 27) == 31 && ((h >> 26) & 1) == 1 && ((h >> 24) & 3) == 2 && (h & 0xFFFFF0) == 0x7B0 &&
                      (h & 0xF) == 0,
                  "derived jjk7 should preserve container context and replace provenance");
    // Clearing the direction must clear bit 26, which the context had set.
    unitTestCheck(((jjk7WithDoorFirst(h, false) >> 26) & 1) == 0,
                  "jjk7 direction replacement should use the updated direction bit");
}

void testDppFloorPlanClock() {
    // njdMax 1 sends this two-type list through the segmented path, and sequential mode keeps
    // every segment on this thread.
    const DppTestWorld w = smallWorld(1);
    theSettings.dpp.qDjk7TailParallel.value = false;
    const Jjk7 root = k7Root(0, false);
    // The readings before the cook are the thread-local floor-plan time, the tail-worker busy time
    // and the wall clock.
    const uint64_t k0 = tlsSolverState.floorPlanNs;
    const int64_t w0 = cookBusyNs();
    const uint64_t c0 = steadyNowNs();
    djk7(listL2(w), root, floorAreaA());
    const uint64_t c1 = steadyNowNs();
    // The default is restored before the checks, because a failing check throws.
    theSettings.dpp.qDjk7TailParallel.value = true;
    const uint64_t k1 = tlsSolverState.floorPlanNs;
    // A gain no larger than the wall time around djk7 shows nested work is not counted twice, and
    // depth 0 shows every entry was matched by an exit.
    unitTestCheck(k1 > k0 && k1 - k0 <= c1 - c0 && tlsSolverState.floorPlanDepth == 0,
                  "Floor-plan clock should count positive wall time once and balance its depth");
    unitTestCheck(cookBusyNs() == w0, "Sequential floor-plan cooking should add no tail-worker time");
}

void testDppMemoReusesCookedResult() {
    const DppTestWorld w = smallWorld(4);
    // The same root, list and area are used both times; the second call reads the floor area
    // directly instead of through floorAreaA.
    const DppRef s1 = theDppMemo.slotFor(k7Root(0, false), listL1(w), floorAreaA());
    const size_t n1 = theDppMemo.solutionCount(s1);
    const DppRef s2 = theDppMemo.slotFor(k7Root(0, false), listL1(w), theCtrSpecMaster.at(0).floorArea);
    unitTestCheck(s1.base == s2.base, "DPP memo changed DPPRR index on repeated lookup");
    unitTestCheck(s1.list == s2.list, "DPP memo changed DPPR index on repeated lookup");
    unitTestCheck(s1.entry == s2.entry, "DPP memo changed DPP index on repeated lookup");
    unitTestCheck(theDppMemo.solutionCount(s2) == n1, "DPP memo repeated lookup changed solution count");
}

void testDppMemoPeakAcrossReset() {
    const DppTestWorld w = smallWorld(4);
    const Jjk7 root = k7Root(0, false);
    // Statistics and peak are restarted before the cook, so n0 and p1 reflect only this memo fill.
    K7ResetStats();
    restartCachePeak();
    theDppMemo.slotFor(root, listL2(w), floorAreaA());
    const int32_t n0 = k7ResetCount();
    K7ResetStats();
    // CacheSnap samples occupancy while the memo is full, so p1 holds that sample before
    // restartCachePeak runs.
    CacheSnap();
    const int64_t p1 = cachePeakBytes();
    restartCachePeak();
    // Between reading n0 and this check, K7ResetStats, CacheSnap and restartCachePeak run, and the
    // count must rise by exactly one.
    unitTestCheck(k7ResetCount() == n0 + 1, "Only the memo reset should increment the reset count");
    const int64_t p2 = cachePeakBytes();
    unitTestCheck(p1 > p2, "Memo peak should retain the occupancy sampled before a reset");
}

void testDjk7TailFailurePropagatesAndPoolRecovers() {
    const DppTestWorld w = smallWorld(1);
    // The fault switch is set to 1 for this cook and back to -1 before the check, so a failing
    // check cannot leave later cooks faulting.
    theDjk7FaultTask.store(1);
    bool thrown = false;
    try {
        djk7(listL2(w), k7Root(0, false), floorAreaA());
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    theDjk7FaultTask.store(-1);
    unitTestCheck(thrown, "A failing tail segment must surface as an exception from the floor-plan cook");
    // The memo reset also drops dependent K7D entries, so the next djk7 cooks again instead of
    // returning a cached frontier.
    theDppMemo.reset();
    const Jjk7 h = djk7(listL2(w), k7Root(0, false), floorAreaA());
    unitTestCheck(h != kNoJjk7 && !theK7DTable.find(h)->solutions().empty(),
                  "The pool must serve the next cook after a failure");
}

void testDjk7AreaCapRejectsCookedFrontier() {
    const DppTestWorld w = smallWorld(4);
    const Jjk7 root = k7Root(0, false);
    const Jjk7 h = djk7(listL1(w), root, floorAreaA());
    unitTestCheck(h != kNoJjk7, "DJK7 full-area query should return a cache entry");
    unitTestCheck(!qK7Empty(h), "DJK7 full-area query should have a floor-plan front");
    // A cap one below the list's total area cannot hold both footprints, so the already cooked
    // full-area entry must not be returned.
    unitTestCheck(djk7(listL1(w), root, theDMaster.totalArea(listL1(w)) - 1) == kNoJjk7,
                  "DJK7 tight-area query should reject a previously cooked full-area front");
}

void testDjk7RecooksAfterDppReset() {
    const DppTestWorld w = smallWorld(4);
    const Jjk7 root = k7Root(0, false);
    const Jjk7 h = djk7(listL1(w), root, floorAreaA());
    unitTestCheck(h != kNoJjk7 && !qK7Empty(h), "DJK7 query should cook a floor-plan front before DPP reset");
    unitTestCheck(theK7DTable.contains(Djk7Key(listL1(w), root)), "DJK7 cache should contain the cooked entry");
    theDppMemo.reset();
    // The reset must reach theK7DTable as well, which is why the key is missing afterwards.
    unitTestCheck(!theK7DTable.contains(Djk7Key(listL1(w), root)), "DPP reset should invalidate dependent DJK7 entries");
    const Jjk7 h2 = djk7(listL1(w), root, floorAreaA());
    unitTestCheck(h2 != kNoJjk7 && !qK7Empty(h2), "DJK7 query should recook its floor-plan front after DPP reset");
}

void testDppSubsetCacheMatchesDirectCook() {
    const DppTestWorld w = smallWorld(4);
    // Cooking L2 also fills the entry of its subset (one 40x30), which find reads without cooking.
    // It is copied because the reset below discards it.
    theDppMemo.slotFor(k7Root(0, false), listL2(w), floorAreaA());
    const JnList* ls = JnList::one(static_cast<uint32_t>(w.jd40x30), 1);
    const DppEntry snapshot = theDppMemo.entry(theDppMemo.find(k7Root(0, false), ls));
    theDppMemo.reset();
    const DppEntry& direct = theDppMemo.entry(theDppMemo.slotFor(k7Root(0, false), ls, floorAreaA()));
    expectSameDppEntry(snapshot, direct, "DPP subset cache should match direct subset cook");
}

void testDppEnumeratesSevenTypeSubsetMasks() {
    smallWorld(7);
    std::vector<uint32_t> jds;
    // Seven one-off footprints 10 to 16 wide and 10 deep; their widths total 91, under the 100
    // floor, so one row can hold them all.
    for (int16_t width = 10; width <= 16; ++width)
        jds.push_back(theDMaster.findOrAdd(OrientedFootprint(width, 10, OrientSet(1))));
    const JnList* l7 = JnList::fromVectors(jds, std::vector<int32_t>(7, 1));
    const DppRef s = theDppMemo.slotFor(k7Root(0, false), l7, floorAreaA());
    // Seven types give 2^7 - 1 = 127 non-empty subsets, each with its own list in the base slot.
    unitTestCheck(s.base >= 0 && theDppMemo.baseSlot(static_cast<uint32_t>(s.base)).listCount() == 127,
                  "seven D types should create every nonempty subset mask");
    unitTestCheck(theDppMemo.entry(s).itemCount == 7, "seven-type DPP should retain all D types");
    unitTestCheck(!theDppMemo.entry(s).solutions.empty(), "seven-type DPP should find the single-row layout");
}

void testDppSegmentedFrontierMatchesDirectGeometry() {
    DppTestWorld w = smallWorld(4);
    // The direct DPP entry is copied because the world rebuild below empties the memo.
    const DppEntry direct = theDppMemo.entry(theDppMemo.slotFor(k7Root(0, false), listL2(w), floorAreaA()));
    // Rebuilding with njdMax 1 forces the DJ path for the same list, which the dppBacked check
    // confirms.
    w = smallWorld(1);
    const Jjk7 h = djk7(listL2(w), k7Root(0, false), floorAreaA());
    unitTestCheck(h != kNoJjk7, "DPP segmented frontier should have solutions");
    const Frontier& f = *theK7DTable.find(h);
    unitTestCheck(!f.dppBacked, "DPP segmented frontier test should use the DJ path");
    unitTestCheck(!f.solutions().empty(), "DPP segmented frontier should have solutions");
    unitTestCheck(f.lzMin() == direct.lzMin, "DPP segmented frontier lzMin should match direct DPP");
    expectSameProfiles(f.solutions(), direct.solutions, "DPP segmented frontier should match direct DPP L2ks");
}

void testIsPermutatorStatelessPicks() {
    // Bit masks over 4 positions with two bits set, taken in increasing mask order: 0011, 0101,
    // 0110, 1001, 1010, 1100.
    const std::vector<Positions> picks = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
    unitTestCheck(IsPermutator::combinations(2, 4) == picks,
                  "combination picks should use deterministic increasing-mask order");
    // Each remainder is the complement of the pick at the same index.
    unitTestCheck(IsPermutator::combinationRemainders(2, 4) ==
                      std::vector<Positions>{{2, 3}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {0, 1}},
                  "combination remainders should align with their picks");
    // The same call is repeated to show the result does not depend on earlier calls.
    unitTestCheck(IsPermutator::combinations(2, 4) == picks,
                  "repeated combination generation should not depend on prior calls");
}

void testIsPermutatorJumpSamples() {
    const std::vector<Partition> expected = {
        {{0, 1, 2, 3}, {4, 5, 6, 7}}, {{0, 2, 3, 5}, {1, 4, 6, 7}}, {{2, 3, 4, 5}, {0, 1, 6, 7}},
        {{1, 2, 4, 6}, {0, 3, 5, 7}}, {{0, 3, 5, 6}, {1, 2, 4, 7}}, {{0, 1, 2, 7}, {3, 4, 5, 6}},
        {{0, 3, 4, 7}, {1, 2, 5, 6}}, {{1, 3, 5, 7}, {0, 2, 4, 6}}, {{0, 2, 6, 7}, {1, 3, 4, 5}},
        {{2, 4, 6, 7}, {0, 1, 3, 5}},
    };
    // Splitting 8 positions into two ordered parts of 4 gives 70 partitions; the cap of 10 keeps
    // the fixed samples listed above.
    const std::vector<Partition> a = IsPermutator::samplePartitions(4, 8, 10);
    unitTestCheck(a == expected, "capped ordered partitions should use the documented jump samples");
    // Cap 20 must hold each cap-10 sample at even index 2i.
    const std::vector<Partition> b = IsPermutator::samplePartitions(4, 8, 20);
    for (size_t i = 0; i < a.size(); ++i)
        unitTestCheck(b.size() > 2 * i && b[2 * i] == a[i], "cap 20 should retain every cap-10 partition sample");
    // Nine positions split into parts of 4, 4 and 1, so the nesting is checked with more than two
    // parts.
    const std::vector<Partition> a9 = IsPermutator::samplePartitions(4, 9, 10);
    const std::vector<Partition> b9 = IsPermutator::samplePartitions(4, 9, 20);
    for (size_t i = 0; i < a9.size(); ++i)
        unitTestCheck(b9.size() > 2 * i && b9[2 * i] == a9[i],
                      "nested sampling should hold across multiple partition groups");
    // C(5,4) = 5 ordered partitions, fewer than the cap, so all of them come back.
    const std::vector<Partition> s = IsPermutator::samplePartitions(4, 5, 10);
    unitTestCheck(s.size() == 5, "small ordered-partition spaces should still enumerate every result");
    for (const Partition& p : s) checkOrderedPartition(p, 5, 4, "small ordered partition");
    // Parts 4, 4, 4, 4 and 2 of 18 positions give 18!/(4!^4 * 2!), about 9.6 billion, more than 32
    // bits can count.
    const std::vector<Partition> wide = IsPermutator::samplePartitions(4, 18, 10);
    unitTestCheck(wide.size() == 10, "18-position sampling should not overflow the old 32-bit total count");
    unitTestCheck(std::set<Partition>(wide.begin(), wide.end()).size() == 10,
                  "jump-sampled ordered partitions should be unique");
    for (const Partition& p : wide) checkOrderedPartition(p, 18, 4, "wide ordered partition");
}

void testU64PacksEightBitVectorValues() {
    // Field i takes bits 8i to 8i+7, so {1, 2, 3, 255} packs as 0xFF030201.
    const std::vector<int32_t> v4 = {1, 2, 3, 255};
    const std::vector<int32_t> all255(8, 255);
    const uint64_t p = gU64(v4);
    unitTestCheck(qFitsU64(v4), "four u8-sized vector values should fit u64");
    unitTestCheck(p == 0xFF030201u, "gU64 changed fixed 8-bit vector packing");
    unitTestCheck(qFitsU64(all255), "eight u8-sized vector values should fit u64");
    unitTestCheck(gU64(all255) == ~uint64_t{0}, "gU64 should use the highest 8-bit slot");
    unitTestCheck(!qFitsU64(std::vector<int32_t>{-1}), "negative vector value should not fit an unsigned slot");
    unitTestCheck(!qFitsU64(std::vector<int32_t>{256}), "vector value above u8 should not fit an 8-bit slot");
    unitTestCheck(qU64FitsFields(p, 4), "packed u64 should fit its structural size");
    // Field 3 holds 255, so a size of 3 would drop a nonzero field.
    unitTestCheck(!qU64FitsFields(p, 3), "packed u64 should reject a size that drops a nonzero field");
    unitTestCheck(gU64I(p, 2) == 3, "gU64I should extract the selected field");
    // The sum is 1 + 2 + 3 + 255 = 261.
    unitTestCheck(gU64Sum(p, 4) == 261, "gU64Sum should sum the structural fields");
    unitTestCheck(gU64Nums(p, 4) == v4, "gU64Nums should restore the structural vector");
    // Removing field 1 moves 3 and 255 down one slot each.
    unitTestCheck(gU64IExcept(p, 1) == gU64(std::vector<int32_t>{1, 3, 255}), "gU64IExcept should close the removed field");
    // With argument 2, field 2 goes from 3 to 1 and the other fields are unchanged.
    unitTestCheck(gU64Idn(p, 2, 2) == gU64(std::vector<int32_t>{1, 2, 1, 255}),
                  "gU64Idn should update only the selected field");
    const uint64_t q = gU64(std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8});
    // Index 7 is the top byte, so only that byte is cleared and nothing moves.
    const uint64_t withoutTop = gU64IExcept(q, 7);
    unitTestCheck(withoutTop == (q & 0x00FFFFFFFFFFFFFFu) && withoutTop == gU64(std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}),
                  "gU64IExcept should remove the highest field without a 64-bit shift");
    // Removing field 0 is a plain shift right by 8.
    const uint64_t withoutFirst = gU64IExcept(q, 0);
    unitTestCheck(withoutFirst == (q >> 8) && withoutFirst == gU64(std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8}),
                  "gU64IExcept should shift all higher fields down");
}

void testSpc2dOccAnchorField() {
    Spc2dOcc occ;
    occ.deck = {Rect4(0, 0, 40, 40)};
    occ.occupied = {Rect4(0, 20, 10, 30), Rect4(20, 0, 30, 10)};
    occ.buildGrids();
    const std::vector<int16_t> edges = {0, 10, 20, 30, 40};
    unitTestCheck(occ.xs == edges, "Spc2dOcc xs grid from edges");
    unitTestCheck(occ.zs == edges, "Spc2dOcc zs grid from edges");
    unitTestCheck(occ.openings(Xz(0, 0)).size() == 1, "deck corner yields one opening");
    unitTestCheck(occ.openings(Xz(10, 10)).size() == 4, "floating crossing has 4 open diagonals");
    // C touches A's right edge and B's top edge. Moving it 1 left overlaps A at x 9 to 10, and
    // moving it 1 down overlaps B at z 9 to 10.
    const Rect4 c(10, 10, 30, 30);
    unitTestCheck(occ.accepts(c), "C placeable at floating crossing");
    unitTestCheck(!occ.accepts(c.shifted(Xz(-1, 0))) && !occ.accepts(c.shifted(Xz(0, -1))), "C pinned by A and B");
    // G moved 1 left or 1 down overlaps neither A nor B, so at least one of those copies must be
    // accepted.
    const Rect4 g(15, 15, 35, 35);
    unitTestCheck(occ.accepts(g.shifted(Xz(-1, 0))) || occ.accepts(g.shifted(Xz(0, -1))),
                  "unpinned placement is not accepted");
}
