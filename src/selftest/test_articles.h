#pragma once
// Articles and container rows the saved-article and masterdata self-tests
// build in memory. The articles go into lists of the test, never into
// theArtMaster by themselves; their units and box types are interned into
// the shared masters as they are made.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "masters/art_master.h"
#include "masters/ctr_row.h"

// A single-piece unit article: ja and nArtKey as given (nArtNo unset), the
// name and the unit entry of EMaster::internPiece(l, w, h, weight,
// capacity); weight and capacity in grams.
Art makeH7TestArt(int32_t ja, int32_t nArtKey, const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                  int32_t capacity);
// The same appended to the list, ja the list's size before the append and
// nArtKey 16001 plus that size.
void appendH7TestArt(std::vector<Art>& arts, const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                     int32_t capacity);
// A G7 box-type article (no unit entry): ja and nArtKey as given, every name
// the given one, qWtGiven the weight-provided flag, and the box type of the
// key (l, w, h, weight, upright, weight provided).
Art makeG7TestArt(int32_t ja, int32_t nArtKey, const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                  bool upright, bool weightProvided);
// A container row bound to the sheet columns "ID", "Length", "Width",
// "Height", "Capacity": the id as its id and both names, the sizes (lz the
// length, lx the width, ly the height), wv the capacity in grams and the
// volume in 64 bits; row and spec index stay -1.
CtrRow makeTestCtrRow(const WStr& id, int16_t length, int16_t width, int16_t height, int32_t capacity);
