#pragma once
// The items of the saved-against-current texts that the shipment open shows
// when master data changed since a shipment was saved.
#include "core/wstr.h"

// When the two texts differ, appends «name: saved=S, current=C», with "; "
// before it when the text is not empty; nothing when they are equal.
void appendSavedCurrent(WStr& text, const WStr& name, const WStr& saved, const WStr& current);
