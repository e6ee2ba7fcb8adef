#pragma once
// The header row of a quantity import sheet (the rindo packing list): name,
// quantity, length, width, height, weight, type. Its length is also the
// number of cells a complete row fills.
#include <array>
#include <string_view>

inline constexpr std::array<std::u16string_view, 7> kQtyImportHeaders = {
    u"名称", u"数量", u"长度", u"宽度", u"高度", u"重量", u"类型",
};
