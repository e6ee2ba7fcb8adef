#pragma once
// From a floor-state handle of any family to its solutions: family 0 the
// seed's one profile, family 2 the Djk7 frontier, family 3 the flatten entry
// (answered by the flatten table once it registers itself), family 1 nothing.
// Also the reset of the K7 tables when they grow too large, and the walk back
// of a flatten reference over the sections of a request.
#include <cstdint>
#include <vector>

#include "solver/k7dpp/k7_table.h"
#include "solver/rows/profile.h"

struct JnList;

// What the flatten (E) table answers for its handles. Until it registers,
// every E handle is one the table does not hold: no solution, smallest
// depth 30000, no predecessor.
struct K7EFamily {
    const std::vector<Profile>& (*solutions)(Jjk7 handle) = nullptr;
    int16_t (*lzMin)(Jjk7 handle) = nullptr;
    uint32_t (*lzMinRef)(Jjk7 handle) = nullptr;
    uint32_t (*pred)(uint32_t ref) = nullptr;
    uint32_t (*count)() = nullptr;
    void (*clear)() = nullptr;
};
void registerK7EFamily(const K7EFamily* family);  // null: none

// The solution list of a handle; empty for a handle its table does not hold.
// A family 2 handle must be one that theK7DTable holds.
const std::vector<Profile>& k7Solutions(Jjk7 handle);
// Family 2 and 3: the smallest greatest depth (30000 without solutions);
// families 0 and 1: 0.
int16_t k7LzMin(Jjk7 handle);
bool qK7Empty(Jjk7 handle);
// The area of the handle's first solution; test qK7Empty first.
int32_t k7FrontArea(Jjk7 handle);
// Family 3: the handle plus the index of its shortest solution; 0 otherwise.
uint32_t k7LzMinRef(Jjk7 handle);

// Empties the Djk7 (D) and flatten (E) tables.
void clearK7DTable();
void clearK7ETable();
uint32_t k7ETableCount();

// The K7 tables hold at most this many entries before a reset.
inline constexpr uint32_t kK7ResetCap = 320000;
// K7ResetStats when the D or E table holds more than kK7ResetCap entries.
void k7ResetIfOverCap();

// The chain of n + 1 flatten references for n sections, final last; going
// back, a section with an empty list keeps the reference of the next one.
std::vector<uint32_t> ejk7ChainBack(uint32_t final, const std::vector<const JnList*>& lists);
