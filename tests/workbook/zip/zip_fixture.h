#pragma once
// Zip archives for tests, built directly with libzip so that any entry name
// (folders, unsafe paths) and stored or deflated data can be made, plus
// helpers that damage an archive's first entry on purpose.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "workbook/zip/zip_archive.h"

using ZipFixtureEntries = std::vector<std::pair<std::string, std::string>>;

// External attributes of an entry: the system that made it and its bits.
struct ZipFixtureAttributes {
    zip_uint8_t system = ZIP_OPSYS_DOS;
    zip_uint32_t bits = 0;
};

// The archive's bytes; a name ending in "/" becomes a folder entry. Entries
// named in attributes carry those external attributes.
inline std::vector<uint8_t> zipInMemory(const ZipFixtureEntries& entries, bool stored = false,
                                        const std::map<std::string, ZipFixtureAttributes>& attributes = {}) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_keep(source);
    for (const auto& [name, data] : entries) {
        zip_int64_t index = -1;
        if (!name.empty() && name.back() == '/') {
            index = zip_dir_add(z, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
            index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
            if (index >= 0 && stored) zip_set_file_compression(z, index, ZIP_CM_STORE, 0);
        }
        EXPECT_GE(index, 0) << "cannot add fixture entry " << name;
        if (const auto a = attributes.find(name); a != attributes.end() && index >= 0) {
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, a->second.system, a->second.bits);
        }
    }
    EXPECT_EQ(zip_close(z), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_source_stat(source, &st);
    std::vector<uint8_t> bytes(st.size);
    zip_source_open(source);
    zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Text that deflate shrinks but does not turn into one long repeat.
inline std::string sampleText(size_t size) {
    std::string text;
    uint32_t state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += "<c r=\"A" + std::to_string(state % 997) + "\"/>";
    }
    text.resize(size);
    return text;
}

inline uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

inline void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Flips bytes in the middle of the first entry's compressed data.
inline void corruptFirstEntryData(std::vector<uint8_t>& b) {
    const size_t data = 30 + le16(b, 26) + le16(b, 28);
    for (size_t i = data + 20; i < data + 60; ++i) b[i] ^= 0x5a;
}

// Makes the first entry claim size uncompressed bytes, in its local header
// and in the central directory.
inline void setFirstEntryDeclaredSize(std::vector<uint8_t>& b, uint32_t size) {
    putLe32(b, 22, size);
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 1 && b[i + 3] == 2) {
            putLe32(b, i + 24, size);
            return;
        }
    }
    ADD_FAILURE() << "no central directory entry";
}

// Renames every stored copy of an entry name (local header and central
// directory) to another of the same length; libzip itself refuses to write
// two entries of one name.
inline void renameStoredEntry(std::vector<uint8_t>& b, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    int found = 0;
    for (size_t i = 0; i + from.size() <= b.size(); ++i) {
        if (std::memcmp(b.data() + i, from.data(), from.size()) == 0) {
            std::memcpy(b.data() + i, to.data(), to.size());
            ++found;
        }
    }
    EXPECT_EQ(found, 2) << from;
}

inline std::vector<std::string> entryNames(const ZipArchive& archive) {
    std::vector<std::string> names;
    for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
        std::string name;
        bool isFolder = false;
        EXPECT_TRUE(zipEntryInfo(archive, i, name, isFolder));
        names.push_back(name);
    }
    return names;
}

// The process's peak resident memory since the last reset, in bytes (Linux
// keeps it as VmHWM). resetPeakMemory starts a new peak at the present
// resident size and tells whether the system let it.
inline int64_t residentBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key)) * 1024;
    }
    return -1;
}

inline bool resetPeakMemory() {
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        if (!clear.flush()) return false;
    }
    const int64_t peak = residentBytes("VmHWM:");
    return peak >= 0 && peak <= residentBytes("VmRSS:") + (int64_t{1} << 20);
}

// An archive whose one entry is size bytes of blanks: deflate shrinks it
// about a thousand times.
inline std::vector<uint8_t> zipBomb(const std::string& name, size_t size) {
    return zipInMemory({{name, std::string(size, ' ')}});
}
