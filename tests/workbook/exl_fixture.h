#pragma once
// Workbooks for the facade's tests, made with the facade itself in a fresh
// folder per test, and the debug log captured into a file of that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/text.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

// Opens theDebugLog on a file for the test's lifetime and gives back the
// messages written (without their time stamps). The log is closed again at
// the end, as the process starts it.
class DebugLogCapture {
public:
    explicit DebugLogCapture(std::filesystem::path file) : file_(std::move(file)) {
        theDebugLog.close();
        theDebugLog.clear();
        theDebugLog.open(file_, std::ios::out | std::ios::trunc);
        EXPECT_TRUE(theDebugLog.is_open());
    }
    ~DebugLogCapture() {
        theDebugLog.close();
        theDebugLog.clear();
    }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // Every message so far, oldest first; the next call gives only newer ones.
    std::vector<std::string> take() {
        std::vector<std::string> messages;
        std::ifstream in(file_, std::ios::binary);
        std::string line;
        size_t index = 0;
        while (std::getline(in, line)) {
            if (index++ < seen_) continue;
            const size_t cut = line.find(": ");  // the time stamp holds no ": "
            messages.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
        }
        seen_ = index;
        return messages;
    }

private:
    std::filesystem::path file_;
    size_t seen_ = 0;
};

inline WStr w(const std::filesystem::path& path) { return utf8ToWStr(path.string()); }
inline std::string u8(const WStr& text) { return wstrToUtf8(text); }

// A test's folder, its debug log, and workbooks made with the facade.
class ExlTest : public testing::Test {
protected:
    ExlTest() : log_(dir_ / "debug.log") {}

    // A new workbook with the sheets, empty, saved; its path.
    WStr newBook(const std::string& name, const std::vector<WStr>& sheets = {u"Sheet1"}) {
        const WStr path = w(dir_ / name);
        EXPECT_TRUE(Exl::createNew(path, sheets.front()));
        if (sheets.size() > 1) {
            Exl book(ExlRef(path, 0));
            for (size_t i = 1; i < sheets.size(); ++i) EXPECT_EQ(book.sheetIndexOf(sheets[i]), static_cast<int32_t>(i));
            EXPECT_TRUE(book.save());
        }
        log_.take();  // making the book is no part of what a test looks at
        return path;
    }

    TestFolder dir_;
    DebugLogCapture log_;
};
