#pragma once
// Processor identification leaves of made-up machines, for the processor
// probe and the CPU report tests.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cpu_info.h"

namespace cpuidfix {

inline constexpr uint64_t kYmmEnabled = 0x7;
inline constexpr uint64_t kZmmEnabled = 0xe7;

inline void setBrand(CpuidLeaves& l, const char* text) {
    l.maxExtLeaf = 0x80000004u;
    char raw[48] = {};
    std::memcpy(raw, text, std::min<size_t>(std::strlen(text), 48));
    std::memcpy(l.brand, raw, 48);
}

// SSE2 to SSE4.2, FMA, POPCNT, AVX and AVX2, the operating system saving the
// YMM registers.
inline CpuidLeaves avx2Machine() {
    CpuidLeaves l;
    l.maxLeaf = 0xd;
    l.leaf1Edx = 1u << 26;                                                    // SSE2
    l.leaf1Ecx = (1u << 0) | (1u << 9) | (1u << 12) | (1u << 19) | (1u << 20) // SSE3 SSSE3 FMA SSE4.1 SSE4.2
                 | (1u << 23) | (1u << 27) | (1u << 28);                      // POPCNT OSXSAVE AVX
    l.leaf7Ebx = 1u << 5;                                                     // AVX2
    l.xcr0 = kYmmEnabled;
    return l;
}

}  // namespace cpuidfix
