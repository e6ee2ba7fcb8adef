/*
 * Packs replay bundles left open into zip archives beside them. archiveLeftoverBundles normalizes
 * the root and the live bundle, then findCandidates walks the tree and returns the candidate
 * folders sorted. Each candidate is zipped under its closed name, and it is removed only after the
 * zip succeeded. File-system errors end the walk or skip an entry; none is reported.
 */
#include "replay/recovery/leftover_bundles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/path_text.h"
#include "session/bundle_files.h"
#include "session/bundle_paths.h"
#include "session/bundle_probes.h"
#include "session/replay_session_close.h"

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Any existing entry counts, a folder as well; a failed status query counts as absent.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

std::vector<fs::path> findCandidates(const fs::path& root, const fs::path& live) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    // The walk stops at the first increment error, leaving later entries unvisited.
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_symlink(entryError) || entryError) {
            // A link is passed over: a link to a folder is never entered.
            continue;
        }
        if (!it->is_directory(entryError)) continue;
        const std::string name = it->path().filename().string();
        if (endsWith(name, "_dev")) {
            // disable_recursion_pending keeps the walk out of this folder only; its siblings are
            // still visited.
            it.disable_recursion_pending();
            continue;
        }
        // The size test refuses a folder named exactly "_open".
        if (name.size() <= 5 || !endsWith(name, "_open")) continue;
        it.disable_recursion_pending();
        const fs::path folder = it->path();
        if (!isFile(folder / "manifest.json") || !isFile(folder / "replay_log.txt")) continue;
        // With no live bundle, live is empty and no candidate is skipped here.
        if (samePath(folder, live)) continue;
        if (isBundleLocked(folder)) continue;
        found.push_back(normalizeReplayPath(folder));
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void archiveLeftoverBundles(const WStr& rootText, const WStr& liveBundle) {
    if (rootText.empty()) return;
    const fs::path root = normalizeReplayPath(pathFromText(rootText));
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    const fs::path live = liveBundle.empty() ? fs::path() : normalizeReplayPath(pathFromText(liveBundle));
    for (const fs::path& candidate : findCandidates(root, live)) {
        const WStr closed = closedBundleName(pathText(candidate.filename()));
        const fs::path zipPath = candidate.parent_path() / pathFromText(closed + u".zip");
        std::error_code statusError;
        // symlink_status makes even a dangling link occupy the archive name.
        if (fs::exists(fs::symlink_status(zipPath, statusError))) continue;
        if (zipBundleFolder(candidate, zipPath)) {
            std::error_code removeError;
            // A removal error is ignored, so the folder can stay beside its new archive.
            fs::remove_all(candidate, removeError);
        }
    }
}
