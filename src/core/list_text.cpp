#include "core/list_text.h"

#include "core/jn_list.h"

WStr listTextU32(const std::vector<uint32_t>& values) {
    // The values print as int32; an int32 view of uint32 storage is allowed.
    return listTextI32(std::span<const int32_t>(reinterpret_cast<const int32_t*>(values.data()), values.size()));
}
