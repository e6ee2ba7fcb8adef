#pragma once
// Refusal of workbooks saved on the retired 0.1-inch length lattice.
#include "core/wstr.h"

// Why such a workbook is refused, in the UI language.
WStr retiredLatticeText();
// Throws std::runtime_error with retiredLatticeText alone (UTF-8). Where the
// workbook's path is known, the master data failure frame names it
// (throwLatticeFileError, masterdata/error_texts.h).
[[noreturn]] void throwRetiredLatticeError();
