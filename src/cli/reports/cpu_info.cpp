/*
 * Builds the processor report text and a vector self-test. The self-test sums the values 1 to
 * 10000 with scalar, SSE and AVX code and checks each sum against the exact total. The SSE and AVX
 * functions exist only on x86 builds and carry their own target attributes. They are called only
 * when the given CPU record lists the matching feature.
 */
#include "cli/reports/cpu_info.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/console.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VUZI_X86 1
#endif

namespace {

std::string floatText(float v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// values[i] is i + 1, so the exact total of 1 to 10000 is 10000 * 10001 / 2 = 50005000. The
// tolerance of 5000.5 is one ten-thousandth of it, which leaves room for float rounding, whose
// size depends on the order of addition.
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
    // 10000 is a multiple of 4 and of 8, so neither loop leaves a tail of values unsummed.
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
    // The eight lanes are folded pairwise, lane k with lane k + 4, before the final two-level sum.
    const float a = lane[0] + lane[4], b = lane[1] + lane[5], c = lane[2] + lane[6], d = lane[3] + lane[7];
    return (a + b) + (c + d);
}
#endif

}  // namespace

std::string cpuReportText(const CpuInfo& info) {
    static const struct {
        uint32_t bit;
        const char* label;
    } kListed[] = {{kCpuAvx512f, "AVX-512 "}, {kCpuAvx2, "AVX2 "}, {kCpuAvx, "AVX "},
                   {kCpuFma, "FMA "},         {kCpuSse42, "SSE4.2 "}, {kCpuSse2, "SSE2 "}};
    std::string text = "CPU: " + info.name + "\nSIMD: ";
    // The labels are appended in table order, each with a trailing space, so a non-empty SIMD line
    // ends in a space.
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
    // The 32-byte alignment is required by the aligned loads _mm_load_ps and _mm256_load_ps. The
    // array is static, and it is refilled on every call.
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
    // The scalar line is always present; the SSE and AVX lines appear only for listed features,
    // and only those lines feed the verdict.
    if (info.has(kCpuSse2)) line("SSE:    ", sseSum(values));
    if (info.has(kCpuAvx)) line("AVX:    ", avxSum(values));
#endif
    text += "\nSIMD Test: ";
    text += all ? "PASSED\n" : "FAILED\n";
    // passed may be null when only the text is wanted.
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
