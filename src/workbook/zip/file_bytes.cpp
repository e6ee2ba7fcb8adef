#include "workbook/zip/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/text.h"
#include "platform/path_text.h"

WStr systemErrorText(int errorNumber) {
    char buffer[256];
    // GNU strerror_r: returns the text, which may or may not be in buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return utf8ToWStr(text);
}

WStr errnoSuffix() {
    const int e = errno;
    if (e == 0) return WStr();
    return u" (" + systemErrorText(e) + u")";
}

bool readFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, WStr& error) {
    errno = 0;
    // Non-blocking, so that a named pipe in the file's place is found empty
    // rather than waited on; reads of regular files are not affected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = u"cannot open file: " + pathText(path) + errnoSuffix();
        return false;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {  // a folder opens here, but is no file to read
        ::close(fd);
        errno = EISDIR;
        error = u"cannot open file: " + pathText(path) + errnoSuffix();
        return false;
    }
    if (!known || st.st_size <= 0) {
        ::close(fd);
        error = u"empty file: " + pathText(path);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        bytes.clear();
        errno = ENOMEM;
        error = u"failed to read file: " + pathText(path) + errnoSuffix();
        return false;
    } catch (const std::length_error&) {
        ::close(fd);
        bytes.clear();
        errno = EFBIG;
        error = u"failed to read file: " + pathText(path) + errnoSuffix();
        return false;
    }
    uint64_t done = 0;
    errno = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint64_t>(n);
    }
    const int readErrno = errno;
    ::close(fd);
    if (done < size) {
        errno = readErrno;
        error = u"failed to read file: " + pathText(path) + errnoSuffix();
        return false;
    }
    return true;
}
