#pragma once
// The console: wide text goes out as UTF-8 through std::cout (results and
// progress) and std::cerr (failures). Nothing writes to the wide standard
// streams, so both keep one byte orientation and their order.
#include <string>

#include "core/wstr.h"

namespace console {

// Standard output.
void out(const WStr& text);
void out(const std::string& utf8);
void outLine(const WStr& text);
void outLine(const std::string& utf8);

// Standard error.
void err(const WStr& text);
void err(const std::string& utf8);
void errLine(const WStr& text);
void errLine(const std::string& utf8);

void flush();

}  // namespace console
