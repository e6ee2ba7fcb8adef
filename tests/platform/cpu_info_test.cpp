/*
 * Tests how cpuInfoFromLeaves turns CPUID leaf values from the cpuidfix fixture into a feature
 * mask, a vector level and a brand name. It also tests how simdLevelOf ranks a mask. Each case
 * starts from avx2Machine or from default leaves and changes one input: the extended register
 * state in xcr0, the highest readable leaf, or the brand bytes.
 */
#include "platform/cpu_info.h"

#include <gtest/gtest.h>

#include "support/cpuid_fixture.h"

namespace {

using namespace cpuidfix;

TEST(CpuInfo, AllTenBitsAndLevelFromTheLeaves) {
    const CpuInfo info = cpuInfoFromLeaves(avx2Machine());
    EXPECT_TRUE(info.probed);
    EXPECT_EQ(info.features, 0x37fu);  // every bit but AVX-512F
    EXPECT_EQ(info.level, 4);
}

// The level comes from the highest vector feature present. Adding SSE3 through SSE4.1 to SSE2
// still gives 1, and FMA or POPCNT alone give 0.
TEST(CpuInfo, LevelTakesTheHighestVectorBit) {
    const struct {
        uint32_t features;
        int level;
    } cases[] = {
        {0, 0},
        {kCpuSse2, 1},
        {kCpuSse2 | kCpuSse3 | kCpuSsse3 | kCpuSse41, 1},
        {kCpuSse42, 2},
        {kCpuAvx | kCpuSse2, 3},
        {kCpuAvx2, 4},
        {kCpuAvx512f | kCpuSse2, 5},
        {kCpuFma | kCpuPopcnt, 0},  // only bits 0..7 enter the level
    };
    for (const auto& c : cases) EXPECT_EQ(simdLevelOf(c.features), c.level) << c.features;
}

TEST(CpuInfo, WideFeaturesNeedTheOperatingSystemToSaveTheirRegisters) {
    CpuidLeaves l = avx2Machine();
    // Sets bit 16 of leaf 7 EBX, the AVX-512F flag, so only xcr0 decides whether AVX-512F is
    // counted.
    l.leaf7Ebx |= 1u << 16;
    l.xcr0 = 0;  // no extended state
    CpuInfo info = cpuInfoFromLeaves(l);
    EXPECT_FALSE(info.has(kCpuAvx));
    EXPECT_FALSE(info.has(kCpuAvx2));
    EXPECT_FALSE(info.has(kCpuAvx512f));
    // Without any saved extended state, AVX, AVX2 and AVX-512F drop out and the level falls to 2,
    // the SSE4.2 level.
    EXPECT_EQ(info.level, 2);
    l.xcr0 = kYmmEnabled;
    EXPECT_EQ(cpuInfoFromLeaves(l).level, 4);
    l.xcr0 = kZmmEnabled;
    EXPECT_EQ(cpuInfoFromLeaves(l).level, 5);
}

TEST(CpuInfo, LeavesAboveTheHighestAreNotRead) {
    CpuidLeaves l = avx2Machine();
    // With maxLeaf at 6, leaf 7 and its AVX2 bit are ignored; at 0, no feature leaf is read and
    // the mask is empty.
    l.maxLeaf = 6;  // leaf 7 absent
    EXPECT_FALSE(cpuInfoFromLeaves(l).has(kCpuAvx2));
    l.maxLeaf = 0;
    EXPECT_EQ(cpuInfoFromLeaves(l).features, 0u);
}

TEST(CpuInfo, BrandLosesLeadingBlanksOnly) {
    const struct {
        const char* raw;
        const char* name;
    } cases[] = {
        {"       Intel(R) Xeon(R) CPU  ", "Intel(R) Xeon(R) CPU  "},
        {"AMD EPYC 7B13", "AMD EPYC 7B13"},
        {"    ", "    "},  // blanks only stay
        {"", ""},
    };
    for (const auto& c : cases) {
        CpuidLeaves l;
        // Only the brand is set; all other leaves keep their default values.
        setBrand(l, c.raw);
        EXPECT_EQ(cpuInfoFromLeaves(l).name, c.name);
    }
    CpuidLeaves full;
    // A brand that fills all 48 bytes has no terminating zero, yet the name keeps exactly 48
    // characters.
    setBrand(full, "123456789012345678901234567890123456789012345678");  // 48 bytes, no zero
    EXPECT_EQ(cpuInfoFromLeaves(full).name.size(), 48u);
}

}  // namespace
