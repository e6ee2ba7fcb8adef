#pragma once
// Small master data workbooks for the reader tests, described as rows of
// cells (texts and numbers) and written with our workbook writer; and a
// helper that runs a check and returns what it threw.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "workbook/exl.h"

struct BookCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    WStr text;
    double number = 0;

    BookCell() = default;
    BookCell(const char16_t* value) : kind(Kind::Text), text(value) {}
    BookCell(WStr value) : kind(Kind::Text), text(std::move(value)) {}
    BookCell(double value) : kind(Kind::Number), number(value) {}
    BookCell(int value) : kind(Kind::Number), number(value) {}
};

using BookRows = std::vector<std::vector<BookCell>>;

struct BookSheet {
    WStr name;
    BookRows rows;
    int32_t firstRow = 0;  // the row the first of `rows` goes to
};

// Writes the sheets, in order, into a new workbook at path.
inline void writeBook(const WStr& path, const std::vector<BookSheet>& sheets) {
    ASSERT_FALSE(sheets.empty());
    ASSERT_TRUE(Exl::createNew(path, sheets.front().name));
    Exl book(ExlRef(path, 0));
    for (size_t s = 0; s < sheets.size(); ++s) {
        if (s > 0) {
            const int32_t index = book.sheetIndexOf(sheets[s].name);
            ASSERT_NE(index, kExlUnset);
            book.selectSheetIndex(index);
        }
        for (size_t r = 0; r < sheets[s].rows.size(); ++r) {
            const auto row = static_cast<int32_t>(r) + sheets[s].firstRow;
            for (size_t c = 0; c < sheets[s].rows[r].size(); ++c) {
                const BookCell& cell = sheets[s].rows[r][c];
                const auto col = static_cast<int32_t>(c);
                if (cell.kind == BookCell::Kind::Text) book.setText(row, col, cell.text);
                if (cell.kind == BookCell::Kind::Number) book.setNumber(row, col, cell.number);
            }
        }
    }
    ASSERT_TRUE(book.save());
}

inline void writeSheetBook(const WStr& path, const WStr& sheetName, const BookRows& rows) {
    writeBook(path, {{sheetName, rows}});
}

// What the call threw as std::runtime_error; "(nothing thrown)" otherwise.
inline std::string thrownText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

inline WStr u16(const std::string& text) { return utf8ToWStr(text); }

// The text with every occurrence of the path written "<book>", so that an
// expected text need not know where a test wrote its workbook.
inline std::string withBookPlaceholder(std::string text, const std::string& path) {
    for (size_t at = text.find(path); !path.empty() && at != std::string::npos; at = text.find(path, at)) {
        text.replace(at, path.size(), "<book>");
    }
    return text;
}
inline std::string u8(const WStr& text) { return wstrToUtf8(text); }
