#pragma once
// Refusal of workbooks saved on the retired 0.1-inch length lattice.
#include "core/wstr.h"

// Throws std::runtime_error (UTF-8 text, in the UI language). With an empty
// path the text is the explanation alone; otherwise it is framed as a read
// failure of the workbook at that path.
[[noreturn]] void throwRetiredLatticeError(const WStr& workbookPath);
