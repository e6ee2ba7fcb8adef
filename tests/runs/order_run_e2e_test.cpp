// The whole-order run end to end on the shipped quav account: the run boots
// from data/, computes, draws and saves; the saved workbook is opened again
// and its load goes through the independent layout checker, then every
// loaded piece is accounted for against the order as this file describes it
// (not as the program reads it). CTest runs this suite as
// runs.order_run_e2e.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "runs/run_order.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

// Pieces per pallet of the quav articles the sample orders use.
const std::map<int, int> kPiecesPerPallet = {
    {70378683, 2},  {50378684, 4},  {70412213, 6},  {70412220, 8},  {70412237, 24},
    {70412244, 10}, {70412251, 20}, {70412268, 12}, {70412305, 14}, {70412312, 4},
    {70412329, 2},  {70412336, 10}, {70412343, 12}, {70412350, 8},  {70412367, 16},
};

struct OrderLine {
    int artNo;
    int pallets;
};

// data/quav/orders/sample-order.xlsx: the lines of 236-STO, 603-STO, 639-STO
// and its E twin.
const std::vector<OrderLine> kSampleOrder = {
    {70378683, 4}, {70412213, 3}, {70412220, 4}, {70412237, 3}, {70412244, 4}, {70412251, 3}, {70412268, 3},
    {50378684, 2}, {70412305, 2}, {70412336, 2},  // 236-STO
    {70412343, 3}, {70412350, 3}, {70412367, 4}, {70412220, 2}, {70412329, 3}, {70412312, 2},
    {70412213, 3},  // 603-STO
    {70412244, 3}, {70412251, 2}, {50378684, 2}, {70412268, 3}, {70412237, 2}, {70378683, 3},  // 639-STO
    {70412305, 2}, {70412336, 3},  // 639-STO, E twin
};

// data/quav/orders/one-container.xlsx: one store's ten pallets.
const std::vector<OrderLine> kOneContainerOrder = {
    {70412220, 2}, {70412244, 2}, {70412268, 2},
};

std::map<int, int> orderedPieces(const std::vector<OrderLine>& lines) {
    std::map<int, int> out;
    for (const OrderLine& l : lines) out[l.artNo] += l.pallets * kPiecesPerPallet.at(l.artNo);
    return out;
}

// The 40HQ's volume, 76.3 m3, in mm3.
constexpr int64_t k40hqVolume = 76300000000LL;

class OrderRunE2E : public BootScopeTest {
protected:
    void SetUp() override { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }

    static WStr orderPath(const char* name) {
        return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/" + name);
    }

    // Runs the order and returns the run's console output.
    std::string runOrder(OrderFileRun& run, const char* order, const WStr& out, int32_t skipBoot = 0) {
        return runOrderFile(run, orderPath(order), out, skipBoot);
    }
    std::string runOrderFile(OrderFileRun& run, const WStr& orderFile, const WStr& out, int32_t skipBoot = 0) {
        testing::internal::CaptureStdout();
        try {
            zOrderFile(run, 7, orderFile, out, skipBoot);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    // The saved workbook opened again: its blocks lie inside the container's
    // usable box without overlap and hold the units they list; per article
    // the pieces belong to the order and stay within it, and their sum is the
    // record's loadedQty. Returns the pieces per article number.
    std::map<int, int> checkSavedLoad(const OrderFileRun& run, const std::map<int, int>& ordered) {
        Shipment reopened;
        EXPECT_TRUE(openShipment(reopened, run.savedPath, ShipmentOpenOptions{})) << wstrToUtf8(run.savedPath);
        const CtrLoad& load = reopened.load;
        const CtrSpec& spec = load.ctrSpec();
        EXPECT_EQ(spec.lx, run.ctrLx);
        EXPECT_EQ(spec.lz, run.ctrLz);
        EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly), load.baMap));
        EXPECT_EQ(static_cast<int32_t>(load.baMap.size()), run.baCount);
        std::map<int, int> loaded;
        int64_t total = 0;
        for (const Ua* ua : load.allUas()) {
            const int artNo = theArtMaster.at(static_cast<int32_t>(ua->ja)).nArtNo;
            loaded[artNo] += ua->ncp();
            total += ua->ncp();
        }
        for (const auto& [artNo, pieces] : loaded) {
            const auto it = ordered.find(artNo);
            EXPECT_NE(it, ordered.end()) << "article " << artNo << " was not ordered";
            if (it != ordered.end()) { EXPECT_LE(pieces, it->second) << "article " << artNo; }
        }
        EXPECT_EQ(total, run.loadedQty);
        return loaded;
    }

    // An order workbook in the scratch folder: the lines for store 603-STO,
    // all ordered on 2026-03-09, in the columns of the sample order.
    static WStr writeOrder(const std::string& name, const std::vector<OrderLine>& lines) {
        const WStr path = utf8ToWStr((fs::current_path() / name).string());
        EXPECT_TRUE(Exl::createNew(path, u"orders"));
        Exl book(ExlRef(path, 0));
        const std::vector<WStr> header = {u"Order", u"Order_Seq", u"Art_No", u"Rcv",      u"ERcv",
                                          u"PM_Code", u"Bkd_Qty", u"Price",  u"Rcv_Date", u"Orig_Date"};
        for (size_t c = 0; c < header.size(); ++c) book.setText(0, static_cast<int32_t>(c), header[c]);
        int32_t r = 1;
        for (const OrderLine& l : lines) {
            book.setNumber(r, 0, 4500120601);
            book.setNumber(r, 1, r);
            book.setNumber(r, 2, l.artNo);
            book.setText(r, 3, u"603-STO");
            book.setNumber(r, 4, 0);
            book.setNumber(r, 5, 1);
            book.setNumber(r, 6, l.pallets * kPiecesPerPallet.at(l.artNo));
            book.setNumber(r, 7, 100);
            book.setText(r, 8, u"2026-02-20");
            book.setText(r, 9, u"2026-03-09");
            ++r;
        }
        EXPECT_TRUE(book.save());
        return path;
    }

    static void expectDurationsAddUp(const OrderFileRun& run) {
        const int64_t sum = run.initSolverMs + run.csmMakeMs + run.gapFillMs + run.makeEmfsMs + run.saveFileMs;
        EXPECT_GE(run.totalMs, sum);
        EXPECT_LE(run.totalMs, sum + 4);
    }

    // The positions of the lines in order; npos for a missing one.
    static std::vector<size_t> positions(const std::string& out, const std::vector<std::string>& lines) {
        std::vector<size_t> at;
        size_t from = 0;
        for (const std::string& l : lines) {
            const size_t p = out.find(l, from);
            at.push_back(p);
            if (p != std::string::npos) from = p + l.size();
        }
        return at;
    }

    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
        return n;
    }
};

TEST_F(OrderRunE2E, TheSampleOrderPlansItsLargestPackAndSavesIt) {
    ScopedEnv diag("QX5_CACHE_DIAG", nullptr);
    const WStr out = utf8ToWStr((fs::current_path() / "out" / "sample").string());
    OrderFileRun run;
    const std::string console = runOrder(run, "sample-order.xlsx", out);

    // The run's own lines, in order, with the steps' lines between them.
    const std::string order = wstrToUtf8(orderPath("sample-order.xlsx"));
    const std::string saved = wstrToUtf8(out) + "/sample-order.mrwd.xlsx";
    const std::vector<size_t> at =
        positions(console, {"\n[zOrderFile] Start: " + order + "\n", "[zOrderFile] initSolver: OK\n",
                            "[zOrderFile] CsmMake...\n", "[zOrderFile] CsmMake done\n",
                            "[zOrderFile] saveFile() -> " + saved + "\n"});
    for (size_t p : at) EXPECT_NE(p, std::string::npos) << console;
    EXPECT_EQ(at[0], 0u);
    EXPECT_EQ(console.find("[CacheTrack]"), std::string::npos);
    EXPECT_EQ(console.find("[zOrderFile][Timing]"), std::string::npos);

    EXPECT_TRUE(run.qBootOk && run.qHasCtrLoad && run.qSaved);
    EXPECT_EQ(run.account, u"quav");
    EXPECT_EQ(run.savedPath, utf8ToWStr(saved));
    EXPECT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(run.setting, run.dataRoot + u"setting.json");
    EXPECT_EQ(run.outputArg, out);
    EXPECT_EQ(theAccountProfile.outputDir, out + u"/");
    expectDurationsAddUp(run);
    EXPECT_TRUE(run.runStats.is_object());
    EXPECT_EQ(run.runStats.at("receiversInOrder"), 4);
    EXPECT_TRUE(run.bModel.is_object());
    EXPECT_EQ(run.mdotdAfterSave.size(), 3u);

    const std::map<int, int> loaded = checkSavedLoad(run, orderedPieces(kSampleOrder));
    EXPECT_FALSE(loaded.empty());
    // The order asks for about three containers: one is planned, and pieces
    // are left.
    EXPECT_GT(run.cutRemainingNul, 0);
    // The fill of the planned 40HQ (net volume over its 76.3 m3) in whole
    // percent: 194 pieces, 45.86 m3, 60 %.
    const int64_t fillPercent = run.netVolumeOms * 100 / k40hqVolume;
    EXPECT_EQ(fillPercent, 60) << "net volume " << run.netVolumeOms;
    EXPECT_EQ(run.loadedQty, 194);
}

TEST_F(OrderRunE2E, TheOneContainerOrderLoadsEveryPieceAndShowsItsDiagnostics) {
    ScopedEnv diag("QX5_CACHE_DIAG", "1");
    const WStr out = utf8ToWStr((fs::current_path() / "out1").string());
    OrderFileRun run;
    const std::string console = runOrder(run, "one-container.xlsx", out);

    // Five CacheTrack blocks in their phases, then the timing line.
    const std::vector<size_t> at =
        positions(console, {"[zOrderFile] initSolver: OK\n", "\n[CacheTrack] phase=after initSolver ws=",
                            "[zOrderFile] CsmMake done\n", "\n[CacheTrack] phase=after CsmMake ws=",
                            "\n[CacheTrack] phase=after gap fill ws=", "\n[CacheTrack] phase=after makeEmfs ws=",
                            "[zOrderFile] saveFile() -> ", "\n[CacheTrack] phase=after saveFile ws=",
                            "\n[zOrderFile][Timing] initSolver="});
    for (size_t p : at) EXPECT_NE(p, std::string::npos) << console;
    EXPECT_EQ(count(console, "\n[CacheTrack] phase="), 5u);
    EXPECT_EQ(count(console, "\n[MTrackPct] totalTrackedNonDpp="), 5u);
    // One cache snapshot per block (the boot prints one of its own before).
    EXPECT_EQ(count(console.substr(at[0]), "\n  [CacheSnap #"), 5u);
    const std::string timing = wstrToUtf8(zOrderFileTimingLine(run));
    EXPECT_NE(console.find(timing), std::string::npos) << timing;

    EXPECT_TRUE(run.qBootOk && run.qHasCtrLoad && run.qSaved);
    EXPECT_TRUE(fs::is_regular_file(wstrToUtf8(out) + "/one-container.mrwd.xlsx"));
    expectDurationsAddUp(run);
    const std::map<int, int> ordered = orderedPieces(kOneContainerOrder);
    const std::map<int, int> loaded = checkSavedLoad(run, ordered);
    EXPECT_EQ(loaded, ordered);
    EXPECT_EQ(run.cutRemainingNul, 0);

    // Run again on the booted account: no boot, "OK", and the new output
    // folder still becomes the profile's.
    const WStr again = utf8ToWStr((fs::current_path() / "again").string());
    OrderFileRun second;
    const std::string console2 = runOrder(second, "one-container.xlsx", again, 1);
    EXPECT_TRUE(second.qBootOk);
    EXPECT_NE(console2.find("[zOrderFile] initSolver: OK\n"), std::string::npos);
    EXPECT_EQ(theAccountProfile.outputDir, again + u"/");
    EXPECT_TRUE(second.qSaved);
    EXPECT_EQ(second.loadedQty, run.loadedQty);
}

// Small mixes of quav pallets for one store on one day that one 40HQ takes
// whole: every piece is loaded, each pallet on a floor position of its own
// (no pallet of a mix takes the other on top within the 2668 mm).
TEST_F(OrderRunE2E, SmallMixesLoadEveryPiece) {
    struct Mix {
        const char* name;
        std::vector<OrderLine> lines;
        int32_t blocks;
    };
    const std::vector<Mix> mixes = {
        {"bookcase-tv-bench", {{70412244, 1}, {70412268, 1}}, 2},   // 1500 + 1500 high
        {"sofa-dining-table", {{70378683, 1}, {70412220, 1}}, 2},   // 1800 + 1350
        {"wardrobe-shoe-cabinet", {{50378684, 1}, {70412367, 1}}, 2},  // 1700 + 1500
    };
    for (const Mix& m : mixes) {
        SCOPED_TRACE(m.name);
        const WStr order = writeOrder(std::string(m.name) + ".xlsx", m.lines);
        const WStr out = utf8ToWStr((fs::current_path() / "out" / m.name).string());
        OrderFileRun run;
        runOrderFile(run, order, out);
        ASSERT_TRUE(run.qBootOk && run.qHasCtrLoad && run.qSaved);
        const std::map<int, int> ordered = orderedPieces(m.lines);
        EXPECT_EQ(checkSavedLoad(run, ordered), ordered);
        EXPECT_EQ(run.cutRemainingNul, 0);
        EXPECT_EQ(run.baCount, m.blocks);
    }
}

}  // namespace
