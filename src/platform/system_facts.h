#pragma once
// Facts about the machine for records and reports: processor counts from
// sysconf, the processor's name and clock from /proc/cpuinfo, disk space from
// statvfs.
#include <cstdint>
#include <filesystem>
#include <string>

// Configured logical processors (at least 1).
int32_t logicalProcessorCount();
// Online logical processors (the configured count when unknown).
int32_t activeProcessorCount();

// The value of the first "model name" line of a /proc/cpuinfo text with its
// trailing blanks removed (leading ones kept); empty when there is none.
std::string cpuModelFromCpuinfo(const std::string& cpuinfo);
// The first "cpu MHz" value, truncated to whole MHz; -1 when there is none.
int64_t cpuMhzFromCpuinfo(const std::string& cpuinfo);

// Space of the volume that holds the path, in bytes: what an unprivileged
// caller may use, and the total. False when it cannot be read.
bool diskSpaceOf(const std::filesystem::path& path, uint64_t& availableBytes, uint64_t& totalBytes);
