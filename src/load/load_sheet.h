#pragma once
// The data sheet of a shipment workbook: the sheet that holds a load's
// container row and block payloads (CtrLoad::write, CtrLoad::readFile).
//
// Which sheet that is, by edition:
//   H7     the first sheet whose name contains "data", else the first whose
//          name contains "数据", else the sheet at index 1 when there are two
//          or more, else as below;
//   other  the first sheet whose name contains "data"; when none does, a
//          sheet "data" is appended to the workbook and selected.
// Writing always goes to the sheet at index 1, whatever its name.
#include <cstdint>

#include "core/wstr.h"
#include "workbook/exl.h"

// Makes the data sheet of the workbook current (above).
void selectDataSheet(Exl& book);

// The sections a load's units may name: -1 (none) and 0 to 4095. No
// container stops at more places, and every list by section is sized by the
// highest section, so CtrLoad::readFile refuses a stored section past 4095
// before any such list is made.
inline constexpr int32_t kSectionLimit = 4096;

// A stored section that no container has, as the readers refuse it:
// std::runtime_error "Section index out of range in <path>: <value>".
[[noreturn]] void throwSectionOutOfRange(const WStr& path, int64_t value);
