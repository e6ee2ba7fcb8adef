/*
 * Checks that debugLog writes only while theDebugLog is open, one stamped line per message,
 * flushed as each line is written, and that the file holds exactly the messages logged during the
 * session. The test works in its own temporary directory named by process id, reads the file back
 * after closing it, and splits it into lines with an anchored regex.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/debug_log.h"

namespace {

// Reads in binary so the byte counts match what was written, with no newline translation.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DebugLog, WritesStampedLinesOnlyWhileOpen) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vuzi_debug_log_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);  // a leftover of an ended process with our id
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "debug.log";

    ASSERT_FALSE(theDebugLog.is_open());  // closed from start-up
    debugLog(u"before the session");      // goes nowhere

    theDebugLog.open(file, std::ios::binary);
    ASSERT_TRUE(theDebugLog.is_open());
    debugLog(u"Boot start");
    // 19 stamp characters ("YYYY-MM-DD_HH:MM:SS"), 2 for ": ", 10 for "Boot start" and 1 newline
    // give 32 bytes, read while the stream is still open.
    EXPECT_EQ(readAll(file).size(), 19u + 2u + 10u + 1u);  // flushed line by line
    debugLog(u"\u88c5\u7bb1 ok");
    theDebugLog.close();
    debugLog(u"after the session");

    const std::string log = readAll(file);
    std::filesystem::remove_all(dir);
    const std::regex line("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}:[0-9]{2}:[0-9]{2}: (.*)\n");
    std::smatch m;
    std::string rest = log;
    std::vector<std::string> messages;
    // match_continuous anchors every match at the start of rest, so any stray byte between lines
    // stops the loop and leaves rest non-empty.
    while (std::regex_search(rest, m, line, std::regex_constants::match_continuous)) {
        messages.push_back(m[1]);
        rest = m.suffix();
    }
    EXPECT_EQ(rest, "") << log;
    EXPECT_EQ(messages, (std::vector<std::string>{"Boot start", "\xe8\xa3\x85\xe7\xae\xb1 ok"}));
}

}  // namespace
