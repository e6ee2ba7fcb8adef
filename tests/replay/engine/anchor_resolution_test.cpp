// Finding recorded blocks, layers and placement points again in a load whose
// ids changed: what is kept, what is searched for, what is refused, and the
// candidate lines the debug log of the open replay session receives before a
// refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/ctr_load.h"
#include "platform/path_text.h"
#include "session/replay_session_fixture.h"
#include "replay/engine/engine.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "support/layout_checker.h"
#include "support/thrown_text.h"

using nlohmann::json;

namespace {

// Decimal text, used to build the expected log lines.
std::string str(int64_t v) { return std::to_string(v); }

// The blockPos field of an edit, in the same shape for every case.
json posJson(int16_t x0, int16_t z0, int16_t y) { return json{{"x0", x0}, {"z0", z0}, {"y", y}}; }

// The signature's own JSON text, converted from wide text to UTF-8 and parsed, so the cases hold
// what a recorded edit would.
json sigJson(const BlockSig& sig) { return json::parse(wstrToUtf8(sig.toJson())); }

// The block's signature as a block of another B entry would carry it: the
// same cargo in the same layers.
BlockSig restacked(BlockSig sig) {
    // Only jb changes, so exact comparison tells the two apart while relaxedEquals still matches
    // them.
    sig.jb += 1000;
    return sig;
}

// Gives each test an empty load and an open replay session, so refusals write their diagnostics
// into the session's debug log.
class AnchorResolution : public ReplaySessionTest {
protected:
    void SetUp() override {
        ReplaySessionTest::SetUp();
        // World, profile and load are reset before begin(), so each test starts from an empty load
        // under the same profile.
        f = makeBModelTestWorld();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        load = CtrLoad();
        begin();
    }

    static Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }
    // A block of b standing at (x, z) at height y, its units bound to their articles.
    int32_t put(const B& b, int16_t x, int16_t z, int16_t y = 0) {
        Ba ba = makeTestBaFromB(b);
        ba.moveBy(Xz(x, z));
        ba.pos().y = y;
        BTopologyFixture::bindUaJa(ba, 0);
        return static_cast<int32_t>(baMapInsert(load.baMap, ba));
    }
    const Ba& ba(int32_t iib) const { return load.baMap.at(static_cast<uint32_t>(iib)); }
    BlockSig sigOf(int32_t iib) const { return BlockSig(ba(iib)); }
    // UI ids are unsigned while anchor ids are signed; the paths are left empty.
    void select(const std::set<int32_t>& iibs) {
        std::set<uint32_t> ids;
        for (int32_t iib : iibs) ids.insert(static_cast<uint32_t>(iib));
        load.uiState.select(ids, {});
    }
    // Checks the map against one fixed cuboid that holds every block these tests place.
    void expectLoadSound() { EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, 12000, 24000, 4000), load.baMap)); }

    // The messages of the debug log that begin "Replay ", without their time.
    std::vector<std::string> replayLines() {
        std::vector<std::string> out;
        for (const std::string& line : lines(bundle() / "debug.log")) {
            // Each line is read as a time, then ": ", then the message; a line without that
            // separator is skipped.
            const size_t colon = line.find(": ");
            if (colon == std::string::npos) continue;
            const std::string message = line.substr(colon + 2);
            // rfind from position 0 tests for the prefix only.
            if (message.rfind("Replay ", 0) == 0) out.push_back(message);
        }
        return out;
    }

    // The part of a block's description that follows its id.
    std::string described(int32_t iib) {
        // Builds the text the way the log lines describe a block, with topY as y plus the base
        // height, so expected lines can be compared whole.
        const Ba& b = ba(iib);
        const int16_t h = b.b().baseHeight;
        return "iib=" + str(iib) + ", pos=(" + str(b.cPos().x0) + "," + str(b.cPos().z0) + "," + str(b.cPos().y) +
               "), h=" + str(h) + ", topY=" + str(b.cPos().y + h) + ", sig=" + wstrToUtf8(sigOf(iib).toJson());
    }

    BTopologyFixture f;
    CtrLoad load;
};

}  // namespace

// ---- Single block -------------------------------------------------------------------

TEST_F(AnchorResolution, SingleBlockKeepsSearchesOrRefuses) {
    // Two blocks of one cargo (same signature) and one of another.
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const int32_t b = put(f.threeLevelStackB(), 3000, 1000);
    const int32_t c = put(f.doubleBaseB(), 5000, 1000);
    expectLoadSound();
    const BlockSig same = sigOf(a);
    ASSERT_EQ(same, sigOf(b));
    // An id past c's that no block in this load holds, standing for a recorded block that is gone.
    const int32_t gone = c + 5000;

    // iib is read only when error is empty; error holds the full text the refusal throws.
    struct Case {
        const char* what;
        int32_t recorded;
        json edit;
        int32_t iib;          // expected, when no error
        std::string error;    // expected refusal
    };
    // The recorded id wins only when the anchor agrees with it. Under the shared signature,
    // recorded b gives b, while a gone id is refused as ambiguous and a position settles it. A
    // position alone finds c even with recorded -1. An empty signature object is ignored, so
    // position 3000 gives b over recorded a. A signature with jb changed is found by the relaxed
    // search.
    const std::vector<Case> cases{
        {"recorded id at its position with its signature is kept", a,
         {{"blockPos", posJson(1000, 1000, 0)}, {"blockSig", sigJson(same)}}, a, ""},
        {"a signature two blocks share, recorded id confirms", b, {{"blockSig", sigJson(same)}}, b, ""},
        {"a signature two blocks share, recorded id gone", gone, {{"blockSig", sigJson(same)}}, 0,
         "CtrLoadEdit blockSig anchor matched multiple iibs"},
        {"position and signature find the other block", gone,
         {{"blockPos", posJson(3000, 1000, 0)}, {"blockSig", sigJson(same)}}, b, ""},
        {"a position alone", -1, {{"blockPos", posJson(5000, 1000, 0)}}, c, ""},
        {"a position where nothing stands", a, {{"blockPos", posJson(7000, 1000, 0)}}, 0,
         "CtrLoadEdit cannot resolve blockPos anchor"},
        {"a position and a signature of two different blocks", a,
         {{"blockPos", posJson(5000, 1000, 0)}, {"blockSig", sigJson(same)}}, 0,
         "CtrLoadEdit cannot resolve blockPos/blockSig anchor"},
        {"cargo re-stacked on another B entry: relaxed search", gone, {{"blockSig", sigJson(restacked(sigOf(c)))}},
         c, ""},
        {"re-stacked cargo two blocks share, recorded id confirms", b, {{"blockSig", sigJson(restacked(same))}}, b,
         ""},
        {"re-stacked cargo two blocks share", gone, {{"blockSig", sigJson(restacked(same))}}, 0,
         "CtrLoadEdit blockSig anchor matched multiple iibs"},
        {"an invalid signature counts as none", a,
         {{"blockPos", posJson(3000, 1000, 0)}, {"blockSig", json::object()}}, b, ""},
    };
    for (const Case& k : cases) {
        // The whole record and its edit part are both passed; the anchors sit in the edit fields.
        const json record = {{"type", "CtrLoadEdit"}, {"edit", k.edit}};
        if (k.error.empty()) {
            EXPECT_EQ(resolveBlockAnchor(load, k.recorded, record, k.edit, "CtrLoadEdit"), k.iib) << k.what;
        } else {
            // runtimeErrorText returns the thrown message, so the exact text of the refusal is
            // compared.
            EXPECT_EQ(runtimeErrorText([&] { resolveBlockAnchor(load, k.recorded, record, k.edit, "CtrLoadEdit"); }),
                      k.error)
                << k.what;
        }
    }
}

TEST_F(AnchorResolution, WithoutAnyAnchorTheRecordedIdStandsEvenWhenMissing) {
    put(f.threeLevelStackB(), 1000, 1000);
    const json record = {{"type", "BaEdit"}, {"edit", {{"iibSelect", 424242}}}};
    // With neither blockPos nor blockSig, 424242 comes back though no block has it, and nothing is
    // logged.
    EXPECT_EQ(resolveBlockAnchor(load, 424242, record, record.at("edit"), "BaEdit"), 424242);
    EXPECT_TRUE(replayLines().empty());
}

TEST_F(AnchorResolution, MatchesCompareThePositionsCornerAndHeightOnly) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    BlockPos pos = ba(a).cPos();
    // x1 and z1 change, yet the anchor still matches exactly, so those fields are not compared.
    pos.x1 = 1;
    pos.z1 = 2;
    EXPECT_TRUE(matchesAnchor(ba(a), BlockAnchor{pos, std::nullopt}, AnchorMatch::exact));
    // A height change breaks the match even in relaxed mode.
    pos.y = 5;
    EXPECT_FALSE(matchesAnchor(ba(a), BlockAnchor{pos, std::nullopt}, AnchorMatch::relaxed));
    // An anchor with neither position nor signature matches no block, so a search with it finds
    // nothing.
    EXPECT_FALSE(matchesAnchor(ba(a), BlockAnchor{}, AnchorMatch::relaxed));
    EXPECT_TRUE(blocksMatchingAnchor(load, BlockAnchor{}, AnchorMatch::relaxed).empty());
    // A default signature never relaxed-equals a real one, while a jb change alone still does.
    EXPECT_FALSE(relaxedEquals(sigOf(a), BlockSig()));
    EXPECT_TRUE(relaxedEquals(sigOf(a), restacked(sigOf(a))));
}

TEST_F(AnchorResolution, OneBlockTypeAtTwoHeightsGivesTwoSignatures) {
    // The same cargo stacked on itself: the layers' tops tell the two apart.
    const int32_t low = put(f.doubleBaseB(), 1000, 1000);
    const int16_t h = ba(low).b().baseHeight;
    // Placed at y = h, so high rests directly on low at the same (x, z).
    const int32_t high = put(f.doubleBaseB(), 1000, 1000, h);
    const int32_t beside = put(f.doubleBaseB(), 3000, 1000);
    expectLoadSound();
    ASSERT_NE(sigOf(low), sigOf(high));
    for (AnchorMatch mode : {AnchorMatch::exact, AnchorMatch::relaxed}) {
        EXPECT_EQ(blocksMatchingAnchor(load, BlockAnchor{std::nullopt, sigOf(high)}, mode), std::vector<int32_t>{high});
        // beside, at height 0 with the same cargo, shares low's signature; the result lists low,
        // then beside.
        EXPECT_EQ(blocksMatchingAnchor(load, BlockAnchor{std::nullopt, sigOf(low)}, mode),
                  (std::vector<int32_t>{low, beside}));
        // The last field is y, so this is high's position paired with low's signature; no block
        // has both, in either mode.
        EXPECT_EQ(blocksMatchingAnchor(load, BlockAnchor{BlockPos{1000, 1000, 0, 0, h}, sigOf(low)}, mode),
                  std::vector<int32_t>{});
    }
}

// ---- Block sets ---------------------------------------------------------------------

TEST_F(AnchorResolution, BlockSetResolvesEachAnchorOrSettlesDuplicatesBySelection) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const int32_t b = put(f.threeLevelStackB(), 3000, 1000);
    const int32_t c = put(f.doubleBaseB(), 5000, 1000);
    expectLoadSound();
    const BlockSig same = sigOf(a);
    // y comes last, after two fields these lookups don't compare.
    const BlockPos posA{1000, 1000, 0, 0, 0}, posC{5000, 1000, 0, 0, 0};

    struct Case {
        const char* what;
        std::set<int32_t> selection;
        std::vector<BlockPos> positions;
        std::vector<BlockSig> sigs;
        std::set<int32_t> iibs;
        std::string error;
    };
    // With no anchors, the recorded ids come back untouched. Positions and signatures pair by
    // index, and extra signatures act as signature-only anchors. Shared-signature anchors are
    // settled only when each selected block matches and there is one per anchor, so {a, c} and {a}
    // are refused. Two anchors that land on one block are refused as duplicates.
    const std::vector<Case> cases{
        {"no anchor: the recorded ids", {}, {}, {}, {77, 78}, ""},
        {"one position each", {}, {posA, posC}, {}, {a, c}, ""},
        {"a position with its signature, then a signature alone", {}, {posA}, {same, sigOf(c)}, {a, c}, ""},
        {"a shared signature, nothing selected", {}, {}, {same}, {}, "CtrLoadEdit blockSig anchor matched multiple iibs"},
        {"two shared signatures, both blocks selected", {a, b}, {}, {same, same}, {a, b}, ""},
        {"two shared signatures, a block of other cargo selected", {a, c}, {}, {same, same}, {},
         "CtrLoadEdit blockSig anchor matched multiple iibs"},
        {"two shared signatures, one block selected", {a}, {}, {same, same}, {},
         "CtrLoadEdit blockSig anchor matched multiple iibs"},
        {"re-stacked shared cargo, both selected", {b, a}, {}, {restacked(same), restacked(same)}, {a, b}, ""},
        {"two anchors on one block", {}, {posA, posA}, {}, {}, "CtrLoadEdit blockPos anchor matched duplicate iib"},
        {"a signature nothing carries", {}, {posA}, {sigOf(c)}, {}, "CtrLoadEdit cannot resolve blockPos/blockSig anchor"},
    };
    for (const Case& k : cases) {
        // The selection is set for each case; the recorded ids stay {77, 78}, which no block has.
        select(k.selection);
        const std::set<int32_t> recorded{77, 78};
        if (k.error.empty()) {
            EXPECT_EQ(resolveBlockAnchorSet(load, recorded, k.positions, k.sigs, "CtrLoadEdit"), k.iibs) << k.what;
        } else {
            EXPECT_EQ(runtimeErrorText([&] { resolveBlockAnchorSet(load, recorded, k.positions, k.sigs, "CtrLoadEdit"); }),
                      k.error)
                << k.what;
        }
    }
    // Settling by the selection says so, once per settled lookup.
    const std::string settled = "Replay CtrLoadEdit resolved duplicate block anchor by current UI selection: iibs=[" +
                                str(a) + "," + str(b) + "]";
    // Only the two cases settled by the selection write this line, listing a then b even when
    // selected as {b, a}.
    int n = 0;
    for (const std::string& line : replayLines()) n += line == settled;
    EXPECT_EQ(n, 2);
}

TEST_F(AnchorResolution, SelectionMustHoldLoadedBlocksEachMatchingAnAnchor) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const int32_t b = put(f.threeLevelStackB(), 3000, 1000);
    const BlockAnchor shared{std::nullopt, sigOf(a)};
    select({a, b});
    // Two anchors share one signature and two selected blocks each match it, so the selection is
    // the answer.
    EXPECT_EQ(resolveAnchorsBySelection(load, {shared, shared}, AnchorMatch::exact, "UaEdit"), (std::set<int32_t>{a, b}));
    // With no anchors there is nothing to settle, so no set comes back.
    EXPECT_FALSE(resolveAnchorsBySelection(load, {}, AnchorMatch::exact, "UaEdit"));
    // An anchor no selected block matches.
    const BlockAnchor elsewhere{BlockPos{9000, 9000, 0, 0, 0}, std::nullopt};
    EXPECT_FALSE(resolveAnchorsBySelection(load, {shared, elsewhere}, AnchorMatch::exact, "UaEdit"));
    // A selected id the load no longer holds.
    select({a, b + 999});
    // No block has b + 999, so the selection is rejected even though a matches.
    EXPECT_FALSE(resolveAnchorsBySelection(load, {shared, shared}, AnchorMatch::exact, "UaEdit"));
}

// ---- Diagnostics --------------------------------------------------------------------

TEST_F(AnchorResolution, MismatchDiagnosticListsAtMostEightCandidatesBestFirst) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const int32_t b = put(f.threeLevelStackB(), 3000, 1000);
    const int32_t c = put(f.doubleBaseB(), 5000, 1000);
    // Seven more at the nose side wall, two of them at one distance from the
    // anchor (|10 - 1010| + 4000 = |2010 - 1010| + 4000 = 5000).
    const int32_t d0 = put(f.doubleBaseB(), 2010, 5000);
    const int32_t d1 = put(f.doubleBaseB(), 10, 5000);
    std::vector<int32_t> far;
    // Five far blocks along z, at d = 10 + (8000 + 2000k - 1000): 7010, 9010, 11010, 13010 and
    // 15010. The last two fall beyond the eight listed.
    for (int16_t k = 0; k < 5; ++k) far.push_back(put(f.doubleBaseB(), 1000, static_cast<int16_t>(8000 + 2000 * k)));
    expectLoadSound();

    // A's position, moved by 10, with A's cargo: no block stands there.
    const BlockSig same = sigOf(a);
    const json edit = {{"blockPos", posJson(1010, 1000, 0)}, {"blockSig", sigJson(same)}};
    // The record itself is empty, and loggedIib comes from the recorded id a.
    EXPECT_EQ(runtimeErrorText([&] { resolveBlockAnchor(load, a, json::object(), edit, "BaEdit"); }),
              "BaEdit cannot resolve blockPos/blockSig anchor");

    // A header with the counts, then a line describing the recorded block because it still exists,
    // then the candidates.
    const std::vector<std::string> got = replayLines();
    std::vector<std::string> want{
        "Replay BaEdit anchor mismatch: loggedIib=" + str(a) +
            ", baCount=10, posMatches=0, sigMatchesExact=2, sigMatchesRelaxed=2, fullMatchesExact=0, "
            "fullMatchesRelaxed=0, anchor={blockPos:(1010,1000,0), blockSig:" +
            wstrToUtf8(same.toJson()) + "}",
        "Replay loggedIib current: " + described(a),
    };
    // Flags for a block that carries the signature but stands elsewhere, and for one that matches
    // nothing.
    const std::string sigOnly = ", qPos=NO, qSigExact=YES, qSigRelaxed=YES, qFullExact=NO, qFullRelaxed=NO, ";
    const std::string none = ", qPos=NO, qSigExact=NO, qSigRelaxed=NO, qFullExact=NO, qFullRelaxed=NO, ";
    // The two of A's cargo by distance, then the rest by distance (10 + 3990
    // for C at the far end of the row; the equal pair by id), the last two
    // left out.
    const std::vector<std::pair<int32_t, std::pair<int32_t, std::string>>> order{
        {a, {10, sigOnly}},    {b, {1990, sigOnly}},   {c, {3990, none}},       {d0, {5000, none}},
        {d1, {5000, none}},    {far[0], {7010, none}}, {far[1], {9010, none}}, {far[2], {11010, none}},
    };
    // Candidate indexes run from 0 to 7. d is |dx| + |dz| between corners: for b, |3000 - 1010| +
    // 0 = 1990.
    for (size_t i = 0; i < order.size(); ++i)
        want.push_back("Replay BaEdit candidate[" + str(static_cast<int64_t>(i)) + "]: d=" +
                       str(order[i].second.first) + order[i].second.second + described(order[i].first));
    EXPECT_EQ(got, want);
}

TEST_F(AnchorResolution, MismatchDiagnosticWithoutPositionCountsPlacesAndNamesAMissingId) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const int32_t b = put(f.doubleBaseB(), 3000, 1000);
    const int32_t c = put(f.threeLevelStackB(), 5000, 1000);
    const BlockSig same = sigOf(a);
    // Called directly with an id no block has and a signature-only anchor with jb changed, so only
    // relaxed matching finds a and c.
    logBlockAnchorMismatch("UaEdit", load, 31337, BlockAnchor{std::nullopt, restacked(same)});
    // With no position, a full match needs only the signature, so fullMatchesRelaxed equals
    // sigMatchesRelaxed.
    const std::string relaxedOnly = ", qPos=NO, qSigExact=NO, qSigRelaxed=YES, qFullExact=NO, qFullRelaxed=YES, ";
    // The missing id gets a line of its own, and the two relaxed matches come before b even though
    // b's d is smaller than c's.
    const std::vector<std::string> want{
        "Replay UaEdit anchor mismatch: loggedIib=31337, baCount=3, posMatches=0, sigMatchesExact=0, "
        "sigMatchesRelaxed=2, fullMatchesExact=0, fullMatchesRelaxed=2, anchor={blockSig:" +
            wstrToUtf8(restacked(same).toJson()) + "}",
        "Replay loggedIib missing: 31337",
        "Replay UaEdit candidate[0]: d=0" + relaxedOnly + described(a),
        "Replay UaEdit candidate[1]: d=2" + relaxedOnly + described(c),
        "Replay UaEdit candidate[2]: d=1, qPos=NO, qSigExact=NO, qSigRelaxed=NO, qFullExact=NO, qFullRelaxed=NO, " +
            described(b),
    };
    EXPECT_EQ(replayLines(), want);
}

TEST_F(AnchorResolution, SetLookupsLogWithoutARecordedId) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const BlockPos nowhere{7000, 7000, 0, 0, 0};
    // A set lookup has no single recorded id, so the log shows loggedIib=-1 and no line about a
    // recorded block.
    EXPECT_EQ(runtimeErrorText([&] { resolveBlockAnchorSet(load, {a}, {nowhere}, {}, "CtrLoadEdit"); }),
              "CtrLoadEdit cannot resolve blockPos anchor");
    const std::vector<std::string> got = replayLines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0],
              "Replay CtrLoadEdit anchor mismatch: loggedIib=-1, baCount=1, posMatches=0, sigMatchesExact=0, "
              "sigMatchesRelaxed=0, fullMatchesExact=0, fullMatchesRelaxed=0, anchor={blockPos:(7000,7000,0)}");
    // d=12000 is |7000 - 1000| + |7000 - 1000|.
    EXPECT_EQ(got[1], "Replay CtrLoadEdit candidate[0]: d=12000, qPos=NO, qSigExact=NO, qSigRelaxed=NO, "
                      "qFullExact=NO, qFullRelaxed=NO, " + described(a));
}

// ---- Layers ---------------------------------------------------------------------------

TEST_F(AnchorResolution, LayerSelection) {
    // UTBASE carrying two UTTOP members side by side: the two members are
    // layers of one top height and one cargo.
    const int32_t iib = put(f.topEqPairB(), 1000, 1000);
    const Ba& block = ba(iib);
    // In flat order the base comes first, then the two members.
    const std::vector<SlotPath> flats = B::layerFlatJpaths(block.b());
    ASSERT_EQ(flats.size(), 3u);
    const SlotPath base = flats[0], left = flats[1], right = flats[2];
    const LayerSig baseSig(block, base), memberSig(block, left);
    // The members share one signature, so only a path or an index can tell them apart.
    ASSERT_EQ(memberSig, LayerSig(block, right));
    LayerSig nowhere = baseSig;
    // A top height no layer has.
    nowhere.y1 += 7;
    // This block has no element 9.
    const SlotPath bad = SlotPath::of(kSegEpElement, 9);

    struct Case {
        const char* what;
        std::optional<SlotPath> path;
        std::optional<int32_t> index;
        std::optional<LayerSig> sig;
        std::optional<SlotPath> want;
        std::string error;
    };
    // A resolving path is returned as is unless a signature disagrees with it. A bad path is
    // refused even with an index, unless a signature is there to search. With a signature two
    // layers share, the index picks one and a stale path is passed over. A bad path with baseSig
    // is found by search, even though index 2 points at right, which lacks that signature.
    const std::vector<Case> cases{
        {"a resolving path without signature", right, std::nullopt, std::nullopt, right, ""},
        {"a path that does not resolve", bad, 0, std::nullopt, std::nullopt, "BaEdit invalid jpathSelect"},
        {"an index without path", std::nullopt, 1, std::nullopt, left, ""},
        {"an index past the layers", std::nullopt, 3, std::nullopt, std::nullopt, "BaEdit invalid iLayerFlatSelect"},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "BaEdit missing layer selection"},
        {"a path its signature confirms", right, 0, memberSig, right, ""},
        {"the signature of two layers, no index", std::nullopt, std::nullopt, memberSig, std::nullopt,
         "BaEdit layerSig anchor matched multiple layers"},
        {"the signature of two layers, the index settles it", std::nullopt, 2, memberSig, right, ""},
        {"the signature of two layers, a stale path and the index", base, 1, memberSig, left, ""},
        {"a signature index past the layers", std::nullopt, 5, memberSig, std::nullopt,
         "BaEdit invalid iLayerFlatSelect"},
        {"a stale path, the signature found by search", bad, 2, baseSig, base, ""},
        {"a signature no layer carries", base, 0, nowhere, std::nullopt, "BaEdit cannot resolve layerSig anchor"},
    };
    for (const Case& k : cases) {
        if (k.error.empty()) {
            // *k.want is read only in the success cases, and every one of them sets it.
            EXPECT_EQ(resolveLayerSelection(block, k.path, k.index, k.sig, "BaEdit"), *k.want) << k.what;
        } else {
            EXPECT_EQ(runtimeErrorText([&] { resolveLayerSelection(block, k.path, k.index, k.sig, "BaEdit"); }), k.error)
                << k.what;
        }
    }
}

TEST_F(AnchorResolution, LayerMatchesItsTopAndItsCargo) {
    const int32_t iib = put(f.threeLevelStackB(), 1000, 1000);
    const Ba& block = ba(iib);
    const SlotPath middle = SlotPath::of(kSegEpElement, 1);
    const LayerSig sig(block, middle);
    EXPECT_TRUE(layerMatchesSig(block, middle, sig));
    // The signature fits only the layer it was taken from, so the bottom layer fails.
    EXPECT_FALSE(layerMatchesSig(block, SlotPath::of(kSegEpElement, 0), sig));
    // A path past the layers never matches, even against a default signature.
    EXPECT_FALSE(layerMatchesSig(block, SlotPath::of(kSegEpElement, 7), LayerSig()));
    LayerSig more = sig;
    // One more of the first cargo count: the top still fits, but the layer no longer matches.
    more.mancp.begin()->second += 1;
    EXPECT_FALSE(layerMatchesSig(block, middle, more));
}

// ---- Selection ------------------------------------------------------------------------

TEST_F(AnchorResolution, SelectForReplayLeavesOneBlockAndItsLayers) {
    const int32_t a = put(f.threeLevelStackB(), 1000, 1000);
    const int32_t b = put(f.threeLevelStackB(), 3000, 1000);
    select({a, b});
    load.uiState.qAddUnit = 1;
    load.uiState.replaceChoices[0] = 3;
    const std::vector<SlotPath> paths{SlotPath::of(kSegEpElement, 2), SlotPath::of(kSegEpElement, 0)};
    // The selection becomes b alone, with exactly the given paths in their given order, and the
    // add-unit and replace choices are cleared.
    selectForReplay(load, b, paths);
    EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{static_cast<uint32_t>(b)}));
    EXPECT_EQ(load.uiState.selectedPaths, paths);
    EXPECT_EQ(load.uiState.qAddUnit, 0);
    EXPECT_TRUE(load.uiState.replaceChoices.empty());
}

// ---- Placement points -----------------------------------------------------------------

namespace {

// A point of a level: at (x, z), the corner of the side code, height y.
PvRecord point(uint32_t iipv, int16_t x, int16_t z, int16_t y, int32_t jSide2) {
    // iipv becomes the record's id, and jSide2 becomes the x and z sides through Corner::fromCode.
    PvRecord r;
    r.iipv = iipv;
    r.pv.x = x;
    r.pv.z = z;
    r.pv.y = y;
    const Corner corner = Corner::fromCode(static_cast<unsigned>(jSide2));
    r.pv.xSide = corner.xSide;
    r.pv.zSide = corner.zSide;
    return r;
}

}  // namespace

class PlacementPointAnchors : public AnchorResolution {
protected:
    // Replaces the load's levels by these points, each in the level of its height.
    void points(const std::vector<PvRecord>& list) {
        load.uiState.pvSets.clear();
        for (const PvRecord& r : list) {
            // Levels are keyed by height; operator[] creates a level the first time a height
            // appears.
            PvSet& level = load.uiState.pvSets[r.pv.y];
            level.y = r.pv.y;
            level.pvs[r.iipv] = r;
        }
    }
    const PlacementPointSig sig{1000, 2000, 0, 3};
};

TEST_F(PlacementPointAnchors, KeepsFindsOrRefuses) {
    struct Case {
        const char* what;
        std::vector<PvRecord> pvs;
        int32_t recorded;
        std::optional<int32_t> want;  // none: refused
    };
    // The recorded point is kept when it sits at the signature's (x, z) on any level or corner, or
    // when it moved 150 at its own level, even if another point matches exactly. Once it is gone,
    // an exact point beats a drifted one. A move of 250, a drift with another corner, or no points
    // at all are refused.
    const std::vector<Case> cases{
        {"the recorded point where it was", {point(10, 1000, 2000, 0, 3), point(11, 1000, 2000, 0, 3)}, 10, 10},
        {"the recorded point moved 150 along the floor", {point(10, 1150, 2000, 0, 3), point(11, 1000, 2000, 0, 3)},
         10, 10},
        {"the recorded point at its place with another corner and level", {point(10, 1000, 2000, 600, 0)}, 10, 10},
        {"the recorded point gone, one moved 150 in its place", {point(11, 1100, 2050, 0, 3)}, 10, 11},
        {"the recorded point moved 150 at another level", {point(10, 1150, 2000, 600, 3), point(11, 1000, 2000, 600, 3)},
         10, 11},
        {"the recorded point gone, an exact one", {point(12, 1100, 2000, 0, 3), point(13, 1000, 2000, 0, 3)}, 10, 13},
        {"the recorded point moved 250, nothing at its place", {point(10, 1250, 2000, 0, 3)}, 10, std::nullopt},
        {"a point 150 off with another corner", {point(11, 1150, 2000, 0, 1)}, 10, std::nullopt},
        {"no point at all", {}, 10, std::nullopt},
    };
    for (const Case& k : cases) {
        points(k.pvs);
        if (k.want) {
            EXPECT_EQ(resolvePlacementPoint(load, k.recorded, sig, "CtrLoadEdit"), *k.want) << k.what;
        } else {
            EXPECT_EQ(runtimeErrorText([&] { resolvePlacementPoint(load, k.recorded, sig, "CtrLoadEdit"); }),
                      "UiOp CtrLoadEdit cannot resolve placementPointSig anchor")
                << k.what;
        }
    }
    points({});
    // Without a signature, the recorded id comes back even with no points at all.
    EXPECT_EQ(resolvePlacementPoint(load, 55, std::nullopt, "CtrLoadEdit"), 55);
}

TEST_F(PlacementPointAnchors, SearchPassesAndTheirTies) {
    // The recorded height is 300, so level distances are measured from it.
    const PlacementPointSig high{1000, 2000, 300, 3};
    struct Case {
        const char* what;
        std::vector<PvRecord> pvs;
        std::optional<int32_t> want;
    };
    // The passes run in order: exact; then same (x, z), preferring the recorded corner, then the
    // nearest level; then drift. A tie falls to the next pass, and a tie in the last pass refuses.
    // Levels 0 and 600 are both 300 away, so 22, drifted 150, decides. Drift is |dx| + |dz|: 100 +
    // 100 = 200 still counts, but 100 + 101 does not.
    const std::vector<Case> cases{
        {"exact before the same place at another level", {point(20, 1000, 2000, 0, 3), point(21, 1000, 2000, 300, 3)},
         21},
        {"same place, nearest level", {point(20, 1000, 2000, 0, 3), point(21, 1000, 2000, 900, 3)}, 20},
        {"same place, the recorded corner before a nearer level",
         {point(20, 1000, 2000, 300, 1), point(21, 1000, 2000, 900, 3)}, 21},
        {"same place, two points 300 away: no decision", {point(20, 1000, 2000, 0, 3), point(21, 1000, 2000, 600, 3)},
         std::nullopt},
        {"same place tie, the drift pass decides",
         {point(20, 1000, 2000, 0, 3), point(22, 1100, 2050, 300, 3), point(21, 1000, 2000, 600, 3)}, 22},
        {"same place tie, drift tie as well",
         {point(20, 1000, 2000, 0, 3), point(22, 1100, 2050, 300, 3), point(23, 900, 1950, 300, 3),
          point(21, 1000, 2000, 600, 3)},
         std::nullopt},
        {"drift tie settled by a nearer point after it",
         {point(22, 1100, 2050, 300, 3), point(23, 900, 1950, 300, 3), point(24, 1000, 2010, 300, 3)}, 24},
        {"same place tie of the other corner, the recorded corner after it",
         {point(20, 1000, 2000, 0, 1), point(21, 1000, 2000, 600, 1), point(25, 1000, 2000, 1200, 3)}, 25},
        {"drift at another corner does not count", {point(22, 1100, 2050, 300, 2)}, std::nullopt},
        {"drift past 200", {point(22, 1100, 2101, 300, 3)}, std::nullopt},
        {"drift of exactly 200", {point(22, 1100, 2100, 300, 3)}, 22},
    };
    for (const Case& k : cases) {
        points(k.pvs);
        EXPECT_EQ(findPlacementPointBySig(load, high), k.want) << k.what;
    }
}

TEST_F(PlacementPointAnchors, MismatchDiagnostic) {
    // Ten points: the recorded one moved 250, six more of its level and
    // corner at growing distances (none at its place), two of another corner,
    // one of another level.
    std::vector<PvRecord> list{point(10, 1250, 2000, 0, 3), point(30, 1000, 2300, 0, 3), point(31, 1000, 1700, 0, 3),
                               point(32, 600, 2000, 0, 3),  point(33, 1100, 2000, 0, 1), point(34, 1000, 2100, 0, 2),
                               point(35, 2000, 2000, 0, 3), point(36, 3000, 2000, 0, 3), point(37, 1000, 2200, 900, 3),
                               point(38, 5000, 2000, 0, 3)};
    points(list);
    // Recorded point 10 moved 250, past the drift limit, so resolution fails and the points around
    // the signature are logged.
    EXPECT_EQ(runtimeErrorText([&] { resolvePlacementPoint(load, 10, sig, "CtrLoadEdit"); }),
              "UiOp CtrLoadEdit cannot resolve placementPointSig anchor");
    // Seven points share the level and corner (10, 30, 31, 32, 35, 36, 38), none within 200, so
    // withinDrift is 0. They are listed nearest first, 30 before 31 at equal d. The other corner's
    // 33 follows with d=32767, the int16_t maximum, and 34 and 37 fall past the eight lines.
    const std::vector<std::string> want{
        "Replay CtrLoadEdit anchor mismatch: loggedIipv=10, sig={(x:1000,z:2000,y:0,jSide2:3)}, exactMatches=0, "
        "compatibleMatches=7, withinDrift=0",
        "Replay CtrLoadEdit candidate[0]: d=250, qExact=NO, qCompatible=YES, iipv=10, point=(1250, 2000, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[1]: d=300, qExact=NO, qCompatible=YES, iipv=30, point=(1000, 2300, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[2]: d=300, qExact=NO, qCompatible=YES, iipv=31, point=(1000, 1700, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[3]: d=400, qExact=NO, qCompatible=YES, iipv=32, point=(600, 2000, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[4]: d=1000, qExact=NO, qCompatible=YES, iipv=35, point=(2000, 2000, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[5]: d=2000, qExact=NO, qCompatible=YES, iipv=36, point=(3000, 2000, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[6]: d=4000, qExact=NO, qCompatible=YES, iipv=38, point=(5000, 2000, 0), jSide2=3",
        "Replay CtrLoadEdit candidate[7]: d=32767, qExact=NO, qCompatible=NO, iipv=33, point=(1100, 2000, 0), jSide2=1",
    };
    EXPECT_EQ(replayLines(), want);
}

TEST_F(AnchorResolution, APlacementPointIsFoundAgainAfterItsLevelsAreRebuilt) {
    put(f.threeLevelStackB(), 1000, 1000);
    expectLoadSound();
    load.rebuildPvs();
    const std::vector<uint32_t> before = load.uiState.usablePvIds();
    ASSERT_FALSE(before.empty());
    const PlacementPoint p = load.uiState.pv(before.back()).pv;
    // The signature is taken from the point's own x, z, height and corner code.
    const PlacementPointSig sig{p.x, p.z, p.y, Corner::code(p.gCorner())};

    // A rebuild gives every point a new id: the recorded one names nothing.
    load.rebuildPvs();
    ASSERT_EQ(load.uiState.findPvSet(before.back()), nullptr);
    const int32_t found = resolvePlacementPoint(load, static_cast<int32_t>(before.back()), sig, "CtrLoadEdit");
    // The id found names a point of the rebuilt levels with the same signature, and the success
    // writes no replay lines.
    ASSERT_NE(load.uiState.findPvSet(static_cast<uint32_t>(found)), nullptr);
    EXPECT_TRUE(load.uiState.pv(static_cast<uint32_t>(found)).pv.sameSig(p));
    EXPECT_TRUE(replayLines().empty());
}
