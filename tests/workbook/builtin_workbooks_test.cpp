/*
 * Tests how built-in workbooks are found and unpacked at run time. resolveWorkbookTemplate maps a
 * path whose account folder and file name match a table entry to a cache file under
 * tmp/builtin_workbooks in the working folder. The tests expect the payload to be written there
 * only when the file is missing or its bytes differ from the tag. The argument comes back
 * unchanged when it matches no entry, when QX5_EXTERNAL_EXCEL_TEMPLATES is on, or when the cache
 * folder cannot be made. materializeBuiltinWorkbook unpacks the same way but ignores that switch;
 * the helpers normaliseWorkbookPath, builtinWorkbookCachePath, base64Decode and
 * writeFileCreatingFolders are pinned on their own.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/sha256.h"
#include "core/text.h"
#include "support/scoped_state.h"
#include "test_folder.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/builtin_workbooks.h"

namespace fs = std::filesystem;

namespace {

// Runs a test inside a fresh working folder with QX5_EXTERNAL_EXCEL_TEMPLATES
// unset; the former folder and value come back afterwards.
class BuiltinWorkbooks : public ::testing::Test {
protected:
    // The environment switch that the external-templates test sets and clears.
    static constexpr const char* kSwitch = "QX5_EXTERNAL_EXCEL_TEMPLATES";
    // Declared before the private members, so it is built first and destroyed last; workingFolder_
    // takes folder_.path() in its initializer and depends on that order.
    TestFolder folder_;

private:
    // Makes folder_ the working folder for the test, so the relative cache paths land inside it.
    WorkingFolderScope workingFolder_{folder_.path()};
    // A null value unsets the switch for the test.
    ScopedEnv switch_{kSwitch, nullptr};
};

// The table entry whose path key is key.
const BuiltinWorkbookEntry& entryFor(const WStr& key) {
    // Linear search with an exact, case-sensitive comparison; a key that is not in the table
    // throws, and the test fails.
    uint64_t count = 0;
    const BuiltinWorkbookEntry* table = builtinWorkbookTable(count);
    for (uint64_t i = 0; i < count; ++i) {
        if (table[i].pathKey == key) return table[i];
    }
    throw std::runtime_error("no such entry");
}

// The cache path of a table entry, its file named by stem.
WStr expectedCache(const WStr& key, const WStr& stem) {
    // For example, stem "data_quav_dispatchplan.xlsx" gives
    // "tmp/builtin_workbooks/data_quav_dispatchplan.xlsx_" followed by the tag's first 12 hex
    // digits and ".xlsx".
    return u"tmp/builtin_workbooks/" + stem + u"_" + utf8ToWStr(std::string(entryFor(key).tag).substr(0, 12)) +
           u".xlsx";
}

std::string digestOf(const fs::path& path) { return sha256Hex(readText(path)); }

// Inode and modification time together show a rewrite: a file replaced under the same name gets a
// new inode, and a write in place changes the time.
struct FileIdentity {
    ino_t inode;
    timespec modified;
};

FileIdentity identityOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // st_mtim holds the time with nanoseconds, so a rewrite within the same second still shows.
    return {st.st_ino, st.st_mtim};
}

TEST_F(BuiltinWorkbooks, UnpacksOnceIntoTheCacheFolder) {
    // The leading "../" plays no part; only the account folder and file name pick the entry.
    const WStr cache = resolveWorkbookTemplate(u"../data/quav/DispatchPlan.xlsx");
    const BuiltinWorkbookEntry& entry = entryFor(u"data/quav/DispatchPlan.xlsx");
    // The stem is the key folded to lowercase, with its slashes turned into underscores.
    EXPECT_EQ(cache, expectedCache(u"data/quav/DispatchPlan.xlsx", u"data_quav_dispatchplan.xlsx"));
    const fs::path file = folder_ / wstrToUtf8(cache);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(digestOf(file), entry.tag);

    // A second resolution finds the file and does not write it again.
    const FileIdentity before = identityOf(file);
    EXPECT_EQ(resolveWorkbookTemplate(u"../data/quav/DispatchPlan.xlsx"), cache);
    const FileIdentity after = identityOf(file);
    // The inode plus both time fields must match, which proves the second call only found the
    // file.
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// Every entry's cache file, once written, is taken as it is (whatever the
// length of its payload), and holds the entry's bytes.
TEST_F(BuiltinWorkbooks, EveryCacheFileIsReusedOnceWritten) {
    for (const BuiltinWorkbookEntry& entry : kBuiltinWorkbooks) {
        // The path key itself is the argument here, and each cache file is written on first use.
        const WStr cache = materializeBuiltinWorkbook(entry.pathKey);
        const fs::path file = folder_ / wstrToUtf8(cache);
        ASSERT_TRUE(fs::is_regular_file(file)) << wstrToUtf8(entry.pathKey);
        EXPECT_EQ(digestOf(file), entry.tag) << wstrToUtf8(entry.pathKey);
        const FileIdentity before = identityOf(file);
        EXPECT_EQ(materializeBuiltinWorkbook(entry.pathKey), cache);
        const FileIdentity after = identityOf(file);
        EXPECT_EQ(after.inode, before.inode) << wstrToUtf8(entry.pathKey) << " was written again";
        EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << wstrToUtf8(entry.pathKey);
    }
}

TEST_F(BuiltinWorkbooks, DeletedCacheFileIsWrittenAgain) {
    const WStr cache = resolveWorkbookTemplate(u"data/wadu/tplan.xlsx");
    const fs::path file = folder_ / wstrToUtf8(cache);
    // fs::remove returns true only if the file existed, so this also confirms the first call wrote
    // it.
    ASSERT_TRUE(fs::remove(file));
    EXPECT_EQ(resolveWorkbookTemplate(u"data/wadu/tplan.xlsx"), cache);
    EXPECT_EQ(digestOf(file), entryFor(u"data/wadu/tplan.xlsx").tag);
}

TEST_F(BuiltinWorkbooks, DamagedCacheFileIsReplaced) {
    const WStr key = u"data/h7/template.mrwd.xlsx";
    const WStr cache = resolveWorkbookTemplate(key);
    const fs::path file = folder_ / wstrToUtf8(cache);
    const std::string good = readText(file);
    ASSERT_GT(good.size(), 100u);

    std::string changed = good;
    // Flips bits of one middle byte and keeps the length, so a size check alone cannot pass it;
    // the list then covers a cut-short, an empty and a same-length altered file.
    changed[changed.size() / 2] ^= 0x55;
    const std::vector<std::string> damaged = {good.substr(0, good.size() / 2), "", changed};
    for (const std::string& bytes : damaged) {
        writeText(file, bytes);
        EXPECT_EQ(resolveWorkbookTemplate(key), cache);
        // Each damaged form must be replaced by exactly the entry's bytes.
        EXPECT_EQ(readText(file), good) << "a damaged cache file of " << bytes.size() << " bytes was reused";
    }
}

// What stands in place of the cache file and cannot be replaced comes back
// as the path to open, untouched: whoever opens it then names that file (not
// the account's own path, which the user may never have had). Only a cache
// folder that cannot be made gives the argument back.
TEST_F(BuiltinWorkbooks, AnythingInPlaceOfTheCacheFileGivesItsPathBack) {
    const WStr key = u"data/j7/pallets.xlsx";
    const WStr cache = expectedCache(key, u"data_j7_pallets.xlsx");
    const fs::path file = folder_ / wstrToUtf8(cache);
    // The cache folder must exist so that a folder, pipe or link can be put where the cache file
    // goes.
    fs::create_directories(file.parent_path());
    struct Case {
        const char* what;
        // Captureless lambdas convert to this function pointer type.
        void (*make)(const fs::path&);
        fs::file_type type;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a link to a folder", [](const fs::path& p) { fs::create_directory_symlink(p.parent_path(), p); },
         fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        c.make(file);
        EXPECT_EQ(resolveWorkbookTemplate(key), cache) << c.what;
        // symlink_status does not follow links, so this checks the object itself stayed in place
        // with its kind unchanged.
        EXPECT_EQ(fs::symlink_status(file).type(), c.type) << c.what;
        // No temporary or second file may be left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1) << c.what;
        // Removes the empty folder, the pipe or the link itself, never the link's target, so the
        // next case starts from an empty cache folder.
        fs::remove(file);
    }
    fs::remove_all(folder_ / "tmp");
    writeText(folder_ / "tmp", "a file where the cache folder belongs");
    // With a plain file named tmp, the cache folder cannot be made, and the argument itself comes
    // back.
    EXPECT_EQ(resolveWorkbookTemplate(key), key);
}

TEST_F(BuiltinWorkbooks, ExternalTemplatesSwitch) {
    const WStr path = u"data/benk/cn.qp.xlsx";
    const WStr cache = expectedCache(path, u"data_benk_cn.qp.xlsx");
    struct Case {
        const char* value;
        bool external;
    };
    // In these cases the switch counts as off only for the empty value and values that start with
    // '0'. "false", "yes" and " 0" all turn it on.
    for (const Case& c : {Case{"1", true}, Case{"yes", true}, Case{"false", true}, Case{" 0", true},
                          Case{"0", false}, Case{"", false}, Case{"00", false}, Case{"0ff", false}}) {
        ::setenv(kSwitch, c.value, 1);
        EXPECT_EQ(externalExcelTemplatesOn(), c.external) << '"' << c.value << '"';
        EXPECT_EQ(resolveWorkbookTemplate(path), c.external ? path : cache) << '"' << c.value << '"';
        if (c.external) {
            // With the switch on, nothing may be unpacked at all.
            EXPECT_FALSE(fs::exists(folder_ / "tmp")) << "written with the switch on";
        }
        // Clears the cache after each case, so an off case always has to unpack afresh.
        fs::remove_all(folder_ / "tmp");
    }
    ::unsetenv(kSwitch);
    EXPECT_EQ(resolveWorkbookTemplate(path), cache);
    // The switch does not concern the direct unpacking.
    ::setenv(kSwitch, "1", 1);
    EXPECT_EQ(materializeBuiltinWorkbook(path), cache);
}

// Covers a file that is not in the table, a key with a suffix added, a bare file name and the
// empty path; none of them may create tmp.
TEST_F(BuiltinWorkbooks, PathsOutsideTheTableComeBackUnchanged) {
    for (const WStr& path : {WStr(u"data/quav/orders.xlsx"), WStr(u"output 2026-01-05/Shipment 1.mrwd.xlsx"),
                             WStr(u"data/quav/masterdata.xlsx.bak"), WStr(u"masterdata.xlsx"), WStr()}) {
        EXPECT_EQ(resolveWorkbookTemplate(path), path) << wstrToUtf8(path);
        EXPECT_EQ(materializeBuiltinWorkbook(path), path) << wstrToUtf8(path);
    }
    EXPECT_FALSE(fs::exists(folder_ / "tmp"));
}

// An account folder in any root names the same built-ins as data/<acct>/
// does, whatever the root's path holds; a file elsewhere (another folder
// below the account folder, a folder of another name) names none.
TEST_F(BuiltinWorkbooks, AnAccountFolderInAnyRootNamesItsBuiltIns) {
    // The escaped name must spell the table key exactly, because entryFor compares keys without
    // folding.
    const WStr quavTemplate = expectedCache(u"data/quav/\u88c5\u7bb1\u56fe.xlsx", u"data_quav_\u88c5\u7bb1\u56fe.xlsx");
    const WStr gortArticles = expectedCache(u"data/gort/pmsGORT.xlsx", u"data_gort_pmsgort.xlsx");
    struct Case {
        WStr path;
        WStr want;
    };
    // Matches need the account folder directly above the file, in any case and with either
    // separator; a deeper folder, a different folder name, or a file that account does not have is
    // returned unchanged.
    const Case cases[] = {
        {u"/tmp/root1/quav/\u88c5\u7bb1\u56fe.xlsx", quavTemplate},
        {u"roots/ROOT 2/Quav/\u88c5\u7bb1\u56fe.xlsx", quavTemplate},
        {u"D:\\planning\\gort\\pmsGORT.xlsx", gortArticles},
        {u"/srv/loaddata/gort/pmsgort.xlsx", gortArticles},
        {u"/tmp/root1/quav/orders/\u88c5\u7bb1\u56fe.xlsx", u"/tmp/root1/quav/orders/\u88c5\u7bb1\u56fe.xlsx"},
        {u"/tmp/root1/quav2/\u88c5\u7bb1\u56fe.xlsx", u"/tmp/root1/quav2/\u88c5\u7bb1\u56fe.xlsx"},
        {u"/tmp/root1/gort/\u88c5\u7bb1\u56fe.xlsx", u"/tmp/root1/gort/\u88c5\u7bb1\u56fe.xlsx"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveWorkbookTemplate(c.path), c.want) << wstrToUtf8(c.path);
}

TEST_F(BuiltinWorkbooks, CaseAndSeparatorsDoNotMatter) {
    const WStr cache = expectedCache(u"data/h7/masterdata.xlsx", u"data_h7_masterdata.xlsx");
    // Upper case, backslashes, leading ".." parts and any root all reach the same cache file.
    EXPECT_EQ(resolveWorkbookTemplate(u"data/H7/MASTERDATA.XLSX"), cache);
    EXPECT_EQ(resolveWorkbookTemplate(u"..\\..\\Data\\H7\\MasterData.xlsx"), cache);
    EXPECT_EQ(resolveWorkbookTemplate(u"/home/planner/DATA/h7/masterdata.xlsx"), cache);
    // Entry 34, the H7 master data.
    EXPECT_EQ(entryFor(u"data/h7/masterdata.xlsx").pathKey, kBuiltinWorkbooks[33].pathKey);
}

TEST_F(BuiltinWorkbooks, ReturnedCachePathResolvesToItself) {
    for (const WStr& key : {WStr(u"data/gort/pmsGORT.xlsx"), WStr(u"data/quav/\u88c5\u7bb1\u56fe.xlsx")}) {
        const WStr cache = resolveWorkbookTemplate(key);
        // The cache path must differ from the key, so the next call tests the cache path's own
        // resolution.
        ASSERT_NE(cache, key);
        EXPECT_EQ(resolveWorkbookTemplate(cache), cache);
        const fs::path file = folder_ / wstrToUtf8(cache);
        fs::remove(file);
        // After deletion, the cache path alone must lead to unpacking its entry again, although
        // its own last two parts are not an account folder and a table file name.
        EXPECT_EQ(resolveWorkbookTemplate(cache), cache) << "the cache path alone writes its entry again";
        EXPECT_TRUE(fs::is_regular_file(file));
    }
}

// Entries 23 and 29 share one payload, yet their stems differ, so each keeps its own cache file
// with equal bytes.
TEST_F(BuiltinWorkbooks, EntriesSharingAPayloadKeepTheirOwnCacheFiles) {
    const WStr nirk = resolveWorkbookTemplate(u"data/nirk/cn.qp.xlsx");
    const WStr pelv = resolveWorkbookTemplate(u"data/pelv/cn.qp.xlsx");
    EXPECT_NE(nirk, pelv);
    EXPECT_EQ(readText(folder_ / wstrToUtf8(nirk)), readText(folder_ / wstrToUtf8(pelv)));
}

TEST_F(BuiltinWorkbooks, TmpAsPlainFileGivesTheArgumentBack) {
    writeText(folder_ / "tmp", "not a folder");
    const WStr path = u"data/g7/masterdata.xlsx";
    EXPECT_EQ(resolveWorkbookTemplate(path), path);
    // The plain file standing where the cache folder would go must be left unchanged.
    EXPECT_EQ(readText(folder_ / "tmp"), "not a folder");
}

// The account folder's name and the file's name, folded, wherever the
// account folder lies.
TEST(NormaliseWorkbookPath, ComparisonForm) {
    struct Case {
        WStr in;
        WStr want;
    };
    // Only the last folder and the file name are kept, whatever lies before them; empty parts, "."
    // and a trailing slash are dropped, and a single part stays alone.
    const Case cases[] = {
        {u"C:\\Users\\me\\Data\\Quav\\DispatchPlan.xlsx", u"quav/dispatchplan.xlsx"},
        {u"..\\data\\quav\\dispatchplan.xlsx", u"quav/dispatchplan.xlsx"},
        {u"/srv/data/x/data/quav/a.xlsx", u"quav/a.xlsx"},
        {u"/tmp/root1/QUAV/\u88c5\u7bb1\u56fe.xlsx", u"quav/\u88c5\u7bb1\u56fe.xlsx"},  // a root with no "data"
        {u"/tmp/root1/quav//./LoadPlan.xlsx", u"quav/loadplan.xlsx"},  // empty parts and "." passed over
        {u"/srv/mydata/plan.xlsx", u"mydata/plan.xlsx"},
        {u"Output\\Plan.XLSX", u"output/plan.xlsx"},
        {u"data/Quav/\u88c5\u7bb1\u56fe.xlsx", u"quav/\u88c5\u7bb1\u56fe.xlsx"},
        {u"DATA\u00c4/\u00c4.xlsx", u"data\u00c4/\u00c4.xlsx"},  // only A-Z are folded
        {u"masterdata.xlsx", u"masterdata.xlsx"},
        {u"/masterdata.xlsx", u"masterdata.xlsx"},
        {u"gort/", u"gort"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(normaliseWorkbookPath(c.in), c.want) << wstrToUtf8(c.in);
}

TEST(BuiltinWorkbookCachePath, NameFromKeyAndTag) {
    // Slashes, the colon, the backslash and spaces each become '_', so "c:\\" gives "c__". Only
    // the first 12 characters of the tag are used: "0123456789ab".
    EXPECT_EQ(builtinWorkbookCachePath(u"data/quav/dispatchplan.xlsx", "0123456789abcdef0123"),
              u"tmp/builtin_workbooks/data_quav_dispatchplan.xlsx_0123456789ab.xlsx");
    EXPECT_EQ(builtinWorkbookCachePath(u"c:\\my data/a b.xlsx", "ffffffffffffffff"),
              u"tmp/builtin_workbooks/c__my_data_a_b.xlsx_ffffffffffff.xlsx");
}

TEST(Base64Decode, Rfc4648Vectors) {
    struct Case {
        const char* in;
        std::string want;
    };
    const Case cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"Zm9vYg", "foob"},                 // without padding: the left-over bits are dropped
        {"Zm9v=YmFy", "foo"},               // reading ends at the first "="
        {"Zm9v\r\nYmFy", "foobar"},         // line breaks are passed over
        {"/+8=", std::string("\xff\xef")},  // the last two digits and bytes above 0x7f
    };
    // The decoded bytes are compared as a string so that the 0xff and 0xef bytes can be checked.
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = base64Decode(c.in);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.want) << c.in;
    }
}

TEST(WriteFileCreatingFolders, MakesTheFoldersAndWritesEveryByte) {
    TestFolder folder;
    const fs::path target = folder / "a/b/c.bin";
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xff, '\n', 0};
    ASSERT_TRUE(writeFileCreatingFolders(utf8ToWStr(target.string()), bytes));
    EXPECT_EQ(readText(target), std::string(bytes.begin(), bytes.end()));
    // Replacing keeps nothing of the longer former content.
    ASSERT_TRUE(writeFileCreatingFolders(utf8ToWStr(target.string()), {7}));
    EXPECT_EQ(readText(target), "\x07");

    // A "\" separates folders as "/" does.
    const std::string backslashed = folder.path().string() + "\\d\\e.bin";
    // The backslashes make this a path to d/e.bin under the test folder, not a single file name.
    ASSERT_TRUE(writeFileCreatingFolders(utf8ToWStr(backslashed), {9}));
    EXPECT_EQ(readText(folder / "d/e.bin"), "\x09");

    writeText(folder / "plain", "x");
    // Fails when a folder on the way is a regular file, and likewise for the empty path.
    EXPECT_FALSE(writeFileCreatingFolders(utf8ToWStr((folder / "plain/c.bin").string()), bytes));
    EXPECT_FALSE(writeFileCreatingFolders(u"", bytes));
}

}  // namespace
