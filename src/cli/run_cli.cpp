/*
 * Builds the command table of the command line and runs one call through it. Each CliRow carries
 * an option, an optional twin spelling, an argument-count range and the indices of the account and
 * data-root arguments. It also carries a guard with its failure text and exit code, and a body
 * that returns the exit code. The add helpers append the rows in a fixed order, and the table is
 * built once and handed to dispatchCli. runCli first does the start-ups and installs a recipe read
 * budget hook. A negative dispatch result prints the usage and gives 1, and open output lines are
 * always closed at the end.
 */
#include "cli/run_cli.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "cli/bench/bhr_candidate_bench.h"
#include "cli/cli_table.h"
#include "cli/guarded_commands.h"
#include "cli/recipe_cache_worker.h"
#include "cli/bench/dpp_memo_bench.h"
#include "cli/bench/replay_log_bench.h"
#include "cli/run_guarded.h"
#include "cli/search_more_command.h"
#include "cli/shipment_resave.h"
#include "audits/boot_profile.h"
#include "audits/cross_order_audit.h"
#include "audits/floor_plan_json.h"
#include "audits/freeze_audit.h"
#include "audits/g7_solve_profile.h"
#include "audits/lkn_warm_switch.h"
#include "audits/mixed_ba_audit.h"
#include "audits/section_identity_audit.h"
#include "audits/section_warnings.h"
#include "audits/transition_audit.h"
#include "audits/transition_fork_audit.h"
#include "audits/zplan_bench.h"
#include "cli/guarded_commands.h"
#include "config/account_profile.h"
#include "masterdata/boot.h"
#include "runs/human_anchor.h"
#include "runs/g7_export.h"
#include "runs/emf_commands.h"
#include "runs/order_summary.h"
#include "runs/run_order.h"
#include "runs/order_summary.h"
#include "runs/run_order.h"
#include "solver/deck2d/algo_bench.h"
#include "cli/g4/g4_protocol.h"
#include "cli/g7/g7_pack.h"
#include "cli/reports/cpu_info.h"
#include "cli/reports/hardware.h"
#include "cli/serve/base32.h"
#include "cli/serve/g4_edit_selftests.h"
#include "cli/serve/serve.h"
#include "cli/viz3d_demo.h"
#include "core/text.h"
#include "platform/console.h"
#include "replay/capture/capture.h"
#include "solver/recipes/recipe_cache_file.h"
#include "solver/solver_start_up.h"
#include "selftest/selftest_services.h"
#include "selftest/unit_test_filter.h"
#include "selftest/unit_test_runner.h"

namespace {

// The self-test run: 0 when every selected test passed. A failing test or a
// filter that selects nothing has written its last line already; the run
// then ends with 1 and writes nothing more.
int runSelfTests(const char* filter) {
    // The test runner reaches these functions through theSelfTestServices, so they are set before
    // runUnitTests is called.
    theSelfTestServices.simdSelfTest = simdSelfTest;
    theSelfTestServices.toBase32 = toBase32;
    theSelfTestServices.fromBase32 = fromBase32;
    theSelfTestServices.g4EditTest = runG4EditSelfTest;
    try {
        runUnitTests(filter);
    } catch (...) {
        // Any thrown type, not only a standard exception, becomes exit code 1.
        return 1;
    }
    return 0;
}

// "--2d-algo-bench [acct] [nodeCap] [dppNjdMax] [comboCap] [scenario]
// [nTypes] [order] [twoDentBeamWidth] [twoDentDepthParentCap] [algoFilter]":
// the account defaults to teql; a missing value or one below 1 takes its
// default, one past 32 bits is refused (exit 2) before the boot. A boot that
// throws reports its text and counts as a failed boot.
int runTwoDAlgoBenchCommand(int argc, const WStr* argv) {
    // argv[0] is the program and argv[1] the option, so the account code, when given, is argv[2].
    const WStr code = argc >= 3 ? argv[2] : WStr(u"teql");
    int32_t id = 0;
    // An unknown account ends with 1 before any value is read or any boot happens.
    if (!accountIdFromCode(code, id)) {
        console::errLine(u"[VuziCli] Unknown account: " + code);
        return 1;
    }
    // An index past argc, or a value below 1, takes the fallback. For example, "--2d-algo-bench
    // teql 0" keeps nodeCap at 50000.
    const auto value = [&](int index, int32_t fallback) {
        if (index >= argc) return fallback;
        const int32_t v = intArg(argv[index]);
        return v < 1 ? fallback : v;
    };
    TwoDAlgoBenchArgs a;
    a.account = id;
    // The value reading and the benchmark body are handed to runWithArguments as separate
    // callables. readValues fills the shared TwoDAlgoBenchArgs that the body then uses.
    const auto readValues = [&] {
        a.nodeCap = value(3, 50000);
        a.njdMax = value(4, 7);
        a.comboCap = value(5, 200000);
        a.scenarioFilter = value(6, 0);
        a.nTypesFilter = value(7, 0);
        a.order = value(8, 0);
        a.twoDentBeamWidth = value(9, 0);
        a.twoDentDepthParentCap = value(10, 0);
        a.algoFilterMode = value(11, 0);
    };
    return runWithArguments(readValues, [&a] {
        // The benchmark is given a boot callable of its own; a thrown boot error is written and
        // becomes false, not an escaping exception.
        runTwoDAlgoBench(a, [](int32_t account) {
            try {
                return initSolver(static_cast<uint32_t>(account));
            } catch (const std::exception& e) {
                console::errLine("[VuziCli] " + std::string(e.what()));
                return false;
            }
        });
        return 0;
    });
}

// A command of the drawing and want-base family. --shipment-open and
// --wantbase-list have no handler of their own: a standard exception there
// writes "[VuziCli] " and its text and ends with 4 (a shipment that could
// not be opened) or 2 (a boot that failed); the other commands catch their
// own errors.
int runEmfFamilyCommand(const CliCall& c) {
    const auto run = [&c] {
        int code = 0;
        // runEmfCommand reports its exit code through the out-parameter, which starts at 0.
        runEmfCommand(c.argc, c.argv, code);
        return code;
    };
    // Only these two options run under runGuarded, each with its own failure code; the rest of the
    // family runs unwrapped.
    if (c.argv[1] == u"--shipment-open") return runGuarded("Shipment open failed", 4, run);
    if (c.argv[1] == u"--wantbase-list") return runGuarded("Want-base list failed", 2, run);
    return run();
}

// A command's output ends with a line end on both streams, also where its
// last text was progress that leaves its line open (" k7_m_reset ", a plan's
// " count:3"); a stream whose last text ended a line gets nothing more.
void endOpenLines() {
    console::freshOutLine();
    console::freshErrLine();
    console::flush();
}

// Writes the report as one line, flushes it, and always returns 0, so the report commands end with
// 0.
int writeReport(const std::string& text) {
    console::outLine(text);
    console::flush();
    return 0;
}

}  // namespace

// Test filters are matched as narrow ASCII text.
std::string narrowFilterArg(const WStr& text) { return toAsciiNarrow(text); }

// Writes the unknown-account line and flushes before returning false, so the caller only has to
// choose its exit code.
bool accountFromArg(const WStr& code, int32_t& accountId) {
    if (accountIdFromCode(code, accountId)) return true;
    console::errLine(u"[VuziCli] Unknown account: " + code);
    console::flush();
    return false;
}

void printUsage() {
    static const char* const kLines[] = {
        "Usage:",
        "  VuziCli",
        "  VuziCli --test [filter]",
        "    Common filters include Core, Replay, Geometry, SideAvoid, J7, BModel, Edit, Masterdata, G7, Shipment, OrderCut.",
        "  VuziCli --health-json",
        "  VuziCli --hardware",
        "  VuziCli --hardware-json",
        "  VuziCli --replay-log-bench [iterations] [payloadBytes]  (iterations 1 to 2000, payloadBytes 0 to 4096)",
        "  VuziCli --bhr-candidate-bench [iterations] [nBase]",
        "  VuziCli --dpp-memo-bench [iterations]",
        "  VuziCli --2d-algo-bench [acct] [nodeCap] [dppNjdMax] [comboCap] [scenario] [nTypes] [order] [twoDentBeamWidth] [twoDentDepthParentCap] [algoFilter]",
        "  VuziCli --zplan-quav-bench [outputFolder]",
        "  VuziCli --zplan-quav-bench-shipped [outputFolder]  (inventory constraint off, one typed stock day)",
        "  VuziCli --boot <acct>",
        "  VuziCli --g7-cook-recipes <acct>",
        "  VuziCli --g7-export  (one JSON request on stdin)",
        "  VuziCli --g7-qty <acct> <qtyCsv> [depth] [jCtrSpec]  (omit depth for adaptive)",
        "  VuziCli --g7-hot-cache <acct> <qtyCsv> [iterations] [jCtrSpec]",
        "  VuziCli --freeze-audit <acct> <order.xlsx> <outputFolder>",
        "  VuziCli --order-summary-json <acct> <order.xlsx> <outputFolder> <summary.json>",
        "  VuziCli --order-summary-json-data-root <acct> <order.xlsx> <dataRoot> <outputFolder> <summary.json>",
        "  VuziCli --lkn-warm-switch-data-root <acct> <order.xlsx> <dataRoot> <outputFolder> <report.json>",
        "  VuziCli --order-searchmore-json <acct> <order.xlsx> <outputFolder> <summary.json> [reservedAnchorCsv] [reservedMaxProbes] [reservedBeamSize] [reservedMaxCandidates]",
        "  VuziCli --order-searchmore-json-data-root <acct> <order.xlsx> <dataRoot> <outputFolder> <summary.json> [reservedAnchorCsv] [reservedMaxProbes] [reservedBeamSize] [reservedMaxCandidates]",
        "  VuziCli --order-human-anchor-json <acct> <order.xlsx> <human.xlsx/xls> <outputFolder> <summary.json> [anchorCsv]",
        "  VuziCli --order-human-anchor-json-data-root <acct> <order.xlsx> <human.xlsx/xls> <dataRoot> <outputFolder> <summary.json> [anchorCsv]",
        "  VuziCli --shipment-resave <acct> <shipment.xlsx/xls> <output.xlsx>  (at most 10000 units in a block, 50000 in the load)",
        "  VuziCli --cross-order-audit <acct> <orderFirst.xlsx> <orderTarget.xlsx> <report.json>",
        "  VuziCli --cross-order-audit-data-root <acct> <orderFirst.xlsx> <orderTarget.xlsx> <dataRoot> <report.json>",
        "  VuziCli --shipment-section-warnings <acct> <shipment.xlsx/xls> <report.json>",
        "  VuziCli --shipment-section-warnings-data-root <acct> <shipment.xlsx/xls> <dataRoot> <report.json>",
        "  VuziCli --transition-fork-audit <acct> <shipment.xlsx/xls> <report.json>",
        "  VuziCli --transition-fork-audit-data-root <acct> <shipment.xlsx/xls> <dataRoot> <report.json>",
        "  VuziCli --mixed-ba-audit <acct> <shipment.xlsx/xls> <report.json>",
        "  VuziCli --mixed-ba-audit-data-root <acct> <shipment.xlsx/xls> <dataRoot> <report.json>",
        "  VuziCli --section-identity-audit <acct> <shipment.xlsx/xls> <report.json>",
        "  VuziCli --section-identity-audit-data-root <acct> <shipment.xlsx/xls> <dataRoot> <report.json>",
        "  VuziCli --floor-plan-json <acct> <shipment.xlsx/xls> <report.json>",
        "  VuziCli --transition-audit <acct> <order.xlsx> <report.json>  (uses staged switch; switch-on realizes)",
        "  VuziCli --transition-audit-data-root <acct> <order.xlsx> <dataRoot> <report.json>  (uses staged switch; switch-on realizes)",
        "  VuziCli <acct> <order.xlsx> <outputFolder>",
        "masterdata.xlsx is fixed per account under data/<acct>/ unless a fixture data root is supplied.",
    };
    // All lines are written first, with a single flush at the end.
    for (const char* line : kLines) console::outLine(std::string(line));
    console::flush();
}

namespace {

// The argument-count range is left at CliRow's defaults, which these single-option rows rely on. A
// null twin leaves the row without a second spelling.
CliRow fixed(const char16_t* option, const char16_t* twin, CliBody body) {
    CliRow row;
    row.option = option;
    if (twin != nullptr) row.twin = twin;
    row.body = std::move(body);
    return row;
}

// The body defaults to empty for rows whose body is set later.
CliRow counted(const char16_t* option, int minArgc, int maxArgc, CliBody body = {}) {
    CliRow row;
    row.option = option;
    row.minArgc = minArgc;
    row.maxArgc = maxArgc;
    row.body = std::move(body);
    return row;
}

// A command with <acct> as its second argument, under the guard.
CliRow guardedRow(const char16_t* option, int minArgc, int maxArgc, int dataRootIndex, const char* failureText,
                  int failureCode, CliBody body = {}) {
    // The account is argv[2], and a dataRootIndex of -1 marks a form without a data root.
    CliRow row = counted(option, minArgc, maxArgc, std::move(body));
    row.accountIndex = 2;
    row.dataRootIndex = dataRootIndex;
    row.guard = CliGuard::guarded;
    row.failureText = failureText;
    row.failureCode = failureCode;
    return row;
}

// An audit over a saved shipment (or an order), plain and in its data-root
// form: <acct> <input> [<dataRoot>] <report.json>. Its true gives 0, its
// false 4.
void auditRows(std::vector<CliRow>& rows, const char16_t* option, const char16_t* dataRootOption,
               const char* failureText, const ShipmentAuditFn& audit) {
    // Plain form, exactly five arguments: argv[3] is the input and argv[4] the report. A false
    // result gives 4, and a thrown error gives the guard's 5.
    rows.push_back(guardedRow(option, 5, 5, -1, failureText, 5,
                              [audit](const CliCall& c) { return audit(c.account, c.argv[3], c.argv[4]) ? 0 : 4; }));
    if (dataRootOption != nullptr)
        rows.push_back(guardedRow(dataRootOption, 6, 6, 4, failureText, 5, [audit](const CliCall& c) {
            return audit(c.account, c.argv[3], c.argv[5]) ? 0 : 4;
        }));
}

int lineProtocol(const std::function<void()>& run) {
    // Standard I/O is unsynchronized before the protocol runs, and the exit code is always 0.
    console::unsyncStdio();
    run();
    return 0;
}

// The commands of exactly one argument, and --test with or without its
// filter.
void addStandaloneRows(std::vector<CliRow>& rows) {
    rows.push_back(fixed(u"--simd", u"-simd", [](const CliCall&) {
        // The self-test's verdict is dropped; --simd always ends with 0.
        simdSelfTest();
        return 0;
    }));
    rows.push_back(fixed(u"--cpu", u"-cpu", [](const CliCall&) { return writeReport(cpuReport()); }));
    rows.push_back(fixed(u"--hardware", nullptr, [](const CliCall&) { return writeReport(hardwareReportText()); }));
    rows.push_back(fixed(u"--hardware-json", nullptr, [](const CliCall&) { return writeReport(hardwareReportJson()); }));
    // "--test" alone and with its filter.
    CliRow test = counted(u"--test", 2, 3, [](const CliCall& c) {
        if (c.argc == 2) return runSelfTests(nullptr);
        // The temporary string from narrowFilterArg lives until the end of the full expression, so
        // its c_str() stays valid throughout the runSelfTests call.
        return runSelfTests(narrowFilterArg(c.argv[2]).c_str());
    });
    test.twin = u"-test";
    rows.push_back(test);
    rows.push_back(fixed(u"--serve", nullptr, [](const CliCall&) {
        console::unsyncStdio();
        // A client that hangs up must not end the loop: writes then fail quietly.
        console::ignoreBrokenPipe();
        runServeLoop(console::inStream(), console::outStream());
        return 0;
    }));
    rows.push_back(fixed(u"--g4-batch", nullptr, [](const CliCall&) {
        console::unsyncStdio();
        // g4Batch's return value is the exit code.
        return g4Batch(std::cin);
    }));
    rows.push_back(fixed(u"--g4-pack", nullptr,
                         [](const CliCall&) { return lineProtocol([] { runG4Pack(std::cin, std::cout); }); }));
    rows.push_back(fixed(u"--g7-export", nullptr, [](const CliCall&) {
        console::unsyncStdio();
        return runG7ExportCommand(std::cin, std::cout);
    }));
    rows.push_back(fixed(u"--g7-pack", nullptr, [](const CliCall&) {
        return lineProtocol([] {
            // Each answer is written and flushed at once, so a client reading line by line gets
            // every reply as soon as it is made.
            runG7PackLines(std::cin, [](const std::string& answer) {
                console::outLine(answer);
                console::flush();
            });
        });
    }));
}

// The benchmarks: their defaults alone, their counts after them; a count
// below 1 runs once, one past 32 bits is refused before anything runs.
void addBenchmarkRows(std::vector<CliRow>& rows) {
    rows.push_back(counted(u"--bhr-candidate-bench", 2, kAnyArgc, [](const CliCall& c) {
        // With no count given, the defaults are 100000 iterations over 120 bases.
        int32_t iterations = 100000;
        int32_t nBase = 120;
        const auto read = [&] {
            if (c.argc >= 3) iterations = std::max(intArg(c.argv[2]), 1);
            if (c.argc >= 4) nBase = std::max(intArg(c.argv[3]), 1);
        };
        return runWithArguments(read, [&] {
            runBhrCandidateBench(iterations, nBase);
            return 0;
        });
    }));
    rows.push_back(counted(u"--dpp-memo-bench", 2, 3, [](const CliCall& c) {
        int32_t iterations = 50000;
        const auto read = [&] {
            if (c.argc >= 3) iterations = std::max(intArg(c.argv[2]), 1);
        };
        return runWithArguments(read, [&] {
            runDppMemoBench(iterations);
            return 0;
        });
    }));
    // The multi-day plan of quav on input/WO0530.xlsx: forced inventory
    // constraint, and the shipped settings.
    for (const bool shipped : {false, true}) {
        // The loop adds two rows, the plain bench for false and the shipped variant for true. Each
        // takes an optional output folder at argv[2].
        CliRow zplan = counted(shipped ? u"--zplan-quav-bench-shipped" : u"--zplan-quav-bench", 2, 3,
                               [shipped](const CliCall& c) {
                                   ZPlanQUAVBench(c.arg(2), shipped);
                                   return 0;
                               });
        // A thrown error in either bench gives 2 under the guard.
        zplan.guard = CliGuard::guarded;
        zplan.failureText = "ZPlan benchmark failed";
        zplan.failureCode = 2;
        rows.push_back(zplan);
    }
    rows.push_back(counted(u"--replay-log-bench", 2, kAnyArgc, [](const CliCall& c) {
        int32_t iterations = 500;
        int32_t payloadBytes = 512;
        const auto read = [&] {
            if (c.argc >= 3) iterations = std::max(intArg(c.argv[2]), 1);
            // The payload floor is 0, unlike the iteration floor of 1, so an empty payload is
            // allowed.
            if (c.argc >= 4) payloadBytes = std::max(intArg(c.argv[3]), 0);
        };
        // ReplayLogBench's return value is the exit code.
        return runWithArguments(read, [&] { return ReplayLogBench(iterations, payloadBytes); });
    }));
}

// The health answers and the 3-D drawing demo, each alone.
void addHealthRows(std::vector<CliRow>& rows) {
    rows.push_back(fixed(u"--health", u"-health", [](const CliCall&) { return writeReport("OK"); }));
    // --api-test is a second spelling of --health-json.
    rows.push_back(fixed(u"--health-json", u"--api-test", [](const CliCall&) { return writeReport(healthJson()); }));
    rows.push_back(fixed(u"--viz3d", u"-viz3d", [](const CliCall&) { return runViz3dDemo(); }));
}

// The EMF, PNG and want-base family, with any arguments.
void addDrawingFamilyRows(std::vector<CliRow>& rows) {
    for (const auto& [option, twin] : std::vector<std::pair<const char16_t*, const char16_t*>>{
             {u"--emf3d", u"-emf3d"},
             {u"--emf3dsteps", u"-emf3dsteps"},
             {u"--emf2png", u"-emf2png"},
             {u"--shipment-open", nullptr},
             {u"--wantbase-list", nullptr},
             {u"--wantbase-cands-png", nullptr}}) {
        // All six options accept any count from two up and go through runEmfFamilyCommand, which
        // picks the guard by argv[1].
        CliRow row = counted(option, 2, kAnyArgc, runEmfFamilyCommand);
        if (twin != nullptr) row.twin = twin;
        rows.push_back(row);
    }
}

// The commands of an option and one argument, the account.
void addAccountRows(std::vector<CliRow>& rows) {
    // Exactly one argument, the account, is accepted.
    CliRow boot = counted(u"--boot", 3, 3, [](const CliCall& c) {
        // A failed boot prints ok=0 and still ends with 0; only a failure of
        // the cache census ends with 1.
        return runGuarded("Boot profile failed", 1, [&c] {
            BootProfile(c.account);
            return 0;
        });
    });
    boot.accountIndex = 2;
    rows.push_back(boot);
    // The worker's own codes (0, 1, 2 or 4) are returned without a guard, so its exceptions are
    // handled inside it.
    CliRow recipes = counted(u"--g7-cook-recipes", 3, 3, [](const CliCall& c) { return G7RecipeCacheWorker(c.account); });
    recipes.accountIndex = 2;
    rows.push_back(recipes);
}

// The G7 profiles and the freeze audit: an option and two or more
// arguments.
void addProfileRows(std::vector<CliRow>& rows) {
    // --g7-qty: the depth argument's low byte (1 without it, which leaves the
    // depth to the adaptive search), then the container specification.
    rows.push_back(guardedRow(u"--g7-qty", 4, kAnyArgc, -1, "G7 quantity profile failed", 2, [](const CliCall& c) {
        // Only the low byte of the depth is kept: 258 gives 2 and 256 gives 0. The last argument
        // tells G7QtyProfile whether a depth was given.
        const uint8_t depth = c.argc >= 5 ? static_cast<uint8_t>(intArg(c.argv[4]) & 0xFF) : 1;
        // With no container specification given, 0 is passed.
        const int32_t jCtrSpec = c.argc >= 6 ? intArg(c.argv[5]) : 0;
        G7QtyProfile(c.account, c.argv[3], depth, jCtrSpec, c.argc >= 5);
        return 0;
    }));
    rows.push_back(guardedRow(u"--g7-hot-cache", 4, kAnyArgc, -1, "G7 hot-cache benchmark failed", 2,
                              [](const CliCall& c) {
                                  // A count past 32 bits is refused, not run for ever.
                                  const int32_t iterations = c.argc >= 5 ? intArg(c.argv[4]) : 5;
                                  // With no count given, the bench runs 5 iterations.
                                  const int32_t jCtrSpec = c.argc >= 6 ? intArg(c.argv[5]) : 0;
                                  G7HotCacheBench(c.account, c.argv[3], iterations, jCtrSpec);
                                  return 0;
                              }));
    // freezeAudit's result is the exit code, and a thrown error gives 2.
    rows.push_back(guardedRow(u"--freeze-audit", 5, 5, -1, "Freeze audit failed", 2,
                              [](const CliCall& c) { return freezeAudit(c.account, c.argv[3], c.argv[4]); }));
}

// The search-more and human-anchor reports, plain and in their data-root
// form.
void addOrderAnalysisRows(std::vector<CliRow>& rows) {
    // The second argument is the index of <outputFolder>: argv[4] here, and argv[5] in the
    // data-root form, where argv[4] holds the data root.
    rows.push_back(guardedRow(u"--order-searchmore-json", 6, 10, -1, "Order SearchMore benchmark failed", 2,
                              [](const CliCall& c) { return runSearchMoreCommand(c, 4); }));
    rows.push_back(guardedRow(u"--order-human-anchor-json", 7, 8, -1, "Order human anchor analysis failed", 2,
                              [](const CliCall& c) {
                                  // argv[3] is the order, argv[4] the human file, argv[5] the
                                  // output folder and argv[6] the summary. The optional anchor
                                  // list is at argv[7].
                                  OrderHumanAnchorAnalysisJson(c.account, c.argv[3], c.argv[4], c.argv[5], c.argv[6],
                                                               optionalAnchorListArg(c.argc, c.argv, 7));
                                  return 0;
                              }));
    rows.push_back(guardedRow(u"--order-searchmore-json-data-root", 7, 11, 4, "Order SearchMore benchmark failed", 2,
                              [](const CliCall& c) { return runSearchMoreCommand(c, 5); }));
    rows.push_back(
        guardedRow(u"--order-human-anchor-json-data-root", 8, 9, 5, "Order human anchor analysis failed", 2,
                   [](const CliCall& c) {
                       // The data root at argv[5] shifts the output folder, the summary and the
                       // anchor list one place on, to argv[6], argv[7] and argv[8].
                       OrderHumanAnchorAnalysisJson(c.account, c.argv[3], c.argv[4], c.argv[6], c.argv[7],
                                                    optionalAnchorListArg(c.argc, c.argv, 8));
                       return 0;
                   }));
}

// The order reports and the audits.
void addReportAndAuditRows(std::vector<CliRow>& rows) {
    rows.push_back(guardedRow(u"--lkn-warm-switch-data-root", 7, 7, 4, "LkN warm switch failed", 2,
                              [](const CliCall& c) {
                                  // argv[4], the data root, is left to the row and not passed on.
                                  // The result is 0 or 1 from the check, and 2 when it throws.
                                  return runLkNWarmSwitch(c.account, c.argv[3], c.argv[5], c.argv[6], LkNWarmSwitch);
                              }));
    rows.push_back(guardedRow(u"--order-summary-json-data-root", 7, 7, 4, "Order file compute failed", 2,
                              [](const CliCall& c) {
                                  OrderSummaryJson(c.account, c.argv[3], c.argv[5], c.argv[6]);
                                  return 0;
                              }));
    // A thrown error in the resave gives 5, not the 2 of the order reports.
    rows.push_back(guardedRow(u"--shipment-resave", 5, 5, -1, "Shipment resave failed", 5,
                              [](const CliCall& c) { return resaveShipment(c.account, c.argv[3], c.argv[4]); }));
    rows.push_back(guardedRow(u"--order-summary-json", 6, 6, -1, "Order file compute failed", 2,
                              [](const CliCall& c) {
                                  OrderSummaryJson(c.account, c.argv[3], c.argv[4], c.argv[5]);
                                  return 0;
                              }));
    CliRow crossOrder = counted(u"--cross-order-audit", 6, 6, [](const CliCall& c) {
        // These rows use the crossOrder guard instead of guarded. A false audit result gives 4.
        return CrossOrderAudit(c.account, c.argv[3], c.argv[4], c.argv[5]) ? 0 : 4;
    });
    crossOrder.accountIndex = 2;
    crossOrder.guard = CliGuard::crossOrder;
    rows.push_back(crossOrder);
    CliRow crossOrderRoot = counted(u"--cross-order-audit-data-root", 7, 7, [](const CliCall& c) {
        // The data root sits at argv[5], so the report is argv[6].
        return CrossOrderAudit(c.account, c.argv[3], c.argv[4], c.argv[6]) ? 0 : 4;
    });
    crossOrderRoot.accountIndex = 2;
    crossOrderRoot.dataRootIndex = 5;
    crossOrderRoot.guard = CliGuard::crossOrder;
    rows.push_back(crossOrderRoot);
    auditRows(rows, u"--shipment-section-warnings", u"--shipment-section-warnings-data-root",
              "Shipment section-warning scan failed", SectionWarnings);
    auditRows(rows, u"--transition-fork-audit", u"--transition-fork-audit-data-root", "Transition-fork audit failed",
              TransitionForkAudit);
    auditRows(rows, u"--section-identity-audit", u"--section-identity-audit-data-root",
              "Section-identity audit failed", SectionIdentityAudit);
    // The floor-plan dump has no data-root form.
    auditRows(rows, u"--floor-plan-json", nullptr, "Floor-plan JSON dump failed", FloorPlanJson);
    rows.push_back(guardedRow(u"--lkn-qualify", 5, 5, -1, "LkN qualification failed", 5, [](const CliCall& c) {
        // The dump is written beside the report. Errors other than the two file errors that
        // qualifyLkNFloorPlan catches reach the guard and give 5.
        return qualifyLkNFloorPlan(c.account, c.argv[3], c.argv[4], FloorPlanJson);
    }));
    auditRows(rows, u"--mixed-ba-audit", u"--mixed-ba-audit-data-root", "Mixed-block audit failed", MixedBaAudit);
    // The transition audit reads an order, not a shipment; same shape.
    auditRows(rows, u"--transition-audit", u"--transition-audit-data-root", "Transition audit failed",
              TransitionAudit);
}

// The default order run <acct> <order.xlsx> <outputFolder>, where whatever
// stands first is taken as the account code; with no argument, the debug
// order run under the same guard.
void addOrderRunRows(std::vector<CliRow>& rows) {
    CliRow run;
    // The account index of 1 makes the first argument the account code; exactly three arguments
    // are required.
    run.minArgc = run.maxArgc = 4;
    run.accountIndex = 1;
    run.guard = CliGuard::guarded;
    run.failureText = "Order file compute failed";
    run.failureCode = 2;
    run.body = [](const CliCall& c) {
        runDefaultOrder(c.account, c.argv[2], c.argv[3]);
        return 0;
    };
    rows.push_back(run);
    // No argument: the debug order run, under the same guard.
    CliRow debug;
    // An argc of 1 means the option-free call with no arguments.
    debug.minArgc = debug.maxArgc = 1;
    debug.guard = CliGuard::guarded;
    debug.failureText = "Order file compute failed";
    debug.failureCode = 2;
    debug.body = [](const CliCall&) {
        runDebugOrder();
        return 0;
    };
    rows.push_back(debug);
}

}  // namespace

// Rows are appended in the order of these calls, and the 2-D bench sits between the drawing family
// and the account rows.
std::vector<CliRow> cliTable() {
    std::vector<CliRow> rows;
    addStandaloneRows(rows);
    addBenchmarkRows(rows);
    addHealthRows(rows);
    addDrawingFamilyRows(rows);
    // The 2-D algorithm benchmark, with up to ten arguments.
    rows.push_back(counted(u"--2d-algo-bench", 2, 12,
                           [](const CliCall& c) { return runTwoDAlgoBenchCommand(c.argc, c.argv); }));
    addAccountRows(rows);
    addProfileRows(rows);
    addOrderAnalysisRows(rows);
    addReportAndAuditRows(rows);
    addOrderRunRows(rows);
    return rows;
}

int runCli(int argc, const WStr* argv) {
    solverStartUp();
    replayCaptureStartUp();
    // The hook reads a fresh snapshot each time it is called. It returns 0 while memory is low,
    // because the read budget is then left at 0.
    setRecipeReadBudgetHook([]() -> int64_t {
        return computeMemoryBudget(readHardwareSnapshot()).foregroundRecipeReadBudgetMb;
    });
    // The table is built on the first call and reused for the rest of the process.
    static const std::vector<CliRow> table = cliTable();
    int code = dispatchCli(table, argc, argv);
    // A negative dispatch result prints the usage and becomes exit code 1.
    if (code < 0) {
        printUsage();
        code = 1;
    }
    // Open lines are closed on every path, including the usage path.
    endOpenLines();
    return code;
}
