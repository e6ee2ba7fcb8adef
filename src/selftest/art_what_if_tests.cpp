/*
 * Exercises the article master's tab-local what-if rows: binding them to new unit entries (E rows)
 * or G7 box types, how name lookups, the default mJac and a tab's effective filter see them, how a
 * load's article scope is remapped to them, promoting them into their catalog row, reverting their
 * tab mapping, and the row counters and compaction thresholds. Most tests start from startH7 or
 * startG7, which reset the masters and set edition flags, seed the catalog through loadRows or
 * addWhatIfArt, then call ArtMaster methods directly and check each result with unitTestCheck. Row
 * indices (ja) are asserted literally: the seeded catalog row is 0 and the first tab-local row
 * appended is 1.
 */
#include "selftest/art_what_if_tests.h"

#include <algorithm>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/intern.h"
#include "load/ctr_load.h"
#include "masterdata/saved_art_versions.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/box_type.h"

namespace {

// The UI switch that shows a shipment's what-if cargo edit controls.
constexpr size_t kWhatIfCargoEditSwitch = 8;

// Builds a row with index ja, a name, key, number and the E row it is bound to; every other field
// keeps Art's defaults.
Art namedRow(int32_t ja, const WStr& id, int32_t key, int32_t number, int32_t je) {
    Art a;
    a.ja = ja;
    a.setName(id);
    a.nArtKey = key;
    a.nArtNo = number;
    a.je = je;
    return a;
}

// Replaces every article row, then calls refresh before any lookup of the master is used.
void loadRows(const std::vector<Art>& rows) {
    theArtMaster.arts = rows;
    theArtMaster.refresh();
}

// A null list counts as not containing ja; ja is compared as uint32_t, the list's element type.
bool contains(const std::vector<uint32_t>* list, int32_t ja) {
    return list && std::find(list->begin(), list->end(), static_cast<uint32_t>(ja)) != list->end();
}

bool contains(const std::vector<int32_t>& list, int32_t ja) {
    return std::find(list.begin(), list.end(), ja) != list.end();
}

// Effective filter of one tab, asked through a JacScope with only tab set; the result may be null,
// which contains treats as empty.
const std::vector<uint32_t>* jacOf(int32_t tab) {
    JacScope q;
    q.tab = tab;
    return theArtMaster.effectiveJac(q);
}

// Interns a unit entry and returns its E index; tests call it again with the same arguments to get
// the index they compare against.
int32_t pieceE(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity) {
    return theEMaster.internPiece(l, w, h, weight, capacity);
}

void startH7() {
    resetTestMasters();
    theAccountProfile.isH7 = true;
}

void startG7() {
    resetTestMasters();
    theAccountProfile.isG7 = true;
    theAccountProfile.isContainerEdition = true;
}

// The load's article scope becomes the single catalog row, then is mapped
// to the tab; answers the scope's first article (-1 when empty).
int32_t firstScopedAfterRemap(CtrLoad& load, int32_t catalogJa, int32_t tab) {
    // artJeListOf builds the scope from the one catalog index; rescopeArticlesToTab then maps it
    // to the tab, so front() shows whether the catalog row was replaced by the tab-local row.
    load.articleScope = artJeListOf({static_cast<uint32_t>(catalogJa)});
    load.rescopeArticlesToTab(tab);
    const std::vector<uint32_t>* arts = load.articleScope.arts;
    return arts && !arts->empty() ? static_cast<int32_t>(arts->front()) : -1;
}

}  // namespace

void testArtWhatIfRebindJe() {
    startH7();
    // Both pieces share width, height, weight and capacity and differ only in length, so they are
    // two different E rows.
    const int32_t e0 = pieceE(100, 80, 60, 1, 1610612733);
    const int32_t e1 = pieceE(120, 80, 60, 1, 1610612733);
    loadRows({namedRow(0, u"SKU-F", 11001, 11001, e0)});
    ArtMaster& m = theArtMaster;
    // tabRowFor gives the tab-23 row for catalog row 0; the first check needs it listed in e0's
    // jas as soon as it exists.
    const int32_t w = m.tabRowFor(0, 23);
    unitTestCheck(contains(theEMaster.at(e0).jas, w), "new what-if row should start in base E jas");
    // rebindJe must update the row's je, the master's jer entry and the jas lists of both the old
    // and the new E row together.
    m.rebindJe(w, e1);
    unitTestCheck(m.at(w).je == e1, "what-if art je should update");
    unitTestCheck(m.jer[static_cast<size_t>(w)] == e1, "ArtMaster jer should update");
    unitTestCheck(!contains(theEMaster.at(e0).jas, w), "old E jas should drop rebound what-if row");
    unitTestCheck(contains(theEMaster.at(e1).jas, w), "new E jas should include rebound what-if row");
    // In H7 the per-unit ncp and nq stay 1 after a rebind.
    unitTestCheck(m.ncpOfJa[static_cast<size_t>(w)] == 1, "H7 rebound row should keep ncp per unit as 1");
    unitTestCheck(m.nqOfJa[static_cast<size_t>(w)] == 1, "H7 rebound row should keep nq per unit as 1");
    // Rebinding to the E row it already has must leave w listed exactly once in e1's jas.
    m.rebindJe(w, e1);
    const auto& jas = theEMaster.at(e1).jas;
    unitTestCheck(std::count(jas.begin(), jas.end(), w) == 1,
                  "rebinding to same E should not duplicate jas entry");
}

void testArtWhatIfE6Mutation() {
    startH7();
    loadRows({namedRow(0, u"SKU-G", 12001, 12001, pieceE(100, 80, 60, 1000, 2000))});
    ArtMaster& m = theArtMaster;
    // Arguments are catalog ja 0, tab 24, length, width, height, weight and capacity; the result
    // is the ja of the tab row edited, here a new row 1.
    const int32_t c = m.mutateWhatIfE(0, 24, 140, 90, 70, 3000, 4000);
    unitTestCheck(c == 1, "E6 mutation should append one what-if article row");
    unitTestCheck(m.at(1).qTabLocal == 1, "E6 mutation row should be tab-scoped");
    const int32_t edited = pieceE(140, 90, 70, 3000, 4000);
    unitTestCheck(m.at(c).je == edited, "E6 mutation should bind the edited dimensions and weight");
    unitTestCheck(gEWeight(theEMaster.at(edited)) == 3000, "E6 mutation should preserve edited weight");
    unitTestCheck(gECapacity(theEMaster.at(edited)) == 4000, "E6 mutation should preserve edited capacity");
    // The name resolves through tab 24 to the local row, while the catalog lookup still gives row
    // 0.
    unitTestCheck(m.findByNameInScope(u"SKU-G", 24) == 1, "E6 mutation should resolve through the active tab");
    unitTestCheck(m.findCatalogByName(u"SKU-G") == 0, "E6 mutation should leave catalog lookup unchanged");
    // A second edit in the same tab reuses row 1 and only rebinds its je, so nArt stays 2.
    unitTestCheck(m.mutateWhatIfE(0, 24, 160, 90, 70, 5000, 6000) == 1,
                  "second E6 mutation should reuse the existing scoped row");
    unitTestCheck(m.nArt == 2, "second E6 mutation should not append another article row");
    unitTestCheck(m.at(1).je == pieceE(160, 90, 70, 5000, 6000),
                  "second E6 mutation should rebind the same row to the latest spec");
}

void testVamoPilotWhatIfE6Mutation() {
    resetTestMasters();
    theAccountProfile.isUnitLoad = true;
    theAccountProfile.isForp = true;
    // Account defaults keep switch 8 off for these accounts, yet the master below still accepts a
    // what-if edit.
    unitTestCheck(UiSettings::accountDefaults().uiSwitches[kWhatIfCargoEditSwitch] == 0,
                  "VAMO pilot accounts should not expose shipment what-if cargo edit controls");
    const int32_t e0 = pieceE(100, 80, 60, 1000, 2000);
    // Name, key, number and codeText are all the same digit text, and qSetA is set to 1.
    Art r0 = namedRow(0, u"10101010", 10101010, 10101010, e0);
    r0.codeText = u"10101010";
    r0.qSetA = 1;
    loadRows({r0});
    ArtMaster& m = theArtMaster;
    const int32_t d = m.mutateWhatIfE(0, 41, 140, 90, 70, 3000, 4000);
    unitTestCheck(d == 1, "VAMO what-if edit should append one tab-local article row");
    unitTestCheck(m.at(d).qTabLocal == 1, "VAMO what-if row should be tab-scoped");
    unitTestCheck(m.at(0).je == e0, "VAMO what-if edit should leave the catalog E row unchanged");
    unitTestCheck(m.findByNameInScope(u"10101010", 41) == 1,
                  "VAMO effective lookup should resolve the edited row in its tab");
    // Tab 42 has no local row, so the name falls back to catalog row 0.
    unitTestCheck(m.findByNameInScope(u"10101010", 42) == 0, "VAMO what-if edit should not leak to another tab");
    // mJac, the default filter, keeps only the catalog row; jacOf(41) is the tab's effective
    // filter, where the local row replaces row 0.
    unitTestCheck(contains(m.mJac, 0), "VAMO default mJac should keep the catalog row");
    unitTestCheck(!contains(m.mJac, 1), "VAMO default mJac should hide tab-local rows");
    const std::vector<uint32_t>* jac = jacOf(41);
    unitTestCheck(contains(jac, 1), "VAMO effective filter should include this tab's edited row");
    unitTestCheck(!contains(jac, 0), "VAMO effective filter should hide replaced catalog row");
    CtrLoad load;
    unitTestCheck(firstScopedAfterRemap(load, 0, 41) == 1,
                  "VAMO current AC remap should replace catalog ja with tab-local ja");
}

void testArtWhatIfG7Mutation() {
    startG7();
    ArtMaster& m = theArtMaster;
    // a is the base row that the later checks treat as the catalog row.
    const int32_t a = m.addWhatIfArt(u"BoxWhatIf", 1000, 800, 600, 0, false, false);
    const int32_t jt0 = m.at(a).jt;
    // The arguments are the base row, tab 77, the edited size, weight 0 and two flags; gArtT reads
    // the box type (jt) of the row that results.
    const int32_t d = m.addWithBoxType(a, 77, 1200, 850, 650, 0, false, false);
    unitTestCheck(d == 1, "G7 what-if mutation should append one tab-local article row");
    unitTestCheck(m.at(d).qTabLocal == 1, "G7 what-if row should be tab-scoped");
    unitTestCheck(m.at(1).baseJaOf() == a, "G7 what-if row should keep the catalog row as its base");
    unitTestCheck(gArtT(m.at(1)).l == 1200, "G7 what-if mutation should bind edited length");
    unitTestCheck(gArtT(m.at(1)).w == 850, "G7 what-if mutation should bind edited width");
    unitTestCheck(gArtT(m.at(1)).h == 650, "G7 what-if mutation should bind edited height");
    unitTestCheck(m.at(a).jt == jt0, "G7 what-if mutation should leave the catalog T row unchanged");
    unitTestCheck(m.findCatalogByName(u"BoxWhatIf") == a, "G7 what-if mutation should leave catalog lookup unchanged");
    unitTestCheck(m.findByNameInScope(u"BoxWhatIf", 77) == 1, "G7 what-if mutation should resolve through the active tab");
    unitTestCheck(m.findByNameInScope(u"BoxWhatIf", 78) == a, "G7 what-if mutation should not leak to another tab");
    unitTestCheck(contains(m.mJac, a), "G7 default mJac should keep the catalog row");
    unitTestCheck(!contains(m.mJac, 1), "G7 default mJac should hide tab-local rows");
    // A test container is set before the load's article scope is remapped.
    setTestContainer40H(2350, 12000, 2600);
    CtrLoad load;
    unitTestCheck(firstScopedAfterRemap(load, a, 77) == 1,
                  "G7 current AC remap should replace catalog ja with tab-local ja");
    // Second edit in tab 77 with both flags true: row 1 is reused, the zero weight must count as
    // given (qWtGiven 1) and the type must become upright-only.
    const int32_t t = m.addWithBoxType(a, 77, 1250, 850, 650, 0, true, true);
    unitTestCheck(t == 1, "second G7 what-if mutation should reuse the same scoped row");
    unitTestCheck(m.nArt == 2, "second G7 what-if mutation should not append another article row");
    unitTestCheck(m.at(t).qWtGiven == 1, "G7 what-if mutation should preserve explicit zero weight");
    unitTestCheck(gArtT(m.at(1)).gUprightOnly(), "G7 what-if mutation should bind upright-only orientation");
    // cargoDiffText is non-empty while the local and catalog rows differ.
    unitTestCheck(!cargoDiffText(m.at(1), m.at(a)).empty(),
                  "G7 what-if row should differ from current catalog after edit");
}

void testArtPromoteWhatIfG7ToCatalog() {
    startG7();
    ArtMaster& m = theArtMaster;
    const int32_t a = m.addWhatIfArt(u"G7-PROMOTE", 1000, 800, 600, 0, false, false);
    const int32_t jt0 = m.at(a).jt;
    const int32_t d = m.addWithBoxType(a, 24, 1400, 900, 700, 3000, true, true);
    const int32_t jt1 = m.at(d).jt;
    // promoteT copies the local row's box type and weight-given flag into the base catalog row and
    // returns true when that changed it.
    unitTestCheck(m.promoteT(d), "G7 promotion should mutate the current catalog row");
    unitTestCheck(m.at(a).jt == jt1, "G7 promotion should copy the local T spec to catalog");
    unitTestCheck(m.at(a).jt != jt0, "G7 promotion should replace the previous catalog T spec");
    unitTestCheck(m.at(a).qWtGiven == 1, "G7 promotion should copy the local weight-provided flag");
    unitTestCheck(m.findCatalogByName(u"G7-PROMOTE") == a, "G7 promotion should keep catalog lookup on the catalog row");
    // The local row stays mapped in tab 24 after promotion.
    unitTestCheck(m.findByNameInScope(u"G7-PROMOTE", 24) == d,
                  "G7 promotion should not silently discard the shipment local row");
    unitTestCheck(cargoDiffText(m.at(d), m.at(a)).empty(),
                  "promoted G7 what-if row should no longer differ from current catalog");
    // With local and catalog specs now equal, promoteT returns false.
    unitTestCheck(!m.promoteT(d), "promoting identical G7 local and catalog specs should report no change");
}

void testArtPromoteWhatIfE6ToCatalog() {
    startH7();
    const int32_t e0 = pieceE(100, 80, 60, 1000, 2000);
    // The row has key 12151 but kArtUnset as its number.
    const Art r0 = namedRow(0, u"SKU-PROMOTE", 12151, kArtUnset, e0);
    loadRows({r0});
    ArtMaster& m = theArtMaster;
    const int32_t c = m.mutateWhatIfE(0, 24, 140, 90, 70, 3000, 4000);
    const int32_t e1 = m.at(c).je;
    unitTestCheck(m.promoteE(c), "promotion should mutate the current catalog row");
    unitTestCheck(m.at(0).je == e1, "promotion should copy the local E6 spec to catalog");
    unitTestCheck(m.findCatalogByName(u"SKU-PROMOTE") == 0, "promotion should keep catalog lookup on the catalog row");
    unitTestCheck(m.findByNameInScope(u"SKU-PROMOTE", 24) == c,
                  "promotion should not silently discard the shipment local row");
    unitTestCheck(artDiffText(m.at(c), m.at(0)).empty(),
                  "promoted what-if row should no longer differ from current catalog");
    unitTestCheck(!m.promoteE(c), "promoting identical local and catalog specs should report no change");
    Art copy = r0;
    copy.setName(u"SKU-SAVED-ONLY");
    copy.je = e1;
    // A row added by addSavedCopy for tab 25 under a new name; promoteE must return false for it,
    // so a saved-only row never creates a catalog identity.
    const int32_t s = m.addSavedCopy(copy, 25);
    unitTestCheck(!m.promoteE(s), "first promotion slice should not create new catalog identities from saved-only rows");
}

void testArtWhatIfCounters() {
    startH7();
    loadRows({namedRow(0, u"SKU-H", 13001, 13001, pieceE(100, 80, 60, 1000, 2000))});
    ArtMaster& m = theArtMaster;
    ArtRowCounters n = m.rowCounters();
    unitTestCheck(n.whatIfRows == 0, "clean catalog should have no what-if article rows");
    unitTestCheck(n.orphanWhatIfRows == 0, "clean catalog should have no orphan article rows");
    unitTestCheck(n.eRows == 1, "clean catalog should have one E row in this test");
    unitTestCheck(n.orphanERows == 0, "clean catalog E row should be referenced by the catalog article");

    // First edit in tab 25: one what-if row and a second E row, both still referenced.
    const int32_t c = m.mutateWhatIfE(0, 25, 140, 90, 70, 3000, 4000);
    n = m.rowCounters();
    unitTestCheck(n.whatIfRows == 1, "one edit should create one what-if article row");
    unitTestCheck(n.orphanWhatIfRows == 0, "mapped what-if row should not be orphaned");
    unitTestCheck(n.eRows == 2, "one edit should add one E row");
    unitTestCheck(n.orphanERows == 0, "first edited E row should still be referenced");

    // The second edit binds row 1 to a third E row; the first edit's E row is left referenced by
    // nothing, giving one orphan E row.
    m.mutateWhatIfE(0, 25, 160, 90, 70, 5000, 6000);
    n = m.rowCounters();
    unitTestCheck(n.whatIfRows == 1, "second edit should reuse the what-if article row");
    unitTestCheck(n.orphanWhatIfRows == 0, "reused what-if row should remain mapped");
    unitTestCheck(n.eRows == 3, "second edit should add a new E row");
    unitTestCheck(n.orphanERows == 1, "previous edited E row should become orphaned");

    // Erasing the tabKeyIndex entry for key 13001 and tab 25 unmaps row 1 without deleting it; the
    // row then counts as orphaned and so does its current E row, making two orphan E rows.
    m.tabKeyIndex.erase(makeArtTabKey(13001, 25));
    n = m.rowCounters();
    unitTestCheck(n.whatIfRows == 1, "disabled mapping should keep the physical what-if row");
    unitTestCheck(n.orphanWhatIfRows == 1, "disabled mapping should count the what-if row as orphaned");
    unitTestCheck(n.orphanERows == 2, "disabled mapping should orphan the last local E row too");
    unitTestCheck(c == 1, "counter test should keep the same local ja");
}

void testArtWhatIfRevert() {
    startH7();
    loadRows({namedRow(0, u"SKU-I", 14001, 14001, pieceE(100, 80, 60, 1000, 2000))});
    ArtMaster& m = theArtMaster;
    const int32_t c = m.mutateWhatIfE(0, 26, 140, 90, 70, 3000, 4000);
    unitTestCheck(m.isActivelyMapped(c), "what-if row should be actively mapped before revert");
    unitTestCheck(m.findByNameInScope(u"SKU-I", 26) == c, "effective lookup should use local row before revert");
    const std::vector<uint32_t>* jac = jacOf(26);
    unitTestCheck(contains(jac, c), "effective filter should include local row before revert");
    unitTestCheck(!contains(jac, 0), "effective filter should hide catalog row before revert");
    // revertTabRow returns true only while a mapping is active, so the second call finds none and
    // returns false.
    unitTestCheck(m.revertTabRow(c), "first revert should disable scoped mapping");
    unitTestCheck(!m.revertTabRow(c), "second revert should report no active scoped mapping");
    unitTestCheck(!m.isActivelyMapped(c), "orphaned what-if row should not be actively mapped after revert");
    // After revert tab 26 resolves the name to catalog row 0, and its filter shows row 0 instead
    // of c.
    unitTestCheck(m.findByNameInScope(u"SKU-I", 26) == 0, "effective lookup should fall back to catalog after revert");
    jac = jacOf(26);
    unitTestCheck(!contains(jac, c), "effective filter should hide orphaned local row after revert");
    unitTestCheck(contains(jac, 0), "effective filter should show catalog row after revert");
    const ArtRowCounters n = m.rowCounters();
    unitTestCheck(n.whatIfRows == 1, "revert should keep the physical what-if row");
    unitTestCheck(n.orphanWhatIfRows == 1, "revert should orphan the physical what-if row");
    unitTestCheck(n.orphanERows == 1, "revert should orphan the local E row");
}

void testArtWhatIfCompactionCheck() {
    // Builds counters with only eRows and orphanERows set and asks compactionCheck against the
    // given baseline of E rows.
    const auto check = [](uint32_t eRows, uint32_t orphanERows, uint32_t baseline) {
        ArtRowCounters n;
        n.eRows = eRows;
        n.orphanERows = orphanERows;
        return compactionCheck(n, baseline);
    };
    // With 100 E rows, 63 orphans stay below the request while 64 set the orphan trigger alone.
    unitTestCheck(!check(100, 63, 100).request, "below-threshold counters should not request compaction");
    const CompactionCheck orphan = check(100, 64, 100);
    unitTestCheck(orphan.request, "orphan E threshold should request compaction");
    unitTestCheck(orphan.orphanTrigger, "orphan E threshold should set orphan trigger");
    unitTestCheck(!orphan.growthTrigger, "orphan-only threshold should not set growth trigger");
    // Growth needs at least 128 E rows above the baseline: 227 - 100 = 127 fails, 228 - 100 = 128
    // passes.
    unitTestCheck(!check(227, 0, 100).growthTrigger, "127 E rows above baseline should stay below growth threshold");
    const CompactionCheck small = check(228, 0, 100);
    unitTestCheck(small.request, "128 E rows above a small baseline should request compaction");
    unitTestCheck(small.growthTrigger, "small-baseline growth trigger should be reported");
    // With baseline 1000, 1128 is 128 above but only 12.8 percent growth; 1250 is 250 above and 25
    // percent, so both conditions hold.
    unitTestCheck(!check(1128, 0, 1000).growthTrigger,
                  "128 E rows above a large baseline should also need 25 percent growth");
    unitTestCheck(check(1250, 0, 1000).growthTrigger,
                  "25 percent growth with the 128-row floor should request compaction");
    // A zero baseline never sets the growth trigger, even with 1250 E rows.
    unitTestCheck(!check(1250, 0, 0).growthTrigger, "zero baseline should not use growth trigger");
}
