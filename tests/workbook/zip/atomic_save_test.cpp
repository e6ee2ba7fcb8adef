/*
 * Tests saving bytes through a temporary sibling file named after the target plus ".tmp_N", which
 * then replaces the target. chooseTempSibling picks the first free N, and writeFileBytes only ever
 * creates a new file. replaceFile swaps the temporary file into the target's place. On any failure
 * the old target stays, and the temporary file and any folders the save made are removed. The
 * FileSizeLimit guard lowers the process file-size limit so a write fails part way through.
 */
#include "workbook/zip/atomic_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

// Passes the string's bytes and length, so embedded zero bytes are written too.
bool save(const fs::path& target, const std::string& bytes, WStr& error) {
    return saveFileAtomic(target, bytes.data(), bytes.size(), error);
}

// Lowers the largest file this process may write, so that a write fails part
// way through (EFBIG); the signal that comes with it is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The old limit is kept so the destructor can put it back.
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Without SIG_IGN, the SIGXFSZ raised by an oversized write would end the test process
        // instead of letting the write fail with EFBIG.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(SaveFileAtomic, CreatesMissingFoldersAndWritesTheBytes) {
    TestFolder dir;
    const fs::path target = dir / "out/new/book.xlsx";
    WStr error = u"untouched";
    ASSERT_TRUE(save(target, std::string("abc\0def", 7), error));
    // A successful save leaves the error text as it was.
    EXPECT_EQ(error, u"untouched");
    EXPECT_EQ(readText(target), std::string("abc\0def", 7));
    // The folder holds only the target, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(SaveFileAtomic, ReplacesAnExistingFileAndKeepsItsMode) {
    TestFolder dir;
    const fs::path target = dir / "book.xlsx";
    writeText(target, "old content that is longer");
    ::chmod(target.c_str(), 0600);
    WStr error;
    ASSERT_TRUE(save(target, "new", error));
    EXPECT_EQ(readText(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The replaced file keeps the 0600 permission bits of the file it replaced.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SaveFileAtomic, EmptyFileIsWritten) {
    TestFolder dir;
    WStr error;
    // A null pointer with zero length still creates an empty file.
    ASSERT_TRUE(saveFileAtomic(dir / "empty.bin", nullptr, 0, error));
    EXPECT_TRUE(fs::exists(dir / "empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
}

TEST(SaveFileAtomic, SkipsTakenTemporaryNamesAndLeavesThemAlone) {
    TestFolder dir;
    const fs::path target = dir / "book.xlsx";
    writeText(dir / "book.xlsx.tmp_1", "someone else's");
    // A dangling link is a taken name too, and is never followed.
    fs::create_symlink(dir / "elsewhere.txt", dir / "book.xlsx.tmp_2");
    // tmp_1 is a regular file and tmp_2 a dangling link, so the first free name is tmp_3.
    EXPECT_EQ(chooseTempSibling(target), dir / "book.xlsx.tmp_3");
    WStr error;
    ASSERT_TRUE(save(target, "data", error));
    EXPECT_EQ(readText(target), "data");
    EXPECT_EQ(readText(dir / "book.xlsx.tmp_1"), "someone else's");
    EXPECT_TRUE(fs::is_symlink(dir / "book.xlsx.tmp_2"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.txt"));
    // The save used tmp_3 and removed it after the replace.
    EXPECT_FALSE(fs::exists(dir / "book.xlsx.tmp_3"));
}

// A temporary name whose existence cannot be told counts as taken: a file
// name that leaves no room for the ".tmp_" suffix has no free name at all.
TEST(SaveFileAtomic, TargetWithoutAPossibleTemporaryNameIsRefused) {
    TestFolder dir;
    // 250 name bytes plus ".tmp_" and a digit come to 256, past the usual 255-byte limit on a file
    // name.
    const fs::path target = dir / std::string(250, 'b');
    writeText(target, "old");
    EXPECT_EQ(chooseTempSibling(target), fs::path());
    WStr error;
    EXPECT_FALSE(save(target, "new", error));
    // The refusal comes before anything is written, so the old content stays.
    EXPECT_EQ(error, u"cannot choose temporary save file for: " + pathText(target));
    EXPECT_EQ(readText(target), "old");
}

// The temporary file is always a new one: a file or a link already in its
// place is neither written through nor replaced.
TEST(WriteFileBytes, NeverWritesThroughAnExistingFileOrLink) {
    TestFolder dir;
    writeText(dir / "outside.txt", "keep");
    fs::create_symlink(dir / "outside.txt", dir / "link.tmp_1");
    fs::create_symlink(dir / "missing.txt", dir / "dangling.tmp_1");
    writeText(dir / "file.tmp_1", "someone else's");
    for (const char* name : {"link.tmp_1", "dangling.tmp_1", "file.tmp_1"}) {
        WStr error;
        // Each existing entry makes the exclusive create fail, and the message carries the system
        // text "File exists".
        EXPECT_FALSE(writeFileBytes(dir / name, "new", 3, error)) << name;
        EXPECT_EQ(error, u"cannot write file: " + pathText(dir / name) + u" (File exists)");
    }
    EXPECT_EQ(readText(dir / "outside.txt"), "keep");
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));
    EXPECT_EQ(readText(dir / "file.tmp_1"), "someone else's");
    EXPECT_TRUE(fs::is_symlink(dir / "link.tmp_1"));
}

TEST(SaveFileAtomic, WriteFailingBeforeTheRenameKeepsTheOldFile) {
    TestFolder dir;
    const fs::path target = dir / "book.xlsx";
    writeText(target, "old");
    const std::string big(64 * 1024, 'x');
    WStr error;
    {
        FileSizeLimit limit(4096);
        // The 64 KiB write passes the 4096-byte limit, so it fails on the temporary file, whose
        // name appears in the error.
        EXPECT_FALSE(save(target, big, error));
    }
    EXPECT_EQ(error, u"failed to write file: " + pathText(dir / "book.xlsx.tmp_1") + u" (File too large)");
    EXPECT_EQ(readText(target), "old");
    EXPECT_FALSE(fs::exists(dir / "book.xlsx.tmp_1"));
    // A later save goes through.
    ASSERT_TRUE(save(target, big, error));
    EXPECT_EQ(readText(target), big);
}

TEST(SaveFileAtomic, RefusedReplaceKeepsTargetAndRemovesTemporary) {
    TestFolder dir;
    const fs::path target = dir / "book.xlsx";
    writeText(target / "inside.txt", "a folder in the way");
    WStr error;
    // A folder with contents at the target makes the replace fail; the folder keeps its file and
    // the temporary file is removed.
    EXPECT_FALSE(save(target, "data", error));
    EXPECT_EQ(error, u"cannot replace file: " + pathText(target) + u" (Is a directory)");
    EXPECT_EQ(readText(target / "inside.txt"), "a folder in the way");
    EXPECT_FALSE(fs::exists(dir / "book.xlsx.tmp_1"));
}

TEST(SaveFileAtomic, ATargetThatIsNoRegularFileIsRefusedBeforeAnythingIsWritten) {
    TestFolder dir;
    const fs::path pipe = dir / "pipe.xlsx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path folder = dir / "folder.xlsx";
    fs::create_directory(folder);
    struct Case {
        fs::path target;
        WStr reason;
    };
    const Case cases[] = {
        {pipe, u" (not a regular file)"},
        {"/dev/null", u" (not a regular file)"},
        {folder, u" (Is a directory)"},
    };
    for (const Case& c : cases) {
        WStr error;
        EXPECT_FALSE(save(c.target, "data", error)) << c.target;
        EXPECT_EQ(error, u"cannot replace file: " + pathText(c.target) + c.reason);
        // Each target is refused before any temporary file is created.
        EXPECT_FALSE(fs::exists(c.target.string() + ".tmp_1")) << c.target;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    // Only the pipe and the folder remain in the test folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(SaveFileAtomic, AFailedSaveRemovesTheFoldersItMade) {
    TestFolder dir;
    fs::create_directory(dir / "kept");
    const fs::path target = dir / "kept/made/deeper/book.xlsx";
    const std::string big(64 * 1024, 'x');
    WStr error;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(save(target, big, error));
    }
    // Only the folders this save created are removed; "kept" existed before and stays.
    EXPECT_TRUE(fs::is_directory(dir / "kept"));
    EXPECT_FALSE(fs::exists(dir / "kept/made"));
}

TEST(ReplaceFile, ATargetThatIsNoRegularFileKeepsItsPlaceAndTheTemporaryGoes) {
    TestFolder dir;
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path temporary = dir / "pipe.tmp_1";
    writeText(temporary, "data");
    WStr error;
    // Called directly, replaceFile also removes the temporary file when it refuses the target.
    EXPECT_FALSE(replaceFile(temporary, pipe, error));
    EXPECT_EQ(error, u"cannot replace file: " + pathText(pipe) + u" (not a regular file)");
    EXPECT_FALSE(fs::exists(temporary));
    struct stat st {};
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SaveFileAtomic, ReportsPathAndFolderFailures) {
    TestFolder dir;
    WStr error;
    EXPECT_FALSE(save(fs::path(), "x", error));
    EXPECT_EQ(error, u"cannot write file: empty path");

    writeText(dir / "plain", "a file, not a folder");
    EXPECT_FALSE(save(dir / "plain/sub/book.xlsx", "x", error));
    // A regular file stands where a folder is needed, so the error names the first folder that
    // could not be made.
    EXPECT_EQ(error, u"cannot create file folder: " + pathText(dir / "plain/sub") + u" (Not a directory)");
}

TEST(SaveFileAtomic, TakesPathTextWithEitherSeparator) {
    TestFolder dir;
    const WStr text = pathText(dir.path()) + u"\\sub\\book.xlsx";
    WStr error;
    // pathFromText accepts backslashes in the path text as separators.
    ASSERT_TRUE(save(pathFromText(text), "x", error));
    EXPECT_EQ(readText(dir / "sub/book.xlsx"), "x");
}

}  // namespace
