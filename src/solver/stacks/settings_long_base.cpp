/*
 * A unit's long base counts as broadwise either by the l_XL length rule or, under isBenk, by width
 * below 710.
 */
#include "config/account_profile.h"
#include "config/settings.h"
#include "solver/stacks/d_master.h"

bool Settings::qLongBaseBroadwise(const D& unit, int16_t containerWidth) const {
    const int16_t length = unit.baseLength();
    const int16_t width = unit.baseWidth();
    if (q_l_XL && l_XL <= length && length <= containerWidth) return true;
    if (theAccountProfile.isBenk && width < 710) return length <= containerWidth;
    return false;
}
