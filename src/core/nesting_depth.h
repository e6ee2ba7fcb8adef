#pragma once
// How deep the values of a record read from a file may nest. The readers walk
// what they read recursively (a record written back as text, a saved block's
// tree of stacks), one call level per level of the record, and a file may
// nest without end; a deeper record is refused before any walk could run the
// stack out. Everything this program writes nests a few levels.
//
// Levels count from 1: the record itself (or the first node below a saved
// block's root) is level 1; a record of exactly kMaxNestingDepth levels is
// read.
#include <cstdint>

inline constexpr int32_t kMaxNestingDepth = 64;
