#pragma once
// theConsoleLog: the console progress stream. Text and numbers put into it
// with << go to standard output through the console layer, as UTF-8, in
// the order they are written; flush() pushes them out. A tagged line that
// does not begin with its own line end starts with freshLine(), so that it
// begins a line even after progress text left the line open:
//   theConsoleLog.freshLine() << u"[zOrderFile] CsmMake done\n";
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/wstr.h"

// Integer types written as numbers: int8_t and uint8_t included (byte-sized
// counts and flags), the character types and bool not.
template <class T>
concept ConsoleLogInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

class ConsoleLog {
public:
    constexpr ConsoleLog() = default;
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    ConsoleLog& operator<<(std::u16string_view text);
    ConsoleLog& operator<<(const WStr& text) { return *this << std::u16string_view(text); }
    ConsoleLog& operator<<(const char16_t* text) { return *this << std::u16string_view(text); }
    ConsoleLog& operator<<(char16_t c) { return *this << std::u16string_view(&c, 1); }
    // Narrow text is UTF-8.
    ConsoleLog& operator<<(std::string_view utf8);
    ConsoleLog& operator<<(const std::string& utf8) { return *this << std::string_view(utf8); }
    ConsoleLog& operator<<(const char* utf8) { return *this << std::string_view(utf8); }
    ConsoleLog& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // Integers in decimal.
    template <ConsoleLogInteger T>
    ConsoleLog& operator<<(T value) {
        if constexpr (std::is_signed_v<T>)
            return writeSigned(static_cast<int64_t>(value));
        else
            return writeUnsigned(static_cast<uint64_t>(value));
    }
    // Floating-point numbers as a default-formatted stream writes them: six
    // significant digits, trailing zeros dropped («0.5», «1e+07»).
    ConsoleLog& operator<<(double value);

    // Ends the line that standard output stands inside, if any (nothing
    // where the last character ended a line); returns the log.
    ConsoleLog& freshLine();

    void flush();

private:
    ConsoleLog& writeSigned(int64_t value);
    ConsoleLog& writeUnsigned(uint64_t value);
};

extern ConsoleLog theConsoleLog;
