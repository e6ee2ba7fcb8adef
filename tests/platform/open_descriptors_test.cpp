/*
 * Tests fileOpensUnshared, which tells whether a path opens with no other descriptor on the same
 * file. It also tests otherDescriptorOnSameFile, which looks for a second descriptor on a given
 * descriptor's file. The files live in a TestFolder and are held open with plain POSIX open and
 * close.
 */
#include "platform/open_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "workbook/test_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(OpenDescriptors, AFileIsFreeOnlyWhileNoOtherDescriptorHoldsIt) {
    TestFolder folder;
    writeText(folder / "trace.txt", "x\n");
    writeText(folder / "other.txt", "y\n");
    EXPECT_TRUE(fileOpensUnshared(folder / "trace.txt"));
    // An extra append descriptor on trace.txt makes the file count as shared until that descriptor
    // is closed.
    const int held = ::open((folder / "trace.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(fileOpensUnshared(folder / "trace.txt"));
    EXPECT_TRUE(fileOpensUnshared(folder / "other.txt")) << "another file is not held";
    ::close(held);
    EXPECT_TRUE(fileOpensUnshared(folder / "trace.txt"));
    // A path that cannot be opened is reported as not unshared rather than free.
    EXPECT_FALSE(fileOpensUnshared(folder / "missing.txt")) << "a file that does not open is not free";
}

TEST(OpenDescriptors, AnotherDescriptorIsFoundAlsoAfterTheFileWasRemoved) {
    TestFolder folder;
    writeText(folder / "trace.txt", "x\n");
    const int reader = ::open((folder / "trace.txt").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    // The reader alone is not counted against itself.
    EXPECT_FALSE(otherDescriptorOnSameFile(reader));
    const int writer = ::open((folder / "trace.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    // Removing the name leaves both descriptors on the unlinked file, and the writer is still
    // found afterwards.
    fs::remove(folder / "trace.txt");
    EXPECT_TRUE(otherDescriptorOnSameFile(reader));
    ::close(writer);
    EXPECT_FALSE(otherDescriptorOnSameFile(reader));
    ::close(reader);
    // After close, the old descriptor number matches no file, so the answer is false.
    EXPECT_FALSE(otherDescriptorOnSameFile(reader)) << "a closed descriptor refers to nothing";
}

}  // namespace
