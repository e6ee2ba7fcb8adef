/*
 * Points the flag at a constant false, so English holds until the profile repoints it.
 */
#include "core/ui_language.h"

namespace {
constexpr bool kEnglishUi = false;
}

const bool* theChineseUiFlag = &kEnglishUi;
