#pragma once
// The program's entry: one command chosen from the arguments, its exit code
// returned.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_table.h"
#include "core/wstr.h"

// argv[0] is the program's name, so one argument is argc 2. Whatever the
// command printed, standard output and standard error each end with a line
// end when it returns (a stream that stands inside a line gets one).
int runCli(int argc, const WStr* argv);

// A filter argument as bytes: each UTF-16 code unit below 128 is kept, every
// other unit becomes "?".
std::string narrowFilterArg(const WStr& text);

// The account id of an account code; false after writing
// "[VuziCli] Unknown account: <code>" to standard error for a code that no
// account has.
bool accountFromArg(const WStr& code, int32_t& accountId);

// The command table in dispatch order (every row of the command line).
std::vector<CliRow> cliTable();

// Writes the usage text to standard output; the caller returns 1.
void printUsage();
