/*
 * Builds the blocks and articles that the load-editing self-tests place into a CtrLoad of the
 * block-model world. Each block is made from a B by makeTestBaFromB, moved to its floor position,
 * and given unit bindings by BTopologyFixture::bindUaJa. It is then inserted with baMapInsert, and
 * the returned id is handed back. Articles are appended to theArtMaster, which is refreshed, and
 * theTTMaster is synced so name lookups find them. addWeakBaseBlock needs addWeakBaseShapes to
 * have registered its two names first.
 */
#include "selftest/edit_fixtures.h"

#include <stdexcept>

#include "config/settings.h"
#include "core/geometry.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/ctr_spec.h"
#include "masters/e_master.h"
#include "masters/tt_master.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// A unit-kind Jje for the given unit index, as theEpMemo.internOne expects.
Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }

int32_t jeOfArticleNamed(const WStr& name) {
    // findByName must give an index inside the article list; otherwise the check throws with the
    // shapes message.
    const int32_t ja = theArtMaster.findByName(name);
    unitTestCheck(ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size(),
                  "weak base shapes are not registered");
    return theArtMaster.at(ja).je;
}

// `first` is passed to bindUaJa as the section the block's units are bound with.
uint32_t insertAt(CtrLoad& load, const B& b, int16_t x, int16_t z, int32_t first) {
    Ba ba = makeTestBaFromB(b);
    ba.moveBy(Xz(x, z));
    BTopologyFixture::bindUaJa(ba, first);
    return baMapInsert(load.baMap, ba);
}

}  // namespace

BTopologyFixture makeSliceWorld() {
    const BTopologyFixture f = makeBModelTestWorld();
    theSettings.clearance.xClearance.value = 0;
    theSettings.dpp.beamWidth.value = 10;
    theSettings.dpp.njdMax.value = 4;
    theSettings.dpp.djSegCap.value = 10;
    // Row 0 is edited in place, and the specifications are rebuilt after it so spec lookups see
    // the new floor; the row keeps its height ly.
    CtrRow& row = theCtrMaster.rows.at(0);
    row.lz = 100;
    row.lx = 600;
    row.lxb = 600;
    row.vol = xzyVolume(row.lx, row.lz, row.ly);
    theCtrSpecMaster.rebuild();
    return f;
}

uint32_t addBaseBlock(const BTopologyFixture& f, CtrLoad& load, int32_t section, int16_t x, int16_t z) {
    return insertAt(load, B(theEpMemo.internOne(unitOf(f.jueBase))), x, z, section);
}

int32_t addTestArticle(int32_t je, const WStr& name) {
    Art a;
    // The index is the article count before appending, so it matches the position append gives the
    // article.
    a.ja = static_cast<int32_t>(theArtMaster.arts.size());
    a.nArtNo = a.ja + 1;
    a.setCatalogEntry(name, je);
    theArtMaster.append(a);
    theArtMaster.refresh();
    theTTMaster.syncArts();
    return a.ja;
}

WeakBaseShapes addWeakBaseShapes() {
    WeakBaseShapes s;
    s.jeWeak = theEMaster.internPiece(100, 100, 100, 10, 25);
    s.jeHeavySplit =
        theEMaster.intern(20, 100, 40, 80, 0, 0, OrientedFootprint(100, 100, OrientSet(3)), u"1+1", {});
    // The unit master is cooked after both shapes are interned, before they are registered as
    // articles.
    theUeMaster.cook();
    s.jaWeak = addTestArticle(s.jeWeak, u"UTBASEWEAK");
    s.jaHeavySplit = addTestArticle(s.jeHeavySplit, u"UTTOPHEAVYSPLIT");
    return s;
}

uint32_t addWeakBaseBlock(CtrLoad& load, int32_t section, int16_t x) {
    const int32_t jeWeak = jeOfArticleNamed(u"UTBASEWEAK");
    const int32_t jeSplit = jeOfArticleNamed(u"UTTOPHEAVYSPLIT");
    const B b(theEpMemo.internOne(unitOf(gDefaultJue(jeWeak))));
    // The probe is placed first so the side code at its floor rectangle can drive the capacity
    // checks; it is then bound and inserted as the block itself.
    Ba probe = makeTestBaFromB(b);
    probe.moveBy(Xz(x, 0));
    const uint8_t h = load.ctrSpec().sideCodeAt(probe.cPos().rect());
    unitTestCheck(B::slotCount(b) == 1, "weak base should expose one top slot");
    unitTestCheck(B::slotCapacityFor(b, 0, h, jeSplit) == 1, "weak base should accept one split half");
    unitTestCheck(B::splitAddons(b, h, jeSplit).empty(), "weak base should not accept both split halves");
    BTopologyFixture::bindUaJa(probe, section);
    return baMapInsert(load.baMap, probe);
}

uint32_t addTestDoubleBaseBaAt(const BTopologyFixture& f, CtrLoad& load, int16_t z, int32_t section, bool sectioned) {
    Ba ba = makeTestBaFromB(f.doubleBaseB());
    ba.moveBy(Xz(0, z));
    // Units are bound from 0, and iSection is then overwritten on every unit: the given section
    // when sectioned, else -1.
    BTopologyFixture::bindUaJa(ba, 0);
    for (Ua& ua : ba.layout.uas) ua.iSection = sectioned ? section : -1;
    return baMapInsert(load.baMap, ba);
}

uint32_t addDoubleBaseBlock(const BTopologyFixture& f, CtrLoad& load, int16_t z, std::optional<int32_t> section) {
    // With no section, -1 is passed and sectioned is false, so every unit ends with -1.
    return addTestDoubleBaseBaAt(f, load, z, section.value_or(-1), section.has_value());
}
