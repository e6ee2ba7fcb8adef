/*
 * Tests the check that turns a zip entry name into a path below the output folder, and the
 * extraction of a whole archive into a folder. Each test builds its archive in memory with the
 * fixture helpers and writes it into a TestFolder. Some archives are then damaged on purpose to
 * get bytes that libzip would not write itself. Each test calls zipExtractToFolder and checks the
 * returned flag, the exact error text and, through filesBelow and readText, which files exist and
 * what they hold.
 */
#include "workbook/zip/zip_extract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/test_folder.h"
#include "workbook/zip/zip_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every file anywhere below root, as paths relative to it.
std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Only files are listed. Folders made for a file's parents, and any folder entry, stay out
        // of the list, so the expectations name files alone.
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
    }
    // The iterator's order is unspecified, so the list is sorted before it is compared with the
    // literal vectors below.
    std::sort(files.begin(), files.end());
    return files;
}

// A single path-check case. An empty error means the name must be accepted and give relative,
// written with "/" separators.
struct EntryCase {
    std::string name;
    std::u16string error;  // empty: accepted
    std::string relative;  // the accepted path
};

TEST(ZipEntryPathCheck, AcceptsOnlyPathsThatStayBelowTheFolder) {
    // Accepted names are normalised: "." parts and doubled separators drop out, backslashes become
    // "/", and a trailing separator goes, so "a/./b/" gives "a/b". A ".." part is refused even
    // where it would stay below the folder ("a/../b.txt"), while ".." inside a part ("..a", "b..")
    // is kept. Every colon is refused, as in "C:x.txt" and "file.txt:stream". Names with no part
    // left get a message of their own.
    const std::vector<EntryCase> cases = {
        {"a.txt", u"", "a.txt"},
        {"./a//b.txt", u"", "a/b.txt"},
        {"a\\b\\c.txt", u"", "a/b/c.txt"},
        {"a/./b/", u"", "a/b"},
        {"..a/b..", u"", "..a/b.."},
        {"", u"zip entry has an empty path", ""},
        {"/x.txt", u"zip entry uses an absolute path: /x.txt", ""},
        {"\\x.txt", u"zip entry uses an absolute path: \\x.txt", ""},
        {"\\\\server\\share\\x.txt", u"zip entry uses an absolute path: \\\\server\\share\\x.txt", ""},
        {"a/../b.txt", u"zip entry path is not safe to extract: a/../b.txt", ""},
        {"../x.txt", u"zip entry path is not safe to extract: ../x.txt", ""},
        {"a\\..\\..\\x.txt", u"zip entry path is not safe to extract: a\\..\\..\\x.txt", ""},
        {"C:/x.txt", u"zip entry path is not safe to extract: C:/x.txt", ""},
        {"C:x.txt", u"zip entry path is not safe to extract: C:x.txt", ""},
        {"a:b.txt", u"zip entry path is not safe to extract: a:b.txt", ""},
        {"dir/file.txt:stream", u"zip entry path is not safe to extract: dir/file.txt:stream", ""},
        {".", u"zip entry has no extractable file path: .", ""},
        {".//./", u"zip entry has no extractable file path: .//./", ""},
    };
    for (const EntryCase& c : cases) {
        // Both outputs start out non-empty. Success must then leave error untouched, and failure
        // must clear relative.
        fs::path relative = "stale";
        WStr error = u"before";
        const bool ok = zipEntryPathCheck(c.name, relative, error);
        EXPECT_EQ(ok, c.error.empty()) << c.name;
        if (ok) {
            EXPECT_EQ(relative.string(), c.relative) << c.name;
            EXPECT_EQ(error, u"before") << c.name;
        } else {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_TRUE(relative.empty()) << c.name;
        }
    }
}

TEST(ZipEntryPathCheck, IllFormedUtf8NeverReachesTheFileSystem) {
    fs::path relative;
    WStr error;
    // The check accepts an ill-formed byte rather than refusing the name.
    ASSERT_TRUE(zipEntryPathCheck("a\xff.txt", relative, error));
    // The byte is replaced by the UTF-8 encoding of the Unicode replacement character.
    EXPECT_EQ(relative.string(), "a\xef\xbf\xbd.txt");
}

TEST(ZipExtractToFolder, WritesFilesAndSkipsFolderEntries) {
    TestFolder dir;
    // "inputs/" becomes a folder entry, which writes no file. "./logs//empty.txt" is normalised,
    // and its empty data still gives an empty file.
    std::vector<uint8_t> zipBytes = zipInMemory({{"manifest.json", "{}"},
                                                 {"inputs/", ""},
                                                 {"inputs/orders.xlsx", "xlsx"},
                                                 {"./logs//empty.txt", ""},
                                                 {"manifest.jsoN", "{\"second\":1}"}});
    // libzip refuses two entries of one name, so the fifth entry is built under a name of equal
    // length and renamed in the bytes afterwards.
    renameStoredEntry(zipBytes, "manifest.jsoN", "manifest.json");
    writeBytes(dir / "in.zip", zipBytes);
    WStr error;
    // "out/deep" does not exist yet, so extraction has to create the output folder together with
    // its parent.
    ASSERT_TRUE(zipExtractToFolder(dir / "in.zip", dir / "out/deep", error)) << wstrToUtf8(error);
    EXPECT_EQ(filesBelow(dir / "out/deep"),
              (std::vector<std::string>{"inputs/orders.xlsx", "logs/empty.txt", "manifest.json"}));
    EXPECT_EQ(readText(dir / "out/deep/inputs/orders.xlsx"), "xlsx");
    EXPECT_EQ(readText(dir / "out/deep/logs/empty.txt"), "");
    EXPECT_EQ(readText(dir / "out/deep/manifest.json"), "{\"second\":1}");  // the later entry wins
}

// Archives made on Windows may name folders with "\\" and mark them only by
// their folder attribute; a Unix folder may carry only its mode.
TEST(ZipExtractToFolder, FolderAttributesMarkFolderEntries) {
    TestFolder dir;
    // The names "inputs\\" and "logs" carry no trailing "/" of their own. A folder is recognised
    // by DOS attribute bit 0x10, or by a Unix directory mode (040755) in the upper 16 bits. 0x20
    // and 0100644 mark regular files.
    const std::vector<uint8_t> zipBytes =
        zipInMemory({{"inputs\\", ""}, {"inputs\\orders.xlsx", "xlsx"}, {"logs", ""}, {"logs/a.txt", "a"}},
                    false,
                    {{"inputs\\", {ZIP_OPSYS_DOS, 0x10}},
                     {"inputs\\orders.xlsx", {ZIP_OPSYS_DOS, 0x20}},
                     {"logs", {ZIP_OPSYS_UNIX, 0040755u << 16}},
                     {"logs/a.txt", {ZIP_OPSYS_UNIX, 0100644u << 16}}});
    writeBytes(dir / "in.zip", zipBytes);
    WStr error;
    ASSERT_TRUE(zipExtractToFolder(dir / "in.zip", dir / "out", error)) << wstrToUtf8(error);
    EXPECT_EQ(filesBelow(dir / "out"), (std::vector<std::string>{"inputs/orders.xlsx", "logs/a.txt"}));
}

TEST(ZipExtractToFolder, UnsafeEntriesWriteNothingOutsideTheFolder) {
    const std::vector<std::string> unsafe = {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt",
                                             "\\evil.txt", "..\\evil.txt",     "C:\\evil.txt"};
    for (const std::string& name : unsafe) {
        TestFolder dir;
        // The unsafe entry sits between two good ones. The good entry before it is written, the
        // good entry after it is never reached, and nothing is removed on failure.
        writeBytes(dir / "in.zip", zipInMemory({{"good.txt", "ok"}, {name, "evil"}, {"after.txt", "x"}}));
        WStr error;
        EXPECT_FALSE(zipExtractToFolder(dir / "in.zip", dir / "out", error)) << name;
        // The message quotes the entry name as stored, backslashes included.
        EXPECT_NE(error.find(utf8ToWStr(name)), WStr::npos) << name;
        // What came before stays; nothing else exists anywhere in the test folder.
        EXPECT_EQ(filesBelow(dir.path()), (std::vector<std::string>{"in.zip", "out/good.txt"})) << name;
    }
}

TEST(ZipExtractToFolder, RefusesALinkBelowTheFolder) {
    TestFolder dir;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "outside");
    // A folder link inside the output folder points outside it. An entry whose path runs through
    // the link must be refused before anything is written through it.
    fs::create_directory_symlink(dir / "outside", dir / "out/link");
    writeBytes(dir / "in.zip", zipInMemory({{"link/x.txt", "escaped"}}));
    WStr error;
    EXPECT_FALSE(zipExtractToFolder(dir / "in.zip", dir / "out", error));
    EXPECT_EQ(error, u"zip entry path is not safe to extract: link/x.txt");
    EXPECT_TRUE(fs::is_empty(dir / "outside"));

    // Deeper in the chain too.
    fs::create_directories(dir / "out/real");
    fs::create_directory_symlink(dir / "outside", dir / "out/real/link");
    writeBytes(dir / "in2.zip", zipInMemory({{"real/link/sub/x.txt", "escaped"}}));
    // error is reused without being reset, so this check only passes if the second failure
    // overwrites the first message.
    EXPECT_FALSE(zipExtractToFolder(dir / "in2.zip", dir / "out", error));
    EXPECT_EQ(error, u"zip entry path is not safe to extract: real/link/sub/x.txt");
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST(ZipExtractToFolder, ReplacesALinkAtTheFileItselfWithoutFollowingIt) {
    TestFolder dir;
    fs::create_directories(dir / "out");
    writeText(dir / "outside.txt", "keep");
    // The link sits at the target file itself. Extraction must replace the link with a regular
    // file and leave the link's target as it was.
    fs::create_symlink(dir / "outside.txt", dir / "out/x.txt");
    writeBytes(dir / "in.zip", zipInMemory({{"x.txt", "new"}}));
    WStr error;
    ASSERT_TRUE(zipExtractToFolder(dir / "in.zip", dir / "out", error));
    EXPECT_FALSE(fs::is_symlink(dir / "out/x.txt"));
    EXPECT_EQ(readText(dir / "out/x.txt"), "new");
    EXPECT_EQ(readText(dir / "outside.txt"), "keep");
}

TEST(ZipExtractToFolder, ReportsUnreadableArchivesAndEntries) {
    TestFolder dir;
    WStr error;
    writeText(dir / "junk.zip", "not a zip at all");
    EXPECT_FALSE(zipExtractToFolder(dir / "junk.zip", dir / "out", error));
    EXPECT_EQ(error, u"not a readable zip: " + pathText(dir / "junk.zip"));
    EXPECT_FALSE(zipExtractToFolder(dir / "none.zip", dir / "out", error));
    // A missing archive gives a different message from a file that is not a zip. The message ends
    // with the system's error text.
    EXPECT_EQ(error, u"cannot open file: " + pathText(dir / "none.zip") + u" (No such file or directory)");

    // 20000 bytes of varied text give compressed data long enough for bytes 20 to 60 past its
    // start to be flipped. A failed entry leaves no partial file behind.
    std::vector<uint8_t> damaged = zipInMemory({{"big.txt", sampleText(20000)}});
    corruptFirstEntryData(damaged);
    writeBytes(dir / "damaged.zip", damaged);
    EXPECT_FALSE(zipExtractToFolder(dir / "damaged.zip", dir / "out", error));
    EXPECT_EQ(error, u"failed to unzip entry: big.txt");
    EXPECT_FALSE(fs::exists(dir / "out/big.txt"));

    std::vector<uint8_t> bomb = zipInMemory({{"bomb.txt", sampleText(3000)}});
    // The local header and the central directory both claim close to 4 GiB while the real data is
    // 3000 bytes. The mismatch must fail the entry, and no file may be left.
    setFirstEntryDeclaredSize(bomb, 0xfffffff0u);
    writeBytes(dir / "bomb.zip", bomb);
    EXPECT_FALSE(zipExtractToFolder(dir / "bomb.zip", dir / "out", error));
    EXPECT_EQ(error, u"failed to unzip entry: bomb.txt");
    EXPECT_FALSE(fs::exists(dir / "out/bomb.txt"));

    writeBytes(dir / "big.zip", zipInMemory({{"small.txt", "s"}, {"big.txt", std::string(5000, 'x')}}));
    {
        // The limit holds only inside this block. small.txt (1 byte) is written, while big.txt
        // (5000 bytes, more than 4096) is refused with the limit in the message.
        const ZipEntrySizeLimit limit(4096);
        EXPECT_FALSE(zipExtractToFolder(dir / "big.zip", dir / "out3", error));
    }
    EXPECT_EQ(error, u"zip entry inflates to more than 4096 bytes: big.txt");
    EXPECT_EQ(readText(dir / "out3/small.txt"), "s");
    EXPECT_FALSE(fs::exists(dir / "out3/big.txt"));

    writeText(dir / "plain", "file");
    writeBytes(dir / "ok.zip", zipInMemory({{"a.txt", "a"}}));
    // "plain" is a regular file, so the output folder below it cannot be created.
    EXPECT_FALSE(zipExtractToFolder(dir / "ok.zip", dir / "plain/out", error));
    EXPECT_EQ(error, u"cannot create zip output folder: " + pathText(dir / "plain/out"));

    // "a" is first written as a file, so making a folder "a" for "a/b.txt" fails, and the error
    // names that folder.
    writeBytes(dir / "clash.zip", zipInMemory({{"a", "file"}, {"a/b.txt", "below a file"}}));
    EXPECT_FALSE(zipExtractToFolder(dir / "clash.zip", dir / "out2", error));
    EXPECT_EQ(error, u"cannot create zip entry folder: " + pathText(dir / "out2/a"));
}

}  // namespace
