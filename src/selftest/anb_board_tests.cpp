/*
 * Self-tests of which articles a load's article scope holds. inScope looks an article up in
 * articleScope.arts. makeBoardWorld builds the block-model world and turns on search-first and
 * switch 6. requestOne leaves one section holding a single request. Most tests keep settings under
 * SettingsGuard. The source-selector test puts six process-wide records back from a local struct's
 * destructor. The order test puts back the data-root override and profile on both the passing and
 * the throwing path. Checks drive a CtrLoad directly, or go through a Shipment's history,
 * masterdata reapply or compute.
 */
#include "selftest/anb_board_tests.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "selftest/settings_guard.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl_ref.h"

namespace {

bool inScope(const CtrLoad& load, int32_t ja) {
    // A null list means no scope was built yet; it counts as "not in scope" rather than being
    // read.
    const std::vector<uint32_t>* arts = load.articleScope.arts;
    return arts != nullptr && std::find(arts->begin(), arts->end(), static_cast<uint32_t>(ja)) != arts->end();
}

// The block-model world with the unit-load, search-first board; A is
// UTBASE's article, Y UTTINY's.
struct BoardWorld {
    BTopologyFixture f;
    // Both stay -1 until makeBoardWorld reads them from the fixture's base and tiny entries.
    int32_t a = -1, y = -1;
};
BoardWorld makeBoardWorld() {
    BoardWorld w;
    w.f = makeBModelTestWorld();
    theSettings.ui.qAnbSearchFirst = 1;
    // The world's profile is of the unit-load family, whose board switch the
    // shipment reads before it touches the board (default settings leave it off).
    theSettings.ui.uiSwitches[6] = 1;
    w.a = BTopologyFixture::jaByJe(w.f.jeBase);
    w.y = BTopologyFixture::jaByJe(w.f.jeTiny);
    return w;
}

void requestOne(CtrLoad& load, int32_t ja, int32_t count) {
    // Resizing to one section keeps only section 0. A later call with count 0 therefore changes
    // that same request instead of adding a second section.
    load.ctrLit.sections.resize(1);
    load.ctrLit.sections[0].setRequests(JnMap{{{static_cast<uint32_t>(ja), count}}});
}

}  // namespace

void testAnbViewSwitchBriefFiltersOnlyOnSwitch() {
    SettingsGuard settings;
    const BoardWorld w = makeBoardWorld();
    CtrLoad load;
    Ua ua(static_cast<uint32_t>(w.f.jueTiny));
    ua.ja = w.y;
    ua.iSection = 0;
    const D& d = theDMaster.get(static_cast<uint32_t>(theEMaster.at(w.f.jeTiny).jd));
    uint8_t orient = 0;
    while (orient < 5 && !d.orients.has(orient)) ++orient;
    Ba ba = Ba::fromUa(ua, DvFootprint(static_cast<uint32_t>(theEMaster.at(w.f.jeTiny).jd), orient, Xzy(0, 0, 0)));
    ba.iib = 0;
    // Y is placed once and the scope refreshed so that Y enters it as placed. The map is then
    // emptied, so Y stands as a row taken to 0 before A is added by search.
    load.baMap.emplace(0u, ba);
    load.refreshArticleScope(0);
    load.baMap.clear();
    load.addScopeArticle(w.a, 0);
    unitTestCheck(inScope(load, w.y), "AnbViewSwitch C5: in 精简 a row taken to 0 must stay when a search adds another article");
    // Switching scopeMode to 2 and resetting must drop both rows: A was added by search only, and
    // Y no longer has a quantity.
    load.scopeMode = 2;
    load.resetArticleScope(0);
    unitTestCheck(!inScope(load, w.a) && !inScope(load, w.y),
                  "AnbViewSwitch C4: a switch to 精简 must drop every row without a quantity, added or taken to 0");
}

void testAnbViewSwitchBriefKeepsRequestedRow() {
    SettingsGuard settings;
    const BoardWorld w = makeBoardWorld();
    CtrLoad load;
    requestOne(load, w.a, 5);
    load.resetArticleScope(0);
    unitTestCheck(inScope(load, w.a), "AnbViewSwitch C5: 精简 must keep an article with a requested quantity that is placed nowhere");
}

void testAnbViewSwitchFamiliesAndView() {
    SettingsGuard settings;
    const BoardWorld w = makeBoardWorld();
    // Y is given the qSetA family, which qFilterTick ticks and unticks in the loads below.
    theArtMaster.at(w.y).qSetA = 1;

    CtrLoad one;
    requestOne(one, w.y, 5);
    // In mode 2 with the family unticked, Y's request of 5 alone must keep its row although Y is
    // placed nowhere.
    one.scopeMode = 2;
    one.qFilterTick = 0;
    one.refreshArticleScope(0);
    unitTestCheck(inScope(one, w.y),
                  "AnbViewSwitch C6: in 全部 with 50155 unticked, a 50155 article requested and placed nowhere must keep its row");

    CtrLoad two;
    // Load two keeps its default scopeMode, and Y enters only by search, with no request, so the
    // family tick alone decides its row.
    two.addScopeArticle(w.y, 0);
    two.qFilterTick = 0;
    two.refreshArticleScope(0);
    unitTestCheck(!inScope(two, w.y),
                  "AnbViewSwitch C6: in 精简, unticking 50155 must hide a search-added 50155 article without a quantity");
    two.qFilterTick = 1;
    two.refreshArticleScope(0);
    unitTestCheck(inScope(two, w.y), "AnbViewSwitch C6: in 精简, ticking 50155 again must bring the search-added article back");
}

void testCtrLoadUseAnbAc3HiddenSelectorKeepsOrderRows() {
    // Each member copies its record when saved is made, and the destructor writes all six back.
    // This also happens when a check throws, so later tests see the records as they were.
    struct Saved {
        AccountProfile profile = theAccountProfile;
        Settings settings = theSettings;
        RcvMaster rcv = theRcvMaster;
        CtrMaster ctrs = theCtrMaster;
        CtrSpecMaster specs = theCtrSpecMaster;
        ArtMaster arts = theArtMaster;
        ~Saved() {
            theAccountProfile = profile;
            theSettings = settings;
            theRcvMaster = rcv;
            theCtrMaster = ctrs;
            theCtrSpecMaster = specs;
            theArtMaster = arts;
        }
    } saved;

    theAccountProfile = AccountProfile();
    theAccountProfile.isQuav = true;
    theSettings = Settings();

    theRcvMaster = RcvMaster();
    theRcvMaster.names = {u"UT-A", u"UT-B"};
    theRcvMaster.weightCaps = {26000000, 26000000};
    theRcvMaster.countries = {WStr(), WStr()};
    theRcvMaster.index = {{u"UT-A", 0}, {u"UT-B", 1}};

    CtrRow row;
    row.jRow = 0;
    row.id = u"UT";
    row.lz = 12000;
    row.lx = 2350;
    row.ly = 2600;
    row.lxb = 2350;
    row.lyb = 2600;
    row.vol = 73320000000;
    row.wv = 26000000;
    // One container row, with count set to match; the spec master is rebuilt from it on the next
    // line.
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();

    // Both articles share this one piece entry and differ only in name and number.
    const int32_t je = theEMaster.internPiece(100, 80, 60, 3000, 4000);
    theArtMaster.clear();
    for (const auto& [name, number] : {std::pair<const char16_t*, int32_t>{u"ORDER-ONLY", 26061501},
                                       std::pair<const char16_t*, int32_t>{u"ADDED", 26061502}}) {
        Art art;
        // ja is the size before each append, so ORDER-ONLY gets 0 and ADDED gets 1, matching the
        // constants below.
        art.ja = static_cast<int32_t>(theArtMaster.arts.size());
        art.nArtNo = number;
        art.nArtKey = number;
        art.setCatalogEntry(name, je);
        theArtMaster.append(art);
    }
    theArtMaster.refresh();
    const int32_t orderOnly = 0, added = 1;

    OrderSheet sheet;
    OrderRow orderRow;
    orderRow.ja = orderOnly;
    orderRow.rcvKey = 0;
    orderRow.origDate = today();
    // The sheet has one row for ORDER-ONLY under receiver key 0 with balance 1; key 2 is listed
    // with no rows. The cut covers keys 0 and 2 up to two days from today.
    sheet.rows = {orderRow};
    sheet.nRow = 1;
    sheet.rowJa = {static_cast<uint32_t>(orderOnly)};
    sheet.bal = {1};
    sheet.rowsByRcv[0] = {0};
    sheet.rowsByRcv[2] = {};
    sheet.rcvKeys = {0, 2};
    OrderCut cut(&sheet, {0, 2}, 0, today() + 2);

    struct Case {
        uint8_t selector;
        bool orderRowShown;
        const char* orderMessage;
        const char* addedMessage;
    };
    // With selector 0 (hidden) the order-only row shows; with 1 it does not. The manually added
    // row shows in both cases.
    const Case cases[] = {
        {0, true, "hidden ANB source selector should keep order-only rows in LoadedPlus",
         "hidden ANB source selector should still keep manually added rows"},
        {1, false, "visible ANB source selector should keep explicit LoadedPlus loaded/manual only",
         "visible ANB source selector should keep manually added rows"},
    };
    for (const Case& c : cases) {
        // A fresh load for each case, so the scope from the first case cannot carry into the
        // second.
        CtrLoad load;
        load.setOrderCut(&cut);
        load.extraArticles.insert(added);
        theSettings.ui.qAnbSourceSelector = c.selector;
        load.refreshArticleScope(0);
        unitTestCheck(inScope(load, orderOnly) == c.orderRowShown, c.orderMessage);
        unitTestCheck(inScope(load, added), c.addedMessage);
    }
}

void testAnbSearchFirstMasterdataReapplyDropsSearchAdded() {
    SettingsGuard settings;
    const BoardWorld w = makeBoardWorld();
    Shipment ship;
    // A new Shipment has no order; the article added by search must be gone after the reapply, and
    // the scope list must be built but empty.
    ship.load.addScopeArticle(w.a, ship.tabId);
    unitTestCheck(ship.load.extraArticles.count(w.a) == 1, "AnbSearchFirst C8: search must add the product to the page's board");
    ship.reapplyMasterdata();
    unitTestCheck(ship.load.extraArticles.empty(),
                  "AnbSearchFirst C8: a masterdata reapply on a page without an order must drop the products added by search");
    const std::vector<uint32_t>* arts = ship.load.articleScope.arts;
    unitTestCheck(arts != nullptr && arts->empty(),
                  "AnbViewSwitch C8: after the reapply the board follows the page's view (nothing placed, requested or "
                  "added), not reset's whole masterdata");
}

void testAnbViewSwitchUndoRedoKeepRow() {
    SettingsGuard settings;
    const BoardWorld w = makeBoardWorld();
    Shipment ship;
    requestOne(ship.load, w.a, 5);
    // Two history states are pushed, the request at 5 and then at 0, so undo returns to 5 and redo
    // returns to 0.
    ship.pushHistory();
    requestOne(ship.load, w.a, 0);
    ship.pushHistory();
    // In the view, the reset drops A while its quantity is 0; undo must restore the row, and redo
    // to 0 must keep it.
    ship.load.resetArticleScope(ship.tabId);
    unitTestCheck(!inScope(ship.load, w.a), "AnbViewSwitch C10 setup: 精简 must drop the row at 0");
    ship.undo();
    unitTestCheck(inScope(ship.load, w.a), "AnbViewSwitch C10: an undo that brings back a quantity must bring back its row");
    ship.redo();
    unitTestCheck(inScope(ship.load, w.a),
                  "AnbViewSwitch C10: a redo back to 0 must keep the row, as a quantity typed down to 0 does");
}

void testAnbSearchFirstOrderLoadDropsShowAll() {
    SettingsGuard settings;
    const AccountProfile profile = theAccountProfile;
    // restore runs after a pass and also before a rethrow in the catch, so a failed check still
    // reports and leaves no override behind.
    const auto restore = [&] {
        clearDataRootOverride();
        theAccountProfile = profile;
    };
    try {
        const std::filesystem::path fixture = pathFromText(findTestFixturesDir(u"order_smokes/benk_door_frame_20260626"));
        setDataRootOverride(pathText(fixture / "data"));
        // The fixture's data root must load before the order workbook is read.
        unitTestCheck(initSolver(9), "BENK order fixture failed to initialize");
        const ExlRef order(pathText(fixture / "orders" / "4600260626.xlsx"), 0);
        Shipment ship;
        // Show All (mode 2) and a search-added article 0 are set before compute. Afterwards the
        // mode must be 0 and article 0 must still be in extraArticles.
        ship.load.scopeMode = 2;
        ship.load.addScopeArticle(0, ship.tabId);
        ship.compute(order);
        unitTestCheck(ship.load.scopeMode == 0,
                      "AnbSearchFirst C2: an order loaded into a page without an order must not keep that page's Show All");
        unitTestCheck(!ship.load.extraArticles.empty() && *ship.load.extraArticles.begin() == 0,
                      "AnbSearchFirst C2: products added by search on the page carry into its order, as before");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
