#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string_view>

#include "core/text.h"

namespace console {

namespace {

// One standard stream and whether its last character ended a line.
struct LineStream {
    std::ostream& stream;
    std::atomic<bool> atLineStart{true};

    void write(std::string_view utf8) {
        if (utf8.empty()) return;
        stream << utf8;
        atLineStart.store(utf8.back() == '\n', std::memory_order_relaxed);
    }

    void freshLine() {
        if (!atLineStart.load(std::memory_order_relaxed)) write("\n");
    }

    void line(std::string_view utf8) {
        if (utf8.empty() || utf8.front() != '\n') freshLine();
        stream << utf8 << '\n';
        atLineStart.store(true, std::memory_order_relaxed);
    }
};

LineStream& outSide() {
    static LineStream s{std::cout};
    return s;
}

LineStream& errSide() {
    static LineStream s{std::cerr};
    return s;
}

}  // namespace

void out(const WStr& text) { outSide().write(wstrToUtf8(text)); }
void out(const std::string& utf8) { outSide().write(utf8); }
void outLine(const WStr& text) { outSide().line(wstrToUtf8(text)); }
void outLine(const std::string& utf8) { outSide().line(utf8); }
void freshOutLine() { outSide().freshLine(); }

void err(const WStr& text) { errSide().write(wstrToUtf8(text)); }
void err(const std::string& utf8) { errSide().write(utf8); }
void errLine(const WStr& text) { errSide().line(wstrToUtf8(text)); }
void errLine(const std::string& utf8) { errSide().line(utf8); }
void freshErrLine() { errSide().freshLine(); }

void flush() {
    std::cout.flush();
    std::cerr.flush();
}

std::istream& inStream() { return std::cin; }
std::ostream& outStream() { return std::cout; }
void unsyncStdio() { std::ios::sync_with_stdio(false); }
void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace console
