/*
 * Implements theConsoleLog's writers. Every text and number becomes UTF-8 and goes through
 * console::out, so the console layer's line-start tracking sees it all. Numbers are first
 * formatted as decimal text.
 */
#include "platform/console_log.h"

#include <cstdio>

#include "platform/console.h"

constinit ConsoleLog theConsoleLog;

ConsoleLog& ConsoleLog::operator<<(std::u16string_view text) {
    console::out(WStr(text));
    return *this;
}

ConsoleLog& ConsoleLog::operator<<(std::string_view utf8) {
    console::out(std::string(utf8));
    return *this;
}

ConsoleLog& ConsoleLog::writeSigned(int64_t value) { return *this << std::to_string(value); }

ConsoleLog& ConsoleLog::writeUnsigned(uint64_t value) { return *this << std::to_string(value); }

ConsoleLog& ConsoleLog::operator<<(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return *this << std::string_view(buffer);
}

ConsoleLog& ConsoleLog::freshLine() {
    console::freshOutLine();
    return *this;
}

void ConsoleLog::flush() { console::flush(); }
