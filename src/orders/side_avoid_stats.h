#pragma once
// Counters of the side-avoid producer: the failed block-placement checks by
// kind, the rounds that fell back to one unit more, the repairs tried and the
// repairs that passed. Plain integers without a lock: the producer runs on the
// main solver thread and the readers read there too.
#include <array>
#include <cstddef>
#include <cstdint>

struct SideAvoidStats {
    // Failed placement-check kinds; any other value counts as None.
    enum QBrKind : uint8_t { None = 0, PoolProbe = 1, E8PostUse = 2, BhrFill = 3 };

    std::array<int32_t, 4> qBrCounts{};
    int32_t plus1 = 0;
    int32_t attempt = 0;
    int32_t pass = 0;

    int32_t qBr(int kind) const { return qBrCounts[slotOf(kind)]; }
    void addQBr(int kind) { ++qBrCounts[slotOf(kind)]; }
    void addPlus1() { ++plus1; }
    void addAttempt() { ++attempt; }
    void addPass() { ++pass; }
    void clear() { *this = SideAvoidStats{}; }

private:
    static size_t slotOf(int kind) { return kind >= 1 && kind <= 3 ? static_cast<size_t>(kind) : 0; }
};

extern SideAvoidStats theSideAvoidStats;
