/*
 * Converts between the carton cells of one article-sheet row and a TKey: readTKeyCells reads the
 * three lengths, the optional weight and the upright flag, and writeTKeyCells writes a key back
 * into the same columns, so a key read and then written through one TKeyCols lands in the cells it
 * came from.
 */
#include "masters/tkey_cells.h"

#include "workbook/exl.h"

TKey makeTKey(int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly, bool hasWeight) {
    TKey key;
    key.l = l;
    key.w = w;
    key.h = h;
    key.weight = weight;
    key.hasWeight = hasWeight ? 1 : 0;
    key.uprightOnly = uprightOnly ? 1 : 0;
    return key;
}

TKey readTKeyCells(const Exl& book, int32_t row, const TKeyCols& cols, int32_t unit) {
    const Len l = book.readLen(row, cols.l, unit, kRoleOccupiedExtent);
    const Len w = book.readLen(row, cols.w, unit, kRoleOccupiedExtent);
    const Len h = book.readLen(row, cols.h, unit, kRoleOccupiedExtent);
    // Without a weight column, or with an empty weight cell, the key gets hasWeight 0 and weight
    // 0, so a missing column and a blank cell read alike.
    const bool hasWeight = cols.weight != kExlUnset && !book.isEmpty(row, cols.weight);
    const int32_t weight = hasWeight ? book.getMm(row, cols.weight) : 0;
    return makeTKey(l, w, h, weight, book.getBool(row, cols.uprightOnly), hasWeight);
}

void writeTKeyCells(Exl& book, int32_t row, const TKeyCols& cols, const TKey& key, int32_t unit, bool keepText) {
    book.writeLen(row, cols.l, key.l, unit, kRoleOccupiedExtent, keepText);
    book.writeLen(row, cols.w, key.w, unit, kRoleOccupiedExtent, keepText);
    book.writeLen(row, cols.h, key.h, unit, kRoleOccupiedExtent, keepText);
    // With no weight column nothing is written for the weight; with one, a key without a weight
    // clears the cell so no older value is left in it.
    if (cols.weight != kExlUnset) {
        if (key.hasWeight)
            book.setMmAsM(row, cols.weight, key.weight);
        else
            book.clearCell(row, cols.weight);
    }
    // Any nonzero uprightOnly writes as yes.
    book.setYesNo(row, cols.uprightOnly, key.uprightOnly != 0);
}
