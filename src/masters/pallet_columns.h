#pragma once
// The unit columns of the article sheets (the pallet master columns) that
// the unit-load, H7 and J7 families share: which header texts name which
// column, and how lengths read when the headers say centimetres. The unit
// rows themselves are read and written by EMaster::internPalletRow and
// E::writePalletRow (masters/e_master.h).
//
// A column is found by lists of header texts: the first header from the left
// that contains any of them (exact case) wins, -1 when none does. Because the
// test is a substring test, "件数" also matches the split-pallet count
// headers, and "Height" or "Weight" match "Pallet Height" or "Pallet Weight"
// when those stand further left.
#include <cstdint>
#include <vector>

#include "core/length.h"
#include "core/wstr.h"

class Exl;

// Process-wide column slots (0-based column indexes, -1 for no column); all 0
// before the first header scan. The last header row scanned stays cached.
struct PalletColumnSlots {
    int32_t qtyCol = 0;
    int32_t lengthCol = 0;
    int32_t widthCol = 0;
    int32_t heightCol = 0;
    int32_t weightCol = 0;
    int32_t capacityCol = 0;
    int32_t palletHeightCol = 0;
    int32_t palletWeightCol = 0;
    int32_t splitRuleCol = 0;
    int32_t allowThreeRowCol = 0;
    int32_t isSplitCol = 0;
    int32_t split1CountCol = 0;
    int32_t split2CountCol = 0;
    int32_t split1HeightCol = 0;
    int32_t split2HeightCol = 0;
    // 1 when the length, width or height header holds "CM" or "cm" ("Cm"
    // does not count).
    uint8_t lengthsInCm = 0;
    std::vector<WStr> lastHeaders;  // starts empty: an empty row changes nothing
};

extern PalletColumnSlots thePalletColumns;

// The synonyms of the unit's own sizes and weight, in the order the slots are
// filled; the quantity, capacity, pallet and split-rule slots take the
// master data header tables (masterdata/header_synonyms.h).
const std::vector<WStr>& unitLengthHeaders();  // "标托长", "UL Length", ...
const std::vector<WStr>& unitWidthHeaders();   // "标托宽", "UL Width", ...
const std::vector<WStr>& unitHeightHeaders();  // the unit's height, "标托高" first
const std::vector<WStr>& unitWeightHeaders();  // the unit's weight, "标托重" first
// "允许三排竖装", "Allow 3 Row Upright", "Allow Three Row Upright".
const std::vector<WStr>& allowThreeRowUprightHeaders();

// "Name", "Length", "Width", "Height", "Weight", "Upright", or in Chinese
// "名", "长", "宽", "高", "重", "上".
std::vector<WStr> articleColumnHeaders(bool chinese);

// Fills the slots from a header row; a row equal to the last one scanned
// changes nothing.
void readSplitPalletColumns(const std::vector<WStr>& headers);

// false for col < 0 or past the row; true when headers[col] holds "CM", else
// when it holds "cm".
bool headerSaysCm(const std::vector<WStr>& headers, int32_t col);

// A length cell of a unit column. With centimetre headers: the cell's number
// x 10 rounded up to a whole millimetre, and with inch metadata the
// std::runtime_error "Workbook cannot combine inch metadata with cm column
// headers."; otherwise the stored text parsed in the unit under the role, 0
// when it does not parse.
Len readLenOrCm(const Exl& sheet, int32_t row, int32_t col, int32_t unit, LenRole role);

// Writes the header of every slot that is not negative into row 0: Chinese,
// except in the H7 family with an English interface (which also skips the
// quantity column); "允许三排竖装" for the account forp.
void writePalletHeaderRow(Exl& sheet);
