// What a recovery check costs: the compatibility report of a bundle with
// large captured inputs (the digests dominate), the candidate scan of a
// folder of many bundles (cheap tests for every folder, the report for the
// ones kept), and the developer gate of a very large loose replay log (only
// its first record lines are read).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/sha256.h"
#include "core/text.h"
#include "session/bundle_version.h"
#include "replay/recovery/recovery_report.h"
#include "replay/recovery/recovery_scan.h"
#include "selftest/replay_bundle_fixtures.h"
#include "selftest/test_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A fresh folder below the system's temporary folder, removed afterwards,
// with the account profile put back.
class ScratchFolder {
public:
    ScratchFolder() : kept_(theAccountProfile) {
        std::string pattern = (fs::temp_directory_path() / "vuzi_recovery_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
    }
    ~ScratchFolder() {
        theAccountProfile = kept_;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    AccountProfile kept_;
    fs::path path_;
};

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Four captured inputs of 5 MB each, every one with its digest.
void BM_CompatibilityReportFourInputsOf5MB(benchmark::State& state) {
    ScratchFolder scratch;
    const fs::path bundle = scratch.path() / "quav546_20250530_081500_open";
    json manifest = makeReplayTestManifest("");
    addOrderInputToManifest(manifest);
    manifest["inputs"] = json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string name = "masterdata_00" + std::to_string(i + 1) + ".xlsx";
        const std::string bytes(5 << 20, static_cast<char>('a' + i));
        writeBytes(bundle / "inputs" / name, bytes);
        manifest["inputs"].push_back({{"kind", "masterdata"},
                                      {"originalPath", "data/quav/" + name},
                                      {"bundlePath", "inputs/" + name},
                                      {"sha256", sha256Hex(bytes)}});
    }
    writeJsonTempFile(bundle / "manifest.json", manifest);
    writeReplayTempFile(bundle / "replay_log.txt", {u"{\"type\":\"SessionStart\"}"});
    const WStr log = utf8ToWStr((bundle / "replay_log.txt").string());
    if (json::parse(wstrToUtf8(replayCompatibilityReport(log))).at("outcome") != "verifiedRecoveryReady")
        state.SkipWithError("the bundle is not recovery-ready");
    for (auto _ : state) benchmark::DoNotOptimize(replayCompatibilityReport(log));
    state.SetBytesProcessed(state.iterations() * 4 * (5 << 20));
}
BENCHMARK(BM_CompatibilityReportFourInputsOf5MB)->Unit(benchmark::kMillisecond);

// 200 open bundles below the root, the ten newest reported.
void BM_ScanTwoHundredBundles(benchmark::State& state) {
    ScratchFolder scratch;
    for (int i = 0; i < 200; ++i)
        writeRecoveryCandidateBundle(scratch.path() / ("quav546_20250530_" + std::to_string(100000 + i)), "open");
    const WStr root = utf8ToWStr(scratch.path().string());
    if (json::parse(wstrToUtf8(scanReplayRecovery(root, u"", 10))).at("candidateCount") != 10)
        state.SkipWithError("the scan did not keep ten candidates");
    for (auto _ : state) benchmark::DoNotOptimize(scanReplayRecovery(root, u"", 10));
}
BENCHMARK(BM_ScanTwoHundredBundles)->Unit(benchmark::kMillisecond);

// A loose log of 100 MB of UI operations without a SessionStart: the gate
// stops after 64 record lines.
void BM_GateOfA100MBLooseLog(benchmark::State& state) {
    ScratchFolder scratch;
    const fs::path log = scratch.path() / "replay_log.txt";
    {
        const std::string line = R"({"v":1,"stepId":7,"type":"UiOp","op":"ToggleAnb","args":{"visible":true}})" "\n";
        std::string block;
        while (block.size() < (1 << 20)) block += line;
        std::ofstream out(log, std::ios::binary);
        for (int i = 0; i < 100; ++i) out << block;
    }
    const WStr path = utf8ToWStr(log.string());
    WStr message;
    for (auto _ : state) benchmark::DoNotOptimize(checkReplayBundleManifest(path, message));
}
BENCHMARK(BM_GateOfA100MBLooseLog)->Unit(benchmark::kMicrosecond);

}  // namespace
