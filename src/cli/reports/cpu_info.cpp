#include "cli/reports/cpu_info.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/console.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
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

std::string floatText(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

bool sumPasses(float sum) { return std::abs(static_cast<double>(sum) - 50005000.0) < 5000.5; }

constexpr int kSimdValues = 10000;

float scalarSum(const float* v) {
    float s = 0.0f;
    for (int i = 0; i < kSimdValues; ++i) s += v[i];
    return s;
}

#ifdef VUZI_X86
__attribute__((target("sse2"))) float sseSum(const float* v) {
    __m128 acc = _mm_setzero_ps();
    for (int i = 0; i + 4 <= kSimdValues; i += 4) acc = _mm_add_ps(acc, _mm_load_ps(v + i));
    alignas(16) float lane[4];
    _mm_store_ps(lane, acc);
    return (lane[0] + lane[1]) + (lane[2] + lane[3]);
}

__attribute__((target("avx"))) float avxSum(const float* v) {
    __m256 acc = _mm256_setzero_ps();
    for (int i = 0; i + 8 <= kSimdValues; i += 8) acc = _mm256_add_ps(acc, _mm256_load_ps(v + i));
    alignas(32) float lane[8];
    _mm256_store_ps(lane, acc);
    const float a = lane[0] + lane[4], b = lane[1] + lane[5], c = lane[2] + lane[6], d = lane[3] + lane[7];
    return (a + b) + (c + d);
}
#endif

}  // namespace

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
    const bool ymm = (l.xcr0 & kXcr0Ymm) == kXcr0Ymm;
    const bool zmm = (l.xcr0 & kXcr0Zmm) == kXcr0Zmm;
    uint32_t f = 0;
    if (l.maxLeaf >= 1) {
        if (bit(l.leaf1Edx, 26)) f |= kCpuSse2;
        if (bit(l.leaf1Ecx, 0)) f |= kCpuSse3;
        if (bit(l.leaf1Ecx, 9)) f |= kCpuSsse3;
        if (bit(l.leaf1Ecx, 19)) f |= kCpuSse41;
        if (bit(l.leaf1Ecx, 20)) f |= kCpuSse42;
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
        char raw[49] = {};
        std::memcpy(raw, l.brand, 48);
        std::string name(raw);  // up to the first zero byte
        const size_t first = name.find_first_not_of(' ');
        if (first != std::string::npos) name.erase(0, first);
        info.name = name;
    }
    info.level = simdLevelOf(f);
    return info;
}

void probeCpu() {
    if (theCpuInfo.probed) return;
    theCpuInfo = cpuInfoFromLeaves(readLeaves());
}

std::string cpuReportText(const CpuInfo& info) {
    static const struct {
        uint32_t bit;
        const char* label;
    } kListed[] = {{kCpuAvx512f, "AVX-512 "}, {kCpuAvx2, "AVX2 "}, {kCpuAvx, "AVX "},
                   {kCpuFma, "FMA "},         {kCpuSse42, "SSE4.2 "}, {kCpuSse2, "SSE2 "}};
    std::string text = "CPU: " + info.name + "\nSIMD: ";
    for (const auto& f : kListed)
        if (info.has(f.bit)) text += f.label;
    text += "\nSIMD Level: " + std::to_string(info.level);
    return text;
}

std::string cpuReport() {
    probeCpu();
    return cpuReportText(theCpuInfo);
}

std::string simdSelfTestText(const CpuInfo& info, bool* passed) {
    alignas(32) static float values[kSimdValues];
    for (int i = 0; i < kSimdValues; ++i) values[i] = static_cast<float>(i + 1);
    bool all = true;
    std::string text = cpuReportText(info) + "\n\n";
    auto line = [&](const char* label, float sum) {
        const bool ok = sumPasses(sum);
        all = all && ok;
        text += label + floatText(sum) + (ok ? " OK" : " FAIL") + "\n";
    };
    line("Scalar: ", scalarSum(values));
#ifdef VUZI_X86
    if (info.has(kCpuSse2)) line("SSE:    ", sseSum(values));
    if (info.has(kCpuAvx)) line("AVX:    ", avxSum(values));
#endif
    text += std::string("\nSIMD Test: ") + (all ? "PASSED" : "FAILED") + "\n";
    if (passed) *passed = all;
    return text;
}

bool simdSelfTest() {
    probeCpu();
    bool passed = false;
    console::out(simdSelfTestText(theCpuInfo, &passed));
    console::flush();
    return passed;
}
