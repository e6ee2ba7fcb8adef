/*
 * Command-line handling for the drawing family: runEmfCommand matches argv[1] against the option
 * table, maps each alias to one name and runs that command, storing its exit code. Most commands
 * boot the solver for an account, open a shipment through openShipmentForCommand, make sure the
 * output's parent folder exists and then export, printing every written path as a flushed line.
 * For the commands defined here the codes are 1 for bad usage or arguments, 2 when boot or
 * EMF-to-PNG conversion fails, 3 when a folder cannot be made and 4 when a shipment cannot be
 * opened.
 */
#include "runs/emf_commands.h"

#include <array>
#include <exception>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "core/text.h"
#include "drawing/emf3d_page.h"
#include "drawing/emf_to_png.h"
#include "drawing/plan_canvas.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/want_base.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "runs/wantbase_cands.h"
#include "shipment/shipment.h"
#include "shipfiles/shipment_open.h"
#include "solver/stacks/d_master.h"

namespace {

// The option texts the family answers to, and the name each reports under.
struct FamilyOption {
    const char16_t* text;
    const char16_t* name;
};

// Single-dash spellings report under the double-dash name, so runEmfCommand compares against just
// the six names.
constexpr std::array<FamilyOption, 9> kOptions{{
    {u"--shipment-open", u"--shipment-open"},
    {u"--emf3d", u"--emf3d"},
    {u"-emf3d", u"--emf3d"},
    {u"--emf3dsteps", u"--emf3dsteps"},
    {u"-emf3dsteps", u"--emf3dsteps"},
    {u"--emf2png", u"--emf2png"},
    {u"-emf2png", u"--emf2png"},
    {u"--wantbase-list", u"--wantbase-list"},
    {u"--wantbase-cands-png", u"--wantbase-cands-png"},
}};

void outFlushedLine(const WStr& text) {
    console::outLine(text);
    console::flush();
}

WStr num(int64_t v) { return intText64(v, false, 1); }

// On failure only the code is set, to 2; bootDrawingAccount has already printed the reason.
bool bootAccount(const WStr& account, int& code) {
    if (bootDrawingAccount(account)) return true;
    code = 2;
    return false;
}

// Exactly four arguments: program, option, account and shipment path; prints the shipment's name,
// its qHasCtrLoad flag as yes/no text and the sizes of its block map and flat lists.
int shipmentOpenCommand(int argc, const WStr* argv) {
    if (argc != 4) {
        printEmfCommandUsage();
        return 1;
    }
    int code = 0;
    std::unique_ptr<Shipment> shipment = openShipmentForCommand(argv[2], argv[3], code);
    if (!shipment) return code;
    outFlushedLine(u"shipment=" + shipment->name() + u" qHasCtrLoad=" + yesNoText(shipment->qHasCtrLoad) +
                   u" baMap=" + num(static_cast<int64_t>(shipment->load.baMap.size())) + u" sa8ps=" +
                   num(static_cast<int64_t>(shipment->load.flatLists.size())));
    return 0;
}

// Code 3 marks an output folder that could not be made, distinct from the usage code 1.
int folderFailure(const WStr& path) {
    console::err(u"Failed to create output folder for " + path + u"\n");
    console::flush();
    return 3;
}

int emf3dCommand(int argc, const WStr* argv) {
    if (argc < 5 || argc > 7) {
        printEmfCommandUsage();
        return 1;
    }
    // Width and height are optional trailing arguments; without them the page is 2000 by 2500.
    const int32_t width = optionalIntArg(argv, argc, 5, 2000);
    const int32_t height = optionalIntArg(argv, argc, 6, 2500);
    if (!planPageSizeOk(width, height)) {
        console::err(WStr(u"Invalid width/height for --emf3d\n"));
        console::flush();
        return 1;
    }
    int code = 0;
    std::unique_ptr<Shipment> shipment = openShipmentForCommand(argv[2], argv[3], code);
    if (!shipment) return code;
    const WStr& output = argv[4];
    if (!ensureParentFolder(output)) return folderFailure(output);
    exportEmf3d(*shipment, width, height, output);
    outFlushedLine(output);
    return 0;
}

int emf3dStepsCommand(int argc, const WStr* argv) {
    // Between 8 and 13 arguments, argv[5] being the step mode; with at least 8 required, rows and
    // cols at indices 6 and 7 are always read from the line, while width, height, both angles and
    // the gap flag take their defaults when the line stops before them.
    if (argc < 8 || argc > 13) {
        printEmfCommandUsage();
        return 1;
    }
    const bool e8 = isE8StepMode(argv[5]);
    const int32_t rows = optionalIntArg(argv, argc, 6, 1);
    const int32_t cols = optionalIntArg(argv, argc, 7, 1);
    const int32_t width = optionalIntArg(argv, argc, 8, 2000);
    const int32_t height = optionalIntArg(argv, argc, 9, 2500);
    const int32_t angleH = optionalIntArg(argv, argc, 10, 45);
    const int32_t angleV = optionalIntArg(argv, argc, 11, 25);
    const bool gapFill = optionalBoolArg(argv, argc, 12, false);
    // Rows and cols must lie in 1..kPlanPageMaxSide and the page size must pass planPageSizeOk
    // before any shipment is opened, so bad numbers fail without a boot.
    if (rows < 1 || cols < 1 || rows > kPlanPageMaxSide || cols > kPlanPageMaxSide ||
        !planPageSizeOk(width, height)) {
        console::err(WStr(u"Invalid rows/cols/width/height for --emf3dsteps\n"));
        console::flush();
        return 1;
    }
    int code = 0;
    std::unique_ptr<Shipment> shipment = openShipmentForCommand(argv[2], argv[3], code);
    if (!shipment) return code;
    const WStr& basePath = argv[4];
    if (!ensureParentFolder(basePath)) return folderFailure(basePath);
    // Each path the grouped export returns is printed on its own flushed line.
    for (const WStr& path :
         exportEmf3dGroups(shipment->load, width, height, basePath, e8, rows, cols, angleH, angleV, gapFill))
        outFlushedLine(path);
    return 0;
}

int emf2pngCommand(int argc, const WStr* argv) {
    if (argc < 4 || argc > 6) {
        printEmfCommandUsage();
        return 1;
    }
    const int32_t width = optionalIntArg(argv, argc, 4, 2000);
    const int32_t height = optionalIntArg(argv, argc, 5, 2500);
    const WStr& input = argv[2];
    const WStr& output = argv[3];
    if (!ensureParentFolder(output)) return folderFailure(output);
    // A failed conversion names the input file and returns 2; the output folder has already been
    // created by this point.
    if (!emfToPng(input, output, width, height)) {
        console::err(u"Failed converting EMF to PNG: " + input + u"\n");
        console::flush();
        return 2;
    }
    outFlushedLine(output);
    return 0;
}

int wantBaseListCommand(int argc, const WStr* argv) {
    if (argc != 3) {
        printEmfCommandUsage();
        return 1;
    }
    int code = 0;
    // Only the account is booted; no shipment is opened for the listing.
    if (!bootAccount(argv[2], code)) return code;
    const std::vector<int32_t> jes = wantBaseJes(wantBaseSupplyList(1));
    outFlushedLine(u"wantbase_count=" + num(static_cast<int64_t>(jes.size())));
    for (int32_t je : jes) {
        const E& e = theEMaster.at(je);
        const D& d = gED(e);
        // One tab-separated line per je: its index, up to three article names, base length x base
        // width x height, and the gECapacity value.
        outFlushedLine(u"je=" + num(je) + u"\tid=" + jeArticleNamesText(je) + u"\tlwh=" + num(d.baseLength()) + u"x" +
                       num(d.baseWidth()) + u"x" + num(gEHeight(e)) + u"\twv=" + num(gECapacity(e)));
    }
    return 0;
}

// The drawing commands catch every standard error of their run: the
// message names the command, the usage follows, the code is 1.
int withArgumentHandler(const WStr& name, int (*command)(int, const WStr*), int argc, const WStr* argv) {
    try {
        return command(argc, argv);
    } catch (const std::exception&) {
        console::err(u"Invalid arguments for " + name + u"\n");
        console::flush();
        printEmfCommandUsage();
        return 1;
    }
}

}  // namespace

bool bootDrawingAccount(const WStr& account) {
    WStr reason;
    try {
        // The account text is turned into a key before initSolver; a false result and a thrown
        // std::exception end in the same failure line, with the exception's message on a second
        // line when there is one.
        if (initSolver(static_cast<uint32_t>(toAccountKey(account)))) return true;
    } catch (const std::exception& e) {
        reason = utf8ToWStr(e.what());
    }
    console::err(u"initSolver failed for account " + account + u"\n");
    if (!reason.empty()) console::err(reason + u"\n");
    console::flush();
    return false;
}

bool runEmfCommand(int argc, const WStr* argv, int& code) {
    code = 0;
    if (argc < 2) return false;
    const FamilyOption* option = nullptr;
    // There is no break, so the last matching entry wins, which is the only match since every text
    // in kOptions is distinct.
    for (const FamilyOption& o : kOptions)
        if (argv[1] == o.text) option = &o;
    // Not an option of this family: false, with code left at 0.
    if (option == nullptr) return false;
    const WStr name = option->name;
    if (name == u"--shipment-open") code = shipmentOpenCommand(argc, argv);
    else if (name == u"--emf3d") code = withArgumentHandler(name, emf3dCommand, argc, argv);
    else if (name == u"--emf3dsteps") code = withArgumentHandler(name, emf3dStepsCommand, argc, argv);
    else if (name == u"--emf2png") code = withArgumentHandler(name, emf2pngCommand, argc, argv);
    else if (name == u"--wantbase-list") code = wantBaseListCommand(argc, argv);
    else code = runWantBaseCandsPng(argc, argv);
    return true;
}

void printEmfCommandUsage() {
    static const char* const kLines[] = {
        "EMF/PNG commands:",
        "  VuziCli --shipment-open <account> <shipment.xls|xlsx>",
        "  VuziCli --emf3d <account> <shipment.xls|xlsx> <output.emf> [width] [height]",
        "  VuziCli --emf3dsteps <account> <shipment.xls|xlsx> <basePath> <group|e8> <rows> <cols>",
        "      [width] [height] [angle_h] [angle_v] [qGapsFill]",
        "  VuziCli --emf2png <input.emf> <output.png> [width] [height]",
        "  VuziCli --wantbase-list <account>",
        "  VuziCli --wantbase-cands-png <account> <je|artno|id|auto> <outputFolder>",
        "      [topN] [ignored] [ignored] [ignored] [rateReq] [supplyPerJe] [pngW] [pngH] [baseNhOnly]",
        "      (pngW and pngH at most 16384)",
    };
    for (const char* line : kLines) console::out(std::string(line) + "\n");
    console::flush();
}

int32_t optionalIntArg(const WStr* argv, int argc, int index, int32_t fallback) {
    if (index >= argc) return fallback;
    // The fallback covers only an index at or past argc; a present argument always goes through
    // toInt.
    return toInt(argv[index]);
}

bool optionalBoolArg(const WStr* argv, int argc, int index, bool fallback) {
    if (index >= argc) return fallback;
    // Any nonzero integer counts as true, so "1" and "-1" both set the flag.
    return toInt(argv[index]) != 0;
}

std::unique_ptr<Shipment> openShipmentForCommand(const WStr& account, const WStr& shipmentPath, int& code) {
    if (!bootAccount(account, code)) return nullptr;
    auto shipment = std::make_unique<Shipment>();
    // An open failure comes back as a non-empty line, printed to the error output with code 4; a
    // warning alone is printed and the shipment is still returned.
    const WStr failed = openShipmentOrFailureLine(*shipment, shipmentPath);
    if (!failed.empty()) {
        console::errLine(failed);
        console::flush();
        code = 4;
        return nullptr;
    }
    if (!shipment->openWarning.empty()) {
        console::err(shipment->openWarning + u"\n");
        console::flush();
    }
    return shipment;
}

bool ensureParentFolder(const WStr& filePath) {
    // Example: "out/a/p.png" gives the folder "out/a", created with its parents; "p.png" has no
    // separator and needs nothing.
    const size_t cut = filePath.find_last_of(u"\\/");
    if (cut == WStr::npos) return true;
    WStr folder = filePath.substr(0, cut);
    // Separators at the end go; a root ("/", "C:\") stays as it is.
    while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
    if (folder.empty()) return true;
    // A bare drive such as "C:", left after trimming "C:\p.png", is taken as existing.
    if (folder.size() == 2 && folder[1] == u':') return true;
    const std::filesystem::path p = pathFromText(folder);
    std::error_code ec;
    // Once creation has been tried, success needs no error and a directory now standing at that
    // path.
    if (std::filesystem::exists(p, ec)) return true;
    std::filesystem::create_directories(p, ec);
    return !ec && std::filesystem::is_directory(p, ec);
}

bool isE8StepMode(const WStr& text) {
    WStr lower;
    // Only ASCII A to Z are lowered, so "E8" and "ByE8" match and any other text gives false.
    for (char16_t c : text) lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
    return lower == u"e8" || lower == u"bye8";
}

WStr jeArticleNamesText(int32_t je) {
    if (je < 0 || je >= theEMaster.count()) return WStr();
    const std::vector<int32_t>& jas = theEMaster.at(je).jas;
    WStr text;
    size_t taken = 0;
    for (int32_t ja : jas) {
        if (taken == 3) break;
        // Indices outside the article table and deleted articles are skipped and do not count
        // toward the three names.
        if (ja < 0 || ja >= static_cast<int32_t>(theArtMaster.arts.size())) continue;
        const Art& a = theArtMaster.at(ja);
        if (a.qDeleted) continue;
        if (taken > 0) text += u",";
        text += a.name;
        ++taken;
    }
    // Example: four valid article indices give "a,b,c..."; when every index was shown, nothing is
    // added.
    if (taken > 0 && jas.size() > taken) text += u"...";
    return text;
}
