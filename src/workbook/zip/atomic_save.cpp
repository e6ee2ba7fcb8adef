/*
 * Saves a whole file by writing a fresh sibling file, syncing it and renaming it over the target,
 * then syncing the folder, so the target holds either the former file or the complete new bytes.
 * saveFileAtomic runs these steps in order. It refuses targets that are not regular files, creates
 * missing folders while remembering which it made, chooses a temporary name, writes that file with
 * the target's permission bits and passes it to replaceFile. On failure, no temporary file is
 * left, and the folders it made are removed again while they are empty.
 */
#include "workbook/zip/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/zip/file_bytes.h"

namespace {

constexpr int kMaxTempNumber = 99999;

// Syncs a folder so that a rename inside it survives a crash. Folders that
// cannot be synced (some file systems refuse) leave the rename in place.
void syncFolder(const std::filesystem::path& folder) {
    // An empty parent, as for a bare file name, means the current folder.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The reason a save may not replace what stands at target: empty when
// nothing stands there or a regular file (or a link to one) does. A folder,
// a device, a pipe or a socket is never replaced.
WStr targetProblem(const std::filesystem::path& target) {
    struct stat st {};
    // A failed stat, including one on a dangling link, counts as nothing standing there. stat
    // follows links, so a link to a regular file passes the check, and rename then replaces the
    // link itself.
    if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return WStr();
    return S_ISDIR(st.st_mode) ? u" (" + systemErrorText(EISDIR) + u")" : WStr(u" (not a regular file)");
}

// The folders that create_directories would make for folder, outermost
// first.
std::vector<std::filesystem::path> missingFolders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // The walk climbs until it reaches an existing folder; an error while checking also stops it.
    // Example: for "a/b/c" where only "a" exists, the result is "a/b" and then "a/b/c".
    for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec) && !ec;
         p = p.parent_path()) {
        out.insert(out.begin(), p);
        // The loop stops at a root, whose parent is itself.
        if (p == p.parent_path()) break;
    }
    return out;
}

// Removes the folders a failed save made, innermost first, as long as they
// are empty.
void removeMadeFolders(const std::vector<std::filesystem::path>& made) {
    // rmdir fails on a folder that is not empty; the walk stops there, because every outer folder
    // still contains that one.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (::rmdir(it->c_str()) != 0) break;
}

}  // namespace

std::filesystem::path chooseTempSibling(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const std::string file = target.filename().string();
    for (int n = 1; n <= kMaxTempNumber; ++n) {
        const std::filesystem::path candidate = folder / (file + ".tmp_" + std::to_string(n));
        struct stat st {};
        // lstat is used, so even a dangling link occupies a name, and an error other than ENOENT
        // also skips the name.
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
    }
    return {};
}

bool writeFileBytes(const std::filesystem::path& path, const void* data, size_t size, WStr& error,
                    const std::filesystem::path& modeFrom) {
    errno = 0;
    // O_EXCL together with O_NOFOLLOW refuses any entry that appeared after the name was chosen,
    // links included, so nothing that already exists is written into. Mode 0666 is still narrowed
    // by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = u"cannot write file: " + pathText(path) + errnoSuffix();
        return false;
    }
    // The failing call's errno is kept across close and unlink so that the message reports the
    // original cause; the partly written file is removed.
    auto fail = [&](const char16_t* what) {
        const int e = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = e;
        error = what + pathText(path) + errnoSuffix();
        return false;
    };
    struct stat former {};
    // A regular target passes on its permission bits, including setuid, setgid and sticky; fchmod
    // is not narrowed by the umask.
    if (!modeFrom.empty() && ::stat(modeFrom.c_str(), &former) == 0 && S_ISREG(former.st_mode)) {
        ::fchmod(fd, former.st_mode & 07777);
    }
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        errno = 0;
        const ssize_t n = ::write(fd, p + done, size - done);
        // A write interrupted by a signal is retried; a short write continues from done; a zero
        // return counts as failure so the loop cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(u"failed to write file: ");
        done += static_cast<size_t>(n);
    }
    errno = 0;
    // The content is made durable before the rename can expose it under the target's name.
    if (::fsync(fd) != 0) return fail(u"failed to write file: ");
    errno = 0;
    // close can report a write error that was deferred until then; in that case the file is
    // removed as well.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(path.c_str());
        errno = e;
        error = u"failed to close written file: " + pathText(path) + errnoSuffix();
        return false;
    }
    return true;
}

bool replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target, WStr& error) {
    // The target is checked again just before the rename; if it is refused, the temporary file is
    // removed so that nothing is left behind.
    if (const WStr problem = targetProblem(target); !problem.empty()) {
        error = u"cannot replace file: " + pathText(target) + problem;
        ::unlink(temporary.c_str());
        return false;
    }
    errno = 0;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = u"cannot replace file: " + pathText(target) + errnoSuffix();
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is made durable here; a folder that cannot be synced does not fail the save,
    // because the file is already in place.
    syncFolder(target.parent_path());
    return true;
}

bool saveFileAtomic(const std::filesystem::path& target, const void* data, size_t size, WStr& error) {
    if (target.empty()) {
        error = u"cannot write file: empty path";
        return false;
    }
    // The refusal comes before any folder is made or any byte is written.
    if (const WStr problem = targetProblem(target); !problem.empty()) {
        error = u"cannot replace file: " + pathText(target) + problem;
        return false;
    }
    const std::filesystem::path folder = target.parent_path();
    std::vector<std::filesystem::path> made;
    if (!folder.empty()) {
        made = missingFolders(folder);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            // create_directories may have made some of the folders before it failed.
            removeMadeFolders(made);
            error = u"cannot create file folder: " + pathText(folder) + u" (" + utf8ToWStr(ec.message()) + u")";
            return false;
        }
    }
    const std::filesystem::path temporary = chooseTempSibling(target);
    bool saved = false;
    if (temporary.empty())
        error = u"cannot choose temporary save file for: " + pathText(target);
    else
        saved = writeFileBytes(temporary, data, size, error, target) && replaceFile(temporary, target, error);
    if (!saved) removeMadeFolders(made);
    return saved;
}
