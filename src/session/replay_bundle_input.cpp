/*
 * Chooses and checks the bundle copy that replaces an input file during replay.
 * resolveBundleInputOverride turns the stored override into a manifest reference.
 * verifyReplayBundleInputs then ranks that manifest's "inputs" entries with scoreBundleInput,
 * keeps the winner's "bundlePath" below the bundle folder, and compares sha256File of the copy
 * with the recorded digest. resolveReplayInputPath separately maps paths named in a replay log to
 * files near that log.
 */
#include "session/replay_bundle_input.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/sha256.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/bundle_paths.h"
#include "workbook/zip/zip_extract.h"

namespace fs = std::filesystem;
using nlohmann::json;

WStr gReplayInputBundle;

int scoreBundleInput(const json& entry, const WStr& path, const WStr& kind) {
    const bool kindMatch = !kind.empty() && jsonStringMemberW(entry, "kind") == kind;
    // A kind match fixes the score at 30 whatever the paths say. Without one, a request for
    // "/data/a.xlsx" scores 20 against original "/data/a.xlsx", 10 against "/old/a.xlsx", and 10
    // when only the copy's own file name is "a.xlsx".
    int score = kindMatch ? 30 : 0;
    const fs::path requested = pathFromText(path);
    const WStr original = jsonStringMemberW(entry, "originalPath");
    if (!original.empty()) {
        const fs::path originalPath = pathFromText(original);
        if (originalPath == requested) {
            score = kindMatch ? 30 : 20;
        } else if (!originalPath.filename().empty() && originalPath.filename() == requested.filename()) {
            score = kindMatch ? 30 : 10;
        }
    }
    const WStr bundlePath = jsonStringMemberW(entry, "bundlePath");
    if (!bundlePath.empty() && pathFromText(bundlePath).filename() == requested.filename() && score < 10) {
        score = 10;
    }
    return score;
}

WStr verifyReplayBundleInputs(const WStr& bundleRef, const WStr& originalPath, const WStr& kind, bool required) {
    if (bundleRef.empty() || originalPath.empty()) return {};
    const fs::path ref = normalizeReplayPath(pathFromText(bundleRef));
    const fs::path folder = bundleDirOf(ref);
    if (folder.empty()) return {};

    json manifest;
    if (!readBundleManifest(ref, manifest)) {
        if (required) throw std::runtime_error("Replay bundle manifest parse failed");
        return {};
    }
    const auto inputs = manifest.is_object() ? manifest.find("inputs") : manifest.end();
    if (!manifest.is_object() || inputs == manifest.end() || !inputs->is_array()) {
        if (required) throw std::runtime_error("Replay bundle manifest missing inputs");
        return {};
    }

    const json* kept = nullptr;
    int best = 0;
    for (const json& entry : *inputs) {
        // Entries without a bundlePath, such as the missing-input and copy-error entries that
        // capture writes, are never chosen. The strict comparison keeps the first of equal scores
        // and never keeps a score of 0.
        if (!entry.is_object() || jsonStringMember(entry, "bundlePath").empty()) continue;
        const int score = scoreBundleInput(entry, originalPath, kind);
        if (score > best) {
            best = score;
            kept = &entry;
        }
    }
    if (!kept) {
        if (required) {
            throw std::runtime_error("Replay bundle missing required input: " +
                                     wstrToUtf8(kind.empty() ? originalPath : kind));
        }
        return {};
    }

    // The copy must lie below the bundle folder: the entry path rule of the
    // zip layer refuses absolute paths, ".." and drive or stream names.
    const std::string bundlePath = jsonStringMember(*kept, "bundlePath");
    fs::path relative;
    WStr pathError;
    if (!zipEntryPathCheck(bundlePath, relative, pathError)) {
        throw std::runtime_error("Replay bundle input path is not safe: " + bundlePath);
    }
    const fs::path copy = folder / relative;
    if (!fs::exists(copy)) throw std::runtime_error("Replay bundle input file missing: " + copy.string());
    const std::string recorded = jsonStringMember(*kept, "sha256");
    // Without a recorded digest the copy is taken as it is. With one, an unreadable copy yields an
    // empty digest and counts as a mismatch.
    if (!recorded.empty()) {
        const std::string digest = sha256File(copy);
        if (digest.empty() || digest != recorded) {
            throw std::runtime_error("Replay bundle input hash mismatch: " + copy.string());
        }
    }
    return pathText(normalizeReplayPath(copy));
}

WStr resolveBundleInputOverride(const WStr& originalPath, const WStr& kind, bool required) {
    if (gReplayInputBundle.empty()) return {};
    // A folder is the bundle itself: its manifest stands for "a file inside".
    std::error_code ec;
    const fs::path named = pathFromText(gReplayInputBundle);
    // With the error_code form, a path whose type cannot be read counts as not a folder and is
    // used as a file reference.
    if (fs::is_directory(named, ec)) {
        return verifyReplayBundleInputs(pathText(named / "manifest.json"), originalPath, kind, required);
    }
    return verifyReplayBundleInputs(gReplayInputBundle, originalPath, kind, required);
}

void setReplayInputOverride(const WStr& path) {
    // resolveReplayInputPath without a log, which tests no existence for an
    // absolute path and so cannot fail here.
    const fs::path named = pathFromText(path);
    // A relative override is normalized when it is stored, not when it is later used.
    gReplayInputBundle = path.empty() || named.is_absolute() ? path : pathText(normalizeReplayPath(named));
}

void clearReplayInputOverride() { gReplayInputBundle.clear(); }

WStr resolveReplayInputPath(const WStr& replayFile, const WStr& path) {
    if (path.empty()) return path;
    const fs::path named = pathFromText(path);
    const fs::path logFolder = pathFromText(replayFile).parent_path();
    if (!named.is_absolute()) {
        return pathText(normalizeReplayPath(replayFile.empty() ? named : logFolder / named));
    }
    // A missing absolute path is looked for by name only when a log is known. The first of the two
    // folders that holds the file wins.
    if (fs::exists(named) || replayFile.empty()) return path;
    const fs::path name = named.filename();
    if (fs::exists(logFolder / name)) return pathText(normalizeReplayPath(logFolder / name));
    if (fs::exists(logFolder / "inputs" / name)) return pathText(normalizeReplayPath(logFolder / "inputs" / name));
    return path;
}

std::string sha256File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return {};
    Sha256 digest;
    std::vector<char> buffer(65536);
    // The last read is short; gcount gives the bytes it did read. End of file ends the loop
    // without setting bad, so only a real read error yields an empty result.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        digest.update(buffer.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return {};
    return digest.finishHex();
}
