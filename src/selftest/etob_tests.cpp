/*
 * Self-tests of the E-to-B cook (theEtoBMemo) and of the E-to-BB memo (theEtoBBMemo) on the
 * B-model test world. Tests that intern extra pieces through theEMaster call theUeMaster.cook()
 * before any cook. Some then search the emitted Br candidates for a block of a given shape. Others
 * call qBrAppend on a hand-built EtoBBEntry, with test container heights set so that one named
 * failure kind must be reported. The last test toggles theAccountProfile.isQuav to compare the
 * same-je preference with the plain first-candidate choice in the cook, in BrSearch and in
 * poolProbe.
 */
#include "selftest/etob_tests.h"

#include <functional>
#include <optional>
#include <vector>

#include "core/id_count.h"
#include "core/jn_list.h"
#include "masters/art_quantities.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/b_topology_checks.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/br_search.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// Walks the entry's Brs, bcs and blocks in order; true at the first block
// that satisfies `pred`.
bool anyBlock(const EtoBEntry& entry, const std::function<bool(const B&)>& pred) {
    for (const Br& br : entry.cands)
        for (Bc bc : br.bcs) {
            // Null bcs hold no blocks and are skipped.
            if (bc == nullptr) continue;
            for (uint32_t jb : *bc)
                if (pred(theBMemo.at(jb))) return true;
        }
    return false;
}

// Uses find on the const map, so an absent je reads as 0 rather than being inserted.
int32_t countOf(const JnMap& m, uint32_t je) {
    const auto it = m.find(je);
    return it == m.end() ? 0 : it->second;
}

// Forwards length, width, height, weight and capacity in that order and returns the id the master
// gives the piece.
int32_t internTestPiece(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity) {
    return theEMaster.internPiece(l, w, h, weight, capacity);
}

// The single and the double stack of UTBASE units, interned as blocks.
uint32_t singleBaseJb(const BTopologyFixture& f) {
    return theBMemo.intern(B(theEpMemo.internOne(unitOf(f.jueBase))));
}
uint32_t doubleBaseJb(const BTopologyFixture& f) {
    return theBMemo.intern(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueBase)})));
}

// A base seed of one block alone, as a candidate of its own.
Br seedOnlyBr(const CandSeed& seed) { return brWithSeed(seed, Br{}); }

// jCtrSpec is fixed at 0, and the candidates are moved into the entry.
EtoBBEntry entryOf(const JnList* req, std::vector<Br> cands) {
    EtoBBEntry entry;
    entry.req = req;
    entry.jCtrSpec = 0;
    entry.cands = std::move(cands);
    return entry;
}

}  // namespace

// The request is two base and two top-split items. Any candidate block passes if it is top-Eq with
// exactly twice fullVariantOf(base) base units and at least fullVariantOf(top) top units.
void testEtoB1dTopSplitEqSeed() {
    const BTopologyFixture f = makeBModelTestWorld();
    const uint32_t base = static_cast<uint32_t>(f.jeBase), top = static_cast<uint32_t>(f.jeTopSplit);
    EtoBEntry entry;
    theEtoBMemo.cook(entry, JnList::two(base, 2, top, 2), 0);
    const int32_t fullBase = fullVariantOf(base), fullTop = fullVariantOf(top);
    const bool found = anyBlock(entry, [&](const B& b) {
        if (!B::qTopEq(b)) return false;
        const JnMap counts = B::enul(b);
        return counts.count(base) != 0 && counts.count(top) != 0 && countOf(counts, base) == 2 * fullBase &&
               countOf(counts, top) >= fullTop;
    });
    unitTestCheck(found, "EtoB should emit a base-plus-split-top-Eq candidate for 2 base + 2 top 1d case");
}

// The two tall pieces are interned and the unit master is re-cooked before the cook. Each bcs[i]
// must line up with the i-th id of dnc: with dnc ids {a, b}, bcs[0] may hold only blocks of jdBase
// a, and no bc may be null or empty.
void testEtoBBrKeepsJdBucketsAligned() {
    makeBModelTestWorld();
    const int32_t v = internTestPiece(300, 100, 2500, 10, 100);
    const int32_t w = internTestPiece(100, 100, 2000, 5, 40);
    theUeMaster.cook();
    EtoBEntry entry;
    theEtoBMemo.cook(entry, JnList::two(static_cast<uint32_t>(v), 2, static_cast<uint32_t>(w), 2), 0);
    unitTestCheck(!entry.cands.empty(), "EtoB should emit candidates for tall 2+2 case");
    for (const Br& br : entry.cands) {
        unitTestCheck(br.dnc != nullptr, "EtoB candidate lost dnc");
        const std::vector<uint32_t>& ids = *JnList::ids(br.dnc);
        unitTestCheck(br.bcs.size() == ids.size(), "EtoB candidate bc/dnc size mismatch");
        for (size_t i = 0; i < br.bcs.size(); ++i) {
            const Bc bc = br.bcs[i];
            unitTestCheck(bc != nullptr && !bc->empty(), "EtoB candidate has empty bc");
            for (uint32_t jb : *bc)
                unitTestCheck(theBMemo.at(jb).jdBase == ids[i], "EtoB candidate mixed jd buckets");
        }
    }
}

void testEtoB1dTopEqTripleReplayDims() {
    // Runs on the world the test before it leaves; run alone, the same world
    // is made first rather than reading a container table that is not there.
    if (theCtrSpecMaster.specs.empty()) makeBModelTestWorld();
    const int32_t p = internTestPiece(2485, 740, 785, 666, 1332);
    const int32_t q = internTestPiece(790, 595, 479, 81, 327);
    theUeMaster.cook();
    const uint32_t jp = static_cast<uint32_t>(p), jq = static_cast<uint32_t>(q);
    EtoBEntry entry;
    // The request is one p and three q. The wanted block's base Ep must end in an Eq of exactly
    // three members, and its unit counts must be one full p and three full q.
    theEtoBMemo.cook(entry, JnList::two(jp, 1, jq, 3), 0);
    const int32_t fullP = fullVariantOf(jp), fullQ = fullVariantOf(jq);
    const bool found = anyBlock(entry, [&](const B& b) {
        if (!B::qTopEq(b)) return false;
        const Ep& ep = B::baseEp(b);
        // The emptiness test guards back().
        if (ep.elements.empty() || jjeKind(ep.elements.back()) != kJjeEq) return false;
        if (theEqMemo.at(jjeIndex(ep.elements.back())).members.size() != 3) return false;
        const JnMap counts = B::enul(b);
        return counts.count(jp) != 0 && counts.count(jq) != 0 && countOf(counts, jp) == fullP &&
               countOf(counts, jq) == 3 * fullQ;
    });
    unitTestCheck(found, "EtoB should emit a base-plus-top-Eq(3) candidate for the replay dimensions");
}

void testEtoBBQbrRefusesBrNotCoveringRequestedSlots() {
    const BTopologyFixture f = makeBModelTestWorld();
    const uint32_t jb = doubleBaseJb(f);
    const uint32_t d = theBMemo.at(jb).jdBase;
    const int16_t e = theBMemo.at(jb).baseHeight;
    const CandSeed c(gbcOne(jb));
    const Br x = seedOnlyBr(c);
    // Both heights sit 10 above the double stack's base height. Request l asks for two slots of
    // that jd, and the single-seed candidate x does not cover them.
    setTestCtrSpecHeights(static_cast<int16_t>(e + 10), static_cast<int16_t>(e + 10));
    EtoBBEntry entry = entryOf(CandSeed::fullUnits(c), {x});
    const JnList* l = JnList::one(d, 2);
    unitTestCheck(x.dnc != l, "E8 candidate should cover fewer slots than requested");
    theEtoBBMemo.qBrAppend(entry, QBrReq{0, l, {0}});
    // Index 0 is x itself, so the loop starts past it: every candidate after it must cover l
    // exactly.
    for (size_t i = 1; i < entry.cands.size(); ++i)
        unitTestCheck(entry.cands[i].dnc == l, "EtoBB qBr should only accept candidates covering every requested slot");
}

void testEtoBBQbrDiagPoolProbe() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    // Heights s.h1 and s.h2 - 1 leave the second slot one unit short; if h2 were 500 the cap would
    // be 499. The failure must therefore name slot 1, height s.h2 and cap s.h2 - 1, and carry the
    // failing Br.
    setTestCtrSpecHeights(s.h1, static_cast<int16_t>(s.h2 - 1));
    EtoBBEntry entry = entryOf(fullUnitCounts(gBcsEnul(s.br.bcs)), {s.br});
    const QBrResult r = theEtoBBMemo.qBrAppend(entry, QBrReq{0, s.br.dnc, {64}});
    unitTestCheck(!r.ok, "EtoBB qBr pool-probe fixture should still fail");
    unitTestCheck(r.kind == kQBrPoolProbe, "EtoBB qBr should report pool-probe failure");
    unitTestCheck(r.fail.found, "EtoBB qBr pool-probe failure should carry QokFail");
    unitTestCheck(r.fail.jd == s.jd, "EtoBB qBr pool-probe jd changed");
    unitTestCheck(r.fail.id == 1, "EtoBB qBr pool-probe failed slot changed");
    unitTestCheck(r.fail.h == s.h2, "EtoBB qBr pool-probe failed height changed");
    unitTestCheck(r.fail.hcap == s.h2 - 1, "EtoBB qBr pool-probe cap changed");
    unitTestCheck(r.br.has_value() && r.br->dnc == s.br.dnc && r.br->bcs == s.br.bcs,
                  "EtoBB qBr pool-probe failure should carry the concrete failed Br");
}

void testEtoBBQbrDiagBhrFill() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BaseStackSeq s = makeBaseStackBSeq(f);
    setTestCtrSpecHeights(s.h1, static_cast<int16_t>(s.h2 - 1));
    // Same setup, but the entry has no candidates, so the failure is expected at the Bhr fill
    // rather than the pool probe. QokFail details are checked only when present.
    EtoBBEntry entry = entryOf(fullUnitCounts(gBcsEnul(s.br.bcs)), {});
    const QBrResult r = theEtoBBMemo.qBrAppend(entry, QBrReq{0, s.br.dnc, {64}});
    unitTestCheck(!r.ok, "EtoBB qBr Bhr-fill fixture should fail");
    unitTestCheck(r.kind == kQBrBhrFill, "EtoBB qBr should report Bhr-fill failure");
    unitTestCheck(r.singleJd == static_cast<int32_t>(s.jd), "EtoBB qBr Bhr-fill jd changed");
    if (r.fail.found) {
        unitTestCheck(r.fail.jd == s.jd, "EtoBB qBr Bhr-fill QokFail jd changed");
        unitTestCheck(r.br.has_value(), "EtoBB qBr Bhr-fill QokFail should carry the concrete failed Br");
    }
}

void testEtoBBQbrDiagE8PostUse() {
    const BTopologyFixture f = makeBModelTestWorld();
    const int16_t l = theBMemo.at(singleBaseJb(f)).baseHeight;
    const uint32_t jb = doubleBaseJb(f);
    const uint32_t h = theBMemo.at(jb).jdBase;
    const CandSeed c(gbcOne(jb));
    const Br x = seedOnlyBr(c);
    // Both heights are one below the single base block's height, so even one base unit stack is
    // too tall. Its jd h is known, so the failure must carry slot 0 and cap l - 1.
    setTestCtrSpecHeights(static_cast<int16_t>(l - 1), static_cast<int16_t>(l - 1));
    EtoBBEntry entry = entryOf(CandSeed::fullUnits(c), {x});
    const QBrResult r = theEtoBBMemo.qBrAppend(entry, QBrReq{0, JnList::one(h, 2), {0}});
    unitTestCheck(!r.ok, "EtoBB qBr E8 post-use fixture should fail");
    unitTestCheck(r.kind == kQBrE8PostUse, "EtoBB qBr should report E8 post-use failure");
    unitTestCheck(r.fail.found, "EtoBB qBr E8 post-use failure should carry QokFail when the jd is known");
    unitTestCheck(r.fail.jd == h, "EtoBB qBr E8 post-use jd changed");
    unitTestCheck(r.fail.id == 0, "EtoBB qBr E8 post-use failed slot changed");
    unitTestCheck(r.fail.hcap == l - 1, "EtoBB qBr E8 post-use cap changed");
}

namespace {

// The block of the two-unit stack of one unit of x below one unit of y.
B makeTwoUnitStackB(int32_t x, int32_t y) {
    // Turns a piece's default unit into a kJjeUe element; the interned Ep stacks x's unit under
    // y's.
    const auto unitElement = [](int32_t je) { return makeJje(kJjeUe, jjeIndex(static_cast<uint32_t>(theEMaster.get(je).jueDefault))); };
    return B(theEpMemo.intern({unitElement(x), unitElement(y)}));
}

// Counts positions over the non-null bcs: bcs of sizes 3 and 2 give 5.
int32_t positionCount(const Br& br) {
    int32_t n = 0;
    for (Bc bc : br.bcs)
        if (bc != nullptr) n += static_cast<int32_t>(bc->size());
    return n;
}

void requireFootprintAndMixing(const EtoBBEntry& e, int32_t positions, const char* footprintMessage,
                               const char* mixMessage) {
    // Only the first candidate is judged, by its position count and by a mixed-block count of
    // exactly 1.
    unitTestCheck(!e.cands.empty(), "same-je preference fixture produced no Br candidates");
    unitTestCheck(positionCount(e.cands.front()) == positions, footprintMessage);
    unitTestCheck(Br::mixedBlockCount(e.cands.front()) == 1, mixMessage);
}

}  // namespace

void testEtoBBPreferSameJeStacksAtEqualFootprint() {
    makeBModelTestWorld();
    // isQuav is set before applyAccountOverrides, so the overrides see it.
    theAccountProfile.isQuav = true;
    theSettings.applyAccountOverrides();
    setTestCtrSpecHeights(1900, 1900);
    // a and b share length, width and height and differ only in weight, so AA, BB and AB stacks
    // are told apart by their mix and not their size.
    const int32_t a = internTestPiece(1010, 580, 900, 200, 440);
    const int32_t b = internTestPiece(1010, 580, 900, 253, 440);
    theUeMaster.cook();
    const uint32_t ja = static_cast<uint32_t>(a), jb = static_cast<uint32_t>(b);
    // One of each fits a single position only as one AB stack. Five of each keep five positions,
    // and the preferred split is AA, AA, BB, BB, AB.
    requireFootprintAndMixing(theEtoBBMemo.lookup(JnList::two(ja, 1, jb, 1), 0), 1,
                              "one A plus one B should retain the one-stack minimum footprint",
                              "one A plus one B should mix when mixing saves one floor position");
    requireFootprintAndMixing(theEtoBBMemo.lookup(JnList::two(ja, 5, jb, 5), 0), 5,
                              "five A plus five B should retain the five-stack minimum footprint",
                              "five A plus five B should use four same-je stacks and one mixed remainder");
    const uint32_t jbAA = theBMemo.intern(makeTwoUnitStackB(a, a));
    const uint32_t jbBB = theBMemo.intern(makeTwoUnitStackB(b, b));
    const uint32_t jbAB = theBMemo.intern(makeTwoUnitStackB(a, b));
    // t is the jd of the AB stack, and the fixed floor shape asks for five positions of it.
    const uint32_t t = theBMemo.at(jbAB).jdBase;
    const JnList* request = JnList::two(ja, 5, jb, 5);
    const FloorRequest shape{0, JnList::one(t, 5), {0}};
    BrSearch quav;
    unitTestCheck(quav.search(shape, request, 2), "QUAV same-je flatten fixture should fit the fixed five-stack floor shape");
    unitTestCheck(Br::mixedBlockCount(quav.bcList()) == 1,
                  "QUAV flatten should make AA, AA, BB, BB, AB instead of five AB stacks");
    theAccountProfile.isQuav = false;
    // With the flag off, the same search must keep five AB stacks.
    BrSearch legacy;
    unitTestCheck(legacy.search(shape, request, 2), "legacy flatten fixture should fit the fixed five-stack floor shape");
    unitTestCheck(Br::mixedBlockCount(legacy.bcList()) == 5,
                  "accounts without the preference should retain the legacy five AB stacks");
    theAccountProfile.isQuav = true;
    std::vector<uint32_t> fiveAB{jbAB, jbAB, jbAB, jbAB, jbAB};
    std::vector<uint32_t> sameJe{jbAA, jbAA, jbBB, jbBB, jbAB};
    Br mixed, sorted;
    mixed.bcs = {gbcOf(fiveAB)};
    mixed.dnc = JnList::one(t, 5);
    sorted.bcs = {gbcOf(sameJe)};
    sorted.dnc = JnList::one(t, 5);
    // mixed comes first, so a first-candidate choice picks it. With the flag on, sorted, which has
    // one mixed block, must win at equal footprint.
    const EtoBBEntry entry = entryOf(request, {mixed, sorted});
    const QBrReq probe{0, JnList::one(t, 5), {0}};
    const std::optional<Br> picked = entry.poolProbe(probe).pick;
    unitTestCheck(picked.has_value(), "same-je preference should select an equal-footprint candidate");
    unitTestCheck(Br::mixedBlockCount(*picked) == 1,
                  "equal-footprint candidate selection should prefer AA, AA, BB, BB, AB over five AB stacks");
    theAccountProfile.isQuav = false;
    // The test ends with isQuav left false.
    const std::optional<Br> first = entry.poolProbe(probe).pick;
    unitTestCheck(first.has_value() && Br::mixedBlockCount(*first) == 5,
                  "accounts without the QUAV preference should preserve the existing first-candidate choice");
}
