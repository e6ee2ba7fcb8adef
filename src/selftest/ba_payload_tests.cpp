/*
 * Round-trips placed blocks through the BaMap payload v1 and checks the box rendering of top-Eq
 * blocks. Each round-trip case names a block builder, a position and a first section number.
 * runRoundTrip builds a fresh fixture world, places the block, binds its units, passes it through
 * baPayloadRoundTrip and compares the result with expectBaMapRoundTrip. The saved-footprint test
 * overwrites the placed rectangle by hand to check that the exact rectangle comes back.
 * checkTopEqBoxes unpacks each Eq member's position from the Eq memo and matches the member's box
 * against what B::placeUnits renders.
 */
#include "selftest/ba_payload_tests.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "selftest/b_topology_checks.h"
#include "selftest/edit_test_support.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/ba_payload.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// The first orientation (0 to 5) the D allows; 0 when none.
uint8_t firstAllowedOrient(const D& d) {
    // Orientations are scanned in increasing order, so the lowest allowed one wins; a D that
    // allows none gives the same 0 as one that allows only 0.
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) return o;
    return 0;
}

// The block's footprint replaced whole: its B's base footprint in the first
// allowed orientation at (x, z, y).
void placeAt(Ba& ba, int16_t x, int16_t z, int16_t y) {
    const B& b = ba.b();
    // The footprint is rebuilt from the base D index, that orientation and the corner, so any
    // footprint the block had before is dropped.
    ba.footprint = DvFootprint(b.jdBase, firstAllowedOrient(B::dBase(b)), Xzy(x, z, y));
}

// A block whose base stack is the top Eq of three UTTOP members alone.
Ba eqOnlyTripleBa(const BTopologyFixture& f) {
    // The last root element must be the top Eq, and that Eq interned alone becomes the block's
    // whole stack.
    const Ep& base = B::baseEp(f.topEqTripleB());
    if (base.elements.empty()) throw std::runtime_error("Phase2 test setup built empty triple ep");
    const Jje top = base.elements.back();
    if (jjeKind(top) != kJjeEq) throw std::runtime_error("Phase2 test setup triple top is not Eq");
    return makeTestBaFromB(B(theEpMemo.internOne(top)));
}

// A block of one E8 of two UTTOP units lying LWH only.
Ba singleE8Ba(const BTopologyFixture& f) {
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    return makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
}

// One row per round-trip test: the block builder, the placement (x, z, y), the first section
// handed to bindUaJa, and the sentence thrown when the jep differs.
struct RoundTripCase {
    Ba (*block)(const BTopologyFixture&);
    int16_t x, z, y;
    int32_t payloadStart;
    const char* jepMessage;
};

void runRoundTrip(const RoundTripCase& c) {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba block = c.block(f);
    placeAt(block, c.x, c.z, c.y);
    // Binding happens before the trip, so the per-unit payload comparison in expectBaMapRoundTrip
    // sees the values the payload has to carry; each case starts at its own number (5, 15 or 9).
    BTopologyFixture::bindUaJa(block, c.payloadStart);
    const Ba r = baPayloadRoundTrip(block);
    expectBaMapRoundTrip(r, block, c.jepMessage);
}

// The base with a top Eq (pair or triple) rendered on (0, 0, 300, 100) into
// the low-x nose corner: the base box first, then one box per member standing
// on the base at its Eq placement.
void checkTopEqBoxes(const B& b, size_t count, const char* countMessage, const char* baseMessage,
                     const char* memberMessage) {
    // The block is laid on the 300 by 100 rectangle at the origin with tag 0. The boxes come back
    // base first, then one per Eq member in member order, which the index i + 1 below relies on.
    const std::vector<TBox> boxes = B::placeUnits(b, RectTag(Rect4(0, 0, 300, 100), 0), Corner{0, 2});
    unitTestCheck(boxes.size() == count, countMessage);
    const std::vector<Jje>& elements = B::baseEp(b).elements;
    // The height of the first root element is the base height; members stand on it, so each member
    // box spans hBase to hBase plus the member's own height.
    const int16_t hBase = gJjeHeight(elements.front());
    unitTestCheck(boxes[0].box == Cuboid(0, 0, 0, 300, 100, hBase), baseMessage);
    const Eq& eq = theEqMemo.at(jjeIndex(elements.back()));
    for (size_t i = 0; i < eq.members.size(); ++i) {
        const EqMember& m = eq.members[i];
        if (static_cast<int32_t>(m.pos) < 0) throw std::out_of_range("invalid vector subscript");
        // The low 14 bits hold x, sign-extended by shifting left 2 and arithmetically back, so low
        // bits 0x3FCE give x = -50. Bits 14 to 29 hold z and the top 2 bits the orientation k.
        const int16_t x = static_cast<int16_t>(static_cast<int16_t>((m.pos & 0x3FFF) << 2) >> 2);
        const int16_t z = static_cast<int16_t>((m.pos >> 14) & 0xFFFF);
        const uint8_t k = static_cast<uint8_t>(m.pos >> 30);
        const D& d = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(m.jje)));
        // The member's rectangle is its base D's footprint in orientation k, placed at the
        // unpacked (x, z).
        const Rect4 rect = Rect4::fromSigned(Xz(x, z), d.fpX(k), d.fpZ(k));
        unitTestCheck(boxes[i + 1].box == Cuboid::fromRect(rect, hBase, hBase + gJjeHeight(m.jje)), memberMessage);
    }
}

}  // namespace

// Only a jep mismatch throws the caller's sentence; every later field uses a fixed one. The unit
// loop walks the source's units after the count check, and places.at throws std::out_of_range if a
// layout has fewer places than units.
void expectBaMapRoundTrip(const Ba& r, const Ba& o, const std::string& jepMessage) {
    const B& rb = r.b();
    const B& ob = o.b();
    if (rb.jep != ob.jep) throw std::runtime_error(jepMessage);
    unitTestCheck(rb.jdBase == ob.jdBase, "BaMap V1 round-trip jdBase changed");
    expectSameDvFootprint(r.footprint, o.footprint, "BaMap V1 round-trip DV changed");
    unitTestCheck(r.layout.uas.size() == o.layout.uas.size(), "BaMap V1 round-trip Ua count changed");
    // Flat layer paths are compared position by position, so the same paths in a different order
    // also fail.
    const std::vector<SlotPath> rHeads = B::layerFlatJpaths(rb);
    const std::vector<SlotPath> oHeads = B::layerFlatJpaths(ob);
    unitTestCheck(rHeads.size() == oHeads.size(), "BaMap V1 round-trip flat slot-path count changed");
    for (size_t k = 0; k < oHeads.size(); ++k)
        unitTestCheck(rHeads[k] == oHeads[k], "BaMap V1 round-trip flat slot-path changed");
    for (size_t j = 0; j < o.layout.uas.size(); ++j) {
        const Ua& ru = r.layout.uas[j];
        const Ua& ou = o.layout.uas[j];
        unitTestCheck(ru.jue == ou.jue && ru.iSection == ou.iSection, "BaMap V1 round-trip Ua payload changed");
        unitTestCheck(r.layout.places.at(j).jpath == o.layout.places.at(j).jpath,
                      "BaMap V1 round-trip URef path changed");
        unitTestCheck(r.layout.places.at(j).index == o.layout.places.at(j).index,
                      "BaMap V1 round-trip URef iua changed");
    }
}

void testBaMapPayloadV1RoundTripEqOnlyTriple() {
    runRoundTrip({eqOnlyTripleBa, 120, 340, 560, 5, "BaMap V1 Eq-only triple jep changed"});
}

void testBaMapPayloadV1RoundTripTopEqMemberStack() {
    runRoundTrip({[](const BTopologyFixture& f) { return makeTestBaFromB(f.topEqMemberStackB()); }, 180, 360, 540,
                  15, "BaMap V1 top-Eq member stack jep changed"});
}

void testBaMapPayloadV1RoundTripSingleE8() {
    runRoundTrip({singleE8Ba, 210, 430, 650, 9, "BaMap V1 single-E8 jep changed"});
}

void testBaMapPayloadV1RoundTripPreservesSavedFootprint() {
    const BTopologyFixture f = makeBModelTestWorld();
    // A lone base unit is placed and bound, then given the rectangle of its other floor
    // orientation: (120, 340) to (220, 640), 100 along x and 300 along z.
    const B b(theEpMemo.internOne(unitOf(f.jueBase)));
    Ba block(BLayout(theBMemo.intern(b)),
             DvFootprint(B::dBase(b).jd, firstAllowedOrient(B::dBase(b)), Xzy(0, 0, 0)));
    placeAt(block, 120, 340, 560);
    BTopologyFixture::bindUaJa(block, 12);
    // UTBASE's other floor orientation: 100 along x, 300 along z.
    const Rect4 saved(120, 340, 220, 640);
    // Only the rectangle is rewritten, so the footprint no longer matches the orientation placeAt
    // stored.
    block.footprint.pos.x0 = saved.x0;
    block.footprint.pos.z0 = saved.z0;
    block.footprint.pos.x1 = saved.x1;
    block.footprint.pos.z1 = saved.z1;
    // The expected footprint is built from the saved rectangle at y 560, so the check passes only
    // if the round trip keeps that rectangle.
    const DvFootprint expected = DvFootprint::fromRect(block.b().jdBase, saved, 560);
    const Ba r = baPayloadRoundTrip(block);
    unitTestCheck(r.b().jep == block.b().jep, "BaMap V1 saved-footprint round-trip jep changed");
    expectSameDvFootprint(r.footprint, expected, "BaMap V1 saved-footprint round-trip should prefer the exact saved footprint");
}

void testBTopologyS8sTopEqPair() {
    const BTopologyFixture f = makeBModelTestWorld();
    // withTopEqPair returns no value when the pair cannot be built. Both members are the same top
    // unit, each as a one-element Ep, set on the base at corner {0, 2}.
    const std::optional<B> pair = B::withTopEqPair(theEpMemo.internOne(unitOf(f.jueBase)),
                                                   theEpMemo.internOne(unitOf(f.jueTop)),
                                                   theEpMemo.internOne(unitOf(f.jueTop)), Corner{0, 2});
    unitTestCheck(pair.has_value(), "Phase1 test setup failed to build top-Eq pair");
    checkTopEqBoxes(*pair, 3, "top-Eq pair should render one base and two top S8s", "top-Eq pair base S8 changed",
                    "top-Eq pair member S8 changed");
}

void testBTopologyS8sTopEqTriple() {
    const BTopologyFixture f = makeBModelTestWorld();
    checkTopEqBoxes(f.topEqTripleB(), 4, "top-Eq triple should render one base and three top S8s",
                    "top-Eq triple base S8 changed", "top-Eq triple member S8 changed");
}
