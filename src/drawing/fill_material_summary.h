#pragma once
// The fill-material summary workbook "填充物汇总.xlsx": the airbag and
// honeycomb usage of several saved shipment workbooks (their sheet
// "充气袋和蜂窝块"), one column per shipment, one row per airbag type and
// honeycomb layer count, and a sum column. Inputs and the result are
// captured into the replay bundle when a session is open. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/wstr.h"

class Exl;

// The usage of one shipment workbook.
struct FillMaterialUsage {
    WStr label;  // the shipment's column heading
    // (kind, item) -> count; kind "充气袋" (airbags) or "蜂窝块" (honeycomb).
    std::map<std::pair<WStr, WStr>, int32_t> counts;
    std::vector<WStr> airbagItems;     // distinct, first seen first
    std::vector<WStr> honeycombItems;  // distinct, first seen first
};

// Writes the summary of the workbooks into the profile's output folder and
// answers its path. Files that do not open or hold no usage are listed under
// the rows. Throws std::runtime_error (UI language) when no file holds usage
// ("没有在已选择文件中找到“充气袋和蜂窝块”用量数据。"), or when the summary
// cannot be created or saved (the message ends with the path).
WStr writeFillMaterialSummary(const std::vector<WStr>& paths);

// The sheet "充气袋和蜂窝块" (or "充气袋和蜂窝板"), else the first sheet whose
// name holds "充气袋" and "蜂窝块" or "蜂窝板"; none otherwise.
std::optional<int32_t> findFillMaterialSheet(const Exl& book);
// Reads rows 0..199 of the sheet: a kind heading ("充气袋"/"Dunnages",
// "蜂窝块"/"蜂窝板"/"Honeycomb Panels") then item rows with the count in
// column 2 (else the first positive count of columns 1..4).
FillMaterialUsage readFillMaterialUsage(const WStr& path, Exl& book, int32_t sheetIndex);
// The column heading: A1 of a sheet named "...data...", else the fill
// sheet's title after its prefix, else the file's stem.
WStr fillUsageLabel(Exl& book, const WStr& path, int32_t fillSheet);
// The title after "充气袋蜂窝块图" or "Load Plan for Dunnages and
// HoneyCombPanels", trimmed; empty for any other title.
WStr stripFillSheetTitle(const WStr& text);
// The file name without folder and last extension, and without ".mrwd".
WStr shipmentFileStem(const WStr& path);
// The first run of ASCII digits as a decimal number; kNumMax when none.
int32_t leadingNumber(const WStr& text);
// The text without tabs, line ends, blanks and U+3000 at either end.
WStr trimBlanks(const WStr& text);
