#include "workbook/zip/file_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/path_text.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadFileBytes, ReadsTheWholeFile) {
    TestFolder dir;
    const std::string content("PK\0\x01\xff tail", 10);
    writeText(dir / "f.bin", content);
    std::vector<uint8_t> bytes;
    WStr error;
    ASSERT_TRUE(readFileBytes(dir / "f.bin", bytes, error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

TEST(ReadFileBytes, ReportsMissingAndEmptyFiles) {
    TestFolder dir;
    std::vector<uint8_t> bytes;
    WStr error;
    EXPECT_FALSE(readFileBytes(dir / "none.xlsx", bytes, error));
    EXPECT_EQ(error, u"cannot open file: " + pathText(dir / "none.xlsx") + u" (No such file or directory)");

    EXPECT_FALSE(readFileBytes(dir.path(), bytes, error));
    EXPECT_EQ(error, u"cannot open file: " + pathText(dir.path()) + u" (Is a directory)");

    writeText(dir / "empty.xlsx", "");
    EXPECT_FALSE(readFileBytes(dir / "empty.xlsx", bytes, error));
    EXPECT_EQ(error, u"empty file: " + pathText(dir / "empty.xlsx"));

    // A named pipe without a writer is not waited on.
    ASSERT_EQ(::mkfifo((dir / "pipe.xlsx").c_str(), 0600), 0);
    EXPECT_FALSE(readFileBytes(dir / "pipe.xlsx", bytes, error));
    EXPECT_EQ(error, u"empty file: " + pathText(dir / "pipe.xlsx"));
}

// A file of 2 GiB and more has a size that does not fit 32 bits. It must be
// taken for what it is, never for an empty file. The address space is capped
// so that the test does not really take 2 GiB: the read then fails for want
// of memory, with a message that says so.
TEST(ReadFileBytes, FileOfTwoGibibytesIsNotEmpty) {
    TestFolder dir;
    const fs::path path = dir / "huge.bin";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, (off_t{1} << 31) + 1), 0);  // sparse: takes no disk space
        ::close(fd);
    }
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &previous), 0);
    long pages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    rlimit capped = previous;
    capped.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    std::vector<uint8_t> bytes;
    WStr error;
    const bool ok = readFileBytes(path, bytes, error);
    setrlimit(RLIMIT_AS, &previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, u"failed to read file: " + pathText(path) + u" (Cannot allocate memory)");
}

}  // namespace
