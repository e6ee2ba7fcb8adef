/*
 * Self-tests of the article master's catalog rows and tab-scoped rows. They cover lookups by name,
 * key and number, and what-if rows bound to a tab through markTabLocal or tabRowFor. They also
 * cover the effective article list per tab and filter flags, and in-place edits, soft deletes and
 * adds of catalog rows under the H7 and G7 profiles. Saved-only tab rows are covered as well. Each
 * test starts from resetTestMasters, fills theArtMaster through loadRows or the master's own add
 * calls, and checks each result with unitTestCheck.
 */
#include "selftest/art_catalog_tests.h"

#include <algorithm>
#include <vector>

#include "config/account_profile.h"
#include "core/intern.h"
#include "load/ua.h"
#include "masterdata/saved_art_versions.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/ue_master.h"

namespace {

// Key and number are set separately, so the E6 tests can pass kArtUnset as the number while
// keeping a real key.
Art namedRow(int32_t ja, const WStr& id, int32_t key, int32_t number) {
    Art a;
    a.ja = ja;
    a.setName(id);
    a.nArtKey = key;
    a.nArtNo = number;
    return a;
}

// The master's rows become the given ones, in order, then refreshed.
void loadRows(const std::vector<Art>& rows) {
    // The rows replace the master's whole list, and refresh() runs before any lookup the tests
    // make.
    theArtMaster.arts = rows;
    theArtMaster.refresh();
}

// Overload for the pointer effectiveJac returns: a null list contains nothing.
bool contains(const std::vector<uint32_t>* list, int32_t ja) {
    return list && std::find(list->begin(), list->end(), static_cast<uint32_t>(ja)) != list->end();
}

bool contains(const std::vector<int32_t>& list, int32_t ja) {
    return std::find(list.begin(), list.end(), ja) != list.end();
}

// Tab 0 is the tab the tests use for the plain catalog view. mustInclude defaults to none, so only
// the calls that pass it exercise mustIncludeJas.
const std::vector<uint32_t>* jacOf(int32_t tab, uint8_t flag48213, uint8_t flag39581,
                                   const std::vector<uint32_t>* mustInclude = nullptr) {
    JacScope q;
    q.tab = tab;
    q.qWantA = flag48213;
    q.qWantB = flag39581;
    q.mustIncludeJas = mustInclude;
    return theArtMaster.effectiveJac(q);
}

void setH7ArticleColumns() {
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.needWeightColumn = true;
    theAccountProfile.needCapacityColumn = true;
}

Art filterRow(int32_t ja, const WStr& id, int32_t number, uint8_t flag48213, uint8_t flag39581) {
    // The same number serves as both key and article number.
    Art a = namedRow(ja, id, number, number);
    a.qSetA = flag48213;
    a.qSetB = flag39581;
    return a;
}

}  // namespace

void testArtScopedLookupWrappers() {
    resetTestMasters();
    // r0 and r1 share id and key and differ only in ja and English name. Every catalog lookup
    // below expects 1, so the later row is the current one and r0 the historical one.
    Art r0 = namedRow(0, u"SKU-A", 7001, 7001);
    Art r1 = r0;
    r1.ja = 1;
    r1.fullNameEn = u"SKU-A current";
    loadRows({r0, r1});
    ArtMaster& m = theArtMaster;
    unitTestCheck(m.nameIdOf(u"SKU-A") == 7001, "id should resolve to nArtKey");
    unitTestCheck(m.findCatalogByNameId(7001) == 1, "catalog nArtKey lookup should resolve current catalog row");
    unitTestCheck(m.findCatalogByName(u"SKU-A") == 1, "catalog id lookup should resolve current catalog row");
    unitTestCheck(m.findByName(u"SKU-A") == 1, "legacy id lookup should use catalog wrapper when nArtKey exists");
    unitTestCheck(m.findByNameInTab(u"SKU-A", 9) == 1, "effective id lookup should fall back to catalog row");
    // Writes the tab key directly, so row 0 becomes tab 9's scoped row without markTabLocal.
    // Scoped lookups then give 0 while catalog lookups keep 1.
    m.tabKeyIndex[makeArtTabKey(7001, 9)] = 0;
    unitTestCheck(m.findByNameIdScoped(7001, 9) == 0, "effective nArtKey lookup should prefer scoped row");
    unitTestCheck(m.findByNameInScope(u"SKU-A", 9) == 0, "effective id lookup should prefer scoped row");
    unitTestCheck(m.findByNameInTab(u"SKU-A", 9) == 0, "scoped compatibility id lookup should prefer scoped row");
    unitTestCheck(m.findCatalogByName(u"SKU-A") == 1, "catalog id lookup should ignore scoped row");
    unitTestCheck(m.findCatalogByName(u"MISSING") == -1,
                  "explicit catalog id lookup should return invalid for missing id");
}

void testArtWhatIfScopeMetadata() {
    resetTestMasters();
    Art r0 = namedRow(0, u"SKU-B", 8001, 8001);
    Art r1 = r0;
    r1.ja = 1;
    r1.fullNameEn = u"SKU-B current";
    Art r2 = r1;
    r2.ja = 2;
    r2.fullNameEn = u"SKU-B what-if";
    // markTabLocal(12, 1) makes r2 tab 12's what-if copy of r1. Tab 12 resolves to 2 and tab 13
    // falls back to 1.
    r2.markTabLocal(12, 1);
    loadRows({r0, r1, r2});
    ArtMaster& m = theArtMaster;
    unitTestCheck(m.at(2).qTabLocal == 1, "what-if art should carry scope metadata");
    unitTestCheck(m.baseJaOf(2) == 1, "what-if art should report base catalog ja");
    unitTestCheck(m.baseJaOf(1) == 1, "catalog art should report itself as base ja");
    unitTestCheck(m.findCatalogByName(u"SKU-B") == 1, "catalog lookup should ignore what-if row");
    unitTestCheck(m.findByNameInScope(u"SKU-B", 12) == 2, "effective lookup should resolve scoped what-if row");
    unitTestCheck(m.findByNameInScope(u"SKU-B", 13) == 1, "other tabs should fall back to current catalog row");
    unitTestCheck(m.findByArtNo(8001) == 1, "legacy nArtNo lookup should stay catalog-scoped");
}

void testArtFilterTabScope() {
    resetTestMasters();
    theAccountProfile.isForp = true;
    Art r2 = filterRow(2, u"SKU-C", 9001, 1, 0);
    // Rows 0 and 1 are catalog SKU-C, row 2 is tab 12's what-if, and row 3 is tab 13's. Row 4,
    // SKU-D, carries only qSetB.
    r2.markTabLocal(12, 1);
    Art r3 = filterRow(3, u"SKU-C", 9001, 1, 0);
    r3.markTabLocal(13, 1);
    loadRows({filterRow(0, u"SKU-C", 9001, 1, 0), filterRow(1, u"SKU-C", 9001, 1, 0), r2, r3,
              filterRow(4, u"SKU-D", 9002, 0, 1)});

    // With both flags in tab 12, the list must start 2, 4. Row 2 stands where row 1 would, while
    // rows 0, 1 and 3 are left out.
    const std::vector<uint32_t>* jac = jacOf(12, 1, 1);
    unitTestCheck(contains(jac, 2), "effective jac should include this tab's what-if row");
    unitTestCheck(contains(jac, 4), "effective jac should include unrelated current catalog row");
    unitTestCheck(jac->size() > 0 && (*jac)[0] == 2, "effective jac should keep edited row in catalog position");
    unitTestCheck(jac->size() > 1 && (*jac)[1] == 4, "effective jac should keep unrelated row after edited row");
    unitTestCheck(!contains(jac, 1), "effective jac should hide replaced catalog row");
    unitTestCheck(!contains(jac, 0), "effective jac should hide historical catalog row");
    unitTestCheck(!contains(jac, 3), "effective jac should hide other tab's what-if row");

    // Turning the qWantB flag off drops row 4, whose only flag is qSetB.
    jac = jacOf(12, 1, 0);
    unitTestCheck(contains(jac, 2), "FORP 48213 filter should keep matching what-if row");
    unitTestCheck(!contains(jac, 4), "FORP 48213 filter should hide 39581-only row");

    // mustIncludeJas brings row 1 back into tab 12's list, although row 2 replaces it there.
    jac = jacOf(12, 1, 0, gic(std::vector<uint32_t>{1}));
    unitTestCheck(contains(jac, 1), "mustIncludeJas should preserve already-loaded rows");

    // In tab 0 only current catalog rows show: 1 and 4, and no tab-local row.
    jac = jacOf(0, 1, 1);
    unitTestCheck(contains(jac, 1), "catalog filter should include current catalog row");
    unitTestCheck(contains(jac, 4), "catalog filter should include other current catalog row");
    unitTestCheck(!contains(jac, 2), "catalog filter should hide scoped rows");
}

void testArtWhatIfAppendReuse() {
    resetTestMasters();
    Art r0 = namedRow(0, u"SKU-E", 10001, 10001);
    Art r1 = r0;
    r1.ja = 1;
    r1.fullNameEn = u"SKU-E current";
    loadRows({r0, r1});
    ArtMaster& m = theArtMaster;
    const int32_t n = m.nArt;
    // The first call appends a tab-22 copy of row 1 at index n (nArt before the call), keeping its
    // name and key. The second call returns that same row and appends nothing.
    const int32_t a = m.tabRowFor(1, 22);
    unitTestCheck(m.nArt == n + 1, "what-if append should add one article row");
    unitTestCheck(a == n, "what-if append should return appended ja");
    unitTestCheck(m.at(a).qTabLocal == 1, "appended article should carry what-if scope");
    unitTestCheck(m.at(a).baseJaOf() == 1, "appended article should remember base ja");
    unitTestCheck(m.at(a).name == m.at(1).name, "what-if row should keep external id");
    unitTestCheck(m.at(a).nArtKey == 10001, "what-if row should keep nArtKey");
    unitTestCheck(m.findCatalogByName(u"SKU-E") == 1,
                  "catalog lookup should remain on current catalog row after append");
    unitTestCheck(m.findByNameInScope(u"SKU-E", 22) == a, "effective lookup should resolve appended what-if row");
    unitTestCheck(m.findByArtNo(10001) == 1, "legacy numeric lookup should remain catalog-scoped after append");
    unitTestCheck(m.tabRowFor(1, 22) == a, "second get-or-create should reuse scoped row");
    unitTestCheck(m.nArt == n + 1, "second get-or-create should not append another row");
}

void testArtCatalogE6Mutation() {
    resetTestMasters();
    theAccountProfile.isH7 = true;
    // Interning the same sizes and weights gives the same entry; the test relies on this when it
    // interns again at 601 to obtain e1.
    const int32_t e0 = theEMaster.internPiece(100, 80, 60, 1000, 2000);
    Art r0 = namedRow(0, u"SKU-CATALOG", 12101, kArtUnset);
    r0.je = e0;
    loadRows({r0});
    ArtMaster& m = theArtMaster;
    unitTestCheck(contains(theEMaster.at(e0).jas, 0), "catalog row should start in original E jas");
    // The mutation rebinds row 0 in place: it leaves e0's jas, joins e1's, and updates jer.
    // Repeating it with the same values returns false and adds no second jas entry.
    const bool changed = m.mutateCatalogE(0, 140, 90, 70, 3000, 4000);
    const int32_t e1 = theEMaster.internPiece(140, 90, 70, 3000, 4000);
    unitTestCheck(changed, "catalog E6 mutation should report a changed row");
    unitTestCheck(m.nArt == 1, "catalog E6 mutation should not append a new article row");
    unitTestCheck(m.at(0).qTabLocal == 0, "catalog E6 mutation should keep catalog scope");
    unitTestCheck(m.at(0).je == e1, "catalog E6 mutation should bind edited dimensions");
    unitTestCheck(m.jer[0] == e1, "catalog E6 mutation should update ArtMaster jer");
    unitTestCheck(!contains(theEMaster.at(e0).jas, 0), "old E jas should drop rebound catalog row");
    unitTestCheck(contains(theEMaster.at(e1).jas, 0), "new E jas should include rebound catalog row");
    unitTestCheck(m.findCatalogByName(u"SKU-CATALOG") == 0,
                  "catalog E6 mutation should keep catalog id lookup on the same row");
    unitTestCheck(m.findByNameInScope(u"SKU-CATALOG", 31) == 0,
                  "catalog E6 mutation should remain effective for tabs without local override");
    unitTestCheck(!m.mutateCatalogE(0, 140, 90, 70, 3000, 4000), "same catalog E6 mutation should report no change");
    const auto& jas = theEMaster.at(e1).jas;
    unitTestCheck(std::count(jas.begin(), jas.end(), 0) == 1,
                  "same catalog E6 mutation should not duplicate jas entry");
}

void testArtCatalogE6AddDelete() {
    resetTestMasters();
    setH7ArticleColumns();
    Art r0 = namedRow(0, u"CargoAddDeleteA", 21001, kArtUnset);
    r0.je = theEMaster.internPiece(1000, 800, 600, 10000, 100000);
    Art r1 = namedRow(1, u"CargoAddDeleteB", 21002, kArtUnset);
    r1.je = theEMaster.internPiece(1200, 900, 700, 12000, 120000);
    loadRows({r0, r1});
    ArtMaster& m = theArtMaster;
    const std::vector<uint32_t>* jac = jacOf(0, 1, 1);
    unitTestCheck(contains(jac, 0), "catalog jac should include active cargo A before delete");
    unitTestCheck(contains(jac, 1), "catalog jac should include active cargo B before delete");
    unitTestCheck(m.softDelete(0), "catalog delete should mark an active cargo row");
    unitTestCheck(m.at(0).qDeleted == 1, "catalog delete should keep a soft-deleted row");
    unitTestCheck(m.findCatalogByName(u"CargoAddDeleteA") == -1, "catalog lookup should ignore deleted cargo id");
    // findByName reports a miss as nArt, one past the last row, while the catalog lookup reports
    // -1.
    unitTestCheck(m.findByName(u"CargoAddDeleteA") == m.nArt, "plain id lookup should ignore deleted cargo id");
    jac = jacOf(0, 1, 1);
    unitTestCheck(!contains(jac, 0), "catalog jac should hide deleted cargo");
    unitTestCheck(contains(jac, 1), "catalog jac should keep other active cargo");
    // mJac is checked only when the master has built one.
    if (m.mJac) unitTestCheck(!contains(m.mJac, 0), "H7 mJac should hide deleted cargo");
    // The new row takes ja 2 after the two existing rows, and gets a key above the largest loaded
    // one (21002).
    unitTestCheck(m.addCatalogArt(u"CargoAddDeleteC", 900, 700, 500, 9000, 90000) == 2,
                  "catalog add should append without shifting old ja values");
    unitTestCheck(m.findCatalogByName(u"CargoAddDeleteC") == 2,
                  "catalog add should create an id lookup for the new cargo");
    unitTestCheck(m.at(2).nArtKey > 21002, "catalog add should allocate a fresh runtime art key");
}

void testArtCatalogG7Mutation() {
    resetTestMasters();
    theAccountProfile.isG7 = true;
    theAccountProfile.isContainerEdition = true;
    ArtMaster& m = theArtMaster;
    // Re-reads row 0's T on each call, because the mutations below may change its jt.
    const auto boxType = [&m]() -> const T& { return gArtT(m.at(0)); };
    // From the checks below, the sixth argument is the upright-only flag and the seventh says
    // whether the weight was given. Here the weight 0 is unknown.
    const int32_t a = m.addWhatIfArt(u"BoxA", 1000, 800, 600, 0, false, false);
    unitTestCheck(a == 0, "G7 catalog add should append the first row");
    unitTestCheck(m.nArt == 1, "G7 catalog add should sync ArtMaster size");
    unitTestCheck(m.findCatalogByName(u"BoxA") == 0, "G7 catalog add should create catalog id lookup");
    unitTestCheck(m.qwt == 0, "G7 catalog add with unknown weight should not enable qwt");
    unitTestCheck(m.at(0).qWtGiven == 0, "G7 catalog add should preserve unknown weight");
    unitTestCheck(boxType().l == 1000 && boxType().w == 800 && boxType().h == 600,
                  "G7 catalog add should bind dimensions");
    unitTestCheck(!boxType().gUprightOnly(), "G7 catalog add should bind upright flag");
    // Kept to show that a weight change alone leaves the T geometry row unchanged.
    const int32_t jt0 = m.at(0).jt;

    unitTestCheck(!m.mutateCatalogT(0, 1000, 800, 600, 0, false, false),
                  "same G7 catalog mutation should report no change");
    // The same sizes with weight 0 now marked as given count as a change and set qwt, because the
    // given-weight state differs.
    unitTestCheck(m.mutateCatalogT(0, 1000, 800, 600, 0, false, true),
                  "G7 catalog mutation should treat explicit zero weight as a change");
    unitTestCheck(m.at(0).jt == jt0, "explicit zero weight should not create a new T geometry row");
    unitTestCheck(m.at(0).qWtGiven == 1, "G7 catalog mutation should preserve explicit zero weight");
    unitTestCheck(m.qwt == 1, "G7 catalog mutation should mark qwt when zero weight was provided");

    unitTestCheck(m.mutateCatalogT(0, 1000, 800, 700, 7500, true, true),
                  "G7 catalog mutation should update geometry, weight, and upright flag");
    unitTestCheck(boxType().h == 700, "G7 catalog mutation should bind edited height");
    unitTestCheck(boxType().weight == 7500, "G7 catalog mutation should bind edited weight");
    unitTestCheck(boxType().gUprightOnly(), "G7 catalog mutation should bind upright-only orientation");
    unitTestCheck(m.findCatalogByName(u"BoxA") == 0, "G7 catalog mutation should keep lookup on the same row");

    // Going back to an unknown weight clears qWtGiven. qwt falls to 0, since no current catalog
    // row still has a given weight.
    unitTestCheck(m.mutateCatalogT(0, 1100, 800, 700, 0, false, false),
                  "G7 catalog mutation should allow returning to unknown weight");
    unitTestCheck(m.at(0).qWtGiven == 0, "G7 catalog mutation should clear provided-weight state");
    unitTestCheck(m.qwt == 0, "G7 qwt should clear when no current catalog row has provided weight");

    // BoxB is added with a given weight, so qwt returns to 1, and its key is above BoxA's.
    unitTestCheck(m.addWhatIfArt(u"BoxB", 900, 700, 500, 5000, false, true) == 1,
                  "second G7 catalog add should append without shifting ja values");
    unitTestCheck(m.at(0).nArtKey < m.at(1).nArtKey, "G7 catalog add should allocate a fresh runtime art key");
    unitTestCheck(m.qwt == 1, "G7 qwt should reflect provided weight on the added row");
}

void testArtSavedOnlyE6TabScope() {
    resetTestMasters();
    setH7ArticleColumns();
    Art record;
    record.ja = 0;
    record.nArtKey = 1;
    record.setCatalogEntry(u"SavedOnly", theEMaster.internPiece(100, 80, 60, 1000, 2000));
    ArtMaster& m = theArtMaster;
    // The record is added only as a copy local to tab 61, with no catalog row. theUeMaster.cook()
    // runs after each add, before the Ua read below.
    const int32_t c = m.addSavedCopy(record, 61);
    theUeMaster.cook();
    unitTestCheck(c != -1, "saved-only E6 row should be added");
    unitTestCheck(m.at(c).qTabLocal == 1, "saved-only E6 row should be tab-local");
    unitTestCheck(m.at(c).baseJaOf() == c, "saved-only E6 row should base to itself");
    unitTestCheck(m.findCatalogByName(u"SavedOnly") == -1, "saved-only E6 row should not become catalog-visible");
    // A catalog-scope miss is reported as nArt, so the tab-local row stays hidden outside its tab.
    unitTestCheck(m.findByName(u"SavedOnly") == m.nArt, "catalog-scope id fallback should skip saved-only tab rows");
    unitTestCheck(m.findByNameInTab(u"SavedOnly", 61) == c, "tab-scope id lookup should resolve saved-only row");
    // Reading the unit text with tab 61 must resolve to the same tab-local row that
    // findByNameInTab gives.
    unitTestCheck(Ua::fromText(u"SavedOnly;1;-1", 61).ja == c, "tab-scoped Ua read should resolve saved-only row");
    Art copy = record;
    copy.je = theEMaster.internPiece(120, 80, 60, 3000, 2000);
    // A second copy with new sizes and weight for the same tab reuses row c. An empty artDiffText
    // shows the row now holds the copy's fields.
    const int32_t g = m.addSavedCopy(copy, 61);
    theUeMaster.cook();
    unitTestCheck(g == c, "saved-only E6 row should reuse the same tab-local row");
    unitTestCheck(artDiffText(copy, m.at(c)).empty(), "saved-only E6 row should rebind to updated saved fields");
}
