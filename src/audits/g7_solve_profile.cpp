/*
 * Implements the two G7 commands. Each parses the quantity text into an article-to-quantity map
 * against the booted article master, solves it on a fresh container load and prints one figures
 * line. G7QtyProfile sets the search depth, solves once and, with the dump variable set, solves an
 * equal map again only to print its flat items. G7HotCacheBench changes the process-wide recipe
 * state between its phases: drop, direct mode, solve; drop, cache mode, read the cache files,
 * solve again only if every file read. Moving any of those steps changes which recipes a phase
 * finds.
 */
#include "audits/g7_solve_profile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "audits/audit_shipment.h"
#include "audits/boot_profile.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "platform/console.h"
#include "platform/process_memory.h"
#include "shipment/ctr_lit.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/pair_recipes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Decimal megabytes, and every division by it truncates: 2,999,999 bytes prints 2.
constexpr int64_t kMegabyte = 1000000;
// The weight limit each solve's container gets, 26,000,000 g or 26 t.
constexpr int32_t kWeightLimit = 26000000;  // grams

// The steady clock is not moved by wall-clock changes. Callers divide the nanoseconds down to ms
// or µs themselves.
int64_t nanosSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

std::string flag(bool on) { return on ? "1" : "0"; }

template <class N>
std::string num(N n) {
    return std::to_string(n);
}

// " workingSetMb=… peakWorkingSetMb=… privateMb=… z33Count=… z33Mb=…",
// the memory figures both lines end with.
std::string memoryTail(const ProcessMemoryBytes& memory, const RecipeCacheCensus& census) {
    std::string tail = " workingSetMb=" + num(memory.workingSet / kMegabyte);
    tail += " peakWorkingSetMb=" + num(memory.peakWorkingSet / kMegabyte);
    tail += " privateMb=" + num(memory.privateBytes / kMegabyte);
    tail += " z33Count=" + num(census.count);
    tail += " z33Mb=" + num(census.bytes / kMegabyte);
    return tail;
}

// The phase's best, sum and last figures over the given solves.
void addToPhase(G7PhaseFigures& phase, const G7SolveResult& r, bool first) {
    // The first solve overwrites best, so the zero start never wins. Solves of 12, 9 and 11 ms
    // give best 9 and sum 32, which the line averages over n = 3 to 10.
    phase.bestMs = first ? r.computeMs : std::min(phase.bestMs, r.computeMs);
    phase.bestUs = first ? r.computeUs : std::min(phase.bestUs, r.computeUs);
    phase.sumMs += r.computeMs;
    phase.sumUs += r.computeUs;
    phase.last = r;
}

}  // namespace

// The loop runs while start <= size so that the piece after the last comma is read too. "3,,5,"
// yields 3 and 5: the empty middle and tail pieces are skipped. Empty text yields no numbers.
std::vector<int32_t> parseIntCsv(const WStr& text) {
    std::vector<int32_t> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u',', start);
        if (end == WStr::npos) end = text.size();
        if (end > start) numbers.push_back(toInt(text.substr(start, end - start)));
        start = end + 1;
    }
    return numbers;
}

// k counts only non-empty pieces, so "3,,5" gives article 0 → 3 and article 1 → 5. A 0 or negative
// number still uses up its position but adds no entry.
JnMap parseQtyCsv(const WStr& text, size_t articleCount) {
    const std::vector<int32_t> numbers = parseIntCsv(text);
    JnMap quantities;
    for (size_t k = 0; k < numbers.size() && k < articleCount; ++k) {
        if (numbers[k] > 0) quantities[static_cast<uint32_t>(k)] = numbers[k];
    }
    return quantities;
}

// A zero quantity adds no entry here. parseQtyCsv never stores one, but a map from elsewhere may.
std::vector<int32_t> qtyJtList(const JnMap& quantities) {
    std::vector<int32_t> jts;
    for (const auto& [ja, qty] : quantities) {
        if (qty != 0) jts.push_back(theArtMaster.at(static_cast<int32_t>(ja)).jt);
    }
    return jts;
}

// fullQty compares totals only, not article by article. The rate multiplies in 64 bits: 30,000,000
// mm3 loaded of 33,000,000 gives 909. A container without volume gives 0 instead of a division by
// zero.
G7SolveResult g7SolveFigures(const FlatLists& lists, const JnMap& quantities, int64_t containerVolume) {
    G7SolveResult r;
    for (const auto& [ja, qty] : quantities) r.requestedQty += qty;
    for (const auto& [ja, pieces] : flatLoadNcpByJa(lists)) r.loadedQty += pieces;
    r.fullQty = r.requestedQty == r.loadedQty;
    r.packCount = static_cast<int32_t>(lists.size());
    r.s8Count = static_cast<int32_t>(flatListsItemCount(lists));
    r.loadedVolume = flatListsVolume(lists);
    r.volRatePermille = containerVolume > 0 ? static_cast<int32_t>(r.loadedVolume * 1000 / containerVolume) : 0;
    return r;
}

// Only section 0 gets requests.
G7SolveResult solveG7Direct(const JnMap& quantities, int32_t jCtrSpec, FlatLists* lists) {
    const Ctr ctr(jCtrSpec, kWeightLimit, 0);
    CtrLit lit;
    lit.sections[0].setRequests(quantities);
    CtrLoad load;
    load.ctr = ctr;
    // The clock brackets only CookCtrLit, so building the figures and copying the lists stay out
    // of computeMs and computeUs.
    const Clock::time_point start = Clock::now();
    const bool cooked = load.CookCtrLit(lit);
    const int64_t ns = nanosSince(start);
    G7SolveResult r = g7SolveFigures(load.flatLists, quantities, load.ctr.volume);
    r.cookOk = cooked;
    r.computeMs = ns / 1000000;
    r.computeUs = ns / 1000;
    if (lists != nullptr) *lists = load.flatLists;
    return r;
}

// Counting a try comes before the -1 check, so a jt of -1 counts as tried and never read, and
// ready() becomes false. exists with an error_code reports an unreadable path as absent instead of
// throwing.
RecipeCacheRead readRecipeCaches(const std::vector<int32_t>& jts) {
    RecipeCacheRead read;
    const Clock::time_point start = Clock::now();
    for (const int32_t jt : jts) {
        ++read.singlesTried;
        if (jt < 0) continue;
        T& t = theTMaster.at(static_cast<uint32_t>(jt));
        std::error_code ec;
        const bool present = std::filesystem::exists(std::filesystem::path(wstrToUtf8(t.cacheFileName())), ec);
        if (present && t.read()) ++read.singlesRead;
    }
    // Every pair of list positions i < j is tried, so 4 box types try 6 pairs. A repeated jt gives
    // a pair of that type with itself.
    for (size_t i = 0; i < jts.size(); ++i) {
        for (size_t j = i + 1; j < jts.size(); ++j) {
            ++read.pairsTried;
            if (jts[i] < 0 || jts[j] < 0) continue;
            if (readCache(thePairRecipeCache, {static_cast<uint32_t>(jts[i]), static_cast<uint32_t>(jts[j])}))
                ++read.pairsRead;
        }
    }
    // readMs covers both loops. The memory figures are taken after the read.
    read.readMs = nanosSince(start) / 1000000;
    const ProcessMemoryBytes memory = readProcessMemoryBytes();
    read.workingSetMb = memory.workingSet / kMegabyte;
    read.privateMb = memory.privateBytes / kMegabyte;
    return read;
}

void dropInMemoryRecipes() {
    // Clears the recipes held in memory for every box type of the master, not only the listed
    // ones.
    for (size_t jt = 0; jt < theTMaster.size(); ++jt) theTMaster.at(static_cast<uint32_t>(jt)).clearRecipeCacheMemory();
    thePairRecipeCache.clear();
}

std::string g7S8DumpLines(const FlatLists& lists) {
    std::string text;
    for (size_t i = 0; i < lists.size(); ++i) {
        for (size_t j = 0; j < lists[i].size(); ++j) {
            const FlatItem& item = lists[i][j];
            const TPlacement& p = item.box.placement;
            const Cuboid& c = item.box.box;
            // Coordinates print in x, z, y order, like nxzy.
            text += "[G7S8] ia8p=" + num(i) + " isa8=" + num(j) + " jt=" + num(p.jt) +
                    " orient=" + num(static_cast<unsigned>(p.orientation)) + " nxzy=" + num(p.nx) + "," +
                    num(p.nz) + "," + num(p.ny) + " spc=" + num(c.x0) + "," + num(c.z0) + "," + num(c.y0) + "," +
                    num(c.x1) + "," + num(c.z1) + "," + num(c.y1) + " mancp=";
            for (const auto& [ja, pieces] : item.counts) text += num(ja) + ":" + num(pieces) + ";";
            text += "\n";
        }
    }
    return text;
}

// getenv answers non-null for a set but empty variable too, so any value turns the dump on.
bool g7DumpS8On() { return std::getenv("QX5_G7_DUMP_S8") != nullptr; }

std::string g7QtyProfileLine(const G7QtyProfileFigures& f) {
    const G7SolveResult& s = f.solve;
    std::string line = "\n[G7QtyProfile]";
    // ok needs the boot, the cook and every requested piece loaded.
    line += " ok=" + flag(f.bootOk && s.cookOk && s.fullQty);
    line += " bootOk=" + flag(f.bootOk);
    line += " loadOk=" + flag(s.cookOk);
    line += " account=" + wstrToUtf8(f.account);
    line += " tMode=" + f.tMode;
    line += " depth=" + num(static_cast<int>(f.depth));
    line += " depthManual=" + flag(f.depthManual);
    line += " jCtrSpec=" + num(static_cast<uint32_t>(f.jCtrSpec));
    line += " nTypes=" + num(f.nTypes);
    line += " requestedQty=" + num(s.requestedQty);
    line += " loadedQty=" + num(s.loadedQty);
    line += " fullQty=" + flag(s.fullQty);
    line += " packCount=" + num(s.packCount);
    line += " s8Count=" + num(s.s8Count);
    line += " loadedVolMb=" + num(s.loadedVolume / kMegabyte);
    line += " volRatePermille=" + num(s.volRatePermille);
    line += " initMs=" + num(f.initNs / 1000000);
    line += " computeMs=" + num(s.computeMs);
    line += " totalMs=" + num(f.totalNs / 1000000);
    line += memoryTail(f.memory, f.census);
    line += "\n";
    return line;
}

std::string g7HotCacheLine(const G7HotCacheFigures& f) {
    // n is at least 1, so the averages below never divide by zero.
    const int64_t n = f.iterations < 1 ? 1 : f.iterations;
    const bool directOk = f.direct.last.cookOk && f.direct.last.fullQty;
    const bool ready = f.read.ready();
    const bool hotOk = ready && f.hot.last.cookOk && f.hot.last.fullQty;
    std::string line = "\n[G7HotCacheBench]";
    line += " ok=" + flag(f.bootOk && directOk && hotOk);
    line += " bootOk=" + flag(f.bootOk);
    line += " account=" + wstrToUtf8(f.account);
    line += " qtyCsv=" + wstrToUtf8(f.qtyCsv);
    line += " iterations=" + num(n);
    line += " jCtrSpec=" + num(static_cast<uint32_t>(f.jCtrSpec));
    line += " nTypes=" + num(f.nTypes);
    line += " requestedQty=" + num(f.direct.last.requestedQty);
    line += " directDepth=1";
    line += " directOk=" + flag(directOk);
    line += " directBestMs=" + num(f.direct.bestMs);
    line += " directAvgMs=" + num(f.direct.sumMs / n);
    line += " directBestUs=" + num(f.direct.bestUs);
    line += " directAvgUs=" + num(f.direct.sumUs / n);
    line += " directLoadedQty=" + num(f.direct.last.loadedQty);
    line += " directVolRatePermille=" + num(f.direct.last.volRatePermille);
    line += " cacheReady=" + flag(ready);
    line += " cacheReadMs=" + num(f.read.readMs);
    line += " cacheSingles=" + num(f.read.singlesRead) + "/" + num(f.read.singlesTried);
    line += " cachePairs=" + num(f.read.pairsRead) + "/" + num(f.read.pairsTried);
    line += " afterReadWorkingSetMb=" + num(f.read.workingSetMb);
    line += " afterReadPrivateMb=" + num(f.read.privateMb);
    line += " hotOk=" + flag(hotOk);
    // Hot figures print 0 when the cache was not ready, whatever f.hot holds.
    line += " hotBestMs=" + num(ready ? f.hot.bestMs : 0);
    line += " hotAvgMs=" + num(ready ? f.hot.sumMs / n : 0);
    line += " hotBestUs=" + num(ready ? f.hot.bestUs : 0);
    line += " hotAvgUs=" + num(ready ? f.hot.sumUs / n : 0);
    line += " hotLoadedQty=" + num(ready ? f.hot.last.loadedQty : 0);
    line += " hotVolRatePermille=" + num(ready ? f.hot.last.volRatePermille : 0);
    line += " totalMs=" + num(f.totalNs / 1000000);
    line += memoryTail(f.memory, f.census);
    line += "\n";
    return line;
}

void G7QtyProfile(int32_t accountId, const WStr& qtyCsv, uint8_t depth, int32_t jCtrSpec, bool depthManual) {
    G7QtyProfileFigures f;
    const Clock::time_point m0 = Clock::now();
    // initMs measures the boot alone.
    f.bootOk = bootBenchAccount(accountId);
    f.initNs = nanosSince(m0);
    // The depth settings are written after the boot, and the solve reads them from theSettings.
    theSettings.spaceFillDepth = depth;
    theSettings.spaceFillDepthPinned = depthManual;
    // Parsing comes after the boot because the article count comes from the booted master.
    const JnMap quantities = parseQtyCsv(qtyCsv, theArtMaster.arts.size());
    f.solve = solveG7Direct(quantities, jCtrSpec);
    // totalNs is taken before the memory and census reads, so they are not counted in totalMs.
    f.totalNs = nanosSince(m0);
    f.memory = readProcessMemoryBytes();
    f.census = recipeCacheCensus(theAccountProfile.tmpDir);
    f.account = theAccountProfile.code;
    f.tMode = TSettings::computeModeText(theSettings.t.computeMode);
    // The line shows the depth as read back from the settings, not the argument.
    f.depth = static_cast<int8_t>(theSettings.spaceFillDepth);
    f.depthManual = depthManual;
    f.jCtrSpec = jCtrSpec;
    f.nTypes = quantities.size();
    console::out(g7QtyProfileLine(f));
    console::flush();
    if (!g7DumpS8On()) return;
    FlatLists lists;
    // A second, equal solve supplies the lists, so the profiled solve never pays for copying them.
    solveG7Direct(quantities, jCtrSpec, &lists);
    console::freshOutLine();
    console::out(g7S8DumpLines(lists));
    console::flush();
}

void G7HotCacheBench(int32_t accountId, const WStr& qtyCsv, int32_t iterations, int32_t jCtrSpec) {
    G7HotCacheFigures f;
    const Clock::time_point m0 = Clock::now();
    f.bootOk = bootBenchAccount(accountId);
    f.iterations = g7BenchIterations(iterations);
    const JnMap quantities = parseQtyCsv(qtyCsv, theArtMaster.arts.size());
    const std::vector<int32_t> jts = qtyJtList(quantities);
    // The first drop makes the direct phase cook its recipes from scratch. Recipes are not dropped
    // between iterations of a phase.
    dropInMemoryRecipes();
    theSettings.t.setComputeMode(kComputeDirect);
    theSettings.spaceFillDepth = 1;
    theSettings.spaceFillDepthPinned = true;
    for (int32_t i = 0; i < f.iterations; ++i) addToPhase(f.direct, solveG7Direct(quantities, jCtrSpec), i == 0);
    // The second drop before cache mode leaves the hot phase with only what readRecipeCaches
    // loaded.
    dropInMemoryRecipes();
    theSettings.t.setComputeMode(kComputeCache);
    f.read = readRecipeCaches(jts);
    // When any file failed, the hot phase is skipped and f.hot keeps its zeros.
    if (f.read.ready()) {
        for (int32_t i = 0; i < f.iterations; ++i) addToPhase(f.hot, solveG7Direct(quantities, jCtrSpec), i == 0);
    }
    f.memory = readProcessMemoryBytes();
    f.census = recipeCacheCensus(theAccountProfile.tmpDir);
    f.account = theAccountProfile.code;
    f.qtyCsv = qtyCsv;
    f.jCtrSpec = jCtrSpec;
    f.nTypes = quantities.size();
    // Here totalNs is taken after the memory and census reads, so it includes them.
    f.totalNs = nanosSince(m0);
    console::out(g7HotCacheLine(f));
    console::flush();
}
