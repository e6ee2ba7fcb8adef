#include "platform/console.h"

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

}  // namespace console
