/*
 * Parses /proc texts of "key: value" lines: procKbField finds one key's number, the FromStatus and
 * FromMeminfo functions turn those numbers into MiB or byte figures, and the read functions feed
 * them the live /proc text.
 */
#include "platform/process_memory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

int64_t procKbField(const std::string& text, const std::string& key) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        // A line matches only when the key fills its start and a colon follows at once, so a
        // "VmRSSx:" line does not match the key "VmRSS".
        if (text.compare(pos, key.size(), key) == 0 && pos + key.size() < end && text[pos + key.size()] == ':') {
            const std::string rest = text.substr(pos + key.size() + 1, end - pos - key.size() - 1);
            char* stop = nullptr;
            // strtoll skips the blanks after the colon and stops at " kB", so "VmRSS:    2048 kB"
            // gives 2048.
            const long long v = std::strtoll(rest.c_str(), &stop, 10);
            if (stop == rest.c_str()) return -1;
            return v;
        }
        pos = end + 1;
    }
    return -1;
}

ProcessMemory processMemoryFromStatus(const std::string& status) {
    ProcessMemory p;
    p.workingSetMb = procKbToMb(procKbField(status, "VmRSS"));
    p.peakWorkingSetMb = procKbToMb(procKbField(status, "VmHWM"));
    const int64_t anon = procKbField(status, "RssAnon");
    const int64_t swap = procKbField(status, "VmSwap");
    // Private memory needs RssAnon; a missing VmSwap counts as 0, so 3072 kB anonymous with no
    // swap line gives 3 MiB.
    p.privateMb = procKbToMb(anon < 0 ? -1 : anon + std::max<int64_t>(swap, 0));
    return p;
}

std::string readProcText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProcessMemory readProcessMemory() { return processMemoryFromStatus(readProcText("/proc/self/status")); }

ProcessMemoryBytes processMemoryBytesFromStatus(const std::string& status) {
    const auto bytesOf = [&](const char* key) {
        const int64_t kb = procKbField(status, key);
        // Here a missing key becomes 0 before the sum, so privateBytes is still a figure when
        // either part is absent.
        return kb < 0 ? int64_t{0} : kb * 1024;
    };
    ProcessMemoryBytes m;
    m.workingSet = bytesOf("VmRSS");
    m.peakWorkingSet = bytesOf("VmHWM");
    m.privateBytes = bytesOf("RssAnon") + bytesOf("VmSwap");
    return m;
}

ProcessMemoryBytes readProcessMemoryBytes() {
    return processMemoryBytesFromStatus(readProcText("/proc/self/status"));
}

SystemMemory systemMemoryFromMeminfo(const std::string& meminfo) {
    SystemMemory m;
    const int64_t total = procKbField(meminfo, "MemTotal");
    const int64_t avail = procKbField(meminfo, "MemAvailable");
    if (total <= 0 || avail < 0) return m;
    // Available memory is clamped to the total before the percentage, which keeps the load in
    // 0..100; a total of 8000 kB with 2000 kB available gives 6000 * 100 / 8000 = 75.
    const int64_t availKb = std::min(avail, total);
    m.ok = true;
    m.totalPhysMb = procKbToMb(total);
    m.availPhysMb = procKbToMb(availKb);
    m.memoryLoadPercent = (total - availKb) * 100 / total;
    const int64_t commitLimit = procKbField(meminfo, "CommitLimit");
    const int64_t committed = procKbField(meminfo, "Committed_AS");
    m.totalPageMb = procKbToMb(commitLimit);
    m.availPageMb =
        (commitLimit < 0 || committed < 0) ? 0 : procKbToMb(std::max<int64_t>(commitLimit - committed, 0));
    return m;
}

SystemMemory readSystemMemory() { return systemMemoryFromMeminfo(readProcText("/proc/meminfo")); }
