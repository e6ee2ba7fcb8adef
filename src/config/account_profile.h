#pragma once
// The one process-wide record of the active account.
#include <cstdint>

#include "core/wstr.h"

enum EditionFamily : int32_t { UnitLoad = 0, H7 = 1, G7 = 2, J7 = 3 };

struct AccountProfile {
    WStr code;
    WStr displayName;
    WStr englishName;
    int32_t editionFamily = H7;
    int32_t accountId = 1;
    // UI language: set = Chinese, clear = English. Every bilingual message
    // picks its sentence by this flag.
    bool chineseUi = false;
};

extern AccountProfile theAccountProfile;
