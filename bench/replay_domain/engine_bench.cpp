// The replay engine's hot paths: loading a long log of block edits (every
// line parsed, repaired where it needs it, normalised and written back as
// compact JSON).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/text.h"
#include "edit/edit_records.h"
#include "replay_domain/capture/capture.h"
#include "replay_domain/engine/engine.h"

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

}  // namespace
