/*
 * Finds and checks the bundle copy of an input file that a boot reads instead of the original.
 * verifyReplayBundleInputs reads the manifest of the bundle holding a reference file and picks the
 * "inputs" entry that scoreBundleInput rates highest. It then checks that the entry's path stays
 * below the bundle folder, that the copy exists and that its sha256File digest matches the
 * recorded one. resolveBundleInputOverride runs this against the process-wide gReplayInputBundle.
 */
#include "replay/replay_bundle_input.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "platform/path_text.h"
#include "replay/bundle_paths.h"
#include "workbook/zip/zip_extract.h"

namespace fs = std::filesystem;
using nlohmann::json;

WStr gReplayInputBundle;

// A kind match alone gives 30, and nothing below lowers it; otherwise an equal original path gives
// 20 and an equal file name 10, e.g. original "a/book.xlsx" for requested "b/book.xlsx" with
// another kind scores 10.
int scoreBundleInput(const json& entry, const WStr& path, const WStr& kind) {
    const bool kindMatch = !kind.empty() && jsonStringMemberW(entry, "kind") == kind;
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
    // The copy's file name counts only when nothing scored higher, so the score<10 test keeps an
    // earlier 20 or 30.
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
    // The strict ">" keeps the first entry on ties, and an entry scoring 0 is never kept, so a
    // null kept means no entry matched at all.
    for (const json& entry : *inputs) {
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
    // Unlike the earlier checks, this throws even when required is false: once an entry is chosen,
    // a missing copy is an error.
    if (!fs::exists(copy)) throw std::runtime_error("Replay bundle input file missing: " + copy.string());
    const std::string recorded = jsonStringMember(*kept, "sha256");
    // An entry without "sha256" is accepted without reading the copy.
    if (!recorded.empty()) {
        const std::string digest = sha256File(copy);
        // An empty digest means the copy could not be read and is refused like a mismatch; the
        // comparison is byte-exact, so the recorded value must be lower-case hex.
        if (digest.empty() || digest != recorded) {
            throw std::runtime_error("Replay bundle input hash mismatch: " + copy.string());
        }
    }
    return pathText(normalizeReplayPath(copy));
}

WStr resolveBundleInputOverride(const WStr& originalPath, const WStr& kind, bool required) {
    return verifyReplayBundleInputs(gReplayInputBundle, originalPath, kind, required);
}

std::string sha256File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return {};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
    std::vector<char> buffer(65536);
    // Reads in 64 KiB blocks until end of file; gcount keeps the last partial block, e.g. a
    // 70000-byte file is digested as 65536 then 4464 bytes.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(got)) != 1) return {};
    }
    // Only badbit counts as a read error; the failbit set on reaching end of file is expected.
    if (in.bad()) return {};
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives its high then low nibble, so 0xA3 becomes "a3".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}
