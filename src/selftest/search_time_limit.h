#pragma once
// The time limit of a self-test that pins what a search answers. The edit-time
// search and the thin-carton search make a budget of a second of their own
// when the thread has none; a self-test that checks what they load, and not
// how fast, installs a budget of this limit first (an outer budget governs the
// nested ones), so that its verdict does not hang on how busy the machine is.
// It is the largest limit a G7 request takes, some twelve and a half days.
#include <cstdint>

#include "core/num_max.h"

inline constexpr int32_t kSelfTestSearchLimitMs = kNumMax;
