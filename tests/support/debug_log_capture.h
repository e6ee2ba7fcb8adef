#pragma once
// Points the debug log at a file for the scope's life and reads back the
// messages written (without their time stamps). Without a file it uses a
// temporary one of its own and removes it at the end. The log is closed again
// at the end, as the process starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/debug_log.h"

class DebugLogCapture {
public:
    DebugLogCapture() : DebugLogCapture(temporaryFile(), true) {}
    explicit DebugLogCapture(std::filesystem::path file) : DebugLogCapture(std::move(file), false) {}
    ~DebugLogCapture() {
        theDebugLog.close();
        theDebugLog.clear();
        if (own_) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // Every message so far, oldest first.
    std::vector<std::string> messages() { return read(0); }

    // The messages written since the last take (every one at the first).
    std::vector<std::string> take() {
        std::vector<std::string> out = read(seen_);
        seen_ += out.size();
        return out;
    }

private:
    DebugLogCapture(std::filesystem::path file, bool own) : path_(std::move(file)), own_(own) {
        theDebugLog.close();
        theDebugLog.clear();
        theDebugLog.open(path_, std::ios::out | std::ios::trunc);
        EXPECT_TRUE(theDebugLog.is_open()) << path_;
    }

    static std::filesystem::path temporaryFile() {
        static int serial = 0;
        return std::filesystem::temp_directory_path() /
               ("vuzi_debuglog_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".log");
    }

    // The messages from the first-th on: each line's text after "<stamp>: "
    // (a time stamp holds no ": ").
    std::vector<std::string> read(size_t first) {
        theDebugLog.flush();
        std::ifstream in(path_, std::ios::binary);
        std::vector<std::string> out;
        std::string line;
        for (size_t index = 0; std::getline(in, line); ++index) {
            if (index < first) continue;
            const size_t p = line.find(": ");
            out.push_back(p == std::string::npos ? line : line.substr(p + 2));
        }
        return out;
    }

    std::filesystem::path path_;
    bool own_ = false;
    size_t seen_ = 0;
};
