/*
 * Matches command lines against the command table and runs the row that matches, plus the integer
 * readers used for arguments. dispatchCli asks rowClaims about each row in order and hands the
 * first one that claims the line to runRow. runRow resolves the account argument, sets the
 * data-root override around the body, and lets guardedBody apply the row's guard. Every integer
 * helper reads through intArg, which parses with strtoll and throws the standard out_of_range for
 * values outside 32 bits; runWithArguments turns that into exit code 2.
 */
#include "cli/cli_table.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "cli/run_cli.h"
#include "cli/run_guarded.h"
#include "config/account_profile.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "platform/console.h"

bool rowClaims(const CliRow& row, int argc, const WStr* argv) {
    // The argument count is checked first, so a row with the right option but the wrong count does
    // not claim the line, and dispatch moves on to later rows.
    if (argc < row.minArgc || argc > row.maxArgc) return false;
    if (row.option.empty()) return true;
    // argv[1] is read only when it exists.
    if (argc < 2) return false;
    return argv[1] == row.option || (!row.twin.empty() && argv[1] == row.twin);
}

namespace {

// The body under the row's guard.
int guardedBody(const CliRow& row, const CliCall& call) {
    switch (row.guard) {
    case CliGuard::none:
        return row.body(call);
    case CliGuard::guarded:
        return runGuarded(row.failureText, row.failureCode, [&] { return row.body(call); });
    case CliGuard::crossOrder:
        try {
            return row.body(call);
        } catch (const std::exception& e) {
            // The override goes before the report, as after any command.
            if (row.dataRootIndex >= 0) clearDataRootOverride();
            console::errLine("[VuziCli] " + std::string(e.what()));
            console::flush();
            return 5;
        }
    }
    // This line is reached only when guard holds a value outside the three named cases.
    return row.body(call);
}

}  // namespace

int runRow(const CliRow& row, int argc, const WStr* argv) {
    CliCall call{argc, argv, -1};
    // An unknown account returns 1 before the data root is set or the body runs.
    if (row.accountIndex >= 0 && !accountFromArg(call.arg(row.accountIndex), call.account)) return 1;
    if (row.dataRootIndex < 0) return guardedBody(row, call);
    setDataRootOverride(call.arg(row.dataRootIndex));
    int code = 0;
    // catch (...) clears the override and rethrows, so an escaping exception does not leave it
    // set.
    try {
        code = guardedBody(row, call);
    } catch (...) {
        clearDataRootOverride();
        throw;
    }
    clearDataRootOverride();
    return code;
}

int dispatchCli(const std::vector<CliRow>& table, int argc, const WStr* argv) {
    for (const CliRow& row : table) {
        if (rowClaims(row, argc, argv)) return runRow(row, argc, argv);
    }
    // -1 tells the caller that no row claimed the line.
    return -1;
}

namespace {

// The argument's leading integer as strtoll reads it; errno is ERANGE when it
// passes the 64-bit range.
long long leadingInteger(const WStr& text) {
    const std::string bytes = wstrToUtf8(text);
    // errno is cleared first, so an ERANGE seen afterwards comes from this call.
    errno = 0;
    return std::strtoll(bytes.c_str(), nullptr, 10);
}

}  // namespace

int32_t intArg(const WStr& text) {
    const long long v = leadingInteger(text);
    // "3000000000" fits in long long but exceeds INT32_MAX and is refused; "99999999999999999999"
    // overflows strtoll itself, which sets ERANGE.
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) throwStoiOutOfRange();
    return static_cast<int32_t>(v);
}

int runWithArguments(const std::function<void()>& readArguments, const std::function<int()>& run) {
    try {
        readArguments();
    } catch (const std::out_of_range& e) {
        console::errLine("[VuziCli] " + std::string(e.what()));
        console::flush();
        return 2;
    }
    return run();
}

int32_t optionalIntArg(int argc, const WStr* argv, int index, int32_t fallback) {
    if (index >= argc) return fallback;
    const int32_t v = intArg(argv[index]);
    // "0" or "-3" gives the fallback, the same as a missing argument.
    return v <= 0 ? fallback : v;
}

std::vector<int32_t> parsePositiveIntList(const WStr& text) {
    std::vector<int32_t> out;
    size_t start = 0;
    // The <= lets the piece after the last comma be read: "5,,-2,7" gives 5 and 7. Empty text
    // yields one empty piece, then start becomes 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(u',', start);
        if (end == WStr::npos) end = text.size();
        const WStr piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const int32_t v = intArg(piece);
            if (v > 0) out.push_back(v);
        }
        start = end + 1;
    }
    return out;
}

std::vector<int32_t> optionalAnchorListArg(int argc, const WStr* argv, int index) {
    // kDefault is returned by value, so callers get their own copy.
    static const std::vector<int32_t> kDefault = {90, 80, 70};
    if (index >= argc) return kDefault;
    std::vector<int32_t> list = parsePositiveIntList(argv[index]);
    return list.empty() ? kDefault : list;
}
