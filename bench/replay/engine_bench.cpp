// The replay engine's hot paths: loading a long log of block edits (every
// line parsed, repaired where it needs it, normalised and written back as
// compact JSON), the search of a large load for the blocks an anchor names,
// the layout summary of a large load, and a run of many block moves that
// each find their block again by its anchors.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../masters/cabinet_articles.h"
#include "../masters/high_cube_spec.h"
#include "../support/bench_world_restore.h"
#include "core/text.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "replay/capture/capture.h"
#include "replay/engine/engine.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder below the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vuzi_engine_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A move of two blocks to the door, each with its position and a signature
// of three layers of two articles, as the capture writes it: about 1.5 kB.
std::string blockMoveRecordLine(int stepId) {
    CtrLoadEdit edit;
    for (int i = 0; i < 2; ++i) {
        edit.iibsSelect.insert(stepId * 2 + i);
        const int16_t x = static_cast<int16_t>(1100 * (i % 2));
        const int16_t z = static_cast<int16_t>(800 * (i / 2) + stepId % 50);
        edit.blockPositionsSelect.push_back(
            BlockPos{x, z, static_cast<int16_t>(x + 1100), static_cast<int16_t>(z + 800), 0});
        BlockSig sig;
        sig.jb = 300 + i;
        sig.mancp = {{i, 6}, {i + 7, 3}};
        for (int l = 0; l < 3; ++l) {
            LayerSig layer;
            layer.y1 = static_cast<int16_t>(620 * (l + 1));
            layer.mancp = {{i, 2}, {i + 7, 1}};
            sig.layerSigs.push_back(layer);
        }
        edit.blockSigsSelect.push_back(sig);
    }
    edit.moveToSide = 3;
    WStr line = u"{\"v\":1,\"stepId\":" + utf8ToWStr(std::to_string(stepId)) +
                u",\"timestamp\":\"2026-03-02_10:15:07\",\"type\":\"CtrLoadEdit\",\"edit\":" + edit.toJson() +
                u",\"cmd\":" + commandJsonText(ctrLoadEditCommandJson(edit)) +
                u",\"summary_en\":\"Move 2 blocks to the door\",\"summary_zh\":\"移动 2 个垛到门口\"}";
    return wstrToUtf8(line);
}

// 10,000 block edit records behind one SessionStart.
void BM_ReplayLoad(benchmark::State& state) {
    ScratchFolder folder;
    const fs::path log = folder.path() / "replay_log.txt";
    size_t bytes = 0;
    {
        std::ofstream out(log, std::ios::binary);
        out << "\xEF\xBB\xBF{\"v\":1,\"stepId\":1,\"type\":\"SessionStart\",\"account\":\"quav\"}\n";
        for (int i = 0; i < 10000; ++i) {
            const std::string line = blockMoveRecordLine(i + 2);
            bytes += line.size();
            out << line << '\n';
        }
    }
    const WStr path = utf8ToWStr(log.string());
    for (auto _ : state) {
        UiOpReplay replay;
        if (!replay.load(path) || replay.records.size() != 10001) state.SkipWithError("the log did not load");
        benchmark::DoNotOptimize(replay.records.data());
    }
    state.counters["lineBytes"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(BM_ReplayLoad)->Unit(benchmark::kMillisecond);

// A 40' high cube holding blocks of two stacked 450 x 300 x 400 cabinets
// (800 high) in a grid: `across` columns spaced by `pitchX` from the left
// wall, rows of 300 along the length, up to three levels. Blocks fill level
// by level, row by row. Masters are reset and the profile put back at the end.
struct BlockGridLoad {
    BenchWorldRestore restore;
    CtrLoad load;

    BlockGridLoad(int blocks, int across, int16_t pitchX) {
        resetAllMasters();
        highCube();
        const std::vector<uint32_t> arts = addCabinetArticles(2, 450, 260, 100);
        load.ctr = Ctr(0, Ctr::kDefaultWeight, 0);
        load.articleScope = artJeListOf(arts);
        const int32_t ja = static_cast<int32_t>(arts[1]);
        const E& e = theEMaster.at(theArtMaster.at(ja).je);
        const auto full = static_cast<uint8_t>(e.jueByVariant.size() - 1);
        const Jje unit = makeJje(kJjeUe, static_cast<uint32_t>(e.jueDefault));
        const uint32_t jb = theBMemo.intern(B(theEpMemo.intern({unit, unit})));
        const int perLevel = across * 40;
        for (int i = 0; i < blocks; ++i) {
            const int inLevel = i % perLevel;
            const auto x = static_cast<int16_t>(inLevel % across * pitchX);
            const auto z = static_cast<int16_t>(inLevel / across * 300);
            const auto y = static_cast<int16_t>(i / perLevel * 800);
            BLayout layout(jb);
            for (Ua& ua : layout.uas) {
                ua = Ua(ja, full, -1, nullptr);
                ua.iSection = 0;
            }
            const BlockPos pos{x, z, static_cast<int16_t>(x + 450), static_cast<int16_t>(z + 300), y};
            baMapInsert(load.baMap, Ba(layout, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase, pos)));
        }
        load.rebuildPvs();
    }
    ~BlockGridLoad() { resetAllMasters(); }
    BlockGridLoad(const BlockGridLoad&) = delete;
    BlockGridLoad& operator=(const BlockGridLoad&) = delete;
};

// The anchor of a block in the middle of a 500-block load: its position and
// signature, which every block of the load shares but for the position.
void BM_BlocksMatchingAnchor500(benchmark::State& state) {
    BlockGridLoad world(500, 5, 460);
    auto middle = world.load.baMap.begin();
    std::advance(middle, 250);
    BlockAnchor anchor;
    anchor.pos = middle->second.cPos();
    anchor.sig = BlockSig(middle->second);
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<int32_t> matched = blocksMatchingAnchor(world.load, anchor, AnchorMatch::exact);
        found = matched.size();
        benchmark::DoNotOptimize(matched.data());
    }
    if (found != 1) state.SkipWithError("the anchor did not name exactly one block");
}
BENCHMARK(BM_BlocksMatchingAnchor500)->Unit(benchmark::kMicrosecond);

void BM_LayoutSummary500(benchmark::State& state) {
    BlockGridLoad world(500, 5, 460);
    size_t length = 0;
    for (auto _ : state) {
        const WStr summary = layoutSummary(world.load);
        length = summary.size();
        benchmark::DoNotOptimize(summary.data());
    }
    state.counters["chars"] = static_cast<double>(length);
}
BENCHMARK(BM_LayoutSummary500)->Unit(benchmark::kMicrosecond);

// 200 block edit records, each moving one block of the left column of a
// 60-block load 50 mm off the left wall or back against it, with the
// position and signature the block had at that step. The moves are made on a
// copy of the load as the log is written, so that each record's anchors are
// the ones its recording session would have written.
std::vector<std::string> moveByDistanceLog(const CtrLoad& start, int moves) {
    CtrLoad load = start;
    std::vector<uint32_t> leftColumn;
    for (const auto& [iib, ba] : load.baMap)
        if (ba.cPos().x0 == 0 && ba.cPos().y == 0) leftColumn.push_back(iib);
    std::vector<std::string> lines;
    for (int i = 0; i < moves; ++i) {
        const uint32_t iib = leftColumn[static_cast<size_t>(i) % leftColumn.size()];
        const Ba& ba = load.baMap.at(iib);
        CtrLoadEdit edit;
        edit.iibsSelect = {static_cast<int32_t>(iib)};
        edit.blockPositionsSelect = {ba.cPos()};
        edit.blockSigsSelect = {BlockSig(ba)};
        edit.moveDistance = MoveDistance{0, static_cast<int16_t>(ba.cPos().x0 == 0 ? 50 : 0)};
        load.uiState.select({iib}, {});
        load.doCtrLoadEdit(edit);
        const WStr line = u"{\"v\":1,\"stepId\":" + utf8ToWStr(std::to_string(i + 1)) +
                          u",\"timestamp\":\"2026-03-02_10:15:07\",\"type\":\"CtrLoadEdit\",\"edit\":" +
                          edit.toJson() + u",\"cmd\":" + commandJsonText(ctrLoadEditCommandJson(edit)) +
                          u",\"summary_en\":\"Move 1 block\",\"summary_zh\":\"移动 1 个垛\"}";
        lines.push_back(wstrToUtf8(line));
    }
    return lines;
}

void BM_RunTwoHundredMovesByDistance(benchmark::State& state) {
    ShipmentPagesGuard pages;
    BlockGridLoad world(60, 4, 550);
    ScratchFolder folder;
    const fs::path log = folder.path() / "replay_log.txt";
    {
        std::ofstream out(log, std::ios::binary);
        for (const std::string& line : moveByDistanceLog(world.load, 200)) out << line << '\n';
    }
    const WStr path = utf8ToWStr(log.string());
    uint32_t applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installTestPlanPage(world.load);
        UiOpReplay replay;
        const bool loaded = replay.load(path);
        state.ResumeTiming();
        const ReplayRunResult result = replay.run(false, false);
        applied = result.applied;
        if (!loaded || result.failed != 0) {
            state.SkipWithError("the moves did not replay");
            break;
        }
    }
    state.counters["applied"] = applied;
}
BENCHMARK(BM_RunTwoHundredMovesByDistance)->Unit(benchmark::kMillisecond);

}  // namespace
