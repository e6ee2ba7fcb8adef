/*
 * Estimates the memory held by the solver's caches and logs it. measureCacheSizes adds up
 * per-cache byte estimates, some walked from the containers and some from fixed per-entry sizes.
 * It also adds two optional sources registered by other code, and raises a running peak whenever
 * the total exceeds it. cachePeakBytes and restartCachePeak read or reset that peak after a fresh
 * measurement. CacheSnap prints the totals, the per-cache distribution and each cache's share.
 */
#include "solver/k7dpp/cache_telemetry.h"

#include <cstdio>

#include "platform/console_log.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/recipes/dr_memo.h"

namespace {

// Null until registered; a null source counts as 0 bytes.
CacheBytesSource theBSeqBeamSource = nullptr;
CacheBytesSource theFrontTTnpSource = nullptr;
// Grows only inside measureCacheSizes; only restartCachePeak can lower it.
int64_t theCachePeakBytes = 0;

int64_t frontierBytes(const Frontier& f) {
    int64_t bytes = 0;
    // Origin chains cost 4 bytes per uint32_t id, compositions a fixed 8 bytes each, and the beam
    // adds its own estimate.
    for (const std::vector<uint32_t>& chain : f.originChains) bytes += 4 * static_cast<int64_t>(chain.size());
    bytes += 8 * static_cast<int64_t>(f.compositions.size());
    return bytes + static_cast<int64_t>(f.ownBeam.memBytes());
}

void measureDpp(CacheSizes& s) {
    // Walks the three pool levels (tables, the lists of each live table, the entries of each live
    // list) and counts only live slots; capacities include dead slots.
    const auto& bases = theDppMemo.basePool();
    s.dppTableCap = static_cast<int64_t>(bases.capacity());
    for (uint32_t b = 0; b < bases.used(); ++b) {
        if (!bases.isLive(b)) continue;
        ++s.dppLiveTables;
        const auto& lists = bases.at(b).listPool();
        s.dppListCap += static_cast<int64_t>(lists.capacity());
        for (uint32_t l = 0; l < lists.used(); ++l) {
            if (!lists.isLive(l)) continue;
            ++s.dppLiveLists;
            const auto& entries = lists.at(l).entryPool();
            s.dppEntryCap += static_cast<int64_t>(entries.capacity());
            for (uint32_t e = 0; e < entries.used(); ++e) {
                if (!entries.isLive(e)) continue;
                ++s.dppLiveEntries;
                s.dppDataBytes += entries.at(e).byteSize();
            }
        }
    }
    // Slot overhead charges a fixed 136 bytes for every slot of capacity at all three levels, live
    // or not.
    s.dppSlotBytes = (s.dppTableCap + s.dppListCap + s.dppEntryCap) * 136;
    s.dppBytes = s.dppDataBytes + s.dppSlotBytes;
}

// Decimal megabytes, truncated; e.g. 2,999,999 bytes show as 2.
int64_t mb(int64_t bytes) { return bytes / 1000000; }

}  // namespace

// A later registration replaces the earlier source.
void registerBSeqBeamBytes(CacheBytesSource source) { theBSeqBeamSource = source; }
void registerFrontTTnpBytes(CacheBytesSource source) { theFrontTTnpSource = source; }

CacheSizes measureCacheSizes() {
    CacheSizes s;
    measureDpp(s);
    // Each table charges 20 bytes per key entry, plus 4 bytes and the record's own estimate per
    // record.
    s.mejk7Bytes = 20 * static_cast<int64_t>(theK7ETable.keyEntries());
    theK7ETable.forEachRecord([&](Jjk7, const EJK7& e) { s.mejk7Bytes += 4 + e.memBytes(); });
    s.mdjk7Bytes = 20 * static_cast<int64_t>(theK7DTable.keyEntries());
    theK7DTable.forEachRecord([&](Jjk7, const Frontier& f) { s.mdjk7Bytes += 4 + frontierBytes(f); });
    s.bseqBeamBytes = theBSeqBeamSource != nullptr ? theBSeqBeamSource() : 0;
    s.skbBytes = 72 * static_cast<int64_t>(theSkbMemo.entries.size());
    s.frontTTnpBytes = theFrontTTnpSource != nullptr ? theFrontTTnpSource() : 0;
    s.eFrontBytes = static_cast<int64_t>(theEFront.memBytes());
    s.dFrontBytes = static_cast<int64_t>(theDFront.memBytes());
    s.drMemoBytes = theDrMemo.memBytes();
    s.totalBytes = s.dppBytes + s.mejk7Bytes + s.mdjk7Bytes + s.bseqBeamBytes + s.skbBytes + s.frontTTnpBytes +
                   s.eFrontBytes + s.dFrontBytes + s.drMemoBytes;
    // The peak is updated on every measurement, including those made only for logging.
    if (s.totalBytes > theCachePeakBytes) theCachePeakBytes = s.totalBytes;
    return s;
}

int64_t cachePeakBytes() {
    // Measures first so the peak includes the current state.
    measureCacheSizes();
    return theCachePeakBytes;
}

// The peak is set to the current total even when that is below the old peak.
void restartCachePeak() { theCachePeakBytes = measureCacheSizes().totalBytes; }

std::string cachePctEntry(const char* label, int64_t bytes, int64_t total) {
    // A zero total gives 0% rather than dividing by zero.
    const double pct = total > 0 ? static_cast<double>(bytes) * 100.0 / static_cast<double>(total) : 0.0;
    char share[64];
    std::snprintf(share, sizeof share, "%.2f", pct);
    return std::string("  ") + label + "=" + std::to_string(mb(bytes)) + " MB/" + share + "%";
}

void printCachePct(const char* label, int64_t bytes, int64_t total) {
    theConsoleLog << cachePctEntry(label, bytes, total);
}

void CacheSnap() {
    const CacheSizes s = measureCacheSizes();
    theConsoleLog << "\n  [CacheSnap #" << k7ResetCount() << "] total=" << mb(s.totalBytes) << " MB"
                  << "  DppMemo=" << mb(s.dppBytes) << "(" << s.dppLiveTables << "/" << s.dppLiveLists << "/"
                  << s.dppLiveEntries << " chunks=" << 16 << "/" << 4 << " cap=" << s.dppTableCap << "/"
                  << s.dppListCap << "/" << s.dppEntryCap << " data=" << mb(s.dppDataBytes)
                  << " chunk=" << mb(s.dppSlotBytes) << ")" << "  mdjk7=" << mb(s.mdjk7Bytes)
                  << "  mejk7=" << mb(s.mejk7Bytes);
    theConsoleLog << "\n  [CacheDist] DppMemo=" << mb(s.dppBytes) << "  mdjk7=" << mb(s.mdjk7Bytes)
                  << "  mejk7=" << mb(s.mejk7Bytes) << "  BSeqBeam=" << mb(s.bseqBeamBytes)
                  << "  Skb=" << mb(s.skbBytes) << "  FrontTTnp=" << mb(s.frontTTnpBytes)
                  << "  EFront=" << mb(s.eFrontBytes) << "  DFront=" << mb(s.dFrontBytes)
                  << "  DrMemo=" << mb(s.drMemoBytes) << " (all MB)";
    theConsoleLog << "\n  [CachePct] total=" << mb(s.totalBytes) << " MB";
    // Below 1 MB the shares are not printed, and the log line ends here.
    if (s.totalBytes < 1000000) {
        theConsoleLog << " (below 1 MB, pct skipped)";
        return;
    }
    const std::pair<const char*, int64_t> parts[] = {
        {"DppMemo", s.dppBytes},       {"mdjk7", s.mdjk7Bytes}, {"mejk7", s.mejk7Bytes},
        {"BSeqBeam", s.bseqBeamBytes}, {"Skb", s.skbBytes},     {"FrontTTnp", s.frontTTnpBytes},
        {"EFront", s.eFrontBytes},     {"DFront", s.dFrontBytes}, {"DrMemo", s.drMemoBytes},
    };
    // Each share is taken of the same total printed above.
    for (const auto& [label, bytes] : parts) printCachePct(label, bytes, s.totalBytes);
}
