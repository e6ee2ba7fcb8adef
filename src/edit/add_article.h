#pragma once
// The add-article action of a container load (CtrLoad::doJaFue): what
// picking an article does with the present selection, and the insert-mode
// text of its log line.
#include <cstdint>

#include "core/wstr.h"
#include "load/ctr_load.h"

// An insert mode as the action's state line shows it: 0 "above selected"
// ("在选中托上面"), 1 "below selected" ("在选中托下面"), n >= 2 "top slot-"
// n - 2 ("在顶位" n - 2 "顶端"); Chinese when zh is set. Empty for a
// negative mode.
WStr iAddUText(int32_t n, bool zh);
// iAddUText in the account profile's UI language.
WStr iAddUText(int32_t n);
