/*
 * Answers whether a file is held open elsewhere in this process: fileOpensUnshared opens it
 * read-only, then otherDescriptorOnSameFile compares that descriptor's device and inode with those
 * of every other numeric entry of /proc/self/fd.
 */
#include "platform/open_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

bool otherDescriptorOnSameFile(int fd) {
    struct stat own {};
    if (::fstat(fd, &own) != 0) return false;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return false;
    const int listing = ::dirfd(dir);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long other = std::strtol(entry->d_name, &end, 10);
        // Names that are not whole numbers (such as "." and ".."), fd itself and the listing's own
        // descriptor are skipped; an entry closed since the listing fails fstat and is passed
        // over.
        if (end == entry->d_name || *end != '\0' || other == fd || other == listing) continue;
        struct stat st {};
        if (::fstat(static_cast<int>(other), &st) != 0) continue;
        if (st.st_dev == own.st_dev && st.st_ino == own.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool fileOpensUnshared(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool shared = otherDescriptorOnSameFile(fd);
    ::close(fd);
    return !shared;
}
