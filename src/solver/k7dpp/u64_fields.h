#pragma once
// Small unsigned vectors packed into one 64-bit word: field i takes bits
// 8 i to 8 i + 7, so a word holds at most eight values of 0 to 255. The
// floor planner keys short count vectors this way.
//
//   bits  63..56  55..48  ...  15..8  7..0
//   field    7       6    ...     1     0
//
// A word does not record how many fields it holds: the caller keeps that
// (its structural size). Pure functions; no state.
#include <cstdint>
#include <span>
#include <vector>

// Every value, read as unsigned 32-bit, is at most 255 (a negative value
// does not fit), and there are at most eight of them.
bool qFitsU64(std::span<const int32_t> values);

// Value i (sign-extended, then shifted) ORed in at bit 8 i; an empty list
// gives 0. Callers check qFitsU64 first: a value that does not fit spills
// into the fields above it. Values past the eighth are ignored.
uint64_t gU64(std::span<const int32_t> values);

// No bit of the word lies at or above bit 8 x fields: a word of that many
// fields holds it whole. Any word fits eight (or more) fields.
bool qU64FitsFields(uint64_t word, int fields);

// Field i (0 to 7) of the word.
int32_t gU64I(uint64_t word, int i);

// The sum of fields 0 .. fields - 1 (at most eight).
int32_t gU64Sum(uint64_t word, int fields);

// Fields 0 .. fields - 1 (at most eight) as a vector.
std::vector<int32_t> gU64Nums(uint64_t word, int fields);

// The word with field i (0 to 7) removed: the fields below it stay, the
// fields above move down one slot and the top slot becomes 0.
uint64_t gU64IExcept(uint64_t word, int i);

// The word with field i (0 to 7) lowered by d; the other fields are left as
// they are. Callers keep d within the field's value (the field is taken
// modulo 256 otherwise, never borrowing from its neighbour).
uint64_t gU64Idn(uint64_t word, int i, int32_t d);
