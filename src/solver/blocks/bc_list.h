#pragma once
// Block-id lists (bc): the canonical, shared form of a list of block ids (jb
// of theBMemo), one per footprint group of a candidate arrangement. Equal
// lists are stored once in a pool of sixteen shards, each behind its own
// mutex; holders keep the pointer and compare and hash lists by it. Stored
// lists never change and stay at their address until the process ends; the
// global reset does not touch the pool (lists made before a reset stay valid
// as lists of numbers).
//
// Block order (bcOrder), strict, read from theBMemo: the taller base first,
// then the heavier base (signed 32-bit), then the smaller jb. jb 0 (no base)
// has height 0 and weight 0 and sorts last. Duplicates are kept.
//
// gbc, gbcOf and gbcOne may be called from any thread. bcOrder reads theBMemo
// without a lock: sort only lists of blocks that are already interned.
#include <cstddef>
#include <cstdint>
#include <vector>

using Bc = const std::vector<uint32_t>*;

// The stored list equal to `list` (same ids in the same order), storing a
// copy when none is. The census notes each new list under "gbc".
Bc gbc(const std::vector<uint32_t>& list);
// Sorts `list` in place by bcOrder, then gbc. An empty list gives the shared
// empty list, which is not in the pool.
Bc gbcOf(std::vector<uint32_t>& list);
// gbc of {jb}.
Bc gbcOne(uint32_t jb);
// The shared empty list.
Bc bcEmpty();

// a comes before b in a bc.
bool bcOrder(uint32_t a, uint32_t b);
// In place; fixed compare-and-swap steps for two to four ids.
void sortByBcOrder(std::vector<uint32_t>& list);

// Creation serial of a stored list (1, 2, ... in order of storing); 0 for the
// shared empty list. Orders bc pointers repeatably where ties need an order.
uint64_t bcSerial(Bc bc);
// Lists stored so far.
size_t bcPoolSize();
