#pragma once
// The command table of the program: each row names an option, the argument
// counts it accepts, where its account and data-root arguments stand, the
// guard it runs under and its body. Dispatch walks the rows in order and the
// first row that claims the command line runs it.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/wstr.h"

// The command line as a body sees it: argv[0] is the program's name, so one
// argument is argc 2; account is the resolved id of the row's account
// argument (-1 when the row has none).
struct CliCall {
    int argc = 0;
    const WStr* argv = nullptr;
    int32_t account = -1;
    // The argument at index i; empty when the line is shorter.
    WStr arg(int i) const { return i < argc ? argv[i] : WStr(); }
};

using CliBody = std::function<int(const CliCall&)>;

// How a row's body runs.
enum class CliGuard {
    none,        // an escaping exception ends the process
    guarded,     // runGuarded with the row's failure text and code
    crossOrder,  // standard exceptions only: "[VuziCli] " + text on the narrow error stream, exit 5
};

struct CliRow {
    WStr option;  // the first argument, compared unit for unit; empty: any first argument
    WStr twin;    // a second accepted spelling (the single-dash form); empty when none
    int minArgc = 2;
    int maxArgc = 2;
    int accountIndex = -1;   // the argument holding <acct>; -1 none
    int dataRootIndex = -1;  // the argument holding <dataRoot>; -1 none
    CliGuard guard = CliGuard::none;
    std::string failureText;  // the guard's text
    int failureCode = 0;      // the guard's code
    CliBody body;             // what the command does
};

inline constexpr int kAnyArgc = INT_MAX;

// Whether the row claims the command line: its option (or twin) is the
// first argument, or it names no option, and argc lies in its range.
bool rowClaims(const CliRow& row, int argc, const WStr* argv);

// Runs the row on the command line: resolves the account argument (an
// unknown code writes "[VuziCli] Unknown account: <code>" and gives 1 with
// nothing else done), sets the data root around the body, runs the body
// under the row's guard.
int runRow(const CliRow& row, int argc, const WStr* argv);

// The first row that claims the command line runs; -1 when none does.
int dispatchCli(const std::vector<CliRow>& table, int argc, const WStr* argv);

// The decimal integer prefix of an argument (leading blanks and a sign
// allowed; 0 without a digit). A number outside the 32-bit range is refused
// as the integer reader refuses it: std::out_of_range "stoi argument out of
// range". Every count, size and index the command line reads goes through
// it, so a count past 32 bits never runs as some other count.
int32_t intArg(const WStr& text);

// For a command that runs without a guard: readArguments takes its numbers
// from the command line, then run is the command. A number readArguments
// refuses (std::out_of_range) writes "[VuziCli] " and its text on standard
// error and gives 2, as the guarded commands do, and run never starts; what
// run throws passes to the caller.
int runWithArguments(const std::function<void()>& readArguments, const std::function<int()>& run);

// The default when index is not below argc; otherwise the integer value of
// the argument there, or the default when that value is 0 or negative (a
// number past 32 bits is refused, as intArg refuses it).
int32_t optionalIntArg(int argc, const WStr* argv, int index, int32_t fallback);

// Splits the text at every "," and keeps, in order and with duplicates, the
// integer value of each non-empty piece that is positive; a piece past 32
// bits is refused, as intArg refuses it.
std::vector<int32_t> parsePositiveIntList(const WStr& text);

// 90, 80, 70 when index is not below argc; otherwise parsePositiveIntList of
// the argument there, or 90, 80, 70 when that is empty.
std::vector<int32_t> optionalAnchorListArg(int argc, const WStr* argv, int index);
