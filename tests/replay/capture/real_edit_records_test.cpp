// Edits made through the load's own entry points, with a replay session open:
// each leaves exactly one record of its type in replay_log.txt. With
// VUZI_EDIT_RECORDS_DIR set (edit_records_check.py), the bundle is left in
// that folder for the outside check to read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "edit/edit_test_world.h"
#include "load/rcv_unit_key.h"
#include "platform/path_text.h"
#include "session/replay_session_fixture.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "session/replay_session.h"
#include "session/replay_session_state.h"
#include "replay/capture/capture.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Wraps an int32 as an element of kind kJjeUe; stack() builds its element lists from these.
Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }
// A one-segment path to element a, so p1(1) names the second element of a stack.
SlotPath p1(int32_t a) { return SlotPath::of(kSegEpElement, a); }

// The records of the bundle's replay_log.txt.
std::vector<json> records(const fs::path& bundle) { return replayLogRecords(bundle / "replay_log.txt"); }

// Opens a replay session around each test, so every edit the test makes is written to bundle_; the
// globals SetUp changes are put back by the ScopedRestore members.
class RealEditRecords : public EditWorld {
protected:
    void SetUp() override {
        EditWorld::SetUp();
        replayCaptureStartUp();  // the world keeps its own sink; the writers go back in its place
        // Profile and settings start from their defaults, so the session sees only the code and
        // version set here.
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theSettings = Settings();
        // When the variable is unset, the session goes under the fixture's own TestFolder.
        const char* dir = std::getenv("VUZI_EDIT_RECORDS_DIR");
        root_ = dir != nullptr ? fs::path(dir) : folder_.path();
        logOpen(pathText(root_ / "tmp") + u"//20250530_081500");
        // Read after logOpen, so it names the bundle of the session opened just above; records()
        // reads replay_log.txt from it.
        bundle_ = pathFromText(gReplayBundleDir);
    }
    void TearDown() override {
        // The session is closed before the world is torn down, the reverse of SetUp's order.
        closeTestReplaySession();
        EditWorld::TearDown();
    }

    // Places a block of b moved by (x, z), binds its units with 10, and returns the id baMapInsert
    // gives; later edits select by that id.
    uint32_t put(const B& b, int16_t x, int16_t z) {
        Ba ba = makeTestBaFromB(b);
        ba.moveBy(Xz(x, z));
        BTopologyFixture::bindUaJa(ba, 10);
        return baMapInsert(load.baMap, ba);
    }
    B stack(const std::vector<int32_t>& jues) {
        std::vector<Jje> elems;
        for (int32_t j : jues) elems.push_back(unitOf(j));
        return B(theEpMemo.intern(elems));
    }
    // Runs the edit and checks that it added exactly one record, of the type.
    void expectOneRecord(const char* what, const std::string& type, const std::function<void()>& edit) {
        // The count is taken before the edit, so earlier records don't count: with 4 records
        // already, the edit must leave exactly 5.
        const size_t before = records(bundle_).size();
        edit();
        const std::vector<json> now = records(bundle_);
        // A failed ASSERT returns from this call only, so later edits still run; what names the
        // edit that failed.
        ASSERT_EQ(now.size(), before + 1) << what;
        EXPECT_EQ(now.back().at("type"), type) << what;
        // Types are kept in edit order, so the final loop can pair each record with the edit that
        // wrote it by index.
        types.push_back(type);
    }

    fs::path bundle_;
    std::vector<std::string> types;

private:
    TestFolder folder_;
    fs::path root_;
    // Put the global profile and settings back on destruction, undoing SetUp's assignments.
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    ScopedRestore<Settings> settings_{theSettings};
};

}  // namespace

// Runs eleven edits through the load's own entry points: five CtrLoadEdit, two BaEdit and four
// UaEdit. It then checks the whole log, the state snapshots and the manifest against that count.
TEST_F(RealEditRecords, EveryEditOfEachKindLeavesOneRecord) {
    // Two single-layer stacks far apart: a serves the copy and the move, b the place and the
    // delete.
    const uint32_t a = put(stack({f.jueBase}), 1000, 1000);
    const uint32_t b = put(stack({f.jueBase}), 5000, 5000);
    // Sets the UI selection to the same ids that go into iibsSelect; fill sets the one field that
    // picks the kind of edit.
    const auto ctr = [&](const std::set<uint32_t>& select, const std::function<void(CtrLoadEdit&)>& fill) {
        load.uiState.select(select, {});
        CtrLoadEdit e;
        for (uint32_t id : select) e.iibsSelect.insert(static_cast<int32_t>(id));
        fill(e);
        load.doCtrLoadEdit(e);
    };
    expectOneRecord("copy towards the door", "CtrLoadEdit", [&] { ctr({a}, [](CtrLoadEdit& e) { e.copyToSide = 3; }); });
    expectOneRecord("move by a distance", "CtrLoadEdit",
                    [&] { ctr({a}, [](CtrLoadEdit& e) { e.moveDistance = MoveDistance{0, 100}; }); });
    expectOneRecord("place at a placement point", "CtrLoadEdit", [&] {
        // Points are rebuilt and asked for with b selected. An ASSERT failure here returns from
        // the lambda only, and the record count check then reports the miss.
        load.rebuildPvs();
        load.uiState.select({b}, {});
        const std::vector<uint32_t> points = load.pvsForSelection();
        ASSERT_FALSE(points.empty());
        ctr({b}, [&](CtrLoadEdit& e) { e.placementPoint = static_cast<int32_t>(points.front()); });
    });
    expectOneRecord("create at a placement point", "CtrLoadEdit", [&] {
        load.rebuildPvs();
        // With nothing selected, the point comes from the UI's usable list instead.
        const std::vector<uint32_t> points = load.uiState.usablePvIds();
        ASSERT_FALSE(points.empty());
        Ua u(static_cast<uint32_t>(f.jueTiny));
        u.ja = BTopologyFixture::jaByJe(f.jeTiny);
        ctr({}, [&](CtrLoadEdit& e) {
            e.placementPoint = static_cast<int32_t>(points.front());
            e.uaToInsert = u;
        });
    });
    expectOneRecord("delete", "CtrLoadEdit", [&] { ctr({b}, [](CtrLoadEdit& e) { e.deleteMark = 1; }); });

    const uint32_t pair = put(f.topEqPairB(), 2000, 8000);
    expectOneRecord("add on top slot 0", "BaEdit", [&] {
        BaEdit e;
        e.iibSelect = static_cast<int32_t>(pair);
        Ua u(static_cast<uint32_t>(f.jueTop));
        u.ja = BTopologyFixture::jaByJe(f.jeTop);
        e.uaToInsert = u;
        e.iAddU = 2;
        load.doBaEdit(e);
    });
    // Two layers, so deleting the second, p1(1), still leaves one.
    const uint32_t two = put(stack({f.jueBase, f.jueBase}), 6000, 8000);
    expectOneRecord("delete a layer", "BaEdit", [&] {
        BaEdit e;
        e.iibSelect = static_cast<int32_t>(two);
        e.jpathsSelect = {p1(1)};
        load.doBaEdit(e);
    });

    const uint32_t unit = put(stack({f.jueBase, f.jueTop}), 8000, 1000);
    // Each UaEdit targets the second element of unit, with the UI selection set to that block and
    // path first.
    const auto ua = [&](const std::function<void(UaEdit&)>& fill) {
        load.uiState.select({unit}, {p1(1)});
        UaEdit e;
        e.iibSelect = static_cast<int32_t>(unit);
        e.jpathSelect = p1(1);
        fill(e);
        load.doUaEdit(e, 0, 0);
    };
    expectOneRecord("section", "UaEdit", [&] { ua([](UaEdit& e) { e.newSection = 4; }); });
    expectOneRecord("count", "UaEdit", [&] { ua([](UaEdit& e) { e.newNcp = 0; }); });
    expectOneRecord("article", "UaEdit", [&] { ua([](UaEdit& e) { e.newJa = 999; }); });
    expectOneRecord("receiver", "UaEdit", [&] { ua([](UaEdit& e) { e.rqe = RcvUnitKeys::make(u"UT-NO-SHEET", false); }); });

    // The totals can equal the number of edits only if the log held nothing before the first edit.
    const std::vector<json> all = records(bundle_);
    ASSERT_EQ(all.size(), types.size());
    // The verbs a record may carry; the list holds more verbs than these eleven edits produce.
    const std::set<std::string> verbs = {"layout.block.delete", "layout.block.copy", "layout.block.move",
                                         "layout.block.move_distance", "layout.block.moveTo", "layout.block.rotate",
                                         "layout.block.edit", "layout.block.place", "layout.block.create",
                                         "layout.unit.add", "layout.layer.delete", "layout.layer.edit",
                                         "layout.unit.set_article", "layout.unit.set_qty",
                                         "layout.unit.set_section", "layout.unit.set_receiver", "layout.unit.edit"};
    // stepId counts from 1 with no gaps, so record i carries step i + 1.
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].at("stepId"), i + 1);
        EXPECT_TRUE(verbs.count(all[i].at("cmd").at("verb").get<std::string>())) << all[i].dump();
        EXPECT_TRUE(all[i].at("edit").is_object());
        // Only UaEdit records are checked for a result status.
        if (types[i] == "UaEdit") {
            EXPECT_TRUE(all[i].at("result").contains("status"));
        }
    }
    // The verbs follow the edit order exactly, and each CtrLoadEdit field gets a verb of its own.
    EXPECT_EQ(all[0].at("cmd").at("verb"), "layout.block.copy");
    EXPECT_EQ(all[1].at("cmd").at("verb"), "layout.block.move_distance");
    EXPECT_EQ(all[2].at("cmd").at("verb"), "layout.block.place");
    EXPECT_EQ(all[3].at("cmd").at("verb"), "layout.block.create");
    EXPECT_EQ(all[4].at("cmd").at("verb"), "layout.block.delete");
    EXPECT_EQ(all[5].at("cmd").at("verb"), "layout.unit.add");
    EXPECT_EQ(all[6].at("cmd").at("verb"), "layout.layer.delete");
    EXPECT_EQ(all[7].at("cmd").at("verb"), "layout.unit.set_section");
    EXPECT_EQ(all[8].at("cmd").at("verb"), "layout.unit.set_qty");
    EXPECT_EQ(all[9].at("cmd").at("verb"), "layout.unit.set_article");
    EXPECT_EQ(all[10].at("cmd").at("verb"), "layout.unit.set_receiver");

    // Each record leaves one regular file in state; subfolders are not descended into.
    size_t snapshots = 0;
    for (const auto& entry : fs::directory_iterator(bundle_ / "state")) snapshots += entry.is_regular_file();
    EXPECT_EQ(snapshots, all.size());
    // The first three characters of the file are dropped before parsing. stepCount and the states
    // list must both equal the record count.
    const json manifest = json::parse(readText(bundle_ / "manifest.json").substr(3));
    EXPECT_EQ(manifest.at("stepCount"), all.size());
    EXPECT_EQ(manifest.at("states").size(), all.size());
    // After all the edits, the map still passes the layout check.
    EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
}
