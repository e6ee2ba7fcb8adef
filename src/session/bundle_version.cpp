/*
 * Gates replay of recorded bundles: version text is parsed into two numbers and compared with
 * kReplayBundleVersion under the developer or recovery rule, and checkReplayBundleManifest ties
 * this to a log on disk by finding its bundle folder, reading the manifest and refusing the
 * retired length geometry before the version rule runs. Only the geometry refusal follows the UI
 * language.
 */
#include "session/bundle_version.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_paths.h"
#include "session/replay_manifest.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kRetiredLattice = "DualIntegerLatticeV1";
// Record lines of a log that the retired-geometry test looks at.
constexpr int kRetiredLatticeLines = 64;

// One side of a version: a whole base-10 number filling the text.
bool parseVersionPart(const std::string& part, int32_t& value) {
    const char* begin = part.c_str();
    char* end = nullptr;
    // errno is cleared first because strtol sets it only on overflow, so a stale ERANGE left by
    // earlier code would otherwise fail the part.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin) return false;  // no digit
    // Where long is 64 bits, strtol accepts values beyond int32, so these bounds are what keep the
    // cast below exact.
    if (errno == ERANGE || parsed > INT32_MAX || parsed < INT32_MIN) return false;
    if (end != begin + part.size()) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

WStr versionMessage(const char* head, const std::string& recorded) {
    return utf8ToWStr(std::string(head) + recorded + ", runtime=" + kReplayBundleVersion);
}

WStr retiredLatticeMessage() {
    if (theAccountProfile.chineseUi) {
        return u"回放包由已停用的 0.1 英寸计算网格版本录制（DualIntegerLatticeV1），其坐标是网格刻度而不是毫米；"
               u"请用录制它的那个版本回放。";
    }
    return u"Replay bundle uses the retired DualIntegerLatticeV1 geometry; replay it with its originating build and "
           u"migrate source inputs.";
}

}  // namespace

BundleVersion parseBundleVersion(const std::string& text) {
    BundleVersion version;
    const size_t dot = text.find('.');
    if (text.empty() || dot == std::string::npos) return version;
    int32_t major = 0;
    int32_t minor = 0;
    if (!parseVersionPart(text.substr(0, dot), major) || !parseVersionPart(text.substr(dot + 1), minor)) return version;
    // Example: "-1.0" parses to major -1 and fails here; "+1.2" passes as 1 and 2, since strtol
    // accepts one sign.
    if (major < 0 || minor < 0) return version;
    version.major = major;
    version.minor = minor;
    version.ok = true;
    return version;
}

WStr manifestBundleVersion(const WStr& replayFile) {
    if (replayFile.empty()) return {};
    json manifest;
    if (!readBundleManifest(normalizeReplayPath(pathFromText(replayFile)), manifest)) return {};
    return jsonStringMemberW(manifest, "bundleVersion");
}

bool checkReplayBundleVersion(const std::string& recorded, WStr& message) {
    const BundleVersion runtime = parseBundleVersion(kReplayBundleVersion);
    const BundleVersion version = parseBundleVersion(recorded);
    if (!runtime.ok || !version.ok) {
        message = versionMessage("Replay bundle version parse failed: recorded=", recorded);
        return false;
    }
    if (runtime.major != version.major) {
        message = versionMessage("Replay bundle major version mismatch: recorded=", recorded);
        return false;
    }
    // Example with runtime 1.1: recorded 1.0 and 1.1 pass, 1.2 fails here, and 2.0 already failed
    // above on the major.
    if (runtime.minor >= version.minor) return true;
    message = versionMessage("Replay bundle minor version is newer than runtime: recorded=", recorded);
    return false;
}

bool checkRecoveryBundleVersion(const std::string& recorded, WStr& message) {
    const BundleVersion runtime = parseBundleVersion(kReplayBundleVersion);
    const BundleVersion version = parseBundleVersion(recorded);
    if (!runtime.ok || !version.ok) {
        message = versionMessage("Replay recovery bundle version parse failed: recorded=", recorded);
        return false;
    }
    // Unlike the replay rule, an older minor such as 1.0 against 1.1 is refused as well.
    if (runtime.major == version.major && runtime.minor == version.minor) return true;
    message = versionMessage("Replay recovery requires the current bundle version: recorded=", recorded);
    return false;
}

bool usesRetiredLattice(const fs::path& replayLog) {
    // A log that is not a regular file is not read here (a named pipe would
    // wait for a writer); the log loader refuses it.
    std::error_code ec;
    if (!fs::is_regular_file(replayLog, ec)) return false;
    std::ifstream in(replayLog, std::ios::binary);
    if (!in.is_open()) return false;
    std::string line;
    int examined = 0;
    bool first = true;
    while (examined < kRetiredLatticeLines && std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() != '{') continue;
        ++examined;
        // The non-throwing parse (exceptions off, comments not ignored) yields a discarded value
        // for bad JSON, so a corrupt line is skipped instead of ending the check.
        const json record = json::parse(line, nullptr, false, false);
        if (record.is_discarded() || !record.is_object()) continue;
        if (jsonStringMember(record, "type") != "SessionStart") continue;
        const auto marker = record.find("lengthQuantization");
        // The loop returns at the first SessionStart whatever its marker, so a later SessionStart
        // record is never consulted.
        return marker != record.end() && marker->is_string() && marker->get<std::string>() == kRetiredLattice;
    }
    return false;
}

bool checkReplayBundleManifest(const WStr& replayLog, WStr& message) {
    message.clear();
    if (replayLog.empty()) return true;
    const fs::path log = normalizeReplayPath(pathFromText(replayLog));
    const fs::path bundle = bundleDirOf(log);
    if (bundle.empty()) {
        // A log without a manifest beside it has no version to check, so only the geometry marker
        // inside the log can refuse it.
        if (!usesRetiredLattice(log)) return true;
        message = retiredLatticeMessage();
        return false;
    }
    json manifest;
    if (!readBundleManifest(log, manifest)) {
        message = u"Replay bundle manifest parse failed: " + pathText(bundle / "manifest.json");
        return false;
    }
    // find is called only on an object; an array or scalar manifest is treated as lacking the
    // member.
    const auto version = manifest.is_object() ? manifest.find("bundleVersion") : manifest.end();
    if (version == manifest.end() || !version->is_string()) {
        message = u"Replay bundle manifest missing bundleVersion";
        return false;
    }
    // The manifest marker is tried first, and the log is read only when it does not match; either
    // one refuses. Both come before the version rule, so a retired bundle gets the geometry
    // message even when its version would also fail.
    if (jsonStringMember(manifest, "lengthQuantization") == kRetiredLattice || usesRetiredLattice(log)) {
        message = retiredLatticeMessage();
        return false;
    }
    return checkReplayBundleVersion(version->get<std::string>(), message);
}
