#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "core/text.h"

namespace console {

namespace {

// Standard output and standard error often reach one file: a terminal, or a
// pipe or file after "2>&1". The line that file stands inside is then the
// one the stream written last left, whichever stream it was. Asked at each
// line start, as the streams can be pointed elsewhere while the program
// runs.
bool streamsShareAFile() {
    struct stat out {}, err{};
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}

struct LineStream;
LineStream& sideOf(int side);
// Which stream wrote last (0 standard output, 1 standard error).
std::atomic<int> lastWriter{0};

// One standard stream and whether its last character ended a line.
struct LineStream {
    std::ostream& stream;
    int side;
    std::atomic<bool> atLineStart{true};

    void write(std::string_view utf8) {
        if (utf8.empty()) return;
        stream << utf8;
        ended(utf8.back() == '\n');
    }

    void ended(bool lineEnd) {
        atLineStart.store(lineEnd, std::memory_order_relaxed);
        lastWriter.store(side, std::memory_order_relaxed);
    }

    bool standsAtLineStart() const {
        const int last = lastWriter.load(std::memory_order_relaxed);
        if (last != side && streamsShareAFile()) return sideOf(last).atLineStart.load(std::memory_order_relaxed);
        return atLineStart.load(std::memory_order_relaxed);
    }

    void freshLine() {
        if (!standsAtLineStart()) write("\n");
    }

    void line(std::string_view utf8) {
        if (utf8.empty() || utf8.front() != '\n') freshLine();
        stream << utf8 << '\n';
        ended(true);
    }
};

LineStream& outSide() {
    static LineStream s{std::cout, 0};
    return s;
}

LineStream& errSide() {
    static LineStream s{std::cerr, 1};
    return s;
}

LineStream& sideOf(int side) { return side == 0 ? outSide() : errSide(); }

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
