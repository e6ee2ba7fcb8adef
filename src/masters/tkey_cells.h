#pragma once
// The five cells of an article sheet that describe a carton (length, width,
// height, an optional weight and the upright-only flag) read and written as
// one box-type key.
#include <cstdint>

#include "core/length.h"
#include "solver/recipes/box_type.h"

class Exl;

// The columns of the five cells. A weight column of kExlUnset means the
// sheet has none.
struct TKeyCols {
    int32_t l = -1;
    int32_t w = -1;
    int32_t h = -1;
    int32_t weight = -1;
    int32_t uprightOnly = -1;
};

// A key of six plain values, stored as given (tKeyOf derives hasWeight from
// the weight instead).
TKey makeTKey(int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly, bool hasWeight);

// Lengths in the unit, rounded up (occupied extents); the weight in grams
// (kilograms times 1000, rounded) with hasWeight when the sheet has a weight
// column and the cell is not empty, else 0 without; upright-only by the
// boolean cell rule. A refused length throws the length reader's
// std::runtime_error.
TKey readTKeyCells(const Exl& book, int32_t row, const TKeyCols& cols, int32_t unit);
// The lengths (keeping a cell's text that already reads as the length when
// keepText is set); the weight in kilograms when the key has one, else the
// cell cleared (nothing without a weight column); "YES" or "NO".
void writeTKeyCells(Exl& book, int32_t row, const TKeyCols& cols, const TKey& key, int32_t unit, bool keepText);
