/*
 * Fills theCpuInfo from CPUID. readLeaves gathers the raw leaves, all zero off x86.
 * cpuInfoFromLeaves, which reads only its argument, turns them into feature flags, a trimmed brand
 * name and a SIMD level. probeCpu runs both only while probed is unset.
 */
#include "platform/cpu_info.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define VUZI_X86 1
#endif

CpuInfo theCpuInfo;

namespace {

// Extended-state bits of XCR0: SSE and YMM for AVX; with opmask and ZMM for
// AVX-512. A wide feature counts only when the OS saves its registers.
constexpr uint64_t kXcr0Ymm = 0x6;
constexpr uint64_t kXcr0Zmm = 0xe6;

#ifdef VUZI_X86

uint64_t readXcr0(uint32_t leaf1Ecx) {
    if ((leaf1Ecx & (1u << 27)) == 0) return 0;  // no OSXSAVE: xgetbv would fault
    uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

CpuidLeaves readLeaves() {
    CpuidLeaves l;
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 0 gives the highest standard leaf. Leaves 1 and 7 are read only when within it, and
    // their fields stay zero otherwise.
    __cpuid(0, a, b, c, d);
    l.maxLeaf = a;
    if (l.maxLeaf >= 1) {
        __cpuid(1, a, b, c, d);
        l.leaf1Ecx = c;
        l.leaf1Edx = d;
        l.xcr0 = readXcr0(c);
    }
    if (l.maxLeaf >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        l.leaf7Ebx = b;
    }
    // The brand text fills extended leaves 0x80000002 to 0x80000004: three leaves of four 4-byte
    // registers, 48 bytes.
    __cpuid(0x80000000u, a, b, c, d);
    l.maxExtLeaf = a;
    if (l.maxExtLeaf >= 0x80000004u) {
        for (unsigned i = 0; i < 3; ++i) {
            __cpuid(0x80000002u + i, a, b, c, d);
            l.brand[i * 4 + 0] = a;
            l.brand[i * 4 + 1] = b;
            l.brand[i * 4 + 2] = c;
            l.brand[i * 4 + 3] = d;
        }
    }
    return l;
}
#else
CpuidLeaves readLeaves() { return {}; }
#endif

bool bit(uint32_t word, int n) { return ((word >> n) & 1u) != 0; }

}  // namespace

// The highest present feature decides, so AVX2 with SSE2 gives 4, and AVX-512F gives 5 even
// without the AVX2 flag.
int simdLevelOf(uint32_t features) {
    if (features & kCpuAvx512f) return 5;
    if (features & kCpuAvx2) return 4;
    if (features & kCpuAvx) return 3;
    if (features & kCpuSse42) return 2;
    if (features & kCpuSse2) return 1;
    return 0;
}

CpuInfo cpuInfoFromLeaves(const CpuidLeaves& l) {
    CpuInfo info;
    info.probed = true;
    // Each requires all bits of its mask, so AVX-512F also needs the YMM state bits.
    const bool ymm = (l.xcr0 & kXcr0Ymm) == kXcr0Ymm;
    const bool zmm = (l.xcr0 & kXcr0Zmm) == kXcr0Zmm;
    uint32_t f = 0;
    if (l.maxLeaf >= 1) {
        if (bit(l.leaf1Edx, 26)) f |= kCpuSse2;
        if (bit(l.leaf1Ecx, 0)) f |= kCpuSse3;
        if (bit(l.leaf1Ecx, 9)) f |= kCpuSsse3;
        if (bit(l.leaf1Ecx, 19)) f |= kCpuSse41;
        if (bit(l.leaf1Ecx, 20)) f |= kCpuSse42;
        // Only AVX, AVX2 and AVX-512F depend on saved register state; the other flags come from
        // CPUID bits alone.
        if (bit(l.leaf1Ecx, 28) && ymm) f |= kCpuAvx;
        if (bit(l.leaf1Ecx, 12)) f |= kCpuFma;
        if (bit(l.leaf1Ecx, 23)) f |= kCpuPopcnt;
    }
    if (l.maxLeaf >= 7) {
        if (bit(l.leaf7Ebx, 5) && ymm) f |= kCpuAvx2;
        if (bit(l.leaf7Ebx, 16) && zmm) f |= kCpuAvx512f;
    }
    info.features = f;
    if (l.maxExtLeaf >= 0x80000004u) {
        // One byte more than the 48 copied, so a name filling all of them still ends in a zero
        // byte.
        char raw[49] = {};
        std::memcpy(raw, l.brand, 48);
        std::string name(raw);  // up to the first zero byte
        const size_t first = name.find_first_not_of(' ');
        // Only leading spaces are removed. A name of spaces only is kept as it is.
        if (first != std::string::npos) name.erase(0, first);
        info.name = name;
    }
    info.level = simdLevelOf(f);
    return info;
}

void probeCpu() {
    // A second call leaves the earlier result untouched.
    if (theCpuInfo.probed) return;
    theCpuInfo = cpuInfoFromLeaves(readLeaves());
}
