#pragma once
// Services of the command-line layer that self-tests call. The self-tests sit
// below the command line, so the program's entry registers these before it
// starts a run; a test whose service is missing fails with a sentence that
// says so.
#include <cstdint>
#include <string>

struct SelfTestServices {
    // The vector-arithmetic self-test of "--simd": writes its report to
    // standard output and returns whether every sum was right.
    bool (*simdSelfTest)() = nullptr;
    // The base-32 number notation of the edit service's signatures: the text
    // of a non-negative value, and the value of a text (both throw
    // std::invalid_argument on what they refuse).
    std::string (*toBase32)(int32_t value) = nullptr;
    int32_t (*fromBase32)(const std::string& text) = nullptr;
    // Runs the exact-layout edit engine's self-test of that name (returns
    // when it passes, throws std::runtime_error with its sentence when not).
    void (*g4EditTest)(const char* name) = nullptr;
};

extern SelfTestServices theSelfTestServices;
