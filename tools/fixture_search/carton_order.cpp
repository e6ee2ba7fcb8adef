// Searches for the carton pallet of the quav simple-stack fixture's carton
// order 4500260628: a pallet of small cartons of which the whole-order run
// loads at least 2,499 pieces and 55.3 m3 net volume into one container -
// the probe of the stacking-regression self-test's order case (the order
// run fixture), run over a grid fixed in advance: pallet lengths 1200 and
// 1180 mm, widths 1150, 1100 and 1000 mm, heights 1280, 1250 and 1200 mm
// (with a 150 mm pallet), 64 or 72 cartons a pallet whose net volume is nine
// tenths of the space above the pallet; the order is 44 one-pallet lines.
// Before the grid it prints the fixture's unit types and footprints as the
// boot lists them and the second-attempt order's pieces and net volume at
// kSteps 2 and 3, which the carton pallet must leave as they are.
//
// Usage: vuzi_carton_order_search <project folder>
// Writes the fixture's master data with each candidate and the order into a
// scratch data root below the system's temporary folder, boots quav from it
// and prints every candidate's loaded pieces and net volume, then the first
// hit, or "no hit".
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/e_master.h"
#include "platform/console.h"
#include "selftest/order_run_fixture.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/solver_start_up.h"
#include "solver/stacks/d_master.h"
#include "workbook/exl_ref.h"

#include "../builtin_workbooks/masterdata_workbooks.h"
#include "../builtin_workbooks/workbook_builder.h"
#include "drawing/load_figures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQuav = 7;
constexpr int kArtNo = 70499501;
constexpr int kOrderPallets = 44;
constexpr int kLengths[] = {1200, 1180};
constexpr int kWidths[] = {1150, 1100, 1000};
constexpr int kHeights[] = {1280, 1250, 1200};
constexpr int kPieces[] = {64, 72};
constexpr int kPalletHeight = 150;
constexpr int32_t kMinUnits = 2499;
constexpr int64_t kMinNetVolume = 55300000000LL;

void writeBytes(const std::vector<uint8_t>& bytes, const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeWorkbook(const WorkbookSpec& spec, const fs::path& file) {
    writeBytes(buildWorkbook(spec, file.string() + ".part"), file);
}

// One store's order of whole pallets of the carton pallet, one line each.
WorkbookSpec orderOf(int pieces) {
    SheetSpec sheet(u"4500260628");
    sheet.putRow(0, {u"Order", u"Order_Seq", u"Art_No", u"Rcv", u"ERcv", u"PM_Code", u"Bkd_Qty", u"Price", u"Rcv_Date",
                     u"Orig_Date", u"Need_Dsp_Date", u"Csm_No", u"CsmPlanDate"});
    for (int32_t r = 1; r <= kOrderPallets; ++r) {
        sheet.putRow(r, {4500260628.0, r, kArtNo, u"603-STO", 0, 1, pieces, 12.9, u"2026-02-23", u"2026-03-09",
                         Cell(), u"CSM2606-0628", u"2026-03-11"});
    }
    WorkbookSpec book;
    book.sheets.push_back(sheet);
    return book;
}

void boot(const WorkbookSpec& masterdata, const fs::path& data) {
    writeWorkbook(masterdata, data / "quav" / "masterdata.xlsx");
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    if (!initSolver(kQuav)) throw std::runtime_error("quav did not boot");
}

void printLayout() {
    std::printf("unit types %d, footprints %llu\n", theEMaster.count(),
                static_cast<unsigned long long>(theDMaster.count()));
    for (const int je : {0, 1, 2, 3, 4, 15, 172, 180, 188, 213, 214, 242, 247}) {
        if (je >= theEMaster.count()) continue;
        const E& e = theEMaster.at(je);
        const D& d = theDMaster.get(static_cast<uint32_t>(e.jd));
        std::printf("  je %d: jd %d %d x %d, full variant %d, variants %zu\n", je, e.jd, d.l, d.w, gEFullVariant(e),
                    e.jueByVariant.size());
    }
}

// "<pieces> pieces, <net> m3" of the order solved at one depth.
std::string loadAt(const WStr& order, int32_t kSteps, uint8_t beam) {
    theSettings.dpp.qLkNSecondAttempt.value = false;
    theSettings.dpp.kSteps.value = kSteps;
    theSettings.dpp.beamWidth.value = static_cast<int8_t>(beam);
    Shipment q;
    q.compute(ExlRef(order, 0));
    if (!q.qHasCtrLoad) return "no plan";
    int32_t pieces = 0;
    for (const auto& [ja, n] : ncpByJa(q.load)) pieces += n;
    char text[64];
    std::snprintf(text, sizeof text, "%d pieces, %.3f m3", pieces, static_cast<double>(loadedVolume(q.load, 1)) / 1e9);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        console::errLine("usage: vuzi_carton_order_search <project folder>");
        return 1;
    }
    const fs::path project = fs::absolute(argv[1]);
    const fs::path scratch = fs::temp_directory_path() / ("vuzi_carton_order_search_" + std::to_string(::getpid()));
    const fs::path fixture = project / "tests/fixtures/b_model/quav_simple_stack_add_20260626";
    solverStartUp();
    int code = 0;
    try {
        const fs::path data = scratch / "data";
        fs::create_directories(data / "quav");
        fs::copy_file(fixture / "data/quav/setting.json", data / "quav" / "setting.json");
        fs::current_path(scratch);
        setDataRootOverride(utf8ToWStr(data.string()));
        const std::time_t start = std::time(nullptr);

        boot(quavSimpleStackMasterdataWith(quavCartonPallets()), data);
        printLayout();
        const WStr orderA = utf8ToWStr((fixture / "orders/4500260627.xlsx").string());
        const uint8_t beam = effectiveBeamWidth();
        const std::string two = loadAt(orderA, 2, beam);
        const std::string three = loadAt(orderA, 3, 8);
        std::printf("order 4500260627: kSteps 2 %s; kSteps 3 %s\n", two.c_str(), three.c_str());
        std::fflush(stdout);

        int tried = 0;
        bool hit = false;
        const fs::path orderFile = scratch / "4500260628.xlsx";
        for (const int pieces : kPieces) {
            for (const int height : kHeights) {
                for (const int width : kWidths) {
                    for (const int length : kLengths) {
                        if (hit) break;
                        const double above = length * 1e-9 * width * (height - kPalletHeight);
                        const double perCarton = std::round(above * 0.9 / pieces * 1e6) / 1e6;
                        const double weight = std::round(22 + pieces * 8.0);
                        const CartonPallet p{kArtNo, pieces, length, width, height, kPalletHeight, weight, perCarton};
                        boot(quavSimpleStackMasterdataWith({p}), data);
                        writeWorkbook(orderOf(pieces), orderFile);
                        const fs::path out = scratch / ("run" + std::to_string(tried));
                        const OrderRunResult r =
                            runOrderFixture(kQuav, utf8ToWStr(orderFile.string()), utf8ToWStr(out.string()));
                        fs::remove_all(out);
                        ++tried;
                        hit = r.saved && r.units >= kMinUnits && r.netVolume >= kMinNetVolume;
                        std::printf("%s %d x %d x %d, %d cartons of %.6f m3: saved=%d pieces %d net %.3f m3 (%ld s)\n",
                                    hit ? "HIT" : "   ", length, width, height, pieces, perCarton, r.saved, r.units,
                                    static_cast<double>(r.netVolume) / 1e9,
                                    static_cast<long>(std::time(nullptr) - start));
                        std::fflush(stdout);
                    }
                }
            }
        }
        std::printf("%s after %d candidates in %ld s\n", hit ? "hit" : "no hit", tried,
                    static_cast<long>(std::time(nullptr) - start));
    } catch (const std::exception& e) {
        console::errLine(std::string("vuzi_carton_order_search: ") + e.what());
        code = 2;
    }
    std::error_code ec;
    fs::current_path(project, ec);
    fs::remove_all(scratch, ec);
    return code;
}
