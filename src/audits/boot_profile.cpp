/*
 * Measures one account boot and prints it as a single [BootProfile] line. BootProfile times
 * initSolver on the steady clock. It then gathers the process memory, the recipe cache census of
 * the account's tmp folder and the box-type and pair-recipe figures into a BootProfileFigures,
 * which bootProfileLine formats. The figures are read after the boot whether or not it succeeded,
 * so a failed boot still prints a full line with ok=0.
 */
#include "audits/boot_profile.h"

#include <chrono>
#include <exception>
#include <filesystem>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "platform/process_memory.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/pair_recipes.h"

namespace fs = std::filesystem;

namespace {

// Decimal megabytes: 40,000,000 bytes print as 40, and 1,999,999 bytes print as 1 because the
// division truncates.
constexpr int64_t kMegabyte = 1000000;

}  // namespace

RecipeCacheCensus recipeCacheCensus(const WStr& folder) {
    RecipeCacheCensus census;
    const fs::path root = pathFromText(folder);
    std::error_code ec;
    const bool present = fs::exists(root, ec);
    // Only a missing path or a path through a non-folder counts as no folder; any other error from
    // exists is rethrown with the path.
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return census;
        throw fs::filesystem_error("exists", root, ec);
    }
    if (!present) return census;
    // The iterator is built without an error code, so an unreadable subfolder throws instead of
    // being skipped.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!fs::is_regular_file(entry.status())) continue;
        if (entry.path().filename().extension() != ".z36") continue;
        ++census.count;
        census.bytes += static_cast<int64_t>(entry.file_size());
    }
    return census;
}

std::string bootProfileLine(const BootProfileFigures& f) {
    std::string line = "\n[BootProfile]";
    line += " ok=" + std::string(f.ok ? "1" : "0");
    line += " account=" + wstrToUtf8(f.account);
    line += " tMode=" + f.tMode;
    // Nanoseconds to whole milliseconds: 12,900,000 ns prints 12.
    line += " initMs=" + std::to_string(f.initNs / 1000000);
    line += " workingSetMb=" + std::to_string(f.workingSetBytes / kMegabyte);
    line += " peakWorkingSetMb=" + std::to_string(f.peakWorkingSetBytes / kMegabyte);
    line += " privateMb=" + std::to_string(f.privateBytes / kMegabyte);
    line += " nT=" + std::to_string(f.nT);
    line += " tMasterMb=" + std::to_string(f.tMasterBytes / static_cast<int32_t>(kMegabyte));
    line += " pairRecipeCombos=" + std::to_string(f.pairRecipeCombos);
    line += " z33Count=" + std::to_string(f.census.count);
    line += " z33Mb=" + std::to_string(f.census.bytes / kMegabyte);
    line += "\n";
    return line;
}

void BootProfile(int32_t accountId) {
    BootProfileFigures f;
    const auto start = std::chrono::steady_clock::now();
    try {
        f.ok = initSolver(static_cast<uint32_t>(accountId));
    } catch (const std::exception& e) {
        f.ok = false;
        console::errLine("[VuziCli] " + std::string(e.what()));
    } catch (...) {
        f.ok = false;
        console::errLine(std::string("[VuziCli] initSolver failed"));
    }
    // The end time is taken right after the boot, before the memory and census reads, so initMs
    // covers initSolver alone.
    const auto end = std::chrono::steady_clock::now();
    f.initNs = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    const ProcessMemoryBytes memory = readProcessMemoryBytes();
    f.workingSetBytes = memory.workingSet;
    f.peakWorkingSetBytes = memory.peakWorkingSet;
    f.privateBytes = memory.privateBytes;
    f.census = recipeCacheCensus(theAccountProfile.tmpDir);
    f.account = theAccountProfile.code;
    f.tMode = TSettings::computeModeText(theSettings.t.computeMode);
    f.nT = theTMaster.size();
    f.tMasterBytes = theTMaster.trackedBytes();
    f.pairRecipeCombos = thePairRecipeCache.loadedPairs();
    console::out(bootProfileLine(f));
    console::flush();
}
