#pragma once
// The memory counters of this process, read from /proc/self/status, in whole
// MiB (kB >> 10): the resident set (VmRSS), its peak (VmHWM) and the private
// bytes (RssAnon + VmSwap). A figure that cannot be read is 0.
#include <cstdint>
#include <string>

struct ProcessMemory {
    int64_t workingSetMb = 0, peakWorkingSetMb = 0, privateMb = 0;
};

// The machine's memory, read from /proc/meminfo, in whole MiB: total and
// available physical memory (MemTotal, MemAvailable, the available part at
// most the total), the memory load in percent (used share of the total,
// truncated), and the page file as the commit limit (CommitLimit) and its
// uncommitted part (CommitLimit - Committed_AS, at least 0). ok is false, and
// every figure 0, when the total or the available memory cannot be read.
struct SystemMemory {
    bool ok = false;
    int64_t totalPhysMb = 0, availPhysMb = 0, memoryLoadPercent = 0, totalPageMb = 0, availPageMb = 0;
};

// Reads /proc/meminfo.
SystemMemory readSystemMemory();
// The figures of a /proc/meminfo text.
SystemMemory systemMemoryFromMeminfo(const std::string& meminfo);

// Reads /proc/self/status.
ProcessMemory readProcessMemory();

// The same counters in bytes (kB * 1024): the resident set (VmRSS), its peak
// (VmHWM) and the private bytes, anonymous resident plus swapped (RssAnon +
// VmSwap). A figure that cannot be read counts 0. The boot profile, the G7
// benchmarks and the ZPlan benchmark read their memory through this.
struct ProcessMemoryBytes {
    int64_t workingSet = 0, peakWorkingSet = 0, privateBytes = 0;
};
// Reads /proc/self/status.
ProcessMemoryBytes readProcessMemoryBytes();
// The counters of a /proc/self/status text.
ProcessMemoryBytes processMemoryBytesFromStatus(const std::string& status);
// The counters of a /proc/self/status text.
ProcessMemory processMemoryFromStatus(const std::string& status);

// The value of "key:" in a /proc text of "key: value kB" lines, in kB as the
// kernel writes it; -1 when the key is missing or its value is no number.
int64_t procKbField(const std::string& text, const std::string& key);
// The whole text of a /proc file; empty when it cannot be read.
std::string readProcText(const char* path);
// kB to whole MiB; a missing (negative) figure is 0.
inline int64_t procKbToMb(int64_t kb) { return kb < 0 ? 0 : (kb >> 10); }
