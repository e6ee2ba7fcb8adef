/*
 * File helpers for replay bundles built on POSIX calls: recursive folder creation, whole-file
 * writing and reading, and the names of bundles and of files copied into them. Bundle names come
 * from theAccountProfile and gRunStamp, and relative paths from gReplayBundleDir. bundleCopyPath
 * numbers copies upward from 001 and takes the first unused name.
 */
#include "session/bundle_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "config/account_profile.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "session/replay_session_state.h"

namespace fs = std::filesystem;

namespace {

bool isFolderOrFile(const fs::path& path) {
    struct stat st {};
    // True for any entry that stat can reach, whatever its kind.
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void makeDirectories(const fs::path& path) {
    if (path.empty()) return;
    struct stat st {};
    // An existing folder ends the recursion early; otherwise parents are made first, so levels are
    // created top down.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    const fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path) makeDirectories(parent);
    if (::mkdir(path.c_str(), 0777) == 0) return;
    // errno is saved at once, before isFolderOrFile's stat call can change it.
    const int error = errno;
    // An existing entry of that name (a file, or a folder made meanwhile)
    // counts as there.
    if (error == EEXIST || isFolderOrFile(path)) return;
    throw std::runtime_error("CreateDirectoryW failed: " + path.string() + ", error=" + std::to_string(error));
}

bool writeFileBytes(const fs::path& path, const std::string& bytes, bool append) {
    // Append or truncate as asked; O_CLOEXEC keeps the descriptor out of child processes, and 0666
    // is narrowed by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a short write continues from done; zero or any other
        // error closes the file and fails.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Every byte is with the system once written: another process reads it
    // at once and a crash of this one loses nothing. No sync to the disk
    // itself: a boot appends dozens of lines, and each sync costs milliseconds.
    return ::close(fd) == 0;
}

bool readFileToString(const fs::path& path, std::string& bytes) {
    std::error_code ec;
    // The size is taken first and exactly that many bytes are read; an empty file gives "" and
    // true, and bytes is untouched on failure.
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(text.data(), static_cast<std::streamsize>(size))) return false;
    bytes = std::move(text);
    return true;
}

WStr replayBundleName() {
    // Dots are dropped from the version: code "AB", version "1.2.3" gives "AB123_" followed by the
    // run stamp.
    return theAccountProfile.code + replaceAll(theAccountProfile.version, u".", u"") + u"_" + utf8ToWStr(gRunStamp);
}

WStr closedBundleName(const WStr& folderName) {
    static const WStr kOpen = u"_open";
    // Strips "_open" only when something comes before it: "x_open" gives "x", while "_open" alone
    // stays.
    if (folderName.size() > kOpen.size() && folderName.compare(folderName.size() - kOpen.size(), kOpen.size(), kOpen) == 0)
        return folderName.substr(0, folderName.size() - kOpen.size());
    return folderName;
}

WStr bundleRelativePath(const fs::path& path) {
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(path, ec);
    // Both sides are made canonical so links and ".." do not spoil the relative path; with no
    // bundle folder, an error or an empty result, only the file name is returned.
    if (!ec && !gReplayBundleDir.empty()) {
        const fs::path folder = fs::weakly_canonical(pathFromText(gReplayBundleDir), ec);
        if (!ec) {
            const fs::path relative = file.lexically_relative(folder);
            if (!relative.empty()) return pathText(relative);
        }
    }
    return pathText(path.filename());
}

WStr fileNameSafe(const WStr& text) {
    WStr safe = text;
    for (char16_t& c : safe) {
        // Only ASCII letters and digits survive: "Step 2/a" becomes "Step_2_a"; an empty text
        // becomes "step".
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!keep) c = u'_';
    }
    return safe.empty() ? WStr(u"step") : safe;
}

WStr zeroPadded(int64_t value, int width) {
    // -(value + 1) + 1ull works in unsigned arithmetic, so the most negative int64 does not
    // overflow. zeroPadded(7, 3) gives "007"; zeroPadded(-5, 3) pads "5" to two digits and gives
    // "-05".
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ull : static_cast<unsigned long long>(value));
    const int sign = value < 0 ? 1 : 0;
    if (static_cast<int>(digits.size()) + sign < width) digits.insert(0, width - sign - digits.size(), '0');
    return utf8ToWStr((sign ? "-" : "") + digits);
}

fs::path bundleCopyPath(const fs::path& folder, const WStr& kind, bool isOutput, const fs::path& source) {
    WStr token = fileNameSafe(kind);
    // A kind that cleans to "step", empty or literally "step", is named by direction instead.
    if (token == u"step") token = isOutput ? u"output" : u"input";
    const std::string name = source.filename().string();
    std::string suffix;
    // The compound suffixes are checked first, so "a.mrwd.xlsx" keeps ".mrwd.xlsx" rather than
    // only ".xlsx"; other names keep their last extension, or none.
    for (const char* compound : {".mrwd.xlsx", ".mrwd.xls"}) {
        const std::string c = compound;
        if (name.size() >= c.size() && name.compare(name.size() - c.size(), c.size(), c) == 0) {
            suffix = c;
            break;
        }
    }
    if (suffix.empty()) suffix = source.filename().extension().string();
    const std::string stem = wstrToUtf8(token) + "_";
    // Candidates run output_001.xlsx, output_002.xlsx and so on; zeroPadded widens past three
    // digits, up to 99999.
    for (int n = 1; n <= 99999; ++n) {
        const fs::path candidate = folder / (stem + wstrToUtf8(zeroPadded(n, 3)) + suffix);
        // A dangling link counts as taken; a failing test throws.
        if (!fs::exists(fs::symlink_status(candidate))) return candidate;
    }
    // Reached only when all 99999 names are taken; this name is returned without checking whether
    // it exists.
    return folder / (stem + "overflow" + suffix);
}
