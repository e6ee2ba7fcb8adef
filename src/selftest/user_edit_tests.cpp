/*
 * Builds a block whose top Eq pair carries an extra unit on member 0. It then checks that layer
 * and block signatures pin that nested layer by its three-segment path, and that three edit
 * records keep the path, the signatures and the flat-layer indices in their JSON. Both tests build
 * the block-model world, check the layout with qLayoutValid, turn it into a Ba with
 * makeTestBaFromB and call BTopologyFixture::bindUaJa before taking any signature, so signatures
 * are read from the bound units. Every check goes through unitTestCheck.
 */
#include "selftest/user_edit_tests.h"

#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "edit/edit_records.h"
#include "selftest/b_topology_checks.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/ep_memo.h"

namespace {

// Segment types are fixed at 2, 3, 2 and only the three indices vary. For example, kS = path3(1,
// 0, 1) gives the segments {2,1},{3,0},{2,1}, which is exactly the text the JSON test looks for.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// The UTTINY unit on top of member 0, and the UTTOP unit of member 1.
const SlotPath kS = path3(1, 0, 1);
const SlotPath kM = path3(1, 1, 0);

// The JSON is only converted to UTF-8 and searched as plain text, with no parsing, so a match
// depends on the exact quoting and spacing the serializer writes.
bool contains(const WStr& json, const char* part) { return wstrToUtf8(json).find(part) != std::string::npos; }

// Linear scan that returns the first index equal to p, or nullopt when p is not among the paths.
// The JSON test uses it to turn a member path into its flat-layer index.
std::optional<size_t> positionOf(const std::vector<SlotPath>& paths, const SlotPath& p) {
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == p) return i;
    return std::nullopt;
}

}  // namespace

// A layer signature taken at the Eq-member path kS must carry that layer's top y and the one
// unit's payload, and must differ from the signature of the sibling path kM. A block signature
// must match the Ba's own values and compare equal to a fresh one built from the same Ba.
void testUserEditLayerSigEqMemberPath() {
    const BTopologyFixture f = makeBModelTestWorld();
    const uint32_t base = theEpMemo.internOne(unitOf(f.jueBase));
    const uint32_t top = theEpMemo.internOne(unitOf(f.jueTop));
    // The pair may fail to build, so the optional is checked before it is dereferenced on the next
    // lines.
    std::optional<B> pair = B::withTopEqPair(base, top, top, Corner{0, 2});
    unitTestCheck(pair.has_value(), "Phase1 test setup failed to build top-Eq pair");
    B b = *pair;
    // Putting the tiny unit on member 0 is what creates the layer at kS. The layout check right
    // after it guards the rest of the test against an invalid stack.
    B::addUnit(b, 0, static_cast<uint32_t>(f.jueTiny), 0);
    unitTestCheck(qLayoutValid(b), "Phase2 test setup failed to build top-Eq member stack");
    Ba ba = makeTestBaFromB(b);
    BTopologyFixture::bindUaJa(ba, 100);

    const LayerSig sig(ba, kS);
    unitTestCheck(sig.y1 == ba.layerTopY(kS), "LayerSig Eq-member top y anchor changed");
    const Ua& ua = ba.cUaAt(kS);
    // The expected payload map has exactly one entry: the unit's ja with its ncp, so any extra or
    // missing entry fails.
    unitTestCheck(sig.mancp == JaNcpMap{{ua.ja, ua.ncp()}}, "LayerSig Eq-member top payload changed");
    unitTestCheck(!(sig == LayerSig(ba, kM)), "LayerSig should distinguish Eq-member sibling payloads");

    const BlockSig bsig(ba);
    unitTestCheck(bsig.jb == static_cast<int32_t>(ba.jb), "BlockSig jb changed");
    unitTestCheck(bsig.mancp == ba.ncpByJa(), "BlockSig aggregate payload changed");
    // A block signature holds one layer signature for each flat layer path of the block.
    unitTestCheck(bsig.layerSigs.size() == B::layerFlatJpaths(ba.b()).size(), "BlockSig layer signature count changed");
    unitTestCheck(bsig == BlockSig(ba), "BlockSig same-block comparison changed");
}

void testUserEditJsonNestedSlotPathAnchors() {
    const BTopologyFixture f = makeBModelTestWorld();
    B b = f.topEqPairB();
    B::addUnit(b, 0, static_cast<uint32_t>(f.jueTiny), 0);
    unitTestCheck(qLayoutValid(b), "Phase2 test setup failed to build top-Eq member stack");
    Ba ba = makeTestBaFromB(b);
    BTopologyFixture::bindUaJa(ba, 120);

    // Both member paths must resolve to flat-layer positions, because the edit records below store
    // those positions alongside the paths.
    const std::vector<SlotPath> heads = B::layerFlatJpaths(ba.b());
    const std::optional<size_t> iS = positionOf(heads, kS);
    unitTestCheck(iS.has_value(), "UserEdit JSON test failed to resolve Eq-member flat layer");
    const std::optional<size_t> iM = positionOf(heads, kM);
    unitTestCheck(iM.has_value(), "UserEdit JSON test failed to resolve Eq-member sibling flat layer");

    const LayerSig sig(ba, kS);
    const BlockSig bsig(ba);
    // The expected serialized form of kS. Each record whose JSON must hold a nested path has kS
    // among its paths, so the same text is searched in all three.
    const char* pathText = R"("segs":[{"type":2,"idx":1},{"type":3,"idx":0},{"type":2,"idx":1}])";

    UaEdit ue;
    ue.iibSelect = 5;
    ue.jpathSelect = kS;
    ue.blockSig = bsig;
    ue.iLayerFlatSelect = static_cast<int32_t>(*iS);
    ue.layerSigSelect = sig;
    ue.newSection = 7;
    const WStr uaJson = ue.toJson();
    unitTestCheck(contains(uaJson, "\"jpathSelect\""), "UaEdit JSON lost path field");
    unitTestCheck(contains(uaJson, pathText), "UaEdit JSON lost nested Eq-member path");
    unitTestCheck(contains(uaJson, "\"blockSig\""), "UaEdit JSON lost block signature");
    unitTestCheck(contains(uaJson, "\"layerSigSelect\""), "UaEdit JSON lost layer signature");
    unitTestCheck(contains(uaJson, "\"iLayerFlatSelect\""), "UaEdit JSON lost flat layer fallback");

    BaEdit be;
    be.iibSelect = 6;
    be.blockSig = bsig;
    // Paths and flat-layer indices are given as parallel lists in the same order, kS first and
    // then kM.
    be.jpathsSelect = {kS, kM};
    be.iLayerFlatsSelect = {static_cast<int32_t>(*iS), static_cast<int32_t>(*iM)};
    be.layerSigSelect = sig;
    const WStr baJson = be.toJson();
    unitTestCheck(contains(baJson, "\"jpathsSelect\""), "BaEdit JSON lost paths field");
    unitTestCheck(contains(baJson, pathText), "BaEdit JSON lost nested Eq-member path");
    unitTestCheck(contains(baJson, "\"iLayerFlatsSelect\""), "BaEdit JSON lost flat layer fallbacks");
    unitTestCheck(contains(baJson, "\"blockSig\""), "BaEdit JSON lost block signature");

    CtrLoadEdit ce;
    // Each CtrLoadEdit list holds a single entry: block id 7, path kS and the one block signature.
    ce.iibsSelect = {7};
    ce.jpathsSelect = {kS};
    ce.blockSigsSelect = {bsig};
    const WStr ctrJson = ce.toJson();
    unitTestCheck(contains(ctrJson, "\"jpathsSelect\""), "CtrLoadEdit JSON lost paths field");
    unitTestCheck(contains(ctrJson, pathText), "CtrLoadEdit JSON lost nested Eq-member path");
    unitTestCheck(contains(ctrJson, "\"blockSigsSelect\""), "CtrLoadEdit JSON lost block signatures");
}
