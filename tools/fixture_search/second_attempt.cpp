// Searches for an order of the quav simple-stack fixture on which the deeper
// floor search (kSteps 3, beam width 8) loads more of the order than the
// account's kSteps 2: two pallet articles of the furniture catalogue, more
// than one 40HQ takes, solved once at each depth with the second
// attempt off - the reference solves of the second-attempt self-test, run
// over a grid fixed in advance (every ordered pair of distinct pallet
// articles, 30, 12, 10, 8, 6, 4 or 2 pallets of the first and 30 of the
// second; where the deeper search loads more of a pair but no whole piece
// counts give 649 and 661, the pair with one pallet of each other pallet
// article). A hit also passes the board's -1 of that self-test.
//
// Usage: vuzi_second_attempt_search <project folder>
// Writes the fixture's master data with every catalogue article and one
// order workbook per candidate into a scratch data root below the system's
// temporary folder, boots quav from it and prints every candidate's loaded
// units at both depths, then the first hit, or "no hit".
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "shipment/ctr_lit.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/solver_start_up.h"
#include "workbook/exl_ref.h"

#include "../builtin_workbooks/masterdata_workbooks.h"
#include "../builtin_workbooks/workbook_builder.h"
#include "drawing/load_figures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQuav = 7;
// Pallets of article A; article B is always ordered 30 pallets.
constexpr int kPalletsOfA[] = {30, 12, 10, 8, 6, 4, 2};
constexpr int kPalletsOfB = 30;

int articleNumber(int index) { return 70490000 + index; }

void writeWorkbook(const WorkbookSpec& spec, const fs::path& file) {
    const std::vector<uint8_t> bytes = buildWorkbook(spec, file.string() + ".part");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// One store's order of whole pallets, (article index, pallets) per article,
// one line per pallet.
WorkbookSpec orderOf(const std::vector<std::pair<int, int>>& lines) {
    SheetSpec sheet(u"order");
    sheet.putRow(0, {u"Order", u"Order_Seq", u"Art_No", u"Rcv", u"ERcv", u"PM_Code", u"Bkd_Qty", u"Price", u"Rcv_Date",
                     u"Orig_Date", u"Need_Dsp_Date", u"Csm_No", u"CsmPlanDate"});
    int32_t r = 1;
    for (const auto& [index, pallets] : lines) {
        for (int p = 0; p < pallets; ++p, ++r) {
            sheet.putRow(r, {4500260627.0, r, articleNumber(index), u"603-STO", 0, 1, furniturePieces(index), 99.0,
                             u"2026-02-23", u"2026-03-09", Cell(), u"CSM2606-0627", u"2026-03-11"});
        }
    }
    WorkbookSpec book;
    book.sheets.push_back(sheet);
    return book;
}

struct Solve {
    int32_t units = 0;
    std::map<int32_t, int32_t> pieces;  // by article index
    std::string byArticle;  // "article index:pieces ..."
    bool planned = false;
};

Solve solveAt(const WStr& order, int32_t kSteps, uint8_t beam) {
    DppSettings& dpp = theSettings.dpp;
    dpp.qLkNSecondAttempt.value = false;
    dpp.kSteps.value = kSteps;
    dpp.beamWidth.value = static_cast<int8_t>(beam);
    Shipment q;
    q.compute(ExlRef(order, 0));
    Solve s;
    s.planned = q.qHasCtrLoad;
    for (const auto& [ja, pieces] : ncpByJa(q.load)) {
        s.units += pieces;
        s.pieces[static_cast<int32_t>(ja)] = pieces;
        s.byArticle += " " + std::to_string(ja) + ":" + std::to_string(pieces);
    }
    return s;
}

// Pieces per pallet of the order's articles (in the order's article
// order) that make the kSteps-2 load 649 pieces and the kSteps-3 load 661:
// the pallets stay where the solver put them, only their piece counts are
// chosen, each a multiple of the article's split groups so that its unit
// splits as the catalogue's does (articles split in unequal groups are not
// used); the last article's count follows from the
// first equation. Empty
// when no whole positive counts up to 661 do.
std::vector<int> piecesFor(const std::vector<std::pair<int, int>>& lines, const Solve& two, const Solve& three) {
    const auto palletsOf = [](const Solve& x, int index) {
        const auto it = x.pieces.find(index);
        return it == x.pieces.end() ? 0 : it->second / furniturePieces(index);
    };
    const size_t k = lines.size();
    std::vector<int> n2(k), n3(k);
    for (size_t i = 0; i < k; ++i) {
        n2[i] = palletsOf(two, lines[i].first);
        n3[i] = palletsOf(three, lines[i].first);
    }
    if (n2[k - 1] == 0) return {};
    for (const auto& line : lines) {
        if (furnitureSplitGroups(line.first) == 0) return {};
    }
    std::vector<int> p(k, 1);
    const int free = static_cast<int>(k) - 1;
    // Every choice of the free counts in 1..661.
    while (true) {
        int rest = 649;
        for (int i = 0; i < free; ++i) rest -= n2[i] * p[i];
        bool whole = true;
        for (int i = 0; i < free; ++i) whole = whole && p[i] % furnitureSplitGroups(lines[i].first) == 0;
        if (whole && rest > 0 && rest % n2[k - 1] == 0 &&
            (rest / n2[k - 1]) % furnitureSplitGroups(lines[k - 1].first) == 0) {
            p[k - 1] = rest / n2[k - 1];
            int deep = 0;
            for (size_t i = 0; i < k; ++i) deep += n3[i] * p[i];
            if (deep == 661) return p;
        }
        int i = 0;
        while (i < free && ++p[i] > 661) p[i++] = 1;
        if (i == free) return {};
    }
}

// The board's -1 of the second-attempt self-test on the order: computed
// with the second attempt on (kept at kSteps 3), one pallet less of the
// load's first article must make no plan when re-cooked with the attempt
// off, and with it on a plan of the kSteps-3 pieces less that pallet.
bool boardHolds(const WStr& order, uint8_t beam, int32_t deepPieces) {
    DppSettings& dpp = theSettings.dpp;
    dpp.kSteps.value = 2;
    dpp.beamWidth.value = static_cast<int8_t>(beam);
    dpp.qLkNSecondAttempt.value = true;
    Shipment q;
    q.compute(ExlRef(order, 0));
    if (!q.qHasCtrLoad || q.keptMode != 3 || q.load.ctrLit.sections.empty() ||
        q.load.ctrLit.sections[0].requests.empty())
        return false;
    CtrLit lit = q.load.ctrLit;
    auto h = lit.sections[0].requests.begin();
    const int32_t l = ctrLitPiecesPerUnit(h->first);
    if (h->second < l) return false;
    h->second -= l;
    lit.relightAll();
    Shipment off = q;
    dpp.qLkNSecondAttempt.value = false;
    off.ApplyFk4Inputs(std::nullopt, lit, false, true, true);
    Shipment on = q;
    dpp.qLkNSecondAttempt.value = true;
    on.ApplyFk4Inputs(std::nullopt, lit, false, true, true);
    int32_t pieces = 0;
    for (const auto& [ja, n] : ncpByJa(on.load)) pieces += n;
    std::printf("  board: off planned=%d | on planned=%d pieces=%d of %d less %d\n", off.qHasCtrLoad, on.qHasCtrLoad,
                pieces, deepPieces, l);
    return !off.qHasCtrLoad && on.qHasCtrLoad && pieces + l == deepPieces;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        console::errLine("usage: vuzi_second_attempt_search <project folder>");
        return 1;
    }
    const fs::path project = fs::absolute(argv[1]);
    const fs::path scratch = fs::temp_directory_path() / ("vuzi_second_attempt_search_" + std::to_string(::getpid()));
    solverStartUp();
    int code = 0;
    try {
        const fs::path data = scratch / "data";
        fs::create_directories(data / "quav");
        fs::current_path(scratch);
        std::vector<std::pair<int, int>> articles;
        std::vector<int> pallets;
        for (int i = 0; i < furnitureCatalogueSize(); ++i) {
            articles.emplace_back(i, articleNumber(i));
            if (furniturePieces(i) > 1) pallets.push_back(i);
        }
        writeWorkbook(quavSimpleStackMasterdataOf(articles), data / "quav" / "masterdata.xlsx");
        setDataRootOverride(utf8ToWStr(data.string()));
        if (!initSolver(kQuav)) throw std::runtime_error("quav did not boot");
        const DppSettings account = theSettings.dpp;
        const uint8_t beam = effectiveBeamWidth();
        const fs::path orderFile = scratch / "4500260627.xlsx";
        const WStr order = utf8ToWStr(orderFile.string());
        int32_t tried = 0;
        bool hit = false;
        const std::time_t start = std::time(nullptr);
        // Solves one candidate order at both depths and prints it; true on a
        // hit. `deeper` tells whether kSteps 3 loaded more pieces.
        const auto tryOrder = [&](const std::vector<std::pair<int, int>>& lines, bool& deeper) {
            writeWorkbook(orderOf(lines), orderFile);
            const Solve two = solveAt(order, 2, beam);
            const Solve three = solveAt(order, 3, 8);
            theSettings.dpp = account;
            ++tried;
            std::string what;
            for (const auto& [index, pallets] : lines) what += " " + std::to_string(index) + "x" + std::to_string(pallets);
            std::printf("order%s: kSteps 2 planned=%d%s | kSteps 3 planned=%d%s (%ld s)\n", what.c_str(), two.planned,
                        two.byArticle.c_str(), three.planned, three.byArticle.c_str(),
                        static_cast<long>(std::time(nullptr) - start));
            std::fflush(stdout);
            deeper = two.planned && three.planned && three.units > two.units;
            if (!deeper) return false;
            const std::vector<int> p = piecesFor(lines, two, three);
            if (p.empty()) return false;
            const bool board = boardHolds(order, beam, three.units);
            theSettings.dpp = account;
            if (!board) return false;
            std::printf("HIT order%s, pieces per pallet", what.c_str());
            for (const int n : p) std::printf(" %d", n);
            std::printf("\n");
            return true;
        };
        for (const int na : kPalletsOfA) {
            for (size_t a = 0; a < pallets.size() && !hit; ++a) {
                for (size_t b = 0; b < pallets.size() && !hit; ++b) {
                    if (a == b) continue;
                    bool deeper = false;
                    hit = tryOrder({{pallets[a], na}, {pallets[b], kPalletsOfB}}, deeper);
                    // A pair that the deeper search loads more of, without
                    // whole piece counts: one pallet of a third article.
                    for (size_t c = 0; c < pallets.size() && deeper && !hit; ++c) {
                        if (c == a || c == b) continue;
                        bool more = false;
                        hit = tryOrder({{pallets[a], na}, {pallets[b], kPalletsOfB}, {pallets[c], 1}}, more);
                    }
                }
            }
            if (hit) break;
        }
        std::printf("%s after %d candidates in %ld s\n", hit ? "hit" : "no hit", tried,
                    static_cast<long>(std::time(nullptr) - start));
    } catch (const std::exception& e) {
        console::errLine(std::string("vuzi_second_attempt_search: ") + e.what());
        code = 2;
    }
    std::error_code ec;
    fs::current_path(project, ec);
    fs::remove_all(scratch, ec);
    return code;
}
