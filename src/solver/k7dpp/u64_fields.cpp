/*
 * Packs up to eight 8-bit fields into a 64-bit word, field i in bits 8i to 8i + 7, and reads,
 * sums, removes or decrements single fields.
 */
#include "solver/k7dpp/u64_fields.h"

namespace {

constexpr int kFields = 8;

// The bits of fields 0 .. n - 1; all ones from eight fields up.
uint64_t lowFieldsMask(int n) {
    if (n <= 0) return 0;
    if (n >= kFields) return ~uint64_t{0};
    return (uint64_t{1} << (8 * n)) - 1;
}

}  // namespace

bool qFitsU64(std::span<const int32_t> values) {
    if (values.size() > kFields) return false;
    // The unsigned cast sends negative values above 255, so they fail too.
    for (const int32_t v : values)
        if (static_cast<uint32_t>(v) > 255) return false;
    return true;
}

uint64_t gU64(std::span<const int32_t> values) {
    uint64_t word = 0;
    // Values past the eighth are ignored.
    for (size_t i = 0; i < values.size() && i < kFields; ++i)
        word |= static_cast<uint64_t>(static_cast<int64_t>(values[i])) << (8 * i);
    return word;
}

bool qU64FitsFields(uint64_t word, int fields) { return (word & ~lowFieldsMask(fields)) == 0; }

int32_t gU64I(uint64_t word, int i) { return static_cast<int32_t>((word >> (8 * i)) & 0xFF); }

int32_t gU64Sum(uint64_t word, int fields) {
    int32_t sum = 0;
    for (int i = 0; i < fields && i < kFields; ++i) sum += gU64I(word, i);
    return sum;
}

std::vector<int32_t> gU64Nums(uint64_t word, int fields) {
    std::vector<int32_t> out;
    for (int i = 0; i < fields && i < kFields; ++i) out.push_back(gU64I(word, i));
    return out;
}

// Example: word 0x030201 with i = 1 keeps 0x01 below and moves 0x03 down one byte, giving 0x0301.
uint64_t gU64IExcept(uint64_t word, int i) {
    const uint64_t below = word & lowFieldsMask(i);
    // Field 7 has nothing above it; shifting by 64 bits is not defined.
    const uint64_t above = i + 1 >= kFields ? 0 : (word >> (8 * (i + 1))) << (8 * i);
    return below | above;
}

uint64_t gU64Idn(uint64_t word, int i, int32_t d) {
    // The subtraction wraps within the byte, so field 2 minus 3 gives 255; the other fields are
    // unchanged.
    const uint64_t field = static_cast<uint64_t>(static_cast<uint32_t>(gU64I(word, i) - d) & 0xFF);
    return (word & ~(uint64_t{0xFF} << (8 * i))) | (field << (8 * i));
}
