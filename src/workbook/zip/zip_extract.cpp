/*
 * Unpacks a zip archive, read whole into memory, into a folder, checking each entry name before
 * anything touches the disk. zipExtractToFolder opens the archive bytes and creates the output
 * folder. For each entry that is not a folder, it turns the name into a relative path through
 * zipEntryPathCheck. It then builds the parent folders one component at a time through
 * makeFoldersBelow, which refuses any that is a symbolic link, inflates the entry and writes it
 * with saveFileAtomic. The first failure ends the loop with its message in error.
 */
#include "workbook/zip/zip_extract.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"
#include "workbook/zip/file_bytes.h"
#include "workbook/zip/zip_archive.h"

namespace {

// Link is kept apart from Failed so the caller can report an unsafe entry path instead of a folder
// it could not create.
enum class FolderCheck { Ok, Link, Failed };

// Makes every folder of relative below base, refusing an existing one that is
// a symbolic link (or anything but a folder), so that nothing below base can
// lead outside it.
FolderCheck makeFoldersBelow(const std::filesystem::path& base, const std::filesystem::path& relative) {
    std::filesystem::path current = base;
    for (const std::filesystem::path& part : relative) {
        current /= part;
        struct stat st {};
        // lstat rather than stat, so a link is seen as itself and not as its target; only ENOENT
        // means the component still has to be made.
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return FolderCheck::Failed;
            // A folder this call has just made is not a link, so it needs no further check.
            if (::mkdir(current.c_str(), 0777) == 0) continue;
            // EEXIST means something appeared between lstat and mkdir; it is looked at again so
            // that a link made in that gap is still refused.
            if (errno != EEXIST || ::lstat(current.c_str(), &st) != 0) return FolderCheck::Failed;
        }
        if (S_ISLNK(st.st_mode)) return FolderCheck::Link;
        if (!S_ISDIR(st.st_mode)) return FolderCheck::Failed;
    }
    return FolderCheck::Ok;
}

}  // namespace

bool zipEntryPathCheck(const std::string& name, std::filesystem::path& relativePath, WStr& error) {
    // Cleared first so that a refused name never leaves a partial path for the caller.
    relativePath.clear();
    if (name.empty()) {
        error = u"zip entry has an empty path";
        return false;
    }
    std::string path = name;
    for (char& c : path) {
        // Backslashes become separators, so a name such as "a\..\b" is split and its ".." caught
        // just like "a/../b".
        if (c == '\\') c = '/';
    }
    // Tested after the swap, so a leading backslash also counts as absolute; name is known to be
    // non-empty here, so front() is valid.
    if (path.front() == '/') {
        error = u"zip entry uses an absolute path: " + utf8ToWStr(name);
        return false;
    }
    size_t start = 0;
    // The loop runs one step past the last slash: "a/b/" yields "a", "b" and a final empty
    // segment, which is skipped; start = size + 1 then ends it.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") continue;
        // A colon is refused anywhere in a segment, which also covers a drive prefix such as "C:".
        if (segment == ".." || segment.find(':') != std::string::npos) {
            relativePath.clear();
            error = u"zip entry path is not safe to extract: " + utf8ToWStr(name);
            return false;
        }
        // Through wide text and back, so that ill-formed UTF-8 cannot reach
        // the file system.
        relativePath /= wstrToUtf8(utf8ToWStr(segment));
    }
    // A name made only of slashes and dots, such as "./", reaches here with nothing appended.
    if (relativePath.empty()) {
        error = u"zip entry has no extractable file path: " + utf8ToWStr(name);
        return false;
    }
    return true;
}

bool zipExtractToFolder(const std::filesystem::path& zipPath, const std::filesystem::path& folder, WStr& error) {
    ZipArchive archive;
    if (!readFileBytes(zipPath, archive.bytes, error)) return false;
    if (!zipOpenBytes(archive)) {
        error = u"not a readable zip: " + pathText(zipPath);
        return false;
    }
    std::error_code ec;
    // create_directories reports no error when folder already exists, so extracting into an
    // existing folder is allowed.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = u"cannot create zip output folder: " + pathText(folder);
        return false;
    }
    const uint64_t count = zipEntryCount(archive);
    for (uint64_t i = 0; i < count; ++i) {
        std::string name;
        bool isFolder = false;
        if (!zipEntryInfo(archive, i, name, isFolder)) {
            error = u"failed to read zip entry metadata";
            return false;
        }
        // Folder entries write nothing; the folders are built from the parents of the file entries
        // instead.
        if (isFolder) continue;
        std::filesystem::path relative;
        // The first refused name ends the whole extraction with zipEntryPathCheck's message.
        if (!zipEntryPathCheck(name, relative, error)) return false;
        const std::filesystem::path target = folder / relative;
        // Only the components the entry adds below folder are inspected; folder itself and its own
        // ancestors are not checked for links.
        switch (makeFoldersBelow(folder, relative.parent_path())) {
        case FolderCheck::Ok:
            break;
        case FolderCheck::Link:
            error = u"zip entry path is not safe to extract: " + utf8ToWStr(name);
            return false;
        case FolderCheck::Failed:
            error = u"cannot create zip entry folder: " + pathText(target.parent_path());
            return false;
        }
        std::vector<uint8_t> bytes;
        switch (zipReadEntry(archive, i, bytes)) {
        case ZipEntryRead::ok:
            break;
        case ZipEntryRead::damaged:
            error = u"failed to unzip entry: " + utf8ToWStr(name);
            return false;
        case ZipEntryRead::tooLarge:
            error = u"zip entry inflates to more than " + zipEntrySizeLimitText() + u": " + utf8ToWStr(name);
            return false;
        }
        // The whole inflated entry is held in memory before it is written.
        if (!saveFileAtomic(target, bytes.data(), bytes.size(), error)) return false;
    }
    return true;
}
