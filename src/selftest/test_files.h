#pragma once
// Locating the data workbooks and fixtures the self-tests read, walking up
// from the current folder, and the one-line check helper of the masterdata
// and shipment tests. Failures are std::runtime_error with one English
// sentence, as every self-test fails.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/wstr.h"

// data/<accountFolder>/<fileName> found from the current folder or one of its
// parents (at each level first below a "QX5" folder, then directly). The
// file name may hold "/" or "\" (e.g. "en/masterdata.xlsx"). Throws "data
// workbook not found from current test directory" after the root was tried.
WStr findTestDataWorkbook(const WStr& accountFolder, const WStr& fileName);

// The fixture at test/fixtures/<relative> found from the current folder or
// one of its parents (at each level QX5/Vuzi/test/fixtures, Vuzi/test/fixtures,
// test/fixtures and the project's own tests/fixtures, in that order). Throws "Vuzi fixture not found from
// current test directory" after the root was tried.
WStr findTestFixturesDir(const WStr& relative);

// Creates (or overwrites) the file with the single byte "x"; throws "failed
// to create temp file" when it cannot be written.
void createTempFile(const WStr& path);

// Every byte of the file (an empty file gives an empty string); the file may
// be open for writing elsewhere. Throws "failed to open file for reading"
// when it does not open.
std::string readTestFileBytes(const std::filesystem::path& path);

// The file read by readTestFileBytes, a leading UTF-8 byte-order mark dropped
// when the file holds more than two bytes, parsed as one JSON value (no
// comments); a parse error is the JSON library's exception.
nlohmann::json readJsonFile(const std::filesystem::path& path);

// Writes the value indented by two blanks (text as UTF-8, unescaped; object
// members in key order) and one "\n", replacing the file. Throws "failed to
// create JSON temp file" when the file does not open; invalid UTF-8 in a
// string is the JSON library's error.
void writeJsonTempFile(const std::filesystem::path& path, const nlohmann::json& value);

// Writes each line as UTF-8 followed by "\n" (the last one too), replacing
// the file; no lines leave it empty. Throws "failed to create replay temp
// file" when the file does not open.
void writeReplayTempFile(const std::filesystem::path& path, const std::vector<WStr>& lines);

// Count maps of the tests: id -> count, and id list -> (id -> count).
using TestCountMap = std::map<uint32_t, int32_t>;
using TestNestedCountMap = std::map<std::vector<uint32_t>, TestCountMap>;

// The count under the key, 0 when it is absent; nothing is inserted.
int32_t mapValueOr0(const TestCountMap& map, uint32_t key);
// The count under the list key and then the key, 0 when either level lacks
// its key; nothing is inserted.
int32_t nestedMapValueOr0(const TestNestedCountMap& map, const std::vector<uint32_t>& listKey, uint32_t key);

// Throws std::runtime_error(message) when the condition is false.
void expectTrue(bool condition, const std::string& message);

// A scratch folder below the working folder, emptied on entry and removed on
// exit, with the account profile put back as the test found it (also when
// the test throws).
class SelfTestScratch {
public:
    explicit SelfTestScratch(const std::filesystem::path& folder);
    ~SelfTestScratch();
    SelfTestScratch(const SelfTestScratch&) = delete;
    SelfTestScratch& operator=(const SelfTestScratch&) = delete;

    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path folder_;
    AccountProfile kept_;
};
