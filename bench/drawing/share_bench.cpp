// The share code of a full document: URL (encode, compress, base64url) and
// the QR picture of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/orientation.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "drawing/share_doc.h"
#include "drawing/share_transport.h"

namespace {

// n cartons of a 40' load, 12 kinds with colours, blocks of 5 stacked.
SharePlanDoc fullDoc(size_t n) {
    SharePlanDoc d;
    d.spaceX = 2352;
    d.spaceZ = 12032;
    d.spaceY = 2698;
    d.qColour = true;
    for (int k = 0; k < 12; ++k) {
        const std::string label = "ART-" + std::to_string(40000000 + k * 17);
        d.entries.push_back(ShareEntry{WStr(label.begin(), label.end()), Rgba(uint8_t(100 + k * 10), 150, 90, 255)});
    }
    int col = 0;
    while (d.boxes.size() < n) {
        const int x = (col % 11) * 200, z = ((col / 11) % 60) * 200, yBase = ((col / 660) % 2) * 1300;
        for (int y = 0; y < 5 && d.boxes.size() < n; ++y) {
            const uint32_t e = static_cast<uint32_t>(std::min<size_t>(col % 12, d.boxes.empty() ? 0 : 11));
            d.boxes.push_back(ShareBox{Cuboid(x, z, yBase + y * 250, x + 200, z + 200, yBase + y * 250 + 250), 0, col,
                                       e});
        }
        ++col;
    }
    // First-use order: renumber entries as they first appear.
    std::vector<int> map(12, -1);
    int next = 0;
    std::vector<ShareEntry> entries;
    for (ShareBox& b : d.boxes) {
        if (map[b.iEntry] < 0) {
            map[b.iEntry] = next++;
            entries.push_back(d.entries[b.iEntry]);
        }
        b.iEntry = static_cast<uint32_t>(map[b.iEntry]);
    }
    d.entries = entries;
    return d;
}

void BM_ShareUrlAndQr(benchmark::State& state) {
    const SharePlanDoc doc = fullDoc(static_cast<size_t>(state.range(0)));
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "vuzi_share_bench.png";
    size_t urlLength = 0;
    bool pictureOk = false;
    for (auto _ : state) {
        const WStr url = makeShareUrl(doc, u"share.example.org");
        urlLength = url.size();
        WStr reason;
        pictureOk = writeShareQrPng(url, utf8ToWStr(png.string()), 35, reason);
        benchmark::DoNotOptimize(pictureOk);
    }
    std::filesystem::remove(png);
    state.SetLabel("url " + std::to_string(urlLength) + " chars, picture " + (pictureOk ? "written" : "too long for QR"));
}
BENCHMARK(BM_ShareUrlAndQr)->Arg(1000)->Arg(8191)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The block-model world with its profile and settings; the two are put back
// afterwards.
struct ScopedWorld {
    AccountProfile profile = theAccountProfile;
    Settings settings = theSettings;
    BTopologyFixture f = makeBModelTestWorld();
    ~ScopedWorld() {
        theAccountProfile = profile;
        theSettings = settings;
    }
};

// A load of n cartons in the block-model world (12000 x 24000 x 4000):
// blocks of UTBASE on UTBASE (300 x 100 x 200) and of two UTTOP side by
// side (200 x 100 x 100) on a grid of 300 x 100 cells, one single UTBASE
// block when n is odd; article colours on.
struct ShareLoad {
    ScopedWorld world;
    CtrLoad load;

    explicit ShareLoad(int n) {
        theSettings.ui.qAutoColor.value = true;
        const uint32_t je8 =
            theE8Memo.intern(static_cast<uint32_t>(world.f.jueTop), Nlwh(2, 1, 1), OrientSet::mask(0));
        const Ba pair = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
        const Ba stack = makeTestBaFromB(world.f.doubleBaseB());
        const Ba single = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(world.f.jueBase)))));
        int units = 0;
        for (int cell = 0; units < n; ++cell) {
            Ba ba = n - units == 1 ? single : (cell % 3 == 2 ? pair : stack);
            ba.iib = static_cast<uint32_t>(cell + 1);
            ba.moveBy(Xz((cell % 40) * 300, (cell / 40) * 100));
            BTopologyFixture::bindUaJa(ba, 0);
            for (Ua& ua : ba.layout.uas) ua.iSection = -1;
            units += static_cast<int>(ba.layout.uas.size());
            baMapInsert(load.baMap, ba);
        }
    }
};

void BM_LoadShareDocUrlAndQr(benchmark::State& state) {
    ShareLoad s(static_cast<int>(state.range(0)));
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "vuzi_share_load_bench.png";
    size_t boxes = 0, urlLength = 0;
    bool built = false;
    for (auto _ : state) {
        SharePlanDoc doc;
        WStr reason;
        built = makeSharePlanDoc(s.load, doc, reason);
        boxes = doc.boxes.size();
        const WStr url = makeShareUrl(doc, u"share.example.org");
        urlLength = url.size();
        benchmark::DoNotOptimize(writeShareQrPng(url, utf8ToWStr(png.string()), 35, reason));
    }
    std::filesystem::remove(png);
    state.SetLabel(std::string(built ? "" : "REFUSED ") + std::to_string(boxes) + " boxes, url " +
                   std::to_string(urlLength) + " chars");
}
BENCHMARK(BM_LoadShareDocUrlAndQr)->Arg(1000)->Arg(8191)->Unit(benchmark::kMillisecond);

}  // namespace
