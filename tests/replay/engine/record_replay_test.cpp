// Record, then replay: an edit made through the load's own entry point while
// a replay session records it, replayed from that session's replay_log.txt
// onto the load as it was before, whose blocks all carry new ids, gives the
// load the edit gave. One case per kind of block, layer and unit edit.
//
// With VUZI_ROUND_TRIP_DIR set (replay_round_trip_check.py), each case keeps
// its two bundles below that folder: <case>/recorded/tmp/*_open, the session
// that recorded the edit, and <case>/replayed/tmp/*_open, the session open
// while the replay re-applied it (the editing layer records it again there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "edit/edit_test_world.h"
#include "load/rcv_unit_key.h"
#include "load/shipment_plan.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "platform/path_text.h"
#include "session/replay_session_fixture.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "session/replay_session.h"
#include "session/replay_session_state.h"
#include "replay/capture/capture.h"
#include "replay/engine/engine.h"
#include "selftest/edit_fixtures.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/unit_edit_tests.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/recipes/placement_point.h"
#include "solver/skeleton/ba_head.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace fs = std::filesystem;

namespace {

Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }
SlotPath p1(int32_t a) { return SlotPath::of(kSegEpElement, a); }
SlotPath p3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// What the comparison sees of a unit and of a block.
struct UnitView {
    uint32_t jue = 0;
    int32_t ja = -1;
    int32_t ncp = 0;
    int32_t section = -1;
    RcvUnitKey rqe = kNoRcvUnitKey;
    int32_t jo = -1;
    bool operator==(const UnitView&) const = default;
};
struct BlockView {
    BlockPos pos;
    uint32_t jb = 0;
    std::vector<UnitView> units;
    bool operator==(const BlockView&) const = default;
};

// The blocks of a load by position (x0, z0, y), whatever their ids.
std::vector<BlockView> blocksOf(const CtrLoad& load) {
    std::vector<BlockView> out;
    for (const auto& [id, ba] : load.baMap) {
        BlockView v;
        v.pos = ba.cPos();
        v.jb = ba.jb;
        for (const Ua& u : ba.layout.uas)
            v.units.push_back(UnitView{u.jue, u.ja, u.ncp(), u.iSection, u.rqe(), u.jo()});
        out.push_back(v);
    }
    std::sort(out.begin(), out.end(), [](const BlockView& a, const BlockView& b) {
        return std::tie(a.pos.y, a.pos.z0, a.pos.x0) < std::tie(b.pos.y, b.pos.z0, b.pos.x0);
    });
    return out;
}

std::string viewText(const std::vector<BlockView>& blocks) {
    std::string s;
    for (const BlockView& b : blocks) {
        s += "(" + std::to_string(b.pos.x0) + "," + std::to_string(b.pos.z0) + "," + std::to_string(b.pos.x1) + "," +
             std::to_string(b.pos.z1) + "," + std::to_string(b.pos.y) + ") jb " + std::to_string(b.jb) + ":";
        for (const UnitView& u : b.units)
            s += " [jue " + std::to_string(u.jue) + " ja " + std::to_string(u.ja) + " ncp " + std::to_string(u.ncp) +
                 " s " + std::to_string(u.section) + " rqe " + std::to_string(u.rqe) + " jo " + std::to_string(u.jo) +
                 "]";
        s += "\n";
    }
    return s;
}

// The load with every block under a fresh id (links rebuilt), nothing
// selected.
CtrLoad withFreshBlockIds(const CtrLoad& load) {
    CtrLoad out = load;
    out.baMap.clear();
    for (const auto& [id, ba] : load.baMap) {
        Ba copy = ba;
        copy.iib = nextIib();
        copy.above.clear();
        copy.below.clear();
        baMapInsert(out.baMap, copy);
    }
    baMapRelink(out.baMap);
    out.uiState.select({}, {});
    return out;
}

bool qEditRecord(const nlohmann::json& r) {
    const std::string type = r.value("type", "");
    return type == "CtrLoadEdit" || type == "BaEdit" || type == "UaEdit";
}

class RecordReplay : public EditWorld {
public:
    void SetUp() override {
        EditWorld::SetUp();
        replayCaptureStartUp();  // the world keeps its own sink; the writers go back in its place
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theSettings = Settings();
        const char* dir = std::getenv("VUZI_ROUND_TRIP_DIR");
        root_ = dir != nullptr ? fs::path(dir) : folder_.path();
    }
    void TearDown() override {
        endSession();
        EditWorld::TearDown();
    }

    // A session whose bundle goes into folder/tmp.
    fs::path beginSession(const fs::path& folder) {
        endSession();
        logOpen(pathText(folder / "tmp") + u"//20250530_081500");
        return pathFromText(gReplayBundleDir);
    }
    void endSession() { closeTestReplaySession(); }

    uint32_t put(const B& b, int16_t x, int16_t z, int32_t firstSection = 10) {
        Ba ba = makeTestBaFromB(b);
        ba.moveBy(Xz(x, z));
        BTopologyFixture::bindUaJa(ba, firstSection);
        return baMapInsert(load.baMap, ba);
    }
    B stack(const std::vector<int32_t>& jues) const {
        std::vector<Jje> elems;
        for (int32_t j : jues) elems.push_back(unitOf(j));
        return B(theEpMemo.intern(elems));
    }
    // UTBASE carrying two UTTOP members, the given unit on member 0.
    B memberStack(int32_t jueOnTop) const {
        const uint32_t base = theEpMemo.internOne(unitOf(f.jueBase));
        const uint32_t top = theEpMemo.internOne(unitOf(f.jueTop));
        B b = *B::withTopEqPair(base, top, top, Corner{0, 2});
        B::addUnit(b, 0, static_cast<uint32_t>(jueOnTop), 0);
        return b;
    }
    Ua unitOfShape(int32_t jue, int32_t je) const {
        Ua u(static_cast<uint32_t>(jue));
        u.ja = BTopologyFixture::jaByJe(je);
        return u;
    }
    // The plan page and the load mode the board passes to a unit edit.
    static uint32_t pageId() { return static_cast<uint32_t>(currentShipment().pageId); }
    static uint8_t loadMode() { return static_cast<uint8_t>(currentShipment().routePoints.mode); }
    // The placement point as the board names it for an edit.
    static void aimAt(CtrLoadEdit& e, const CtrLoad& l, uint32_t iipv) {
        const PlacementPoint& pv = l.uiState.pv(iipv).pv;
        e.placementPoint = static_cast<int32_t>(iipv);
        e.placementPointSig = PlacementPointSig{pv.x, pv.z, l.uiState.findPvSet(iipv)->y, Corner::code(pv.gCorner())};
    }

    // The order context of the receiver case: the member stack's units bound
    // to rows 0 to 3 of receiver A, row 4 of receiver B open for the unit at
    // its top.
    OrderSheet sheet;
    OrderCut cut;
    RcvUnitKey keyB = kNoRcvUnitKey;

    fs::path root_;

private:
    TestFolder folder_;
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    ScopedRestore<Settings> settings_{theSettings};
};

// One kind of edit: the load it starts from (built into `load`) and the
// edits made on the current plan page's load, each leaving one record.
struct Case {
    const char* name;
    std::function<void(RecordReplay&)> build;
    std::function<void(RecordReplay&, CtrLoad&)> edit;
    long edits = 1;
};

}  // namespace

TEST_F(RecordReplay, EveryKindOfEditReplaysOntoFreshBlockIds) {
    // The blocks of the block cases: two single UTBASE stacks of one
    // signature and a double one; the ids are looked up by position.
    const auto blockLoad = [](RecordReplay& t) {
        t.put(t.stack({t.f.jueBase}), 1000, 1000);
        t.put(t.stack({t.f.jueBase}), 5000, 5000);
        t.put(t.stack({t.f.jueBase, t.f.jueBase}), 8000, 1000);
    };
    // The layer cases: an Eq pair, two double stacks of one signature, a
    // single UTTOP.
    const auto layerLoad = [](RecordReplay& t) {
        t.put(t.f.topEqPairB(), 2000, 3000);
        t.put(t.stack({t.f.jueBase, t.f.jueBase}), 6000, 8000);
        t.put(t.stack({t.f.jueBase, t.f.jueBase}), 6000, 9000);
        t.put(t.stack({t.f.jueTop}), 1000, 1000);
    };
    // The unit cases: two member stacks (UTTINY and a half UTTOPSPLIT on
    // member 0) and a plain stack.
    const auto unitLoad = [](RecordReplay& t) {
        t.put(t.memberStack(t.f.jueTiny), 1000, 1000, 10);
        t.put(t.memberStack(t.f.jueTopSplit1), 4000, 1000, 20);
        t.put(t.stack({t.f.jueBase, t.f.jueTop}), 8000, 1000, 30);
    };
    const auto idAt = [](const CtrLoad& l, int16_t x, int16_t z) {
        for (const auto& [id, ba] : l.baMap)
            if (ba.cPos().x0 == x && ba.cPos().z0 == z) return id;
        ADD_FAILURE() << "no block at " << x << "," << z;
        return uint32_t{0};
    };
    const auto blocks = [&](CtrLoad& l, const std::set<uint32_t>& ids, const std::function<void(CtrLoadEdit&)>& fill) {
        l.uiState.select(ids, {});
        CtrLoadEdit e;
        for (uint32_t id : ids) e.iibsSelect.insert(static_cast<int32_t>(id));
        fill(e);
        l.doCtrLoadEdit(e);
    };
    const auto layers = [&](CtrLoad& l, uint32_t id, std::vector<SlotPath> paths, std::optional<Ua> unit,
                            std::optional<int32_t> iAddU) {
        l.uiState.select({id}, paths);
        BaEdit e;
        e.iibSelect = static_cast<int32_t>(id);
        e.jpathsSelect = paths;
        e.uaToInsert = unit;
        e.iAddU = iAddU;
        l.doBaEdit(e);
    };
    const auto unit = [&](CtrLoad& l, uint32_t id, const SlotPath& path, const std::function<void(UaEdit&)>& fill) {
        l.uiState.select({id}, {path});
        UaEdit e;
        e.iibSelect = static_cast<int32_t>(id);
        e.jpathSelect = path;
        fill(e);
        const EditOutcome r = l.doUaEdit(e, pageId(), loadMode());
        EXPECT_EQ(r.status, kEditApplied) << wstrToUtf8(r.reason);
    };

    const std::vector<Case> cases = {
        {"block_delete", blockLoad,
         [&](RecordReplay&, CtrLoad& l) {
             blocks(l, {idAt(l, 5000, 5000)}, [](CtrLoadEdit& e) { e.deleteMark = 1; });
         }},
        {"block_copy_to_side", blockLoad,
         [&](RecordReplay&, CtrLoad& l) {
             blocks(l, {idAt(l, 1000, 1000)}, [](CtrLoadEdit& e) { e.copyToSide = 3; });
         }},
        {"block_move_distance", blockLoad,
         [&](RecordReplay&, CtrLoad& l) {
             blocks(l, {idAt(l, 1000, 1000)}, [](CtrLoadEdit& e) { e.moveDistance = MoveDistance{0, 100}; });
         }},
        {"block_move_to_position", blockLoad,
         [&](RecordReplay&, CtrLoad& l) {
             blocks(l, {idAt(l, 1000, 1000)},
                    [](CtrLoadEdit& e) { e.moveToPosition = BlockPos{3000, 3000, 3300, 3100, 0}; });
         }},
        {"block_turn", blockLoad,
         [&](RecordReplay&, CtrLoad& l) {
             blocks(l, {idAt(l, 5000, 5000)}, [](CtrLoadEdit& e) { e.rotateCorner = 3; });
         }},
        {"block_place", blockLoad,
         [&](RecordReplay&, CtrLoad& l) {
             const uint32_t b = idAt(l, 5000, 5000);
             l.uiState.select({b}, {});
             const std::vector<uint32_t> points = l.pvsForSelection();
             ASSERT_FALSE(points.empty());
             blocks(l, {b}, [&](CtrLoadEdit& e) { aimAt(e, l, points.front()); });
         }},
        {"block_create", blockLoad,
         [&](RecordReplay& t, CtrLoad& l) {
             const std::vector<uint32_t> points = l.uiState.usablePvIds();
             ASSERT_FALSE(points.empty());
             blocks(l, {}, [&](CtrLoadEdit& e) {
                 aimAt(e, l, points.front());
                 e.uaToInsert = t.unitOfShape(t.f.jueTiny, t.f.jeTiny);
             });
         }},
        {"layer_add_above", layerLoad,
         [&](RecordReplay& t, CtrLoad& l) {
             layers(l, idAt(l, 6000, 9000), {p1(0)}, t.unitOfShape(t.f.jueTop, t.f.jeTop), 0);
         }},
        {"layer_add_below", layerLoad,
         [&](RecordReplay& t, CtrLoad& l) {
             layers(l, idAt(l, 1000, 1000), {p1(0)}, t.unitOfShape(t.f.jueBase, t.f.jeBase), 1);
         }},
        {"layer_add_top_slot", layerLoad,
         [&](RecordReplay& t, CtrLoad& l) {
             layers(l, idAt(l, 2000, 3000), {}, t.unitOfShape(t.f.jueTop, t.f.jeTop), 3);
         }},
        {"layer_delete", layerLoad,
         [&](RecordReplay&, CtrLoad& l) { layers(l, idAt(l, 6000, 8000), {p1(1)}, std::nullopt, std::nullopt); }},
        {"unit_article", unitLoad,
         [&](RecordReplay& t, CtrLoad& l) {
             const uint32_t id = idAt(l, 1000, 1000);
             l.selectBlock(id);
             l.clickLayer(p3(1, 0, 1));
             UaEdit e;
             e.iibSelect = static_cast<int32_t>(id);
             e.jpathSelect = p3(1, 0, 1);
             e.newJa = BTopologyFixture::jaByJe(t.f.jeTinyAlt);
             const EditOutcome r = l.doUaEdit(e, pageId(), loadMode());
             EXPECT_EQ(r.status, kEditApplied) << wstrToUtf8(r.reason);
         }},
        {"unit_count", unitLoad,
         [&](RecordReplay&, CtrLoad& l) {
             unit(l, idAt(l, 4000, 1000), p3(1, 0, 1), [](UaEdit& e) { e.newNcp = 20; });
         }},
        {"unit_section", unitLoad,
         [&](RecordReplay&, CtrLoad& l) {
             unit(l, idAt(l, 8000, 1000), p1(1), [](UaEdit& e) { e.newSection = 7; });
         }},
        {"unit_receiver",
         [](RecordReplay& t) {
             const RcvUnitKey a = RcvUnitKeys::make(u"UT-RCV", false);
             t.keyB = RcvUnitKeys::make(u"UT-RCV", true);
             Ba ba = makeTestBaFromB(t.memberStack(t.f.jueTiny));
             ba.moveBy(Xz(1000, 1000));
             BTopologyFixture::bindUaJa(ba, 40);
             int32_t selectedRow = -1, targetRow = -1;
             t.sheet = setupUaEditOrderTest(ba, p3(1, 0, 1), a, t.keyB, selectedRow, targetRow);
             t.cut = OrderCut(&t.sheet, {a, t.keyB}, 0, today() + 2);
             const std::vector<SlotPath> heads = B::layerFlatJpaths(ba.b());
             for (size_t i = 0; i < heads.size(); ++i)
                 ba.uaAt(heads[i]).bindOrderRow(&t.sheet, static_cast<int32_t>(i));
             baMapInsert(t.load.baMap, ba);
             t.load.setOrderCut(&t.cut);
         },
         [&](RecordReplay& t, CtrLoad& l) {
             unit(l, idAt(l, 1000, 1000), p3(1, 0, 1), [&](UaEdit& e) { e.rqe = t.keyB; });
         }},
        // Each record finds its block where the records before it left it.
        {"edit_sequence", blockLoad,
         [&](RecordReplay& t, CtrLoad& l) {
             blocks(l, {idAt(l, 1000, 1000)}, [](CtrLoadEdit& e) { e.moveDistance = MoveDistance{0, 100}; });
             blocks(l, {idAt(l, 100, 1000)}, [](CtrLoadEdit& e) { e.copyToSide = 3; });
             layers(l, idAt(l, 100, 1000), {p1(0)}, t.unitOfShape(t.f.jueTop, t.f.jeTop), 0);
             unit(l, idAt(l, 100, 1000), p1(1), [](UaEdit& e) { e.newSection = 5; });
             blocks(l, {idAt(l, 5000, 5000)}, [](CtrLoadEdit& e) { e.deleteMark = 1; });
         },
         5},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RcvMasterGuard receivers;
        ShipmentPagesGuard pages;
        c.build(*this);
        const CtrLoad l0 = load;
        const OrderSheet sheet0 = sheet;
        const OrderCut cut0 = cut;
        ASSERT_TRUE(layout::checkBaMap(space(), l0.baMap));

        // Record the edit on the current page's load.
        const fs::path folder = root_ / c.name;
        const fs::path recorded = beginSession(folder / "recorded");
        installTestPlanPage(l0).rebuildPvs();
        c.edit(*this, currentCtrLoad());
        const CtrLoad edited = currentCtrLoad();
        const std::vector<int32_t> editedBalances = sheet.bal;
        ASSERT_TRUE(layout::checkBaMap(space(), edited.baMap));
        ASSERT_NE(blocksOf(edited), blocksOf(l0)) << "the edit changed nothing";
        const std::vector<nlohmann::json> recordedEdits = replayLogRecords(recorded / "replay_log.txt");
        ASSERT_EQ(std::count_if(recordedEdits.begin(), recordedEdits.end(), qEditRecord), c.edits);

        // The load as it was, every block under a new id, the order rows as
        // they were.
        sheet = sheet0;
        cut = cut0;
        const CtrLoad fresh = withFreshBlockIds(l0);
        for (const auto& [id, ba] : fresh.baMap) ASSERT_EQ(l0.baMap.count(id), 0u) << id;
        installTestPlanPage(fresh).rebuildPvs();
        ASSERT_TRUE(layout::checkBaMap(space(), fresh.baMap));

        // Replay the recorded log with a second session open.
        const fs::path replayed = beginSession(folder / "replayed");
        UiOpReplay replay;
        ASSERT_TRUE(replay.load(pathText(recorded / "replay_log.txt")));
        const ReplayRunResult r = replay.run(false, false);
        EXPECT_EQ(r.failed, 0u) << (r.failures.empty() ? std::string() : wstrToUtf8(r.failures.front()));
        EXPECT_EQ(r.applied, r.total);
        EXPECT_GE(r.total, 1u);

        const CtrLoad& now = currentCtrLoad();
        EXPECT_EQ(viewText(blocksOf(now)), viewText(blocksOf(edited)));
        EXPECT_TRUE(layout::checkBaMap(space(), now.baMap));
        EXPECT_EQ(sheet.bal, editedBalances);
        const std::vector<nlohmann::json> replayedRecords = replayLogRecords(replayed / "replay_log.txt");
        EXPECT_EQ(std::count_if(replayedRecords.begin(), replayedRecords.end(), qEditRecord), c.edits);
        endSession();
        sheet = OrderSheet();
        cut = OrderCut();
        TearDown();
    }
}
