#pragma once
// A saved shipment workbook as the fill-material summary reads it: the sheet
// "充气袋和蜂窝块" with its title, the airbag rows (120x80, 100x200), an empty
// row and the honeycomb rows (1, 2, 3 and 5 layers), counts in column 2 and
// only the counts above 0 written; then a sheet "data" with the name in A1.
#include <cstdint>

#include "core/wstr.h"

struct FillMaterialFixtureCounts {
    int32_t airbag120x80 = 0;
    int32_t airbag100x200 = 0;
    int32_t honeycomb1 = 0;
    int32_t honeycomb2 = 0;
    int32_t honeycomb3 = 0;
    int32_t honeycomb5 = 0;
};

// Throws std::runtime_error "QUAV fill-material fixture workbook should be
// created", "... should reopen" or "... should save".
void writeFillMaterialShipmentFixture(const WStr& path, const WStr& name, const FillMaterialFixtureCounts& counts);
