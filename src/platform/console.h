#pragma once
// The console: wide text goes out as UTF-8 through std::cout (results and
// progress) and std::cerr (failures). Nothing writes to the wide standard
// streams, so both keep one byte orientation and their order.
//
// Each stream remembers whether the last character written to it through
// this layer ended a line (it does before the first write). A line writer
// (outLine, errLine) and a tagged line after freshOutLine/freshErrLine thus
// always begin a line of their own: a line end goes first only where the
// stream stands inside a line, so no text changes and no blank line appears
// where a line already ended. Where both streams reach one file (a
// terminal, "2>&1"), the line is that file's: a line end goes first where
// the stream written last stands inside a line, whichever it was. Progress
// text that ends without a line end ("\n  OrderPack #3 found at 0.27 sec")
// stays open for what follows it.
// Writers that take the streams themselves (outStream, line protocols) end
// every line they write. Safe to call from any thread; the order of writes
// of different threads is the caller's concern.
#include <iosfwd>
#include <string>

#include "core/wstr.h"

namespace console {

// Standard output. out writes the text as it is. outLine writes it as a
// line of its own: a line end first when the stream stands inside a line
// and the text does not begin with a line end itself, then the text and a
// line end.
void out(const WStr& text);
void out(const std::string& utf8);
void outLine(const WStr& text);
void outLine(const std::string& utf8);
// Ends the line that standard output stands inside, if any; writes nothing
// where the last character ended a line (or nothing was written yet).
void freshOutLine();

// Standard error, the same way.
void err(const WStr& text);
void err(const std::string& utf8);
void errLine(const WStr& text);
void errLine(const std::string& utf8);
void freshErrLine();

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
