#pragma once
// Workbooks for the facade's tests, made with the facade itself in a fresh
// folder per test, and the debug log captured into a file of that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "support/debug_log_capture.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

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
