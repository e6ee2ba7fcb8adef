#pragma once
// A workbook sheet by path and index, and a 0-based cell position.
#include <cstdint>
#include <utility>

#include "core/num_max.h"
#include "core/wstr.h"

// The unset value of every index and position of the workbook layer.
constexpr int32_t kExlUnset = kNumMax;

struct ExlRef {
    WStr path;  // as the caller names it, absolute or relative to the working folder
    int32_t sheet = 0;

    ExlRef() = default;
    ExlRef(WStr path, int32_t sheet) : path(std::move(path)), sheet(sheet) {}

    // The sheet whose name contains the name. A name no sheet contains gives
    // the sheet count (the index a new sheet would get); a file that does not
    // open, or that refuses such a sheet, gives kExlUnset. When the first
    // sheet cannot be loaded but the workbook's sheet list can, a sheet of
    // that list whose name contains the name still gives its own index.
    static ExlRef fromSheetName(const WStr& path, const WStr& name);

    // «data/orders.xlsx, 表1»: the path and the 1-based sheet number; the
    // path alone for an unset sheet (kExlUnset), which names no sheet.
    WStr describe() const;

    bool operator==(const ExlRef&) const = default;
};

struct ExlPos {
    int32_t row = kExlUnset;
    int32_t col = kExlUnset;

    ExlPos() = default;
    ExlPos(int32_t row, int32_t col) : row(row), col(col) {}

    // No cell: either member unset.
    bool isUnset() const { return row == kExlUnset || col == kExlUnset; }

    bool operator==(const ExlPos&) const = default;
};

// A position moved by an offset (member-wise sum).
ExlPos exlPosAdd(ExlPos a, ExlPos b);
// The next column of the same row; an unset position gives an unset one.
ExlPos exlPosRightOf(ExlPos pos);
