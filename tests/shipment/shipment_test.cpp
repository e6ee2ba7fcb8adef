// The shipment document: tab ids, plan pages, names, the undo history, the
// confirmation hold, the Anb memory a history entry carries and the
// quantity still to load. Loads stand in the placed-block world's plain box;
// every layout a history restores goes through the layout checker.
#include "shipment/shipment.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "load/pv_world.h"
#include "orders/inventory_ledger.h"
#include "orders/order_cut.h"
#include "orders/order_sheet_fixture.h"
#include "orders/page_id.h"
#include "support/scoped_state.h"

namespace {

class ShipmentDocument : public PvWorld {
protected:
    void SetUp() override {
        PvWorld::SetUp();
        // This runs after PvWorld::SetUp because plainBox comes from the world that call prepares,
        // and each test gets its own box.
        box = plainBox();
    }
    // The plain box's space as a cuboid 2400 wide, 6000 long and 2600 high; every footprint in
    // these tests stays within x 0 to 2400 and z 0 to 6000, so each layout a history restores can
    // pass the checker.
    static Cuboid space() { return Cuboid(0, 0, 0, 2400, 6000, 2600); }

    // A shipment in the plain box whose load holds one block per footprint.
    Shipment shipmentWith(const std::vector<Rect4>& footprints) {
        Shipment s(box);
        for (const Rect4& r : footprints) put(s.load.baMap, {sofa}, BlockPos::fromRect(r, 0));
        // The flag is set only when at least one block was placed, so an empty list yields a
        // shipment that reports no load, like a new one.
        s.qHasCtrLoad = !footprints.empty();
        return s;
    }
    void addBlock(Shipment& s, const Rect4& r) { put(s.load.baMap, {sofa}, BlockPos::fromRect(r, 0)); }

    // The first corner of every block, nose first: enough to tell layouts apart.
    static std::vector<int> blockZs(const Shipment& s) {
        std::vector<int> zs;
        // Only z0 is kept, and the sort makes the result independent of map order: blocks placed
        // at z 1000 and then z 0 still give {0, 1000}.
        for (const auto& [id, ba] : s.load.baMap) zs.push_back(ba.footprint.pos.z0);
        std::sort(zs.begin(), zs.end());
        return zs;
    }

    Ctr box;
};

// The cases show the counter rising by one per call and holding at the top: a counter of 9999
// yields 9999 again instead of going back to 1.
TEST(ShipmentTabId, CountsFromOneAndStopsAt9999) {
    struct Case {
        int32_t counterBefore;
        int32_t tabId;
    };
    const std::vector<Case> cases = {{0, 1}, {1, 2}, {9997, 9998}, {9998, 9999}, {9999, 9999}};
    for (const Case& c : cases) {
        // The global counter is put back after each case, so later cases and tests start from
        // their own value.
        ScopedRestore<int32_t> counter(theTabIdCounter);
        theTabIdCounter = c.counterBefore;
        Shipment s;
        EXPECT_EQ(s.newTabId(), c.tabId) << c.counterBefore;
        EXPECT_EQ(s.tabId, c.tabId) << c.counterBefore;
        EXPECT_EQ(theTabIdCounter, c.tabId) << c.counterBefore;
    }
}

TEST_F(ShipmentDocument, ANewShipmentShipsTwoDaysAheadWithoutPageOrLoad) {
    const Shipment s;
    EXPECT_FALSE(s.qHasCtrLoad);
    EXPECT_EQ(s.dayShipment, today() + 2);
    EXPECT_EQ(s.pageId, 0u);
    EXPECT_EQ(s.tabId, 0);
    EXPECT_EQ(s.keptMode, 2);
    EXPECT_TRUE(s.load.baMap.empty());
    EXPECT_EQ(s.historyPos, 0);
    EXPECT_FALSE(s.canUndo());
    EXPECT_FALSE(s.canRedo());
}

TEST_F(ShipmentDocument, SetNameNamesTheLedgerEntryOnlyOnDayShipmentPages) {
    struct Case {
        int32_t kind;
        bool named;
    };
    // Of kinds 0 to 4, only kinds 2 and 3 may leave an entry in the ledger under the page id.
    const std::vector<Case> cases = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const Case& c : cases) {
        ScopedRestore<InventoryLedger> ledger(theInventoryLedger);
        // A fresh ledger per case keeps an entry written for one kind from being seen while
        // checking the next.
        theInventoryLedger = InventoryLedger();
        Shipment s;
        const PageId id = makePageId(20600, 3, c.kind);
        s.pageId = id;
        s.setName(u"SO-7");
        EXPECT_EQ(s.name(), u"SO-7");
        const auto& day = theInventoryLedger.movements[static_cast<size_t>(c.kind)];
        // Movements are indexed by kind, then day, then page id; count is checked before at so a
        // missing day or id reads as absent instead of throwing.
        const bool present = day.count(20600) != 0 && day.at(20600).count(id) != 0;
        EXPECT_EQ(present, c.named) << "kind " << c.kind;
        if (present) { EXPECT_EQ(day.at(20600).at(id).name, u"SO-7") << "kind " << c.kind; }
    }
}

TEST_F(ShipmentDocument, TitleFallsBackToThePageText) {
    Shipment s;
    s.pageId = makePageId(20600, 0, 4);
    // With no name set, the title is the page id's text; setting a name replaces it.
    EXPECT_EQ(s.title(), pageIdText(s.pageId));
    s.setName(u"Order 12");
    EXPECT_EQ(s.title(), u"Order 12");
}

// pagesByDay is keyed by day, so a second page on day 20601 replaces index 2 with 5 and leaves one
// entry; prevPageId keeps the first page, and the flag follows the new kind.
TEST_F(ShipmentDocument, SetShipmentPageTwiceOnOneDayOverwritesItsIndex) {
    Shipment s;
    const PageId first = makePageId(20601, 2, 2);
    const PageId second = makePageId(20601, 5, 3);
    s.setShipmentPage(first);
    EXPECT_EQ(s.dayShipment, 20601);
    EXPECT_EQ(s.pagesByDay.at(20601), 2);
    EXPECT_EQ(s.pageFlags[0][0], 1) << "kind 2 sets the first flag";
    s.setShipmentPage(second);
    EXPECT_EQ(s.pageId, second);
    EXPECT_EQ(s.prevPageId, first);
    EXPECT_EQ(s.pagesByDay.size(), 1u);
    EXPECT_EQ(s.pagesByDay.at(20601), 5);
    EXPECT_EQ(s.pageFlags[0][0], 0) << "kind 3 clears it";
}

TEST_F(ShipmentDocument, SetPathResolvesAndClearsSaveAsRequired) {
    Shipment s;
    s.qSaveAsRequired = 1;
    s.setPath(u"/tmp/a/../b/ship.xlsx");
    // The path is normalised lexically: /tmp/a/../b becomes /tmp/b. An empty path stays empty, and
    // both calls clear qSaveAsRequired.
    EXPECT_EQ(s.savedPath, u"/tmp/b/ship.xlsx");
    EXPECT_EQ(s.qSaveAsRequired, 0);
    s.qSaveAsRequired = 1;
    s.setPath(u"");
    EXPECT_TRUE(s.savedPath.empty());
    EXPECT_EQ(s.qSaveAsRequired, 0);
}

// A backslash counts as a separator like a slash; a relative path is resolved against the working
// directory, and a leading separator resolves from the root.
TEST_F(ShipmentDocument, SetPathTakesEitherSeparatorAndResolvesRelativePaths) {
    const std::string cwd = std::filesystem::current_path().lexically_normal().string();
    const struct {
        const char16_t* given;
        std::string expected;
    } cases[] = {
        {u"output 2026-06-29\\260629-001.mrwd.xlsx", cwd + "/output 2026-06-29/260629-001.mrwd.xlsx"},
        {u"output 2026-06-29/260629-001.mrwd.xlsx", cwd + "/output 2026-06-29/260629-001.mrwd.xlsx"},
        {u"\\client\\original.mrwd.xlsx", "/client/original.mrwd.xlsx"},
    };
    for (const auto& c : cases) {
        Shipment s;
        s.setPath(c.given);
        EXPECT_EQ(wstrToUtf8(s.savedPath), c.expected);
    }
}

TEST_F(ShipmentDocument, RcvListTextIsEmptyWithoutAnOrderSheet) {
    Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
    // Modes 0 and 3 both yield empty text, since the load has no order sheet to list receivers
    // from.
    for (uint8_t mode : {0, 3}) {
        s.routePoints.mode = mode;
        EXPECT_TRUE(s.rcvListText().empty()) << int(mode);
    }
}

// historyPos counts the entries up to the current state: two pushes give 2, and an undo to 1
// restores day 100 and the single block.
TEST_F(ShipmentDocument, UndoAndRedoWalkTheHistory) {
    Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
    s.dayShipment = 100;
    s.pushHistory();
    EXPECT_FALSE(s.canUndo()) << "one entry is the current state only";

    addBlock(s, Rect4(0, 1000, 1200, 2000));
    s.dayShipment = 101;
    s.pushHistory();
    EXPECT_TRUE(s.canUndo());
    EXPECT_FALSE(s.canRedo());

    s.undo();
    EXPECT_EQ(s.historyPos, 1);
    EXPECT_EQ(s.dayShipment, 100);
    EXPECT_EQ(blockZs(s), std::vector<int>({0}));
    EXPECT_TRUE(layout::checkBaMap(space(), s.load.baMap));
    EXPECT_TRUE(s.canRedo());

    s.redo();
    EXPECT_EQ(s.historyPos, 2);
    EXPECT_EQ(s.dayShipment, 101);
    EXPECT_EQ(blockZs(s), std::vector<int>({0, 1000}));
    EXPECT_TRUE(layout::checkBaMap(space(), s.load.baMap));
}

// Three pushes give position 3 and two undos give 1; the next push drops entries 2 and 3 before
// appending, so size and position are both 2, and undo returns to one block at z 0.
TEST_F(ShipmentDocument, APushAfterAnUndoDropsTheRedoBranch) {
    Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
    s.pushHistory();
    addBlock(s, Rect4(0, 1000, 1200, 2000));
    s.pushHistory();
    addBlock(s, Rect4(0, 2000, 1200, 3000));
    s.pushHistory();
    s.undo();
    s.undo();
    ASSERT_EQ(s.historyPos, 1);
    addBlock(s, Rect4(1200, 0, 2400, 1000));
    s.pushHistory();
    EXPECT_EQ(s.history.size(), 2u);
    EXPECT_EQ(s.historyPos, 2);
    EXPECT_FALSE(s.canRedo());
    s.undo();
    EXPECT_EQ(blockZs(s), std::vector<int>({0}));
}

// No caller steps outside the history; when one does, nothing moves.
TEST_F(ShipmentDocument, UndoAndRedoOutsideTheHistoryChangeNothing) {
    // Each case records position, day and layout, then makes one call that must leave all three
    // unchanged.
    struct Case {
        const char* name;
        int pushes;
        int undos;  // before the call that must change nothing
        bool callUndo;
    };
    // In the last case two pushes and one undo reach position 1, so the second undo has nowhere to
    // go.
    const std::vector<Case> cases = {
        {"undo on an empty history", 0, 0, true},
        {"undo at the first entry", 1, 0, true},
        {"redo on an empty history", 0, 0, false},
        {"redo at the last entry", 2, 0, false},
        {"undo twice past the start", 2, 1, true},
    };
    for (const Case& c : cases) {
        Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
        for (int i = 0; i < c.pushes; ++i) {
            addBlock(s, Rect4(0, 1000 * (i + 1), 1200, 1000 * (i + 2)));
            s.dayShipment = 200 + i;
            s.pushHistory();
        }
        for (int i = 0; i < c.undos; ++i) s.undo();
        const int32_t pos = s.historyPos;
        const int32_t day = s.dayShipment;
        const std::vector<int> zs = blockZs(s);
        if (c.callUndo)
            s.undo();
        else
            s.redo();
        EXPECT_EQ(s.historyPos, pos) << c.name;
        EXPECT_EQ(s.dayShipment, day) << c.name;
        EXPECT_EQ(blockZs(s), zs) << c.name;
    }
}

// The held copy is stored before the history is indexed: with no entry the lookup throws
// std::out_of_range, yet heldState holds day 300 and the live state keeps its one block.
TEST_F(ShipmentDocument, HoldForConfirmationOnAnEmptyHistoryThrowsAfterPuttingTheStateAside) {
    Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
    s.dayShipment = 300;
    try {
        s.holdForConfirmation();
        FAIL() << "no history entry to restore";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    ASSERT_TRUE(s.heldState.has_value());
    EXPECT_EQ(s.heldState->dayShipment, 300);
    EXPECT_EQ(s.dayShipment, 300) << "nothing restored";
    EXPECT_EQ(s.load.baMap.size(), 1u);
}

TEST_F(ShipmentDocument, ConfirmationRestoresTheCommittedStateAndAcceptBringsTheChangeBack) {
    for (const bool accept : {true, false}) {
        Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
        s.pushHistory();
        addBlock(s, Rect4(0, 1000, 1200, 2000));  // the change waiting for confirmation
        // A baseline entry lets the two outcomes be told apart: accepting empties the baseline,
        // rejecting leaves it.
        s.baseline[0] = 1;

        // The hold shows the committed entry with one block and keeps the two-block change in
        // heldState until resolveConfirmation decides.
        s.holdForConfirmation();
        EXPECT_EQ(blockZs(s), std::vector<int>({0})) << "the committed state shows";
        EXPECT_TRUE(s.qHasCtrLoad);
        ASSERT_TRUE(s.heldState.has_value());

        // Either way the hold ends; accepting brings back both blocks, rejecting keeps the
        // committed block, and both layouts must pass the checker.
        s.resolveConfirmation(accept);
        EXPECT_FALSE(s.heldState.has_value());
        EXPECT_EQ(blockZs(s), accept ? std::vector<int>({0, 1000}) : std::vector<int>({0})) << accept;
        EXPECT_EQ(s.baseline.empty(), accept);
        EXPECT_TRUE(layout::checkBaMap(space(), s.load.baMap));
    }
}

TEST_F(ShipmentDocument, ClearLoadEmptiesTheLoadHistoryAndMemory) {
    Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
    s.pushHistory();
    // A memory entry is added so that clearLoad visibly empties it.
    s.anbSolutions.push_back(AnbSolution{s.load.ctr, {JnMap{{static_cast<uint32_t>(sofa), 1}}}, CtrLoadSnapshot(s.load)});
    // orderPackIndex starts at 2 so the reset to -1 is observable, as is ctrLit dropping back to
    // one section.
    s.load.orderPackIndex = 2;
    s.clearLoad();
    EXPECT_FALSE(s.qHasCtrLoad);
    EXPECT_TRUE(s.load.baMap.empty());
    EXPECT_TRUE(s.history.empty());
    EXPECT_EQ(s.historyPos, 0);
    EXPECT_TRUE(s.anbSolutions.empty());
    EXPECT_EQ(s.load.orderPackIndex, -1);
    EXPECT_EQ(s.load.ctrLit.sectionCount(), 1);
}

// Order sheets by hand: two receivers' keys, articles of one piece per unit.
class ShipmentOrders : public ShipmentDocument {
protected:
    void SetUp() override {
        ShipmentDocument::SetUp();
        // Both articles hold one piece per unit, so quantities count pieces directly.
        a = orderfix::article(u"A-1", 1);
        b = orderfix::article(u"B-2", 1);
    }
    // A cut of the sheet over the one key 4 (receiver 2), one section.
    static OrderCut cutOf(OrderSheet& sheet) {
        // The cut keeps only a pointer to the sheet, so the sheet must outlive the cut.
        OrderCut cut;
        cut.sheet = &sheet;
        cut.routePoints.rps = {4};
        cut.routePoints.sequences = {RpSequence{Rp{4}}};
        return cut;
    }
    int32_t a = -1;
    int32_t b = -1;
};

// Rows are summed in 64 bits and held to INT32_MAX: 2000000000 twice is 4000000000, which becomes
// 2147483647, while 2147483646 plus 1 fits exactly.
TEST_F(ShipmentOrders, OrderQtyToLoadSumsInSixtyFourBitsAndHoldsToInt32) {
    struct Case {
        const char* name;
        int32_t qtyA;
        int32_t qtyB;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"a small order", 3, 4, 7},
        {"one article", 5, 0, 5},
        {"a sum past 2^31", 2000000000, 2000000000, INT32_MAX},
        {"exactly INT32_MAX", INT32_MAX - 1, 1, INT32_MAX},
    };
    for (const Case& c : cases) {
        OrderSheet sheet;
        std::vector<OrderRow> rows = {orderfix::row(a, 4, c.qtyA, 20500)};
        // A zero qtyB adds no row B, so the sum covers article A alone.
        if (c.qtyB > 0) rows.push_back(orderfix::row(b, 4, c.qtyB, 20501));
        orderfix::build(sheet, rows);
        OrderCut cut = cutOf(sheet);
        Shipment s(box);
        s.load.orderCut = &cut;
        EXPECT_EQ(s.orderQtyToLoad(), c.expected) << c.name;
        // The cut is local to this iteration, so the pointer is cleared before it goes out of
        // scope.
        s.load.orderCut = nullptr;
    }
    Shipment none(box);
    // With no order cut there is nothing to load, and the result is 0.
    EXPECT_EQ(none.orderQtyToLoad(), 0) << "no order cut";
}

// The snapshot carries the memory only when a baseline exists, baselineSheet is the cut's own
// sheet and an order cut is set; otherwise restoring leaves the live memory as it stands.
TEST_F(ShipmentOrders, AHistoryEntryCarriesTheAnbMemoryOnlyWithABaselineOfTheCutsSheet) {
    OrderSheet sheet;
    orderfix::build(sheet, {orderfix::row(a, 4, 6, 20500)});
    OrderCut cut = cutOf(sheet);
    OrderSheet other;
    orderfix::build(other, {orderfix::row(a, 4, 6, 20500)});

    struct Case {
        const char* name;
        bool baseline;
        OrderSheet* baselineSheet;
        bool withCut;
        size_t memoryAfterRestore;  // entries: 1 in the entry, 2 at the restore
    };
    const std::vector<Case> cases = {
        {"no baseline", false, &sheet, true, 2},
        {"a baseline without a sheet", true, nullptr, true, 2},
        {"a baseline of another sheet", true, &other, true, 2},
        {"a baseline without an order cut", true, &sheet, false, 2},
        {"a baseline of the cut's sheet", true, &sheet, true, 1},
    };
    for (const Case& c : cases) {
        Shipment s = shipmentWith({Rect4(0, 0, 1200, 1000)});
        if (c.withCut) s.load.orderCut = &cut;
        s.baselineSheet = c.baselineSheet;
        // Only the presence of a baseline entry matters here; the stored 0 is not checked.
        if (c.baseline) s.baseline[0] = 0;
        const AnbSolution entry{s.load.ctr, {JnMap{{static_cast<uint32_t>(a), 1}}}, CtrLoadSnapshot(s.load)};
        s.anbSolutions.push_back(entry);
        const ShipmentSnapshot snap(s);
        // A second push after the snapshot makes it visible whether the restore replaced the
        // memory.
        s.anbSolutions.push_back(entry);
        snap.restoreTo(s);
        EXPECT_EQ(s.anbSolutions.size(), c.memoryAfterRestore) << c.name;
        // The pointer to the cut is cleared before the next case, which may leave it unset.
        s.load.orderCut = nullptr;
    }
}

}  // namespace
