#pragma once
// The packing list (装箱单) of the account rindo: one sheet with the seven
// headers of kQtyImportHeaders in row 3, the size unit in cell I1 ("cm" or
// "mm" in three spellings each) and from row 5 one carton line per row
// (name, boxes, length, width, height, kilograms, type 0 or 1). The reader
// merges the lines of one SKU, lists incomplete rows and refuses anything
// else; it changes no master. Rows are 1-based sheet rows throughout.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

struct RindoSkuSpec {
    WStr name;             // trimmed of white space at both ends
    int32_t qty = 0;       // boxes, summed over the SKU's rows
    int16_t length = 0;    // mm
    int16_t width = 0;     // mm
    int16_t height = 0;    // mm
    int32_t weight = 0;    // grams
    double type = 0;       // 0 or 1
    int32_t firstRow = 0;  // the row where the SKU first stands
};

struct RindoPackingList {
    WStr path;
    int32_t sheetIndex = 0;
    WStr sheetName;
    int32_t sheetCount = 0;
    std::vector<RindoSkuSpec> specs;   // in order of first appearance
    std::vector<int32_t> skippedRows;  // incomplete rows, ascending

    int32_t totalQty() const;
};

// Reads the referenced sheet. Throws std::runtime_error with the Chinese
// message of the first fault: the workbook does not open
// ("RINDO装箱单无法读取：" + path), a header of row 3 differs, I1 is no
// unit, a cell of a row is no number or out of range, a repeated SKU's
// sizes, weight or type differ from its first row, or no SKU is left.
// Rows 5 to 100004 at most are read; nine empty cells A..I end the data.
RindoPackingList readRindoPackingList(const ExlRef& ref);
