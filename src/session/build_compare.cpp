/*
 * Compares the build identity recorded in a replay bundle with the running one, both as JSON text.
 * Each comparison parses both texts without throwing, runs compareBuildKey over its keys into a
 * JSON array and returns that array's compact dump as the key list. exactBuildMatch parses that
 * list back and then also requires both builds to be known clean.
 */
#include "session/build_compare.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "session/replay_manifest.h"

using nlohmann::json;

namespace {

// The order here is the order of names in every key list; "buildTimeUtc" is left out, so it is
// never compared.
constexpr const char* kComparedKeys[] = {"account", "accountVersion", "appTitle", "buildCommit", "buildDirty"};

// The text parsed; false for an empty text or one that does not parse.
bool parseBuildText(const WStr& text, json& value) {
    if (text.empty()) return false;
    // With exceptions off, a bad text gives a discarded value instead of throwing; comments are
    // not skipped.
    value = json::parse(wstrToUtf8(text), nullptr, false, false);
    return !value.is_discarded();
}

bool isNaN(const json& value) { return value.is_number_float() && std::isnan(value.get<double>()); }

WStr keyListText(const json& keys) { return utf8ToWStr(keys.dump()); }

}  // namespace

WStr runtimeBuildInfoText() { return utf8ToWStr(replayBuildInfo().dump()); }

WStr replayBundleVersionText() { return utf8ToWStr(kReplayBundleVersion); }

json extractBuildInfo(const json& source) {
    json info = json::object();
    if (!source.is_object()) return info;
    for (const char* key : {"account", "accountVersion", "appTitle", "buildCommit", "buildDirty", "buildTimeUtc"}) {
        const auto member = source.find(key);
        if (member != source.end()) info[key] = *member;
    }
    return info;
}

void compareBuildKey(const json& recorded, const json& runtime, const char* key, json& mismatches,
                     bool missingCounts) {
    const bool inRecorded = recorded.is_object() && recorded.contains(key);
    const bool inRuntime = runtime.is_object() && runtime.contains(key);
    if (!inRecorded || !inRuntime) {
        if (missingCounts) mismatches.push_back(key);
        return;
    }
    const json& a = recorded.at(key);
    const json& b = runtime.at(key);
    // NaN equals nothing, not even NaN, so without this a recorded NaN would always count as a
    // mismatch.
    if ((isNaN(a) && b.is_number()) || (isNaN(b) && a.is_number())) return;
    if (a != b) mismatches.push_back(key);
}

WStr fatalBuildMismatchKeys(const WStr& recorded, const WStr& runtime) {
    json keys = json::array();
    json a;
    json b;
    // Only "account", and a side without it is no difference; a text that fails to parse leaves
    // the list empty.
    if (parseBuildText(recorded, a) && parseBuildText(runtime, b)) compareBuildKey(a, b, "account", keys, false);
    return keyListText(keys);
}

WStr diagnosticBuildMismatchKeys(const WStr& recorded, const WStr& runtime) {
    json keys = json::array();
    json a;
    json b;
    if (parseBuildText(recorded, a) && parseBuildText(runtime, b)) {
        for (const char* key : kComparedKeys) compareBuildKey(a, b, key, keys, false);
    }
    return keyListText(keys);
}

WStr exactBuildMismatchKeys(const WStr& recorded, const WStr& runtime) {
    json keys = json::array();
    json a;
    json b;
    if (!parseBuildText(recorded, a) || !parseBuildText(runtime, b)) {
        // A parse failure becomes the one name "buildInfo", so exact comparison never treats
        // unreadable input as a match.
        keys.push_back("buildInfo");
    } else {
        for (const char* key : kComparedKeys) compareBuildKey(a, b, key, keys, true);
    }
    return keyListText(keys);
}

json parseJsonArrayOrEmpty(const WStr& text) {
    json value = json::parse(wstrToUtf8(text), nullptr, false, false);
    if (value.is_discarded() || !value.is_array()) return json::array();
    return value;
}

bool buildDirtyOrUnknown(const json& buildInfo) {
    if (!buildInfo.is_object()) return true;
    const auto dirty = buildInfo.find("buildDirty");
    // {"buildDirty": false} gives false; a missing member, {"buildDirty": "no"} or true gives
    // true.
    return dirty == buildInfo.end() || !dirty->is_boolean() || dirty->get<bool>();
}

bool exactBuildMatch(const WStr& recorded, const WStr& runtime) {
    // Parses the key list back; an empty array means no mismatch. A parse failure already produced
    // ["buildInfo"], so it never reaches the dirty check as a match.
    const json keys = json::parse(wstrToUtf8(exactBuildMismatchKeys(recorded, runtime)), nullptr, false, false);
    const bool none = keys.is_null() || ((keys.is_array() || keys.is_object()) && keys.empty());
    if (!none) return false;
    json a;
    json b;
    if (!parseBuildText(recorded, a) || !parseBuildText(runtime, b)) return false;
    return !buildDirtyOrUnknown(a) && !buildDirtyOrUnknown(b);
}
