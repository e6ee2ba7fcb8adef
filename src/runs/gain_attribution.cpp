/*
 * Reads a comparison report as nlohmann JSON and derives its gain attribution. The gain is how
 * much the human's analysis volume exceeds the quick pack. The part up to the human volume missing
 * from the best order-total anchor is labelled order data unavailable, and the rest is charged to
 * a solver layer chosen from the report's flags. The json*At readers take members leniently: they
 * give 0, false or empty for a missing key, a null value or a non-object parent, and throw
 * type_error 302 for a wrong type. bestAnchor, solverGainLayer and the JSON builders all feed
 * gainAttributionJson, which assembles the output object.
 */
#include "runs/gain_attribution.h"

#include <algorithm>
#include <cmath>

#include "runs/anchor_compare.h"
#include "runs/json_file.h"

namespace {

using Json = nlohmann::json;

// The member, or null when the value is no object or lacks the key.
const Json& memberAt(const Json& object, const char* key) {
    // Static, so the reference returned for a missing member stays valid after the call.
    static const Json kNull;
    if (!object.is_object()) return kNull;
    const auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

[[noreturn]] void throwNotA(const char* what, const Json& value) {
    // Uses the same error id and message form as the library's own type errors, so callers
    // catching json::type_error see both alike.
    throw Json::type_error::create(302, std::string("type must be ") + what + ", but is " + value.type_name(), &value);
}

}  // namespace

bool jsonBoolAt(const Json& object, const char* key) {
    const Json& v = memberAt(object, key);
    // A missing key and an explicit null both read as false.
    if (v.is_null()) return false;
    if (!v.is_boolean()) throwNotA("boolean", v);
    return v.get<bool>();
}

double jsonNumberAt(const Json& object, const char* key) {
    const Json& v = memberAt(object, key);
    if (v.is_null()) return 0.0;
    if (!v.is_number()) throwNotA("number", v);
    // Integers are converted to double as well.
    return v.get<double>();
}

int64_t jsonIntAt(const Json& object, const char* key) {
    const Json& v = memberAt(object, key);
    if (v.is_null()) return 0;
    if (!v.is_number()) throwNotA("number", v);
    if (v.is_number_float()) {
        // Truncated toward zero: 12.7 gives 12 and -3.9 gives -3.
        const double d = std::trunc(v.get<double>());
        // Held to the 64-bit range; a value beyond it is no volume of ours.
        if (!(d > -9.2e18)) return INT64_MIN;
        if (!(d < 9.2e18)) return INT64_MAX;
        return static_cast<int64_t>(d);
    }
    // Unsigned values above INT64_MAX clamp instead of wrapping negative.
    if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX));
    return v.get<int64_t>();
}

WStr jsonTextAt(const Json& object, const char* key) {
    const Json& v = memberAt(object, key);
    if (v.is_null()) return WStr();
    if (!v.is_string()) throwNotA("string", v);
    const std::string& s = v.get_ref<const std::string&>();
    WStr out;
    out.reserve(s.size());
    // Each byte is widened to one char16_t with no UTF-8 decoding. ASCII text comes through
    // unchanged, while a multi-byte character becomes several units.
    for (unsigned char c : s) out.push_back(static_cast<char16_t>(c));
    return out;
}

AnchorSummary bestAnchor(const Json& anchors) {
    AnchorSummary best;
    if (!anchors.is_array()) return best;
    for (const Json& e : anchors) {
        // A non-object entry reads as 0 coverage and 0 overlap through the lenient readers.
        const double coverage = jsonNumberAt(e, "humanCoverage");
        const int64_t overlap = jsonIntAt(e, "overlapVfr");
        // Only a strictly better entry replaces best: higher humanCoverage first, then higher
        // overlapVfr on equal coverage. Of equal entries the first is kept, and an entry that does
        // not beat the default AnchorSummary is never taken.
        if (!(coverage > best.humanCoverage || (coverage == best.humanCoverage && overlap > best.overlapVfr)))
            continue;
        best.source = jsonTextAt(e, "source");
        best.anchorVfr = jsonIntAt(e, "anchorVfr");
        best.overlapVfr = overlap;
        best.missingHumanVfr = jsonIntAt(e, "missingHumanVfr");
        best.extraAnchorVfr = jsonIntAt(e, "extraAnchorVfr");
        best.humanCoverage = coverage;
        best.anchorCoverage = jsonNumberAt(e, "anchorCoverage");
    }
    return best;
}

Json anchorSummaryJson(const AnchorSummary& s) {
    // Each volume appears twice: raw under the Vfr key and as m3 text.
    Json j = Json::object();
    j["anchorCoverage"] = s.anchorCoverage;
    j["anchorM3"] = m3TextUtf8(s.anchorVfr);
    j["anchorVfr"] = s.anchorVfr;
    j["extraAnchorM3"] = m3TextUtf8(s.extraAnchorVfr);
    j["extraAnchorVfr"] = s.extraAnchorVfr;
    j["humanCoverage"] = s.humanCoverage;
    j["missingHumanM3"] = m3TextUtf8(s.missingHumanVfr);
    j["missingHumanVfr"] = s.missingHumanVfr;
    j["overlapM3"] = m3TextUtf8(s.overlapVfr);
    j["overlapVfr"] = s.overlapVfr;
    j["source"] = toUtf8Text(s.source);
    return j;
}

Json waterfallLayerJson(const std::string& layer, int64_t gain, int64_t total) {
    Json j = Json::object();
    j["gainM3"] = m3TextUtf8(gain);
    j["gainVfr"] = gain;
    j["layer"] = layer;
    // Example: a gain of 30 in a total of 120 gives 0.25. A total of 0 or less gives 0 rather than
    // dividing.
    j["shareOfGain"] = total <= 0 ? 0.0 : static_cast<double>(gain) / static_cast<double>(total);
    return j;
}

std::string solverGainLayer(bool f, bool h, bool l, bool m, bool k) {
    // The first matching rule wins: without f every other flag is ignored, and h with l outranks
    // the floor flags.
    if (!f) return "splitUnitSemantics";
    if (h && l) return "orderCutOrderPackSelection";
    if (m && k) return "etobbBrOrCurrentLayoutRepresentation";
    if (m) return "dppFloorPlanTopology";
    if (l) return "qvaK7CookCtrLitMismatch";
    if (h) return "currentLayoutCookCtrLit";
    return "lowerLayerK7EtoBBOrCurrentLayoutRepresentation";
}

Json gainAttributionJson(const Json& report) {
    const Json& quick = memberAt(report, "quick");
    const Json& human = memberAt(report, "human");
    const Json& floor = memberAt(human, "savedDncFloor");
    const int64_t c = jsonIntAt(quick, "selectedPackVfr");
    const int64_t qn = jsonIntAt(quick, "netVolumeOms");
    const int64_t d = jsonIntAt(human, "analysisVfr");
    const int64_t hn = jsonIntAt(human, "netVolumeOms");
    const bool f = jsonBoolAt(human, "qWholeUnitRepresentableBySection");
    const bool h = jsonBoolAt(human, "qvaK7WholeUnitProjection");
    const bool l = jsonBoolAt(human, "cookCtrLitWholeUnitProjection");
    const bool m = jsonBoolAt(floor, "qAvailable");
    const bool k = jsonBoolAt(floor, "qFloorDncK7");
    const AnchorSummary bestQ = bestAnchor(memberAt(report, "quickPackAnchors"));
    const AnchorSummary bestO = bestAnchor(memberAt(report, "orderTotalAnchors"));

    // Both gains are clamped at 0, so a human volume below the quick pack gives no gain.
    const int64_t e = d > c ? d - c : 0;
    const int64_t netGain = hn > qn ? hn - qn : 0;
    // Example: human analysis 500 and quick pack 380 give e 120. If the best order-total anchor
    // misses 30 of the human volume, u is 30 and r is 90, the verdict is "mixedOrderDataAnd" plus
    // the layer, and the waterfall shares are 0.25 and 0.75. Missing 120 or more makes u 120, r 0
    // and the verdict orderDataUnavailable.
    const int64_t u = std::min(e, bestO.missingHumanVfr);
    const int64_t r = e - u;
    const std::string layer = solverGainLayer(f, h, l, m, k);

    std::string verdict;
    if (e == 0)
        verdict = "noHumanGain";
    else if (u >= e)
        verdict = "orderDataUnavailable";
    else if (u < 1)
        verdict = layer;
    else
        verdict = "mixedOrderDataAnd" + layer;

    Json waterfall = Json::array();
    if (u > 0) waterfall.push_back(waterfallLayerJson("orderDataUnavailable", u, e));
    if (r > 0) waterfall.push_back(waterfallLayerJson(layer, r, e));
    // With no gain both parts are 0, so a single noHumanGain layer with share 0 keeps the
    // waterfall non-empty.
    if (waterfall.empty()) waterfall.push_back(waterfallLayerJson("noHumanGain", 0, e));

    Json paired = Json::object();
    paired["dataUnavailableGainM3"] = m3TextUtf8(u);
    paired["dataUnavailableGainVfr"] = u;
    paired["primaryLayer"] = verdict;
    paired["qHumanFullyAvailableInOrderTotal"] = bestO.missingHumanVfr == 0;
    paired["qQuickPackSubsetOfHuman"] = bestQ.extraAnchorVfr == 0;
    paired["qSearchMoreRecoverableFromThisOrder"] = r > 0 && f && h && l;
    paired["solverCandidateGainM3"] = m3TextUtf8(r);
    paired["solverCandidateGainVfr"] = r;
    paired["waterfall"] = std::move(waterfall);

    Json gain = Json::object();
    auto both = [&gain](const std::string& stem, int64_t v) {
        gain[stem + "M3"] = m3TextUtf8(v);
        gain[stem + "Vfr"] = v;
    };
    both("analysis", e);
    both("humanAnalysis", d);
    // Not clamped, so this can be negative: the human analysis volume minus its saved net volume.
    both("humanAnalysisVsSavedNetDelta", d - hn);
    both("humanNetVolumeOms", hn);
    both("netVolumeOms", netGain);
    both("quickNetVolumeOms", qn);
    both("quickPack", c);

    Json oracle = Json::object();
    oracle["cookCtrLitWholeUnitProjection"] = l;
    oracle["dppVsEtoBIsolationStatus"] = m ? "saved_BaMap_DNC_floor_proxy" : "not_isolated_from_saved_BaMap";
    oracle["layer"] = layer;
    oracle["qDppVsEtoBIsolated"] = m;
    oracle["qRecoverableByOrderCutIfDemandAvailable"] = f && h && l;
    oracle["qSavedDncFloorAvailable"] = m;
    oracle["qSavedDncFloorK7"] = k;
    oracle["qWholeUnitRepresentableBySection"] = f;
    oracle["qvaK7WholeUnitProjection"] = h;

    Json out = Json::object();
    out["actualPairedOrder"] = std::move(paired);
    out["bestOrderTotalAnchor"] = anchorSummaryJson(bestO);
    out["bestQuickPackAnchor"] = anchorSummaryJson(bestQ);
    out["gain"] = std::move(gain);
    out["oraclePayloadIgnoringOrderAvailability"] = std::move(oracle);
    out["schemaVersion"] = 1;
    return out;
}
