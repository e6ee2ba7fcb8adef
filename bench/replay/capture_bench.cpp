// The capture side of a replay session: the command object of a large block
// edit, one edit record written into an open session (state snapshot and
// manifest save included), the sweep of leftover bundles and a fork of a long
// log. The file benchmarks work in a temporary folder of their own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "replay/recovery/leftover_bundles.h"
#include "session/replay_fork.h"
#include "session/replay_session.h"
#include "session/replay_session_state.h"
#include "replay/capture/capture.h"

namespace fs = std::filesystem;

namespace {

// A move of 20 selected blocks, each with its position and a signature of
// four layers of two articles.
CtrLoadEdit twentyBlockMove() {
    CtrLoadEdit edit;
    for (int i = 0; i < 20; ++i) {
        edit.iibsSelect.insert(i * 3);
        const int16_t x = static_cast<int16_t>(1200 * (i % 2));
        const int16_t z = static_cast<int16_t>(1000 * (i / 2));
        edit.blockPositionsSelect.push_back(BlockPos{x, z, static_cast<int16_t>(x + 1200), static_cast<int16_t>(z + 1000), 0});
        BlockSig sig;
        sig.jb = 100 + i;
        sig.mancp = {{i, 8}, {i + 1, 4}};
        for (int l = 0; l < 4; ++l) {
            LayerSig layer;
            layer.y1 = static_cast<int16_t>(500 * (l + 1));
            layer.mancp = {{i, 2}, {i + 1, 1}};
            sig.layerSigs.push_back(layer);
        }
        edit.blockSigsSelect.push_back(sig);
    }
    edit.moveToSide = 3;
    return edit;
}

// A temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vuzi_capture_bench_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A session of its own: the profile and settings of a quav run, and every
// piece of session state let go at the end.
class BenchSession {
public:
    BenchSession() {
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theSettings = Settings();
        gReplayLogOff = false;
    }
    ~BenchSession() {
        end();
        theAccountProfile = profile_;
        theSettings = settings_;
        gReplayLogOff = logOff_;
    }
    void open(const fs::path& root) { logOpen(pathText(root / "tmp") + u"//20250530_081500"); }
    void end() {
        releaseSessionLock();
        closeInputTrace();
        closeDebugLog();
        gReplayBundleDir.clear();
        gReplayLogPath.clear();
        gReplayManifest = nlohmann::json();
        gReplayStepCounter = 0;
    }

private:
    AccountProfile profile_ = theAccountProfile;
    Settings settings_ = theSettings;
    bool logOff_ = gReplayLogOff;
};

void BM_CtrLoadEditCommandTwentyBlocks(benchmark::State& state) {
    const CtrLoadEdit edit = twentyBlockMove();
    size_t chars = 0;
    for (auto _ : state) {
        const WStr text = commandJsonText(ctrLoadEditCommandJson(edit));
        chars = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_CtrLoadEditCommandTwentyBlocks)->Unit(benchmark::kMicrosecond);

// One record with recording on; the session starts afresh every 100 records
// so the manifest's lists stay the size of a short session.
void BM_WriteCtrLoadEditRecord(benchmark::State& state) {
    const CtrLoadEdit edit = twentyBlockMove();
    ScratchFolder scratch;
    BenchSession session;
    int written = 0;
    for (auto _ : state) {
        if (written % 100 == 0) {
            state.PauseTiming();
            session.end();
            std::error_code ec;
            fs::remove_all(scratch.path() / "tmp", ec);
            session.open(scratch.path());
            state.ResumeTiming();
        }
        writeCtrLoadEditRecord(u"CtrLoadEdit", edit, u"Move 20 blocks to the door", u"移动20个托栋到门口");
        ++written;
    }
}
BENCHMARK(BM_WriteCtrLoadEditRecord)->Unit(benchmark::kMillisecond);

void writeLeftover(const fs::path& bundle) {
    makeDirectories(bundle / "inputs");
    makeDirectories(bundle / "state");
    writeFileBytes(bundle / "manifest.json", "{\"sessionStatus\":\"open\",\"stepCount\":3}\n", false);
    writeFileBytes(bundle / "replay_log.txt",
                   "\xEF\xBB\xBF{\"v\":1,\"stepId\":1,\"type\":\"SessionStart\"}\n{\"v\":1,\"stepId\":2,\"type\":\"UiOp\"}\n",
                   false);
    writeFileBytes(bundle / "inputs" / "order.xlsx", std::string(2048, 'x'), false);
    writeFileBytes(bundle / "state" / "0001_SessionStart.json", "{\"v\":1}\n", false);
}

void BM_ArchiveTwentyLeftoverBundles(benchmark::State& state) {
    ScratchFolder scratch;
    const fs::path root = scratch.path() / "bundles";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(root, ec);
        for (int i = 0; i < 20; ++i) writeLeftover(root / ("quav546_20250530_0815" + std::to_string(10 + i) + "_open"));
        state.ResumeTiming();
        archiveLeftoverBundles(pathText(root), WStr());
    }
}
BENCHMARK(BM_ArchiveTwentyLeftoverBundles)->Unit(benchmark::kMillisecond);

void BM_ForkTenThousandLineLogAtHalf(benchmark::State& state) {
    ScratchFolder scratch;
    BenchSession session;
    const fs::path source = scratch.path() / "tmp" / "source_open";
    makeDirectories(source / "state");
    std::string log = "\xEF\xBB\xBF";
    for (int i = 1; i <= 10000; ++i)
        log += "{\"v\":1,\"stepId\":" + std::to_string(i) +
               ",\"timestamp\":\"2025-05-30_08:15:00\",\"type\":\"UiOp\",\"op\":\"ToggleAnb\",\"args\":{\"i\":" +
               std::to_string(i) + "}}\n";
    writeFileBytes(source / "replay_log.txt", log, false);
    writeFileBytes(source / "manifest.json", "{\"sessionStatus\":\"ended\",\"stepCount\":10000}\n", false);
    const WStr sourceLog = pathText(source / "replay_log.txt");
    for (auto _ : state) {
        const WStr fork = logForkBundle(sourceLog, 5000);
        state.PauseTiming();
        if (fork.empty()) state.SkipWithError("the fork failed");
        session.end();
        std::error_code ec;
        fs::remove_all(pathFromText(fork).parent_path(), ec);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ForkTenThousandLineLogAtHalf)->Unit(benchmark::kMillisecond);

}  // namespace
