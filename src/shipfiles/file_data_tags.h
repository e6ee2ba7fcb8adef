#pragma once
// Texts in the first cell of a data sheet that mark what the sheet holds.
#include <string_view>

// The data sheet of a J7 pallet load plan (written and required on reading).
inline constexpr std::u16string_view kJ7PltLoadPlanTag = u"Quillstack J7 PltLoadPlan data";
// The data sheet of a G7 shipment: written with kG7ShipmentTag, read back
// with either tag.
inline constexpr std::u16string_view kG7ShipmentTag = u"Quillstack G7 shipment data";
inline constexpr std::u16string_view kG7ShipmentTagAlt = u"Halvoran G7 shipment data";
