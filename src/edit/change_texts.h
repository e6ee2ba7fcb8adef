#pragma once
// The two one-line descriptions (English and Chinese) of a block edit or a
// layer edit, which its replay record carries for people who read the log.
// They are computed from the request and the load before the change; the
// members are declared with the load (CtrLoad::ctrLoadEditTextEn, ...).
//
// Pieces: a side reads as its code's name ("X0" .. "Y1", "?" otherwise); a
// block's position as "(x0,z0,y)"; numbers are plain decimals ("-" when
// negative, "0" for zero). The Chinese texts never name a created block: a
// creation reads as a move to the point.
#include <cstdint>

#include "core/wstr.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"

// Where a unit goes, by insert mode: 0 "above", 1 "below", n >= 2
// "on top slot-" and n - 2; empty for a negative mode.
WStr insertModeTextEn(int32_t iAddU);
// 0 "之上", 1 "之下", n >= 2 "在顶位" n - 2 "顶端"; empty for a negative mode.
WStr insertModeTextZh(int32_t iAddU);
