#pragma once
// The forp legacy-shift order regression: two customer orders of the forp
// fixture account solved through the whole order pipeline must still save a
// plan and load at least the net volume the account's plans reached before.
#include <cstdint>
#include <string>

#include "core/wstr.h"

// The fixture's folder below the test fixtures.
inline constexpr const char16_t* kForpLegacyShiftFixture = u"order_smokes/forp_legacy_shift_20260626";

// One case: solves fixture/orders/<orderFile> as forp (id 8) in a fresh
// scratch folder below the system temp folder; fails "FORP legacy-shift
// order failed to compute <label>" when nothing was saved and "FORP
// legacy-shift order OMS net volume fell for <label>" below the minimum
// (mm3). The scratch folder is removed when both checks pass.
void checkForpLegacyShiftOrder(const WStr& fixture, const WStr& label, const WStr& orderFile, int64_t minNetVolume);

// The self-test: both cases in order, under the fixture's data folder; the
// profile, settings and data-root override are put back, also on failure.
void testForpLegacyShiftOrderRegression();
