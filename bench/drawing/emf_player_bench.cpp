// Playing a metafile into a picture: the 3-D view of a 60-block load (the
// page the drawing commands write) played at the default picture size of
// "--emf2png" (2000 x 2500) and at 640 x 480, and the PNG encoding of the
// large picture.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/emf3d_page.h"
#include "drawing/emf_player.h"
#include "drawing/emf_writer.h"
#include "drawing/plan_canvas.h"
#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "shipment/shipment.h"
#include "solver/skeleton/ba_map.h"

namespace {

// The metafile bytes of the whole 3-D view of three rows of 20 blocks.
std::vector<uint8_t> loadViewBytes() {
    const AccountProfile profile = theAccountProfile;
    const Settings settings = theSettings;
    const BTopologyFixture f = makeBModelTestWorld();
    Shipment shipment;
    for (int k = 0; k < 60; ++k) {
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        ba.moveBy(Xz((k % 3) * 400, 100 + (k / 3) * 300));
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = -1;
        baMapInsert(shipment.load.baMap, ba);
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vuzi_emf_player_bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "load.emf";
    exportEmf3d(shipment, 2000, 2500, utf8ToWStr(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    theAccountProfile = profile;
    theSettings = settings;
    return bytes;
}

const std::vector<uint8_t>& viewBytes() {
    static const std::vector<uint8_t> bytes = loadViewBytes();
    return bytes;
}

void BM_PlayEmf(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = viewBytes();
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    RgbImage image;
    for (auto _ : state) {
        playEmf(bytes, width, height, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetLabel(std::to_string(bytes.size()) + " metafile bytes");
}
BENCHMARK(BM_PlayEmf)->Args({2000, 2500})->Args({640, 480})->Unit(benchmark::kMillisecond);

// An ellipse outlined with a pen of 2^31 - 1 units, which the player holds
// to twice the picture's diagonal.
void BM_PlayEmfWidestPen(benchmark::State& state) {
    PlanDc dc = createPlanEmf(200, 100);
    dc->selectObject(dc->extCreatePen(kPsGeometric, INT32_MAX, 0x0000FF));
    dc->ellipse(PageRect{20, 20, 100, 80});
    const std::vector<uint8_t> bytes = dc->finish();
    RgbImage image;
    for (auto _ : state) {
        playEmf(bytes, 2000, 2500, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_PlayEmfWidestPen)->Unit(benchmark::kMillisecond);

void BM_EncodeRgbPng(benchmark::State& state) {
    RgbImage image;
    playEmf(viewBytes(), 2000, 2500, image);
    std::vector<uint8_t> png;
    for (auto _ : state) {
        encodeRgbPng(image, png);
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::to_string(png.size()) + " PNG bytes");
}
BENCHMARK(BM_EncodeRgbPng)->Unit(benchmark::kMillisecond);

}  // namespace
