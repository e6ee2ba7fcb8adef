#pragma once
// The processor reports of the command line: the "--cpu" text report and the
// "--simd" vector-arithmetic self-test, both over the processor probe
// (platform/cpu_info.h).
#include <string>

#include "platform/cpu_info.h"

// "CPU: <name>\nSIMD: <labels>\nSIMD Level: <level>", no final line break.
std::string cpuReportText(const CpuInfo& info);
// Probes, then the report of theCpuInfo.
std::string cpuReport();

// Probes, writes the report and the scalar/SSE/AVX sums with their verdict to
// standard output; true when every computed sum passed.
bool simdSelfTest();

// The self-test body for a given record, its text returned (for tests).
std::string simdSelfTestText(const CpuInfo& info, bool* passed);
