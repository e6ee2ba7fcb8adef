#pragma once
// Locating the data workbooks and fixtures the self-tests read, walking up
// from the current folder, and the one-line check helper of the masterdata
// and shipment tests. Failures are std::runtime_error with one English
// sentence, as every self-test fails.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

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
