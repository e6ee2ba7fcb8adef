#pragma once
// The processor probe: the identification leaves of the processor, read once
// per process, decoded into feature bits, a vector level and the brand text.
// The memory snapshots of the replay logs and compute telemetry, the "--cpu"
// report and the "--simd" self-test all read it. Not an x86 machine: no
// features, level 0, empty brand.
//
// The probe reads the processor identification leaves once per process and
// fills `theCpuInfo`. Feature bits:
//
//   bit  feature   leaf / register / bit
//   0    SSE2      1  EDX 26
//   1    SSE3      1  ECX 0
//   2    SSSE3     1  ECX 9
//   3    SSE4.1    1  ECX 19
//   4    SSE4.2    1  ECX 20
//   5    AVX       1  ECX 28   (and the OS saves the YMM state)
//   6    AVX2      7  EBX 5    (and the OS saves the YMM state)
//   7    AVX-512F  7  EBX 16   (and the OS saves the ZMM state)
//   8    FMA       1  ECX 12
//   9    POPCNT    1  ECX 23
//
// Level (bits 0 to 7 only): 5 AVX-512F, 4 AVX2, 3 AVX, 2 SSE4.2, 1 SSE2, else 0.
#include <cstdint>
#include <string>

enum CpuFeature : uint32_t {
    kCpuSse2 = 1u << 0,
    kCpuSse3 = 1u << 1,
    kCpuSsse3 = 1u << 2,
    kCpuSse41 = 1u << 3,
    kCpuSse42 = 1u << 4,
    kCpuAvx = 1u << 5,
    kCpuAvx2 = 1u << 6,
    kCpuAvx512f = 1u << 7,
    kCpuFma = 1u << 8,
    kCpuPopcnt = 1u << 9,
};

struct CpuInfo {
    std::string name;    // brand text, empty when the processor has none
    uint32_t features = 0;
    int level = 0;       // 0..5
    bool probed = false;

    bool has(uint32_t feature) const { return (features & feature) != 0; }
};

// The raw identification words the probe reads; a leaf that the processor
// does not offer stays zero.
struct CpuidLeaves {
    uint32_t maxLeaf = 0;          // leaf 0 EAX
    uint32_t leaf1Ecx = 0, leaf1Edx = 0;
    uint32_t leaf7Ebx = 0;         // leaf 7 sub-leaf 0
    uint32_t maxExtLeaf = 0;       // leaf 0x80000000 EAX
    uint32_t brand[12] = {};       // leaves 0x80000002..4: EAX EBX ECX EDX each
    uint64_t xcr0 = 0;             // extended state the OS enables (0 when not readable)
};

// The process-wide record; zero and empty until the first probeCpu.
extern CpuInfo theCpuInfo;

// Fills theCpuInfo on the first call; later calls return at once.
void probeCpu();

// Pure decoding of identification words (what probeCpu does with real ones).
CpuInfo cpuInfoFromLeaves(const CpuidLeaves& leaves);

// Highest vector level of the feature bits.
int simdLevelOf(uint32_t features);
