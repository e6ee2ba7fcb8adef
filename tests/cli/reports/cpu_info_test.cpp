/*
 * Checks the CPU report built from cpuid leaves and the SIMD self-test run on this machine.
 * cpuInfoFromLeaves turns fixture leaves into a CpuInfo, which cpuReportText formats. cpuReport
 * probes the real processor into theCpuInfo once and returns the same text on every call.
 * simdSelfTestText writes a line for each unit the info has and reports the outcome through its
 * pointer.
 */
#include "cli/reports/cpu_info.h"

#include <gtest/gtest.h>

#include "support/cpuid_fixture.h"

namespace {

using namespace cpuidfix;

TEST(CpuReport, TextListsSixFeaturesInFixedOrder) {
    CpuidLeaves l = avx2Machine();
    setBrand(l, "  Test CPU");
    // The brand loses its leading spaces, and every listed feature ends with a space, the last one
    // too.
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
