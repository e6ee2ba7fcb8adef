#pragma once
// The console: wide text goes out as UTF-8 through std::cout (results and
// progress) and std::cerr (failures). Nothing writes to the wide standard
// streams, so both keep one byte orientation and their order.
#include <iosfwd>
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

// The standard byte streams themselves, for line protocols that read and
// write whole lines.
std::istream& inStream();
std::ostream& outStream();
// Takes the standard streams out of synchronisation with C's stdio (before
// a line protocol reads), so that they buffer on their own.
void unsyncStdio();
// Writes to a closed pipe fail with an error instead of ending the process.
void ignoreBrokenPipe();

}  // namespace console
