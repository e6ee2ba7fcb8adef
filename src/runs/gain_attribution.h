#pragma once
// Gain attribution of the human-anchor report: how much more volume the
// human plan loads than the quick run's selected pack (the gain e), how much
// of it the open order cannot supply (u, what the best order-total anchor
// misses), and the layer of the planning chain the rest (r = e - u) is put
// on, as a waterfall of layers whose shares of e add up to 1.
//
// It only reads the report built so far: quick.selectedPackVfr (c),
// quick.netVolumeOms (qn), human.analysisVfr (d), human.netVolumeOms (hn),
// the human flags f = qWholeUnitRepresentableBySection,
// h = qvaK7WholeUnitProjection, l = cookCtrLitWholeUnitProjection,
// m = savedDncFloor.qAvailable, k = savedDncFloor.qFloorDncK7, and the
// anchor arrays quickPackAnchors and orderTotalAnchors. A missing object or
// key, or a null, reads as 0, false or empty. Pure; no solver is called.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

// The short form of one anchor entry.
struct AnchorSummary {
    WStr source;
    int64_t anchorVfr = 0;
    int64_t overlapVfr = 0;
    int64_t missingHumanVfr = 0;
    int64_t extraAnchorVfr = 0;
    double humanCoverage = 0.0;
    double anchorCoverage = 0.0;
};

// Member readers: a missing key, a null member or a value that is not an
// object read as false, 0 or empty; a member of another type throws the JSON
// library's type_error 302 ("type must be boolean, but is string", "type must
// be number, but is ...", "type must be string, but is ..."). jsonIntAt
// truncates a float toward zero; jsonTextAt widens the string byte by byte.
bool jsonBoolAt(const nlohmann::json& object, const char* key);
double jsonNumberAt(const nlohmann::json& object, const char* key);
int64_t jsonIntAt(const nlohmann::json& object, const char* key);
WStr jsonTextAt(const nlohmann::json& object, const char* key);

// The array's element of greatest humanCoverage, equal coverage going to the
// greater overlapVfr, ties to the earlier element; the empty summary when the
// value is not an array or no element beats coverage 0 and overlap 0.
AnchorSummary bestAnchor(const nlohmann::json& anchors);

// anchorCoverage, anchorM3, anchorVfr, extraAnchorM3, extraAnchorVfr,
// humanCoverage, missingHumanM3, missingHumanVfr, overlapM3, overlapVfr,
// source (UTF-8).
nlohmann::json anchorSummaryJson(const AnchorSummary& summary);

// gainM3, gainVfr, layer, shareOfGain (gain / total; 0 when total <= 0).
nlohmann::json waterfallLayerJson(const std::string& layer, int64_t gain, int64_t total);

// The solver layer of the human plan's flags, first rule that applies:
//   !f "splitUnitSemantics"; h && l "orderCutOrderPackSelection";
//   m && k "etobbBrOrCurrentLayoutRepresentation"; m "dppFloorPlanTopology";
//   l "qvaK7CookCtrLitMismatch"; h "currentLayoutCookCtrLit";
//   else "lowerLayerK7EtoBBOrCurrentLayoutRepresentation".
std::string solverGainLayer(bool f, bool h, bool l, bool m, bool k);

// The attribution object: actualPairedOrder, bestOrderTotalAnchor,
// bestQuickPackAnchor, gain, oraclePayloadIgnoringOrderAvailability,
// schemaVersion 1.
nlohmann::json gainAttributionJson(const nlohmann::json& report);
