#pragma once
// The boot profile: one boot of an account measured on one console line (how
// long initSolver took, the process's memory afterwards, the box-type master
// and pair-recipe cache, and the recipe cache files in the account's tmp
// folder). It is the body of "--boot <acct>" and writes no file.
//
//   [BootProfile] ok=1 account=h7 tMode=cache initMs=12 workingSetMb=40
//     peakWorkingSetMb=40 privateMb=31 nT=20 tMasterMb=0 pairRecipeCombos=0
//     z33Count=0 z33Mb=0
//
// Times are whole milliseconds and memory whole megabytes of 1,000,000
// bytes; every division truncates. Main thread only (the boot rewrites the
// process-wide masters).
#include <cstdint>
#include <string>

#include "core/wstr.h"

// The recipe cache files below a folder.
struct RecipeCacheCensus {
    int32_t count = 0;  // regular files whose extension is exactly ".z36", at any depth
    int64_t bytes = 0;  // their sizes summed

    bool operator==(const RecipeCacheCensus&) const = default;
};

// Counts the ".z36" files below the folder (the extension compared with its
// letter case; folders and other files are not counted). A folder that does
// not exist gives 0 files of 0 bytes. Any other failure throws
// std::filesystem::filesystem_error of the step that failed ("exists",
// "directory_entry::status", "directory_entry::file_size",
// "recursive_directory_iterator::...").
RecipeCacheCensus recipeCacheCensus(const WStr& folder);

// The figures of one boot profile line.
struct BootProfileFigures {
    bool ok = false;
    WStr account;
    std::string tMode;   // "cache", "auto" or "direct"
    int64_t initNs = 0;  // boot time, monotonic clock
    int64_t workingSetBytes = 0;
    int64_t peakWorkingSetBytes = 0;
    int64_t privateBytes = 0;
    uint64_t nT = 0;                 // box types in the master
    int32_t tMasterBytes = 0;        // the box-type master's tracked bytes
    uint64_t pairRecipeCombos = 0;   // box-type pairs held in the pair-recipe cache
    RecipeCacheCensus census;
};

// "\n[BootProfile] ok=… z33Mb=…\n", the pieces in the order above.
std::string bootProfileLine(const BootProfileFigures& figures);

// Boots the account (initSolver) on the monotonic clock and prints the line
// on standard output. A boot that throws is reported as "[VuziCli] " and its
// text on standard error and printed with ok=0; the other figures follow all
// the same. A census failure propagates (see recipeCacheCensus).
void BootProfile(int32_t accountId);
