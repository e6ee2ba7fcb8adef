#pragma once
// Points the debug log at a temporary file for the scope's life and reads
// back the messages written (without their time stamps).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/debug_log.h"

class DebugLogCapture {
public:
    DebugLogCapture() {
        path_ = std::filesystem::temp_directory_path() /
                ("vuzi_debuglog_" + std::to_string(::getpid()) + "_" + std::to_string(++serial()) + ".log");
        if (theDebugLog.is_open()) theDebugLog.close();
        theDebugLog.clear();
        theDebugLog.open(path_, std::ios::out | std::ios::trunc);
    }
    ~DebugLogCapture() {
        theDebugLog.close();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // The messages so far, in order: each line's text after "<stamp>: ".
    std::vector<std::string> messages() {
        theDebugLog.flush();
        std::ifstream in(path_);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            const size_t p = line.find(": ");
            out.push_back(p == std::string::npos ? line : line.substr(p + 2));
        }
        return out;
    }

private:
    static int& serial() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};
