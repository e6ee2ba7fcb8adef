#include "platform/console.h"

#include <csignal>
#include <iostream>

#include "core/text.h"

namespace console {

void out(const WStr& text) { std::cout << wstrToUtf8(text); }
void out(const std::string& utf8) { std::cout << utf8; }
void outLine(const WStr& text) { std::cout << wstrToUtf8(text) << '\n'; }
void outLine(const std::string& utf8) { std::cout << utf8 << '\n'; }

void err(const WStr& text) { std::cerr << wstrToUtf8(text); }
void err(const std::string& utf8) { std::cerr << utf8; }
void errLine(const WStr& text) { std::cerr << wstrToUtf8(text) << '\n'; }
void errLine(const std::string& utf8) { std::cerr << utf8 << '\n'; }

void flush() {
    std::cout.flush();
    std::cerr.flush();
}

std::istream& inStream() { return std::cin; }
std::ostream& outStream() { return std::cout; }
void unsyncStdio() { std::ios::sync_with_stdio(false); }
void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace console
