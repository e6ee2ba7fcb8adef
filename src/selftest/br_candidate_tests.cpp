/*
 * Self-tests of Bhr and Br candidate placement on the block-model world. Most tests start from
 * makeBhrSeededSearch's two base stacks. They place a whole top unit or a split pair and compare
 * the resulting Br, that is its dnc and the per-id counts from gBcsEnul, against what one
 * placement should add. The slot-scan memo tests copy one seeded search several times, so each
 * placement starts from the same state and differs only in whether the memo was reset. The
 * remaining tests check the height-cap failure report of gQokFail and qok, and the bottom-up
 * search on small floors.
 */
#include "selftest/br_candidate_tests.h"

#include <algorithm>
#include <vector>

#include "core/id_list_ops.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "selftest/bhr_seeded_search.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br.h"
#include "solver/recipes/ed_memo.h"
#include "solver/stacks/ep_memo.h"

namespace {

// The number of units one full variant of the E holds, as an 8-bit value.
uint8_t fullOf(int32_t je) { return gEFullVariant(theEMaster.get(je)); }

// A count of the map read as an 8-bit value; an absent id reads 0.
uint8_t count8(const JnMap& m, int32_t je) {
    const auto it = m.find(static_cast<uint32_t>(je));
    // Counts are cast to uint8_t, which matches the 8-bit values that fullOf returns.
    return it == m.end() ? 0 : static_cast<uint8_t>(it->second);
}

struct GoldenTexts {
    // The four failure sentences of placeOnSeededBases, in the order its checks use them.
    const char* placement;
    const char* dnc;
    const char* base;
    const char* top;
};

// One placement on the two seeded bases must add exactly one whole unit of
// `topJe` and open no base stack; answers the Br after it.
Br placeOnSeededBases(bool pair, const GoldenTexts& t) {
    const BTopologyFixture f = makeBModelTestWorld();
    BrSearch s;
    makeBhrSeededSearch(s, f, 2);
    // The Br before placing is kept so the dnc can be compared afterwards; an unchanged dnc means
    // no new base stack was opened.
    const Br before = s.bcList();
    // The slot-scan memo is reset so results scanned by an earlier test cannot steer this
    // placement.
    resetSlotScanMemo();
    const int32_t topJe = pair ? f.jeTopSplit : f.jeTop;
    // The pair case places the split-top id with placePair; the whole case places the top id with
    // placeWhole.
    const bool placed = pair ? s.placePair(static_cast<uint32_t>(topJe), 2, nullptr)
                             : s.placeWhole(static_cast<uint32_t>(topJe), 2, nullptr);
    unitTestCheck(placed, t.placement);
    const Br after = s.bcList();
    unitTestCheck(after.dnc == before.dnc, t.dnc);
    const JnMap counts = gBcsEnul(after.bcs);
    // Each of the two seeded stacks holds one full base variant, so the base count must stay 2 ×
    // fullOf(base). For example, a full variant of 1 gives 2.
    unitTestCheck(count8(counts, f.jeBase) == static_cast<uint8_t>(2 * fullOf(f.jeBase)), t.base);
    // One placement must add exactly one full variant of the placed id.
    unitTestCheck(count8(counts, topJe) == fullOf(topJe), t.top);
    return after;
}

// A whole top unit on a fresh copy of the seeded search; its Br.
Br placeWholeOn(BrSearch& s, const BTopologyFixture& f, const char* failed) {
    // The placement is checked before the Br is read, so a failed placement throws instead of
    // returning an unchanged Br.
    unitTestCheck(s.placeWhole(static_cast<uint32_t>(f.jeTop), 2, nullptr), failed);
    return s.bcList();
}

}  // namespace

void testBhrCandidateWholeTopFillGolden() {
    placeOnSeededBases(false, {"Bhr whole candidate should place one top unit on existing bases",
                               "Bhr whole candidate should not open a new base stack",
                               "Bhr whole candidate base payload changed", "Bhr whole candidate top payload changed"});
}

void testBhrCandidateSplitPairTopEqGolden() {
    const Br after = placeOnSeededBases(
        true, {"Bhr split candidate should place a high/low split pair on existing bases",
               "Bhr split candidate should not open a new base stack", "Bhr split candidate base payload changed",
               "Bhr split candidate top payload changed"});
    bool topEq = false;
    // Every B of every Bc is scanned, and one top-Eq B anywhere is enough.
    for (Bc bc : after.bcs)
        for (uint32_t jb : *bc) topEq = topEq || B::qTopEq(theBMemo.at(jb));
    unitTestCheck(topEq, "Bhr split candidate should preserve the top-Eq split-pair structure");
}

void testBhrSlotScanMemoPreservesSelection() {
    const BTopologyFixture f = makeBModelTestWorld();
    BrSearch s0;
    makeBhrSeededSearch(s0, f, 2);

    resetSlotScanMemo();
    // Each run copies s0, so every placement starts from the same two seeded stacks.
    BrSearch s1 = s0;
    const Br ref = placeWholeOn(s1, f, "Bhr slot-scan first whole placement failed");

    // After a reset the scan must pick the same slot as the first run.
    resetSlotScanMemo();
    BrSearch s2 = s0;
    unitTestCheck(placeWholeOn(s2, f, "Bhr slot-scan reset whole placement failed").bcs == ref.bcs,
                  "Bhr slot-scan reset changed the selected whole slot");

    // No reset here, so this run reuses the memo that s2 filled and exercises a memo hit.
    BrSearch s3 = s0;
    unitTestCheck(placeWholeOn(s3, f, "Bhr slot-scan memo-hit whole placement failed").bcs == ref.bcs,
                  "Bhr slot-scan memo hit changed the selected whole slot");

    // r gets one placement, and q copies that changed state. r's second placement then runs on the
    // memo filled from the state before it, while q's runs after a reset. Both must choose the
    // same slots.
    resetSlotScanMemo();
    BrSearch r = s0;
    placeWholeOn(r, f, "Bhr slot-scan changed-state setup placement failed");
    BrSearch q = r;
    const Br stale = placeWholeOn(r, f, "Bhr slot-scan changed-state memo placement failed");
    resetSlotScanMemo();
    const Br clean = placeWholeOn(q, f, "Bhr slot-scan changed-state reference placement failed");
    unitTestCheck(stale.bcs == clean.bcs, "Bhr slot-scan stale footprint state changed the selected whole slot");
}

void testBrQokFailReportsFirstHeightFailure() {
    const BTopologyFixture f = makeBModelTestWorld();
    const auto base = makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase));
    // jbS stacks one base unit and jbD stacks two, both over the same base unit, so they share a
    // jd.
    const uint32_t jbS = theBMemo.intern(B(theEpMemo.internOne(base)));
    const uint32_t jbD = theBMemo.intern(B(theEpMemo.intern({base, base})));
    std::vector<uint32_t> list{jbS, jbD};
    const Bc bc = gbcOf(list);
    unitTestCheck(bc->size() == 2, "Br qok fail test should have two B slots");
    const B& b0 = theBMemo.at((*bc)[0]);
    const B& b1 = theBMemo.at((*bc)[1]);
    unitTestCheck(b0.jdBase == b1.jdBase, "Br qok fail test needs one jd bucket");
    const uint32_t d = b0.jdBase;
    Br x;
    x.bcs = {bc};
    // The dnc asks for two slots of that jd, one for each B in the Bc.
    x.dnc = JnList::one(d, 2);
    const int16_t g = b0.baseHeight;
    const int16_t h = b1.baseHeight;
    unitTestCheck(g > h, "Br qok fail test needs distinct B heights");

    // The list holds one height cap per slot of the jd bucket: g for slot 0 and h for slot 1. Caps
    // equal to the heights pass.
    unitTestCheck(qok(x, {{g, h}}), "Br qok should accept exact height equality");
    unitTestCheck(!gQokFail(x, {{g, h}}).found, "Br gQokFail should be empty for exact height equality");

    // Worked case: slot 1 has height h and cap h - 1. The failure is reported at ijd 0, id 1, with
    // h, hcap h - 1 and overshoot 1.
    const int16_t hShort = static_cast<int16_t>(h - 1);
    const QokFail f1 = gQokFail(x, {{g, hShort}});
    unitTestCheck(f1.found, "Br gQokFail should report the first short-slot failure");
    unitTestCheck(!qok(x, {{g, hShort}}), "Br qok should reject the short-slot failure");
    unitTestCheck(f1.ijd == 0, "Br qok fail ijd changed");
    unitTestCheck(f1.jd == d, "Br qok fail jd changed");
    unitTestCheck(f1.id == 1, "Br qok fail id changed");
    unitTestCheck(f1.jb == (*bc)[1], "Br qok fail jb changed");
    unitTestCheck(f1.h == h, "Br qok fail h changed");
    unitTestCheck(f1.hcap == hShort, "Br qok fail hcap changed");
    unitTestCheck(f1.overshoot == 1, "Br qok fail overshoot changed");

    // Now slot 0, the taller one, is capped one below its height g, so the report moves to id 0
    // with overshoot 1.
    const int16_t gShort = static_cast<int16_t>(g - 1);
    const QokFail f2 = gQokFail(x, {{gShort, h}});
    unitTestCheck(f2.found, "Br gQokFail should report the tall-slot failure");
    unitTestCheck(!qok(x, {{gShort, h}}), "Br qok should reject the tall-slot failure");
    unitTestCheck(f2.id == 0, "Br qok tall fail id changed");
    unitTestCheck(f2.jb == (*bc)[0], "Br qok tall fail jb changed");
    unitTestCheck(f2.h == g, "Br qok tall fail h changed");
    unitTestCheck(f2.hcap == gShort, "Br qok tall fail hcap changed");
    unitTestCheck(f2.overshoot == 1, "Br qok tall fail overshoot changed");
}

void testBhrFlattenBottomUpSeedsBasesBeforeStacking() {
    const BTopologyFixture f = makeBModelTestWorld();
    // Three base units are requested on a floor whose dnc holds two slots of the base jd, so one
    // slot must carry two units.
    const JnList* request = JnList::one(static_cast<uint32_t>(f.jeBase), 3);
    const auto jd = static_cast<uint32_t>(theEMaster.get(f.jeBase).jd);
    BrSearch s;
    unitTestCheck(s.search(FloorRequest{0, JnList::one(jd, 2), {0}}, request, 2),
                  "Flatten bottom-up Bhr should fill the small 3-on-2 whole-pallet case");
    const Br out = s.bcList();
    unitTestCheck(out.bcs.size() == 1, "Flatten bottom-up test should produce one jd bucket");
    unitTestCheck(out.bcs[0]->size() == 2, "Flatten bottom-up should keep both expanded base slots");
    unitTestCheck(JnList::equals(fullUnitCounts(gBcsEnul(out.bcs)), request),
                  "Flatten bottom-up should preserve requested enc");
    std::vector<int32_t> units;
    // After sorting, the unit counts per slot must read 1 and 2. Both slots are seeded before the
    // third unit is stacked.
    for (uint32_t jb : *out.bcs[0]) units.push_back(B::baseUnitCount(theBMemo.at(jb)));
    std::sort(units.begin(), units.end());
    unitTestCheck(units == std::vector<int32_t>{1, 2},
                  "Flatten bottom-up should seed bases before stacking the third pallet");
}

void testBhrFlattenBottomUpRejectsOverHeightNoseBase() {
    const BTopologyFixture f = makeBModelTestWorld();
    // The spec heights are set once, so both searches below see the same container; only the third
    // FloorRequest field differs between them.
    setTestCtrSpecHeights(4000, 90);
    const JnList* request = JnList::one(static_cast<uint32_t>(f.jeBase), 1);
    const JnList* dnc = JnList::one(static_cast<uint32_t>(theEMaster.get(f.jeBase).jd), 1);
    BrSearch middle;
    unitTestCheck(middle.search(FloorRequest{0, dnc, {0}}, request, 2),
                  "Flatten bottom-up low-height control should fit the base in a middle-height slot");
    BrSearch nose;
    unitTestCheck(!nose.search(FloorRequest{0, dnc, {64}}, request, 2),
                  "Flatten bottom-up should reject a base over the nose/corner height cap");
}

void testBhrFlattenBottomUpSplitUsesBaseBeforeTallStack() {
    const BTopologyFixture f = makeBModelTestWorld();
    const auto jeBase = static_cast<uint32_t>(f.jeBase);
    const auto jeSplit = static_cast<uint32_t>(f.jeTopSplit);
    // Four base units and one split-top unit are requested, which gives the Ed a base group to
    // seed.
    const JnList* request = JnList::fromVectors({jeBase, jeSplit}, {4, 1});
    BrSearch s;
    s.initForEd(&theEdMemo.getOrCook(JnList::ids(request)), 0);
    const uint32_t i = lowerBoundIndex(jeBase, *s.ed->jes);
    BhSeq& group = s.groups[s.ed->jdPos[i]];
    // Three base stacks are seeded, and the first one is made one unit taller. This leaves one
    // tall stack and two base-only stacks.
    group.assignBlocks(std::vector<B>(3, B::fromE(f.jeBase)));
    unitTestCheck(group.size() == 3, "split bottom-up fixture should start with three base stacks");
    unitTestCheck(group.positions[0].addOne(jeBase),
                  "split bottom-up fixture should make one same-footprint stack taller before the split fill");
    JnVec residual{{jeSplit, 1}};
    // Whole placement is tried first, and scored pair placement runs only for what remains.
    s.fillWhole(residual);
    if (!JnVec::allZero(residual)) s.fillPairsScored(residual);
    unitTestCheck(residual[0].count == 0, "split bottom-up should consume the residual split pair");
    const auto splitCount = [&](size_t p) { return count8(B::enul(group.positions[p].b), f.jeTopSplit); };
    unitTestCheck(splitCount(0) == 0,
                  "split bottom-up should not choose the taller stack while base-only stacks can accept the split");
    // The sum is cast to uint8_t to compare with fullOf; the whole split unit must lie on stacks 1
    // and 2.
    unitTestCheck(static_cast<uint8_t>(splitCount(1) + splitCount(2)) == fullOf(f.jeTopSplit),
                  "split bottom-up should place the split pair on the lower base-only stacks");
}
