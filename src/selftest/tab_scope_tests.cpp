/*
 * Tests how the article scope of a CtrLoad, and the reads of a Ua or a CtrLoad, resolve an article
 * to a tab's local row. Each test resets the masters, loads catalog rows through loadRows, and
 * makes a tab-local copy of row 0 with mutateWhatIfE for a tab id. scopeOf, scopeHas and scopeAt
 * then read the resulting scope, treating an unset scope as empty. The read test writes a one-unit
 * load to a workbook in the working folder, makes a local row for tab 43 afterwards, and reads the
 * file back twice, once with scope 0 and once with tab 43.
 */
#include "selftest/tab_scope_tests.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "config/account_profile.h"
#include "core/intern.h"
#include "load/ctr_load.h"
#include "load/ua.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "platform/path_text.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

Art namedRow(int32_t ja, const WStr& id, int32_t key, int32_t number, int32_t je) {
    Art a;
    a.ja = ja;
    a.setName(id);
    a.nArtKey = key;
    a.nArtNo = number;
    a.je = je;
    return a;
}

void loadRows(const std::vector<Art>& rows) {
    // Replaces every row at once; refresh must follow before any lookup.
    theArtMaster.arts = rows;
    theArtMaster.refresh();
}

const std::vector<uint32_t>& scopeOf(const CtrLoad& load) {
    static const std::vector<uint32_t> none;
    // A function-local static empty vector keeps the returned reference valid when the scope is
    // unset.
    return load.articleScope.arts ? *load.articleScope.arts : none;
}

bool scopeHas(const CtrLoad& load, int32_t ja) {
    const std::vector<uint32_t>& s = scopeOf(load);
    return std::find(s.begin(), s.end(), static_cast<uint32_t>(ja)) != s.end();
}

int32_t scopeAt(const CtrLoad& load, size_t i) {
    const std::vector<uint32_t>& s = scopeOf(load);
    // Returns -1 past the end, so a scope that is too short fails the check instead of reading out
    // of range.
    return i < s.size() ? static_cast<int32_t>(s[i]) : -1;
}

// A pending add choice and a selected placement point.
void setStaleModes(CtrLoad& load) {
    // Both flags are set to 1 and a nonzero placement is chosen, so anyModeSet is true before each
    // scope change.
    load.uiState.qAddUnit = 1;
    load.uiState.insertMode = 0;
    load.uiState.qPvSelected = 1;
    load.uiState.selectedPv = 424242;
}

bool anyModeSet(const CtrLoad& load) { return load.uiState.qAddUnit != 0 || load.uiState.qPvSelected != 0; }

// The ja of the first unit of the block with the smallest id; -1 without one.
int32_t firstUnitJa(const CtrLoad& load) {
    if (load.baMap.empty() || load.baMap.begin()->second.layout.uas.empty()) return -1;
    return load.baMap.begin()->second.layout.uas.front().ja;
}

}  // namespace

void testCtrLoadUseAnbAc3TabScope() {
    resetTestMasters();
    theAccountProfile.isH7 = true;
    setTestContainer40H(2350, 12000, 2600);
    const int32_t e0 = theEMaster.internPiece(100, 80, 60, 3000, 4000);
    loadRows({namedRow(0, u"SKU-CA", 19001, 19001, e0), namedRow(1, u"SKU-CB", 19002, 19002, e0)});
    // Tab 88 gets a local copy c of row 0 with new sizes; the checks below expect c in place of 0
    // within that tab.
    const int32_t c = theArtMaster.mutateWhatIfE(0, 88, 120, 80, 60, 3000, 4000);

    CtrLoad load;
    // Adding row 0 as an extra article puts it in the refreshed scope, so its remap to c can be
    // seen.
    load.extraArticles.insert(0);
    load.refreshArticleScope(88);
    unitTestCheck(scopeHas(load, c), "LoadedPlus should remap catalog ja to tab-local ja");
    unitTestCheck(!scopeHas(load, 0), "LoadedPlus should hide replaced catalog ja");

    // With a scope of rows 0 and 1 in that order, the remap must put c at position 0 and keep 1 at
    // position 1.
    load.articleScope = artJeListOf({0, 1});
    load.rescopeArticlesToTab(88);
    unitTestCheck(scopeAt(load, 0) == c, "current AC remap should preserve the edited row position");
    unitTestCheck(scopeAt(load, 1) == 1, "current AC remap should preserve unrelated row position");
    unitTestCheck(!scopeHas(load, 0), "current AC remap should hide replaced catalog ja");

    // Uses the full catalog list, or an empty one when mJac is unset; tab 99 has no local row, so
    // 0 stays and c must be absent.
    load.articleScope = artJeListOf(theArtMaster.mJac ? *theArtMaster.mJac : std::vector<uint32_t>{});
    load.rescopeArticlesToTab(99);
    unitTestCheck(scopeHas(load, 0), "new tab AC remap should use catalog row");
    unitTestCheck(!scopeHas(load, c), "new tab AC remap should hide other tab's local row");

    // With scopeMode 2 the checks expect the All order: catalog positions, with the tab's row in
    // place of row 0.
    load.scopeMode = 2;
    load.refreshArticleScope(88);
    unitTestCheck(scopeAt(load, 0) == c, "All should keep edited row in catalog position");
    unitTestCheck(scopeAt(load, 1) == 1, "All should keep unrelated row after edited row");
    unitTestCheck(!scopeHas(load, 0), "All should hide replaced catalog ja for this tab");
}

void testCtrLoadUseAnbAc3ClearsStalePlacementModes() {
    CtrLoad load;
    setStaleModes(load);
    // Both refreshArticleScope and setArticleScope, even with an empty scope, must clear the
    // flags.
    load.refreshArticleScope(0);
    unitTestCheck(!anyModeSet(load), "useAnbAc3 should clear stale add/placement modes");
    setStaleModes(load);
    load.setArticleScope({});
    unitTestCheck(!anyModeSet(load), "useCurrentAcJas should clear stale add/placement modes");
}

void testUaReadUsesTabScope() {
    resetTestMasters();
    theAccountProfile.isH7 = true;
    loadRows({namedRow(0, u"SKU-UA", 12501, kArtUnset, theEMaster.internPiece(100, 80, 60, 1000, 2000))});
    const int32_t c = theArtMaster.mutateWhatIfE(0, 42, 140, 90, 70, 3000, 4000);
    theUeMaster.cook();
    // Without a tab argument the text resolves SKU-UA to catalog row 0; with tab 42 it must
    // resolve to c, bound to c's E.
    unitTestCheck(Ua::fromText(u"SKU-UA;1;-1").ja == 0, "default Ua read should resolve catalog article scope");
    const Ua local = Ua::fromText(u"SKU-UA;1;-1", 42);
    unitTestCheck(local.ja == c, "tab-scoped Ua read should resolve local article row");
    unitTestCheck(static_cast<int32_t>(local.je()) == theArtMaster.at(c).je,
                  "tab-scoped Ua read should bind the local E version");
}

void testCtrLoadReadUsesTabScope() {
    resetTestMasters();
    setH7TestWorld();
    const int32_t e0 = theEMaster.internPiece(100, 80, 60, 1000, 2000);
    theUeMaster.cook();
    loadRows({namedRow(0, u"SKU-CA", 12601, kArtUnset, e0)});

    const E& e = theEMaster.at(e0);
    // The unit is the article's full variant of e0.
    Ua unit(static_cast<uint32_t>(e.jueByVariant.at(gArtFullVariant(theArtMaster.at(0)))));
    unit.ja = 0;
    unit.iSection = -1;
    unit.setRowIndexUnbound(-1);
    const D& d = gED(e);
    uint8_t orient = 0;
    // Takes the first orientation the D allows, checking 0 through 5, and keeps 0 when none is
    // allowed.
    for (uint8_t o = 0; o < 6; ++o) {
        if (d.orients.has(o)) {
            orient = o;
            break;
        }
    }
    CtrLoad load;
    load.baMap.emplace(0, Ba::fromUa(unit, DvFootprint(d.jd, orient, Xzy{0, 0, 0})));

    const fs::path file = "ca_read_tab_scope.xlsx";
    const WStr path = pathText(file);
    // Removes any file left by an earlier run before creating the workbook.
    fs::remove(file);
    try {
        unitTestCheck(Exl::createNew(path, u"Load Plan"), "failed to create CtrLoad tab-scope workbook");
        {
            Exl book(ExlRef(path, 0));
            book.selectSheet(u"data");
            load.write(book, {});
            book.save();
        }
        // The tab-43 row is made only after the file is written, so the tab-43 read can reach w
        // only by resolving the saved article again.
        const int32_t w = theArtMaster.mutateWhatIfE(0, 43, 100, 80, 60, 3000, 2000);
        theUeMaster.cook();
        CtrLoad scope0;
        scope0.readFile(path, 0);
        unitTestCheck(firstUnitJa(scope0) == 0, "default CtrLoad read should resolve catalog article scope");
        CtrLoad tab43;
        tab43.readFile(path, 43);
        unitTestCheck(firstUnitJa(tab43) == w, "tab-scoped CtrLoad read should resolve local article row");
    } catch (...) {
        std::error_code ignored;
        fs::remove(file, ignored);
        throw;
    }
    fs::remove(file);
}
