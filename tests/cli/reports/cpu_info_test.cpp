#include "cli/reports/cpu_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint64_t kYmmEnabled = 0x7;
constexpr uint64_t kZmmEnabled = 0xe7;

void setBrand(CpuidLeaves& l, const char* text) {
    l.maxExtLeaf = 0x80000004u;
    char raw[48] = {};
    std::memcpy(raw, text, std::min<size_t>(std::strlen(text), 48));
    std::memcpy(l.brand, raw, 48);
}

CpuidLeaves avx2Machine() {
    CpuidLeaves l;
    l.maxLeaf = 0xd;
    l.leaf1Edx = 1u << 26;                                                    // SSE2
    l.leaf1Ecx = (1u << 0) | (1u << 9) | (1u << 12) | (1u << 19) | (1u << 20) // SSE3 SSSE3 FMA SSE4.1 SSE4.2
                 | (1u << 23) | (1u << 27) | (1u << 28);                      // POPCNT OSXSAVE AVX
    l.leaf7Ebx = 1u << 5;                                                     // AVX2
    l.xcr0 = kYmmEnabled;
    return l;
}

TEST(CpuReport, TextListsSixFeaturesInFixedOrder) {
    CpuidLeaves l = avx2Machine();
    setBrand(l, "  Test CPU");
    EXPECT_EQ(cpuReportText(cpuInfoFromLeaves(l)), "CPU: Test CPU\nSIMD: AVX2 AVX FMA SSE4.2 SSE2 \nSIMD Level: 4");
    EXPECT_EQ(cpuReportText(cpuInfoFromLeaves(CpuidLeaves{})), "CPU: \nSIMD: \nSIMD Level: 0");
}

TEST(CpuReport, ProbesOnceAndRepeats) {
    const std::string first = cpuReport();
    EXPECT_TRUE(theCpuInfo.probed);
    EXPECT_EQ(cpuReport(), first);
    EXPECT_EQ(first.rfind("CPU: ", 0), 0u);
}

TEST(SimdSelfTest, SumsOfThisMachinePassAndSkipMissingUnits) {
    probeCpu();
    bool passed = false;
    const std::string text = simdSelfTestText(theCpuInfo, &passed);
    EXPECT_TRUE(passed) << text;
    EXPECT_NE(text.find("Scalar: "), std::string::npos);
    EXPECT_NE(text.find("\n\nSIMD Test: PASSED\n"), std::string::npos);
    EXPECT_EQ(text.find(" FAIL"), std::string::npos);
    EXPECT_EQ(text.find("SSE:    ") != std::string::npos, theCpuInfo.has(kCpuSse2));
    EXPECT_EQ(text.find("AVX:    ") != std::string::npos, theCpuInfo.has(kCpuAvx));

    CpuInfo bare;  // no vector unit: the scalar line alone decides
    const std::string scalarOnly = simdSelfTestText(bare, &passed);
    EXPECT_EQ(scalarOnly.find("SSE:"), std::string::npos);
    EXPECT_EQ(scalarOnly.find("AVX:"), std::string::npos);
}

}  // namespace
