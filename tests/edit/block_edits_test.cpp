// Block edits of a container load (CtrLoad::doCtrLoadEdit): which change a
// request makes, the selection it leaves, the record it hands to the replay
// log and where that record stands relative to the change, and the debug-log
// line of every refusal. Every load an edit leaves goes through the layout
// checker's Ba-map view.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "session/edit_log.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "load/load_world.h"

namespace {

// Each debug log captured below starts with this line, and some refusals add one line after it.
const char* const kHeader = "CtrLoad::doCtrLoadEdit";
// Shared by wall distances, moves, turns and copies whose coordinates would leave the 16-bit
// range.
const char* const kOutOfRange = "CtrLoadEdit move failed: position out of range";

// One record the edit handed to the replay log, with the number of blocks
// the load held at that moment.
struct LoggedEdit {
    CtrLoadEdit record;
    std::string textEn;
    // Compared with the block count before and after the edit, this tells whether the record went
    // out before or after the change.
    size_t blocksAtLog = 0;
};

// Keeps every block-edit record while in scope; the previous sink comes back.
class EditLogRecorder {
public:
    // Installs a sink that copies each CtrLoadEdit record and its English text, and counts the
    // watched load's blocks at the moment of the call. Entries holding any other record kind are
    // skipped. The sink that was set before is kept and restored on destruction.
    explicit EditLogRecorder(const CtrLoad& load) : load_(load) {
        previous_ = setEditLogSink([this](const EditLogEntry& e) {
            const CtrLoadEdit* const* edit = std::get_if<const CtrLoadEdit*>(&e.record);
            if (!edit) return;
            LoggedEdit logged;
            logged.record = **edit;
            logged.textEn = std::string(e.textEn->begin(), e.textEn->end());
            logged.blocksAtLog = load_.baMap.size();
            entries.push_back(logged);
        });
    }
    ~EditLogRecorder() { setEditLogSink(previous_); }
    // Not copyable: the installed sink captures this, so a copy's entries would never be filled.
    EditLogRecorder(const EditLogRecorder&) = delete;
    EditLogRecorder& operator=(const EditLogRecorder&) = delete;

    std::vector<LoggedEdit> entries;

private:
    const CtrLoad& load_;
    EditLogSink previous_;
};

// The same block ids, each with the same position, footprint and units.
bool sameBlocks(const BaMap& a, const BaMap& b) {
    // Walks both maps in step, which needs equal size and ordered keys. Only ids, position,
    // orientation and layout are compared, so other block data may differ.
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !(i->second.footprint.pos == j->second.footprint.pos) ||
            i->second.footprint.orient != j->second.footprint.orient || !(i->second.layout == j->second.layout))
            return false;
    }
    return true;
}

class BlockEditsTest : public LoadWorldTest {
protected:
    // A block of one UTBASE unit (300 along x, 100 along z, 100 high) on
    // the rectangle's low corner at height y; its unit bound to `row` of the
    // sheet unless row is -1.
    uint32_t putBase(CtrLoad& load, int16_t x, int16_t z, int16_t y = 0, int32_t row = -1) {
        // The block holds one UTBASE unit on article 0 and section 0. Binding it to a row takes
        // one piece from that row's balance, as 100 becomes 99 in the delete test.
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
        ba.layout.uas[0].ja = 0;
        ba.layout.uas[0].iSection = 0;
        if (row != -1) ba.layout.uas[0].bindOrderRow(&sheet, row);
        // The footprint runs 300 along x and 100 along z from the given low corner.
        ba.setPos(BlockPos{x, z, static_cast<int16_t>(x + 300), static_cast<int16_t>(z + 100), y});
        return baMapInsert(load.baMap, ba);
    }
    static Rect4 rectOf(const CtrLoad& load, uint32_t iib) { return load.baMap.at(iib).cPos().rect(); }
    static CtrLoadEdit request(const std::set<int32_t>& ids) {
        CtrLoadEdit edit;
        edit.iibsSelect = ids;
        return edit;
    }
    static int32_t id(uint32_t iib) { return static_cast<int32_t>(iib); }
    // The container's usable space as a box.
    static Cuboid space(const CtrLoad& load) { return load.ctrSpec().innerBox; }
    // Marks the view cache valid: the after-edit pass resets it.
    static void armPostEditProbe(CtrLoad& load) { load.viewCache.qValid = 1; }
    // True only if the after-edit pass reset the flag set by armPostEditProbe.
    static bool postEditRan(const CtrLoad& load) { return load.viewCache.qValid == 0; }
};

TEST_F(BlockEditsTest, IdsThatNameNoBlockLeaveTheSelectionAndTheAnchorsButStayInTheRecord) {
    CtrLoad load;
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
    // A fixed id 3 is paired below with 99, which names no block, so the request mixes a present
    // id and an absent one.
    ba.iib = 3;
    ba.layout.uas[0].ja = 0;
    ba.layout.uas[0].iSection = 0;
    ba.setPos(BlockPos{1000, 2000, 1300, 2100, 0});
    load.baMap.emplace(3u, ba);
    load.uiState.select({3u, 99u}, {});
    EditLogRecorder log(load);

    load.doCtrLoadEdit(request({3, 99}));

    // The record keeps both ids but holds positions and signatures only for block 3, and the
    // selection drops 99.
    ASSERT_EQ(log.entries.size(), 1u);
    const CtrLoadEdit& record = log.entries[0].record;
    EXPECT_EQ(record.iibsSelect, (std::set<int32_t>{3, 99})) << "the ids stay as requested";
    ASSERT_EQ(record.blockPositionsSelect.size(), 1u);
    EXPECT_EQ(record.blockPositionsSelect[0], (BlockPos{1000, 2000, 1300, 2100, 0}));
    ASSERT_EQ(record.blockSigsSelect.size(), 1u);
    EXPECT_EQ(record.blockSigsSelect[0], BlockSig(load.baMap.at(3)));
    EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{3}));
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, DeleteGivesTheRowsTheirPiecesBackOnlyInOrderCutMode) {
    struct Case {
        bool orderCut;
        int32_t balanceAfter;  // row 0 starts at 100; the deleted unit took 1 piece
    };
    for (const Case c : {Case{true, 100}, Case{false, 99}}) {
        SCOPED_TRACE(c.orderCut ? "order-cut mode" : "plain mode");
        // Every row restarts at 100 because the sheet is shared across cases.
        sheet.bal = {100, 100, 100};
        CtrLoad load;
        if (c.orderCut) enterOrderCut(load);
        const uint32_t gone = putBase(load, 0, 0, 0, 0);
        const uint32_t kept = putBase(load, 1000, 0, 0, 1);
        ASSERT_EQ(sheet.bal[0], 99);
        load.uiState.select({gone}, {SlotPath({{2, 0}})});

        CtrLoadEdit edit = request({id(gone)});
        edit.deleteMark = 1;
        load.doCtrLoadEdit(edit);

        EXPECT_EQ(load.baMap.count(gone), 0u);
        EXPECT_EQ(load.baMap.count(kept), 1u);
        // Order-cut mode returns the piece, taking 99 back to 100; plain mode leaves 99.
        EXPECT_EQ(sheet.bal[0], c.balanceAfter);
        EXPECT_EQ(sheet.bal[1], 99) << "the kept block's unit stays bound";
        EXPECT_EQ(load.baMap.at(kept).layout.uas[0].jo(), 1);
        EXPECT_TRUE(load.uiState.selectedIibs.empty());
        EXPECT_TRUE(load.uiState.selectedPaths.empty());
        EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
        // Ends the order context so the next case and later tests start without it.
        load.clearOrderContext();
    }
}

TEST_F(BlockEditsTest, CopyTowardsTheDoorPlacesUnboundCopiesOneSelectionDepthFurther) {
    CtrLoad load;
    const uint32_t a = putBase(load, 0, 0, 0, 0);
    const uint32_t b = putBase(load, 0, 2300, 0, 1);
    load.uiState.select({a, b}, {});

    CtrLoadEdit edit = request({id(a), id(b)});
    edit.copyToSide = 3;
    load.doCtrLoadEdit(edit);

    // The two copies join the two sources in one edit, and neither source is replaced.
    ASSERT_EQ(load.baMap.size(), 4u);
    const std::set<uint32_t> copies = load.uiState.selectedIibs;
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.count(a) + copies.count(b), 0u) << "the copies are selected, not the sources";
    std::vector<Rect4> rects;
    for (uint32_t c : copies) {
        rects.push_back(rectOf(load, c));
        EXPECT_TRUE(load.baMap.at(c).layout.uas[0].qUnbound()) << "a copy carries no order binding";
        EXPECT_EQ(load.baMap.at(c).layout.uas[0].ja, 0);
    }
    // The selection spans z 0 to 2400: the copies move 2400 towards the door.
    EXPECT_EQ(rects[0], Rect4(0, 2400, 300, 2500));
    EXPECT_EQ(rects[1], Rect4(0, 4700, 300, 4800));
    EXPECT_EQ(rectOf(load, a), Rect4(0, 0, 300, 100));
    EXPECT_EQ(rectOf(load, b), Rect4(0, 2300, 300, 2400));
    EXPECT_EQ(load.baMap.at(a).layout.uas[0].jo(), 0) << "the sources keep their rows";
    EXPECT_EQ(load.baMap.at(b).layout.uas[0].jo(), 1);
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, InOrderCutModeACopyTakesTheSectionOfItsReceiverAndNoRow) {
    CtrLoad load;
    enterOrderCut(load);
    // Before the copy, the unit still carries section 0 from putBase; the edit freezes section 1
    // onto both the source and the copy.
    const uint32_t a = putBase(load, 0, 0, 0, 1);  // bound to R1's row: section 1 of the cut
    ASSERT_EQ(load.baMap.at(a).layout.uas[0].iSection, 0);
    ASSERT_EQ(sheet.bal[1], 99);
    load.uiState.select({a}, {});

    CtrLoadEdit edit = request({id(a)});
    edit.copyToSide = 1;
    load.doCtrLoadEdit(edit);

    ASSERT_EQ(load.uiState.selectedIibs.size(), 1u);
    const Ua& copy = load.baMap.at(*load.uiState.selectedIibs.begin()).layout.uas[0];
    EXPECT_EQ(copy.iSection, 1);
    EXPECT_TRUE(copy.qUnbound());
    const Ua& source = load.baMap.at(a).layout.uas[0];
    EXPECT_EQ(source.iSection, 1) << "the source's section is frozen from its receiver";
    EXPECT_EQ(source.jo(), 1) << "the source keeps its row";
    EXPECT_EQ(sheet.bal[1], 99) << "the copy takes no pieces from the row";
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
    load.clearOrderContext();
}

TEST_F(BlockEditsTest, CopyBesideANeighbourHopsToTheNearestFreeCandidate) {
    CtrLoad load;
    load.rebuildPvs();
    const uint32_t a = putBase(load, 0, 0);
    const uint32_t n = putBase(load, 300, 0);
    load.uiState.select({a}, {});

    CtrLoadEdit edit = request({id(a)});
    edit.copyToSide = 1;
    load.doCtrLoadEdit(edit);

    // One copy is added, and the neighbour does not move.
    ASSERT_EQ(load.baMap.size(), 3u);
    ASSERT_EQ(load.uiState.selectedIibs.size(), 1u);
    const uint32_t c = *load.uiState.selectedIibs.begin();
    // Beside itself (300..600) the neighbour stands; the next candidate is the
    // neighbour's far edge.
    EXPECT_EQ(rectOf(load, c), Rect4(600, 0, 900, 100));
    EXPECT_EQ(rectOf(load, n), Rect4(300, 0, 600, 100));
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, CopyThatFindsNoFreePositionIsDroppedAndEndsTheCall) {
    struct Case {
        const char* what;
        int8_t side;
        int16_t y;         // the blocks' base height
        bool neighbour;    // a block right beside the source on side 1
        const char* line;  // the debug-log line after the header
    };
    const Case cases[] = {
        {"a side that is no wall: the copy would stay on its source", 4, 0, false,
         "CtrLoadEdit CopyToSide failed: no free position"},
        {"the roof code", 5, 0, false, "CtrLoadEdit CopyToSide failed: no free position"},
        {"blocked beside it at a height without a level", 1, 420, true,
         "CtrLoadEdit CopyToSide failed: no free position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        const uint32_t a = putBase(load, 1000, 1000, c.y);
        // The neighbour fills x 1300 to 1600, right beside the source's 1000 to 1300 on side 1, at
        // the same base height.
        if (c.neighbour) putBase(load, 1300, 1000, c.y);
        load.uiState.select({a}, {});
        // The map is copied before the edit and compared afterwards by id, position and layout.
        const BaMap before = load.baMap;
        armPostEditProbe(load);
        DebugLogCapture debug;
        EditLogRecorder log(load);

        CtrLoadEdit edit = request({id(a)});
        edit.copyToSide = c.side;
        load.doCtrLoadEdit(edit);

        // The record was logged before the copy failed and the after-edit pass never ran, so a
        // refused copy leaves both the load and its view cache as they were.
        EXPECT_TRUE(sameBlocks(load.baMap, before)) << "no copy is left on its source";
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{a}));
        EXPECT_EQ(debug.messages(), (std::vector<std::string>{kHeader, c.line}));
        EXPECT_EQ(log.entries.size(), 1u) << "the record went out before the change";
        EXPECT_FALSE(postEditRan(load));
    }
}

TEST_F(BlockEditsTest, WallDistanceMovesTheSelectionToTheGivenGapFromThatWall) {
    CtrSpec& spec = theCtrSpecMaster.specs[0];
    spec.lx = 2350;
    spec.lz = 12000;
    spec.derive();
    struct Case {
        int8_t side;
        int16_t distance;
        Rect4 expected;
    };
    // The block stands on (1000, 5000)-(1300, 5100).
    const Case cases[] = {
        {1, 300, Rect4(1750, 5000, 2050, 5100)},   // x1 = 2350 - 300
        {0, 80, Rect4(80, 5000, 380, 5100)},
        {2, 0, Rect4(1000, 0, 1300, 100)},
        {3, 500, Rect4(1000, 11400, 1300, 11500)},  // z1 = 12000 - 500
        {4, 100, Rect4(1000, 5000, 1300, 5100)},    // floor and roof codes move nothing
        {5, 100, Rect4(1000, 5000, 1300, 5100)},
    };
    // Side 0 sets x0 to the gap and side 2 sets z0. Sides 1 and 3 place the far edge measured from
    // the container's length. The block keeps its extent and its base height of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << int{c.side} << " distance " << c.distance);
        CtrLoad load;
        const uint32_t m = putBase(load, 1000, 5000);
        load.uiState.select({m}, {});
        armPostEditProbe(load);

        CtrLoadEdit edit = request({id(m)});
        edit.moveDistance = MoveDistance{c.side, c.distance};
        load.doCtrLoadEdit(edit);

        EXPECT_EQ(rectOf(load, m), c.expected);
        EXPECT_EQ(load.baMap.at(m).cPos().y, 0);
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{m}));
        // Unlike a refusal, a wall move runs the after-edit pass, even when side 4 or 5 moves
        // nothing.
        EXPECT_TRUE(postEditRan(load));
        EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
    }
}

TEST_F(BlockEditsTest, TurnByACornerKeepsThatCornerAndSwapsTheExtents) {
    struct Case {
        int32_t corner;
        int16_t x, z;  // the UTBASE block's low corner (300 x 100)
        Rect4 expected;
    };
    const Case cases[] = {
        {0, 1000, 2000, Rect4(1000, 2000, 1100, 2300)},  // keeps (x0, z0)
        {1, 1000, 2000, Rect4(1000, 1800, 1100, 2100)},  // keeps (x0, z1)
        {2, 1000, 2000, Rect4(1200, 2000, 1300, 2300)},  // keeps (x1, z0)
        {3, 1000, 2000, Rect4(1200, 1800, 1300, 2100)},  // keeps (x1, z1)
        // The turn makes no bounds test: negative coordinates are kept.
        {3, 0, 0, Rect4(200, -200, 300, 100)},
    };
    // The 300 by 100 block turns into 100 by 300 around the kept corner. Keeping (x0, z1) = (1000,
    // 2100) gives z0 = 2100 - 300 = 1800. Keeping (x1, z1) of a block at (0, 0) gives x0 = 300 -
    // 100 = 200 and z0 = 100 - 300 = -200.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " at " << c.x << "," << c.z);
        CtrLoad load;
        const uint32_t r = putBase(load, c.x, c.z);

        CtrLoadEdit edit = request({id(r)});
        edit.rotateCorner = c.corner;
        load.doCtrLoadEdit(edit);

        EXPECT_EQ(rectOf(load, r), c.expected);
        const DvFootprint& fp = load.baMap.at(r).footprint;
        EXPECT_EQ(fp.orient, DvFootprint::orientationOf(fp.jd, c.expected)) << "orientation follows the size";
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{r}));
        const Cuboid room(-1000, -1000, 0, 12000, 24000, 4000);  // the floor and a margin before it
        EXPECT_TRUE(layout::checkBaMap(room, load.baMap));
    }
}

TEST_F(BlockEditsTest, ReplayedCreateStandsAtTheSavedPositionAndItsRecordFollowsTheChange) {
    CtrLoad load;
    load.uiState.pvSets.clear();  // a replayed create consults no placement point
    Ua u(static_cast<uint32_t>(f.jueTiny));
    u.ja = 4;
    u.iSection = 0;
    EditLogRecorder log(load);

    CtrLoadEdit edit;
    edit.placementPoint = 12345;
    edit.uaToInsert = u;
    // A saved position makes this a replayed create: the block stands exactly there, and its
    // record carries the same position.
    edit.blockPosCreated = BlockPos{700, 820, 750, 920, 0};
    load.doCtrLoadEdit(edit);

    ASSERT_EQ(load.baMap.size(), 1u);
    const auto& [n, ba] = *load.baMap.begin();
    EXPECT_EQ(ba.cPos(), (BlockPos{700, 820, 750, 920, 0}));
    EXPECT_EQ(ba.layout.uas.size(), 1u);
    EXPECT_EQ(ba.layout.uas[0].ja, 4);
    EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{n}));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].blocksAtLog, 1u) << "a create's record is written after the change";
    ASSERT_TRUE(log.entries[0].record.blockPosCreated.has_value());
    EXPECT_EQ(*log.entries[0].record.blockPosCreated, ba.cPos());
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, CreateAtAPointNoLevelHoldsChangesNothingAndWritesNoRecord) {
    CtrLoad load;
    load.rebuildPvs();
    const uint32_t a = putBase(load, 0, 0);
    Ua u(static_cast<uint32_t>(f.jueTiny));
    u.ja = 4;
    DebugLogCapture debug;
    EditLogRecorder log(load);

    CtrLoadEdit edit;
    // An id that no rebuilt level holds, so the create is refused before any change.
    edit.placementPoint = 987654321;
    edit.uaToInsert = u;
    load.doCtrLoadEdit(edit);

    EXPECT_EQ(load.baMap.size(), 1u);
    EXPECT_EQ(load.baMap.count(a), 1u);
    EXPECT_EQ(debug.messages(),
              (std::vector<std::string>{kHeader, "CtrLoadEdit CreateBa failed: placement point not found"}));
    // Unlike the other refusals, a create that finds no point writes no record at all.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(BlockEditsTest, CreateAtAPlacementPointBuildsTheUnitThereAndSelectsIt) {
    CtrLoad load;
    load.rebuildPvs();
    // The first usable point of the levels gives the corner and height the unit goes to.
    const std::vector<uint32_t> points = load.uiState.usablePvIds();
    ASSERT_FALSE(points.empty());
    const PlacementPoint q = load.uiState.pv(points.front()).pv;
    Ua u(static_cast<uint32_t>(f.jueTiny));
    u.ja = 4;
    EditLogRecorder log(load);

    CtrLoadEdit edit;
    edit.placementPoint = static_cast<int32_t>(points.front());
    edit.uaToInsert = u;
    load.doCtrLoadEdit(edit);

    ASSERT_EQ(load.baMap.size(), 1u);
    const auto& [n, ba] = *load.baMap.begin();
    // The block stands in the point's corner, at its height.
    const Rect4 r = ba.cPos().rect();
    // xSide 1 puts the block's low x edge on the point and any other value puts its high edge
    // there; zSide 3 does the same for z.
    EXPECT_EQ(q.xSide == 1 ? r.x0 : r.x1, q.x);
    EXPECT_EQ(q.zSide == 3 ? r.z0 : r.z1, q.z);
    EXPECT_EQ(ba.cPos().y, q.y);
    EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{n}));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].record.blockPosCreated, std::optional<BlockPos>(ba.cPos()));
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, OnlyTheFirstKindInPriorityOrderIsApplied) {
    struct Case {
        const char* what;
        bool del, copy, moveDistance, rotate;
        // blocksAfter is 0 when the delete wins, 2 when the copy wins, and 1 otherwise.
        size_t blocksAfter;
        Rect4 sourceAfter;  // when the source stays
    };
    const Case cases[] = {
        {"delete wins over everything", true, true, true, true, 0, Rect4()},
        {"copy before a wall distance and a turn", false, true, true, true, 2, Rect4(1000, 2000, 1300, 2100)},
        {"wall distance before a turn", false, false, true, true, 1, Rect4(50, 2000, 350, 2100)},
        {"a turn alone", false, false, false, true, 1, Rect4(1000, 2000, 1100, 2300)},
    };
    // Priority runs delete, copy, wall distance, turn. A distance of 50 from wall 0 sets x0 = 50,
    // giving (50, 2000)-(350, 2100). A copy leaves the source at (1000, 2000) and adds one block.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        const uint32_t a = putBase(load, 1000, 2000);
        load.uiState.select({a}, {});
        CtrLoadEdit edit = request({id(a)});
        if (c.del) edit.deleteMark = 1;
        if (c.copy) edit.copyToSide = 1;
        if (c.moveDistance) edit.moveDistance = MoveDistance{0, 50};
        if (c.rotate) edit.rotateCorner = 0;
        load.doCtrLoadEdit(edit);

        EXPECT_EQ(load.baMap.size(), c.blocksAfter);
        if (c.blocksAfter > 0) {
            EXPECT_EQ(rectOf(load, a), c.sourceAfter);
        }
        EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
    }
}

TEST_F(BlockEditsTest, ARequestWithoutAKindRunsTheAfterEditPassAndStillWritesItsRecord) {
    CtrLoad load;
    const uint32_t a = putBase(load, 1000, 2000);
    load.uiState.select({a}, {});
    armPostEditProbe(load);
    EditLogRecorder log(load);

    // No kind is set, so nothing changes, yet the edit still runs the after-edit pass.
    load.doCtrLoadEdit(request({id(a)}));

    EXPECT_EQ(rectOf(load, a), Rect4(1000, 2000, 1300, 2100));
    EXPECT_TRUE(postEditRan(load));
    ASSERT_EQ(log.entries.size(), 1u);
    // A plain edit's record carries no created position; only a create sets it.
    EXPECT_FALSE(log.entries[0].record.blockPosCreated.has_value());
}

TEST_F(BlockEditsTest, TheRecordOfAPlainEditPrecedesTheChange) {
    CtrLoad load;
    const uint32_t a = putBase(load, 1000, 2000);
    load.uiState.select({a}, {});
    EditLogRecorder log(load);

    CtrLoadEdit edit = request({id(a)});
    edit.deleteMark = 1;
    load.doCtrLoadEdit(edit);

    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].blocksAtLog, 1u) << "the block was still there when the record went out";
    EXPECT_EQ(log.entries[0].textEn, "Delete block at [(1000,2000,0)]") << "the text describes the load before";
    EXPECT_TRUE(load.baMap.empty());
}

TEST_F(BlockEditsTest, RefusalsWriteTheirLineEndTheCallAndKeepTheLoad) {
    struct Case {
        const char* what;
        std::function<void(CtrLoadEdit&, uint32_t, uint32_t)> fill;  // gets the two blocks' ids
        bool selectTheBlock;
        std::vector<std::string> lines;
        // records counts the entries the recorder saw; postEdit tells whether the after-edit pass
        // reset the probe.
        size_t records;
        bool postEdit;
    };
    // An id far above any block these loads hold.
    const uint32_t none = 4000000000u;
    const std::vector<Case> cases = {
        {"copy with no block", [&](CtrLoadEdit& e, uint32_t, uint32_t) { e.iibsSelect = {id(none)}; e.copyToSide = 1; },
         false, {kHeader}, 1, false},
        {"move to a side with no block",
         [&](CtrLoadEdit& e, uint32_t, uint32_t) { e.iibsSelect = {id(none)}; e.moveToSide = 0; }, false, {kHeader}, 1, false},
        {"wall distance with no block",
         [&](CtrLoadEdit& e, uint32_t, uint32_t) { e.iibsSelect = {id(none)}; e.moveDistance = MoveDistance{0, 10}; }, false,
         {kHeader}, 1, false},
        {"turn with no block", [&](CtrLoadEdit& e, uint32_t, uint32_t) { e.iibsSelect = {id(none)}; e.rotateCorner = 0; },
         false, {kHeader}, 1, false},
        {"place at a point no level holds",
         [&](CtrLoadEdit& e, uint32_t a, uint32_t) { e.iibsSelect = {id(a)}; e.placementPoint = 987654321; }, true,
         {kHeader, "CtrLoadEdit PlacePv failed: placement point not found"}, 1, false},
        {"turn by a code that names no corner",
         [&](CtrLoadEdit& e, uint32_t a, uint32_t) { e.iibsSelect = {id(a)}; e.rotateCorner = 7; }, true,
         {kHeader, "CtrLoadEdit rotate failed: corner code out of range"}, 1, false},
        {"move to a position with two blocks named",
         [&](CtrLoadEdit& e, uint32_t a, uint32_t b) {
             // Two blocks named for one target position: the edit writes no refusal line and runs
             // the after-edit pass, so the map is not compared for this case.
             e.iibsSelect = {id(a), id(b)};
             e.moveToPosition = BlockPos{0, 0, 300, 100, 0};
         },
         true, {kHeader}, 1, true},
        {"wall distance past the 16-bit range",
         [&](CtrLoadEdit& e, uint32_t a, uint32_t) { e.iibsSelect = {id(a)}; e.moveDistance = MoveDistance{0, 32600}; }, true,
         {kHeader, kOutOfRange}, 1, false},
        {"wall distance before the nose, still in range", [&](CtrLoadEdit& e, uint32_t a, uint32_t) {
             // Side 3 at 32000 lands before the door end, but the coordinates stay within 16 bits,
             // so the move is made and the pass runs.
             e.iibsSelect = {id(a)};
             e.moveDistance = MoveDistance{3, 32000};  // z1 = 24000 - 32000 = -8000, z0 = -8100
         },
         true, {kHeader}, 1, true},
    };
    // With side 0, the distance 32600 puts x1 at 32600 + 300 = 32900, past 32767, so that case is
    // refused with the out-of-range line. Cases naming no block stop after the header, with the
    // record logged and no after-edit pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        // Points are rebuilt first, so the place case has levels to search and fails only on its
        // id.
        load.rebuildPvs();
        const uint32_t a = putBase(load, 1000, 2000);
        const uint32_t b = putBase(load, 3000, 2000);
        if (c.selectTheBlock) load.uiState.select({a}, {});
        const BaMap before = load.baMap;
        armPostEditProbe(load);
        DebugLogCapture debug;
        EditLogRecorder log(load);

        CtrLoadEdit edit;
        c.fill(edit, a, b);
        load.doCtrLoadEdit(edit);

        EXPECT_EQ(debug.messages(), c.lines);
        EXPECT_EQ(log.entries.size(), c.records);
        EXPECT_EQ(postEditRan(load), c.postEdit);
        if (!c.postEdit) {
            // Only a run without the after-edit pass is held to an unchanged map.
            EXPECT_TRUE(sameBlocks(load.baMap, before));
        }
        // The checker box starts at -10000 because the near-door move leaves the block at z -8100.
        const Cuboid room(-10000, -10000, 0, 12000, 24000, 4000);  // the floor and room before it
        EXPECT_TRUE(layout::checkBaMap(room, load.baMap));
    }
}

TEST_F(BlockEditsTest, PlacingLayersWhoseCutLeavesNoValidPartEndsTheCall) {
    CtrLoad load;
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 0);
    ba.setPos(BlockPos{100, 200, 400, 300, 0});
    const uint32_t s = baMapInsert(load.baMap, ba);
    load.rebuildPvs();
    const std::vector<uint32_t> points = load.uiState.usablePvIds();
    ASSERT_FALSE(points.empty());
    // The top Eq as a whole is no flat layer of the block: no part can move.
    const SlotPath base({{2, 1}});
    load.uiState.select({s}, {base});
    const BaMap before = load.baMap;
    armPostEditProbe(load);
    DebugLogCapture debug;
    EditLogRecorder log(load);

    CtrLoadEdit edit = request({id(s)});
    edit.jpathsSelect = {base};
    // The last usable point is used; the refusal comes from the layer cut, not from the point.
    edit.placementPoint = static_cast<int32_t>(points.back());
    load.doCtrLoadEdit(edit);

    EXPECT_TRUE(sameBlocks(load.baMap, before));
    EXPECT_EQ(debug.messages(),
              (std::vector<std::string>{
                  kHeader, "CtrLoadEdit PlacePv split skipped: selected layer set is not splittable in current strike"}));
    // The record is still logged before the refusal.
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_FALSE(postEditRan(load));
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, PlacingTwoBlocksAtAPointShiftsThemTogetherByOneOffset) {
    CtrLoad load;
    const uint32_t a = putBase(load, 100, 200);
    const uint32_t b = putBase(load, 500, 600);
    load.rebuildPvs();
    load.uiState.select({a, b}, {});
    const std::vector<uint32_t> points = load.pvsForSelection();
    ASSERT_FALSE(points.empty());
    const PlacementPoint q = load.uiState.pv(points.front()).pv;
    // The bounds (100, 200)-(800, 700) go into the point's corner.
    const int32_t x0 = q.xSide == 1 ? q.x : q.x - 700;
    const int32_t z0 = q.zSide == 3 ? q.z : q.z - 500;

    CtrLoadEdit edit = request({id(a), id(b)});
    edit.placementPoint = static_cast<int32_t>(points.front());
    load.doCtrLoadEdit(edit);

    EXPECT_EQ(rectOf(load, a), Rect4(x0, z0, x0 + 300, z0 + 100));
    EXPECT_EQ(rectOf(load, b), Rect4(x0 + 400, z0 + 400, x0 + 700, z0 + 500)) << "each keeps its offset";
    EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{a, b}));
    EXPECT_TRUE(layout::checkBaMap(space(load), load.baMap));
}

TEST_F(BlockEditsTest, PlacingWithNoSelectedBlockLeavesTheLoadAsItWas) {
    CtrLoad load;
    const uint32_t a = putBase(load, 100, 200);
    load.rebuildPvs();
    const std::vector<uint32_t> points = load.uiState.usablePvIds();
    ASSERT_FALSE(points.empty());
    // Clearing the UI state leaves no block selected, so the place edit has nothing to move.
    load.uiState.clear();

    CtrLoadEdit edit;
    edit.placementPoint = static_cast<int32_t>(points.back());
    load.doCtrLoadEdit(edit);

    EXPECT_EQ(rectOf(load, a), Rect4(100, 200, 400, 300));
    EXPECT_EQ(load.baMap.size(), 1u);
}

TEST_F(BlockEditsTest, MovesAndTurnsThatWouldWrapTheCoordinatesAreRefused) {
    struct Case {
        const char* what;
        int16_t x, z;  // the block's low corner
        std::function<void(CtrLoadEdit&)> kind;
    };
    const std::vector<Case> cases = {
        {"wall distance towards the right wall from far left",
         -30000, 0, [](CtrLoadEdit& e) { e.moveDistance = MoveDistance{1, -25000}; }},
        {"jump off the floor by its own extent", 32200, 0, [](CtrLoadEdit& e) { e.moveToSide = 1; }},
        {"turn about the low corner", 0, 32500, [](CtrLoadEdit& e) { e.rotateCorner = 0; }},
        {"copy by its own extent", 32200, 0, [](CtrLoadEdit& e) { e.copyToSide = 1; }},
    };
    // Each kind would push a coordinate past 32767. A jump by its own 300 extent from x 32200 ends
    // at 32800. A turn about (0, 32500) needs z up to 32800. A copy beside x 32200 to 32500 would
    // reach 32800.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrLoad load;
        const uint32_t a = putBase(load, c.x, c.z);
        load.uiState.select({a}, {});
        const BaMap before = load.baMap;
        armPostEditProbe(load);
        DebugLogCapture debug;
        EditLogRecorder log(load);

        CtrLoadEdit edit = request({id(a)});
        c.kind(edit);
        load.doCtrLoadEdit(edit);

        // The load, the selection and the view cache stay as they were, while the record has
        // already been logged.
        EXPECT_TRUE(sameBlocks(load.baMap, before));
        EXPECT_EQ(debug.messages(), (std::vector<std::string>{kHeader, kOutOfRange}));
        EXPECT_EQ(log.entries.size(), 1u);
        EXPECT_FALSE(postEditRan(load));
        EXPECT_EQ(load.uiState.selectedIibs, (std::set<uint32_t>{a}));
    }
}

}  // namespace
