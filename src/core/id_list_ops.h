#pragma once
// Small operations on id lists (ascending lists of dense unsigned ids):
// lookup, ranges, complements, unions, gathers and the stream form, mostly
// answering interned lists (gic).
#include <cstdint>
#include <istream>
#include <ostream>
#include <set>
#include <vector>

// Position of value in an ascending list, or the list's size when absent.
uint32_t lowerBoundIndex(uint32_t value, const std::vector<uint32_t>& ascending);
std::vector<uint32_t> iotaList(uint32_t n);                // 0 .. n - 1
std::vector<uint32_t> rangeList(uint32_t a, uint32_t b);   // a .. b - 1, empty when a >= b
// Ascending values 0 .. n - 1 that the list does not hold.
std::vector<uint32_t> complementList(uint32_t n, const std::vector<uint32_t>& list);

// Interned results.
const std::vector<uint32_t>* withoutIndex(const std::vector<uint32_t>& list, uint32_t i);
// values[positions[0]], values[positions[1]], ...; every position inside values.
const std::vector<uint32_t>* gatherInterned(const std::vector<uint32_t>& values,
                                            const std::vector<uint32_t>& positions);
// The same over a table of int32 values, each taken as uint32.
const std::vector<uint32_t>* gicGather(const std::vector<int32_t>& table, const std::vector<uint32_t>& indexes);
// Ascending union, each value once.
const std::vector<uint32_t>* unionInterned(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

std::set<uint32_t> setWithout(const std::set<uint32_t>& set, uint32_t value);
void appendIds(std::vector<uint32_t>& list, const std::vector<uint32_t>& more);
std::vector<uint32_t> concatIds(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

// n!, or 10^15 as soon as a partial product exceeds it; 1 for n <= 0.
int64_t factorialCapped(int32_t n);

// Stream form: a uint32 count n, then n uint32 values, little-endian.
void writeIdList(std::ostream& out, const std::vector<uint32_t>& list);
// A count that the stream cannot satisfy leaves the stream failed and gives
// an empty list, without allocating for the damaged count.
std::vector<uint32_t> readIdList(std::istream& in);
const std::vector<uint32_t>* readIdListInterned(std::istream& in);
// The same two, as the id lists of the cache files call them.
const std::vector<uint32_t>* readIdSeq(std::istream& in);
void writeIdSeq(const std::vector<uint32_t>& ids, std::ostream& out);

bool anyNonZero(const std::vector<uint8_t>& bytes);
