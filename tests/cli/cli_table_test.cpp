// The command table: which row claims a command line, the account and
// data-root arguments, the guards, and the argument helpers. The rows get
// fake bodies, so every row's counts and guard are checked without running
// the commands themselves.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/text.h"

namespace {

// What the last body call recorded: its row index, argc, the resolved account, and the data-root
// override as it stood while the body ran; row -1 means no body ran.
struct Seen {
    int row = -1;
    int argc = 0;
    int32_t account = -1;
    WStr dataRoot;
};

// The program's table with every body replaced by a recorder that returns
// the row's index + 10 (rows without a body included).
class CliTableTest : public testing::Test {
protected:
    void SetUp() override {
        // The fixture fills its own vector, so replacing bodies here leaves the rows returned by
        // later cliTable() calls unchanged.
        table = cliTable();
        for (size_t i = 0; i < table.size(); ++i) {
            // i is captured by value so each recorder reports its own row; theDataRootOverride is
            // read inside the body, which shows whether the override was set during the command.
            table[i].body = [this, i](const CliCall& c) {
                seen = Seen{static_cast<int>(i), c.argc, c.account, theDataRootOverride};
                // An engaged throwText throws even when it holds an empty string, which the guard
                // test uses to reach each guard's own failure text.
                if (throwText) throw std::runtime_error(*throwText);
                // Body codes start at 10, so they cannot be mistaken for the 1, 2 and 5 that the
                // tests expect from the dispatcher and guards.
                return static_cast<int>(i) + 10;
            };
        }
    }
    // Clearing here keeps a data root left by a failed check from reaching the next test.
    void TearDown() override { clearDataRootOverride(); }

    int run(std::vector<WStr> args, std::string* err = nullptr) {
        // argv[0] is the program name, so a case's argc is its argument count plus one.
        args.insert(args.begin(), u"VuziCli");
        // A line that no row claims leaves row at -1.
        seen = Seen{};
        testing::internal::CaptureStderr();
        int code = 0;
        try {
            code = dispatchCli(table, static_cast<int>(args.size()), args.data());
        } catch (...) {
            // Ends the stderr capture before the exception leaves, so an unguarded command's throw
            // does not leave the capture running.
            testing::internal::GetCapturedStderr();
            throw;
        }
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return code;
    }
    // The index of the row with the option and accepted argc.
    int rowOf(const WStr& option, int argc) const {
        for (size_t i = 0; i < table.size(); ++i) {
            const CliRow& r = table[i];
            // A row matches on its option, or on a non-empty twin, with argc inside [minArgc,
            // maxArgc]; the first such row in table order wins.
            if ((r.option == option || (!r.twin.empty() && r.twin == option)) && argc >= r.minArgc &&
                argc <= r.maxArgc)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<CliRow> table;
    Seen seen;
    std::optional<std::string> throwText;
};

TEST_F(CliTableTest, EachCommandLineReachesItsRowOrNone) {
    const WStr a = u"quav";
    struct Case {
        std::vector<WStr> args;
        WStr option;  // the row expected (empty: the default run or the debug run)
        bool claimed;
    } cases[] = {
        {{}, u"", true},  // no argument: the debug run, not the usage text
        {{u"--test"}, u"--test", true},
        {{u"-test", u"Core"}, u"--test", true},
        {{u"--test", u"a", u"b"}, u"", false},  // the default run's shape: "--test" is no account
        {{u"--2d-algo-bench"}, u"--2d-algo-bench", true},
        {{u"--2d-algo-bench", a, u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}, u"--2d-algo-bench", true},
        {{u"--2d-algo-bench", a, u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"}, u"", false},
        {{u"--freeze-audit", a, u"o.xlsx", u"out"}, u"--freeze-audit", true},
        {{u"--freeze-audit", a, u"o.xlsx", u"out", u"x"}, u"", false},
        {{u"--order-human-anchor-json", a, u"o", u"h", u"out", u"s.json"}, u"--order-human-anchor-json", true},
        {{u"--order-human-anchor-json", a, u"o", u"h", u"out", u"s.json", u"90"}, u"--order-human-anchor-json", true},
        {{u"--order-human-anchor-json", a, u"o", u"h", u"out", u"s.json", u"90", u"x"}, u"", false},
        {{u"--order-human-anchor-json-data-root", a, u"o", u"h", u"root", u"out", u"s.json"},
         u"--order-human-anchor-json-data-root", true},
        {{u"--order-human-anchor-json-data-root", a, u"o", u"h", u"root", u"out"}, u"", false},
        {{u"--order-searchmore-json", a, u"o", u"out", u"s.json", u"1", u"2", u"3", u"4"}, u"--order-searchmore-json",
         true},
        {{u"--bhr-candidate-bench", u"1", u"2", u"3"}, u"--bhr-candidate-bench", true},
        {{u"--dpp-memo-bench", u"1", u"2"}, u"", false},  // read as <acct> <order> <out>
        {{u"--g7-qty", a, u"q.csv"}, u"--g7-qty", true},
        {{u"--emf3dsteps", u"x", u"y", u"z", u"w"}, u"--emf3dsteps", true},
        {{u"-emf2png"}, u"--emf2png", true},
        {{u"--shipment-resave", a, u"s.xlsx", u"o.xlsx"}, u"--shipment-resave", true},
        {{u"--cross-order-audit-data-root", a, u"f", u"t", u"root", u"r.json"}, u"--cross-order-audit-data-root", true},
        {{a, u"order.xlsx", u"out"}, u"", true},
        {{u"--hardware", u"extra"}, u"", false},
        {{u"--viz3d", u"x", u"y", u"z"}, u"", false},
        {{u"--health", u"x", u"y", u"z", u"w", u"v"}, u"", false},
    };
    for (const Case& c : cases) {
        // For example, {"--freeze-audit", a, "o.xlsx", "out"} gives argc 5.
        const int argc = static_cast<int>(c.args.size()) + 1;
        run(c.args);
        const std::string name = wstrToUtf8(c.args.empty() ? WStr(u"(none)") : c.args[0]) + " argc " +
                                 std::to_string(argc);
        if (!c.claimed) {
            EXPECT_EQ(seen.row, -1) << name;
            continue;
        }
        ASSERT_GE(seen.row, 0) << name;
        // An empty expected option stands for the rows without an option, the default run and the
        // debug run.
        EXPECT_EQ(table[seen.row].option, c.option) << name;
        EXPECT_EQ(seen.argc, argc) << name;
        // Only rows with an option can be found by rowOf, so the empty-option rows skip this
        // cross-check that the dispatcher picked the first fitting row.
        if (!c.option.empty()) { EXPECT_EQ(seen.row, rowOf(c.option, argc)) << name; }
    }
}

TEST_F(CliTableTest, AnUnknownAccountStopsTheCommandBeforeItStarts) {
    const struct {
        std::vector<WStr> args;
        std::string code;
    } cases[] = {
        {{u"--g7-cook-recipes", u"nosuch"}, "nosuch"},
        {{u"--hardware", u"a", u"b"}, "--hardware"},
        {{u"nosuch", u"a", u"b"}, "nosuch"},
        {{u"--order-summary-json-data-root", u"nosuch", u"o", u"/root", u"out", u"s"}, "nosuch"},
    };
    // A line of three arguments is read as the default run's account, order and output, so
    // "--hardware a b" reports "--hardware" as the unknown account.
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.args, &err), 1) << c.code;
        EXPECT_EQ(err, "[VuziCli] Unknown account: " + c.code + "\n");
        EXPECT_EQ(seen.row, -1) << c.code << ": the body never ran";
        // The data-root row too resolves the account before setting the root, so the failure
        // leaves no override behind.
        EXPECT_TRUE(theDataRootOverride.empty()) << c.code << ": no data root was set";
    }
}

TEST_F(CliTableTest, TheDataRootHoldsForExactlyOneCommand) {
    // Each body must receive this resolved id, not the code text.
    int32_t quav = 0;
    ASSERT_TRUE(accountIdFromCode(u"quav", quav));
    const struct {
        std::vector<WStr> args;
        bool withRoot;
    } cases[] = {
        {{u"--order-summary-json-data-root", u"quav", u"o", u"/root", u"out", u"s"}, true},
        {{u"--cross-order-audit-data-root", u"quav", u"f", u"t", u"/root", u"r"}, true},
        {{u"--order-searchmore-json-data-root", u"quav", u"o", u"/root", u"out", u"s"}, true},
        {{u"--order-human-anchor-json-data-root", u"quav", u"o", u"h", u"/root", u"out", u"s"}, true},
        {{u"--lkn-warm-switch-data-root", u"quav", u"o", u"/root", u"out", u"r"}, true},
        {{u"--mixed-ba-audit-data-root", u"quav", u"s", u"/root", u"r"}, true},
        {{u"--order-summary-json", u"quav", u"o", u"out", u"s"}, false},
    };
    for (const auto& c : cases) {
        const std::string name = wstrToUtf8(c.args[0]);
        run(c.args);
        ASSERT_GE(seen.row, 0) << name;
        EXPECT_EQ(seen.account, quav) << name;
        // Only the -data-root rows see "/root" during the body; the plain row sees an empty
        // override.
        EXPECT_EQ(seen.dataRoot, c.withRoot ? WStr(u"/root") : WStr()) << name;
        EXPECT_TRUE(theDataRootOverride.empty()) << name << ": cleared after the command";
    }
    // Also when the body throws through its guard.
    throwText = "boom";
    run({u"--order-summary-json-data-root", u"quav", u"o", u"/root", u"out", u"s"});
    EXPECT_TRUE(theDataRootOverride.empty());
}

TEST_F(CliTableTest, GuardsTurnExceptionsIntoTheirTextAndCode) {
    const struct {
        std::vector<WStr> args;
        const char* failureText;
        int code;
    } cases[] = {
        {{u"quav", u"o", u"out"}, "Order file compute failed", 2},
        {{}, "Order file compute failed", 2},
        {{u"--order-summary-json", u"quav", u"o", u"out", u"s"}, "Order file compute failed", 2},
        {{u"--order-searchmore-json", u"quav", u"o", u"out", u"s"}, "Order SearchMore benchmark failed", 2},
        {{u"--order-human-anchor-json", u"quav", u"o", u"h", u"out", u"s"}, "Order human anchor analysis failed", 2},
        {{u"--lkn-warm-switch-data-root", u"quav", u"o", u"r", u"out", u"s"}, "LkN warm switch failed", 2},
        {{u"--shipment-resave", u"quav", u"s", u"o"}, "Shipment resave failed", 5},
        {{u"--floor-plan-json", u"quav", u"s", u"r"}, "Floor-plan JSON dump failed", 5},
        {{u"--lkn-qualify", u"quav", u"s", u"r"}, "LkN qualification failed", 5},
        {{u"--mixed-ba-audit", u"quav", u"s", u"r"}, "Mixed-block audit failed", 5},
        {{u"--section-identity-audit-data-root", u"quav", u"s", u"d", u"r"}, "Section-identity audit failed", 5},
        {{u"--shipment-section-warnings", u"quav", u"s", u"r"}, "Shipment section-warning scan failed", 5},
        {{u"--transition-audit", u"quav", u"o", u"r"}, "Transition audit failed", 5},
        {{u"--transition-fork-audit-data-root", u"quav", u"s", u"d", u"r"}, "Transition-fork audit failed", 5},
        {{u"--cross-order-audit", u"quav", u"f", u"t", u"r"}, nullptr, 5},
        {{u"--freeze-audit", u"quav", u"o", u"out"}, "Freeze audit failed", 2},
        {{u"--g7-qty", u"g7", u"1,2"}, "G7 quantity profile failed", 2},
        {{u"--g7-qty", u"g7", u"1,2", u"3", u"0", u"extra"}, "G7 quantity profile failed", 2},
        {{u"--g7-hot-cache", u"g7", u"1,2", u"5"}, "G7 hot-cache benchmark failed", 2},
        {{u"--zplan-quav-bench"}, "ZPlan benchmark failed", 2},
        {{u"--zplan-quav-bench-shipped", u"out"}, "ZPlan benchmark failed", 2},
    };
    for (const auto& c : cases) {
        const std::string name = c.args.empty() ? "(none)" : wstrToUtf8(c.args[0]);
        std::string err;
        throwText = "boom";
        // First pass: the exception's own text goes to stderr behind the prefix, with the row's
        // code.
        EXPECT_EQ(run(c.args, &err), c.code) << name;
        EXPECT_EQ(err, "[VuziCli] boom\n") << name;
        // A row with a null failureText is checked only with a non-empty message.
        if (c.failureText == nullptr) continue;
        // With an empty message, the guard prints its own failure text instead of an empty line.
        throwText = "";
        EXPECT_EQ(run(c.args, &err), c.code) << name;
        EXPECT_EQ(err, std::string("[VuziCli] ") + c.failureText + "\n") << name;
    }
}

// Rows without a guard let the body's exception leave dispatchCli, and run rethrows it.
TEST_F(CliTableTest, UnguardedCommandsLetTheirExceptionsPass) {
    throwText = "boom";
    for (const std::vector<WStr>& args : std::vector<std::vector<WStr>>{
             {u"--test"}, {u"--dpp-memo-bench"}}) {
        EXPECT_THROW(run(args), std::runtime_error) << wstrToUtf8(args[0]);
    }
}

// This check uses the real table, not the fixture's recorders: every row must have a body.
TEST(CliTable, EveryRowHasItsBody) {
    for (const CliRow& row : cliTable()) EXPECT_TRUE(static_cast<bool>(row.body)) << wstrToUtf8(row.option);
}

TEST(CliArgs, IntegerAndListArguments) {
    const struct {
        WStr text;
        int32_t value;
    } ints[] = {{u"12", 12}, {u" 7x", 7}, {u"-5", -5}, {u"+3", 3}, {u"abc", 0}, {u"", 0},
                {u"2147483647", INT32_MAX}, {u"-2147483648", INT32_MIN}};
    // Leading spaces are skipped and trailing letters ignored; text with no number reads as 0, and
    // both 32-bit limits are read exactly.
    for (const auto& c : ints) EXPECT_EQ(intArg(c.text), c.value) << wstrToUtf8(c.text);
    // A number past 32 bits is refused by every reader of numbers, as the
    // integer reader refuses it, never held to the nearest 32-bit value.
    const std::vector<WStr> tooLarge = {u"2147483648", u"-2147483649", u"2147483647999x", u"99999999999999999999999",
                                        u" +4294967296"};
    for (const WStr& text : tooLarge) {
        // A three-entry argv puts the tested text at index 2 for the readers that take an index.
        const WStr argv[] = {u"VuziCli", u"--x", text};
        const std::vector<std::function<void()>> readers = {
            [&] { intArg(text); },
            [&] { optionalIntArg(3, argv, 2, 400); },
            [&] { parsePositiveIntList(u"90," + text + u",70"); },
            [&] { optionalAnchorListArg(3, argv, 2); },
        };
        for (size_t i = 0; i < readers.size(); ++i) {
            try {
                readers[i]();
                // Reaching this line means the reader accepted a value past 32 bits.
                ADD_FAILURE() << "reader " << i << " took " << wstrToUtf8(text);
            } catch (const std::out_of_range& e) {
                // Each reader must fail with the integer reader's own out_of_range message.
                EXPECT_EQ(std::string(e.what()), "stoi argument out of range") << i << " " << wstrToUtf8(text);
            }
        }
    }

    // Index 2 holds "0", 3 "-4", 4 "9", 5 "0,a,,85", 6 "0,-3" and 7 "5,5,,2"; index 8 equals argc
    // and is absent.
    const WStr argv[] = {u"VuziCli", u"--x", u"0", u"-4", u"9", u"0,a,,85", u"0,-3", u"5,5,,2"};
    EXPECT_EQ(optionalIntArg(8, argv, 8, 400), 400) << "absent";
    // Zero and negative values fall back to the default, just like an absent argument; only a
    // positive value such as 9 is kept.
    EXPECT_EQ(optionalIntArg(8, argv, 2, 400), 400) << "zero";
    EXPECT_EQ(optionalIntArg(8, argv, 3, 400), 400) << "negative";
    EXPECT_EQ(optionalIntArg(8, argv, 4, 400), 9);
    const std::vector<int32_t> fallback = {90, 80, 70};
    EXPECT_EQ(optionalAnchorListArg(8, argv, 8), fallback);
    // Zero, non-numbers and empty entries are dropped from "0,a,,85", which leaves {85}.
    EXPECT_EQ(optionalAnchorListArg(8, argv, 5), std::vector<int32_t>{85});
    // "0,-3" keeps nothing, and an anchor list that ends up empty falls back to {90, 80, 70}.
    EXPECT_EQ(optionalAnchorListArg(8, argv, 6), fallback);
    EXPECT_EQ(parsePositiveIntList(u"5,5,,2"), (std::vector<int32_t>{5, 5, 2})) << "order and duplicates kept";
    // An empty list text gives an empty list; only optionalAnchorListArg applies the fallback.
    EXPECT_TRUE(parsePositiveIntList(u"").empty());
}

TEST(CliArgs, AFilterBecomesBytesWithQuestionMarksForWideUnits) {
    // U+00C9 is a single UTF-16 unit outside ASCII and becomes one '?'; ASCII units pass through
    // unchanged.
    EXPECT_EQ(narrowFilterArg(u"\u00c9dit"), "?dit");
    EXPECT_EQ(narrowFilterArg(u"Core"), "Core");
    EXPECT_EQ(narrowFilterArg(u""), "");
}

}  // namespace
