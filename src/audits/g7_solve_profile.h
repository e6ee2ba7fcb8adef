#pragma once
// The G7 solve profile and hot-cache benchmark: the single-container solve of
// the G7 edition for a list of article quantities given on the command line,
// measured on one console line each. Neither writes a file.
//
// "--g7-qty <acct> <qtyCsv> [depth] [jCtrSpec]" (G7QtyProfile) runs one solve
// and prints
//   [G7QtyProfile] ok=1 bootOk=1 loadOk=1 account=g7 tMode=auto depth=1
//     depthManual=0 jCtrSpec=0 nTypes=3 requestedQty=60 loadedQty=60 ...
// and, with QX5_G7_DUMP_S8 set (any value, the empty one too), one "[G7S8]"
// line per flat item of a second, equal solve.
//
// "--g7-hot-cache <acct> <qtyCsv> [iterations] [jCtrSpec]" (G7HotCacheBench)
// runs the solve with recipes cooked from scratch (direct phase), reads the
// box types' recipe cache files, runs it again on the read recipes (hot
// phase) and prints
//   [G7HotCacheBench] ok=1 bootOk=1 account=g7 qtyCsv=10 iterations=2 ...
//
// Both lines start with a line break and end with one. Times are whole
// milliseconds or microseconds, memory whole megabytes of 1,000,000 bytes;
// every division truncates; flags print 1 or 0.
//
// Failures: a boot that throws is reported as "[VuziCli] " and its text on
// the error stream and printed as bootOk=0; the solves run all the same. A
// malformed quantity text throws (see parseIntCsv), a jCtrSpec that names no
// container specification throws std::out_of_range, a failing recipe cache
// census throws std::filesystem::filesystem_error; the command line reports
// each under its guard.
//
// Process state left changed: G7QtyProfile leaves the search depth and its
// manual flag as it set them; G7HotCacheBench leaves the compute mode at
// cache, the depth at 1 with the manual flag on, and the recipes it cooked or
// read in memory. Each solve uses a fresh load of its own; nothing is saved.
// Main thread only (the boot and the solve use the process-wide masters).
#include <cstdint>
#include <string>
#include <vector>

#include "audits/boot_profile.h"
#include "core/id_count.h"
#include "core/wstr.h"
#include "platform/process_memory.h"
#include "solver/skeleton/flat_items.h"

// The numbers of a comma-separated text: split at ",", empty pieces dropped
// (they take no position), each other piece read as a signed decimal after
// optional leading blanks, trailing characters ignored. A piece without a
// leading number throws std::invalid_argument "invalid stoi argument"; one
// outside 32 bits std::out_of_range "stoi argument out of range".
std::vector<int32_t> parseIntCsv(const WStr& text);

// Article index -> quantity: the k-th number of parseIntCsv is the quantity
// of article k; positions at or past articleCount and numbers not above 0
// are left out. Throws as parseIntCsv.
JnMap parseQtyCsv(const WStr& text, size_t articleCount);

// The box type (theArtMaster's jt, -1 for none) of every article of the map
// whose quantity is not 0, in ascending article index; repeats kept.
std::vector<int32_t> qtyJtList(const JnMap& quantities);

// One solve of a quantity map.
struct G7SolveResult {
    bool cookOk = false;          // CtrLoad::CookCtrLit's answer
    bool fullQty = false;         // requestedQty == loadedQty
    int64_t computeMs = 0;        // the cook, ns / 1,000,000
    int64_t computeUs = 0;        // the cook, ns / 1,000
    int64_t requestedQty = 0;     // the map's quantities summed (in 64 bits: each may be INT32_MAX)
    int64_t loadedQty = 0;        // pieces in the load's flat lists
    int32_t packCount = 0;        // flat lists
    int32_t s8Count = 0;          // flat items over all lists
    int64_t loadedVolume = 0;     // mm3 of the flat lists
    int32_t volRatePermille = 0;  // loadedVolume * 1000 / the container's usable volume; 0 without volume
};

// The figures of a solve from its flat lists and request (no solve).
G7SolveResult g7SolveFigures(const FlatLists& lists, const JnMap& quantities, int64_t containerVolume);

// Solves the map on a container of specification jCtrSpec (26 t, no target)
// with a fresh load and one section requesting the map. The flat lists are
// copied to *lists when it is given. Throws std::out_of_range for a jCtrSpec
// outside the specifications.
G7SolveResult solveG7Direct(const JnMap& quantities, int32_t jCtrSpec, FlatLists* lists = nullptr);

// What reading the recipe cache files of a box-type list found.
struct RecipeCacheRead {
    int64_t readMs = 0;
    int32_t singlesTried = 0, singlesRead = 0;
    int32_t pairsTried = 0, pairsRead = 0;
    int64_t workingSetMb = 0, privateMb = 0;  // after the read, bytes / 1,000,000

    // Every file tried was read.
    bool ready() const { return singlesRead == singlesTried && pairsRead == pairsTried; }
};

// Reads the single-type cache file of every listed box type (a file that is
// missing or refused is not read; a jt of -1 is tried and never read), then
// the pair cache of every pair of list positions i < j.
RecipeCacheRead readRecipeCaches(const std::vector<int32_t>& jts);

// Drops the recipes of every box type and every pair recipe held in memory,
// so that the next solve cooks or reads each again.
void dropInMemoryRecipes();

// "[G7S8] ia8p=<i> isa8=<j> jt=<jt> orient=<o> nxzy=<nx>,<nz>,<ny>
// spc=<x0>,<z0>,<y0>,<x1>,<z1>,<y1> mancp=<ja>:<pieces>;...\n" per flat item,
// lists and items in order.
std::string g7S8DumpLines(const FlatLists& lists);

// Whether QX5_G7_DUMP_S8 is set (any value).
bool g7DumpS8On();

// The figures of one profile line.
struct G7QtyProfileFigures {
    bool bootOk = false;
    WStr account;
    std::string tMode;
    int8_t depth = 0;
    bool depthManual = false;
    int32_t jCtrSpec = 0;
    size_t nTypes = 0;
    G7SolveResult solve;
    int64_t initNs = 0, totalNs = 0;
    ProcessMemoryBytes memory;  // after the solves
    RecipeCacheCensus census;   // of the recipe cache folder, after the solves
};

// "\n[G7QtyProfile] ok=... z33Mb=...\n".
std::string g7QtyProfileLine(const G7QtyProfileFigures& f);

// The best, summed and last figures of one phase's solves.
struct G7PhaseFigures {
    int64_t bestMs = 0, sumMs = 0, bestUs = 0, sumUs = 0;
    G7SolveResult last;
};

// The figures of one benchmark line.
struct G7HotCacheFigures {
    bool bootOk = false;
    WStr account;
    WStr qtyCsv;
    int32_t iterations = 1;
    int32_t jCtrSpec = 0;
    size_t nTypes = 0;
    G7PhaseFigures direct;
    RecipeCacheRead read;
    G7PhaseFigures hot;  // all zero when the cache was not ready
    int64_t totalNs = 0;
    ProcessMemoryBytes memory;  // after the solves
    RecipeCacheCensus census;   // of the recipe cache folder, after the solves
};

// "\n[G7HotCacheBench] ok=... z33Mb=...\n"; averages are the sums over the
// iterations, truncated.
std::string g7HotCacheLine(const G7HotCacheFigures& f);

// Iterations below 1 run once.
inline int32_t g7BenchIterations(int32_t given) { return given < 1 ? 1 : given; }

// The commands: boot, solve, print (see the top of this file).
void G7QtyProfile(int32_t accountId, const WStr& qtyCsv, uint8_t depth, int32_t jCtrSpec, bool depthManual);
void G7HotCacheBench(int32_t accountId, const WStr& qtyCsv, int32_t iterations, int32_t jCtrSpec);
