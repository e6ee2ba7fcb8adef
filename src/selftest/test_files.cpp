/*
 * Finds test inputs by probing candidate relative paths in each folder from the current one
 * upward, and reads and writes the small files the tests use. Every failure becomes a
 * std::runtime_error. SelfTestScratch pairs a scratch folder with a saved copy of
 * theAccountProfile: the constructor snapshots the profile and recreates the folder empty, and the
 * destructor restores the profile and deletes the folder.
 */
#include "selftest/test_files.h"

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/text.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// The first of the candidate paths below each folder from the current one up
// to the root that exists; empty when none does. A probe that fails for
// another reason than absence throws the file system's error.
fs::path walkUp(const std::initializer_list<fs::path>& below) {
    fs::path dir = fs::current_path();
    for (;;) {
        for (const fs::path& candidate : below) {
            const fs::path p = dir / candidate;
            if (fs::exists(p)) return p;
        }
        const fs::path parent = dir.parent_path();
        // At the root, parent_path() gives the root itself (or an empty path), which ends the
        // climb after the root has been probed instead of looping forever.
        if (parent.empty() || parent == dir) return fs::path();
        dir = parent;
    }
}

}  // namespace

WStr findTestDataWorkbook(const WStr& accountFolder, const WStr& fileName) {
    const fs::path tail = fs::path("data") / pathFromText(accountFolder) / pathFromText(fileName);
    // At each level the QX5 copy wins. For account folder A and file en/m.xlsx,
    // ./QX5/data/A/en/m.xlsx is probed before ./data/A/en/m.xlsx, and then both are probed one
    // folder up.
    const fs::path found = walkUp({fs::path("QX5") / tail, tail});
    if (found.empty()) throw std::runtime_error("data workbook not found from current test directory");
    return pathText(found);
}

WStr findTestFixturesDir(const WStr& relative) {
    const fs::path rel = pathFromText(relative);
    const fs::path tail = fs::path("test") / "fixtures" / rel;
    // The project keeps its fixtures in tests/fixtures, beside its tests.
    const fs::path projectTail = fs::path("tests") / "fixtures" / rel;
    const fs::path found = walkUp({fs::path("QX5") / "Vuzi" / tail, fs::path("Vuzi") / tail, tail, projectTail});
    if (found.empty()) throw std::runtime_error("Vuzi fixture not found from current test directory");
    return pathText(found);
}

void expectTrue(bool condition, const std::string& message) {
    if (!condition) throw std::runtime_error(message);
}

std::string readTestFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // A folder opens for reading on this system, but holds no bytes to read.
    if (!in || std::filesystem::is_directory(path, ec)) throw std::runtime_error("failed to open file for reading");
    // istreambuf_iterator copies raw bytes and skips no whitespace, so binary content comes back
    // unchanged.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

nlohmann::json readJsonFile(const std::filesystem::path& path) {
    std::string text = readTestFileBytes(path);
    // The size test makes sure three bytes exist before they are compared with the byte-order
    // mark.
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return nlohmann::json::parse(text, nullptr, true, false);
}

void createTempFile(const WStr& path) {
    std::ofstream out(pathFromText(path), std::ios::binary | std::ios::trunc);
    out << 'x';
    out.close();
    // close() sets the fail bit when the file never opened, and writing to an unopened stream sets
    // the bad bit, so one check after close covers the open and the write.
    if (!out) throw std::runtime_error("failed to create temp file");
}

void writeJsonTempFile(const std::filesystem::path& path, const nlohmann::json& value) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("failed to create JSON temp file");
    out << value.dump(2) << '\n';
}

void writeReplayTempFile(const std::filesystem::path& path, const std::vector<WStr>& lines) {
    // The file is opened in binary mode, so each line ends in a single newline byte with no
    // carriage return added.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("failed to create replay temp file");
    for (const WStr& line : lines) {
        const std::string bytes = wstrToUtf8(line);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fputc('\n', f);
    }
    std::fclose(f);
}

int32_t mapValueOr0(const TestCountMap& map, uint32_t key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

int32_t nestedMapValueOr0(const TestNestedCountMap& map, const std::vector<uint32_t>& listKey, uint32_t key) {
    const auto it = map.find(listKey);
    return it == map.end() ? 0 : mapValueOr0(it->second, key);
}

SelfTestScratch::SelfTestScratch(const std::filesystem::path& folder) : folder_(folder), kept_(theAccountProfile) {
    // Whatever the folder holds from before is removed first, so each test starts from an empty
    // folder; errors here throw.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

SelfTestScratch::~SelfTestScratch() {
    // The profile is restored first. The removal uses the error_code overload, so a failure is
    // ignored instead of throwing out of the destructor.
    theAccountProfile = kept_;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
