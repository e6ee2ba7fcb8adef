#include "runs/json_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/text.h"
#include "support/scoped_state.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The files of a folder other than the expected ones: no temporary sibling
// may stay behind.
size_t entryCount(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vuzi_json_file_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    WStr at(const std::string& rel) const { return utf8ToWStr((dir / rel).string()); }

    fs::path dir;
};

// The whole file of a small document: keys sorted, two-space indent, empty
// containers as [] and {}, one line end after the closing brace.
TEST_F(JsonFileTest, SmallObjectIsWrittenOnFiveLines) {
    Json doc = Json::object();
    doc["b"] = 1;
    doc["a"] = Json::array();
    doc["c"] = Json::object();
    writeJsonFile(at("five.json"), doc);
    EXPECT_EQ(readAll(dir / "five.json"), "{\n  \"a\": [],\n  \"b\": 1,\n  \"c\": {}\n}\n");
}

// Scalar values as they appear in a file: ASCII escapes of UTF-16 units,
// doubles in shortest round-trip form, a float widened first, non-finite
// values as null.
TEST_F(JsonFileTest, ScalarForms) {
    const struct {
        const char* name;
        Json value;
        std::string written;
    } cases[] = {
        {"e acute", toUtf8Text(u"\u00e9"), "\"\\u00e9\""},
        {"outside the basic plane", toUtf8Text(u"\U0001F600"), "\"\\ud83d\\ude00\""},
        {"chinese", toUtf8Text(u"\u88c5\u7bb1"), "\"\\u88c5\\u7bb1\""},
        {"whole double", 2.0, "2.0"},
        {"float 0.1 widened", static_cast<double>(0.1f), "0.10000000149011612"},
        {"float 0.87 widened", static_cast<double>(0.87f), "0.8700000047683716"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "null"},
        {"infinity", std::numeric_limits<double>::infinity(), "null"},
        {"negative int64", int64_t{-5000000000}, "-5000000000"},
        {"uint32 all ones", uint32_t{0xFFFFFFFFu}, "4294967295"},
        {"line feed and quote", "a\n\"b\"", "\"a\\n\\\"b\\\"\""},
    };
    for (const auto& c : cases) {
        Json doc = Json::object();
        doc["v"] = c.value;
        writeJsonFile(at("scalar.json"), doc);
        EXPECT_EQ(readAll(dir / "scalar.json"), "{\n  \"v\": " + c.written + "\n}\n") << c.name;
    }
}

// Upper-case keys come before lower-case ones, at every level; arrays keep
// their order.
TEST_F(JsonFileTest, KeysInByteOrderAtEveryLevel) {
    Json doc = Json::object();
    doc["total"] = 1;
    doc["CsmMake"] = 2;
    doc["inner"] = Json::object({{"b", 1}, {"B", 2}, {"a", Json::array({3, 1, 2})}});
    writeJsonFile(at("order.json"), doc);
    EXPECT_EQ(readAll(dir / "order.json"),
              "{\n  \"CsmMake\": 2,\n  \"inner\": {\n    \"B\": 2,\n    \"a\": [\n      3,\n      1,\n      2\n"
              "    ],\n    \"b\": 1\n  },\n  \"total\": 1\n}\n");
}

TEST(JsonText, Utf8TextOfWideText) {
    const struct {
        WStr in;
        std::string out;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00e9", "\xc3\xa9"},
        {u"\u88c5", "\xe8\xa3\x85"},
        {WStr(1, char16_t(0xD800)), "\xef\xbf\xbd"},  // a lone surrogate becomes U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(toUtf8Text(c.in), c.out);
}

// Missing folders are made, for either separator; a bare file name makes
// no folder and lands in the working folder.
TEST_F(JsonFileTest, MissingFoldersAreCreated) {
    const Json doc = Json::object({{"k", 1}});
    writeJsonFile(at("reports/run/summary.json"), doc);
    EXPECT_EQ(readAll(dir / "reports" / "run" / "summary.json"), "{\n  \"k\": 1\n}\n");
    writeJsonFile(at("back") + u"\\slash\\summary.json", doc);
    EXPECT_TRUE(fs::is_regular_file(dir / "back" / "slash" / "summary.json"));
    {
        WorkingFolderScope here(dir);
        const size_t before = entryCount(dir);
        writeJsonFile(u"bare.json", doc);
        EXPECT_EQ(entryCount(dir), before + 1);
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "bare.json"));
}

// A path that names a folder, or ends in a separator, is refused with the
// path as given; nothing is left behind.
TEST_F(JsonFileTest, FolderPathsAreRefused) {
    fs::create_directories(dir / "existing");
    const WStr paths[] = {at("existing"), at("existing") + u"/", at("fresh") + u"/", at("fresh2") + u"\\",
                          at("fr\xc3\xa9sh3") + u"/"};
    for (const WStr& path : paths) {
        try {
            writeJsonFile(path, Json::object());
            ADD_FAILURE() << "no throw for " << toUtf8Text(path);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Could not write JSON file: " + toUtf8Text(path));
        }
    }
    EXPECT_EQ(entryCount(dir / "existing"), 0u);
}

// A folder that cannot be made (a file stands in its place) throws the
// file system's error of the folder creation, naming the folder.
TEST_F(JsonFileTest, FolderThatCannotBeMadeThrowsFilesystemError) {
    writeAll(dir / "plain", "x");
    try {
        writeJsonFile(at("plain/sub/r.json"), Json::object());
        ADD_FAILURE() << "no throw";
    } catch (const fs::filesystem_error& e) {
        EXPECT_EQ(e.path1(), dir / "plain" / "sub") << e.what();
    }
}

// A string that is not UTF-8 fails in serialisation, before anything is
// touched: the former report stays whole and no folder is made.
TEST_F(JsonFileTest, SerialisationErrorKeepsTheFormerFile) {
    writeAll(dir / "keep.json", "former");
    Json doc = Json::object();
    doc["bad"] = std::string("\xff\xfe");
    EXPECT_THROW(writeJsonFile(at("keep.json"), doc), nlohmann::json::type_error);
    EXPECT_EQ(readAll(dir / "keep.json"), "former");
    EXPECT_THROW(writeJsonFile(at("made/later.json"), doc), nlohmann::json::type_error);
    EXPECT_EQ(entryCount(dir), 1u);
}

// A write that fails part-way (here: the file size limit, as a full disk
// would) is an error of the writer, not a broken report: the former file is
// kept and no temporary file stays.
TEST_F(JsonFileTest, FailedWriteKeepsTheFormerFileAndThrows) {
    writeAll(dir / "full.json", "former");
    Json doc = Json::object();
    doc["text"] = std::string(4096, 'x');
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        writeJsonFile(at("full.json"), doc);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(message, "Could not write JSON file: " + toUtf8Text(at("full.json")));
    EXPECT_EQ(readAll(dir / "full.json"), "former");
    EXPECT_EQ(entryCount(dir), 1u);
}

// A second write replaces the whole file.
TEST_F(JsonFileTest, RewriteReplacesTheFile) {
    writeJsonFile(at("r.json"), Json::object({{"long", std::string(200, 'y')}}));
    writeJsonFile(at("r.json"), Json::object({{"k", 1}}));
    EXPECT_EQ(readAll(dir / "r.json"), "{\n  \"k\": 1\n}\n");
    EXPECT_EQ(entryCount(dir), 1u);
}

}  // namespace
