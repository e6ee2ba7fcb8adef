#pragma once
// Services of the command-line layer that self-tests call. The self-tests sit
// below the command line, so the program's entry registers these before it
// starts a run; a test whose service is missing fails with a sentence that
// says so.

struct SelfTestServices {
    // The vector-arithmetic self-test of "--simd": writes its report to
    // standard output and returns whether every sum was right.
    bool (*simdSelfTest)() = nullptr;
};

extern SelfTestServices theSelfTestServices;
