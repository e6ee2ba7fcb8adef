#include "cli/run_cli.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "cli/bench/bhr_candidate_bench.h"
#include "cli/bench/dpp_memo_bench.h"
#include "cli/run_guarded.h"
#include "audits/boot_profile.h"
#include "config/account_profile.h"
#include "masterdata/boot.h"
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
#include "solver/recipes/recipe_cache_file.h"
#include "solver/solver_start_up.h"
#include "selftest/selftest_services.h"
#include "selftest/unit_test_filter.h"
#include "selftest/unit_test_runner.h"

namespace {

bool isOption(const WStr& arg, const char16_t* a, const char16_t* b = nullptr) {
    return arg == a || (b != nullptr && arg == b);
}

// The self-test run: 0 when every selected test passed. A failing test or a
// filter that selects nothing has written its last line already; the run
// then ends with 1 and writes nothing more.
int runSelfTests(const char* filter) {
    theSelfTestServices.simdSelfTest = simdSelfTest;
    theSelfTestServices.toBase32 = toBase32;
    theSelfTestServices.fromBase32 = fromBase32;
    theSelfTestServices.g4EditTest = runG4EditSelfTest;
    try {
        runUnitTests(filter);
    } catch (...) {
        return 1;
    }
    return 0;
}

// The integer prefix of an argument (leading blanks and a sign allowed; 0
// without a digit).
int32_t intPrefixArg(const WStr& text) { return static_cast<int32_t>(std::strtol(wstrToUtf8(text).c_str(), nullptr, 10)); }

// "--2d-algo-bench [acct] [nodeCap] [dppNjdMax] [comboCap] [scenario]
// [nTypes] [order] [twoDentBeamWidth] [twoDentDepthParentCap] [algoFilter]":
// the account defaults to teql; a missing value or one below 1 takes its
// default. A boot that throws reports its text and counts as a failed boot.
int runTwoDAlgoBenchCommand(int argc, const WStr* argv) {
    const WStr code = argc >= 3 ? argv[2] : WStr(u"teql");
    int32_t id = 0;
    if (!accountIdFromCode(code, id)) {
        console::errLine(u"[VuziCli] Unknown account: " + code);
        return 1;
    }
    const auto value = [&](int index, int32_t fallback) {
        if (index >= argc) return fallback;
        const int32_t v = intPrefixArg(argv[index]);
        return v < 1 ? fallback : v;
    };
    TwoDAlgoBenchArgs a;
    a.account = id;
    a.nodeCap = value(3, 50000);
    a.njdMax = value(4, 7);
    a.comboCap = value(5, 200000);
    a.scenarioFilter = value(6, 0);
    a.nTypesFilter = value(7, 0);
    a.order = value(8, 0);
    a.twoDentBeamWidth = value(9, 0);
    a.twoDentDepthParentCap = value(10, 0);
    a.algoFilterMode = value(11, 0);
    runTwoDAlgoBench(a, [](int32_t account) {
        try {
            return initSolver(static_cast<uint32_t>(account));
        } catch (const std::exception& e) {
            console::errLine("[VuziCli] " + std::string(e.what()));
            return false;
        }
    });
    return 0;
}

int writeReport(const std::string& text) {
    console::outLine(text);
    console::flush();
    return 0;
}

}  // namespace

std::string narrowFilterArg(const WStr& text) { return toAsciiNarrow(text); }

bool accountFromArg(const WStr& code, int32_t& accountId) {
    if (accountIdFromCode(code, accountId)) return true;
    console::errLine(u"[VuziCli] Unknown account: " + code);
    console::flush();
    return false;
}

// The integer value of a count argument; 0 when it is no number.
int32_t countArg(const WStr& text) {
    try {
        return toInt(text);
    } catch (const std::exception&) {
        return 0;
    }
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
        "  VuziCli --replay-log-bench [iterations] [payloadBytes]",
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
        "  VuziCli --shipment-resave <acct> <shipment.xlsx/xls> <output.xlsx>",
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
    for (const char* line : kLines) console::outLine(std::string(line));
    console::flush();
}

int runCli(int argc, const WStr* argv) {
    solverStartUp();
    setRecipeReadBudgetHook([]() -> int64_t {
        return computeMemoryBudget(readHardwareSnapshot()).foregroundRecipeReadBudgetMb;
    });
    // Step 1: a single fixed option.
    if (argc == 2) {
        const WStr& opt = argv[1];
        if (isOption(opt, u"--simd", u"-simd")) {
            simdSelfTest();
            return 0;
        }
        if (isOption(opt, u"--cpu", u"-cpu")) return writeReport(cpuReport());
        if (isOption(opt, u"--hardware")) return writeReport(hardwareReportText());
        if (isOption(opt, u"--hardware-json")) return writeReport(hardwareReportJson());
        if (isOption(opt, u"--g4-pack")) {
            runG4Pack(std::cin, std::cout);
            return 0;
        }
        if (isOption(opt, u"--test", u"-test")) return runSelfTests(nullptr);
        if (isOption(opt, u"--g7-pack")) {
            std::ios::sync_with_stdio(false);
            runG7PackLines(std::cin, [](const std::string& answer) {
                console::outLine(answer);
                console::flush();
            });
            return 0;
        }
        if (isOption(opt, u"--health", u"-health")) {
            console::outLine(std::string("OK"));
            console::flush();
            return 0;
        }
        if (isOption(opt, u"--health-json", u"--api-test")) {
            console::outLine(healthJson());
            console::flush();
            return 0;
        }
        if (isOption(opt, u"--viz3d", u"-viz3d")) return runViz3dDemo();
        if (isOption(opt, u"--serve")) {
            console::unsyncStdio();
            // A client that hangs up must not end the loop: writes then fail quietly.
            console::ignoreBrokenPipe();
            runServeLoop(console::inStream(), console::outStream());
            return 0;
        }
        if (opt == u"--bhr-candidate-bench") {
            runBhrCandidateBench(100000, 120);
            return 0;
        }
        if (opt == u"--dpp-memo-bench") {
            runDppMemoBench(50000);
            return 0;
        }
        if (opt == u"--g4-batch") {
            std::ios::sync_with_stdio(false);
            return g4Batch(std::cin);
        }
    }
    // Step 3: the 2-D algorithm benchmark, with up to ten arguments.
    if (argc >= 2 && argc <= 12 && argv[1] == u"--2d-algo-bench") return runTwoDAlgoBenchCommand(argc, argv);
    // Step 4: an option and one argument.
    if (argc == 3) {
        if (argv[1] == u"--boot") {
            int32_t id = 0;
            if (!accountFromArg(argv[2], id)) return 1;
            // A failed boot prints ok=0 and still ends with 0; only a failure
            // of the cache census ends with 1.
            return runGuarded("Boot profile failed", 1, [id] {
                BootProfile(id);
                return 0;
            });
        }
        if (isOption(argv[1], u"--test", u"-test")) return runSelfTests(narrowFilterArg(argv[2]).c_str());
        if (argv[1] == u"--bhr-candidate-bench") {
            runBhrCandidateBench(std::max(countArg(argv[2]), 1), 120);
            return 0;
        }
        if (argv[1] == u"--dpp-memo-bench") {
            runDppMemoBench(std::max(1, toInt(argv[2])));
            return 0;
        }
    }
    // Step 5: an option and two or more arguments.
    if (argc >= 4) {
        if (argv[1] == u"--bhr-candidate-bench") {
            runBhrCandidateBench(std::max(countArg(argv[2]), 1), std::max(countArg(argv[3]), 1));
            return 0;
        }
    }
    printUsage();
    return 1;
}
