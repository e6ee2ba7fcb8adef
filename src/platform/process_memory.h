#pragma once
// The memory counters of this process, read from /proc/self/status, in whole
// MiB (kB >> 10): the resident set (VmRSS), its peak (VmHWM) and the private
// bytes (RssAnon + VmSwap). A figure that cannot be read is 0.
#include <cstdint>
#include <string>

struct ProcessMemory {
    int64_t workingSetMb = 0, peakWorkingSetMb = 0, privateMb = 0;
};

// Reads /proc/self/status.
ProcessMemory readProcessMemory();
// The counters of a /proc/self/status text.
ProcessMemory processMemoryFromStatus(const std::string& status);

// The value of "key:" in a /proc text of "key: value kB" lines, in kB as the
// kernel writes it; -1 when the key is missing or its value is no number.
int64_t procKbField(const std::string& text, const std::string& key);
// The whole text of a /proc file; empty when it cannot be read.
std::string readProcText(const char* path);
// kB to whole MiB; a missing (negative) figure is 0.
inline int64_t procKbToMb(int64_t kb) { return kb < 0 ? 0 : (kb >> 10); }
