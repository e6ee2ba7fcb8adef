/*
 * Copies files a session reads or writes into the bundle's "inputs" and "outputs" folders, and
 * records each copy, miss or failure in the shared gReplayManifest. captureReplayFile builds a
 * content key and returns the earlier bundle path when that key is already registered. Otherwise
 * it copies the file, hashes both source and copy, appends an entry and saves. Misses and failures
 * go to entries without a "bundlePath", which also save; addCaptureIssue only edits the manifest.
 */
#include "session/replay_capture.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/clock.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/bundle_paths.h"
#include "session/replay_bundle_input.h"
#include "session/replay_manifest.h"
#include "session/replay_session_state.h"
#include "session/bundle_probes.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {


std::string utf8(const WStr& text) { return wstrToUtf8(text); }

// Replaces a manifest that is not an object and a member that is not an array, so push_back on the
// result always meets an array.
json& manifestArray(const char* key) {
    if (!gReplayManifest.is_object()) gReplayManifest = json::object();
    json& array = gReplayManifest[key];
    if (!array.is_array()) array = json::array();
    return array;
}

}  // namespace

void addCaptureIssue(const WStr& issue, const WStr& detail) {
    if (gReplayBundleDir.empty()) return;
    if (!gReplayManifest.is_object()) gReplayManifest = json::object();
    gReplayManifest["captureIncomplete"] = true;
    json entry = json::object();
    entry["issue"] = utf8(issue);
    if (!detail.empty()) entry["detail"] = utf8(detail);
    entry["observedAt"] = utf8(nowLogStamp());
    manifestArray("captureIssues").push_back(std::move(entry));
}

void recordCaptureCopyError(const WStr& path, const WStr& kind, bool isOutput, const WStr& message) {
    if (gReplayBundleDir.empty()) return;
    json entry = json::object();
    entry["kind"] = utf8(kind);
    entry["originalPath"] = utf8(path);
    entry["copyError"] = true;
    entry["error"] = utf8(message);
    entry["observedAt"] = utf8(nowLogStamp());
    manifestArray(isOutput ? "outputs" : "inputs").push_back(std::move(entry));
    addCaptureIssue(isOutput ? u"output_copy_error" : u"input_copy_error", path + u": " + message);
    saveReplayManifest();
}

void recordMissingInput(const WStr& resolvedPath, const WStr& key, const WStr& kind) {
    // insert fails for a key already seen, so a repeated miss adds no second entry and no second
    // issue.
    if (!gMissingInputs.insert(key).second) return;
    json entry = json::object();
    entry["kind"] = utf8(kind);
    entry["originalPath"] = utf8(resolvedPath);
    entry["missing"] = true;
    entry["observedAt"] = utf8(nowLogStamp());
    manifestArray("inputs").push_back(std::move(entry));
    addCaptureIssue(u"missing_input", resolvedPath);
    saveReplayManifest();
}

WStr captureReplayFile(const WStr& path, const WStr& kind, bool isOutput) {
    if (path.empty() || gReplayBundleDir.empty() || gSessionClosed) return path;
    fs::path destination;
    bool copyStarted = false;
    try {
        const fs::path resolved = normalizeReplayPath(pathFromText(path));
        const WStr resolvedText = pathText(resolved);
        if (!fs::exists(resolved)) {  // throws when existence cannot be told
            if (!isOutput) recordMissingInput(resolvedText, resolvedText, kind);
            return path;
        }
        const std::string sourceDigest = sha256File(resolved);
        WStr key = resolvedText;
        int64_t ticks = 0;
        // The key is "/d/m.xlsx|" plus 64 hex digits when the file can be hashed, "/d/m.xlsx|"
        // plus the ticks when only its write time can be read, and the path alone otherwise.
        // Changed content gives a new key and therefore a new copy.
        if (!sourceDigest.empty())
            key += u"|" + utf8ToWStr(sourceDigest);
        else if (lastWriteTicks(resolved, ticks))
            key += u"|" + utf8ToWStr(std::to_string(ticks));

        std::map<WStr, WStr>& registry = isOutput ? gCapturedOutputs : gCapturedInputs;
        // A key that was already captured returns the earlier copy's path and adds nothing to the
        // manifest.
        if (const auto it = registry.find(key); it != registry.end()) return it->second;

        const fs::path folder = pathFromText(gReplayBundleDir) / (isOutput ? "outputs" : "inputs");
        makeDirectories(folder);
        destination = bundleCopyPath(folder, kind, isOutput, resolved);
        // copyStarted brackets only copy_file, so the catch removes a destination only when this
        // call may have created it.
        copyStarted = true;
        fs::copy_file(resolved, destination, fs::copy_options::none);  // never over an existing file
        copyStarted = false;
        const WStr bundlePath = bundleRelativePath(destination);
        registry[key] = bundlePath;

        const std::string copyDigest = sha256File(destination);
        json entry = json::object();
        entry["kind"] = utf8(kind);
        entry["originalPath"] = utf8(resolvedText);
        entry["bundlePath"] = utf8(bundlePath);
        if (!sourceDigest.empty()) entry["sourceSha256"] = sourceDigest;
        if (!copyDigest.empty()) entry["sha256"] = copyDigest;
        // When both digests exist, a difference sets hashMismatch and adds an issue. When either
        // digest is missing, hashError and an issue are set instead. The copy is still listed and
        // returned in both cases.
        if (!sourceDigest.empty() && !copyDigest.empty()) {
            if (sourceDigest != copyDigest) {
                entry["hashMismatch"] = true;
                addCaptureIssue(isOutput ? u"output_hash_mismatch" : u"input_hash_mismatch", resolvedText);
            }
        } else {
            entry["hashError"] = true;
            addCaptureIssue(isOutput ? u"output_hash_error" : u"input_hash_error", resolvedText);
        }
        std::error_code ec;
        // The size and write ticks describe the source, not the copy, and each is left out when it
        // cannot be read.
        const uintmax_t size = fs::file_size(resolved, ec);
        if (!ec) entry["sizeBytes"] = size;
        if (lastWriteTicks(resolved, ticks)) entry["lastWriteTicks"] = ticks;
        entry["copiedAt"] = utf8(nowLogStamp());
        manifestArray(isOutput ? "outputs" : "inputs").push_back(std::move(entry));
        saveReplayManifest();
        return bundlePath;
    } catch (const std::exception& e) {
        // A copy that broke off must not stay in the bundle as if it were
        // the file (the destination name was free, so it is ours).
        const auto* fsError = dynamic_cast<const fs::filesystem_error*>(&e);
        // copy_file without options fails with file_exists when the destination name is taken.
        // That file is not this call's copy, so it is kept.
        const bool someoneElses = fsError && fsError->code() == std::errc::file_exists;
        if (copyStarted && !destination.empty() && !someoneElses) {
            std::error_code ec;
            fs::remove(destination, ec);
        }
        // The error entry records the path as the caller gave it, not the resolved one.
        recordCaptureCopyError(path, kind, isOutput, utf8ToWStr(e.what()));
    } catch (...) {
        recordCaptureCopyError(path, kind, isOutput, u"unknown file copy error");
    }
    return path;
}

WStr captureReplayInput(const WStr& path, const WStr& kind) { return captureReplayFile(path, kind, false); }

WStr captureReplayOutput(const WStr& path, const WStr& kind) { return captureReplayFile(path, kind, true); }
