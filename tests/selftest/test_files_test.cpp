/*
 * Checks the self-test file helpers: the workbook and fixture finders walk up from the working
 * folder and prefer the project folder at each level, the byte reader returns files exactly, the
 * JSON reader drops a leading byte order mark and parses strictly, the writers replace files with
 * fixed formatting, and the count-map lookups return zero for missing keys. Every test works in
 * its own temporary folder with the working folder set there, and each helper's failure is checked
 * by its exact runtime_error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "selftest/test_files.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"
#include "support/thrown_text.h"

namespace fs = std::filesystem;

// Both folders hold the workbook at the same level; the QX5 one wins.
TEST(FindTestDataWorkbook, PrefersTheSolutionFolderAtEachLevel) {
    TestFolder root;
    writeText(root / "QX5" / "data" / "h7" / "masterdata.xlsx", "q");
    writeText(root / "data" / "h7" / "masterdata.xlsx", "d");
    WorkingFolderScope cwd(root.path());
    EXPECT_EQ(findTestDataWorkbook(u"h7", u"masterdata.xlsx"),
              pathText(fs::current_path() / "QX5" / "data" / "h7" / "masterdata.xlsx"));
}

// Started two levels below, the finder climbs up to the data folder, and the name finds the same
// file with a backslash or a slash.
TEST(FindTestDataWorkbook, WalksUpAndTakesBothSeparatorsInTheFileName) {
    TestFolder root;
    writeText(root / "data" / "h7" / "en" / "masterdata.xlsx", "e");
    fs::create_directories(root / "a" / "b");
    WorkingFolderScope cwd(root / "a" / "b");
    const WStr want = pathText(fs::current_path().parent_path().parent_path() / "data" / "h7" / "en" / "masterdata.xlsx");
    EXPECT_EQ(findTestDataWorkbook(u"h7", u"en\\masterdata.xlsx"), want);
    EXPECT_EQ(findTestDataWorkbook(u"h7", u"en/masterdata.xlsx"), want);
}

TEST(FindTestDataWorkbook, NothingUpToTheRootThrowsItsSentence) {
    TestFolder root;
    WorkingFolderScope cwd(root.path());
    // Nothing up to the file system root matches, so the finder throws rather than returning an
    // empty path.
    EXPECT_EQ(runtimeErrorText([] { findTestDataWorkbook(u"no_such_account_here", u"masterdata.xlsx"); }),
              "data workbook not found from current test directory");
}

TEST(FindTestFixturesDir, ProjectFolderBeforePlainTestFolder) {
    TestFolder root;
    // At the same level the Vuzi folder is taken before the plain test folder.
    writeText(root / "Vuzi" / "test" / "fixtures" / "f" / "x.json", "v");
    writeText(root / "test" / "fixtures" / "f" / "x.json", "t");
    WorkingFolderScope cwd(root.path());
    EXPECT_EQ(findTestFixturesDir(u"f/x.json"),
              pathText(fs::current_path() / "Vuzi" / "test" / "fixtures" / "f" / "x.json"));
    EXPECT_EQ(runtimeErrorText([] { findTestFixturesDir(u"f/none.json"); }), "Vuzi fixture not found from current test directory");
}

TEST(FindTestFixturesDir, ProjectTestsFolderFoundFromBelow) {
    TestFolder root;
    writeText(root / "tests" / "fixtures" / "length_units" / "x.xlsx", "p");
    fs::create_directories(root / "build" / "selftest");
    WorkingFolderScope cwd(root / "build" / "selftest");
    // From build/selftest the finder climbs two levels and also accepts a tests folder.
    EXPECT_EQ(findTestFixturesDir(u"length_units/x.xlsx"),
              pathText(fs::current_path().parent_path().parent_path() / "tests" / "fixtures" / "length_units" /
                       "x.xlsx"));
}

TEST(ReadTestFileBytes, GivesEveryByteAndRefusesWhatDoesNotOpen) {
    TestFolder root;
    // The length 7 is needed so the string keeps the NUL byte; the bytes also hold a CR LF pair
    // and a byte order mark that must come back unchanged.
    const std::string bytes("a\0b\r\n\xEF\xBB\xBF", 7);
    writeText(root / "f.bin", bytes);
    writeText(root / "empty.txt", "");
    fs::create_directories(root / "folder");
    EXPECT_EQ(readTestFileBytes(root / "f.bin"), bytes);
    EXPECT_EQ(readTestFileBytes(root / "empty.txt"), "");
    // A missing file and a folder both fail to open and give the same text.
    for (const char* name : {"missing.txt", "folder"})
        EXPECT_EQ(runtimeErrorText([&] { readTestFileBytes(root / name); }), "failed to open file for reading") << name;
}

TEST(ReadJsonFile, DropsALeadingByteOrderMarkOnlyWhenMoreFollowsAndParsesStrictly) {
    TestFolder root;
    struct Case {
        const char* bytes;
        const char* parsed;  // nullptr: the JSON library's parse error
    } const cases[] = {
        {"\xEF\xBB\xBF{}", "{}"},
        {"\xEF\xBB\xBF{\"a\":[1,\"\xE4\xB8\xAD\"]}", "{\"a\":[1,\"\xE4\xB8\xAD\"]}"},
        {"{}", "{}"},
        {"7", "7"},
        {"\xEF\xBB\xBF", nullptr},            // the mark alone leaves nothing to parse
        {"{} // note", nullptr},               // comments are not accepted
    };
    for (const Case& c : cases) {
        writeText(root / "f.json", c.bytes);
        if (c.parsed != nullptr) {
            // dump() with no indent gives compact text, and the one with a UTF-8 character shows
            // it is passed through unescaped.
            EXPECT_EQ(readJsonFile(root / "f.json").dump(), c.parsed) << c.bytes;
        } else {
            EXPECT_THROW(readJsonFile(root / "f.json"), nlohmann::json::parse_error) << c.bytes;
        }
    }
    EXPECT_EQ(runtimeErrorText([&] { readJsonFile(root / "none.json"); }), "failed to open file for reading");
}

TEST(WriteJsonTempFile, WritesTwoBlankIndentAndOneLineFeedReplacingTheFile) {
    TestFolder root;
    writeText(root / "f.json", "older and longer content");
    // The writer truncates the longer old content rather than overwriting just its beginning.
    writeJsonTempFile(root / "f.json", nlohmann::json::object({{"a", 1}}));
    EXPECT_EQ(readTestFileBytes(root / "f.json"), "{\n  \"a\": 1\n}\n");
    writeJsonTempFile(root / "f.json", nlohmann::json::object({{"z", "\xE4\xB8\xAD"}, {"b", true}}));
    // Keys come out sorted, so b precedes z, since nlohmann::json objects keep their keys in
    // order.
    EXPECT_EQ(readTestFileBytes(root / "f.json"), "{\n  \"b\": true,\n  \"z\": \"\xE4\xB8\xAD\"\n}\n");
    EXPECT_EQ(runtimeErrorText([&] { writeJsonTempFile(root / "no_folder" / "f.json", nlohmann::json::object()); }),
              "failed to create JSON temp file");
    // A string that is not valid UTF-8 makes the JSON library's dump throw a type_error, which the
    // writer passes on.
    EXPECT_THROW(writeJsonTempFile(root / "g.json", nlohmann::json("\xFF")), nlohmann::json::type_error);
}

TEST(WriteReplayTempFile, EachLineEndsWithOneLineFeed) {
    TestFolder root;
    struct Case {
        std::vector<WStr> lines;
        std::string bytes;
    } const cases[] = {
        {{}, ""},
        {{u"a", u"b"}, "a\nb\n"},
        {{u"\u4e2d", u""}, "\xE4\xB8\xAD\n\n"},
    };
    for (const Case& c : cases) {
        writeText(root / "log.txt", "left over from before");
        writeReplayTempFile(root / "log.txt", c.lines);
        // Every line, the empty one included, gets its own line feed, so no lines write an empty
        // file and two lines write two feeds.
        EXPECT_EQ(readTestFileBytes(root / "log.txt"), c.bytes) << c.lines.size();
    }
    EXPECT_EQ(runtimeErrorText([&] { writeReplayTempFile(root / "no_folder" / "log.txt", {u"a"}); }),
              "failed to create replay temp file");
}

TEST(CountMapLookups, AbsentKeysGiveZeroAndInsertNothing) {
    const TestCountMap flat = {{3, 7}, {5, -2}};
    TestNestedCountMap nested = {{{1, 2}, {{3, 9}}}, {{1}, {{3, 4}}}};
    struct Case {
        std::vector<uint32_t> list;
        uint32_t key;
        int32_t flatWant, nestedWant;
    } const cases[] = {
        {{1, 2}, 3, 7, 9},
        {{1}, 3, 7, 4},
        {{1}, 5, -2, 0},     // the list is there, the key is not
        {{2}, 3, 7, 0},      // the list is not there
        {{1, 2, 0}, 4, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapValueOr0(flat, c.key), c.flatWant) << c.key;
        EXPECT_EQ(nestedMapValueOr0(nested, c.list, c.key), c.nestedWant) << c.key;
    }
    // Unchanged sizes show the lookups read without inserting the keys they miss.
    EXPECT_EQ(flat.size(), 2u);
    EXPECT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested.at({1}).size(), 1u);
    EXPECT_EQ(nested.at({1, 2}).size(), 1u);
}
