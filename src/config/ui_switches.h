#pragma once
// Named readers of the per-account UI switches other subsystems read
// (UiSettings::uiSwitches, set from the account by accountDefaults).
#include "config/settings.h"

// The sixth switch: the account reads order workbooks, so a shipment's
// compute runs the order pipeline.
inline bool qOrderPipeline(const UiSettings& ui = theSettings.ui) { return ui.uiSwitches[5] != 0; }
// The seventh switch: the unit-load board (the account's isUnitLoad).
inline bool qUnitLoadUi(const UiSettings& ui = theSettings.ui) { return ui.uiSwitches[6] != 0; }
